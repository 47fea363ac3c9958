// Focus: curl easy handles driven by the I/O thread, against loopback
// listeners written here: completion, and removal of a destroyed transfer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "detail/reactor.hpp"
#include "platform_async/io.hpp"
#include "platform_async/runtime.hpp"
#include "platform_async/time.hpp"

namespace {

using namespace std::chrono_literals;
using platform_async::Runtime;
using platform_async::Task;

// One listening socket on 127.0.0.1 and a port of the system's choosing.
struct Listener {
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

// Accepts one connection, reads the request head, then answers or waits for
// the peer to close; the future says whether it saw the close.
std::future<bool> serve_once(const Listener& l, std::string answer) {
  return std::async(std::launch::async, [fd = l.fd, answer] {
    const int c = ::accept(fd, nullptr, nullptr);
    if (c < 0) return false;
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    if (!answer.empty()) {
      (void)!::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
      return true;
    }
    timeval tv{5, 0};  // a connection still open after 5 s counts as not closed
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    ::close(c);
    return n == 0;
  });
}

std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

struct Easy {
  CURL* h = curl_easy_init();
  explicit Easy(const std::string& url) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discard);
  }
  ~Easy() { curl_easy_cleanup(h); }
};

TEST(Transfer, CompletesThroughTheIoThread) {
  Listener l;
  auto served = serve_once(l, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  Easy easy(l.url());
  auto rt = Runtime::current_thread();
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->block_on(platform_async::transfer(easy.h)), CURLE_OK);
  long code = 0;
  curl_easy_getinfo(easy.h, CURLINFO_RESPONSE_CODE, &code);
  EXPECT_EQ(code, 200);
  EXPECT_TRUE(served.get());
}

TEST(Transfer, DestroyedTransferLeavesTheMultiHandleAndClosesItsConnection) {
  Listener l;
  auto closed = serve_once(l, "");
  Easy easy(l.url());
  auto rt = Runtime::current_thread();
  ASSERT_TRUE(rt);
  auto r = rt->block_on(platform_async::with_timeout(200ms, platform_async::transfer(easy.h)));
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(platform_async::detail::reactor_counts().transfers, 0u) << "removed before the awaiter was gone";
  ASSERT_EQ(closed.wait_for(3s), std::future_status::ready);
  EXPECT_TRUE(closed.get()) << "the listener saw the connection closed";
}

}  // namespace
