/*
 * Checks how the event loop turns platform key events into application key events and its own
 * state. Tests run on a Corrida, whose fake backend plays scripted steps at times c.t(ms) once
 * correr() runs; results are collected by reference and read afterwards. The first half covers key
 * translation, held-key bookkeeping, Tab focus, Ctrl+C copying and composed text; the Espera tests
 * cover which control flow is set between events. Some tests queue window events on the backend,
 * others call the runtime directly inside a step, where the clock stands still and exact times can
 * be compared.
 */
#include "fendrix_ui/eventloop/teclado.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "fendrix_hal/aviso_testing.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using namespace std::chrono_literals;
using fendrix_compositor::View;
using fendrix_entrada::NamedKey;
using kit::Corrida;
using platform_window::ElementState;
using ::testing::ElementsAre;
namespace pw = platform_window;

// The text is absent unless given, so a test that needs what the platform delivers with Enter or
// Space passes "\r" or " " itself.
pw::KeyEvent nombrada(pw::NamedKey k, ElementState s = ElementState::Pressed, std::optional<std::string> texto = {}) {
  return pw::KeyEvent{pw::Key{pw::Key::Named{k}}, std::move(texto), s, false, 0};
}
// The same string serves as logical key and as text, and a release carries it too; a test that
// needs a press without text resets the field afterwards.
pw::KeyEvent caracter(std::string c, ElementState s = ElementState::Pressed) {
  return pw::KeyEvent{pw::Key{pw::Key::Character{c}}, c, s, false, 0};
}

// The expected strings are the enum positions of fendrix_entrada::NamedKey, so inserting or
// reordering an enumerator there breaks this table, and the "3", "13" and "32" in later tests with
// it. F13, Super, AltGraph, unidentified and dead keys have no counterpart of their own and share
// 32.
TEST(Teclado, PlatformKeysTranslate) {
  using fendrix_entrada::Key;
  // Characters get the prefix "c:" so that a character key holding a digit could not pass for a
  // named key's number.
  auto nombre = [](const Key& k) -> std::string {
    if (const auto* c = std::get_if<Key::Character>(&k.valor)) return "c:" + c->text;
    return std::to_string(static_cast<int>(std::get<Key::Named>(k.valor).key));
  };
  const std::pair<pw::Key, std::string> casos[] = {
      {pw::Key{pw::Key::Named{pw::NamedKey::Enter}}, "0"},
      {pw::Key{pw::Key::Named{pw::NamedKey::ArrowRight}}, "14"},
      {pw::Key{pw::Key::Named{pw::NamedKey::CapsLock}}, "19"},
      {pw::Key{pw::Key::Named{pw::NamedKey::F1}}, "20"},
      {pw::Key{pw::Key::Named{pw::NamedKey::F12}}, "31"},
      {pw::Key{pw::Key::Named{pw::NamedKey::F13}}, "32"},
      {pw::Key{pw::Key::Named{pw::NamedKey::Super}}, "32"},
      {pw::Key{pw::Key::Named{pw::NamedKey::AltGraph}}, "32"},
      {pw::Key{pw::Key::Unidentified{38}}, "32"},
      {pw::Key{pw::Key::Dead{U'´'}}, "32"},
      {pw::Key{pw::Key::Character{"ñ"}}, "c:ñ"},
  };
  for (const auto& [k, esperado] : casos)
    EXPECT_EQ(nombre(tecla_de_ventana(pw::KeyEvent{k, {}, ElementState::Pressed, false, 0})), esperado) << esperado;

  using eventloop::helpers::key_is_char;
  // The comparison reads the first character and ignores what follows it, so "cx" matches C. Case
  // folds in both directions: an upper-case key matches a lower-case argument and the reverse.
  EXPECT_TRUE(key_is_char(Key::character("C"), U'c'));
  EXPECT_TRUE(key_is_char(Key::character("cx"), U'C'));
  EXPECT_TRUE(key_is_char(Key::character("ñ"), U'ñ'));
  EXPECT_FALSE(key_is_char(Key::character("Ñ"), U'ñ'));  // only A–Z fold
  // An empty character key has no first character to read and has to yield false.
  EXPECT_FALSE(key_is_char(Key::character(""), U'c'));
  EXPECT_FALSE(key_is_char(Key::named(NamedKey::Enter), U'c'));
}

