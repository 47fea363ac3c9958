// The editor state: construction, text accessors, cursors, the per-cursor
// machinery, guard lines and row-wise moves.

#include "fendrix_widget_text_editor/state.hpp"

#include <algorithm>

#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor::state {

namespace hl = fendrix_widget_text_editor_core::highlight;

EditorState::EditorState() = default;

EditorState EditorState::with_options(EditorOptions o) {
  EditorState s;
  s.options = o;
  return s;
}

// Replaces the whole text and puts the caret at its end. Guard lines and undo entries refer to
// positions in the old text, so both are cleared.
void EditorState::set_text(std::string_view t) {
  buffer.set_text(t);
  guard_lines.clear();
  const std::size_t last = buffer.len_lines() - 1;
  const std::size_t len = buffer.line_len_chars(last);
  cursor = Cursor{std::nullopt, Pos{last, len}, len};
  undo.clear();
  ++generation;
  // No InputEdit describes a full replacement, so the cached trees can't be adjusted and are
  // dropped.
  hl::invalidate_tree_cache(Language::Rust, owner());
  hl::invalidate_tree_cache(Language::Python, owner());
}

std::optional<std::string> EditorState::selected_text() const {
  if (!cursor.has_selection()) return std::nullopt;
  const auto [s, e] = cursor.selection_range(buffer);
  // An anchor resting on the head selects nothing, and is reported as nullopt instead of an empty
  // string.
  if (s == e) return std::nullopt;
  return buffer.slice(s, e);
}

void EditorState::select_all() {
  extra_cursors.clear();
  const std::size_t last = buffer.len_lines() - 1;
  const std::size_t len = buffer.line_len_chars(last);
  cursor = Cursor{Pos{0, 0}, Pos{last, len}, len};
}

std::vector<Cursor> EditorState::all_cursors() const {
  std::vector<Cursor> out;
  out.reserve(1 + extra_cursors.size());
  out.push_back(cursor);
  out.insert(out.end(), extra_cursors.begin(), extra_cursors.end());
  return out;
}

// Clamps before looking for duplicates, so different requests can meet: on a line of 5 characters,
// columns 5 and 9 both become 5 and the second adds nothing.
void EditorState::add_cursor_at(std::size_t line, std::size_t col) {
  const std::size_t l = std::min(line, buffer.len_lines() - 1);
  const Pos p{l, std::min(col, buffer.line_len_chars(l))};
  if (cursor.head == p) return;
  for (const Cursor& c : extra_cursors) {
    if (c.head == p) return;
  }
  extra_cursors.push_back(Cursor{std::nullopt, p, p.col});
}

// Compares heads only. The primary wins over an extra cursor, and an earlier extra over a later
// one; the selection of a dropped cursor goes with it.
void EditorState::dedupe_cursors() {
  std::vector<Cursor> kept;
  kept.reserve(extra_cursors.size());
  for (const Cursor& c : extra_cursors) {
    if (c.head == cursor.head) continue;
    if (std::any_of(kept.begin(), kept.end(), [&](const Cursor& k) { return k.head == c.head; })) continue;
    kept.push_back(c);
  }
  extra_cursors = std::move(kept);
}

// --- per-cursor machinery -------------------------------------------------------

namespace {

// Rows and the byte column after a text that starts at (row, col).
hl::Point end_point(std::uint32_t row, std::uint32_t col, std::string_view text) {
  const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (breaks == 0) return {row, static_cast<std::uint32_t>(col + text.size())};
  // Only the text after the last newline counts towards the column: "ab\ncd" starting at (2, 4)
  // ends at row 3, column 5 - 2 - 1 = 2.
  return {static_cast<std::uint32_t>(row + breaks), static_cast<std::uint32_t>(text.size() - text.rfind('\n') - 1)};
}

}  // namespace

