// The editor state's pointer, selection, scrolling, folding and soft-wrap
// operations.

#include <algorithm>
#include <cmath>
#include <limits>

#include "fendrix_widget_text_editor/state.hpp"

namespace fendrix_widget_text_editor::state {

namespace {

namespace pl = fendrix_widget_text_editor_core::plegado;
using namespace std::chrono_literals;

// Longest gap that keeps a click run going. The test against it is inclusive, so a second click
// exactly 450 ms after the first still counts.
constexpr auto kRunWindow = 450ms;

// Floors a non-negative float, saturating at 0 and the largest value.
std::size_t floor_sat(float x) {
  // The negated test also sends NaN to 0; casting NaN to an integer would be undefined.
  if (!(x > 0.0f)) return 0;
  // The largest size_t may round up when turned into a float, so the comparison has to be >=.
  // Casting a value at or past that limit would be undefined.
  if (x >= static_cast<float>(std::numeric_limits<std::size_t>::max())) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(x);
}

// Rounds halves up, saturating the same way.
std::size_t round_sat(float x) { return floor_sat(std::floor(x + 0.5f)); }

std::size_t add_sat(std::size_t a, std::size_t b) {
  // Compares against the room left instead of adding first, because an unsigned sum would wrap
  // round to a small number unnoticed.
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

}  // namespace

// --- pointer and selection --------------------------------------------------------

Pos EditorState::pos_en(const geometria::Viewport& v, float x, float y) const {
  const geometria::Disposicion d = disposicion(v.metricas);
  const geometria::Monoespaciada medidor(std::max(v.metricas.ancho_caracter, 0.01f));
  const geometria::Viewport::Posicion p = v.pos_en(d, fuente(), medidor, x, y);
  return Pos{p.linea, p.columna};
}

// The wrap map is refreshed before the hit test because pos_en lays rows out with whatever map is
// stored. With the order reversed, a click after a resize would be resolved against the old rows.
void EditorState::click_en_at(const geometria::Viewport& v, float x, float y, Instant now) {
  preparar_ajuste(v.ancho, v.metricas);
  const Pos p = pos_en(v, x, y);
  register_click_at(p.line, p.col, now);
}

void EditorState::click_en(const geometria::Viewport& v, float x, float y) {
  click_en_at(v, x, y, std::chrono::steady_clock::now());
}

// Counts clicks that land close together in time and place, then acts on the count: caret, word,
// paragraph. Both the time and the position of the latest click are stored, so each click is
// compared with the one just before it and not with the first of the run.
void EditorState::register_click_at(std::size_t line, std::size_t col, Instant now) {
  // A time earlier than the last click also continues the run. The column may differ by one either
  // way, and the smaller column is subtracted from the larger because the unsigned difference
  // would otherwise wrap.
  const bool continues = last_click && (now < *last_click || now - *last_click <= kRunWindow) &&
                         line == last_click_pos.line &&
                         (col > last_click_pos.col ? col - last_click_pos.col : last_click_pos.col - col) <= 1;
  // Cycles 1, 2, 3, 1: after a triple click, 3 % 3 + 1 gives 1, so a fourth quick click places the
  // caret again.
  click_count = continues ? click_count % 3 + 1 : 1;
  last_click = now;
  last_click_pos = Pos{line, col};
  // Forgetting the press point makes the next pointer_drag start a new gesture, even if it reports
  // the same coordinates as the last one.
  drag_origin.reset();
  switch (click_count) {
    case 1: set_caret_at(line, col); break;
    case 2: cursor.select_word(buffer, line, col); break;
    default: cursor.select_paragraph(buffer, line, col); break;
  }
}

void EditorState::register_click(std::size_t line, std::size_t col) {
  register_click_at(line, col, std::chrono::steady_clock::now());
}

void EditorState::set_caret_at(std::size_t line, std::size_t col) {
  cursor.set_caret(buffer, line, col);
  snap_cursor_off_guard(cursor, buffer, guard_lines, 0);
}

void EditorState::select_word_at(std::size_t line, std::size_t col) { cursor.select_word(buffer, line, col); }

void EditorState::select_paragraph_at(std::size_t line, std::size_t col) { cursor.select_paragraph(buffer, line, col); }

// Plants the anchor at the old head only when there is none, so repeated calls during a drag move
// the head and keep the fixed end. The line is clamped first because the column limit depends on
// it; the buffer must have at least one line or the subtraction wraps.
void EditorState::extend_selection_to(std::size_t line, std::size_t col) {
  const std::size_t l = std::min(line, buffer.len_lines() - 1);
  const std::size_t c = std::min(col, buffer.line_len_chars(l));
  if (!cursor.anchor) cursor.anchor = cursor.head;
  cursor.head = Pos{l, c};
  cursor.preferred_col = c;
}

void EditorState::arrastrar_a(const geometria::Viewport& v, float x, float y) {
  preparar_ajuste(v.ancho, v.metricas);
  const Pos p = pos_en(v, x, y);
  extend_selection_to(p.line, p.col);
}

void EditorState::pointer_drag(const geometria::MetricasEditor& m, float px, float py, float dx, float dy) {
  const float h = m.alto_linea, w = m.ancho_caracter;
  const std::size_t t = desplazamiento.fila;
  const float left = geometria::Viewport::kMargenIzquierdo, top = geometria::Viewport::kMargenSuperior;
  if (!drag_origin || drag_origin->first != px || drag_origin->second != py) {
    const std::size_t line = add_sat(floor_sat(std::max(py - top, 0.0f) / h), t);
    const std::size_t col = round_sat(std::max(px - left, 0.0f) / w);
    cursor.set_caret(buffer, line, col);
    snap_cursor_off_guard(cursor, buffer, guard_lines, 0);
    drag_origin = std::pair{px, py};
    drag_delta = {0.0f, 0.0f};
  }
  // dx and dy are steps since the previous call, so they are summed; the head is then worked out
  // from the press point plus the total.
  drag_delta.first += dx;
  drag_delta.second += dy;
  const std::size_t line =
      std::min(add_sat(floor_sat(std::max(py + drag_delta.second - top, 0.0f) / h), t), buffer.len_lines() - 1);
  if (!cursor.anchor) cursor.anchor = cursor.head;
  const std::size_t col =
      std::min(round_sat(std::max(px + drag_delta.first - left, 0.0f) / w), buffer.line_len_chars(line));
  cursor.head = Pos{line, col};
  cursor.preferred_col = col;
}

// --- scrolling ------------------------------------------------------------------------

void EditorState::scroll_by(std::int32_t n) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(desplazamiento.fila));
  // Adds as unsigned because signed overflow is undefined. A result at or below zero then stops at
  // the top: row 5 scrolled by -8 gives -3, hence 0.
  const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + static_cast<std::uint32_t>(n));
  const std::size_t last = buffer.len_lines() - 1;
  desplazamiento.fila = sum <= 0 ? 0 : std::min(static_cast<std::size_t>(sum), last);
  desplazamiento.dentro = 0.0f;
}