// Every case starts from a fresh held key; `tras` is what the held key is
// afterwards ("" for none).
TEST(Teclado, RepeatBookkeeping) {
  struct Caso {
    const char* nombre;
    fendrix_entrada::Modifiers mods;
    // The events are fed in order under the one modifier state in mods, which is written straight
    // into the runtime; no ModifiersChanged event is involved.
    std::vector<pw::KeyEvent> eventos;
    std::string tras;
    bool nativa = false;
  };
  // A copy of the "a" press with the platform's own repeat flag set. Seeing it makes the runtime
  // drop its held key and set repeticion_nativa, after which the press of b is not recorded
  // either; otherwise the platform and the runtime would both repeat it.
  pw::KeyEvent repetida = caracter("a");
  repetida.repeat = true;
  const fendrix_entrada::Modifiers nada{}, shift{true, false, false, false}, ctrl{false, true, false, false};
  // A new press replaces the held key, so releasing the earlier one must leave the newer: a, b,
  // release a keeps b. Shift is not held itself but does not displace a, so a's release still
  // clears it. Ctrl+a records nothing, while shift+left does.
  const std::vector<Caso> casos = {
      {"shift+left", shift, {nombrada(pw::NamedKey::ArrowLeft)}, "Named(ArrowLeft)"},
      {"ctrl+a", ctrl, {caracter("a")}, ""},
      {"a", nada, {caracter("a")}, "Character(\"a\")"},
      {"enter", nada, {nombrada(pw::NamedKey::Enter, ElementState::Pressed, "\r")}, "Named(Enter)"},
      {"space", nada, {nombrada(pw::NamedKey::Space, ElementState::Pressed, " ")}, "Named(Space)"},
      {"shift", nada, {nombrada(pw::NamedKey::Shift)}, ""},
      {"a then b, release a", nada, {caracter("a"), caracter("b"), caracter("a", ElementState::Released)},
       "Character(\"b\")"},
      {"a then shift, release a", nada,
       {caracter("a"), nombrada(pw::NamedKey::Shift), caracter("a", ElementState::Released)}, ""},
      {"release of the held key", nada, {caracter("a"), caracter("a", ElementState::Released)}, ""},
      {"platform repeat, then a press", nada, {caracter("a"), repetida, caracter("b")}, "", true},
  };
  Corrida c;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) {
    auto& st = *c.rt->state;
    for (const Caso& caso : casos) {
      // The rows share one runtime inside one step, so what the previous row left has to be
      // cleared here, above all repeticion_nativa, which would stop later presses from being
      // recorded.
      st.repeticion.reset();
      st.repeticion_nativa = false;
      st.modificadores = caso.mods;
      for (const auto& e : caso.eventos) c.rt->handle_keyboard_input(e);
      EXPECT_EQ(st.repeticion ? pw::debug(st.repeticion->evento.logical_key) : "", caso.tras) << caso.nombre;
      EXPECT_EQ(st.repeticion_nativa, caso.nativa) << caso.nombre;
      // The clock does not advance within a step, so the first deadline is exactly 600 ms after
      // the press. A fresh held key starts unarmed; a later about-to-wait pass arms it before it
      // may fire, as OnePassTable shows.
      if (st.repeticion) {
        EXPECT_EQ(st.repeticion->limite, c.reloj.ahora() + 600ms) << caso.nombre;
        EXPECT_FALSE(st.repeticion->armado) << caso.nombre;
      }
    }
  });
  c.correr();
}

// Gives a character key by its text and a named key by its enum position, as in "press 13 repeat"
// for a held left arrow. Meta is the one modifier written out, so shift and ctrl leave no trace in
// the expected strings.
std::string describir(const fendrix_entrada::KeyEvent& k) {
  using fendrix_entrada::Key;
  std::string s = k.state == fendrix_entrada::KeyState::Pressed ? "press " : "release ";
  if (const auto* ch = std::get_if<Key::Character>(&k.key.valor))
    s += ch->text;
  else
    s += std::to_string(static_cast<int>(std::get<Key::Named>(k.key.valor).key));
  if (k.modifiers.meta) s += " meta";
  if (k.repeat) s += " repeat";
  return s;
}

