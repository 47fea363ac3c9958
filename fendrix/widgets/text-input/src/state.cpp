// The text field's state: events, text operations and geometry.

#include "fendrix_widget_text_input/state.hpp"

#include <algorithm>

#include "fendrix_widget_text_editor_core/ops.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_input {

namespace {

// Equals the 10 px inner padding set in build_input plus a 1 px ring, because pointer x is
// measured from the outer box.
constexpr float kPad = 11.0f;
constexpr float kCaretInset = 8.0f;

fendrix_widget_text_editor::state::EditorOptions field_options(bool single_line) {
  fendrix_widget_text_editor::state::EditorOptions o;
  o.comment_token = "//";
  o.indent_width = 2;
  o.page_lines = 12;
  o.use_spaces = true;
  o.single_line = single_line;
  o.auto_pairs = true;
  return o;
}

using fendrix_widget_text_editor::state::EditOutcome;

}  // namespace

Metricas MetricasCompartidas::copia() const {
  lock();
  Metricas m = m_;
  unlock();
  return m;
}

// Comparing and storing under one lock makes the returned value agree with what was replaced, even
// with other threads writing.
bool MetricasCompartidas::fijar(const Metricas& m) {
  lock();
  const bool changed = !(m_ == m);
  if (changed) m_ = m;
  unlock();
  return changed;
}

void MetricasCompartidas::lock() const {
  // The acquire here pairs with the release in unlock, so each holder sees the fields written by
  // the one before.
  while (flag_.test_and_set(std::memory_order_acquire)) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

// Each new state allocates its own width, scroll, metrics and activity cells. They are held by
// shared_ptr, so a copy of the state shares them with its source.
TextInputState::TextInputState() : editor(EditorState::with_options(field_options(true))) {}

TextInputState TextInputState::masked() {
  TextInputState s;
  s.enmascarado = true;
  return s;
}

TextInputState TextInputState::multiline() {
  TextInputState s;
  s.editor = EditorState::with_options(field_options(false));
  return s;
}

bool TextInputState::handle(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  return handle_at(ev, cb, std::chrono::steady_clock::now());
}

bool TextInputState::handle_at(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb,
                               Instant t) {
  if (const auto* k = std::get_if<TextInputEvent::Key>(&ev.valor)) return apply_key_with_clipboard(k->evento, cb);
  if (const auto* i = std::get_if<TextInputEvent::Ime>(&ev.valor)) return apply_ime(i->evento);
  if (const auto* d = std::get_if<TextInputEvent::PointerDown>(&ev.valor)) {
    // A press starts no drag by itself; the flag is cleared so that the next drag event sets its
    // anchor anew.
    arrastrando = false;
    ultimo_puntero.first = d->x;
    editor.register_click_at(0, col_at_x(d->x), t);
    return true;
  }
  if (const auto* g = std::get_if<TextInputEvent::PointerDrag>(&ev.valor)) {
    // The press point anchors the selection once; later events add dx to the stored x and ignore
    // g->x. The column is looked up again each time, with the scroll that follows from the caret
    // at that moment.
    if (!arrastrando) {
      editor.set_caret_at(0, col_at_x(g->x));
      ultimo_puntero.first = g->x;
      arrastrando = true;
    }
    ultimo_puntero.first += g->dx;
    editor.extend_selection_to(0, col_at_x(ultimo_puntero.first));
    return true;
  }
  if (std::holds_alternative<TextInputEvent::PointerUp>(ev.valor)) arrastrando = false;
  return false;
}

bool TextInputState::apply_key(const fendrix_entrada::KeyEvent& ev) { return editor.apply_key(ev) != EditOutcome::Ignored; }

bool TextInputState::apply_key_with_clipboard(const fendrix_entrada::KeyEvent& ev,
                                              fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  return editor.apply_key_with_clipboard(ev, cb) != EditOutcome::Ignored;
}

bool TextInputState::apply_ime(const fendrix_entrada::ImeEvent& ev) {
  return editor.apply_ime_event(ev) != EditOutcome::Ignored;
}

void TextInputState::pointer_click(float x) { pointer_click_at(x, std::chrono::steady_clock::now()); }

void TextInputState::pointer_click_at(float x, Instant t) {
  editor.register_click_at(0, col_from_x_pad_m(display_text(), x, kPad, Metricas{}), t);
}

void TextInputState::pointer_drag(float x) { editor.extend_selection_to(0, col_at_x(x)); }

void TextInputState::push_str(std::string_view s) { set_text(text() + std::string(s)); }

// Removes one whole character, not one byte: "añ" gives back both bytes of "ñ" and leaves "a". The
// rest is stored through set_text, and an empty field returns nullopt.
std::optional<std::string> TextInputState::pop() {
  std::string t = text();
  if (t.empty()) return std::nullopt;
  std::size_t last = t.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(t[last]) & 0xC0) == 0x80) --last;
  std::string ch = t.substr(last);
  t.erase(last);
  set_text(t);
  return ch;
}

void TextInputState::insertar(std::string_view s) {
  // An empty insertion must stop here, because replacing the selection with "" is how
  // borrar_seleccion deletes it.
  if (s.empty()) return;
  editor.registrar_edicion(fendrix_widget_text_editor_core::ops::replace_selection(editor.buffer, editor.cursor, s));
}

bool TextInputState::borrar_seleccion() {
  const auto [a, b] = editor.cursor.selection_range(editor.buffer);
  // Without a selection nothing is recorded as an edit, and the caller learns that nothing was
  // removed.
  if (a == b) return false;
  editor.registrar_edicion(fendrix_widget_text_editor_core::ops::replace_selection(editor.buffer, editor.cursor, ""));
  return true;
}

std::string TextInputState::display_text() const {
  if (!enmascarado) return text();
  std::string out;
  // One bullet per character keeps display columns equal to buffer columns, which scroll_x and
  // col_at_x rely on when they mix the two.
  for (std::size_t n = editor.buffer.len_chars(); n > 0; --n) out += "\u2022";
  return out;
}

float TextInputState::scroll_x(std::string_view display) const {
  const float box = ancho_caja->load(std::memory_order_relaxed);
  if (!(box > 1.0f)) return 0.0f;
  const float visible = box - 2.0f * kPad;
  const std::size_t n = platform_unicode::scalar_count(display);
  const float total = prefix_width(display, n);
  if (!(visible > 1.0f) || total <= visible) return 0.0f;
  const float caret = prefix_width(display, std::min(n, editor.cursor.head.col));
  // With a box of 122 the visible width is 100; for text 160 wide and the caret at 130 the scroll
  // is 38. A caret at 160 would ask for 68 and is held to 60, so no gap opens after the text. The
  // early return above guarantees total > visible, as clamp needs ordered bounds.
  return std::clamp(caret - visible + kCaretInset, 0.0f, total - visible);
}

// Adding the scroll turns a position in the box into one in the text. The scroll and the search
// use the same display string, so a masked field is measured by its bullets.
std::size_t TextInputState::col_at_x(float x) const {
  const std::string display = display_text();
  return col_from_x_pad_m(display, x + scroll_x(display), kPad, Metricas{});
}

float TextInputState::ancho_caracter() const { return prefix_width_m("0", 1, metricas()); }

float float_target(bool focused, const TextInputState& s) { return !focused && s.is_empty() ? 0.0f : 1.0f; }

}  // namespace fendrix_widget_text_input
