// Focus: child processes — argument vectors, environment, working directory,
// null stdin, signal dispositions, process groups, pipes and the line reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_async/time.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform_async::Command;
using platform_async::ExitStatus;
using platform_async::Runtime;
using platform_async::SpawnError;
using platform_async::Stdio;
using platform_async::Task;

// Drives t to its end on a runtime made for this call. One Process can go through several calls,
// as an operation is tied to a runtime just while it is awaited.
template <class T>
T run(Task<T> t) {
  auto rt = Runtime::current_thread();
  if (!rt) ADD_FAILURE() << display(rt.error());
  return rt->block_on(std::move(t));
}

// A private directory per test, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp fills in the six X's in place, so it needs a writable string.
    std::string tmpl = (fs::temp_directory_path() / "platform-async-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

struct Outcome {
  std::string out, err;
  ExitStatus status;
};

// Reads both pipes together before waiting: a child blocked on a full pipe would not exit, and
// draining one pipe first could leave it stuck on the other. Taking the process by value keeps it
// alive in the coroutine frame.
Task<Outcome> collect(platform_async::Process p) {
  std::vector<Task<std::expected<std::string, std::error_code>>> reads;
  if (p.out()) reads.push_back(p.out()->read_to_end());
  if (p.err()) reads.push_back(p.err()->read_to_end());
  auto texts = co_await platform_async::when_all(std::move(reads));
  auto status = co_await p.wait();
  Outcome o;
  // Results come in the order the reads were pushed, with no slot for a stream that is not piped:
  // with stderr alone, its text is texts[0].
  std::size_t i = 0;
  if (p.out()) o.out = texts[i++].value_or("<read error>");
  if (p.err()) o.err = texts[i++].value_or("<read error>");
  o.status = status.value_or(ExitStatus{});
  co_return o;
}

Command piped(std::string program, std::initializer_list<std::string> args) {
  Command c(std::move(program));
  for (const auto& a : args) c.arg(a);
  c.out = Stdio::Piped;
  c.err = Stdio::Piped;
  return c;
}

// A process is gone once nothing answers to its number, or once it is a zombie
// waiting for a reaper outside this process (init in a container may reap late).
bool gone(pid_t pid) {
  if (::kill(pid, 0) < 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state letter follows the name in parentheses, and the name may itself hold ')', so the
  // last one counts: in "7 (a) b) Z 1" the letter two places on is Z. If the process has vanished
  // meanwhile, the line is empty and the answer is false; the next look gets ESRCH.
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}
bool gone_within(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (gone(pid)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return gone(pid);
}

TEST(Spawn, ChildrenSeeWhatTheCommandSays) {
  TempDir dir;
  // Lacks the execute bit, so running it fails with EACCES, which the last check expects as
  // Kind::Other.
  const fs::path plain = dir.path / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\necho no\n";
  ::chmod(plain.c_str(), 0644);
  // pwd prints the path with links resolved, so the expected text must be resolved too.
  const fs::path cwd = fs::canonical(dir.path);

  struct Case {
    const char* name;
    Command cmd;
    std::string out, err;
    ExitStatus status;
  };
  // The bare "sh" has to be found through PATH. In "removed, then added" the later env_var wins
  // over the removal. With the null device as stdin, cat meets end of file at once. In the last
  // case the shell signals itself; had it inherited the ignored SIGPIPE, it would survive and exit
  // with 0.
  const Case cases[] = {
      {"echo", piped("/bin/echo", {"hola"}), "hola\n", "", {0, {}}},
      {"stderr and code", piped("sh", {"-c", "echo err >&2; exit 3"}), "", "err\n", {3, {}}},
      {"addition", piped("/bin/sh", {"-c", "printf %s \"$FOO\""}).env_var("FOO", "bar"), "bar", "", {0, {}}},
      {"replaced PATH", piped("/bin/sh", {"-c", "printf %s \"$PATH\""}).env_var("PATH", "/nowhere:/bin"),
       "/nowhere:/bin", "", {0, {}}},
      {"removed", piped("/bin/sh", {"-c", "printf %s \"${HOME-unset}\""}).env_remove("HOME"), "unset", "", {0, {}}},
      {"removed, then added", piped("/bin/sh", {"-c", "printf %s \"$HOME\""}).env_remove("HOME").env_var("HOME", "/h"),
       "/h", "", {0, {}}},
      {"working directory", piped("/bin/pwd", {}).dir(cwd), cwd.string() + "\n", "", {0, {}}},
      {"stdin is the null device", piped("/bin/cat", {}), "", "", {0, {}}},
      {"default SIGPIPE", piped("/bin/sh", {"-c", "kill -PIPE $$"}), "", "", {{}, SIGPIPE}},
  };
  // The application ignores SIGPIPE; its children must not inherit that.
  auto* previous = ::signal(SIGPIPE, SIG_IGN);
  for (const auto& c : cases) {
    auto p = platform_async::spawn(c.cmd);
    ASSERT_TRUE(p) << c.name << ": " << display(p.error());
    const Outcome o = run(collect(std::move(*p)));
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    EXPECT_EQ(o.status, c.status) << c.name << ": code " << o.status.code.value_or(-1) << " signal "
                                  << o.status.signal.value_or(-1);
  }
  ::signal(SIGPIPE, previous);

  // A program that cannot be run is reported by spawn itself, not through a child's exit code.
  auto missing = platform_async::spawn(piped("no-such-program-xyz", {}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, SpawnError::Kind::NotFound);
  auto denied = platform_async::spawn(piped(plain.string(), {}));
  ASSERT_FALSE(denied);
  EXPECT_EQ(denied.error().kind, SpawnError::Kind::Other);
  EXPECT_EQ(display(denied.error()), "Permission denied");
}

// An inherited stream is the caller's own descriptor: the child writes to the
// file standing in for this process's standard output and error.
TEST(Spawn, InheritedStreamsAreTheCallersOwn) {
  TempDir dir;
  const fs::path file = dir.path / "salida";
  const int saved_out = ::dup(1), saved_err = ::dup(2);
  // One open file serves both streams, so they share an offset and "dos" lands after "uno". dup2
  // makes copies without the close-on-exec flag, so 1 and 2 stay open in the child.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::close(fd);
  Command cmd("/bin/sh");
  cmd.arg("-c").arg("echo uno; echo dos >&2").stdout_to(Stdio::Inherit).stderr_to(Stdio::Inherit);
  auto p = platform_async::spawn(cmd);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  // Checked after the real streams are back, so that a failure message is not written to the file.
  ASSERT_TRUE(p) << display(p.error());
  EXPECT_EQ(p->out(), nullptr);
  EXPECT_EQ(p->err(), nullptr);
  const Outcome o = run(collect(std::move(*p)));
  EXPECT_EQ(o.status, (ExitStatus{0, {}}));
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "uno\ndos\n");
}

// Reads the pid the shell echoes; a read error and an end of output both give -1. p is borrowed,
// so it must outlive the task.
Task<pid_t> first_line_pid(platform_async::Process& p) {
  platform_async::LineReader lines(*p.out());
  auto line = co_await lines.next_line();
  co_return line && *line ? static_cast<pid_t>(std::stol(**line)) : -1;
}

// The shell starts sleep in the background, prints its pid and waits for it. sleep would last 300
// s, so an end within 20 s comes from the kill. It is not this process's own child, hence the
// polling by pid instead of a wait.
TEST(ProcessGroup, KillGroupTakesTheGrandchildToo) {
  auto p = platform_async::spawn(piped("/bin/sh", {"-c", "sleep 300 & echo $!; wait"}));
  ASSERT_TRUE(p);
  const pid_t grandchild = run(first_line_pid(*p));
  ASSERT_GT(grandchild, 0);
  ASSERT_TRUE(p->kill_group(SIGKILL));
  auto status = run(p->wait());
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signal, SIGKILL);
  EXPECT_TRUE(gone_within(grandchild, 20000ms));
}

// Leaving the inner block destroys the Process without a wait(), which must kill the group and
// leave the reaping to the reactor. The pids are kept outside the block to be checked afterwards.
TEST(ProcessGroup, DestroyingAnUnwaitedProcessKillsAndReapsIt) {
  pid_t child = -1, grandchild = -1;
  {
    auto p = platform_async::spawn(piped("/bin/sh", {"-c", "sleep 300 & echo $!; wait"}));
    ASSERT_TRUE(p);
    child = p->id();
    grandchild = run(first_line_pid(*p));
  }
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(gone_within(grandchild, 20000ms));
  // The child itself is reaped by the I/O thread, so not even a zombie is left.
  const auto end = std::chrono::steady_clock::now() + 20s;
  // Unlike gone(), this accepts nothing but ESRCH: a zombie still answers kill(pid, 0) and so
  // counts as not reaped.
  while (std::chrono::steady_clock::now() < end && !(::kill(child, 0) < 0 && errno == ESRCH))
    std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(::kill(child, 0) < 0 && errno == ESRCH) << "the child was not reaped";
}

// The child writes 1 MiB to stderr, more than a pipe holds by default, before it writes to stdout,
// so a reader that drained stdout first would wait forever. In the arguments, "sh" becomes $0 and
// the path $1.
TEST(Pipes, BothPipesDrainAtOnce) {
  TempDir dir;
  const fs::path big = dir.path / "big";
  std::ofstream(big, std::ios::binary) << std::string(1 << 20, 'e');
  auto p = platform_async::spawn(piped("/bin/sh", {"-c", "cat \"$1\" >&2; printf 0123456789", "sh", big.string()}));
  ASSERT_TRUE(p);
  const Outcome o = run(collect(std::move(*p)));
  EXPECT_EQ(o.err.size(), std::size_t{1} << 20);
  EXPECT_EQ(o.out, "0123456789");
  EXPECT_TRUE(o.status.success());
}

// An error becomes a marker line so that the comparison shows it; an empty optional is the end of
// output.
Task<std::vector<std::string>> all_lines(platform_async::Process p) {
  std::vector<std::string> lines;
  platform_async::LineReader reader(*p.out());
  for (;;) {
    auto line = co_await reader.next_line();
    if (!line) {
      lines.push_back("<error " + line.error().message() + ">");
      break;
    }
    if (!*line) break;
    lines.push_back(std::move(**line));
  }
  co_await p.wait();
  co_return lines;
}

TEST(Pipes, LineReaderKeepsLinesOfAnyLength) {
  TempDir dir;
  std::vector<std::string> expected;
  std::string text;
  int seed = 0;
  // The lengths lie just below, at and above 8192, and far from it on both sides. seed runs on
  // across lines, so they start with different letters (a, b, c, e, h) and a misplaced piece shows
  // up.
  for (std::size_t n : {1u, 8191u, 8192u, 8193u, 100000u}) {
    std::string line;
    for (std::size_t i = 0; i < n; ++i) line += static_cast<char>('a' + (seed++ % 26));
    text += line + "\n";
    expected.push_back(line);
  }
  // The previous line has already ended, so this feed makes an empty line, and the tail must come
  // back although no feed closes it.
  text += "\nlast without feed";
  expected.push_back("");
  expected.push_back("last without feed");
  const fs::path file = dir.path / "lines";
  std::ofstream(file, std::ios::binary) << text;
  auto p = platform_async::spawn(piped("/bin/cat", {file.string()}));
  ASSERT_TRUE(p);
  const auto lines = run(all_lines(std::move(*p)));
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

// The frame address of a call from where the reader stands (see the runtime test).
[[gnu::noinline]] std::uintptr_t reader_stack_mark() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

struct LineCount {
  std::size_t lines = 0;
  // The stack grows downwards on common platforms, so the lowest address is the deepest; starting
  // at UINTPTR_MAX lets the first line set it.
  std::uintptr_t first = 0, deepest = UINTPTR_MAX, last = 0;
};

Task<LineCount> count_lines(platform_async::Process p) {
  LineCount c;
  platform_async::LineReader reader(*p.out());
  for (;;) {
    auto line = co_await reader.next_line();
    if (!line || !*line) break;
    const std::uintptr_t m = reader_stack_mark();
    if (c.lines++ == 0) c.first = m;
    c.deepest = std::min(c.deepest, m);
    c.last = m;
  }
  co_await p.wait();
  co_return c;
}

// A reader that went one call deeper for each line already buffered would use far more than 4096
// bytes over a million lines, so the bound shows that the depth does not follow the line count.
TEST(Pipes, AMillionLinesAreReadAtOneStackDepth) {
  // One byte, then a million line feeds: nearly every line is in the buffer
  // already when it is asked for.
  auto p = platform_async::spawn(piped("/bin/sh", {"-c", "printf x; head -c 1000000 /dev/zero | tr '\\0' '\\n'"}));
  ASSERT_TRUE(p);
  const LineCount c = run(count_lines(std::move(*p)));
  // The x and the first feed make one line, the other 999,999 feeds an empty line apiece.
  EXPECT_EQ(c.lines, 1'000'000u);
  EXPECT_LT(c.first - c.deepest, 4096u) << "the stack grew by " << c.first - c.deepest << " bytes";
  EXPECT_EQ(c.first, c.last);
  std::printf("%zu lines read; the deepest stack below the first line's: %zu bytes\n", c.lines,
              static_cast<std::size_t>(c.first - c.deepest));
}

// The middle line is 3 MiB against a limit of 1 MiB. After the first error, the next call must
// give the same error again rather than skip ahead to "never read".
TEST(Pipes, ReadsStopAtTheirLimits) {
  TempDir dir;
  const fs::path file = dir.path / "lines";
  std::ofstream(file, std::ios::binary) << "short\n" << std::string(3 << 20, 'x') << "\nnever read\n";
  auto p = platform_async::spawn(piped("/bin/cat", {file.string()}));
  ASSERT_TRUE(p);
  // The lambda captures nothing and takes the process as a parameter, which is moved into the
  // coroutine frame, so the task does not depend on the temporary lambda object.
  const auto lines = run([](platform_async::Process proc) -> Task<std::vector<std::string>> {
    std::vector<std::string> out;
    platform_async::LineReader reader(*proc.out(), std::size_t{1} << 20);
    for (int i = 0; i < 3; ++i) {
      auto line = co_await reader.next_line();
      out.push_back(!line ? "<" + line.error().message() + ">" : *line ? **line : "<end>");
    }
    co_return out;
  }(std::move(*p)));
  const std::string too_long = "<" + std::make_error_code(std::errc::message_size).message() + ">";
  EXPECT_EQ(lines, (std::vector<std::string>{"short", too_long, too_long}));

  auto q = platform_async::spawn(piped("/bin/cat", {file.string()}));
  ASSERT_TRUE(q);
  const auto whole = run([](platform_async::Process proc) -> Task<std::expected<std::string, std::error_code>> {
    co_return co_await proc.out()->read_to_end(std::size_t{1} << 20);
  }(std::move(*q)));
  ASSERT_FALSE(whole);
  // Going over the limit yields an error, not the first 1 MiB of the text.
  EXPECT_EQ(whole.error(), std::errc::file_too_large);
}

}  // namespace
