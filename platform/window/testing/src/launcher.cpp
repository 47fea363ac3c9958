#include "platform_window_testing/launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform_window_testing/x_helpers.hpp"

namespace platform_window_testing {

using namespace std::chrono_literals;

std::string Child::output() const {
  std::ifstream f(output_path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Child::running() const {
  if (pid <= 0) return false;
  // WNOWAIT leaves an ended child for wait_exit to reap and read.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

Child launch(const LaunchSpec& spec) {
  Child c;
  char path_template[] = "/tmp/velmor-launch-XXXXXX";
  const int fd = ::mkstemp(path_template);
  if (fd < 0) return c;
  c.output_path = path_template;
  int pipe_fds[2] = {-1, -1};
  if (spec.stdout_closed && ::pipe(pipe_fds) != 0) {
    ::close(fd);
    return c;
  }
  // Everything the child needs is built before fork: only async-signal-safe
  // calls after it.
  std::vector<std::string> args{spec.program};
  args.insert(args.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = spec.env;
  c.pid = ::fork();
  if (c.pid == 0) {
    for (std::string& e : env) ::putenv(e.data());
    ::dup2(fd, 2);
    if (spec.stdout_closed) {
      ::close(pipe_fds[0]);
      ::dup2(pipe_fds[1], 1);
    } else {
      ::dup2(fd, 1);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fd);
  if (spec.stdout_closed) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
  }
  return c;
}

std::optional<std::uint64_t> find_window(const Child& child, const std::string& title_regex,
                                         std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (child.running() && std::chrono::steady_clock::now() < end) {
    const auto r = run_command({"xdotool", "search", "--onlyvisible", "--name", title_regex});
    if (r.exit_code == 0 && !r.output.empty()) return std::stoull(r.output);
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

bool wait_for_output(const Child& child, std::string_view text, std::size_t times,
                     std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (count_occurrences(child.output(), text) >= times) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

int wait_exit(const Child& child, std::chrono::milliseconds deadline) {
  if (child.pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (::waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::size_t count_occurrences(std::string_view text, std::string_view what) {
  if (what.empty()) return 0;
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace platform_window_testing
