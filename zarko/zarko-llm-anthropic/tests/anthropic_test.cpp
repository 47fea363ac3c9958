// Focus: the Messages client against loopback servers (plain, TLS, and HTTP/2
// through nghttpd): the request as sent, payloads, answers, statuses, keys,
// URLs, time-outs, sharing and the key's redaction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform_json/json.hpp"
#include "zarko_llm_anthropic/anthropic.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm_anthropic::AnthropicClient;
using zarko_llm_testing::one_call;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;

constexpr const char* kKey = "sk-ant-test-0123456789";
const char* kHola = R"({"content":[{"type":"text","text":"Hola, "},{"type":"text","text":"mundo"}],"stop_reason":"end_turn"})";

SharedClient make(const std::string& url, std::string key = kKey) {
  auto c = AnthropicClient::with_api_key(std::move(key));
  if (!c) ADD_FAILURE() << display(c.error());
  return std::make_shared<AnthropicClient>(std::move(*c).with_endpoint(url));
}
zarko_llm_testing::MakeClient at(std::string path, std::string key = kKey) {
  return [path, key](const LoopbackServer& s) { return make(s.url(path), key); };
}

const ChatRequest kRequest = ChatRequest::una_vuelta("hola", 900).con_sistema("sé breve");

TEST(Anthropic, GoldenRequestPlainAndTls) {
  for (bool tls : {false, true}) {
    auto x = one_call(Answer::json(200, kHola), at("/v1/messages"), kRequest, tls);
    ASSERT_TRUE(x.result) << display(x.result.error());
    ASSERT_EQ(x.seen.size(), 1u);
    const auto& r = x.seen[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v1/messages");
    EXPECT_EQ(zarko_llm_testing::ours(r, {"x-api-key", "anthropic-version", "content-type", "authorization"}),
              (std::vector<std::pair<std::string, std::string>>{
                  {"x-api-key", kKey}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}}));
    EXPECT_EQ(r.body,
              R"({"max_tokens":900,"messages":[{"content":"hola","role":"user"}],"model":"claude-sonnet-4-6",)"
              R"("system":[{"cache_control":{"type":"ephemeral"},"text":"sé breve","type":"text"}],)"
              R"("temperature":0.20000000298023224})");
    EXPECT_EQ(r.target.find("sk-"), std::string::npos);
  }
}

