// Focus: the chat-completions client against loopback servers (plain, TLS, and
// HTTP/2 through nghttpd): the DeepSeek preset, a local server without a key,
// the request as sent, answers, statuses, time-outs and the key's redaction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_json/json.hpp"
#include "zarko_llm_openai_compatible/openai_compatible.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm_openai_compatible::OpenAiCompatibleClient;
using zarko_llm_testing::one_call;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Distinctive text on purpose of the checks below: SharedAndSafe searches error texts and printed
// clients for this exact string.
constexpr const char* kKey = "sk-deepseek-test-0123456789";
// A complete answer with text and a finish reason. TimeOutsAndTransport also uses its length to
// choose where to cut the connection, and Http2ThroughNghttpd serves it as a file.
const char* kHola = R"({"choices":[{"message":{"role":"assistant","content":"hola"},"finish_reason":"stop"}]})";

// The key has three states: absent sends no authorization header, empty sends a bare "Bearer ",
// and any other text follows "Bearer ".
SharedClient make(const std::string& url, std::optional<std::string> key = std::string(kKey),
                  std::string model = "deepseek-chat") {
  return std::make_shared<OpenAiCompatibleClient>(OpenAiCompatibleClient::custom(url, std::move(key), std::move(model)));
}
// Returns a factory rather than a client, since the URL is known only once one_call has started
// its server. Path and key are captured by value because the lambda outlives this call.
zarko_llm_testing::MakeClient at(std::string path, std::optional<std::string> key = std::string(kKey)) {
  return [path, key](const LoopbackServer& s) { return make(s.url(path), key); };
}
// Folds success and failure into one string, so a test can compare either against a single
// expected text; the "ok: " prefix keeps an answer from passing for an error.
std::string outcome(const ChatResult& r) { return r ? "ok: " + r->text : display(r.error()); }
// x-api-key is in the list although the expected lists lack it: if the client sent one, the exact
// comparison would fail.
Headers sent_headers(const platform_http_testing::Recorded& r) {
  return zarko_llm_testing::ours(r, {"content-type", "authorization", "x-api-key"});
}

// The 900 reappears as max_tokens in the expected bodies. Tests that need a variation copy this
// object first, so it stays the same for the others.
const ChatRequest kRequest = ChatRequest::una_vuelta("hola", 900).con_sistema("sé breve");

TEST(OpenAiCompatible, GoldenRequestPlainAndTls) {
  // The same bytes are expected over both transports; only the server's certificate files differ.
  for (bool tls : {false, true}) {
    auto x = one_call(Answer::json(200, kHola), at("/chat/completions"), kRequest, tls);
    ASSERT_TRUE(x.result) << outcome(x.result);
    const auto& r = x.seen.at(0);
    EXPECT_EQ(r.target, "/chat/completions");
    // Comparing whole vectors checks the order of the headers as well as their values, and that
    // neither is sent twice.
    EXPECT_EQ(sent_headers(r), (Headers{{"content-type", "application/json"}, {"authorization", std::string("Bearer ") + kKey}}));
    // The body is compared byte for byte: keys stand in alphabetical order and the system prompt
    // becomes the first message. The request sets no temperature, so the default goes out; 0.2
    // held as a float and widened to double prints as 0.20000000298023224.
    EXPECT_EQ(r.body,
              R"({"max_tokens":900,"messages":[{"content":"sé breve","role":"system"},{"content":"hola","role":"user"}],)"
              R"("model":"deepseek-chat","temperature":0.20000000298023224})");
  }
}

