// Focus: the generateContent client against loopback servers (plain, TLS, and
// HTTP/2 through nghttpd): the request as sent, payloads, answers, statuses,
// keys, URLs, time-outs, sharing and the key's redaction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform_json/json.hpp"
#include "zarko_llm_gemini/gemini.hpp"
#include "zarko_llm_testing/testing.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zarko_llm_core;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using zarko_llm_gemini::GeminiClient;
using zarko_llm_testing::one_call;
using zarko_llm_testing::run;
using zarko_llm_testing::ScopedEnv;
namespace fs = std::filesystem;

constexpr const char* kKey = "AIza-test-0123456789";
const char* kHola = R"({"candidates":[{"content":{"parts":[{"text":"Hola, "},{"text":"mundo"}],"role":"model"},"finishReason":"STOP"}]})";
// Made of the base path, the default model and the method suffix, so a change of kDefaultModel has
// to be repeated here.
const char* kPath = "/v1beta/models/gemini-2.5-flash:generateContent";

// The base is replaced so that calls go to the loopback server; the move is needed because the
// builder accepts only an rvalue.
SharedClient make(const std::string& base, std::string key = kKey) {
  auto c = GeminiClient::with_api_key(std::move(key));
  if (!c) ADD_FAILURE() << display(c.error());
  return std::make_shared<GeminiClient>(std::move(*c).with_endpoint_base(base));
}
// Returns a function because the server's address is known only once one_call has started it. The
// arguments are captured by value, as they are gone by the time the function runs.
zarko_llm_testing::MakeClient at(std::string base_path = "/v1beta/models", std::string key = kKey) {
  return [base_path, key](const LoopbackServer& s) { return make(s.url(base_path), key); };
}
// Folds success and failure into one string, so a table can compare either kind and a failed check
// prints something readable.
std::string outcome(const ChatResult& r) { return r ? "ok: " + r->text : display(r.error()); }

const ChatRequest kRequest = ChatRequest::una_vuelta("hola", 900).con_sistema("sé breve");

TEST(Gemini, GoldenRequestPlainAndTls) {
  for (bool tls : {false, true}) {
    auto x = one_call(Answer::json(200, kHola), at(), kRequest, tls);
    ASSERT_TRUE(x.result) << outcome(x.result);
    // Exactly one request also shows that nothing was sent twice.
    ASSERT_EQ(x.seen.size(), 1u);
    const auto& r = x.seen[0];
    EXPECT_EQ(r.target, kPath);
    // The last two names are never expected. They are listed so that a key sent under another
    // provider's header would show up and break the equality.
    EXPECT_EQ(zarko_llm_testing::ours(r, {"content-type", "x-goog-api-key", "authorization", "x-api-key"}),
              (std::vector<std::pair<std::string, std::string>>{{"content-type", "application/json"},
                                                                {"x-goog-api-key", kKey}}));
    // The body is compared byte for byte, so key order counts as well as content. The temperature
    // is the default 0.2f widened to double.
    EXPECT_EQ(r.body,
              R"({"contents":[{"parts":[{"text":"hola"}],"role":"user"}],)"
              R"("generationConfig":{"maxOutputTokens":900,"temperature":0.20000000298023224},)"
              R"("systemInstruction":{"parts":[{"text":"sé breve"}]}})");
    EXPECT_EQ(r.target.find("AIza"), std::string::npos) << "the key never travels in the URL";
  }
}

