/*
 * Carries out HTTP requests with libcurl and turns the outcome into a Response or an Error.
 * prepare() checks the request and builds an easy handle with its Exchange, curl's callbacks fill
 * the Exchange during the transfer, and finish() reads it afterwards. The asynchronous and the
 * blocking send differ only in who drives the handle in between. Copies of a client hold the same
 * Shared state, which has to outlive every easy handle that uses its share.
 */
#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform_async/io.hpp"
#include "platform_http/http.hpp"

namespace platform_http {

// What every request of one client shares: DNS answers and TLS sessions, each
// behind its own mutex. Connections are not put here: curl documents sharing
// its connection cache between concurrent threads as unsafe. The asynchronous
// sends all run on the I/O thread's one multi handle, whose own cache already
// keeps their connections for reuse.
struct Client::Shared {
  CURLSH* share = nullptr;
  std::chrono::milliseconds timeout{};
  // One mutex for each kind of data curl can lock, indexed by curl's own enum. Mutable because the
  // callbacks reach it through a const Shared.
  mutable std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  ~Shared() {
    if (share != nullptr) curl_share_cleanup(share);
  }
};

namespace {

// The access mode is ignored: readers lock exclusively too, which a plain mutex requires and curl
// permits.
void lock_data(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<const Client::Shared*>(user)->locks[static_cast<std::size_t>(data)].lock();
}
void unlock_data(CURL*, curl_lock_data data, void* user) {
  static_cast<const Client::Shared*>(user)->locks[static_cast<std::size_t>(data)].unlock();
}

bool global_init() {
  // Runs once per process, even when several threads create clients at the same time. A failure is
  // remembered and not tried again.
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// The length of 3 is given because the literal holds a NUL, at which a plain conversion from a C
// string would stop.
bool clean_field(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// One request's easy handle and what its callbacks collect. Heap-allocated so
// that the pointers handed to curl stay put while the task is suspended.
struct Exchange {
  CURL* easy = nullptr;
  CURLU* url = nullptr;
  curl_slist* headers = nullptr;
  // curl does not copy the body it is given, so it has to stay here unchanged until the transfer
  // ends.
  std::string request_body;
  char errbuf[CURL_ERROR_SIZE] = {};

  std::size_t limit = 0;
  bool over_limit = false;
  bool head_done = false;  // the final (non-1xx) answer head was read
  int head_status = 0;
  std::vector<Header> response_headers;
  std::string body;

  Exchange() = default;
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;
  // The easy handle goes first, since it still refers to the URL and the header list.
  ~Exchange() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (url != nullptr) curl_url_cleanup(url);
    if (headers != nullptr) curl_slist_free_all(headers);
  }
};

// Called for each part of the body as it arrives. A body of exactly the limit passes; with a limit
// of 10 and 8 bytes held, 3 more make 11, and that part is refused whole.
std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const std::size_t len = size * n;
  if (x->body.size() + len > x->limit) {
    x->over_limit = true;
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  }
  x->body.append(data, len);
  return len;
}

// Line ends are trimmed on the right only, where curl leaves them on a header line.
std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// curl hands over one complete header line per call, including the status line and the blank line
// that ends a head.
std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const std::size_t len = size * n;
  std::string_view line(data, len);
  if (line.starts_with("HTTP/")) {
    // A new answer head (after a 1xx, a second one follows).
    x->response_headers.clear();
    x->head_done = false;
    const auto sp = line.find(' ');
    // Takes the three characters after the first blank, which works for "HTTP/1.1 200 OK" as well
    // as for "HTTP/2 200", which has no phrase. A line without a blank gives 0.
    x->head_status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
  } else if (line == "\r\n" || line == "\n") {
    // The blank line after a 1xx does not count, so a failure between a 100 and the real answer is
    // still reported in the head phase.
    if (x->head_status >= 200) x->head_done = true;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    x->response_headers.push_back(
        Header{std::string(trim_ows(line.substr(0, colon))), std::string(trim_ows(line.substr(colon + 1)))});
  }
  // Any other number would make curl abort the transfer, so a line that fits no case is dropped
  // but still reported as taken.
  return len;
}

Error error(Error::Phase phase, Error::Kind kind, std::string text) { return Error{phase, kind, std::move(text)}; }

// Checks the time-out, the URL and the headers in that order, before an easy handle exists, so a
// refused request causes no network traffic. On every early return the unique_ptr frees what was
// built so far.
std::expected<std::unique_ptr<Exchange>, Error> prepare(const Client::Shared& shared, Request&& req) {
  using K = Error::Kind;
  constexpr auto head = Error::Phase::Head;
  // curl reads a time-out of 0 as no limit at all: a request that asked for
  // none would wait for ever on a silent server.
  if (const auto timeout = req.timeout.value_or(shared.timeout); timeout.count() <= 0) {
    return std::unexpected(error(head, K::Timeout, "tiempo de espera no válido: " + std::to_string(timeout.count()) +
                                                       " ms (debe ser mayor que cero)"));
  }
  auto x = std::make_unique<Exchange>();
  x->url = curl_url();
  if (x->url == nullptr) return std::unexpected(error(head, K::Transport, "curl_url falló"));
  // With no flags curl does not guess a missing scheme, so a URL such as "example.com/x" is
  // refused here.
  if (const CURLUcode uc = curl_url_set(x->url, CURLUPART_URL, req.url.c_str(), 0); uc != CURLUE_OK) {
    return std::unexpected(error(head, K::Url, std::string("URL inválida: ") + curl_url_strerror(uc)));
  }
  char* scheme = nullptr;
  // curl allocates this string, so it is copied and then released with curl_free.
  curl_url_get(x->url, CURLUPART_SCHEME, &scheme, 0);
  const std::string s = scheme != nullptr ? scheme : "";
  curl_free(scheme);
  if (s != "http" && s != "https") {
    return std::unexpected(error(head, K::Url, "URL inválida: esquema «" + s + "» no admitido (solo http y https)"));
  }
  // An empty name or one with a colon is refused as well: the receiver splits at the first colon,
  // so the rest of such a name would become part of the value.
  for (const auto& h : req.headers) {
    // The value is never echoed: it may be a key.
    if (h.name.empty() || !clean_field(h.name) || h.name.find(':') != std::string::npos || !clean_field(h.value)) {
      return std::unexpected(error(head, K::Header, "cabecera inválida «" + std::string(trim_ows(h.name)) +
                                                        "»: contiene un salto de línea o un byte nulo"));
    }
    // "Name;" is curl's way of sending a header with an empty value.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    x->headers = curl_slist_append(x->headers, line.c_str());
  }
  // A large body would otherwise wait for a 100 Continue that few servers send.
  x->headers = curl_slist_append(x->headers, "Expect:");

  x->easy = curl_easy_init();
  if (x->easy == nullptr) return std::unexpected(error(head, K::Transport, "curl_easy_init falló"));
  CURL* e = x->easy;
  // curl keeps pointers to this URL handle, the header list, the error buffer and the Exchange
  // itself. They stay valid because the Exchange is on the heap, and only the unique_ptr to it
  // moves.
  curl_easy_setopt(e, CURLOPT_CURLU, x->url);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its time-outs, which would disturb a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // HTTP/2 is tried over TLS only; a plain http URL stays with HTTP/1.1.
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Read anew for each request, so a change to the variable affects clients that already exist. An
  // empty value counts as not set.
  if (const char* bundle = std::getenv("SSL_CERT_FILE"); bundle != nullptr && *bundle != '\0') {
    curl_easy_setopt(e, CURLOPT_CAINFO, bundle);
    // Without this curl could also consult its default certificate directory, and the named file
    // would add to the system's trust instead of replacing it.
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(e, CURLOPT_SHARE, shared.share);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, x->errbuf);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.value_or(shared.timeout).count()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, x->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, x.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, x.get());
  x->limit = req.body_limit;