TEST(Anthropic, Payloads) {
  const ChatImage png{"image/png", "iVBORw0KGgo="};
  const ChatImage jpg{"image/jpeg", "/9j/4AAQ"};
  ChatRequest none;
  none.max_tokens = 5;
  ChatRequest empty_system = ChatRequest(none).con_sistema("");
  ChatRequest two_images;
  two_images.messages.push_back(ChatMessage{Role::User, "mirá", {png, jpg}});
  ChatRequest image_only;
  image_only.messages.push_back(ChatMessage{Role::User, "", {png}});
  ChatRequest assistant;
  assistant.messages.push_back(ChatMessage{Role::Assistant, "", {}});
  const std::pair<ChatRequest, std::string> cases[] = {
      {none, R"({"max_tokens":5,"messages":[],"model":"m","temperature":0.20000000298023224})"},
      {empty_system,
       R"({"max_tokens":5,"messages":[],"model":"m","system":[{"cache_control":{"type":"ephemeral"},"text":"","type":"text"}],"temperature":0.20000000298023224})"},
      {two_images,
       R"({"max_tokens":0,"messages":[{"content":[{"source":{"data":"iVBORw0KGgo=","media_type":"image/png","type":"base64"},"type":"image"},{"source":{"data":"/9j/4AAQ","media_type":"image/jpeg","type":"base64"},"type":"image"},{"text":"mirá","type":"text"}],"role":"user"}],"model":"m","temperature":0.20000000298023224})"},
      {image_only,
       R"({"max_tokens":0,"messages":[{"content":[{"source":{"data":"iVBORw0KGgo=","media_type":"image/png","type":"base64"},"type":"image"},{"text":"","type":"text"}],"role":"user"}],"model":"m","temperature":0.20000000298023224})"},
      {assistant, R"({"max_tokens":0,"messages":[{"content":"","role":"assistant"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest(none).con_temperatura(0), R"({"max_tokens":5,"messages":[],"model":"m","temperature":0.0})"},
      {ChatRequest(none).con_temperatura(1), R"({"max_tokens":5,"messages":[],"model":"m","temperature":1.0})"},
      {ChatRequest(none).con_temperatura(std::numeric_limits<float>::quiet_NaN()),
       R"({"max_tokens":5,"messages":[],"model":"m","temperature":null})"},
  };
  for (const auto& [req, doc] : cases)
    EXPECT_EQ(platform_json::write_compact(zarko_llm_anthropic::construir_payload(req, "m")), doc);
}

// The display of a failed call, or "ok: {text}".
std::string outcome(const ChatResult& r) { return r ? "ok: " + r->text : display(r.error()); }

TEST(Anthropic, Statuses) {
  const std::string html = "<html><body>Bad gateway</body></html>";
  const std::string null_message = R"({"error":{"type":"x","message":null}})";
  const std::string no_error = R"({"type":"error"})";
  const std::pair<Answer, std::string> cases[] = {
      {Answer::json(401, R"({"error":{"message":"invalid x-api-key"}})"), "credencial inválida"},
      {Answer::json(403, R"({"error":{"message":"forbidden"}})"), "credencial inválida"},
      {Answer::json(429, R"({"error":{"message":"slow"}})"), "rate limited por el backend"},
      {Answer::json(500, R"({"error":{"type":"api_error","message":"x"}})"),
       "error del backend: HTTP 500 Internal Server Error: x"},
      {Answer::json(503, R"({"error":{"message":"down"}})"), "error del backend: HTTP 503 Service Unavailable: down"},
      {Answer::status(502, html, "text/html"), "error del backend: HTTP 502 Bad Gateway: " + html},
      {Answer::status(404, "no such route", "text/plain"), "error del backend: HTTP 404 Not Found: no such route"},
      {Answer::json(400, R"({"error":{"type":"invalid_request_error"}})"), "error del backend: HTTP 400 Bad Request: "},
      {Answer::json(400, null_message), "error del backend: HTTP 400 Bad Request: " + null_message},
      {Answer::json(400, no_error), "error del backend: HTTP 400 Bad Request: " + no_error},
  };
  for (const auto& [answer, text] : cases) EXPECT_EQ(outcome(one_call(answer, at("/v1/messages"), kRequest).result), text);
  Answer overloaded = Answer::json(0, R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})");
  overloaded.status_line = "HTTP/1.1 529 \r\n";
  const std::string got = outcome(one_call(overloaded, at("/v1/messages"), kRequest).result);
  EXPECT_THAT(got, testing::StartsWith("error del backend: HTTP 529 <unknown status code>: "));
  EXPECT_THAT(got, testing::EndsWith(": Overloaded"));
}

TEST(Anthropic, Http2ThroughNghttpd) {
  zarko_llm_testing::trust_test_ca();
  const fs::path docroot = fs::temp_directory_path() / ("anthropic-h2-" + std::to_string(::getpid()));
  fs::create_directories(docroot / "v1");
  std::ofstream(docroot / "v1" / "messages") << kHola;
  platform_http_testing::Nghttpd server({docroot, false});
  const ChatResult ok = run(make(server.url("/v1/messages"))->complete(kRequest));
  EXPECT_EQ(outcome(ok), "ok: Hola, mundo");
  const ChatResult missing = run(make(server.url("/v1/nothing"))->complete(kRequest));
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().text, testing::StartsWith("HTTP 404 Not Found: <html>"));
  fs::remove_all(docroot);
}