TEST(Gemini, Payloads) {
  const ChatImage png{"image/png", "iVBORw0KGgo="};
  const ChatImage jpg{"image/jpeg", "/9j/4AAQ"};
  ChatRequest none;
  none.max_tokens = 5;
  ChatRequest two_images;
  two_images.messages.push_back(ChatMessage{Role::User, "mirá", {png, jpg}});
  ChatRequest image_only;
  image_only.messages.push_back(ChatMessage{Role::User, "", {png}});
  ChatRequest assistant;
  assistant.messages.push_back(ChatMessage{Role::Assistant, "ya", {}});
  // The limit is 0 because the requests that use this text never set max_tokens, whereas those
  // built from none carry 5.
  const std::string cfg = R"("generationConfig":{"maxOutputTokens":0,"temperature":0.20000000298023224})";
  // The rows to note are the edge cases: an empty system text still produces systemInstruction, a
  // message with just an image keeps its empty text part, several images follow the text in their
  // given order, and a NaN temperature is written as null. Each ChatRequest(none) is a fresh copy,
  // so one row's settings do not leak into the next.
  const std::pair<ChatRequest, std::string> cases[] = {
      {none, R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":0.20000000298023224}})"},
      {ChatRequest(none).con_sistema(""),
       R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":0.20000000298023224},"systemInstruction":{"parts":[{"text":""}]}})"},
      {two_images,
       R"({"contents":[{"parts":[{"text":"mirá"},{"inlineData":{"data":"iVBORw0KGgo=","mimeType":"image/png"}},{"inlineData":{"data":"/9j/4AAQ","mimeType":"image/jpeg"}}],"role":"user"}],)" + cfg + "}"},
      {image_only,
       R"({"contents":[{"parts":[{"text":""},{"inlineData":{"data":"iVBORw0KGgo=","mimeType":"image/png"}}],"role":"user"}],)" + cfg + "}"},
      {assistant, R"({"contents":[{"parts":[{"text":"ya"}],"role":"model"}],)" + cfg + "}"},
      {ChatRequest(none).con_temperatura(0), R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":0.0}})"},
      {ChatRequest(none).con_temperatura(1), R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":1.0}})"},
      {ChatRequest(none).con_temperatura(std::numeric_limits<float>::quiet_NaN()),
       R"({"contents":[],"generationConfig":{"maxOutputTokens":5,"temperature":null}})"},
  };
  for (const auto& [req, doc] : cases) EXPECT_EQ(platform_json::write_compact(zarko_llm_gemini::construir_payload(req)), doc);
}

TEST(Gemini, Statuses) {
  const std::string html = "<html><body>Bad gateway</body></html>";
  // Here the message is present but null, which the envelope reader rejects, so the whole body is
  // shown. The INVALID_ARGUMENT row has no message at all; that reads as empty and leaves nothing
  // after the colon.
  const std::string null_message = R"({"error":{"code":400,"message":null}})";
  // Without an "error" object the top-level message is not picked out, and the body appears in
  // full.
  const std::string no_error = R"({"message":"top level"})";
  const std::pair<Answer, std::string> cases[] = {
      {Answer::json(401, R"({"error":{"message":"API key not valid"}})"), "credencial inválida"},
      {Answer::json(403, R"({"error":{"message":"denied"}})"), "credencial inválida"},
      {Answer::json(429, R"({"error":{"message":"quota"}})"), "rate limited por el backend"},
      {Answer::json(500, R"({"error":{"code":500,"message":"x"}})"), "error del backend: HTTP 500 Internal Server Error: x"},
      {Answer::json(503, R"({"error":{"message":"The model is overloaded."}})"),
       "error del backend: HTTP 503 Service Unavailable: The model is overloaded."},
      {Answer::status(502, html, "text/html"), "error del backend: HTTP 502 Bad Gateway: " + html},
      {Answer::status(404, "Not Found here", "text/plain"), "error del backend: HTTP 404 Not Found: Not Found here"},
      {Answer::json(400, R"({"error":{"code":400,"status":"INVALID_ARGUMENT"}})"), "error del backend: HTTP 400 Bad Request: "},
      {Answer::json(400, null_message), "error del backend: HTTP 400 Bad Request: " + null_message},
      {Answer::json(400, no_error), "error del backend: HTTP 400 Bad Request: " + no_error},
  };
  for (const auto& [answer, text] : cases) EXPECT_EQ(outcome(one_call(answer, at(), kRequest).result), text);
  Answer odd = Answer::json(0, R"({"error":{"message":"odd"}})");
  // The line carries 529 with no reason phrase. The phrase in the error text is chosen from the
  // number, and 529 has no standard one, hence the "unknown" wording below.
  odd.status_line = "HTTP/1.1 529 \r\n";
  const std::string got = outcome(one_call(odd, at(), kRequest).result);
  EXPECT_THAT(got, testing::StartsWith("error del backend: HTTP 529 <unknown status code>: "));
  EXPECT_THAT(got, testing::EndsWith(": odd"));
}

