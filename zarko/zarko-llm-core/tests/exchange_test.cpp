// Focus: the rules every HTTP provider shares — key bytes, status
// classification, transport errors, key redaction — and the request-document
// writer, read back by Python's json module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_http_testing/testing.hpp"
#include "platform_json/json.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace {

using namespace zarko_llm_core;
namespace pj = platform_json;
using detail::judge_status;

// An envelope {"error": {"message": "..."}}, as most providers send.
std::optional<std::string> error_message(std::string_view body) {
  // Returning nullopt tells judge_status to show the raw body instead, which is how the HTML page
  // in the 502 case below reaches the error text.
  auto v = pj::parse(body);
  if (!v) return std::nullopt;
  const auto* o = v->get<pj::Value::Object>();
  if (o == nullptr) return std::nullopt;
  for (const auto& m : *o) {
    if (m.key != "error") continue;
    for (const auto& n : *m.value.get<pj::Value::Object>())
      if (n.key == "message" && n.value.get<std::string>()) return *n.value.get<std::string>();
  }
  return std::nullopt;
}

// Control bytes such as newline, NUL and DEL are refused, while tab and the non-ASCII bytes of
// "clé" pass. An empty key also passes this check, which looks at bytes and not at length.
TEST(Exchange, KeyBytes) {
  EXPECT_EQ(detail::key_error("sk\n"), ChatError::backend("api key con bytes inválidos"));
  // The explicit length 3 matters: built from the bare literal, the string would end at the NUL
  // and hold just "a".
  EXPECT_EQ(detail::key_error(std::string("a\0b", 3)), ChatError::backend("api key con bytes inválidos"));
  EXPECT_EQ(detail::key_error("a\x7f"), ChatError::backend("api key con bytes inválidos"));
  EXPECT_EQ(detail::key_error("k\tv"), std::nullopt);
  EXPECT_EQ(detail::key_error("clé"), std::nullopt);
  EXPECT_EQ(detail::key_error(""), std::nullopt);
}

TEST(Exchange, StatusClassification) {
  const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  struct Case {
    int status;
    std::string body;
    std::optional<ChatError> expected;
  };
  // The statuses 401, 403 and 429 decide the error alone, whatever the body says. The 2xx rows
  // give no error; the others, including the redirect 301, give the number, its reason phrase and
  // the message or raw body. The byte 0xE9 is not valid UTF-8 here, so it comes out as U+FFFD (EF
  // BF BD), and an empty body leaves the text ending in ": ".
  const Case cases[] = {
      {401, R"({"error":{"message":"bad key"}})", ChatError::credencial_invalida()},
      {403, "", ChatError::credencial_invalida()},
      {429, "slow down", ChatError::rate_limited()},
      {200, "{}", std::nullopt},
      {204, "", std::nullopt},
      {500, R"({"error":{"message":"x"}})", ChatError::backend("HTTP 500 Internal Server Error: x")},
      {529, R"({"error":{"message":"Overloaded"}})", ChatError::backend("HTTP 529 <unknown status code>: Overloaded")},
      {502, html, ChatError::backend("HTTP 502 Bad Gateway: " + html)},
      {404, "caf\xe9 no", ChatError::backend("HTTP 404 Not Found: caf\xef\xbf\xbd no")},
      {301, "", ChatError::backend("HTTP 301 Moved Permanently: ")},
  };
  for (const auto& c : cases) EXPECT_EQ(judge_status(c.status, c.body, &error_message), c.expected) << c.status;
}

