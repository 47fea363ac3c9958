// Focus: requests as sent and answers as read against loopback servers (plain,
// TLS with the test CA, HTTP/2 through nghttpd), connection reuse and sharing,
// every failure with its phase, status lines and phrases, and form encoding
// against WHATWG's URLSearchParams under nodejs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_async/time.hpp"
#include "platform_http/http.hpp"
#include "platform_http_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using platform_async::Runtime;
using platform_async::Task;
using platform_http::Client;
using platform_http::Error;
using platform_http::Request;
using platform_http::Response;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using platform_http_testing::TestCa;
using Result = std::expected<Response, Error>;

// Blocks until the task ends, on a runtime made for this call alone. A client used in two run
// calls, as in Http2ThroughNghttpd, is therefore driven by two runtimes in turn.
template <class T>
T run(Task<T> t) {
  auto rt = Runtime::current_thread();
  if (!rt) ADD_FAILURE() << display(rt.error());
  return rt->block_on(std::move(t));
}

// The ten seconds are a default for the client; FailuresCarryTheirPhase puts a time-out of its own
// on each request.
Client client(std::chrono::milliseconds timeout = 10s) {
  auto c = Client::create(timeout);
  if (!c) ADD_FAILURE() << c.error();
  return std::move(*c);
}

// The test CA is the only trusted root for the whole test process.
void trust_test_ca() { ::setenv("SSL_CERT_FILE", TestCa::get().ca_cert().c_str(), 1); }

// An empty result makes the loopback server speak plain HTTP. For TLS the test root is installed
// here, while the server is being built, which the tests do before they make their client.
std::optional<platform_http_testing::TlsFiles> tls_if(bool tls) {
  if (!tls) return std::nullopt;
  trust_test_ca();
  return TestCa::get().leaf();
}

TEST(Http, RequestsArriveAsSentPlainAndTls) {
  for (bool tls : {false, true}) {
    LoopbackServer server(Answer::status(201, "hecho").header("X-Reply", "1"), tls_if(tls));
    // The explicit length keeps the NUL inside the body: the literal is 7 bytes, but without the 7
    // the string would end after the first 5.
    Request req = Request::post(server.url("/v1/things?x=1"), std::string("{\"a\":\0}", 7));
    req.header("x-api-key", "k\tv").header("anthropic-version", "2023-06-01").header("content-type", "application/json");
    // An empty value is an edge case of its own: curl reads a bare "name:" in its header list as
    // an order to leave that header out.
    req.header("x-empty", "");
    // The temporary client lives until the end of this full expression, so it outlasts the send
    // that run drives.
    const Result r = run(client().send(req));
    ASSERT_TRUE(r) << display(r.error());
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->body, "hecho");
    // Sent as X-Reply and asked for as x-reply: the lookup must ignore case.
    EXPECT_EQ(r->header("x-reply"), "1");
    EXPECT_EQ(r->version, platform_http::Version::Http11);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/v1/things?x=1");
    EXPECT_EQ(seen[0].body, req.body);
    // Ours, in our order, among the ones curl adds (Host, Accept, Content-Length).
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& h : seen[0].headers)
      if (h.first.starts_with("x-") || h.first == "anthropic-version" || h.first == "content-type") ours.push_back(h);
    // Comparing whole vectors checks order, values and duplicates at once; the tab inside "k\tv"
    // must arrive unchanged.
    EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::string>>{{"x-api-key", "k\tv"},
                                                                      {"anthropic-version", "2023-06-01"},
                                                                      {"content-type", "application/json"},
                                                                      {"x-empty", ""}}))
        << (tls ? "tls" : "plain");
  }
}

// The client is held by reference and must outlive the task; the URL is taken by value, so the
// coroutine frame owns it across both suspensions. The second send begins only once the first has
// its result, which leaves that connection free for reuse.
Task<std::vector<Result>> two_in_a_row(const Client& c, std::string url) {
  std::vector<Result> out;
  out.push_back(co_await c.send(Request::get(url)));
  out.push_back(co_await c.send(Request::get(url)));
  co_return out;
}

TEST(Http, SequentialSendsReuseOneConnection) {
  for (bool tls : {false, true}) {
    LoopbackServer server(Answer::status(200, "ok"), tls_if(tls));
    const Client c = client();
    const auto results = run(two_in_a_row(c, server.url("/")));
    for (const auto& r : results) EXPECT_TRUE(r && r->status == 200);
    // Two answers over one accepted connection prove the reuse; a fresh connection per send would
    // count 2.
    EXPECT_EQ(server.accepted(), 1u) << (tls ? "tls" : "plain");
  }
}

