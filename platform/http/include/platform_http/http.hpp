#pragma once
// platform_http — HTTP/1.1 and HTTP/2 requests over libcurl.
//
//   Request                  method, URL text, ordered headers, body, total
//                            time-out (absent: the client's), body limit
//   Response                 status, HTTP version, headers, body
//   Error                    the phase (before the answer head, or while
//                            reading the body), a kind and a text: curl's
//                            error buffer, or the layer's own for URL, header
//                            and limit failures
//   Client::create(timeout)  one client, shared by copies and threads, with a
//                            default total time-out
//   client.send(req)         a Task on platform_async's runtime; destroying it
//                            aborts the transfer
//   client.send_blocking(req)  the same on the calling thread, without a runtime
//   reason_phrase(code)      the standard phrase of a status code, if it has one
//   form_encode(text)        application/x-www-form-urlencoded (WHATWG)
//
// Every request, whatever its origin:
//   - its URL is parsed before any connection, and only http and https are
//     spoken, so a configured file:// endpoint never reads a local file;
//   - TLS verifies the peer and its host name against the system's trust
//     bundle, or the file SSL_CERT_FILE names (which then replaces it); no
//     switch turns verification off;
//   - HTTP/2 is used when the TLS server offers it by ALPN, else HTTP/1.1;
//   - no redirect is followed: a 3xx is the answer, so a header holding a key
//     never travels to another host;
//   - proxies are taken from the environment as curl reads them;
//   - the total time-out covers connect, send and the whole body, and the body
//     limit ends the read with a body-phase error that names it; a time-out
//     of 0 or less (which curl would take for none at all) is refused before
//     any connection, by create and by send, with a Timeout error;
//   - a header name or value holding CR, LF or NUL is refused before sending.
// The answer body is read whole, whatever the status.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_async/task.hpp"

namespace platform_http {

struct Header {
  std::string name;
  std::string value;
  bool operator==(const Header&) const = default;
};

inline constexpr std::size_t kDefaultBodyLimit = std::size_t{32} << 20;  // 32 MiB

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;  // sent in this order
  std::string body;
  std::optional<std::chrono::milliseconds> timeout;
  std::size_t body_limit = kDefaultBodyLimit;

  static Request get(std::string url);
  static Request post(std::string url, std::string body);
  Request& header(std::string name, std::string value);
  Request& with_timeout(std::chrono::milliseconds t);
};

enum class Version : std::uint8_t { Http10, Http11, Http2, Http3 };

struct Response {
  int status = 0;
  Version version = Version::Http11;
  std::vector<Header> headers;  // of the final answer, in the order received
  std::string body;

  // The first header of that name, compared without regard to ASCII case.
  std::optional<std::string_view> header(std::string_view name) const;
};

struct Error {
  enum class Phase : std::uint8_t { Head, Body };
  enum class Kind : std::uint8_t {
    Url,        // unparsable, or a scheme other than http and https
    Header,     // a header with CR, LF or NUL
    Timeout,    // the total time-out passed, or was not above zero
    Limit,      // the body grew past the request's limit
    Tls,        // handshake or certificate
    Transport,  // anything else on the way (refused, cut, reset, …)
  };
  Phase phase = Phase::Head;
  Kind kind = Kind::Transport;
  std::string text;
};
// The text alone.
std::string display(const Error& e);

class Client {
 public:
  static std::expected<Client, std::string> create(std::chrono::milliseconds timeout);

  std::chrono::milliseconds timeout() const;

  platform_async::Task<std::expected<Response, Error>> send(Request request) const;
  std::expected<Response, Error> send_blocking(Request request) const;

  struct Shared;

 private:
  explicit Client(std::shared_ptr<const Shared> s) : shared_(std::move(s)) {}
  std::shared_ptr<const Shared> shared_;
};

std::optional<std::string_view> reason_phrase(int status);

std::string form_encode(std::string_view text);

}  // namespace platform_http
