// The multi-line area: wrapping into visual rows, positions, row-wise moves
// and its event dispatcher.

#include "fendrix_widget_text_input/area.hpp"

#include <algorithm>

#include "fendrix_text/typesetter.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_input::area {

namespace {

// Text with k newlines gives k + 1 pieces, so "" gives one empty line and "a\n" gives "a" and "".
// The pieces are views into text, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
    out.push_back(text.substr(start, nl - start));
  }
  out.push_back(text.substr(start));
  return out;
}

// Byte offsets of every character start, and the end.
std::vector<std::size_t> char_starts(std::string_view s) {
  // There is one entry more than there are characters: characters a to b - 1 lie between out[a]
  // and out[b], and an empty string gives just {0}.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < s.size(); i += platform_unicode::decode_utf8(s, i).length) out.push_back(i);
  out.push_back(s.size());
  return out;
}

}  // namespace

// A row is a half-open range of character columns, inicio to fin, within one source line. The rows
// of a wrapped line touch: each starts at the column where the one before it ended, so no column
// is lost between them.
std::vector<VisualRow> visual_layout(std::string_view text, float width, const Metricas& m) {
  std::vector<VisualRow> rows;
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    const std::vector<std::size_t> at = char_starts(line);
    const std::size_t n = at.size() - 1;
    const auto w = [&](std::size_t a, std::size_t b) { return medir_crudo(line.substr(at[a], at[b] - at[a]), m); };
    // Width 0, which ancho_ajuste gives before the box is painted, turns wrapping off and yields
    // one row per line. The negated test sends NaN the same way, and an empty line still gets a
    // row for the caret to stand on.
    if (!(width > 1.0f) || n == 0 || w(0, n) <= width) {
      rows.push_back({l, 0, n});
      continue;
    }
    for (std::size_t s = 0; s < n;) {
      // The largest e with W(s, e) ≤ width: an exponential probe, then halving.
      std::size_t fits = s, step = 1, over = n + 1;
      // The probe keeps the measured pieces near the length of a row instead of the whole rest of
      // the line. If 7 of 20 characters fit, lengths 1, 2 and 4 fit and 8 does not; halving
      // between 4 and 8 then tries 6 and 7 and settles on 7. Both steps rely on the width not
      // shrinking as characters are added.
      while (true) {
        const std::size_t e = std::min(s + step, n);
        if (w(s, e) <= width) {
          fits = e;
          if (e >= n) break;
          step *= 2;
        } else {
          over = e;
          break;
        }
      }
      // over still holds n + 1 when the rest of the line fitted, and then there is nothing to
      // halve.
      if (over <= n) {
        std::size_t lo = fits, hi = over;  // W(s, lo) fits (or lo = s), W(s, hi) does not
        while (hi - lo > 1) {
          const std::size_t mid = lo + (hi - lo + 1) / 2;
          if (w(s, mid) <= width) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        fits = lo;
      }
      // A character wider than the box still gets a row of its own; without the s + 1 the loop
      // would not advance and would never end.
      const std::size_t e = std::max(fits, s + 1);
      std::size_t end = e;
      // The row breaks after its last space, which stays on the upper row; a row without a space
      // is cut at e. With room for 8 characters, "hello world" has its space at 5 and becomes the
      // rows 0 to 6 and 6 to 11.
      if (e < n) {
        for (std::size_t k = e; k-- > s;) {
          if (line[at[k]] == ' ') {
            end = k + 1;
            break;
          }
        }
      }
      rows.push_back({l, s, end});
      s = end;
    }
  }
  if (rows.empty()) rows.push_back({0, 0, 0});
  return rows;
}

// A column on a wrap boundary is both the fin of one row and the inicio of the next. The first
// pass gives it to the lower row; the second serves the end of a line and empty rows, where no row
// has col < fin. With rows 0 to 6 and 6 to 11, columns 6 and 11 are both on the second row. A
// position found on no row gives 0.
std::size_t caret_vrow(const std::vector<VisualRow>& rows, std::size_t line, std::size_t col) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].linea == line && rows[i].inicio <= col && col < rows[i].fin) return i;
  }
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (rows[i].linea == line && rows[i].fin == col) return i;
  }
  return 0;
}