// Calls construir_payload directly, without a server. An empty system prompt still yields a system
// message, while a request without one yields an empty array. An attached image leaves no trace in
// the payload. 0.7f prints as 0.699999988079071 after widening, while 0.5f is exact in binary and
// prints as 0.5.
TEST(OpenAiCompatible, MessageArraysAndTemperatures) {
  ChatRequest three = ChatRequest(kRequest);
  three.messages.push_back(ChatMessage{Role::Assistant, "buenas", {}});
  ChatRequest images;
  images.messages.push_back(ChatMessage{Role::User, "mirá", {ChatImage{"image/png", "iVBORw0KGgo="}}});
  const std::pair<ChatRequest, std::string> cases[] = {
      {three, R"({"max_tokens":900,"messages":[{"content":"sé breve","role":"system"},{"content":"hola","role":"user"},{"content":"buenas","role":"assistant"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest().con_sistema(""), R"({"max_tokens":0,"messages":[{"content":"","role":"system"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest(), R"({"max_tokens":0,"messages":[],"model":"m","temperature":0.20000000298023224})"},
      {images, R"({"max_tokens":0,"messages":[{"content":"mirá","role":"user"}],"model":"m","temperature":0.20000000298023224})"},
      {ChatRequest().con_temperatura(0.7f), R"({"max_tokens":0,"messages":[],"model":"m","temperature":0.699999988079071})"},
      {ChatRequest().con_temperatura(0.5f), R"({"max_tokens":0,"messages":[],"model":"m","temperature":0.5})"},
  };
  for (const auto& [req, doc] : cases)
    EXPECT_EQ(platform_json::write_compact(zarko_llm_openai_compatible::construir_payload(req, "m")), doc);
}

TEST(OpenAiCompatible, LocalServerWithoutKey) {
  LoopbackServer server(Answer::json(200, kHola));
  const SharedClient local = make(server.url("/v1/chat/completions"), std::nullopt, "llama3.1");
  EXPECT_EQ(outcome(run(local->complete(kRequest))), "ok: hola");
  const auto r = server.requests().at(0);
  EXPECT_EQ(r.target, "/v1/chat/completions");
  // The exact list proves that no authorization header is sent when the key is absent.
  EXPECT_EQ(sent_headers(r), (Headers{{"content-type", "application/json"}}));
  EXPECT_THAT(r.body, testing::HasSubstr(R"("model":"llama3.1")"));
}

TEST(OpenAiCompatible, KeysInTheHeader) {
  // A line feed cannot be part of a header value, so the call fails before connecting; the
  // accepted count of 0 below confirms it.
  auto lf = one_call(Answer::json(200, kHola), at("/chat/completions", std::string("sk\n")), kRequest);
  EXPECT_EQ(lf.result.error(), ChatError::backend("api key con bytes inválidos"));
  EXPECT_EQ(lf.accepted, 0u);
  // Declared before the first change, so that its destructor restores the variable even when an
  // ASSERT leaves the test early.
  ScopedEnv env;
  env.unset("DEEPSEEK_API_KEY");
  EXPECT_EQ(OpenAiCompatibleClient::deepseek_from_env().error(), ChatError::falta_credencial("DEEPSEEK_API_KEY"));
  // A variable that is set but empty counts as a key: the preset is built and has_key() is true.
  // Only an unset variable gives falta_credencial.
  env.set("DEEPSEEK_API_KEY", "");
  auto preset = OpenAiCompatibleClient::deepseek_from_env();
  ASSERT_TRUE(preset);
  EXPECT_THAT(preset->endpoint(), testing::StartsWith("https://"));
  EXPECT_THAT(preset->endpoint(), testing::EndsWith("/chat/completions"));
  EXPECT_EQ(preset->model(), "deepseek-chat");
  EXPECT_TRUE(preset->has_key());
  EXPECT_FALSE(preset->ve_imagenes());
  EXPECT_EQ(preset->timeout(), 60s);
  LoopbackServer server(Answer::json(200, kHola));
  // The preset points at a public https endpoint, so a custom client with the same empty key
  // stands in for it to show the header on the wire.
  auto pointed = OpenAiCompatibleClient::custom(server.url("/chat/completions"), std::string(""), "deepseek-chat");
  ASSERT_TRUE(run(pointed.complete(kRequest)));
  EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer ");
}

TEST(OpenAiCompatible, Answers) {
  // Doubles as a marker: its text is just the prefix, which tells the loop below to check the
  // start of the message instead of the whole, since the parser's detail varies.
  const auto parse_error = std::unexpected(ChatError::backend("parseo response: "));
  struct Case {
    const char* name;
    std::string body;
    ChatResult expected;
  };
  // Missing or null content becomes empty text, and only the first choice is used.
  // prompt_cache_hit_tokens takes precedence over cached_tokens, so 5 wins over 7. A null usage
  // equals no usage, whereas any usage object gives counts with 0 for what it lacks. 4294967296 is
  // 2^32, one more than 32 unsigned bits hold, and fails the parse instead of wrapping to 0.
  const Case cases[] = {
      {"one choice", kHola, ChatResponse{"hola", StopReason{"stop"}, {}}},
      {"empty choices", R"({"choices":[]})", std::unexpected(ChatError::backend("response sin choices"))},
      {"empty object", "{}", parse_error},
      {"empty body", "", parse_error},
      {"content null", R"({"choices":[{"message":{"content":null}}]})", ChatResponse{"", {}, {}}},
      {"first of two", R"({"choices":[{"message":{"content":"a"},"finish_reason":"length"},{"message":{"content":"b"}}]})",
       ChatResponse{"a", StopReason{"length"}, {}}},
      {"prompt tokens only", R"({"choices":[{"message":{}}],"usage":{"prompt_tokens":12}})",
       ChatResponse{"", {}, ChatUsage{12, 0, 0, 0}}},
      {"cache hit wins",
       R"({"choices":[{"message":{}}],"usage":{"prompt_cache_hit_tokens":5,"prompt_tokens_details":{"cached_tokens":7}}})",
       ChatResponse{"", {}, ChatUsage{0, 0, 5, 0}}},
      {"cached tokens", R"({"choices":[{"message":{}}],"usage":{"prompt_tokens_details":{"cached_tokens":7}}})",
       ChatResponse{"", {}, ChatUsage{0, 0, 7, 0}}},
      {"usage null", R"({"choices":[{"message":{}}],"usage":null})", ChatResponse{"", {}, {}}},
      {"count too wide", R"({"choices":[{"message":{}}],"usage":{"prompt_tokens":4294967296}})", parse_error},
      {"choices null", R"({"choices":null})", parse_error},
      {"trailing text", R"({"choices":[]} x)", parse_error},
  };
  for (const auto& c : cases) {
    const ChatResult r = one_call(Answer::json(200, c.body), at("/chat/completions"), kRequest).result;
    // The order matters: error() may be read only once c.expected is known to hold no value.
    // "response sin choices" therefore goes through the exact comparison.
    if (c.expected || c.expected.error().text != "parseo response: ") {
      EXPECT_EQ(r, c.expected) << c.name << ": " << outcome(r);
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_THAT(r.error().text, testing::StartsWith("parseo response: ")) << c.name;
      // The prefix is 17 bytes long, so a greater size means the parser's own detail follows it.
      EXPECT_GT(r.error().text.size(), 17u) << c.name;
    }
  }
  // Streaming a null content succeeds but must not hand the caller an empty piece.
  LoopbackServer server(Answer::json(200, R"({"choices":[{"message":{"content":null}}]})"));
  std::vector<std::string> pieces;
  // A named variable, because stream() takes the callback by non-const reference. Each piece is
  // copied, since the view need not outlive the callback.
  OnChunk on_chunk = [&](std::string_view p) { pieces.emplace_back(p); };
  ASSERT_TRUE(run(make(server.url("/chat/completions"))->stream(kRequest, on_chunk)));
  EXPECT_TRUE(pieces.empty());
}

TEST(OpenAiCompatible, Statuses) {
  // Has no "error" object, so the whole body is expected as the detail. A body whose "error" lacks
  // a message gives an empty detail instead.
  const std::string top = R"({"message":"top level only"})";
  const std::pair<Answer, std::string> cases[] = {
      {Answer::json(500, R"({"error":{"message":"boom"}})"), "error del backend: HTTP 500 Internal Server Error: boom"},
      {Answer::status(404, "not found", "text/plain"), "error del backend: HTTP 404 Not Found: not found"},
      {Answer::json(400, R"({"error":{"type":"invalid_request_error"}})"), "error del backend: HTTP 400 Bad Request: "},
      {Answer::json(400, top), "error del backend: HTTP 400 Bad Request: " + top},
      {Answer::json(401, "{}"), "credencial inválida"},
      {Answer::json(403, "nope"), "credencial inválida"},
      {Answer::json(429, "{}"), "rate limited por el backend"},
  };
  // For 401, 403 and 429 the status alone decides the text; even a body that is not JSON, "nope",
  // changes nothing.
  for (const auto& [answer, text] : cases) EXPECT_EQ(outcome(one_call(answer, at("/chat/completions"), kRequest).result), text);
  Answer odd = Answer::json(0, R"({"error":{"message":"busy"}})");
  // Replaces the status line to send a code without a registered reason phrase; the client puts a
  // placeholder there and still extracts the message.
  odd.status_line = "HTTP/1.1 529 \r\n";
  EXPECT_EQ(outcome(one_call(odd, at("/chat/completions"), kRequest).result),
            "error del backend: HTTP 529 <unknown status code>: busy");
}

TEST(OpenAiCompatible, TimeOutsAndTransport) {
  Answer late = Answer::json(200, kHola);
  // Longer than both one-second limits below, so each call must give up before the head arrives.
  late.head_pause = 3s;
  const ChatResult by_espera = one_call(late, at("/chat/completions"), ChatRequest(kRequest).con_espera(1)).result;
  EXPECT_THAT(outcome(by_espera), testing::StartsWith("error de red: POST chat/completions: "));
  EXPECT_THAT(outcome(by_espera), testing::HasSubstr("timed out"));
  // Here the request carries no wait of its own, so the client's timeout has to end the call.
  const ChatResult by_client = one_call(late, [](const LoopbackServer& s) {
    return std::make_shared<OpenAiCompatibleClient>(
        OpenAiCompatibleClient::custom(s.url("/chat/completions"), std::string(kKey), "m").with_timeout(1s));
  }, kRequest).result;
  EXPECT_THAT(outcome(by_client), testing::HasSubstr("timed out"));

  // The factory ignores the server, which serves only to show that no connection was made.
  auto bad = one_call(Answer::json(200, kHola), [](const LoopbackServer&) { return make("not a url"); }, kRequest);
  EXPECT_THAT(outcome(bad.result), testing::StartsWith("error de red: POST chat/completions: "));
  EXPECT_EQ(bad.accepted, 0u);
  Answer cut = Answer::json(200, kHola);
  // The head arrives whole and the body stops halfway, so the failure is reported as reading the
  // body and not as the POST.
  cut.cut_after = std::string(kHola).size() / 2;
  EXPECT_THAT(outcome(one_call(cut, at("/chat/completions"), kRequest).result), testing::StartsWith("error de red: leer body: "));
  const auto c = OpenAiCompatibleClient::custom("http://127.0.0.1:1/", std::nullopt, "m");
  EXPECT_EQ(c.timeout(), 60s);
  // The request's own wait replaces the client's: 5 s here, against the default of 60 s.
  EXPECT_EQ(c.timeout_for(ChatRequest(kRequest).con_espera(5)), 5s);
}

TEST(OpenAiCompatible, Http2ThroughNghttpd) {
  zarko_llm_testing::trust_test_ca();
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path docroot = fs::temp_directory_path() / ("openai-h2-" + std::to_string(::getpid()));
  fs::create_directories(docroot / "chat");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // server starts. Its path under docroot must match the URL's path.
  std::ofstream(docroot / "chat" / "completions") << kHola;
  platform_http_testing::Nghttpd server({docroot, false});
  // An EXPECT does not leave the test, so a mismatch still reaches the removal of the directory.
  EXPECT_EQ(outcome(run(make(server.url("/chat/completions"))->complete(kRequest))), "ok: hola");
  fs::remove_all(docroot);
}

TEST(OpenAiCompatible, SharedAndSafe) {
  LoopbackServer server(Answer::json(200, kHola));
  int ok = 0;
  // Each good answer adds 1 and each failure 0, so one lost call leaves the sum below 8.
  for (const auto& r : zarko_llm_testing::eight_at_once(make(server.url("/chat/completions")), kRequest)) ok += r && r->text == "hola";
  EXPECT_EQ(ok, 8);
  // A server may quote the key back in its error, and that text ends up in the caller's message.
  const std::string echo = std::string(R"({"error":{"message":"Authentication Fails, your api key: )") + kKey + R"( is invalid"}})";
  const ChatResult r = one_call(Answer::json(400, echo), at("/chat/completions"), kRequest).result;
  // Both checks are needed: the mask shows that the message was kept, and the next line that the
  // key is gone from it.
  EXPECT_THAT(outcome(r), testing::HasSubstr("***"));
  EXPECT_THAT(outcome(r), testing::Not(testing::HasSubstr(kKey)));
  // PrintToString gives what a failed assertion would print for a client.
  EXPECT_THAT(testing::PrintToString(OpenAiCompatibleClient::custom("http://x/", std::string(kKey), "m")),
              testing::Not(testing::HasSubstr(kKey)));
}

}  // namespace