TEST(Anthropic, Answers) {
  struct Case {
    const char* name;
    std::string body;
    ChatResult expected;
  };
  const auto parse_error = std::unexpected(ChatError::backend("parseo response: "));
  const Case cases[] = {
      {"two blocks", kHola, ChatResponse{"Hola, mundo", StopReason{"end_turn"}, std::nullopt}},
      {"text before type", R"({"content":[{"text":"hola","type":"text"}]})", ChatResponse{"hola", {}, {}}},
      {"nulls", R"({"content":[],"stop_reason":null,"usage":null})", ChatResponse{"", {}, {}}},
      {"cache null", R"({"content":[],"usage":{"input_tokens":1,"output_tokens":2,"cache_read_input_tokens":null}})",
       ChatResponse{"", {}, ChatUsage{1, 2, 0, 0}}},
      {"usage", R"({"content":[],"usage":{"input_tokens":12,"output_tokens":5}})", ChatResponse{"", {}, ChatUsage{12, 5, 0, 0}}},
      {"all counts",
       R"({"content":[],"usage":{"input_tokens":1,"output_tokens":2,"cache_read_input_tokens":3,"cache_creation_input_tokens":4}})",
       ChatResponse{"", {}, ChatUsage{1, 2, 3, 4}}},
      {"empty content", R"({"content":[]})", ChatResponse{"", {}, {}}},
      {"other block type", R"({"content":[{"type":"text","text":"a"},{"type":"tool_use","id":"x"}]})", parse_error},
      {"no content", R"({"stop_reason":"end_turn"})", parse_error},
      {"no output_tokens", R"({"content":[],"usage":{"input_tokens":1}})", parse_error},
      {"negative count", R"({"content":[],"usage":{"input_tokens":-1,"output_tokens":2}})", parse_error},
      {"second value", R"({"content":[]} {"content":[]})", parse_error},
      {"null content", R"({"content":null})", parse_error},
  };
  for (const auto& c : cases) {
    const ChatResult r = one_call(Answer::json(200, c.body), at("/v1/messages"), kRequest).result;
    if (c.expected) {
      EXPECT_EQ(r, c.expected) << c.name << ": " << outcome(r);
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().kind, ChatError::Kind::Backend) << c.name;
      EXPECT_THAT(r.error().text, testing::StartsWith("parseo response: ")) << c.name;
      EXPECT_GT(r.error().text.size(), 17u) << c.name << ": the reader's own text follows";
    }
  }
}

TEST(Anthropic, KeysFromTheEnvironmentAndTheirBytes) {
  {
    ScopedEnv env;
    env.unset("ANTHROPIC_API_KEY");
    EXPECT_EQ(AnthropicClient::from_env().error(), ChatError::falta_credencial("ANTHROPIC_API_KEY"));
    env.set("ANTHROPIC_API_KEY", "\xff\xfe");
    EXPECT_EQ(AnthropicClient::from_env().error(), ChatError::falta_credencial("ANTHROPIC_API_KEY"));
    env.set("ANTHROPIC_API_KEY", "");
    LoopbackServer server(Answer::json(401, R"({"error":{"message":"x-api-key header is required"}})"));
    auto c = AnthropicClient::from_env();
    ASSERT_TRUE(c);
    const ChatResult r = run(std::move(*c).with_endpoint(server.url("/v1/messages")).complete(kRequest));
    EXPECT_EQ(r.error(), ChatError::credencial_invalida());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("x-api-key"), "");
  }
  {
    auto x = one_call(Answer::json(200, kHola), at("/v1/messages", "sk\n"), kRequest);
    EXPECT_EQ(x.result.error(), ChatError::backend("api key con bytes inválidos"));
    EXPECT_EQ(x.accepted, 0u);
  }
  for (const std::string key : {"k\tv", "clé-ñ"}) {
    auto x = one_call(Answer::json(200, kHola), at("/v1/messages", key), kRequest);
    ASSERT_TRUE(x.result) << outcome(x.result);
    EXPECT_EQ(x.seen.at(0).header("x-api-key"), key);
  }
}

TEST(Anthropic, Endpoints) {
  auto bad = one_call(Answer::json(200, kHola), [](const LoopbackServer&) { return make("not a url"); }, kRequest);
  ASSERT_FALSE(bad.result);
  EXPECT_EQ(bad.result.error().kind, ChatError::Kind::Red);
  EXPECT_THAT(bad.result.error().text, testing::StartsWith("POST messages: "));
  EXPECT_EQ(bad.accepted, 0u);
  auto base_only = one_call(Answer::json(200, kHola), at(""), kRequest);
  ASSERT_TRUE(base_only.result);
  EXPECT_EQ(base_only.seen.at(0).target, "/");

  auto c = AnthropicClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->endpoint(), "https://api.anthropic.com/v1/messages");
  EXPECT_EQ(c->model(), "claude-sonnet-4-6");
  EXPECT_TRUE(c->ve_imagenes());
}