// Describes one edit in bytes and points, with both ends measured from the same start. At byte 10,
// removing 3 bytes and inserting 5 gives an old end of 13 and a new end of 15.
InputEdit EditorState::compute_input_edit(std::size_t start_byte, std::size_t start_row, std::size_t start_col,
                                          const EditDelta& d) {
  const auto b = static_cast<std::uint32_t>(start_byte);
  const auto r = static_cast<std::uint32_t>(start_row);
  const auto c = static_cast<std::uint32_t>(start_col);
  InputEdit e;
  e.start_byte = b;
  e.old_end_byte = static_cast<std::uint32_t>(b + d.removed.size());
  e.new_end_byte = static_cast<std::uint32_t>(b + d.inserted.size());
  e.start_point = {r, c};
  e.old_end_point = end_point(r, c, d.removed);
  e.new_end_point = end_point(r, c, d.inserted);
  return e;
}

// The text before `at` is the same before and after the edit, so the start is
// measured on the current buffer either way.
void EditorState::record_input_edit(const EditDelta& d) {
  const std::size_t b = buffer.char_to_byte(d.at);
  const std::size_t r = buffer.char_to_line(d.at);
  // The column is in bytes, not characters: after a single two-byte letter on the line it is 2,
  // though the character column is 1.
  pending_edits.push_back(compute_input_edit(b, r, b - buffer.line_to_byte(r), d));
}

namespace {

// The cursors as (index, head offset), last offset first; index 0 is the
// primary, i > 0 the extra cursor i − 1. Stable, so equal offsets keep the
// primary first.
std::vector<std::pair<std::size_t, std::size_t>> back_to_front(const Buffer& b, const Cursor& primary,
                                                               const std::vector<Cursor>& extra) {
  std::vector<std::pair<std::size_t, std::size_t>> order;
  order.reserve(1 + extra.size());
  order.emplace_back(0, b.pos_to_offset(primary.head.line, primary.head.col));
  for (std::size_t i = 0; i < extra.size(); ++i) {
    order.emplace_back(i + 1, b.pos_to_offset(extra[i].head.line, extra[i].head.col));
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  return order;
}

}  // namespace

// Runs op at every cursor, starting from the end of the text, so an edit leaves the positions
// still to be handled untouched: with heads at 3 and 10, inserting at 10 first doesn't shift 3. An
// op that returns nullopt is not recorded, and the result says whether any cursor changed
// something.
bool EditorState::apply_edit_all(const EditOp& op) {
  bool any = false;
  for (const auto& [which, offset] : back_to_front(buffer, cursor, extra_cursors)) {
    Cursor& c = which == 0 ? cursor : extra_cursors[which - 1];
    if (std::optional<EditDelta> d = op(buffer, c)) {
      // Must come before the move below, which gives the delta's strings away.
      record_input_edit(*d);
      undo.push_coalesce(std::move(*d), false);
      any = true;
    }
  }
  // Waits until the loop has ended, because removing cursors earlier would make the indices in the
  // ordering point at the wrong ones.
  dedupe_cursors();
  return any;
}

void EditorState::apply_edit_all_co(std::string_view text, bool merge) {
  for (const auto& [which, offset] : back_to_front(buffer, cursor, extra_cursors)) {
    Cursor& c = which == 0 ? cursor : extra_cursors[which - 1];
    EditDelta d = fendrix_widget_text_editor_core::ops::replace_selection(buffer, c, text);
    record_input_edit(d);
    undo.push_coalesce(std::move(d), merge);
  }
  dedupe_cursors();
}

void EditorState::apply_move_all(const Motion& motion, bool extend) {
  motion(cursor, buffer, extend);
  for (Cursor& c : extra_cursors) motion(c, buffer, extend);
  // Moves can bring cursors together, for instance when several reach the start of the text.
  dedupe_cursors();
}

// Acts on the primary cursor only and inserts at its head. Selected text is not replaced: the
// delta removes nothing and the anchor is dropped.
void EditorState::insert_pair(char32_t open, char32_t close) {
  const Cursor before = cursor;
  const std::size_t o = buffer.pos_to_offset(cursor.head.line, cursor.head.col);
  std::string two;
  platform_unicode::append_utf8(two, open);
  platform_unicode::append_utf8(two, close);
  buffer.insert(o, two);
  // Offsets count characters, so o + 1 lies between the two however many bytes each one takes.
  const Pos head = buffer.offset_to_pos(o + 1);
  cursor = Cursor{std::nullopt, head, head.col};
  EditDelta d{o, {}, two, before, cursor};
  record_input_edit(d);
  undo.push_coalesce(std::move(d), false);
}

// --- guard lines ---------------------------------------------------------------

void EditorState::set_guard_lines(std::vector<std::size_t> lines) {
  // Sorted because is_guard_line and snap_cursor_off_guard look lines up by binary search.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  guard_lines = std::move(lines);
}

bool EditorState::is_guard_line(std::size_t line) const {
  return std::binary_search(guard_lines.begin(), guard_lines.end(), line);
}

void EditorState::snap_off_guards(std::int32_t direction) {
  snap_cursor_off_guard(cursor, buffer, guard_lines, direction);
  for (Cursor& c : extra_cursors) snap_cursor_off_guard(c, buffer, guard_lines, direction);
}

// Moves a caret off a guarded line to the nearest free one, upwards if direction is negative and
// downwards otherwise, trying the other way if that side has none. With guards 3 and 4, a caret on
// 3 goes to 5, or to 2 for direction -1. If every line is guarded, the cursor is left alone.
void EditorState::snap_cursor_off_guard(Cursor& c, const Buffer& b, const std::vector<std::size_t>& guards,
                                        std::int32_t direction) {
  const std::size_t count = b.len_lines();
  if (guards.empty() || count == 0) return;
  const auto guarded = [&](std::int32_t l) {
    return std::binary_search(guards.begin(), guards.end(), static_cast<std::size_t>(static_cast<std::uint32_t>(l)));
  };
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(count));
  const auto l = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::min(c.head.line, count - 1)));
  if (!guarded(l)) return;
  const auto walk = [&](std::int32_t d) -> std::optional<std::int32_t> {
    for (std::int64_t t = static_cast<std::int64_t>(l) + d; t >= 0 && t < n; t += d) {
      if (!guarded(static_cast<std::int32_t>(t))) return static_cast<std::int32_t>(t);
    }
    return std::nullopt;
  };
  const std::int32_t d = direction < 0 ? -1 : 1;
  std::optional<std::int32_t> target = walk(d);
  if (!target) target = walk(-d);
  if (!target) return;
  const auto line = static_cast<std::size_t>(*target);
  // Uses preferred_col without changing it, so a short line doesn't make the caret lose its column
  // for later vertical moves.
  c.head = Pos{line, std::min(b.line_len_chars(line), c.preferred_col)};
  c.anchor.reset();
}