// Scrolls as little as possible to bring the caret's buffer line into a window of n lines, and
// does nothing if it is already inside or n is 0.
void EditorState::ensure_caret_visible(std::size_t n) {
  if (n == 0) return;
  const std::size_t c = cursor.head.line;
  std::size_t t = desplazamiento.fila;
  if (c < t) {
    t = c;
  } else if (c - t >= n) {
    t = c - n + 1;
  }
  desplazamiento.fila = std::min(t, buffer.len_lines() - 1);
  desplazamiento.dentro = 0.0f;
}

void EditorState::desplazar_px(const geometria::Viewport& v, float dy) {
  preparar_ajuste(v.ancho, v.metricas);
  desplazamiento = v.desplazar_y(disposicion(v.metricas), dy);
}

void EditorState::asegurar_caret_visible(const geometria::Viewport& v) {
  preparar_ajuste(v.ancho, v.metricas);
  const geometria::Disposicion d = disposicion(v.metricas);
  // Aims at the caret's visual row, not its line, so a caret far along a wrapped line is brought
  // into view too.
  desplazamiento = v.asegurar_fila_visible(d, d.fila_de_pos(cursor.head.line, cursor.head.col));
}

// --- folding ----------------------------------------------------------------------------

std::optional<std::string> EditorState::linea_o_nada(std::size_t line) const {
  if (line >= buffer.len_lines()) return std::nullopt;
  return buffer.line(line);
}

pl::FuenteDeLineas EditorState::fuente() const {
  // The callable holds this and reads the live buffer, so it must not outlive the state. Past the
  // last line it yields nullopt.
  return [this](std::size_t line) { return linea_o_nada(line); };
}

std::vector<pl::Plegable> EditorState::plegables() const {
  std::vector<std::string> lines;
  lines.reserve(buffer.len_lines());
  for (std::size_t l = 0; l < buffer.len_lines(); ++l) lines.push_back(buffer.line(l));
  return pl::plegables(lines);
}

bool EditorState::hay_plegable_en(std::size_t line) const { return pl::hay_plegable_en(line, fuente()); }

std::optional<pl::Plegable> EditorState::plegable_en_linea(std::size_t line) const {
  return pl::plegable_desde(line, fuente());
}

bool EditorState::esta_plegado(std::size_t line) const {
  return std::binary_search(plegadas.begin(), plegadas.end(), line);
}