// Builds three texts with the focus keys 10, 20 and 30, or with none, above the selectable text
// "año". Its key 5 is the one seleccionar refers to, so the two must change together.
View<int> con_enfocables(bool enfocables) {
  View<int> raiz;
  raiz.style.flex_direction = fendrix_layout::FlexDirection::Column;
  for (std::uint64_t k : {10u, 20u, 30u}) {
    View<int> b = View<int>{}.with_text("botón", 16.0f, {});
    if (enfocables) b.raro().focus_key = k;
    raiz.children.push_back(std::move(b));
  }
  View<int> t = View<int>{}.with_text("año", 16.0f, {});
  t.raro().selectable = 5;
  raiz.children.push_back(std::move(t));
  return raiz;
}

struct PasoTecla {
  // The constructor is not explicit and its second argument is optional, which lets the tests
  // write a step as {tab()} or {ctrl_c(), seleccionar(1, 1)}. The callback runs before the events
  // of its step.
  PasoTecla(std::vector<pw::WindowEvent> e, std::function<void(Corrida&)> a = {})
      : eventos(std::move(e)), antes(std::move(a)) {}
  std::vector<pw::WindowEvent> eventos;
  std::function<void(Corrida&)> antes;
};

// What on_key saw, the focus after each step, and what the clipboard got.
struct Visto {
  std::vector<std::string> teclas;
  std::vector<std::optional<std::uint64_t>> focos;
  std::vector<std::string> portapapeles;
};

// Step i runs at i + 1 ms, after the window has resumed at 0, and hands its events straight to the
// window handler. on_key returns no message, so the keys themselves cause no update that could
// disturb the focus or the selection. The steps capture pasos and the results by reference, which
// holds because correr() finishes before this function returns.
Visto correr_teclas(bool enfocables, const std::vector<PasoTecla>& pasos) {
  Corrida c;
  Visto v;
  c.app.vista = [enfocables] { return con_enfocables(enfocables); };
  c.app.al_tecla = [&](const fendrix_entrada::KeyEvent& k) {
    v.teclas.push_back(describir(k));
    return std::optional<int>();
  };
  c.backend->resume_at(c.t(0));
  for (std::size_t i = 0; i < pasos.size(); ++i)
    c.backend->call_at(c.t(static_cast<int>(i) + 1), [&, i](pw::ActiveLoop& loop) {
      if (pasos[i].antes) pasos[i].antes(c);
      for (const auto& e : pasos[i].eventos) eventloop::input::handle_primary_window_event(*c.rt, loop, e);
      // Recorded once per step, after its last event, so focos has one entry per step however many
      // events the step has.
      v.focos.push_back(c.rt->state->foco);
    });
  c.correr();
  // "portapapeles " is 13 characters long, so the cut leaves the bare copied text.
  for (const std::string& l : c.log->con("portapapeles ")) v.portapapeles.push_back(l.substr(13));
  return v;
}

pw::WindowEvent tecla(pw::KeyEvent e) { return pw::KeyboardInput{std::move(e)}; }
pw::WindowEvent mods(bool shift, bool control, bool super) {
  return pw::ModifiersChanged{pw::Modifiers{shift, control, false, super}};
}
// The modifiers are announced before the key and cleared after its release, so a shift from one
// step cannot leak into the next. Ctrl+C below follows the same order.
std::vector<pw::WindowEvent> tab(bool shift = false) {
  return {mods(shift, false, false), tecla(nombrada(pw::NamedKey::Tab)),
          tecla(nombrada(pw::NamedKey::Tab, ElementState::Released)), mods(false, false, false)};
}
std::vector<pw::WindowEvent> ctrl_c() {
  return {mods(false, true, false), tecla(caracter("c")), tecla(caracter("c", ElementState::Released)),
          mods(false, false, false)};
}
// Writes the selection directly instead of dragging over the text. The offsets count bytes: in
// "año" the ñ occupies bytes 1 and 2, so the range from 1 to 3 is "ñ". They may come in either
// order.
std::function<void(Corrida&)> seleccionar(std::size_t a, std::size_t b) {
  return [a, b](Corrida& c) { c.rt->state->seleccion = SeleccionTexto{5, a, b}; };
}

