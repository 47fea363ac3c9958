/*
 * Checks the wheel identifiers, the index commands, the two policy cells and the value types of
 * key events. The first two groups run as tables of inputs and expected results. The policy test
 * works on process-wide state, so it depends on the cells being untouched when it starts and puts
 * them back when it ends.
 */
#include "fendrix_entrada/entrada.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace fendrix_entrada {
namespace {

TEST(Rueda, DesdeIdAcceptsOnlyTheExactIdentifiers) {
  struct Row {
    std::string_view id;
    std::optional<SentidoRueda> expected;
  };
  const Row rows[] = {
      {"natural", SentidoRueda::Natural},    {"reverso", SentidoRueda::Natural},
      {"invertido", SentidoRueda::Natural},  {"invertida", SentidoRueda::Natural},
      {"clasico", SentidoRueda::Clasico},    {"clásico", SentidoRueda::Clasico},
      {"directo", SentidoRueda::Clasico},    {"no-reverso", SentidoRueda::Clasico},
      {"no_reverso", SentidoRueda::Clasico}, {"Natural", std::nullopt},
      {"", std::nullopt},                    {"clasico ", std::nullopt},
  };
  // The quotes in the failure text make the empty identifier and the trailing space visible.
  for (const Row& r : rows) EXPECT_EQ(SentidoRueda::desde_id(r.id), r.expected) << '"' << r.id << '"';
}

TEST(Diente, TargetsOfTheFourCommands) {
  struct Row {
    ComandoDiente cmd;
    std::size_t actual, n;
    std::optional<std::size_t> expected;
  };
  // Covers wrapping at both ends, clamping past the end, and the empty case for each command.
  const Row rows[] = {
      {ComandoDiente::siguiente(), 2, 3, 0}, {ComandoDiente::anterior(), 0, 3, 2},
      {ComandoDiente::ir(7), 0, 3, 2},       {ComandoDiente::ultimo(), 0, 3, 2},
      {ComandoDiente::siguiente(), 0, 0, std::nullopt}, {ComandoDiente::anterior(), 0, 0, std::nullopt},
      {ComandoDiente::ir(7), 0, 0, std::nullopt},       {ComandoDiente::ultimo(), 0, 0, std::nullopt},
  };
  for (const Row& r : rows)
    EXPECT_EQ(destino_diente(r.cmd, r.actual, r.n), r.expected)
        << "tipo " << int(r.cmd.tipo) << " actual " << r.actual << " n " << r.n;
}

TEST(Rueda, PolicyCellsKeepEachSourceApart) {
  EXPECT_EQ(politica_rueda(), std::make_pair(false, false));  // nothing seeded yet
  std::thread watcher([] { fijar_politica_rueda(false, true); });
  // The join orders the watcher's stores before the next read, so the relaxed cells are sure to
  // show them.
  watcher.join();
  EXPECT_EQ(politica_rueda(), std::make_pair(false, true));
  // Swapping the two values would expose cells that were crossed or shared.
  fijar_politica_rueda(true, false);
  EXPECT_EQ(politica_rueda(), std::make_pair(true, false));
  // Restores the starting values, so the first expectation also holds when the test is repeated in
  // one process.
  fijar_politica_rueda(false, false);
}

TEST(Teclas, DebugFormAndDeepCopy) {
  EXPECT_EQ(debug(Modifiers{.ctrl = true}), "Modifiers { shift: false, ctrl: true, alt: false, meta: false }");
  KeyEvent a{Key::character("a"), "a", {}, KeyState::Pressed, false};
  KeyEvent b = a;
  // Changing the original after the copy shows that the copy owns its key text and its own text.
  std::get<Key::Character>(a.key.valor).text = "b";
  *a.text = "b";
  EXPECT_EQ(std::get<Key::Character>(b.key.valor).text, "a");
  EXPECT_EQ(b.text, "a");
  // Pins the numeric values: an enumerator inserted before F12 would shift both numbers.
  EXPECT_EQ(static_cast<int>(NamedKey::Other), 32);
  EXPECT_EQ(static_cast<int>(NamedKey::F12), 31);
  EXPECT_EQ(static_cast<int>(KeyState::Released), 1);
}

}  // namespace
}  // namespace fendrix_entrada