// Columns past the end are clamped to the text's length, and an empty or reversed range measures
// 0.
float seg_width(std::string_view text, std::size_t a, std::size_t b, const Metricas& m) {
  if (a >= b) return 0.0f;
  const std::vector<std::size_t> at = char_starts(text);
  const std::size_t n = at.size() - 1;
  const std::size_t x = std::min(a, n), y = std::min(b, n);
  return medir_crudo(text.substr(at[x], at[y] - at[x]), m);
}

// Lays out with the same settings as medir_crudo but on the caller's typesetter, so a measure
// installed by MedidorDePrueba has no effect here.
float medir_con(fendrix_text::Typesetter& ts, std::string_view text, const Metricas& m) {
  const std::optional<std::string_view> family = m.familia ? std::optional<std::string_view>(*m.familia) : std::nullopt;
  return ts.layout(text, m.tamano, std::nullopt, fendrix_text::TextAlign::Start, 1.2f, false, family, 400.0f, false, false,
                   0.0f, 0.0f)
      .width();
}

float measure_prefix(fendrix_text::Typesetter& ts, std::string_view text, std::size_t n, const Metricas& m) {
  if (n == 0) return 0.0f;
  const std::vector<std::size_t> at = char_starts(text);
  const std::string_view prefix = text.substr(0, at[std::min(n, at.size() - 1)]);
  if (!prefix.empty()) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx), because decoding has to start at the
    // first byte of the last character.
    std::size_t last = prefix.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(prefix[last]) & 0xC0) == 0x80) --last;
    if (platform_unicode::is_white_space(platform_unicode::decode_utf8(prefix, last).scalar)) {
      // The "0" keeps the white space from being last in the layout, where its width might not
      // count; the width of "0" alone is then taken off again.
      return medir_con(ts, std::string(prefix) + "0", m) - medir_con(ts, "0", m);
    }
  }
  return medir_con(ts, prefix, m);
}

std::string nth_line(std::string_view text, std::size_t n) {
  const std::vector<std::string_view> lines = split_lines(text);
  return n < lines.size() ? std::string(lines[n]) : std::string();
}

}  // namespace fendrix_widget_text_input::area