TEST(Gemini, Http2ThroughNghttpd) {
  zarko_llm_testing::trust_test_ca();
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path docroot = fs::temp_directory_path() / ("gemini-h2-" + std::to_string(::getpid()));
  fs::create_directories(docroot / "v1beta" / "models");
  // Nghttpd serves plain files, so the answer is a file whose name is the last part of the request
  // path, colon included. The temporary stream closes at the end of this statement, which puts the
  // content on disk before the server starts.
  std::ofstream(docroot / "v1beta" / "models" / "gemini-2.5-flash:generateContent") << kHola;
  platform_http_testing::Nghttpd server({docroot, false});
  EXPECT_EQ(outcome(run(make(server.url("/v1beta/models"))->complete(kRequest))), "ok: Hola, mundo");
  // No file exists under this path, so the server answers with its own 404 page.
  const ChatResult missing = run(make(server.url("/v1beta/elsewhere"))->complete(kRequest));
  ASSERT_FALSE(missing);
  // That page is HTML, not an error envelope, so it is kept as raw text. Only its start is
  // compared, since the rest is up to nghttpd.
  EXPECT_THAT(missing.error().text, testing::StartsWith("HTTP 404 Not Found: <html>"));
  fs::remove_all(docroot);
}

TEST(Gemini, Answers) {
  const auto sin = std::unexpected(ChatError::backend("response sin candidates"));
  // Stands for every parse failure. The rest of the message comes from the JSON reader, so the
  // loop below compares just this prefix.
  const auto parse_error = std::unexpected(ChatError::backend("parseo response: "));
  struct Case {
    const char* name;
    std::string body;
    ChatResult expected;
  };
  // Missing and null differ: without candidates the list is empty and the answer has none, while a
  // null list is a parse error. usageMetadata is optional, so null is fine there. Unknown keys
  // such as "thought" are ignored and their part's text is still used. A count of 12.5 fails
  // because the field is a whole number, and a repeated key is refused even when both values
  // agree.
  const Case cases[] = {
      {"two parts", kHola, ChatResponse{"Hola, mundo", StopReason{"STOP"}, {}}},
      {"candidates null", R"({"candidates":null})", parse_error},
      {"candidates missing", R"({"modelVersion":"x"})", sin},
      {"empty object", "{}", sin},
      {"empty candidate", R"({"candidates":[{}]})", ChatResponse{"", {}, {}}},
      {"first of two", R"({"candidates":[{"content":{"parts":[{"text":"uno"}]}},{"content":{"parts":[{"text":"dos"}]}}]})",
       ChatResponse{"uno", {}, {}}},
      {"part without text", R"({"candidates":[{"content":{"parts":[{"text":"A"},{},{"text":"B"}]}}]})",
       ChatResponse{"AB", {}, {}}},
      {"thought flag", R"({"candidates":[{"content":{"parts":[{"text":"pienso","thought":true}]}}]})",
       ChatResponse{"pienso", {}, {}}},
      {"inline data", R"({"candidates":[{"content":{"parts":[{"inlineData":{"data":"AA==","mimeType":"image/png"}}]}}]})",
       ChatResponse{"", {}, {}}},
      {"prompt count only", R"({"candidates":[{}],"usageMetadata":{"promptTokenCount":12}})",
       ChatResponse{"", {}, ChatUsage{12, 0, 0, 0}}},
      {"all counts",
       R"({"candidates":[{}],"usageMetadata":{"promptTokenCount":1,"candidatesTokenCount":2,"cachedContentTokenCount":3}})",
       ChatResponse{"", {}, ChatUsage{1, 2, 3, 0}}},
      {"fractional count", R"({"candidates":[{}],"usageMetadata":{"promptTokenCount":12.5}})", parse_error},
      {"usage null", R"({"candidates":[{}],"usageMetadata":null})", ChatResponse{"", {}, {}}},
      {"parts null", R"({"candidates":[{"content":{"parts":null}}]})", parse_error},
      {"duplicate key", R"({"candidates":[],"candidates":[]})", parse_error},
  };
  for (const auto& c : cases) {
    const ChatResult r = one_call(Answer::json(200, c.body), at(), kRequest).result;
    // Successes and the missing-candidates error are compared in full. The order of the test
    // matters, since error() may be called only once c.expected is known to hold no value.
    if (c.expected || c.expected.error().text == "response sin candidates") {
      EXPECT_EQ(r, c.expected) << c.name << ": " << outcome(r);
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_THAT(r.error().text, testing::StartsWith("parseo response: ")) << c.name;
    }
  }
  // Reading the records directly, with no server, shows the reader's own wording, which the loop
  // above leaves out.
  auto dup = platform_json::from_text<zarko_llm_gemini::GeminiResponse>(R"({"candidates":[],"candidates":[]})");
  ASSERT_FALSE(dup);
  EXPECT_THAT(platform_json::display(dup.error()), testing::StartsWith("duplicate field `candidates`"));
  auto no_error = platform_json::from_text<zarko_llm_gemini::GeminiErrorEnvelope>("{}");
  ASSERT_FALSE(no_error);
  EXPECT_THAT(platform_json::display(no_error.error()), testing::StartsWith("missing field `error`"));
  auto wrong = platform_json::from_text<zarko_llm_gemini::GeminiResponse>("5");
  ASSERT_FALSE(wrong);
  EXPECT_THAT(platform_json::display(wrong.error()), testing::HasSubstr("struct GeminiResponse"));
}