TEST(Teclado, TabMovesTheFocusAndCtrlCCopies) {
  const Visto v = correr_teclas(true, {{tab(true)}, {tab()}, {tab()}, {tab()}, {ctrl_c(), seleccionar(1, 1)},
                                       {ctrl_c(), seleccionar(3, 1)}});
  // With no focus yet, Shift+Tab goes to the last key, 30; Tab then wraps to 10 and goes on
  // through 20 to 30. Copying leaves the focus where it is.
  EXPECT_THAT(v.focos, ElementsAre(30u, 10u, 20u, 30u, 30u, 30u));
  // A press the runtime uses is withheld from the application, but its release still arrives,
  // hence "release 3" for Tab without a press. The empty selection (1, 1) copies nothing and lets
  // c through; (3, 1) copies "ñ" and withholds that press.
  EXPECT_THAT(v.teclas, ElementsAre("release 3", "release 3", "release 3", "release 3", "press c", "release c",
                                    "release c"));
  EXPECT_THAT(v.portapapeles, ElementsAre("ñ"));
}

// A 100-high scroll area over six 40-high rows with focus keys 1 to 6; its
// pixel move is the message, and the offset follows the messages, as an
// application's clamped scroll state does.
View<int> area_de_filas(float offset) {
  View<int> holder;
  holder.style.position = fendrix_layout::Position::Absolute;
  // A scrolled area is imitated by shifting the holder up by the offset; at 100, row 3 starts at
  // 80 − 100 = −20, which is 20 above the visible top.
  holder.style.inset.top = fendrix_layout::Dimension::length(-offset);
  holder.style.flex_direction = fendrix_layout::FlexDirection::Column;
  for (std::uint64_t k = 1; k <= 6; ++k) {
    View<int> fila;
    fila.style.size = {fendrix_layout::Dimension::length(200.0f), fendrix_layout::Dimension::length(40.0f)};
    // Six rows need 240 in all; without this the column could squeeze them and the expected
    // distances would no longer hold.
    fila.style.flex_shrink = 0.0f;
    fila.raro().focus_key = k;
    holder.children.push_back(std::move(fila));
  }
  View<int> area;
  area.style.size = {fendrix_layout::Dimension::length(200.0f), fendrix_layout::Dimension::length(100.0f)};
  area.clip_children = true;
  area.children.push_back(std::move(holder));
  // The message is the scroll distance itself, cut to an int. The distances here are whole
  // numbers, so nothing is lost.
  return std::move(area).on_scroll_by([](float dy) { return static_cast<int>(dy); });
}

TEST(Teclado, TabBringsTheFocusedRowIntoItsScrollArea) {
  Corrida c;
  // The view callback reads this offset and the update callback changes it, so each Tab is
  // measured against a layout that already includes the moves before it.
  auto offset = std::make_shared<int>(0);
  std::vector<int> movimientos;
  c.app.vista = [offset] { return area_de_filas(static_cast<float>(*offset)); };
  c.app.al_update = [&](int d) {
    movimientos.push_back(d);
    *offset += d;
  };
  c.backend->resume_at(c.t(0));
  // Rows 1 and 2 are in view; 3 ends 20 below, 4 and 5 40 each; backwards 4
  // is in view, 3, 2 and 1 start above by 20, 40, 40; 6, wrapped to, ends
  // 140 below.
  const std::vector<std::vector<pw::WindowEvent>> pasos = {tab(), tab(), tab(), tab(), tab(), tab(true),
                                                           tab(true), tab(true), tab(true), tab(true)};
  for (std::size_t i = 0; i < pasos.size(); ++i)
    c.backend->call_at(c.t(static_cast<int>(i) + 1), [&, i](pw::ActiveLoop& loop) {
      for (const auto& e : pasos[i]) eventloop::input::handle_primary_window_event(*c.rt, loop, e);
    });
  c.correr();
  // A row already in view sends no message, so ten Tabs give seven moves, each the shortest that
  // shows the row whole. Wrapping to row 6 at offset 0 takes 6 × 40 − 100 = 140.
  EXPECT_THAT(movimientos, ElementsAre(20, 40, 40, -20, -40, -40, 140));
  EXPECT_EQ(*offset, 140);
}