TEST(Anthropic, TimeOuts) {
  const ChatRequest quick = ChatRequest(kRequest).con_espera(1);
  Answer late = Answer::json(200, kHola);
  late.head_pause = 3s;
  Answer stall = Answer::json(200, "");
  stall.body = {R"({"content":[)", R"(]})"};
  stall.piece_pause = 3s;
  Answer cut = Answer::json(200, kHola);
  cut.cut_after = std::string(kHola).size() / 2;
  const std::pair<Answer, std::string> cases[] = {
      {late, "POST messages: "}, {stall, "leer body: "}, {cut, "leer body: "}};
  for (const auto& [answer, lead] : cases) {
    const ChatResult r = one_call(answer, at("/v1/messages"), quick).result;
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ChatError::Kind::Red);
    EXPECT_THAT(r.error().text, testing::StartsWith(lead));
  }
  const auto refused = run(make("http://127.0.0.1:" + std::to_string(platform_http_testing::unused_port()) + "/")
                               ->complete(kRequest));
  EXPECT_THAT(outcome(refused), testing::StartsWith("error de red: POST messages: "));

  auto c = AnthropicClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->timeout(), 60s);
  EXPECT_EQ(c->timeout_for(kRequest), 60s);
  EXPECT_EQ(c->timeout_for(ChatRequest(kRequest).con_espera(120)), 120s);
}

TEST(Anthropic, OneClientSharedByThreads) {
  zarko_llm_testing::trust_test_ca();
  LoopbackServer server(Answer::json(200, kHola), platform_http_testing::TestCa::get().leaf());
  const SharedClient client = make(server.url("/v1/messages"));
  int ok = 0;
  for (const auto& r : zarko_llm_testing::eight_at_once(client, kRequest)) ok += r && r->text == "Hola, mundo";
  EXPECT_EQ(ok, 8);

  LoopbackServer sequential(Answer::json(200, kHola));
  const SharedClient again = make(sequential.url("/v1/messages"));
  EXPECT_TRUE(run(again->complete(kRequest)));
  EXPECT_TRUE(run(again->complete(kRequest)));
  EXPECT_EQ(sequential.accepted(), 1u);
}

TEST(Anthropic, TheKeyNeverShows) {
  const std::string echo = std::string(R"({"error":{"message":"bad key )") + kKey + R"("}})";
  const ChatResult r = one_call(Answer::json(400, echo), at("/v1/messages"), kRequest).result;
  ASSERT_FALSE(r);
  EXPECT_THAT(display(r.error()), testing::HasSubstr("***"));
  EXPECT_THAT(display(r.error()), testing::Not(testing::HasSubstr(kKey)));
  auto c = AnthropicClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  EXPECT_THAT(zarko_llm_anthropic::debug(*c), testing::Not(testing::HasSubstr(kKey)));
  EXPECT_THAT(testing::PrintToString(*c), testing::Not(testing::HasSubstr(kKey)));
  EXPECT_THAT(testing::PrintToString(*c), testing::HasSubstr("api_key: \"***\""));
}

TEST(Anthropic, StreamHandsTheWholeTextOnce) {
  for (const auto& [body, pieces] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {R"({"content":[]})", {}}, {kHola, {"Hola, mundo"}}}) {
    LoopbackServer server(Answer::json(200, body));
    const SharedClient c = make(server.url("/v1/messages"));
    std::vector<std::string> got;
    OnChunk on_chunk = [&](std::string_view p) { got.emplace_back(p); };
    const ChatResult r = run(c->stream(kRequest, on_chunk));
    ASSERT_TRUE(r);
    EXPECT_EQ(got, pieces);
  }
}

}  // namespace
