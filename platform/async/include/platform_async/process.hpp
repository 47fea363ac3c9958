#pragma once
// Child processes with pipes, for the current-thread runtime.
//
//   Command                    program, argument vector (never a shell),
//                              environment additions over the inherited
//                              environment (a name given again replaces the
//                              inherited value), inherited names left out,
//                              working directory, and
//                              stdout / stderr each piped, null or inherited
//                              (the caller's own descriptor); stdin is
//                              always the null device
//   spawn(cmd)                 starts it (posix_spawnp: a name is looked up on
//                              PATH, a path is run as it is) in a process
//                              group of its own, with every signal at its
//                              default disposition and an empty signal mask,
//                              and no descriptor but 0, 1 and 2 inherited
//   SpawnError                 NotFound (ENOENT) or Other, with the system's text
//   Process::out() / err()     the read ends of the pipes, or nullptr
//   Pipe::read_some(buf)       up to buf.size() bytes; 0 at the end
//   Pipe::read_to_end(limit)   everything up to the end; past `limit` bytes
//                              std::errc::file_too_large, holding no more
//   LineReader(pipe, max_line) lines through an 8 KiB buffer: up to max_line
//                              bytes (any length unless told), the line feed
//                              removed, a last line without one kept; a longer
//                              line is std::errc::message_size, and so is every
//                              read after it, its bytes never held in full
// Reads whose answer is already there (bytes in the pipe, a line in the
// buffer) give a ready task: no frame, no suspension.
//   Process::wait()            the exit status, through a pidfd
//   Process::kill_group(sig)   the signal to the child's whole process group
//   ~Process                   a child not yet waited for has its group killed
//                              (SIGKILL) and is reaped by the I/O thread:
//                              no zombie, no orphan, no blocking
//
// The layer never changes SIGCHLD's disposition; it reaps only its own
// children, by pidfd.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform_async/task.hpp"

namespace platform_async {

enum class Stdio : unsigned char { Null, Piped, Inherit };

struct Command {
  std::string program;
  std::vector<std::string> args;                            // argv[1…]
  std::vector<std::pair<std::string, std::string>> env;     // on top of the inherited environment
  std::vector<std::string> env_removed;                     // inherited names not passed on
  std::optional<std::filesystem::path> cwd;                 // absent: the caller's
  Stdio out = Stdio::Null;
  Stdio err = Stdio::Null;

  Command() = default;
  explicit Command(std::string prog) : program(std::move(prog)) {}
  Command& arg(std::string a) {
    args.push_back(std::move(a));
    return *this;
  }
  Command& env_var(std::string name, std::string value) {
    env.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  Command& env_remove(std::string name) {
    env_removed.push_back(std::move(name));
    return *this;
  }
  Command& dir(std::filesystem::path p) {
    cwd = std::move(p);
    return *this;
  }
  Command& stdout_to(Stdio s) {
    out = s;
    return *this;
  }
  Command& stderr_to(Stdio s) {
    err = s;
    return *this;
  }
};

struct SpawnError {
  enum class Kind : unsigned char { NotFound, Other };
  Kind kind = Kind::Other;
  std::error_code code;
  std::string text;  // the system's text, "Permission denied"
};
std::string display(const SpawnError& e);

struct ExitStatus {
  std::optional<int> code;    // exited with this code
  std::optional<int> signal;  // or ended by this signal
  bool success() const { return code && *code == 0; }
  bool operator==(const ExitStatus&) const = default;
};

// The read end of a child's pipe (non-blocking, close-on-exec).
class Pipe {
 public:
  explicit Pipe(int fd) : fd_(fd) {}
  Pipe(Pipe&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Pipe& operator=(Pipe&& o) noexcept;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe();

  int fd() const { return fd_; }
  Task<std::expected<std::size_t, std::error_code>> read_some(std::span<char> buf);
  Task<std::expected<std::string, std::error_code>> read_to_end(std::size_t limit = SIZE_MAX);

 private:
  int fd_ = -1;
};

class LineReader {
 public:
  static constexpr std::size_t kBufferSize = 8192;
  using Line = std::expected<std::optional<std::string>, std::error_code>;
  explicit LineReader(Pipe& pipe, std::size_t max_line = SIZE_MAX);
  // The next line without its line feed; nullopt at the end of the output.
  Task<Line> next_line();

 private:
  // The next line when the buffer (or the end) already answers, else nullopt.
  std::optional<Line> take_buffered();
  Task<Line> fill_and_take();

  Pipe* pipe_;
  std::unique_ptr<char[]> buf_;
  std::size_t max_line_;
  std::size_t start_ = 0, end_ = 0;
  std::string partial_;  // the line so far, when it spans reads
  bool any_ = false;     // a piece of this line was seen, so an end of file still yields it
  bool eof_ = false;
  std::optional<std::error_code> failed_;
};

class Process {
 public:
  Process(Process&& o) noexcept;
  Process& operator=(Process&&) = delete;
  Process(const Process&) = delete;
  ~Process();

  pid_t id() const { return pid_; }
  Pipe* out() { return out_ ? &*out_ : nullptr; }
  Pipe* err() { return err_ ? &*err_ : nullptr; }

  Task<std::expected<ExitStatus, std::error_code>> wait();
  std::expected<void, std::error_code> kill_group(int signal);

 private:
  friend std::expected<Process, SpawnError> spawn(const Command& cmd);
  Process(pid_t pid, int pidfd, std::optional<Pipe> out, std::optional<Pipe> err)
      : pid_(pid), pidfd_(pidfd), out_(std::move(out)), err_(std::move(err)) {}

  pid_t pid_ = -1;
  int pidfd_ = -1;  // -1 once reaped
  std::optional<Pipe> out_, err_;
};

std::expected<Process, SpawnError> spawn(const Command& cmd);

}  // namespace platform_async