TEST(Teclado, WithoutFocusKeysTabAndWithoutAHitCacheCopyReachTheApplication) {
  // With nothing to focus, Tab is an ordinary key: its press reaches the application as well as
  // its release, and the focus stays empty.
  const Visto sin = correr_teclas(false, {{tab()}});
  EXPECT_THAT(sin.teclas, ElementsAre("press 3", "release 3"));
  EXPECT_THAT(sin.focos, ElementsAre(std::nullopt));
  // An applied message drops the hit cache until the next frame: Tab lays
  // the view out afresh and moves the focus all the same; the copy, with no
  // frame to read the selection off, reaches the application.
  auto aplicar = [](Corrida& c) {
    c.rt->state->seleccion = SeleccionTexto{5, 1, 3};
    c.rt->dispatch_model(0);
  };
  // Both chords go into one step, so no frame can come between them and restore the hit cache that
  // the copy needs.
  std::vector<pw::WindowEvent> ambas = tab();
  for (auto e : ctrl_c()) ambas.push_back(e);
  const Visto entre = correr_teclas(true, {{ambas, aplicar}});
  EXPECT_THAT(entre.teclas, ElementsAre("release 3", "press c", "release c"));
  EXPECT_THAT(entre.focos, ElementsAre(10u));
  EXPECT_TRUE(entre.portapapeles.empty());
}

TEST(Teclado, SuperIsOtherAndSetsMeta) {
  // Meta comes from the super flag in ModifiersChanged, which has to arrive before the key press
  // for the press to show it.
  const Visto v = correr_teclas(false, {{{mods(false, false, true), tecla(nombrada(pw::NamedKey::Super))}}});
  EXPECT_THAT(v.teclas, ElementsAre("press 32 meta"));
}

// What a text field types from the keys the application sees: the text of
// every press, in order, over two seconds (time for a held key to repeat).
std::string tecleado(const std::function<void(Corrida&)>& guion) {
  Corrida c;
  std::string texto;
  c.app.al_tecla = [&](const fendrix_entrada::KeyEvent& k) {
    // Releases are skipped because caracter puts text on them too; counting them would double each
    // letter.
    if (k.state == fendrix_entrada::KeyState::Pressed && k.text) texto += *k.text;
    return std::optional<int>();
  };
  c.backend->resume_at(c.t(0));
  guion(c);
  c.backend->exit_at(c.t(2000));
  c.correr();
  return texto;
}