TEST(Exchange, TransportErrorsAndRedaction) {
  using platform_http::Error;
  // A failure before the response head keeps the caller's lead-in. One while reading the body
  // replaces it with "leer body: ", even though the same lead-in is passed.
  EXPECT_EQ(detail::transport_error(Error{Error::Phase::Head, Error::Kind::Timeout, "Operation timed out"}, "POST messages: "),
            ChatError::red("POST messages: Operation timed out"));
  EXPECT_EQ(detail::transport_error(Error{Error::Phase::Body, Error::Kind::Transport, "cut"}, "POST messages: "),
            ChatError::red("leer body: cut"));
  EXPECT_EQ(detail::client_error("no memory"), ChatError::red("construir cliente HTTP: no memory"));

  const std::string key = "sk-test-0123456789";
  // The key appears twice so that masking just the first occurrence would fail the test.
  const auto echoed = judge_status(400, R"({"error":{"message":"invalid key sk-test-0123456789, sk-test-0123456789"}})",
                                   &error_message);
  ASSERT_TRUE(echoed);
  const ChatError shown = detail::redact(*echoed, key);
  EXPECT_THAT(shown.text, testing::Not(testing::HasSubstr(key)));
  EXPECT_EQ(shown.text, "HTTP 400 Bad Request: invalid key ***, ***");
  // An empty search text matches at every position, so an empty key has to leave the message
  // alone.
  EXPECT_EQ(detail::redact("nothing to hide", ""), "nothing to hide");
}

TEST(Exchange, AnEsperaOfZeroStillEnds) {
  // curl reads a time-out of 0 as none at all: a silent server would hold the
  // call for ever.
  platform_http_testing::Answer silent;
  silent.silent = true;
  platform_http_testing::LoopbackServer server(silent);
  // The client's own limit is 60 s, far above the bounds below, so a call that ends in time can
  // only have been stopped by its espera.
  auto client = platform_http::Client::create(std::chrono::seconds(60));
  ASSERT_TRUE(client);
  auto from_json = pj::from_text<ChatRequest>(R"({"messages":[],"max_tokens":1,"temperature":0.2,"espera":0})");
  ASSERT_TRUE(from_json) << pj::display(from_json.error());
  EXPECT_EQ(from_json->espera, 1u) << "read as con_espera sets it";
  ChatRequest by_hand;
  // This path skips the raising to 1 that the JSON reader does, so timeout_for has to cope with a
  // real 0.
  by_hand.espera = 0;  // the field set directly, past con_espera
  struct Case {
    const char* name;
    std::optional<std::uint64_t> espera;
    std::chrono::milliseconds within;
  };
  // The first case waits its full second and gets half a second of slack. The second must end in
  // under a second, so a raw 0 has to become a time-out shorter than 1 s.
  const Case cases[] = {{"read from JSON", from_json->espera, std::chrono::milliseconds(1500)},
                        {"set by hand", by_hand.espera, std::chrono::milliseconds(1000)}};
  for (const auto& c : cases) {
    ChatRequest q;
    q.espera = c.espera;
    // One millisecond is the smallest time-out that curl does not take as unlimited.
    EXPECT_GE(detail::timeout_for(q, std::chrono::seconds(60)), std::chrono::milliseconds(1)) << c.name;
    // No envelope reader is given, since no answer arrives whose error message could be extracted.
    detail::Post p{server.url("/v1/messages"), {}, "{}", c.espera, "POST messages: ", nullptr};
    const auto began = std::chrono::steady_clock::now();
    auto rt = platform_async::Runtime::current_thread();
    ASSERT_TRUE(rt);
    const auto r = rt->block_on(detail::post(*client, std::move(p), "k"));
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, ChatError::Kind::Red) << c.name << ": " << display(r.error());
    // A refused connection would also be of kind Red, so the text is what proves that the time-out
    // ended the call.
    EXPECT_THAT(r.error().text, testing::HasSubstr("timed out")) << c.name;
    EXPECT_LT(took, c.within) << c.name;
  }
}

