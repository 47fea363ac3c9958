// Focus: the Cohere v2 client against loopback servers (plain, TLS, and HTTP/2
// through nghttpd): the request as sent, answers, statuses, keys, time-outs
// and the key's redaction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_json/json.hpp"
#include "zarko_llm_cohere/cohere.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm_cohere::CohereClient;
using zarko_llm_testing::one_call;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;
using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kKey = "co-test-0123456789";
const char* kHola =
    R"({"id":"x","message":{"role":"assistant","content":[{"type":"text","text":"Hola "},{"type":"text","text":"mundo"}]},"finish_reason":"COMPLETE"})";

// Replaces the default endpoint with the given URL, so the requests go to a local server.
// with_endpoint works only on an rvalue, hence the move out of the expected.
SharedClient make(const std::string& url, std::string key = kKey) {
  auto c = CohereClient::with_api_key(std::move(key));
  if (!c) ADD_FAILURE() << display(c.error());
  return std::make_shared<CohereClient>(std::move(*c).with_endpoint(url));
}
// The server's URL is known only once it runs, so this returns a factory to be called with the
// server. It captures path and key by value because it outlives this call.
zarko_llm_testing::MakeClient at(std::string path = "/v2/chat", std::string key = kKey) {
  return [path, key](const LoopbackServer& s) { return make(s.url(path), key); };
}
// Flattens success and failure into one string, so a single comparison covers both and a failed
// check prints the cause.
std::string outcome(const ChatResult& r) { return r ? "ok: " + r->text : display(r.error()); }

// Shared by nearly all tests; those needing a variant change a copy.
const ChatRequest kRequest = ChatRequest::una_vuelta("hola", 900).con_sistema("sé breve");

TEST(Cohere, GoldenRequestPlainAndTls) {
  // The same request goes over plain HTTP and TLS and must arrive with identical target, headers
  // and body.
  for (bool tls : {false, true}) {
    auto x = one_call(Answer::json(200, kHola), at(), kRequest, tls);
    ASSERT_TRUE(x.result) << outcome(x.result);
    const auto& r = x.seen.at(0);
    EXPECT_EQ(r.target, "/v2/chat");
    EXPECT_EQ(zarko_llm_testing::ours(r, {"content-type", "authorization"}),
              (Headers{{"content-type", "application/json"}, {"authorization", std::string("Bearer ") + kKey}}));
    // The body is compared as exact text, so key order counts: keys are alphabetical at both
    // levels. The temperature is the float 0.2 widened to double, which prints as
    // 0.20000000298023224.
    EXPECT_EQ(r.body,
              R"({"max_tokens":900,"messages":[{"content":"sé breve","role":"system"},{"content":"hola","role":"user"}],)"
              R"("model":"command-a-03-2025","temperature":0.20000000298023224})");
  }
}

