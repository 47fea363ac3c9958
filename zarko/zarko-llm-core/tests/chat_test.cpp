// Focus: request builders, scope words, error displays and the JSON forms of
// the chat values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform_json/json.hpp"
#include "zarko_llm_core/chat.hpp"

namespace {

using namespace zarko_llm_core;
namespace pj = platform_json;

// Both builders adjust their input: a wait of 0 becomes 1, and a temperature is clamped to the
// range 0 to 1, so -0.5 gives 0 and 1.7 gives 1. NaN passes through unchanged and needs isnan,
// because it never compares equal, not even to itself.
TEST(Builders, FromTheEdgeCases) {
  EXPECT_EQ(ChatRequest{}.con_espera(0).espera, 1u);
  EXPECT_EQ(ChatRequest{}.con_espera(30).espera, 30u);
  const std::pair<float, float> temps[] = {{-0.5f, 0.0f}, {1.7f, 1.0f}, {0.7f, 0.7f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& [in, out] : temps) EXPECT_EQ(ChatRequest{}.con_temperatura(in).temperature, out) << in;
  EXPECT_TRUE(std::isnan(ChatRequest{}.con_temperatura(std::numeric_limits<float>::quiet_NaN()).temperature));

  // The one-turn factory leaves both optionals empty and keeps the default temperature, so a value
  // set there later would change every request built this way.
  const ChatRequest r = ChatRequest::una_vuelta("hola", 900);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], (ChatMessage{Role::User, "hola", {}}));
  EXPECT_EQ(r.system, std::nullopt);
  EXPECT_EQ(r.espera, std::nullopt);
  EXPECT_EQ(r.max_tokens, 900u);
  EXPECT_EQ(r.temperature, 0.2f);
  // The first call binds to the const r and works on a copy. The second runs on that temporary,
  // and the last text replaces the earlier one instead of being appended.
  const ChatRequest s = r.con_sistema("uno").con_sistema("dos");
  EXPECT_EQ(s.system, "dos");
  EXPECT_EQ(r.system, std::nullopt) << "the const& form leaves the original alone";
}

TEST(Alcance, ParsesTheEightWords) {
  // The words pair up, an English and a Spanish one for each of four values. Case is ignored and
  // outer blanks are trimmed, including the non-breaking space U+00A0 and the ideographic space
  // U+3000. The whole word must match, so "lecturas" fails, and É is not folded to E, so "LLAVÉ"
  // fails too.
  const std::pair<const char*, std::optional<Alcance::Valor>> cases[] = {
      {" Lectura ", Alcance::Lectura},
      {"\u00a0Lectura\u3000", Alcance::Lectura},
      {"KEY", Alcance::Llave},
      {"chat", Alcance::Charla},   {"charla", Alcance::Charla}, {"read", Alcance::Lectura},
      {"lectura", Alcance::Lectura}, {"workshop", Alcance::Taller}, {"taller", Alcance::Taller},
      {"key", Alcance::Llave},     {"llave", Alcance::Llave},
      {"", std::nullopt},          {"lecturas", std::nullopt},  {"LLAVÉ", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto got = Alcance::parse(text);
    // Stopping here on a mismatch keeps the comparison below from dereferencing an empty expected
    // value.
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (got) {
      EXPECT_EQ(static_cast<Alcance::Valor>(*got), *expected) << text;
    }
  }
}

TEST(ChatError, Displays) {
  const std::pair<ChatError, const char*> cases[] = {
      {ChatError::falta_credencial("ANTHROPIC_API_KEY"), "falta credencial del backend: ANTHROPIC_API_KEY"},
      {ChatError::credencial_invalida(), "credencial inválida"},
      {ChatError::rate_limited(), "rate limited por el backend"},
      {ChatError::red("timeout"), "error de red: timeout"},
      {ChatError::backend("HTTP 500 Internal Server Error: x"), "error del backend: HTTP 500 Internal Server Error: x"},
      {ChatError::cancelado(), "cancelado"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(display(e), text);
  // The debug form names the variant and escapes the quote inside the text, whereas display leaves
  // its text as it is.
  EXPECT_EQ(debug(ChatError::red("a\"b")), R"(ChatError::Red("a\"b"))");
}

// A document that is read without error yields "<read>", which contains none of the expected
// names, so wrongly accepted input fails the substring checks.
template <class T>
std::string read_error(std::string_view text) {
  auto r = pj::from_text<T>(text);
  return r ? "<read>" : pj::display(r.error());
}

TEST(Json, RequestsAndResponsesRoundTrip) {
  ChatRequest full = ChatRequest::una_vuelta("mirá esto", 512).con_sistema("sé breve").con_espera(45).con_temperatura(0.7f);
  // With an image, a second role and both optionals filled, the comparison below covers the nested
  // arrays as well as the scalar fields.
  full.messages[0].images.push_back(ChatImage{"image/png", "iVBORw0KGgo="});
  full.messages.push_back(ChatMessage{Role::Assistant, "visto", {}});
  auto back = pj::from_text<ChatRequest>(pj::to_compact(full));
  ASSERT_TRUE(back) << pj::display(back.error());
  EXPECT_EQ(*back, full);

  const ChatResponse resp{"hola", StopReason{"end_turn"}, ChatUsage{12, 5, 1, 2}};
  auto resp_back = pj::from_text<ChatResponse>(pj::to_compact(resp));
  ASSERT_TRUE(resp_back);
  EXPECT_EQ(*resp_back, resp);
  // The JSON form is the variant name with its capital letter, not one of the lower-case words
  // that parse also takes.
  EXPECT_EQ(pj::to_compact(Alcance(Alcance::Taller)), R"("Taller")");
  auto alcance = pj::from_text<Alcance>(R"("Llave")");
  ASSERT_TRUE(alcance);
  EXPECT_EQ(static_cast<Alcance::Valor>(*alcance), Alcance::Llave);
}

TEST(Json, FailuresNameTheirRecord) {
  // The error names the type whose reading failed: a bad role is blamed on enum Role, though it
  // sits inside a ChatMessage. A scalar of the wrong type, such as "9" for max_tokens, is blamed
  // on the struct that holds the field. The count -1 fails because the field is unsigned.
  const std::pair<std::string, std::string> cases[] = {
      {read_error<ChatMessage>(R"({"role":"User","images":[]})"), "struct ChatMessage"},
      {read_error<ChatMessage>(R"({"role":"System","content":"x","images":[]})"), "enum Role"},
      {read_error<ChatRequest>(R"({"messages":[],"max_tokens":"9","temperature":0.2})"), "struct ChatRequest"},
      {read_error<ChatImage>(R"({"media_type":1,"data":""})"), "struct ChatImage"},
      {read_error<ChatUsage>(R"({"input_tokens":-1})"), "struct ChatUsage"},
      {read_error<ChatResponse>(R"([])"), "struct ChatResponse"},
      {read_error<StopReason>(R"(5)"), "tuple struct StopReason"},
      {read_error<StopReason>(R"([])"), "tuple struct StopReason"},
      {read_error<Alcance>(R"("Otra")"), "enum Alcance"},
  };
  for (const auto& [error, named] : cases) EXPECT_THAT(error, testing::HasSubstr(named));
  EXPECT_THAT(read_error<ChatMessage>(R"({"role":"User","images":[]})"), testing::HasSubstr("missing field `content`"));
  EXPECT_THAT(read_error<ChatMessage>(R"({"role":"Sistema","content":"x","images":[]})"),
              testing::HasSubstr("unknown variant `Sistema`"));
}

}  // namespace
