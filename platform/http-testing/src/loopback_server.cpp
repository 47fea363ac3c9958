/*
 * Runs a scripted HTTP/1.1 server inside the test process, with one thread that accepts and one
 * thread per connection. A connection's thread loops: it reads a request, records it, asks the
 * handler for an Answer and sends that, until either side ends the connection. Counters, recorded
 * requests, open descriptors and the thread list are shared under one mutex, and a condition
 * variable wakes tests that wait for a count. Stopping takes two signals: an eventfd ends the poll
 * waits, and shutting the sockets down ends blocked reads and writes.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "platform_base/stop.hpp"
#include "platform_http/http.hpp"
#include "platform_http_testing/testing.hpp"

namespace platform_http_testing {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Writes to a peer that went away must fail with EPIPE, not end the test
// process: SIGPIPE stays blocked on the server's threads.
void block_sigpipe() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGPIPE);
  // The mask holds for the calling thread only. Plain sends also pass MSG_NOSIGNAL, but OpenSSL
  // writes to the socket itself, so TLS connections depend on this.
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

}  // namespace

Answer Answer::status(int code, std::string body, std::string content_type) {
  Answer a;
  const auto phrase = platform_http::reason_phrase(code);
  // A code without a known phrase still keeps the blank after the number, which the status line's
  // grammar asks for.
  a.status_line = "HTTP/1.1 " + std::to_string(code) + " " + std::string(phrase.value_or("")) + "\r\n";
  if (!content_type.empty()) a.headers.emplace_back("Content-Type", std::move(content_type));
  // An empty body adds no piece, so the server announces a Content-Length of 0.
  if (!body.empty()) a.body.push_back(std::move(body));
  return a;
}

std::optional<std::string> Recorded::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (same_name(n, name)) return v;
  return std::nullopt;
}

// The threads hold a raw pointer to this object, so it has to stay at one address and outlive
// them; the destructor joins them before it is freed.
struct LoopbackServer::Impl {
  Handler handler;
  SSL_CTX* ctx = nullptr;
  int listen_fd = -1;
  int stop_fd = -1;
  int port = 0;
  // Atomic because the waiting loops read it without taking the mutex.
  std::atomic<bool> stopping{false};

  // Guards the fields from recorded to threads. The members above are set before the acceptor
  // starts and, apart from stopping, do not change while it runs.
  mutable std::mutex m;
  mutable std::condition_variable changed;
  std::vector<Recorded> recorded;
  std::size_t accepted = 0, handshakes_failed = 0, closed_by_client = 0;
  std::set<int> open_fds;
  // A finished thread stays here until the destructor joins it, so the list grows by one with each
  // accepted connection.
  std::vector<std::thread> threads;
  std::thread acceptor;

  // One connection, plain or TLS.
  struct Conn {
    int fd;
    SSL* ssl = nullptr;
    std::string in;  // received, not yet consumed

    // Returns the bytes read, 0 for an orderly end and -1 for an error. Under TLS only the peer's
    // close_notify counts as orderly.
    long recv_some(char* buf, std::size_t n) {
      if (ssl != nullptr) {
        const int r = SSL_read(ssl, buf, static_cast<int>(n));
        return r > 0 ? r : (SSL_get_error(ssl, r) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
      }
      ssize_t r;
      do r = ::recv(fd, buf, n, 0);
      while (r < 0 && errno == EINTR);
      return r;
    }
    // Loops because one send may take only part of the data. Empty data returns true without a
    // write, so SSL_write is never called with a length of 0.
    bool send_all(std::string_view data) {
      while (!data.empty()) {
        long w;
        if (ssl != nullptr) {
          const int r = SSL_write(ssl, data.data(), static_cast<int>(data.size()));
          w = r > 0 ? r : -1;
        } else {
          do w = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
          while (w < 0 && errno == EINTR);
        }
        if (w <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(w));
      }
      return true;
    }
    // Reads more into `in`; false at the end or on an error.
    bool fill() {
      char buf[16384];
      const long n = recv_some(buf, sizeof buf);
      if (n <= 0) return false;
      in.append(buf, static_cast<std::size_t>(n));
      return true;
    }
  };

  enum class Waited { Elapsed, ClientClosed, Stopped };

  // Sleeps up to `d` (forever when d is negative), noticing a client that
  // closes the connection and the server's stop.
  Waited wait(Conn& c, std::chrono::milliseconds d) {
    const auto end = std::chrono::steady_clock::now() + d;
    for (;;) {
      // poll takes -1 as no limit. For a limited wait the time left is worked out anew each round,
      // so bytes arriving from the client do not prolong the pause.
      int ms = -1;
      if (d.count() >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Waited::Elapsed;
        ms = static_cast<int>(left.count());
      }
      pollfd fds[2] = {{c.fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
      // Bytes OpenSSL has already decrypted no longer make the socket readable, and poll could
      // sleep although they are there. They are reported by hand and poll is skipped.
      if (c.ssl != nullptr && SSL_pending(c.ssl) > 0) fds[0].revents = POLLIN;
      else if (::poll(fds, 2, ms) < 0 && errno != EINTR) return Waited::Stopped;
      // Looked at before the client's side: the destructor signals the stop before it shuts the
      // sockets down, so its own shutdown is not taken for a client that left.
      if (fds[1].revents != 0 || stopping) return Waited::Stopped;
      // A hang-up or an error also sets revents. The read then fails, so a reset counts as a
      // client close just like an orderly end.
      if (fds[0].revents != 0) {
        // Whatever a client sends while we hold back is kept for the next request.
        if (!c.fill()) return Waited::ClientClosed;
      }
    }
  }

  // Reads one request; false when the client closed or the data is no request.
  bool read_request(Conn& c, Recorded& r, bool& client_closed) {
    std::size_t end;
    while ((end = c.in.find("\r\n\r\n")) == std::string::npos) {
      if (!c.fill()) {
        // The destructor's shutdown ends this read too; an end during a stop is therefore not put
        // down to the client.
        client_closed = !stopping;
        return false;
      }
    }
    // These views point into c.in, so everything needed from the head is copied out before the
    // erase below and before any further fill, which may move the buffer.
    std::string_view head(c.in.data(), end);
    const auto first_end = head.find("\r\n");
    std::string_view line = head.substr(0, first_end);
    // The target lies between the first and the last blank. For "GET / HTTP/1.1" these are at 3
    // and 5, which leaves the one character at 4. A line with fewer than two blanks is no request.
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    r.method = std::string(line.substr(0, sp1));
    r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    std::string_view rest = first_end == std::string_view::npos ? std::string_view() : head.substr(first_end + 2);
    while (!rest.empty()) {
      const auto e = rest.find("\r\n");
      std::string_view h = rest.substr(0, e);
      rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 2);
      const auto colon = h.find(':');
      // A line without a colon is passed over and does not fail the request.
      if (colon == std::string_view::npos) continue;
      std::string_view v = h.substr(colon + 1);
      // Leading blanks separate the value from the colon; trailing ones are
      // kept, so a test sees exactly what the client put after them.
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      r.headers.emplace_back(std::string(h.substr(0, colon)), std::string(v));
    }
    // The 4 covers the blank line that ends the head. What stays in the buffer is the start of the
    // body or of the next request.
    c.in.erase(0, end + 4);
    if (auto te = r.header("Transfer-Encoding"); te && same_name(*te, "chunked")) {
      for (;;) {
        std::size_t le;
        while ((le = c.in.find("\r\n")) == std::string::npos)
          if (!c.fill()) return false;
        // strtoul stops at the first character that is no hex digit, so a chunk extension is
        // ignored: "1a;x" gives 26.
        const std::size_t size = std::strtoul(c.in.substr(0, le).c_str(), nullptr, 16);
        // A chunk is its size line, CRLF, the data, CRLF. For "5\r\nhello\r\n" le is 1 and size 5,
        // so 1 + 2 + 5 + 2 = 10 bytes must be there before it is consumed.
        while (c.in.size() < le + 2 + size + 2)
          if (!c.fill()) return false;
        r.body.append(c.in, le + 2, size);
        c.in.erase(0, le + 2 + size + 2);
        if (size == 0) break;
      }
    } else if (auto cl = r.header("Content-Length")) {
      const std::size_t n = std::strtoul(cl->c_str(), nullptr, 10);
      while (c.in.size() < n)
        if (!c.fill()) return false;
      r.body = c.in.substr(0, n);
      c.in.erase(0, n);
    }
    // With neither header the request has no body, and r.body stays empty.
    return true;
  }

  // Takes the mutex, so it must be called without it. Each caller leaves the request loop
  // afterwards, so a connection is counted at most once.
  void count_client_close() {
    std::lock_guard lk(m);
    ++closed_by_client;
    changed.notify_all();
  }

  // Body of a connection's thread. It owns fd from here on, and both ways out go through finish(),
  // which closes it.
  void serve(int fd) {
    block_sigpipe();
    Conn c{fd, nullptr, {}};
    if (ctx != nullptr) {
      c.ssl = SSL_new(ctx);
      SSL_set_fd(c.ssl, fd);
      if (SSL_accept(c.ssl) != 1) {
        {
          std::lock_guard lk(m);
          ++handshakes_failed;
          changed.notify_all();
        }
        finish(c);
        return;
      }
    }
    for (;;) {
      Recorded r;
      bool client_closed = false;
      if (!read_request(c, r, client_closed)) {
        if (client_closed) count_client_close();
        break;
      }
      Answer a;
      {
        std::lock_guard lk(m);
        // Recorded before the handler runs, so a test also sees requests that are answered late,
        // cut or not at all.
        recorded.push_back(r);
        changed.notify_all();
      }
      // Called without the mutex, so a slow handler holds up no other connection and may itself
      // call requests(). It must not throw: an exception would leave the thread function and end
      // the process.
      a = handler(r);
      if (a.silent) {
        if (wait(c, std::chrono::milliseconds(-1)) == Waited::ClientClosed) count_client_close();
        break;
      }
      if (a.head_pause.count() > 0) {
        const Waited w = wait(c, a.head_pause);
        if (w == Waited::ClientClosed) count_client_close();
        if (w != Waited::Elapsed) break;
      }
      std::size_t total = 0;
      for (const auto& p : a.body) total += p.size();
      std::string head = a.status_line;
      bool has_length = false;
      for (const auto& [n, v] : a.headers) {
        head += n + ": " + v + "\r\n";
        // A Content-Length among the answer's own headers replaces the computed one, so a test can
        // announce any length it likes.
        has_length = has_length || same_name(n, "Content-Length");
      }
      if (a.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
      } else if (!has_length) {
        head += "Content-Length: " + std::to_string(total) + "\r\n";
      }
      head += "\r\n";
      if (!c.send_all(head)) break;
      // The announced length stays that of the whole body, so a cut leaves the client short. With
      // pieces "hello" and "world" and a cut after 7, the head says 10, "hello" and "wo" are sent,
      // and the connection closes. A cut after 0 sends the head alone.
      std::size_t budget = a.cut_after.value_or(total);
      bool ok = true;
      for (std::size_t i = 0; i < a.body.size() && ok && budget > 0; ++i) {
        if (i > 0 && a.piece_pause.count() > 0) {
          const Waited w = wait(c, a.piece_pause);
          if (w == Waited::ClientClosed) count_client_close();
          if (w != Waited::Elapsed) ok = false;
        }
        if (!ok) break;
        std::string_view piece = a.body[i];
        piece = piece.substr(0, std::min(piece.size(), budget));
        budget -= piece.size();
        if (a.chunked) {
          // The size is in hex, so 26 bytes give "1a". A piece in a chunked answer should not be
          // empty: its size of 0 would mark the end of the body.
          char size[32];
          std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
          ok = c.send_all(size) && c.send_all(piece) && c.send_all("\r\n");
        } else {
          ok = c.send_all(piece);
        }
      }
      // A set cut_after closes the connection even when the whole body fitted. In a chunked answer
      // it also leaves out the final zero chunk, so the client can tell that the body is
      // incomplete.
      if (!ok || a.cut_after) break;
      if (a.chunked && !c.send_all("0\r\n\r\n")) break;
      // Otherwise the connection stays open, and the next round starts with whatever is already in
      // c.in.
      if (auto conn = r.header("Connection"); conn && same_name(*conn, "close")) break;
    }
    finish(c);
  }

  void finish(Conn& c) {
    if (c.ssl != nullptr) {
      SSL_shutdown(c.ssl);
      SSL_free(c.ssl);
    }
    {
      std::lock_guard lk(m);
      // Taken out before the close: the system may give the number to another descriptor at once,
      // and the destructor must not shut that one down.
      open_fds.erase(c.fd);
    }
    ::close(c.fd);
  }

  void accept_loop() {
    block_sigpipe();
    for (;;) {
      pollfd fds[2] = {{listen_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents != 0 || stopping) return;
      if (fds[0].revents == 0) continue;
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      // The client may be gone before it is accepted; that costs this connection only, and the
      // loop goes on.
      if (fd < 0) continue;
      // Without TCP_NODELAY the kernel could hold small pieces back and join them, which would
      // blur the pauses between them.
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      // Held while the descriptor and its thread are entered, so nobody sees the one without the
      // other.
      std::lock_guard lk(m);
      ++accepted;
      open_fds.insert(fd);
      threads.emplace_back([this, fd] { serve(fd); });
      changed.notify_all();
    }
  }
};

std::unique_ptr<LoopbackServer::Impl> LoopbackServer::start(Handler handler, const std::optional<TlsFiles>& tls) {
  auto impl = std::make_unique<LoopbackServer::Impl>();
  impl->handler = std::move(handler);
  if (tls) {
    impl->ctx = SSL_CTX_new(TLS_server_method());
    if (impl->ctx == nullptr || SSL_CTX_use_certificate_chain_file(impl->ctx, tls->cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(impl->ctx, tls->key.c_str(), SSL_FILETYPE_PEM) != 1) {
      platform_base::stop("LoopbackServer: cannot load " + tls->cert.string());
    }
  }
  impl->listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the system choose a free one; getsockname reads it back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (impl->listen_fd < 0 || ::bind(impl->listen_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 ||
      ::listen(impl->listen_fd, 64) < 0 || ::getsockname(impl->listen_fd, reinterpret_cast<sockaddr*>(&a), &len) < 0) {
    platform_base::stop("LoopbackServer: cannot listen on 127.0.0.1");
  }
  impl->port = ntohs(a.sin_port);
  impl->stop_fd = ::eventfd(0, EFD_CLOEXEC);
  // Started last, since the thread reads the fields above without a lock. The socket already
  // listens, so clients that connect earlier wait in its queue.
  impl->acceptor = std::thread([p = impl.get()] { p->accept_loop(); });
  return impl;
}

LoopbackServer::LoopbackServer(Answer answer, std::optional<TlsFiles> tls)
    : impl_(start([answer = std::move(answer)](const Recorded&) { return answer; }, tls)) {}

LoopbackServer::LoopbackServer(Handler handler, std::optional<TlsFiles> tls) : impl_(start(std::move(handler), tls)) {}

// The acceptor is joined first, so no connection can be added after the open ones are shut down. A
// handler that is still running has to return before its thread can be joined.
LoopbackServer::~LoopbackServer() {
  impl_->stopping = true;
  // Nobody reads the eventfd, so one write keeps it readable for every thread that polls it.
  const std::uint64_t one = 1;
  (void)!::write(impl_->stop_fd, &one, sizeof one);
  impl_->acceptor.join();
  // Moved out under the mutex but joined without it, because each thread needs the mutex in
  // finish() before it can end.
  std::vector<std::thread> threads;
  {
    std::lock_guard lk(impl_->m);
    // shutdown wakes a thread blocked on the socket yet leaves the descriptor open, so closing it
    // remains that thread's task.
    for (int fd : impl_->open_fds) ::shutdown(fd, SHUT_RDWR);
    threads = std::move(impl_->threads);
  }
  for (auto& t : threads) t.join();
  ::close(impl_->listen_fd);
  ::close(impl_->stop_fd);
  if (impl_->ctx != nullptr) SSL_CTX_free(impl_->ctx);
}

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::url(std::string_view path) const {
  return std::string(impl_->ctx != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) +
         std::string(path);
}

// Returns a copy, which the caller can examine while the server goes on recording.
std::vector<Recorded> LoopbackServer::requests() const {
  std::lock_guard lk(impl_->m);
  return impl_->recorded;
}
std::size_t LoopbackServer::accepted() const {
  std::lock_guard lk(impl_->m);
  return impl_->accepted;
}
std::size_t LoopbackServer::handshakes_failed() const {
  std::lock_guard lk(impl_->m);
  return impl_->handshakes_failed;
}
std::size_t LoopbackServer::closed_by_client() const {
  std::lock_guard lk(impl_->m);
  return impl_->closed_by_client;
}
bool LoopbackServer::wait_closed_by_client(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock lk(impl_->m);
  // The count runs from the server's start, so closes that came before this call are included.
  // When the limit passes, the result is whether n has been reached by then.
  return impl_->changed.wait_for(lk, limit, [&] { return impl_->closed_by_client >= n; });
}

}  // namespace platform_http_testing
