// Focus: the mock's answers, rules and stream contract.
#include <gtest/gtest.h>

#include "platform_async/runtime.hpp"
#include "zarko_llm_mock/mock.hpp"

namespace {

using namespace zarko_llm_core;
using zarko_llm_mock::Donde;
using zarko_llm_mock::MockChatClient;

// Drives one task to its end on a runtime of its own, so no runtime state carries over between
// calls.
ChatResult run(platform_async::Task<ChatResult> t) {
  auto rt = platform_async::Runtime::current_thread();
  if (!rt) ADD_FAILURE() << display(rt.error());
  return rt->block_on(std::move(t));
}

// Keeps the turns in the order given; apart from messages and system, the request stays at its
// defaults.
ChatRequest turns(std::initializer_list<std::pair<Role, const char*>> ts, std::optional<std::string> system = {}) {
  ChatRequest r;
  for (const auto& [role, text] : ts) r.messages.push_back(ChatMessage{role, text, {}});
  r.system = std::move(system);
  return r;
}

TEST(Mock, AnswersFromTheEdgeCases) {
  const MockChatClient plain;
  // Rule order matters here: "hola" contains both "hola" and "ho", so the longer needle must come
  // first for "primera" to win, while "hoy" contains only "ho" and falls through to "segunda".
  const MockChatClient rules = plain.con_regla(Donde::Sistema, "poeta", "verso")
                                   .con_regla(Donde::Usuario, "hola", "primera")
                                   .con_regla(Donde::Usuario, "ho", "segunda");
  // The empty needle matches every request, so the "x" rule behind it is never reached, even for
  // the text "x".
  const MockChatClient empty_needle = plain.con_regla(Donde::Usuario, "", "siempre").con_regla(Donde::Usuario, "x", "nunca");
  constexpr auto U = Role::User;
  constexpr auto A = Role::Assistant;
  struct Case {
    const char* name;
    const MockChatClient* client;
    ChatRequest request;
    std::string text;
  };
  // Each row points at a client declared above. In "Sistema rule without system" the word "poeta"
  // stands in the user text, but that rule looks only at the empty system text, so the scan moves
  // on to "hola" and gives "primera".
  const Case cases[] = {
      {"one turn", &plain, ChatRequest::una_vuelta("hola", 10), "mock:: hola"},
      {"no messages", &plain, turns({}), "mock:: "},
      {"only assistant turns", &plain, turns({{A, "yo"}, {A, "otra vez"}}), "mock:: "},
      {"assistant last", &plain, turns({{U, "vieja"}, {U, "nueva"}, {A, "respuesta"}}), "mock:: nueva"},
      {"system ignored", &plain, turns({{U, "hola"}}, "sé poeta"), "mock:: hola"},
      {"empty needle wins", &empty_needle, turns({{U, "x"}}), "siempre"},
      {"Sistema rule without system", &rules, turns({{U, "poeta hola"}}), "primera"},
      {"Sistema rule with system", &rules, turns({{U, "hola"}}, "eres poeta"), "verso"},
      {"first match wins", &rules, turns({{U, "hola"}}), "primera"},
      {"later match", &rules, turns({{U, "hoy"}}), "segunda"},
      {"case-sensitive", &rules, turns({{U, "HOLA"}}), "mock:: HOLA"},
  };
  for (const auto& c : cases) {
    const ChatResult r = run(c.client->complete(c.request));
    // Leaves the test on an error result, before the lines below dereference it.
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->text, c.text) << c.name;
    EXPECT_EQ(r->stop_reason, StopReason{"mock_end"}) << c.name;
    EXPECT_EQ(r->usage, (ChatUsage{0, 0, 0, 0})) << c.name;
  }
  EXPECT_EQ(plain.model_id(), "zarko-llm-mock");
  EXPECT_FALSE(plain.ve_imagenes());
}

TEST(Mock, StreamHandsTheWholeTextOnceOrNever) {
  const MockChatClient plain;
  // An empty reply needs a rule: the fallback text starts with the prefix and so is never empty.
  const MockChatClient silent = plain.con_regla(Donde::Usuario, "", "");
  for (const auto* client : {&plain, &silent}) {
    std::vector<std::string> pieces;
    // The chunk is only a view, so it is copied into a string that outlasts the callback.
    OnChunk on_chunk = [&](std::string_view p) { pieces.emplace_back(p); };
    const ChatRequest req = ChatRequest::una_vuelta("hola", 10);
    const ChatResult streamed = run(client->stream(req, on_chunk));
    const ChatResult completed = run(client->complete(req));
    ASSERT_TRUE(streamed && completed);
    EXPECT_EQ(*streamed, *completed);
    if (completed->text.empty()) {
      EXPECT_TRUE(pieces.empty());
    } else {
      // Comparing with a one-element list checks the count as well as the text: "mock:: " and
      // "hola" in two chunks would fail.
      EXPECT_EQ(pieces, std::vector<std::string>{completed->text});
    }
  }
}

}  // namespace
