#pragma once
// platform_http_testing — loopback servers for the tests of HTTP clients.
// Linked by test executables only, never by a product library.
//
//   Answer               a scripted answer: raw status line, headers, body in
//                        pieces with pauses, a pause before the head, a cut
//                        after N body bytes, or no answer at all
//   LoopbackServer       127.0.0.1, a port of the system's choosing, plain or
//                        TLS (OpenSSL), on threads of its own; answers every
//                        request with an Answer (fixed, or from a handler
//                        that may be called on several threads at once),
//                        records every request and counts connections
//   TestCa::get()        certificates made once per test process with the
//                        openssl tool: a CA and its leaf for 127.0.0.1 and
//                        localhost, a leaf of a second CA that nothing trusts,
//                        and a leaf of the first CA for another name
//   unused_port()        a loopback port that nothing listens on (connections
//                        to it are refused until someone binds it)
//   Nghttpd              Debian's nghttpd (HTTP/2 over TLS) on a free loopback
//                        port with the test CA's leaf and a document root, in
//                        its own process group, killed at the end
//
// Setting SSL_CERT_FILE to TestCa::get().ca_cert() makes platform_http trust
// the test CA (and nothing else).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform_http_testing {

struct TlsFiles {
  std::filesystem::path cert;  // PEM chain
  std::filesystem::path key;   // PEM private key
};

struct Answer {
  std::string status_line = "HTTP/1.1 200 OK\r\n";  // sent as it is
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> body;                    // pieces, sent in order
  std::chrono::milliseconds head_pause{0};          // before the status line
  std::chrono::milliseconds piece_pause{0};         // between two pieces
  std::optional<std::size_t> cut_after;             // close after this many body bytes
  bool silent = false;                              // never answer; wait for the client to go
  bool chunked = false;                             // one chunk per piece; else a Content-Length

  // "HTTP/1.1 {code} {phrase}\r\n" with the body in one piece.
  static Answer status(int code, std::string body = {}, std::string content_type = {});
  static Answer json(int code, std::string body) { return status(code, std::move(body), "application/json"); }
  Answer& header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

struct Recorded {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
  std::string body;
  // The first header of that name, without regard to ASCII case.
  std::optional<std::string> header(std::string_view name) const;
};

class LoopbackServer {
 public:
  using Handler = std::function<Answer(const Recorded&)>;

  explicit LoopbackServer(Answer answer = Answer::status(200, "ok"), std::optional<TlsFiles> tls = std::nullopt);
  explicit LoopbackServer(Handler handler, std::optional<TlsFiles> tls = std::nullopt);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  int port() const;
  // "http://127.0.0.1:{port}{path}", or https when the server speaks TLS.
  std::string url(std::string_view path = "/") const;

  std::vector<Recorded> requests() const;
  std::size_t accepted() const;           // TCP connections accepted
  std::size_t handshakes_failed() const;  // TLS handshakes that did not complete
  std::size_t closed_by_client() const;   // connections the client closed
  // Waits until at least n connections were closed by the client.
  bool wait_closed_by_client(std::size_t n, std::chrono::milliseconds limit) const;

 private:
  struct Impl;
  static std::unique_ptr<Impl> start(Handler handler, const std::optional<TlsFiles>& tls);
  std::unique_ptr<Impl> impl_;
};

class TestCa {
 public:
  static const TestCa& get();

  std::filesystem::path ca_cert() const { return dir_ / "ca.pem"; }
  TlsFiles leaf() const { return {dir_ / "leaf.pem", dir_ / "leaf.key"}; }
  TlsFiles untrusted_leaf() const { return {dir_ / "stranger.pem", dir_ / "stranger.key"}; }
  TlsFiles wrong_name_leaf() const { return {dir_ / "other-name.pem", dir_ / "other-name.key"}; }

  TestCa(const TestCa&) = delete;
  ~TestCa();

 private:
  TestCa();
  std::filesystem::path dir_;
};

int unused_port();

class Nghttpd {
 public:
  struct Options {
    std::filesystem::path docroot;
    bool echo_upload = false;
  };
  explicit Nghttpd(Options options);
  Nghttpd(const Nghttpd&) = delete;
  ~Nghttpd();

  int port() const { return port_; }
  // "https://127.0.0.1:{port}{path}"
  std::string url(std::string_view path = "/") const;

 private:
  struct Child;
  std::unique_ptr<Child> child_;
  int port_ = 0;
};

}  // namespace platform_http_testing