bool EditorState::alternar_pliegue(std::size_t line) {
  // One search serves all outcomes: it finds an existing fold to erase, or the place where
  // inserting keeps plegadas sorted and free of duplicates, which the binary search in
  // esta_plegado relies on.
  const auto it = std::lower_bound(plegadas.begin(), plegadas.end(), line);
  if (it != plegadas.end() && *it == line) {
    plegadas.erase(it);
    return true;
  }
  if (!plegable_en_linea(line)) return false;
  plegadas.insert(it, line);
  rescatar_caret();
  return true;
}

// Replaces the current folds with the outermost blocks. A block whose header falls inside the last
// one taken is skipped: from blocks 0–9, 2–5 and 12–15, only 0 and 12 are folded.
void EditorState::plegar_todo() {
  std::vector<std::size_t> headers;
  std::optional<std::size_t> last_end;
  for (const pl::Plegable& b : plegables()) {
    if (!last_end || b.cabecera > *last_end) {
      headers.push_back(b.cabecera);
      last_end = b.fin;
    }
  }
  plegadas = std::move(headers);
  rescatar_caret();
}

void EditorState::revelar(std::size_t line) {
  const auto src = fuente();
  std::erase_if(plegadas, [&](std::size_t h) {
    const auto b = pl::plegable_desde(h, src);
    // The header line itself stays visible when folded, so a fold starting at line is kept. Nested
    // folds around line are all removed, and a header that no longer opens a block is left in the
    // list.
    return b && b->cabecera < line && line <= b->fin;
  });
}

void EditorState::revelar_caret() { revelar(cursor.head.line); }

void EditorState::rescatar_caret() {
  const geometria::Disposicion d = disposicion(kMetricasFijas);
  if (const auto span = d.pliegue_que_oculta(cursor.head.line)) {
    cursor.set_caret(buffer, span->desde - 1, 0);
    snap_cursor_off_guard(cursor, buffer, guard_lines, 0);
  }
}

// --- soft wrap ---------------------------------------------------------------------------

void EditorState::set_ajuste(bool on) {
  ajuste = on;
  if (!on) {
    // The key goes with the map; if it stayed, a later preparar_ajuste could match it and return
    // without building a map.
    mapa_ajuste.reset();
    clave_ajuste.reset();
  }
}

bool EditorState::alternar_ajuste() {
  set_ajuste(!ajuste);
  return ajuste;
}

// Rebuilds mapa_ajuste only when its key changes. The key holds no text, so an edit is noticed
// only through generation or the line count. Minimum row counts apply with wrapping on or off, but
// only when there is one per line.
void EditorState::preparar_ajuste(float ancho, const geometria::MetricasEditor& m) {
  const std::size_t lines = buffer.len_lines();
  std::uint64_t firma = 0;
  // Weighting by position makes order count: {1, 2} sums to 5 and {2, 1} to 4.
  for (std::size_t i = 0; i < filas_minimas.size(); ++i) firma += (i + 1) * static_cast<std::uint64_t>(filas_minimas[i]);
  const bool floor_per_line = filas_minimas.size() == lines;
  if (!ajuste) {
    if (!floor_per_line) {
      mapa_ajuste.reset();
      clave_ajuste.reset();
      return;
    }
    // Column count 0 marks an unwrapped map; wrapped keys have at least 8, so the two kinds can't
    // match.
    const ClaveAjuste key{0, generation, lines, firma};
    if (clave_ajuste == key) return;
    mapa_ajuste = std::make_shared<const geometria::MapaAjuste>(
        geometria::MapaAjuste::con_piso(*geometria::MapaAjuste::identidad(lines), filas_minimas));
    clave_ajuste = key;
    return;
  }
  desplazamiento.x = 0.0f;
  // Until a usable width arrives, the previous map and key stay in place. The negated tests also
  // catch NaN.
  if (!(ancho - 20.0f > 0.0f) || !(m.ancho_caracter > 0.01f)) return;
  // A width of 420 with characters 8 wide gives 50 columns; a width of 60 gives 5, which is raised
  // to 8.
  const std::size_t cols = std::max<std::size_t>(floor_sat((ancho - 20.0f) / m.ancho_caracter), 8);
  const ClaveAjuste key{cols, generation, lines, firma};
  if (clave_ajuste == key) return;
  std::optional<geometria::MapaAjuste> map = geometria::MapaAjuste::construir(
      cols, lines, [this](std::size_t l) { return buffer.line_len_chars(l); }, fuente());
  if (!map && floor_per_line) map = geometria::MapaAjuste::identidad(lines);
  if (map && floor_per_line) map = geometria::MapaAjuste::con_piso(std::move(*map), filas_minimas);
  mapa_ajuste = map ? std::make_shared<const geometria::MapaAjuste>(std::move(*map)) : nullptr;
  // Stored even when no map resulted, so the same inputs aren't worked through again on the next
  // call.
  clave_ajuste = key;
}

}  // namespace fendrix_widget_text_editor::state