TEST(Teclado, TextWithoutAKeyIsTypedOnce) {
  // The u of the composed sequence arrives as a press without text, and its result comes through a
  // separate text input event. The release keeps its text, which must not be typed.
  pw::KeyEvent u = caracter("u"), u_suelta = caracter("u", ElementState::Released);
  u.text.reset();
  const pw::KeyEvent agudo{pw::Key{pw::Key::Dead{U'´'}}, {}, ElementState::Pressed, false, 0};
  pw::KeyEvent agudo_suelto = agudo;
  agudo_suelto.state = ElementState::Released;
  const pw::WindowEvent preedit = pw::Ime{pw::ImeEvent{pw::ImeEvent::Preedit{"´", std::nullopt}}};
  // Text input with no key press is typed once and must not start repeating in the two seconds.
  // When it duplicates the text of a press, as with a and ñ, it must not add a second copy. A
  // preedit types nothing, since its text is still provisional.
  const std::vector<std::pair<std::function<void(Corrida&)>, std::string>> casos = {
      {[](Corrida& c) { c.backend->text_input_at(c.t(10), 1, "ú"); }, "ú"},
      {[](Corrida& c) {
         c.backend->window_event_at(c.t(10), 1, tecla(caracter("a")));
         c.backend->text_input_at(c.t(10), 1, "a");
         c.backend->window_event_at(c.t(20), 1, tecla(caracter("a", ElementState::Released)));
       },
       "a"},
      {[&](Corrida& c) { c.backend->window_event_at(c.t(10), 1, preedit); }, ""},
      // "Núñ" as the Spanish layout types it: the dead acute, then u, whose
      // press has no text and whose composed text comes after it.
      {[&](Corrida& c) {
         const std::vector<pw::WindowEvent> teclas = {tecla(caracter("N")), tecla(caracter("N", ElementState::Released)),
                                                      tecla(agudo), tecla(agudo_suelto), preedit, tecla(u)};
         for (const auto& e : teclas) c.backend->window_event_at(c.t(10), 1, e);
         c.backend->text_input_at(c.t(11), 1, "ú");
         c.backend->window_event_at(c.t(12), 1, tecla(u_suelta));
         c.backend->window_event_at(c.t(13), 1, tecla(caracter("ñ")));
         c.backend->text_input_at(c.t(13), 1, "ñ");
         c.backend->window_event_at(c.t(14), 1, tecla(caracter("ñ", ElementState::Released)));
       },
       "Núñ"},
  };
  for (const auto& [guion, esperado] : casos) EXPECT_EQ(tecleado(guion), esperado);
}