  x->request_body = std::move(req.body);
  // A GET with a body takes the last branch, which sets the body and then the method name. A HEAD
  // takes the middle one, and its body is not sent.
  if (req.method == "GET" && x->request_body.empty()) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (req.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    // A POST sets the body even when it is empty, so a length of 0 is sent. Other methods, such as
    // a DELETE without a body, set only their name.
    if (req.method == "POST" || !x->request_body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, x->request_body.data());
      // The explicit size lets a body contain NUL bytes; without it curl would measure the text
      // with strlen.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x->request_body.size()));
    }
    // Setting a body makes curl use POST, so any other method has to be named afterwards. This
    // replaces only the word in the request line.
    if (req.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  }
  return x;
}

// Codes that are not listed become Transport. The write error caused by the body limit does not
// get this far, because finish() deals with it first.
Error::Kind kind_of(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return Error::Kind::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return Error::Kind::Url;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED: return Error::Kind::Tls;
    default: return Error::Kind::Transport;
  }
}

std::expected<Response, Error> finish(Exchange& x, CURLcode code) {
  if (code != CURLE_OK) {
    const auto phase = x.head_done ? Error::Phase::Body : Error::Phase::Head;
    // Tested before the code itself, since curl reports the refused part only as a general write
    // error.
    if (x.over_limit) {
      return std::unexpected(error(Error::Phase::Body, Error::Kind::Limit,
                                   "el cuerpo de la respuesta supera el límite de " + std::to_string(x.limit) + " bytes"));
    }
    // The buffer holds curl's detailed message for this transfer. It can be empty, and then the
    // general text for the code is used.
    std::string text = x.errbuf[0] != '\0' ? std::string(x.errbuf) : std::string(curl_easy_strerror(code));
    return std::unexpected(error(phase, kind_of(code), std::move(text)));
  }
  Response r;
  long status = 0;
  curl_easy_getinfo(x.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = static_cast<int>(status);
  long version = 0;
  curl_easy_getinfo(x.easy, CURLINFO_HTTP_VERSION, &version);
  // Anything curl reports beyond these three, including an unknown version, is given as HTTP/1.1.
  switch (version) {
    case CURL_HTTP_VERSION_1_0: r.version = Version::Http10; break;
    case CURL_HTTP_VERSION_2_0: r.version = Version::Http2; break;
    case CURL_HTTP_VERSION_3: r.version = Version::Http3; break;
    default: r.version = Version::Http11; break;
  }
  // Moves the collected data out, so finish() can be used only once for each Exchange.
  r.headers = std::move(x.response_headers);
  r.body = std::move(x.body);
  return r;
}

// A free function that takes the shared state by value: the coroutine keeps it alive even if the
// Client is gone before the transfer ends. The Exchange is a local and so is destroyed before this
// parameter, which releases the easy handle before the share.
platform_async::Task<std::expected<Response, Error>> send_on(std::shared_ptr<const Client::Shared> shared,
                                                             Request request) {
  auto x = prepare(*shared, std::move(request));
  if (!x) co_return std::unexpected(std::move(x.error()));
  const CURLcode code = co_await platform_async::transfer((*x)->easy);
  co_return finish(**x, code);
}

}  // namespace