// --- rows -----------------------------------------------------------------------

geometria::Disposicion EditorState::disposicion(const geometria::MetricasEditor& m) const {
  // Uses the wrap map as last built, so callers that know the current width run preparar_ajuste
  // first.
  geometria::Disposicion d =
      geometria::Disposicion::nueva(buffer.len_lines(), std::max(m.alto_linea, 0.1f)).con_ajuste(mapa_ajuste);
  if (!plegadas.empty()) d = std::move(d).con_pliegues(tramos_plegados());
  return d;
}

std::vector<geometria::TramoPlegado> EditorState::tramos_plegados() const {
  std::vector<geometria::TramoPlegado> out;
  const auto src = fuente();
  for (std::size_t h : plegadas) {
    const auto block = fendrix_widget_text_editor_core::plegado::plegable_desde(h, src);
    // The span begins below the header to keep that line visible. Blocks are looked up again in
    // the current text, so a stored header that no longer opens one hides nothing.
    if (block && block->cabecera < block->fin) out.push_back({block->cabecera + 1, block->fin});
  }
  return out;
}

namespace {

// Has to run before the head changes, since a new anchor takes the head's old position.
void extend_rule(Cursor& c, bool extend) {
  if (!extend) {
    c.anchor.reset();
  } else if (!c.anchor) {
    c.anchor = c.head;
  }
}

}  // namespace