// Pins the message list: the system text comes first and is kept even when empty, no system text
// means no system entry, and an attached image leaves no trace in the JSON.
TEST(Cohere, MessageArrays) {
  ChatRequest three = ChatRequest(kRequest);
  three.messages.push_back(ChatMessage{Role::Assistant, "buenas", {}});
  ChatRequest images;
  images.messages.push_back(ChatMessage{Role::User, "mirá", {ChatImage{"image/png", "iVBORw0KGgo="}}});
  const std::pair<ChatRequest, std::string> cases[] = {
      {three, R"({"max_tokens":900,"messages":[{"content":"sé breve","role":"system"},{"content":"hola","role":"user"},{"content":"buenas","role":"assistant"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest().con_sistema(""), R"({"max_tokens":0,"messages":[{"content":"","role":"system"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest(), R"({"max_tokens":0,"messages":[],"model":"m","temperature":0.20000000298023224})"},
      {images.con_temperatura(0.7f), R"({"max_tokens":0,"messages":[{"content":"mirá","role":"user"}],"model":"m","temperature":0.699999988079071})"},
  };
  for (const auto& [req, doc] : cases) EXPECT_EQ(platform_json::write_compact(zarko_llm_cohere::construir_payload(req, "m")), doc);
}

// Sorts replies into those that may be sparse and those that must fail. Missing content or tokens
// still gives an answer, whereas an unknown block type fails the whole reply, even after a good
// text block.
TEST(Cohere, Answers) {
  const auto parse_error = std::unexpected(ChatError::backend("parseo response: "));
  struct Case {
    const char* name;
    std::string body;
    ChatResult expected;
  };
  const Case cases[] = {
      {"two blocks", kHola, ChatResponse{"Hola mundo", StopReason{"COMPLETE"}, {}}},
      {"no content", R"({"message":{"role":"assistant"}})", ChatResponse{"", {}, {}}},
      {"empty content", R"({"message":{"content":[]}})", ChatResponse{"", {}, {}}},
      {"other block type", R"({"message":{"content":[{"type":"text","text":"a"},{"type":"thinking","thinking":"b"}]}})", parse_error},
      {"no message", R"({"finish_reason":"COMPLETE"})", parse_error},
      {"content null", R"({"message":{"content":null}})", parse_error},
      {"empty body", "", parse_error},
      {"usage without tokens", R"({"message":{},"usage":{"billed_units":{"input_tokens":3}}})", ChatResponse{"", {}, {}}},
      {"input tokens only", R"({"message":{},"usage":{"tokens":{"input_tokens":9}}})", ChatResponse{"", {}, ChatUsage{9, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    // Each case gets its own server and client through one_call, so no state carries over between
    // cases.
    const ChatResult r = one_call(Answer::json(200, c.body), at(), kRequest).result;
    if (c.expected) {
      EXPECT_EQ(r, c.expected) << c.name << ": " << outcome(r);
    } else {
      ASSERT_FALSE(r) << c.name;
      // Only the lead-in is compared, as the rest is the JSON reader's own wording.
      EXPECT_THAT(r.error().text, testing::StartsWith("parseo response: ")) << c.name;
    }
  }
  // Streaming an answer with no text must succeed without calling on_chunk at all, not deliver one
  // empty piece.
  LoopbackServer server(Answer::json(200, R"({"message":{"content":[]}})"));
  std::vector<std::string> pieces;
  OnChunk on_chunk = [&](std::string_view p) { pieces.emplace_back(p); };
  ASSERT_TRUE(run(make(server.url("/v2/chat"))->stream(kRequest, on_chunk)));
  EXPECT_TRUE(pieces.empty());
}

// 401, 403 and 429 map to fixed texts and drop the body. Other statuses show the message field, or
// the raw body when it is not JSON, as with the plain 404. JSON without a top-level message leaves
// nothing after the colon.
TEST(Cohere, Statuses) {
  const std::pair<Answer, std::string> cases[] = {
      {Answer::json(500, R"({"message":"boom"})"), "error del backend: HTTP 500 Internal Server Error: boom"},
      {Answer::status(404, "not found", "text/plain"), "error del backend: HTTP 404 Not Found: not found"},
      {Answer::json(400, R"({"message":"invalid model"})"), "error del backend: HTTP 400 Bad Request: invalid model"},
      {Answer::json(400, R"({"error":{"message":"nested"}})"), "error del backend: HTTP 400 Bad Request: "},
      {Answer::json(401, R"({"message":"invalid api token"})"), "credencial inválida"},
      {Answer::json(403, "{}"), "credencial inválida"},
      {Answer::json(429, "{}"), "rate limited por el backend"},
  };
  for (const auto& [answer, text] : cases) EXPECT_EQ(outcome(one_call(answer, at(), kRequest).result), text);
  // 529 has no registered reason phrase and the status line sends none, so the error must fill in
  // its own placeholder. The line is written by hand, which is why the status passed to json is 0.
  Answer odd = Answer::json(0, R"({"message":"busy"})");
  odd.status_line = "HTTP/1.1 529 \r\n";
  EXPECT_EQ(outcome(one_call(odd, at(), kRequest).result), "error del backend: HTTP 529 <unknown status code>: busy");
}

// An unset variable is an error, but an empty one counts as a key and is sent as "Bearer " with
// nothing after it.
TEST(Cohere, KeysAndConstruction) {
  ScopedEnv env;
  env.unset("COHERE_API_KEY");
  EXPECT_EQ(CohereClient::from_env().error(), ChatError::falta_credencial("COHERE_API_KEY"));
  env.set("COHERE_API_KEY", "");
  auto empty = CohereClient::from_env();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->model(), "command-a-03-2025");
  EXPECT_THAT(empty->endpoint(), testing::StartsWith("https://"));
  EXPECT_THAT(empty->endpoint(), testing::EndsWith("/v2/chat"));
  EXPECT_FALSE(empty->ve_imagenes());
  EXPECT_EQ(empty->timeout(), 60s);
  LoopbackServer server(Answer::json(200, kHola));
  ASSERT_TRUE(run(std::move(*empty).with_endpoint(server.url("/v2/chat")).complete(kRequest)));
  EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer ");
  // A line feed cannot stand in a header value, so the key is refused before any connection is
  // made: the server accepts 0.
  auto lf = one_call(Answer::json(200, kHola), at("/v2/chat", "co\n"), kRequest);
  EXPECT_EQ(lf.result.error(), ChatError::backend("api key con bytes inválidos"));
  EXPECT_EQ(lf.accepted, 0u);
}

// Checks which lead-in each failure carries: "POST v2/chat: " up to the response head, "leer body:
// " once the body is being read.
TEST(Cohere, TimeOutsAndTransport) {
  Answer late = Answer::json(200, kHola);
  late.head_pause = 3s;
  // The request's espera must win over the 60 s default, under which a head held back for 3 s
  // would still arrive in time.
  const ChatResult r = one_call(late, at(), ChatRequest(kRequest).con_espera(1)).result;
  EXPECT_THAT(outcome(r), testing::StartsWith("error de red: POST v2/chat: "));
  EXPECT_THAT(outcome(r), testing::HasSubstr("timed out"));
  auto bad = one_call(Answer::json(200, kHola), [](const LoopbackServer&) { return make("not a url"); }, kRequest);
  EXPECT_THAT(outcome(bad.result), testing::StartsWith("error de red: POST v2/chat: "));
  EXPECT_EQ(bad.accepted, 0u);
  Answer cut = Answer::json(200, kHola);
  // Half the body's length is too short for the whole answer, so the failure must show as a
  // network error, not as a parse error on truncated JSON.
  cut.cut_after = std::string(kHola).size() / 2;
  EXPECT_THAT(outcome(one_call(cut, at(), kRequest).result), testing::StartsWith("error de red: leer body: "));
}

// nghttpd serves files from a directory, so the answer is stored at v2/chat beneath the root to
// match the request path. The process id in the directory name keeps parallel runs apart.
TEST(Cohere, Http2ThroughNghttpd) {
  zarko_llm_testing::trust_test_ca();
  const fs::path docroot = fs::temp_directory_path() / ("cohere-h2-" + std::to_string(::getpid()));
  fs::create_directories(docroot / "v2");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // server starts.
  std::ofstream(docroot / "v2" / "chat") << kHola;
  platform_http_testing::Nghttpd server({docroot, false});
  EXPECT_EQ(outcome(run(make(server.url("/v2/chat"))->complete(kRequest))), "ok: Hola mundo");
  fs::remove_all(docroot);
}

// One client shared by eight concurrent calls must give eight full answers. The rest checks that
// the key stays out of error text and printed output.
TEST(Cohere, SharedAndSafe) {
  LoopbackServer server(Answer::json(200, kHola));
  int ok = 0;
  for (const auto& r : zarko_llm_testing::eight_at_once(make(server.url("/v2/chat")), kRequest)) ok += r && r->text == "Hola mundo";
  EXPECT_EQ(ok, 8);
  // The raw string stops inside the JSON string, so the key lands in the message and the last
  // piece closes both quote and object.
  const std::string echo = std::string(R"({"message":"invalid api token )") + kKey + "\"}";
  const ChatResult r = one_call(Answer::json(400, echo), at(), kRequest).result;
  EXPECT_EQ(outcome(r), "error del backend: HTTP 400 Bad Request: invalid api token ***");
  auto c = CohereClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  // gtest prints the client through PrintTo, so this also covers the text shown by a failing
  // assertion.
  EXPECT_THAT(testing::PrintToString(*c), testing::Not(testing::HasSubstr(kKey)));
}

}  // namespace
