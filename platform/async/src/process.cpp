/*
 * Starts child processes, streams their output and collects their exit status without blocking the
 * runtime thread. spawn returns a Process holding a pidfd and the non-blocking read ends of the
 * requested pipes; reads and wait first ask the kernel directly and await readable() only when
 * there is no answer yet. LineReader sits on a Pipe it does not own and cuts lines out of its
 * buffer. A pidfd_ of -1 means the child was reaped or the object moved from, and it switches off
 * waiting, signalling and the destructor's kill.
 */
#include "platform_async/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "detail/reactor.hpp"
#include "platform_async/io.hpp"

extern char** environ;

namespace platform_async {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Takes the error number as an argument because posix_spawnp returns it, while pipe2 and the pidfd
// call leave it in errno.
SpawnError spawn_error(int code) {
  SpawnError e;
  e.kind = code == ENOENT ? SpawnError::Kind::NotFound : SpawnError::Kind::Other;
  e.code = {code, std::system_category()};
  e.text = e.code.message();
  return e;
}

// The inherited environment without the removed names, with the additions
// applied: a name given again replaces the inherited entry, and among
// additions of one name the last wins.
std::vector<std::string> child_environment(const Command& cmd) {
  // "PATH=/bin" gives "PATH"; an entry without '=' counts as a name in full, since find then gives
  // npos.
  auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  // True for removed names as well as added ones: both keep the inherited entry out. Removal
  // filters inherited entries alone, so a name in both lists still reaches the child with its
  // added value.
  auto added = [&](std::string_view name) {
    for (const auto& [n, v] : cmd.env)
      if (n == name) return true;
    for (const auto& n : cmd.env_removed)
      if (n == name) return true;
    return false;
  };
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!added(name_of(*e))) out.emplace_back(*e);
  }
  // Additions A=1, B=2, A=3 come out as B=2, A=3: the first A is skipped because a later one
  // exists.
  for (std::size_t i = 0; i < cmd.env.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < cmd.env.size(); ++j) later = later || cmd.env[j].first == cmd.env[i].first;
    if (!later) out.push_back(cmd.env[i].first + "=" + cmd.env[i].second);
  }
  return out;
}

// Frees the actions on each of spawn's return paths; Attributes does the same for the spawn
// attributes.
struct FileActions {
  posix_spawn_file_actions_t fa;
  FileActions() { posix_spawn_file_actions_init(&fa); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};
struct Attributes {
  posix_spawnattr_t at;
  Attributes() { posix_spawnattr_init(&at); }
  ~Attributes() { posix_spawnattr_destroy(&at); }
};

// Resetting to -1 makes a second call harmless, which spawn relies on when close_all runs after
// the write ends were closed one by one.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::string display(const SpawnError& e) { return e.text; }

// --- Pipe ---------------------------------------------------------------------

Pipe& Pipe::operator=(Pipe&& o) noexcept {
  if (this != &o) {
    close_fd(fd_);
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

Pipe::~Pipe() { close_fd(fd_); }

namespace {

// One read without waiting; nullopt when the pipe has nothing yet.
std::optional<std::expected<std::size_t, std::error_code>> read_now(int fd, std::span<char> buf) {
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return std::nullopt;
    return std::unexpected(last_error());
  }
}

// Loops because a wake-up may still find nothing to read. buf is only borrowed, so the caller's
// storage must outlive the task.
Task<std::expected<std::size_t, std::error_code>> read_when_readable(int fd, std::span<char> buf) {
  for (;;) {
    co_await readable(fd);
    if (auto r = read_now(fd, buf)) co_return *r;
  }
}

}  // namespace

// An empty buf also gives 0, which a caller cannot tell from the end of the output.
Task<std::expected<std::size_t, std::error_code>> Pipe::read_some(std::span<char> buf) {
  // Bytes already in the pipe (or its end) are the answer at once, without a frame.
  if (auto r = read_now(fd_, buf)) return Task<std::expected<std::size_t, std::error_code>>::ready(std::move(*r));
  return read_when_readable(fd_, buf);
}

Task<std::expected<std::string, std::error_code>> Pipe::read_to_end(std::size_t limit) {
  std::string out;
  // Declared in a coroutine body and used around a suspension, so these 64 KiB belong to the heap
  // frame rather than the thread's stack.
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      // Checked before appending, so the text never holds more than the limit.
      if (static_cast<std::size_t>(n) > limit - out.size()) co_return std::unexpected(std::make_error_code(std::errc::file_too_large));
      out.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) co_return out;
    if (errno == EINTR) continue;
    // EAGAIN means the pipe is empty but a writer still holds it open; only then is waiting right.
    if (errno != EAGAIN) co_return std::unexpected(last_error());
    co_await readable(fd_);
  }
}

