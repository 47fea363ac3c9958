#include "platform_window_testing/launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform_window_testing/x_helpers.hpp"
#include "platform_xdg/xdg.hpp"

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

Child launch(const LaunchSpec& what) {
  Child c;
  // In the test's own temporary directory, not the shared /tmp.
  std::string path_template = (platform_xdg::temp_dir() / "velmor-launch-XXXXXX").string();
  const int fd = ::mkstemp(path_template.data());
  if (fd < 0) return c;
  c.output_path = path_template;
  int pipe_fds[2] = {-1, -1};
  if (what.stdout_closed && ::pipe(pipe_fds) != 0) {
    ::close(fd);
    return c;
  }
  // Everything the child needs is built before fork: only async-signal-safe
  // calls after it.
  std::vector<std::string> args{what.program};
  args.insert(args.end(), what.args.begin(), what.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = what.env;
  const pid_t parent = ::getpid();
  c.pid = ::fork();
  if (c.pid == 0) {
    // Ends with the test process: a case that fails before it ends the
    // program would otherwise leave it running on (stuck, once its X server
    // has gone) beside the cases that follow.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    for (std::string& e : env) ::putenv(e.data());
    ::dup2(fd, 2);
    if (what.stdout_closed) {
      ::close(pipe_fds[0]);
      ::dup2(pipe_fds[1], 1);
    } else {
      ::dup2(fd, 1);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fd);
  if (what.stdout_closed) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
  }
  return c;
}

namespace {

std::uintmax_t output_size(const Child& child) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(child.output_path, ec);
  return ec ? 0 : n;
}

}  // namespace

bool wait_while_progressing(const Child& child, const std::function<bool()>& done, Patience patience) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last_progress = start;
  std::uintmax_t seen = output_size(child);
  for (;;) {
    // Checked before the end, so what the program did just before it ended counts.
    const bool ended = !child.running();
    if (done()) return true;
    if (ended) return false;
    const auto now = Clock::now();
    if (const auto n = output_size(child); n != seen) {
      seen = n;
      last_progress = now;
    }
    if (now - last_progress > patience.quiet || now - start > patience.total) return false;
    std::this_thread::sleep_for(20ms);
  }
}

std::optional<std::uint64_t> find_window(const Child& child, const std::string& title_regex, Patience patience) {
  std::optional<std::uint64_t> found;
  wait_while_progressing(
      child,
      [&] {
        const auto r = run_command({"xdotool", "search", "--onlyvisible", "--name", title_regex});
        if (r.exit_code == 0 && !r.output.empty()) found = std::stoull(r.output);
        return found.has_value();
      },
      patience);
  return found;
}

bool wait_for_output(const Child& child, std::string_view text, std::size_t times, Patience patience) {
  return wait_while_progressing(
      child, [&] { return count_occurrences(child.output(), text) >= times; }, patience);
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