TEST(Writer, TemperaturesWiden) {
  // Widening a float to double is exact, so 0.2f shows the digits of its true binary value and not
  // "0.2", while 0.5 is exact in both types. Whole numbers keep their ".0", and NaN and infinity
  // become null because JSON has no form for them.
  const std::pair<float, const char*> cases[] = {
      {0.2f, "0.20000000298023224"}, {0.7f, "0.699999988079071"}, {0.5f, "0.5"},
      {0.0f, "0.0"},                 {1.0f, "1.0"},               {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(pj::write_compact(detail::temperature(t)), text) << t;
}

TEST(Writer, PythonReadsSortedDocumentsAndTheWidenedTemperatures) {
  const float temps[] = {0.2f, 0.7f, 0.5f, 0.0f, 1.0f, 0.1f, 0.333f};
  std::vector<std::string> docs;
  for (float t : temps) {
    using V = pj::Value;
    // The keys are given out of order on purpose. Sorting by bytes puts "Beta" first, since
    // capital B is 0x42 and small a is 0x61; an order that ignored case would put "alpha" first.
    V inner = detail::object({{"zeta", 1}, {"alpha", "a"}, {"Beta", true}});
    V::Array msgs;
    // The quote, the ñ and the newline make the writer's escaping part of what Python has to read
    // back.
    msgs.push_back(detail::object({{"role", "user"}, {"content", "hola \"ñ\"\n"}}));
    msgs.push_back(detail::object({{"role", "assistant"}, {"content", ""}}));
    docs.push_back(pj::write_compact(detail::object({{"temperature", detail::temperature(t)},
                                                     {"messages", V(std::move(msgs))},
                                                     {"model", "m"},
                                                     {"generationConfig", inner},
                                                     {"max_tokens", 900}})));
  }
  // These are exactly the first 40 characters. They show that sorting applies to the outer object
  // and to the nested one.
  EXPECT_EQ(docs[0].substr(0, 40), R"({"generationConfig":{"Beta":true,"alpha")");

  platform_async::Command cmd(VELMOR_ORACLE_PYTHON);
  // Python calls the hook for each object, nested ones included, before duplicates or order are
  // lost in a dict. An unsorted object ends the script with a message on stderr, and each document
  // that passes prints one temperature line.
  cmd.arg("-c").arg(
      "import json, sys\n"
      "def hook(pairs):\n"
      "    keys = [k.encode() for k, _ in pairs]\n"
      "    if keys != sorted(keys): raise SystemExit('unsorted: %r' % keys)\n"
      "    return dict(pairs)\n"
      "for doc in sys.argv[1:]:\n"
      "    print(repr(json.loads(doc, object_pairs_hook=hook)['temperature']))\n");
  for (const auto& d : docs) cmd.arg(d);
  cmd.out = platform_async::Stdio::Piped;
  cmd.err = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  ASSERT_TRUE(p) << display(p.error());
  auto rt = platform_async::Runtime::current_thread();
  ASSERT_TRUE(rt);
  // Both pipes are drained before the wait, because a child blocked on a full pipe would not exit.
  // The process comes in as a parameter, not a capture, so the coroutine frame itself holds the
  // reference.
  const auto [out, err] = rt->block_on([](platform_async::Process& proc) -> platform_async::Task<std::pair<std::string, std::string>> {
    auto o = co_await proc.out()->read_to_end();
    auto e = co_await proc.err()->read_to_end();
    co_await proc.wait();
    co_return std::pair{o.value_or(""), e.value_or("")};
  }(*p));
  // Checked first, so that a Python failure shows its own message and not a puzzling count
  // mismatch.
  ASSERT_EQ(err, "");
  std::vector<double> read;
  // Each pass takes the text up to the next newline; print ends every line with one, so no value
  // is left over.
  for (std::size_t start = 0, nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    double x = 0;
    std::from_chars(out.data() + start, out.data() + nl, x);
    read.push_back(x);
  }
  // The loop below indexes temps by position, so the counts must agree before it runs.
  ASSERT_EQ(read.size(), std::size(temps));
  // Exact equality is right here: repr prints enough digits to restore the same double, and the
  // widening lost nothing.
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], static_cast<double>(temps[i])) << temps[i];
}

}  // namespace