// --- LineReader ----------------------------------------------------------------

LineReader::LineReader(Pipe& pipe, std::size_t max_line)
    : pipe_(&pipe), buf_(new char[kBufferSize]), max_line_(max_line) {}

// Each call consumes buffered bytes up to one line feed. Reads of "ab" and then "c\nd" first store
// "ab" in partial_ and give nullopt, then give "abc" with start_ at 2, leaving "d" for the next
// call.
std::optional<LineReader::Line> LineReader::take_buffered() {
  char* b = buf_.get();
  if (failed_) return Line(std::unexpected(*failed_));
  if (start_ < end_) {
    auto* nl = static_cast<char*>(std::memchr(b + start_, '\n', end_ - start_));
    const std::size_t piece = static_cast<std::size_t>((nl != nullptr ? nl : b + end_) - (b + start_));
    // partial_ never exceeds max_line_, so the subtraction cannot wrap. With a limit of 5 and 3
    // bytes held, a piece of 3 fails because only 2 more fit.
    if (piece > max_line_ - partial_.size()) {
      failed_ = std::make_error_code(std::errc::message_size);
      partial_.clear();
      partial_.shrink_to_fit();
      return Line(std::unexpected(*failed_));
    }
    any_ = true;
    partial_.append(b + start_, piece);
    if (nl != nullptr) {
      start_ = static_cast<std::size_t>(nl - b) + 1;
      any_ = false;
      return Line(std::optional<std::string>(std::exchange(partial_, {})));
    }
    // No line feed was left, so the whole buffer now sits in partial_ and may be overwritten by
    // the next read.
    start_ = end_ = 0;
  }
  // Tested after the buffer, so remaining bytes come out first. any_ separates an unfinished last
  // line, which is returned, from output that ended with a line feed, which yields no extra empty
  // line.
  if (eof_) {
    if (!any_) return Line(std::optional<std::string>());
    any_ = false;
    return Line(std::optional<std::string>(std::exchange(partial_, {})));
  }
  return std::nullopt;
}

Task<LineReader::Line> LineReader::next_line() {
  // A line already in the buffer is the answer at once: most lines of a busy
  // output are, and they cost neither a frame nor a suspension.
  if (auto line = take_buffered()) return Task<Line>::ready(std::move(*line));
  return fill_and_take();
}

// Runs after take_buffered found the buffer used up, so resetting the indexes loses nothing. Await
// one line before asking for the next, as both tasks would share this state.
Task<LineReader::Line> LineReader::fill_and_take() {
  for (;;) {
    start_ = end_ = 0;
    auto n = co_await pipe_->read_some(std::span<char>(buf_.get(), kBufferSize));
    // A read error is not stored in failed_, so a later call tries the pipe again; partial_ keeps
    // what it had.
    if (!n) co_return std::unexpected(n.error());
    if (*n == 0) eof_ = true;
    end_ = *n;
    if (auto line = take_buffered()) co_return std::move(*line);
  }
}

// --- Process ------------------------------------------------------------------

Process::Process(Process&& o) noexcept
    : pid_(o.pid_), pidfd_(std::exchange(o.pidfd_, -1)), out_(std::move(o.out_)), err_(std::move(o.err_)) {}

// A child already waited for is left alone, and so are other members of its group. Otherwise the
// unreaped child still holds its pid, so the negative number names the right group.
Process::~Process() {
  if (pidfd_ < 0) return;
  ::kill(-pid_, SIGKILL);
  if (auto r = detail::Reactor::get()) {
    (*r)->reap(pidfd_);
    return;
  }
  // Without an I/O thread the killed child is reaped here; SIGKILL makes it brief.
  siginfo_t info{};
  while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED) < 0 && errno == EINTR) {
  }
  ::close(pidfd_);
}

Task<std::expected<ExitStatus, std::error_code>> Process::wait() {
  if (pidfd_ < 0) co_return std::unexpected(std::error_code(ECHILD, std::system_category()));
  for (;;) {
    // Zeroed because waitid with WNOHANG also returns 0 when the child is still running; si_pid
    // staying 0 is what tells the two apart.
    siginfo_t info{};
    const int r = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG);
    if (r < 0) {
      if (errno == EINTR) continue;
      co_return std::unexpected(last_error());
    }
    if (info.si_pid != 0) {
      // Marks the child as reaped: a second wait gives ECHILD, kill_group gives ESRCH and the
      // destructor does nothing.
      close_fd(pidfd_);
      ExitStatus s;
      if (info.si_code == CLD_EXITED) {
        s.code = info.si_status;
      } else {
        // For a child that did not exit by itself, si_status carries the signal number instead of
        // an exit code.
        s.signal = info.si_status;
      }
      co_return s;
    }
    // A pidfd becomes readable when its process ends, so the next waitid has a status to collect.
    co_await readable(pidfd_);
  }
}