TEST(Gemini, KeysFromTheEnvironmentAndTheirBytes) {
  {
    ScopedEnv env;
    env.unset("GEMINI_API_KEY").unset("GOOGLE_API_KEY");
    EXPECT_EQ(GeminiClient::from_env().error(), ChatError::falta_credencial("GEMINI_API_KEY (o GOOGLE_API_KEY)"));
    env.set("GOOGLE_API_KEY", "google-key");
    // This byte is not valid UTF-8, so the variable counts as unset, and the lookup moves on to
    // the second name although the first is present.
    env.set("GEMINI_API_KEY", "\xff");
    LoopbackServer server(Answer::json(200, kHola));
    auto c = GeminiClient::from_env();
    ASSERT_TRUE(c);
    // The client offers no way to read its key back, so a real request is needed to learn which
    // variable was used.
    ASSERT_TRUE(run(std::move(*c).with_endpoint_base(server.url("/v1beta/models")).complete(kRequest)));
    EXPECT_EQ(server.requests().at(0).header("x-goog-api-key"), "google-key");
  }
  // Building the client with this key works; the newline is found when the call is made, and the
  // zero connections below show that it is refused before anything is sent.
  auto x = one_call(Answer::json(200, kHola), at("/v1beta/models", "AIza\n"), kRequest);
  EXPECT_EQ(x.result.error(), ChatError::backend("api key con bytes inválidos"));
  EXPECT_EQ(x.accepted, 0u);
}

TEST(Gemini, EndpointBases) {
  auto slash = one_call(Answer::json(200, kHola), at("/v1beta/models/"), kRequest);
  ASSERT_TRUE(slash.result);
  // The base is joined as given, so its trailing slash meets the added one and both reach the
  // server.
  EXPECT_EQ(slash.seen.at(0).target, "/v1beta/models//gemini-2.5-flash:generateContent");
  // The server argument is ignored and a base that is no URL is used instead. The failure is
  // reported as a network error under the POST lead-in, without a connection.
  auto bad = one_call(Answer::json(200, kHola), [](const LoopbackServer&) { return make("not a url"); }, kRequest);
  ASSERT_FALSE(bad.result);
  EXPECT_THAT(outcome(bad.result), testing::StartsWith("error de red: POST generateContent: "));
  EXPECT_EQ(bad.accepted, 0u);
  // This client is only asked for its URL, so the public service is not contacted.
  auto c = GeminiClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->url(), "https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent");
  EXPECT_TRUE(c->ve_imagenes());
}