std::string display(const Error& e) { return e.text; }

Request Request::get(std::string url) {
  Request r;
  r.url = std::move(url);
  return r;
}
Request Request::post(std::string url, std::string body) {
  Request r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  return r;
}
Request& Request::header(std::string name, std::string value) {
  headers.push_back(Header{std::move(name), std::move(value)});
  return *this;
}
Request& Request::with_timeout(std::chrono::milliseconds t) {
  timeout = t;
  return *this;
}

std::optional<std::string_view> Response::header(std::string_view name) const {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const auto& h : headers) {
    // Names of different length cannot match, and this check also keeps the index below within
    // both strings.
    if (h.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(h.name[i]) == lower(name[i]);
    // The view points into this response, so it must not be used after the response is destroyed
    // or its headers change.
    if (same) return std::string_view(h.value);
  }
  return std::nullopt;
}

std::expected<Client, std::string> Client::create(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) {
    return std::unexpected("tiempo de espera no válido: " + std::to_string(timeout.count()) + " ms (debe ser mayor que cero)");
  }
  if (!global_init()) return std::unexpected(std::string("no se pudo iniciar libcurl"));
  auto shared = std::make_shared<Shared>();
  shared->timeout = timeout;
  shared->share = curl_share_init();
  if (shared->share == nullptr) return std::unexpected(std::string("no se pudo crear el estado compartido de curl"));
  curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &lock_data);
  curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &unlock_data);
  // curl passes this pointer back to the lock callbacks. It stays valid because the object is
  // owned by a shared_ptr and never moves.
  curl_share_setopt(shared->share, CURLSHOPT_USERDATA, static_cast<const Shared*>(shared.get()));
  for (auto data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    // A libcurl that cannot share this kind of data makes create fail. The share made above is
    // then freed by the destructor of Shared.
    if (const CURLSHcode sc = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data); sc != CURLSHE_OK) {
      return std::unexpected(std::string("curl_share_setopt: ") + curl_share_strerror(sc));
    }
  }
  return Client(std::move(shared));
}

std::chrono::milliseconds Client::timeout() const { return shared_->timeout; }

platform_async::Task<std::expected<Response, Error>> Client::send(Request request) const {
  // Hands on a copy of the shared pointer and not this, so the task does not depend on the Client
  // object.
  return send_on(shared_, std::move(request));
}

std::expected<Response, Error> Client::send_blocking(Request request) const {
  auto x = prepare(*shared_, std::move(request));
  if (!x) return std::unexpected(std::move(x.error()));
  // Each call has its own easy handle, so several threads can send at once. The handle and its
  // connection end with the call; only DNS answers and TLS sessions carry over to the next one.
  const CURLcode code = curl_easy_perform((*x)->easy);
  return finish(**x, code);
}

}  // namespace platform_http