std::expected<void, std::error_code> Process::kill_group(int signal) {
  // Once the leader is reaped its number may be reused; the group is not ours to signal.
  if (pidfd_ < 0) return std::unexpected(std::error_code(ESRCH, std::system_category()));
  if (::kill(-pid_, signal) < 0) return std::unexpected(last_error());
  return {};
}

std::expected<Process, SpawnError> spawn(const Command& cmd) {
  int out_fds[2] = {-1, -1};
  int err_fds[2] = {-1, -1};
  auto close_all = [&] {
    for (int* fd : {&out_fds[0], &out_fds[1], &err_fds[0], &err_fds[1]}) close_fd(*fd);
  };
  if (cmd.out == Stdio::Piped && ::pipe2(out_fds, O_CLOEXEC) < 0) return std::unexpected(spawn_error(errno));
  if (cmd.err == Stdio::Piped && ::pipe2(err_fds, O_CLOEXEC) < 0) {
    // Saved first, because the closes that follow may overwrite errno.
    const int e = errno;
    close_all();
    return std::unexpected(spawn_error(e));
  }

  FileActions fa;
  posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
  if (cmd.out == Stdio::Piped) {
    // The copy made by dup2 lacks close-on-exec, so it survives into the program while the
    // original pipe descriptors do not. Inherit matches neither branch and leaves the caller's
    // descriptor in place.
    posix_spawn_file_actions_adddup2(&fa.fa, out_fds[1], 1);
  } else if (cmd.out == Stdio::Null) {
    posix_spawn_file_actions_addopen(&fa.fa, 1, "/dev/null", O_WRONLY, 0);
  }
  if (cmd.err == Stdio::Piped) {
    posix_spawn_file_actions_adddup2(&fa.fa, err_fds[1], 2);
  } else if (cmd.err == Stdio::Null) {
    posix_spawn_file_actions_addopen(&fa.fa, 2, "/dev/null", O_WRONLY, 0);
  }
  // Applied in the child before the program starts, so a relative program path containing a slash
  // is resolved from this directory.
  if (cmd.cwd) posix_spawn_file_actions_addchdir_np(&fa.fa, cmd.cwd->c_str());
  // Descriptors opened elsewhere without O_CLOEXEC must not leak into the child.
  posix_spawn_file_actions_addclosefrom_np(&fa.fa, 3);

  Attributes at;
  // The application ignores SIGPIPE; children start with every default.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&at.at, &all);
  posix_spawnattr_setsigmask(&at.at, &none);
  // Group 0 means a new group numbered like the child's pid, which is what lets kill(-pid) reach
  // the child and its descendants in that group.
  posix_spawnattr_setpgroup(&at.at, 0);
  // The attributes set above take effect only when their flags are given here.
  posix_spawnattr_setflags(&at.at, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(cmd.program.c_str()));
  for (const auto& a : cmd.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Must be complete before envp is built: envp points into these strings, and growing the vector
  // could move them.
  std::vector<std::string> env = child_environment(cmd);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  // The PATH search uses the caller's PATH, not one added through cmd.env. Failure comes back as
  // the return value, not in errno.
  const int rc = ::posix_spawnp(&pid, cmd.program.c_str(), &fa.fa, &at.at, argv.data(), envp.data());
  // The parent must drop its write ends, or the reads would never see the end of the output after
  // the child closes its own.
  close_fd(out_fds[1]);
  close_fd(err_fds[1]);
  if (rc != 0) {
    close_all();
    return std::unexpected(spawn_error(rc));
  }
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // The child is already running here, so it is killed and reaped before the error is returned.
  if (pidfd < 0) {
    const int e = errno;
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close_all();
    return std::unexpected(spawn_error(e));
  }
  std::optional<Pipe> out, err;
  // Only the read end becomes non-blocking; the child's write end is a separate open file and
  // keeps blocking writes. The exchange hands the descriptor to Pipe, which closes it from then
  // on.
  if (out_fds[0] >= 0) {
    ::fcntl(out_fds[0], F_SETFL, ::fcntl(out_fds[0], F_GETFL) | O_NONBLOCK);
    out.emplace(std::exchange(out_fds[0], -1));
  }
  if (err_fds[0] >= 0) {
    ::fcntl(err_fds[0], F_SETFL, ::fcntl(err_fds[0], F_GETFL) | O_NONBLOCK);
    err.emplace(std::exchange(err_fds[0], -1));
  }
  return Process(pid, pidfd, std::move(out), std::move(err));
}

}  // namespace platform_async