TEST(Gemini, TimeOuts) {
  Answer cut = Answer::json(200, kHola);
  // The head arrives with status 200 and the body stops halfway, which puts the failure in the
  // reading phase and gives it the "leer body: " text.
  cut.cut_after = std::string(kHola).size() / 2;
  EXPECT_THAT(outcome(one_call(cut, at(), kRequest).result), testing::StartsWith("error de red: leer body: "));
  // Nothing listens on this port, so the call fails before any response head, and the POST lead-in
  // is kept.
  const auto refused = run(make("http://127.0.0.1:" + std::to_string(platform_http_testing::unused_port()))->complete(kRequest));
  EXPECT_THAT(outcome(refused), testing::StartsWith("error de red: POST generateContent: "));
  auto c = GeminiClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->timeout_for(kRequest), 60s);
  // The request's own limit replaces the default even when it is longer: 120 s is not capped at 60
  // s.
  EXPECT_EQ(c->timeout_for(ChatRequest(kRequest).con_espera(120)), 120s);
}

TEST(Gemini, OneClientSharedByThreads) {
  LoopbackServer server(Answer::json(200, kHola));
  const SharedClient client = make(server.url("/v1beta/models"));
  int ok = 0;
  // The result is tested before its text is read, because a failed one has no text. Each right
  // answer adds 1.
  for (const auto& r : zarko_llm_testing::eight_at_once(client, kRequest)) ok += r && r->text == "Hola, mundo";
  EXPECT_EQ(ok, 8);
  // A second server keeps the connection count free of the eight parallel calls.
  LoopbackServer sequential(Answer::json(200, kHola));
  const SharedClient again = make(sequential.url("/v1beta/models"));
  EXPECT_TRUE(run(again->complete(kRequest)));
  EXPECT_TRUE(run(again->complete(kRequest)));
  // Two calls one after the other share a single connection, which holds only if the HTTP client
  // keeps it open and is not created anew for each call.
  EXPECT_EQ(sequential.accepted(), 1u);
}

TEST(Gemini, TheKeyNeverShows) {
  // Imitates a service that repeats the key it was sent, the case in which a message from outside
  // could reveal it.
  const std::string echo = std::string(R"({"error":{"message":"API key )") + kKey + R"( not valid"}})";
  const ChatResult r = one_call(Answer::json(400, echo), at(), kRequest).result;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "HTTP 400 Bad Request: API key *** not valid");
  auto c = GeminiClient::with_api_key(kKey);
  ASSERT_TRUE(c);
  // GoogleTest prints the object through its PrintTo, so this also covers what a failing assertion
  // would write to a log.
  EXPECT_THAT(testing::PrintToString(*c), testing::Not(testing::HasSubstr(kKey)));
}

TEST(Gemini, StreamHandsTheWholeTextOnce) {
  // An answer without text must not call the callback at all, not even with an empty piece. The
  // two parts of kHola are joined first, so they arrive as one piece.
  for (const auto& [body, pieces] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {R"({"candidates":[{}]})", {}}, {kHola, {"Hola, mundo"}}}) {
    LoopbackServer server(Answer::json(200, body));
    std::vector<std::string> got;
    // Each piece is copied into a string, since a view is good only as long as the text behind it.
    OnChunk on_chunk = [&](std::string_view p) { got.emplace_back(p); };
    ASSERT_TRUE(run(make(server.url("/v1beta/models"))->stream(kRequest, on_chunk)));
    EXPECT_EQ(got, pieces);
  }
}

}  // namespace