TEST(Http, OneClientServesFourThreadsWithTheirOwnRuntimes) {
  // Called before the sending threads start, because setenv must not run while another thread may
  // be reading the environment.
  trust_test_ca();
  LoopbackServer server(Answer::status(200, "ok"), TestCa::get().leaf());
  const Client shared = client();
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // Each thread awaits its two sends together on its own runtime, while all four share one
      // const client: 4 × 2 = 8 requests.
      std::vector<Task<Result>> sends;
      for (int i = 0; i < 2; ++i) sends.push_back(shared.send(Request::get(server.url("/t"))));
      auto rt = Runtime::current_thread();
      // Inside the lambda this returns from the thread's function only. The test goes on, and the
      // total below then falls short of 8.
      ASSERT_TRUE(rt);
      for (const auto& r : rt->block_on(platform_async::when_all(std::move(sends)))) ok += r && r->body == "ok";
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, 8);
  EXPECT_EQ(server.requests().size(), 8u);
}

TEST(Http, ChunkedPiecesWithPausesAreReadWhole) {
  Answer a;
  a.chunked = true;
  a.body = {"uno,", "dos,", "tres,", "cuatro,", "cinco"};
  // The pauses add up to about half a second, far below the client's ten, so only a reader that
  // stops at the first lull would lose pieces.
  a.piece_pause = 100ms;
  LoopbackServer server(a);
  const Result r = run(client().send(Request::get(server.url())));
  ASSERT_TRUE(r) << display(r.error());
  EXPECT_EQ(r->body, "uno,dos,tres,cuatro,cinco");
}

TEST(Http, DroppingTheSendWhileTheHeadIsHeldClosesTheConnection) {
  Answer a = Answer::status(200, "late");
  a.head_pause = 5s;
  LoopbackServer server(a);
  const Client c = client();
  // After 200 ms with_timeout gives up and drops the send, long before the 5 s head pause is over.
  auto r = run(platform_async::with_timeout(200ms, c.send(Request::get(server.url()))));
  EXPECT_FALSE(r.has_value());
  // The wait ends about 3.2 s after the start at the latest, while the head is still held back. A
  // close seen by then comes from the dropped send and not from a finished answer.
  EXPECT_TRUE(server.wait_closed_by_client(1, 3s));
}