// FENDRIX_DEBUG_KEY is read once per process: each value runs in a child.
TEST(Teclado, KeyProbe) {
  // In this style the child runs the test binary anew instead of continuing from a fork of this
  // process, so a value of the variable read by an earlier test cannot carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::regex linea(
      R"(fendrix-key: t=\d+ state=Pressed repeat=false logical=Character\("a"\) text=Some\("a"\) )"
      R"(text_all_mods=None mods=Some\(Modifiers \{ shift: false, ctrl: false, alt: false, meta: false \}\))");
  // Pairs the variable's value with the number of lines expected: "1" prints one, "0" none. The
  // child checks them itself and reports through its exit code, the one result the parent looks
  // at.
  for (const auto& [valor, lineas] : {std::pair{"1", 1u}, std::pair{"0", 0u}}) {
    EXPECT_EXIT(
        {
          ::setenv("FENDRIX_DEBUG_KEY", valor, 1);
          fendrix_hal::aviso::CapturaAvisos captura;
          eventloop::helpers::depurar_tecla(caracter("a"), {});
          const auto l = captura.lineas();
          bool bien = l.size() == lineas;
          for (const std::string& s : l) bien = bien && std::regex_match(s, linea);
          std::_Exit(bien ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << valor;
  }
}

// ---- idle wake-ups ----

struct Tecleo {
  std::vector<std::pair<std::chrono::milliseconds, std::string>> vistas;
  // Captures this object and the Corrida by reference, so both have to outlive the run. The answer
  // is returned for repeats alone, which keeps the first press and the release from causing an
  // update.
  void montar(Corrida& c, std::optional<int> respuesta = {}) {
    c.app.al_tecla = [&c, this, respuesta](const fendrix_entrada::KeyEvent& k) {
      vistas.emplace_back(std::chrono::duration_cast<std::chrono::milliseconds>(c.reloj.ahora() - c.t(0)),
                          describir(k));
      return k.repeat ? respuesta : std::nullopt;
    };
  }
};

TEST(Espera, HeldKeyRepeatsAt600MsThenEvery40) {
  Corrida c;
  Tecleo t;
  t.montar(c);
  c.backend->resume_at(c.t(0));
  // Pressed at 100, the key first repeats at 100 + 600 = 700, then at 740 and 780. The next would
  // be due at 820, but the release at 800 cancels it.
  c.backend->window_event_at(c.t(100), 1, tecla(nombrada(pw::NamedKey::ArrowLeft)));
  c.backend->window_event_at(c.t(800), 1, tecla(nombrada(pw::NamedKey::ArrowLeft, ElementState::Released)));
  std::size_t redibujos = 0;
  // The count is taken just after the press and subtracted just before the release, so redraws
  // from start-up do not enter into it and the three repeats are all that is measured.
  c.backend->call_at(c.t(101), [&](auto&) { redibujos = c.cuantos(pw::FakeRecord::Kind::RequestRedraw); });
  c.backend->call_at(c.t(799), [&](auto&) { redibujos = c.cuantos(pw::FakeRecord::Kind::RequestRedraw) - redibujos; });
  c.correr();
  using M = std::chrono::milliseconds;
  EXPECT_THAT(t.vistas, ElementsAre(std::pair{M(100), "press 13"}, std::pair{M(700), "press 13 repeat"},
                                    std::pair{M(740), "press 13 repeat"}, std::pair{M(780), "press 13 repeat"},
                                    std::pair{M(800), "release 13"}));
  EXPECT_EQ(redibujos, 0u);  // no message: no update, no redraw
  EXPECT_TRUE(c.log->con("update").empty());
}

// Each row drives the about-to-wait callback by hand inside one script step.
TEST(Espera, OnePassTable) {
  Corrida c;
  Tecleo t;
  t.montar(c, 1);
  c.backend->resume_at(c.t(0));
  std::vector<std::string> flujos;
  c.backend->call_at(c.t(10), [&](pw::ActiveLoop& loop) {
    auto& rt = *c.rt;
    auto& st = *rt.state;
    const auto now = c.reloj.ahora();
    auto pasada = [&] {
      // Control flow is stored relative to the step's fixed time, which makes the deadlines exact:
      // +40000000ns is 40 ms.
      rt.about_to_wait(loop);
      flujos.push_back(pw::debug(loop.control_flow(), now));
    };
    // A release between the arming and the firing pass.
    st.repeticion = TeclaRepetida{now, caracter("a"), false};
    pasada();
    rt.handle_keyboard_input(caracter("a", ElementState::Released));
    pasada();
    // Repeat, long press and released held click, all due.
    st.repeticion = TeclaRepetida{now, caracter("a"), true};
    st.pulsacion_larga = PendingLongPress<int>{now, GestureResolved<int>{{GestureResolved<int>::Mensaje{2}}}, 0, 0};
    st.toque_pendiente = ToquePendiente<int>{now, true, 3, 0, 0};
    pasada();
    st.repeticion.reset();
    // A held click not yet released and a long press ahead: only the long press wakes.
    st.toque_pendiente = ToquePendiente<int>{now - 1ms, false, 4, 0, 0};
    st.pulsacion_larga = PendingLongPress<int>{now + 50ms, GestureResolved<int>{{GestureResolved<int>::Mensaje{5}}}, 0, 0};
    pasada();
    // Cleared so that the run's own later passes find nothing pending; otherwise message 5 would
    // fall due and show up among the updates.
    st.pulsacion_larga.reset();
    st.toque_pendiente.reset();
    // After a platform repeat a held key is no wake-up.
    st.repeticion_nativa = true;
    st.repeticion = TeclaRepetida{now + 5ms, caracter("a"), false};
    pasada();
    st.repeticion.reset();
  });
  c.backend->suspend_at(c.t(20));
  c.backend->call_at(c.t(30), [&](pw::ActiveLoop& loop) {
    // Poll is set first to tell the outcomes apart: the suspended runtime leaves the control flow
    // alone, so Poll is still there after the pass.
    loop.set_control_flow(pw::ControlFlow::poll());
    c.rt->about_to_wait(loop);
    flujos.push_back(pw::debug(loop.control_flow(), c.reloj.ahora()));
    loop.set_control_flow(pw::ControlFlow::wait());  // lets the run end
  });
  c.correr();
  EXPECT_THAT(flujos, ElementsAre("Poll", "Wait", "WaitUntil(+40000000ns)", "WaitUntil(+50000000ns)", "Wait", "Poll"));
  EXPECT_THAT(c.log->con("update"), ElementsAre("update 1", "update 2", "update 3"));
  ASSERT_EQ(t.vistas.size(), 2u);  // the release, then the one repeat
  EXPECT_EQ(t.vistas[1].second, "press a repeat");
}

}  // namespace
}  // namespace fendrix_ui