// Moves a cursor k visual rows, negative for up, keeping its distance from the row's start. From
// the first row upwards it goes to the start of the text, and from the last row downwards to the
// end.
void EditorState::mover_un_renglon(const geometria::Disposicion& d, const Buffer& b, Cursor& c, std::int64_t k,
                                   bool extend) {
  extend_rule(c, extend);
  const std::size_t r = d.fila_de_pos(c.head.line, c.head.col);
  const geometria::FilaVisual fila = d.linea_de_fila(r);
  // The distance into the row comes from preferred_col: 47 in a row starting at 40 gives 7, so a
  // row starting at 80 yields 87.
  const std::size_t off = c.preferred_col > fila.desde ? c.preferred_col - fila.desde : 0;
  const std::size_t v = d.visibles();
  const std::size_t last = v == 0 ? 0 : v - 1;
  if (k < 0 && r == 0) {
    c.head = Pos{0, 0};
    c.preferred_col = 0;
    return;
  }
  if (k > 0 && r == last) {
    const std::size_t line = b.len_lines() - 1;
    c.head = Pos{line, b.line_len_chars(line)};
    c.preferred_col = c.head.col;
    return;
  }
  // A long jump stops at the outer row and keeps the column; only a move begun on that row goes to
  // the very end of the text.
  const std::int64_t t64 = std::clamp<std::int64_t>(static_cast<std::int64_t>(r) + k, 0, static_cast<std::int64_t>(last));
  const geometria::FilaVisual t = d.linea_de_fila(static_cast<std::size_t>(t64));
  c.preferred_col = t.desde + off;
  // hasta is exclusive, and that column already belongs to the next row. For a row from 40 to 80
  // the caret therefore stops at 79; a line's last row has no hasta and allows the full line
  // length.
  const std::size_t limit = t.hasta ? std::max(*t.hasta - 1, t.desde) : b.line_len_chars(t.linea);
  c.head = Pos{t.linea, std::min(limit, c.preferred_col)};
}

// Goes to the edge of the visual row. On the first row of a line the start is left to move_home,
// and on the last row the end is left to move_end; the rows between use their own bounds.
void EditorState::borde_de_un_renglon(const geometria::Disposicion& d, const Buffer& b, Cursor& c, bool to_start,
                                      bool extend) {
  const geometria::FilaVisual fila = d.linea_de_fila(d.fila_de_pos(c.head.line, c.head.col));
  if (to_start) {
    if (fila.desde == 0) {
      c.move_home(b, extend);
      return;
    }
    extend_rule(c, extend);
    c.head.col = fila.desde;
    c.preferred_col = fila.desde;
    return;
  }
  if (!fila.hasta) {
    c.move_end(b, extend);
    return;
  }
  extend_rule(c, extend);
  c.head.col = std::max(*fila.hasta - 1, fila.desde);
  c.preferred_col = c.head.col;
}

bool EditorState::each_cursor_by_rows(const std::function<void(const geometria::Disposicion&, Cursor&)>& move) {
  // A map can exist with wrapping off, to carry minimum row counts, so both are checked. False
  // tells the caller that no cursor was moved.
  if (!ajuste || !mapa_ajuste) return false;
  // One layout serves every cursor because moving changes no text. Fixed metrics are enough, as
  // only rows and columns are used here.
  const geometria::Disposicion d = disposicion(kMetricasFijas);
  move(d, cursor);
  for (Cursor& c : extra_cursors) move(d, c);
  dedupe_cursors();
  return true;
}

bool EditorState::mover_renglones(std::int64_t k, bool extend) {
  return each_cursor_by_rows(
      [&](const geometria::Disposicion& d, Cursor& c) { mover_un_renglon(d, buffer, c, k, extend); });
}

bool EditorState::borde_de_renglon(bool to_start, bool extend) {
  return each_cursor_by_rows(
      [&](const geometria::Disposicion& d, Cursor& c) { borde_de_un_renglon(d, buffer, c, to_start, extend); });
}

}  // namespace fendrix_widget_text_editor::state