TEST(Http, FailuresCarryTheirPhase) {
  trust_test_ca();
  using P = Error::Phase;
  using K = Error::Kind;
  const auto& ca = TestCa::get();
  Answer pause_head = Answer::status(200, "x");
  // Three seconds of silence against the 1 s time-out of the cases that use it, so the time-out
  // comes first.
  pause_head.head_pause = 3s;
  Answer half_then_silence = Answer::status(200);
  // The first 50 bytes arrive before the silence, so the head is already read and the time-out
  // belongs to the body phase.
  half_then_silence.body = {std::string(50, 'a'), std::string(50, 'b')};
  half_then_silence.piece_pause = 3s;
  Answer cut = Answer::status(200, std::string(100, 'c'));
  // Ten of the 100 announced bytes are sent, hence the "90 bytes remaining" expected below.
  cut.cut_after = 10;
  // 33 MiB is 34603008 bytes, one MiB over the limit of 33554432 that the error text must name.
  Answer huge = Answer::status(200, std::string((std::size_t{33} << 20), 'h'));
  LoopbackServer second(Answer::status(200, "never"));
  Answer redirect = Answer::status(307).header("Location", second.url("/elsewhere"));

  // One row per failure: what the server does, what is sent, and the phase, kind and part of the
  // text the error must carry. An absent tls means plain HTTP.
  struct Case {
    const char* name;
    std::optional<Answer> answer;  // absent: no server
    std::optional<platform_http_testing::TlsFiles> tls;
    std::string url;               // "{}" is the server's URL
    std::vector<platform_http::Header> headers;
    std::chrono::milliseconds timeout;
    P phase;
    K kind;
    std::string text_part;
  };
  // Nothing listens on this port, so the connection is refused at once instead of running into the
  // time-out.
  const std::string refused = "http://127.0.0.1:" + std::to_string(platform_http_testing::unused_port()) + "/";
  const std::vector<Case> cases = {
      {"unparsable URL", Answer::status(200), {}, "http://[::1", {}, 5s, P::Head, K::Url, "URL inválida"},
      {"file URL", {}, {}, "file:///etc/hostname", {}, 5s, P::Head, K::Url, "esquema «file»"},
      {"connection refused", {}, {}, refused, {}, 5s, P::Head, K::Transport, "Couldn't connect"},
      {"pause before the head", pause_head, {}, "{}", {}, 1s, P::Head, K::Timeout, "timed out"},
      {"silence mid-body", half_then_silence, {}, "{}", {}, 1s, P::Body, K::Timeout, "timed out"},
      {"cut mid-body", cut, {}, "{}", {}, 5s, P::Body, K::Transport, "90 bytes remaining"},
      {"33 MiB body", huge, {}, "{}", {}, 20s, P::Body, K::Limit, "33554432 bytes"},
      {"line feed in a header", Answer::status(200), {}, "{}", {{"x-api-key", "sk\n"}}, 5s, P::Head, K::Header,
       "«x-api-key»"},
      // curl would read 0 as no time-out at all, and wait for ever.
      {"time-out 0", Answer::status(200), {}, "{}", {}, 0ms, P::Head, K::Timeout, "tiempo de espera no válido: 0 ms"},
      {"time-out -5", Answer::status(200), {}, "{}", {}, -5ms, P::Head, K::Timeout, "tiempo de espera no válido: -5 ms"},
      {"untrusted leaf", Answer::status(200), ca.untrusted_leaf(), "{}", {}, 5s, P::Head, K::Tls, "certificate"},
      {"wrong-name leaf", Answer::status(200), ca.wrong_name_leaf(), "{}", {}, 5s, P::Head, K::Tls, "certificate"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh server, so the counts checked below belong to that case alone. A row
    // whose URL is "{}" must have an answer, since its URL is read from the server.
    std::optional<LoopbackServer> server;
    if (c.answer) server.emplace(*c.answer, c.tls);
    Request req = Request::get(c.url == "{}" ? server->url("/") : c.url);
    req.headers = c.headers;
    req.timeout = c.timeout;
    const Result r = run(client().send(req));
    // The status is read only when the assertion fails, which is when the result does hold a
    // response.
    ASSERT_FALSE(r) << c.name << ": status " << r->status;
    EXPECT_EQ(r.error().phase, c.phase) << c.name << ": " << r.error().text;
    EXPECT_EQ(r.error().kind, c.kind) << c.name << ": " << r.error().text;
    EXPECT_THAT(r.error().text, testing::HasSubstr(c.text_part)) << c.name;
    // A bad URL, header or time-out must be refused before any connection is opened.
    if (server && (c.kind == K::Url || c.kind == K::Header || c.timeout <= 0ms)) {
      EXPECT_EQ(server->accepted(), 0u) << c.name;
    }
    // Here a connection may well be accepted, since the certificate is judged during the
    // handshake; what must not happen is a request being sent after it.
    if (server && c.kind == K::Tls) {
      EXPECT_TRUE(server->requests().empty()) << c.name << ": a request line was read";
    }
  }

  // A redirect is the answer: nothing follows it to the second server.
  LoopbackServer first(redirect);
  const Result r = run(client().send(Request::get(first.url("/"))));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 307);
  EXPECT_TRUE(second.requests().empty());
}

// The same rules without a runtime: send_blocking hands back its result directly. One client makes
// all the sends, so a failed one must not spoil those after it.
TEST(Http, BlockingSendsShareTheRules) {
  LoopbackServer ok(Answer::status(200, "bloqueado"));
  const Client c = client();
  auto r = c.send_blocking(Request::get(ok.url("/b")));
  ASSERT_TRUE(r) << display(r.error());
  EXPECT_EQ(r->body, "bloqueado");
  Answer cut = Answer::status(200, std::string(100, 'c'));
  cut.cut_after = 10;
  LoopbackServer cutting(cut);
  auto broken = c.send_blocking(Request::get(cutting.url()));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().phase, Error::Phase::Body);
  auto bad = c.send_blocking(Request::get("file:///etc/hostname"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, Error::Kind::Url);
  // The client's own time-out is valid; the zero on this request alone is enough to have it
  // refused.
  auto unbounded = c.send_blocking(Request::get(ok.url("/b")).with_timeout(0ms));
  ASSERT_FALSE(unbounded);
  EXPECT_EQ(unbounded.error().kind, Error::Kind::Timeout);
  EXPECT_EQ(ok.requests().size(), 1u) << "the refused send never connected";
  for (auto t : {0ms, -5ms}) {
    // The limit is also enforced when a client is made. The error here is plain text, not an Error
    // with phase and kind.
    const auto refused = Client::create(t);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "tiempo de espera no válido: " + std::to_string(t.count()) + " ms (debe ser mayor que cero)");
  }
}