namespace fendrix_widget_text_input {

namespace {

using area::VisualRow;

// Clamping both ends, and taking max(a, b), means a row that does not match the text gives a
// shorter or empty string rather than an index out of range.
std::string row_text(std::string_view text, const VisualRow& r) {
  const std::string line = area::nth_line(text, r.linea);
  const std::vector<std::size_t> at = area::char_starts(line);
  const std::size_t n = at.size() - 1;
  const std::size_t a = std::min(r.inicio, n), b = std::min(r.fin, n);
  return line.substr(at[a], at[std::max(a, b)] - at[a]);
}

}  // namespace

// The result is 0 both before the first paint and when the padding uses up the whole box;
// visual_layout then does not wrap.
float TextInputState::ancho_ajuste(const Metricas& m) const {
  const float box = ancho_caja->load(std::memory_order_relaxed);
  if (!(box > 1.0f)) return 0.0f;
  return std::max(box - m.pad_izq - m.pad_der, 0.0f);
}

std::pair<std::size_t, std::size_t> TextInputState::line_col_at(float x, float y) const {
  const Metricas m = metricas();
  const std::string t = text();
  const std::vector<VisualRow> rows = area::visual_layout(t, ancho_ajuste(m), m);
  // y is measured from the top of the box, so the vertical scroll is added to reach the content;
  // points above the first row count as row 0.
  const float dy = std::max(y + desplazamiento_y->load(std::memory_order_relaxed) - m.pad_sup, 0.0f);
  // The quotient is limited to the last row while still a float, since converting a float too
  // large for the integer type is undefined. With a line height of 18, dy = 54 gives index 3, or
  // the last row if there are fewer.
  const auto index = static_cast<std::size_t>(std::min(dy / std::max(m.alto_linea, 1e-6f), static_cast<float>(rows.size() - 1)));
  const VisualRow& r = rows[std::min(index, rows.size() - 1)];
  const std::size_t col = col_from_x_pad_m(row_text(t, r), x, m.pad_izq, m);
  return {r.linea, std::min(r.fin, r.inicio + col)};
}

// Placing the caret by pointer drops the remembered x, so the next vertical move measures from the
// new position.
void TextInputState::set_caret_2d(float x, float y) {
  x_deseada.reset();
  const auto [l, c] = line_col_at(x, y);
  editor.set_caret_at(l, c);
}

void TextInputState::extend_sel_2d(float x, float y) {
  x_deseada.reset();
  const auto [l, c] = line_col_at(x, y);
  editor.extend_selection_to(l, c);
}

void TextInputState::place_caret_2d(float x, float y) { place_caret_2d_at(x, y, std::chrono::steady_clock::now()); }

void TextInputState::place_caret_2d_at(float x, float y, Instant t) {
  x_deseada.reset();
  const auto [l, c] = line_col_at(x, y);
  editor.register_click_at(l, c, t);
}

// Moves by wrapped rows, aiming at x_deseada if it is set and otherwise at the caret's x within
// its row. The goal outlives short rows: from x = 80 through a row 30 wide, the next row is again
// searched at 80, as long as nothing has reset x_deseada.
bool TextInputState::move_vertical_visual(int direction, bool extend) {
  const Metricas m = metricas();
  const std::string t = text();
  const std::vector<VisualRow> rows = area::visual_layout(t, ancho_ajuste(m), m);
  const Pos head = editor.cursor.head;
  const std::size_t i = area::caret_vrow(rows, head.line, head.col);
  const float goal = x_deseada ? *x_deseada : area::seg_width(area::nth_line(t, head.line), rows[i].inicio, head.col, m);
  const auto go = [&](std::size_t l, std::size_t c) {
    if (extend) {
      editor.extend_selection_to(l, c);
    } else {
      editor.set_caret_at(l, c);
    }
  };
  // With no row above, the caret goes to the start of the text, and below the last row to its end.
  // The goal is dropped there because the caret has left that x.
  if (direction < 0 && i == 0) {
    go(0, 0);
    x_deseada.reset();
    return true;
  }
  if (direction > 0 && i + 1 >= rows.size()) {
    go(rows.back().linea, rows.back().fin);
    x_deseada.reset();
    return true;
  }
  const VisualRow& r = rows[direction < 0 ? i - 1 : i + 1];
  // col_from_x_pad_m subtracts the padding it is given, so the left padding is added to the goal
  // first.
  const std::size_t col = col_from_x_pad_m(row_text(t, r), m.pad_izq + goal, m.pad_izq, m);
  go(r.linea, std::min(r.fin, r.inicio + col));
  x_deseada = goal;
  return true;
}

// Home and End work on the wrapped row that holds the caret, not on the whole source line.
bool TextInputState::move_horizontal_visual(bool to_end, bool extend) {
  const Metricas m = metricas();
  const std::string t = text();
  const std::vector<VisualRow> rows = area::visual_layout(t, ancho_ajuste(m), m);
  const Pos head = editor.cursor.head;
  const VisualRow& r = rows[area::caret_vrow(rows, head.line, head.col)];
  std::size_t col = r.inicio;
  if (to_end) {
    col = r.fin;
    const std::string line = area::nth_line(t, r.linea);
    // On a wrapped row fin is also the next row's start, where caret_vrow would place the caret,
    // so End stops before the trailing space. For "hello world" split at 6, End goes to column 5.
    // The fin > inicio test comes first because back() needs a non-empty string.
    if (r.fin > r.inicio && r.fin < platform_unicode::scalar_count(line) && row_text(t, r).back() == ' ') col = r.fin - 1;
  }
  x_deseada.reset();
  if (extend) {
    editor.extend_selection_to(r.linea, col);
  } else {
    editor.set_caret_at(r.linea, col);
  }
  return true;
}

std::size_t TextInputState::vrow_del_caret() const {
  const Metricas m = metricas();
  const std::vector<VisualRow> rows = area::visual_layout(text(), ancho_ajuste(m), m);
  return area::caret_vrow(rows, editor.cursor.head.line, editor.cursor.head.col);
}

std::size_t TextInputState::renglones_visuales_de(std::string_view t) const {
  const Metricas m = metricas();
  return area::visual_layout(t, ancho_ajuste(m), m).size();
}

// A single row gives its exact character count. With several, the advance is estimated from the
// width of "0": 200 px of text width and an 8 px zero give 25. The floors prevent a division by
// zero and an advance of 0.
std::size_t TextInputState::avance_en_renglon() const {
  const Metricas m = metricas();
  const std::string t = text();
  const std::vector<VisualRow> rows = area::visual_layout(t, ancho_ajuste(m), m);
  if (rows.size() == 1) return rows[0].fin - rows[0].inicio;
  const float zero = std::max(prefix_width_m("0", 1, m), 1.0f);
  return std::max<std::size_t>(1, static_cast<std::size_t>(ancho_ajuste(m) / zero));
}

bool TextInputState::handle_area(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  return handle_area_at(ev, cb, std::chrono::steady_clock::now());
}

bool TextInputState::handle_area_at(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb,
                                    Instant t) {
  using fendrix_entrada::NamedKey;
  if (const auto* k = std::get_if<TextInputEvent::Key>(&ev.valor)) {
    const fendrix_entrada::KeyEvent& e = k->evento;
    const auto* named = std::get_if<fendrix_entrada::Key::Named>(&e.key.valor);
    // Only presses without Ctrl or Alt move by visual row; Shift extends the selection. Other
    // combinations and key releases go on to the editor.
    if (named && e.state == fendrix_entrada::KeyState::Pressed && !e.modifiers.ctrl && !e.modifiers.alt) {
      switch (named->key) {
        case NamedKey::ArrowUp: return move_vertical_visual(-1, e.modifiers.shift);
        case NamedKey::ArrowDown: return move_vertical_visual(1, e.modifiers.shift);
        case NamedKey::Home: return move_horizontal_visual(false, e.modifiers.shift);
        case NamedKey::End: return move_horizontal_visual(true, e.modifiers.shift);
        default: break;
      }
    }
    x_deseada.reset();
    return apply_key_with_clipboard(e, cb);
  }
  if (const auto* i = std::get_if<TextInputEvent::Ime>(&ev.valor)) {
    x_deseada.reset();
    return apply_ime(i->evento);
  }
  if (const auto* d = std::get_if<TextInputEvent::PointerDown>(&ev.valor)) {
    // Clearing the flag makes the next drag event set a fresh anchor.
    arrastrando = false;
    ultimo_puntero = {d->x, d->y};
    place_caret_2d_at(d->x, d->y, t);
    return true;
  }
  if (const auto* g = std::get_if<TextInputEvent::PointerDrag>(&ev.valor)) {
    // The first drag event puts the caret, and so the selection's anchor, at the press point.
    // After that only the increments count: a press at x = 40 followed by dx 3 and 5 extends to 43
    // and then 48.
    if (!arrastrando) {
      set_caret_2d(g->x, g->y);
      ultimo_puntero = {g->x, g->y};
      arrastrando = true;
    }
    ultimo_puntero.first += g->dx;
    ultimo_puntero.second += g->dy;
    extend_sel_2d(ultimo_puntero.first, ultimo_puntero.second);
    return true;
  }
  // A release ends the drag but returns false, as a secondary click does.
  if (std::holds_alternative<TextInputEvent::PointerUp>(ev.valor)) arrastrando = false;
  return false;
}

}  // namespace fendrix_widget_text_input