TEST(Http, StatusWithoutPhraseAndThePhraseTable) {
  Answer a;
  // The space after 529 stays although the phrase is empty, and the status must still be read. The
  // code is absent from the phrase table too.
  a.status_line = "HTTP/1.1 529 \r\n";
  a.body = {"sobrecargado"};
  LoopbackServer server(a);
  const Result r = run(client().send(Request::get(server.url())));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 529);
  EXPECT_EQ(platform_http::reason_phrase(529), std::nullopt);
  const std::pair<int, const char*> phrases[] = {
      {500, "Internal Server Error"}, {429, "Too Many Requests"}, {404, "Not Found"}, {503, "Service Unavailable"},
      {413, "Content Too Large"},     {422, "Unprocessable Content"}, {451, "Unavailable For Legal Reasons"},
      {511, "Network Authentication Required"}, {428, "Precondition Required"}, {431, "Request Header Fields Too Large"},
  };
  for (const auto& [code, phrase] : phrases) EXPECT_EQ(platform_http::reason_phrase(code), phrase) << code;
}

TEST(Http, Http2ThroughNghttpd) {
  trust_test_ca();
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path docroot = fs::temp_directory_path() / ("http2-docroot-" + std::to_string(::getpid()));
  fs::create_directories(docroot);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // server starts.
  std::ofstream(docroot / "hola.txt") << "hola por h2";
  platform_http_testing::Nghttpd server({docroot, true});
  const Client c = client();
  const Result got = run(c.send(Request::get(server.url("/hola.txt"))));
  ASSERT_TRUE(got) << display(got.error());
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hola por h2");
  EXPECT_EQ(got->version, platform_http::Version::Http2);

  // A fixed seed gives the same body on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Larger than HTTP/2's default initial window of 65535 bytes, so with that default the body
  // cannot pass without window updates.
  std::string body(100'000, '\0');
  // The cast keeps the low eight bits, so NUL and bytes above 127 occur in the body as well.
  for (auto& ch : body) ch = static_cast<char>(rng());
  const Result echoed = run(c.send(Request::post(server.url("/hola.txt"), body)));
  ASSERT_TRUE(echoed) << display(echoed.error());
  EXPECT_EQ(echoed->version, platform_http::Version::Http2);
  // Compared inside EXPECT_TRUE so that a mismatch prints a size and not 100000 random bytes.
  EXPECT_TRUE(echoed->body == body) << "echoed " << echoed->body.size() << " bytes";
  fs::remove_all(docroot);
}

// nodejs's URLSearchParams, the WHATWG serialiser, on each text.
std::vector<std::string> node_form_encode(const std::vector<std::string>& texts) {
  platform_async::Command cmd("node");
  // With -e, the texts start at argv[1]. Each is serialised as the value of q, and slice(2) then
  // cuts off the leading "q=".
  cmd.arg("-e").arg(
      "for (const s of process.argv.slice(1)) console.log(new URLSearchParams([['q', s]]).toString().slice(2))");
  for (const auto& t : texts) cmd.arg(t);
  cmd.out = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  if (!p) {
    // ASSERT macros return void and cannot be used in this function. The empty list makes the
    // caller's size check fail as well.
    ADD_FAILURE() << "node: " << display(p.error());
    return {};
  }
  // Output is drained before the wait: a child blocked on a full pipe would never exit. The
  // process comes in by reference and outlives the task because run blocks.
  auto out = run([](platform_async::Process& proc) -> Task<std::string> {
    auto text = co_await proc.out()->read_to_end();
    co_await proc.wait();
    co_return text.value_or("");
  }(*p));
  std::vector<std::string> lines;
  // Each line ends in a newline, so "a\nb\n" gives two entries and an unfinished tail is dropped.
  // A newline within a text would be escaped as %0A and cannot split an entry.
  for (std::size_t start = 0, nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(out.substr(start, nl - start));
  return lines;
}

TEST(FormEncode, MatchesUrlSearchParams) {
  std::string ascii;
  // Covers the 95 characters from 32 to 126; the counter stops at 127, which still fits a signed
  // char.
  for (char ch = ' '; ch <= '~'; ++ch) ascii += ch;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Lima", "Lima"},
      {"São Paulo, SP", "S%C3%A3o+Paulo%2C+SP"},
      {"a*b~c", "a*b%7Ec"},
      {"x&y=z+1", "x%26y%3Dz%2B1"},
      {ascii, ""},  // every printable ASCII byte: only the oracle's text
  };
  std::vector<std::string> texts;
  for (const auto& [t, e] : cases) texts.push_back(t);
  const auto oracle = node_form_encode(texts);
  // Must hold before the loop, which indexes oracle by case number.
  ASSERT_EQ(oracle.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(platform_http::form_encode(cases[i].first), oracle[i]) << cases[i].first;
    // An empty expectation means that only node's answer is compared; the other cases are also
    // checked against a literal.
    if (!cases[i].second.empty()) {
      EXPECT_EQ(platform_http::form_encode(cases[i].first), cases[i].second);
    }
  }
}

}  // namespace
