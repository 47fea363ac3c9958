#pragma once
// The complete state of one editable text: buffer, primary and extra cursors,
// undo history, options, and what pointer handling, scrolling, folding, soft
// wrap, input-method composition and highlighting keep between events.
//
// Keys and input method
//   apply_key_with_clipboard(ev, cb)  Edited / Handled / Ignored; Meta counts
//                                     as Ctrl; released keys are Ignored
//   apply_key(ev)                     the same with a clipboard that holds nothing
//   apply_ime_event(ev)               compositions and commits; never snaps
//   insert_pair(open, close)          both at the caret, the caret between
//   apply_edit_all(op), apply_edit_all_co(text, merge), apply_move_all(m)
//                                     one edit or motion at every cursor, from the
//                                     last head offset back, then dedupe_cursors
// Guard lines: lines the caret may not rest on; a cursor on one is moved to the
//   nearest other line in the direction of its move, else the other way.
// Rows: with soft wrap on and a map prepared, vertical moves, Home and End go by
//   rows of the wrap map rather than by lines.
// Pointer and scrolling: pos_en, click_en(_at), register_click(_at) (runs of up
//   to three presses within 450 ms on one line and one column), drags,
//   scroll_by, ensure_caret_visible, desplazar_px, asegurar_caret_visible.
// Folding: plegadas holds the folded headers; rescatar_caret moves a hidden
//   caret to its fold's header.
// Soft wrap: preparar_ajuste rebuilds the shared map only when its key
//   (columns, generation, lines, signature of filas_minimas) changes.
// Highlighting: highlighted_spans hands the pending syntax-tree edits over and
//   caches by generation and language.
//
// Every change of the text through the state raises `generation` by one and
// appends its InputEdit to `pending_edits` (undo and redo included, the undone
// record with its texts swapped); only set_text drops the syntax trees instead.
// A copy shares the text storage and the wrap map and takes a fresh owner id
// for the highlighter's trees.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_widget_text_editor/geometria.hpp"
#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/clipboard.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"
#include "fendrix_widget_text_editor_core/diagnostics.hpp"
#include "fendrix_widget_text_editor_core/find.hpp"
#include "fendrix_widget_text_editor_core/highlight.hpp"
#include "fendrix_widget_text_editor_core/ops.hpp"
#include "fendrix_widget_text_editor_core/plegado.hpp"
#include "fendrix_widget_text_editor_core/undo.hpp"

namespace fendrix_widget_text_editor::state {

using fendrix_widget_text_editor_core::buffer::Buffer;
using fendrix_widget_text_editor_core::cursor::Cursor;
using fendrix_widget_text_editor_core::cursor::Pos;
using fendrix_widget_text_editor_core::diagnostics::Diagnostic;
using fendrix_widget_text_editor_core::highlight::InputEdit;
using fendrix_widget_text_editor_core::highlight::Language;
using fendrix_widget_text_editor_core::highlight::Span;
using fendrix_widget_text_editor_core::ops::EditDelta;
using fendrix_widget_text_editor_core::undo::UndoStack;
using Instant = std::chrono::steady_clock::time_point;

struct EditorOptions {
  std::string_view comment_token = "//";  // a static text
  std::size_t indent_width = 2;
  std::size_t page_lines = 12;
  bool use_spaces = true;
  bool single_line = false;
  bool auto_pairs = true;
  bool operator==(const EditorOptions&) const = default;
};

struct Preedit {
  std::string text{};  // never empty while stored
  std::optional<std::pair<std::size_t, std::size_t>> cursor{};
  bool operator==(const Preedit&) const = default;
};

enum class EditOutcome : std::uint8_t { Edited, Handled, Ignored };

struct HighlightCache {
  std::vector<std::vector<Span>> spans{};
  std::uint64_t generation = 0;
  Language language = Language::Text;
};

struct ClaveAjuste {
  std::size_t columnas = 0;  // 0: the one-row-per-line map kept while wrap is off
  std::uint64_t generacion = 0;
  std::size_t lineas = 0;
  std::uint64_t firma = 0;
  bool operator==(const ClaveAjuste&) const = default;
};

// The highlighter's owner id of one state: fresh at construction and on copy,
// carried along by a move.
class Propietario {
 public:
  Propietario() : id_(fendrix_widget_text_editor_core::highlight::nuevo_propietario()) {}
  Propietario(const Propietario&) : Propietario() {}
  Propietario& operator=(const Propietario&) {
    id_ = fendrix_widget_text_editor_core::highlight::nuevo_propietario();
    return *this;
  }
  Propietario(Propietario&& o) noexcept : id_(o.id_) { o.id_ = fendrix_widget_text_editor_core::highlight::nuevo_propietario(); }
  Propietario& operator=(Propietario&& o) noexcept {
    std::swap(id_, o.id_);
    return *this;
  }
  std::uint64_t id() const { return id_; }

 private:
  std::uint64_t id_;
};

// The row metrics that only matter for the row structure.
inline constexpr geometria::MetricasEditor kMetricasFijas{12.0f, 16.8f, 7.2f, 42.0f, 0, 0, 0};

class EditorState {
 public:
  using EditOp = std::function<std::optional<EditDelta>(Buffer&, Cursor&)>;
  using Motion = std::function<void(Cursor&, const Buffer&, bool)>;

  EditorState();
  static EditorState create() { return EditorState(); }
  static EditorState with_options(EditorOptions options);

  // --- text ---
  void set_text(std::string_view text);
  std::string text() const { return buffer.text(); }
  bool is_empty() const { return buffer.is_empty(); }
  std::size_t line_count() const { return buffer.len_lines(); }
  bool has_selection() const { return cursor.has_selection(); }
  std::optional<std::string> selected_text() const;
  void select_all();
  std::vector<Cursor> all_cursors() const;
  void add_cursor_at(std::size_t line, std::size_t col);
  void dedupe_cursors();

  // --- keys and input method ---
  EditOutcome apply_key_with_clipboard(const fendrix_entrada::KeyEvent& ev,
                                       fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  EditOutcome apply_key(const fendrix_entrada::KeyEvent& ev);
  EditOutcome apply_ime_event(const fendrix_entrada::ImeEvent& ev);
  void insert_pair(char32_t open, char32_t close);
  bool apply_edit_all(const EditOp& op);
  void apply_edit_all_co(std::string_view text, bool merge);
  void apply_move_all(const Motion& motion, bool extend);
  static InputEdit compute_input_edit(std::size_t start_byte, std::size_t start_row, std::size_t start_col,
                                      const EditDelta& delta);

  // --- guard lines ---
  void set_guard_lines(std::vector<std::size_t> lines);
  bool is_guard_line(std::size_t line) const;
  void snap_off_guards(std::int32_t direction);
  static void snap_cursor_off_guard(Cursor& c, const Buffer& b, const std::vector<std::size_t>& guards,
                                    std::int32_t direction);

  // --- rows ---
  geometria::Disposicion disposicion(const geometria::MetricasEditor& m) const;
  std::vector<geometria::TramoPlegado> tramos_plegados() const;
  bool mover_renglones(std::int64_t k, bool extend);
  static void mover_un_renglon(const geometria::Disposicion& d, const Buffer& b, Cursor& c, std::int64_t k,
                               bool extend);
  bool borde_de_renglon(bool to_start, bool extend);
  static void borde_de_un_renglon(const geometria::Disposicion& d, const Buffer& b, Cursor& c, bool to_start,
                                  bool extend);

  // --- pointer and selection ---
  Pos pos_en(const geometria::Viewport& v, float x, float y) const;
  void click_en_at(const geometria::Viewport& v, float x, float y, Instant now);
  void click_en(const geometria::Viewport& v, float x, float y);
  void register_click_at(std::size_t line, std::size_t col, Instant now);
  void register_click(std::size_t line, std::size_t col);
  void set_caret_at(std::size_t line, std::size_t col);
  void select_word_at(std::size_t line, std::size_t col);
  void select_paragraph_at(std::size_t line, std::size_t col);
  void extend_selection_to(std::size_t line, std::size_t col);
  void arrastrar_a(const geometria::Viewport& v, float x, float y);
  void pointer_drag(const geometria::MetricasEditor& m, float px, float py, float dx, float dy);

  // --- scrolling ---
  void scroll_by(std::int32_t n);
  void ensure_caret_visible(std::size_t n);
  void desplazar_px(const geometria::Viewport& v, float dy);
  void asegurar_caret_visible(const geometria::Viewport& v);

  // --- folding ---
  std::optional<std::string> linea_o_nada(std::size_t line) const;
  fendrix_widget_text_editor_core::plegado::FuenteDeLineas fuente() const;
  std::vector<fendrix_widget_text_editor_core::plegado::Plegable> plegables() const;
  bool hay_plegable_en(std::size_t line) const;
  std::optional<fendrix_widget_text_editor_core::plegado::Plegable> plegable_en_linea(std::size_t line) const;
  bool esta_plegado(std::size_t line) const;
  bool alternar_pliegue(std::size_t line);
  void plegar_todo();
  void revelar(std::size_t line);
  void revelar_caret();
  void rescatar_caret();

  // --- soft wrap ---
  void set_ajuste(bool on);
  bool alternar_ajuste();
  void preparar_ajuste(float ancho, const geometria::MetricasEditor& m);

  // --- highlighting, external edits, replace, diagnostics, sticky lines ---
  std::vector<std::vector<Span>> highlighted_spans(Language language) const;
  void registrar_edicion(const EditDelta& delta);
  bool reemplazar_siguiente(const fendrix_widget_text_editor_core::find::FindQuery& q, std::string_view replacement);
  std::size_t reemplazar_todo(const fendrix_widget_text_editor_core::find::FindQuery& q, std::string_view replacement);
  void set_diagnostics(std::vector<Diagnostic> list) { diagnostics = std::move(list); }
  std::vector<std::size_t> lineas_pegajosas(std::size_t line, std::size_t n) const;

  std::uint64_t owner() const { return propietario.id(); }

  Buffer buffer{};
  Cursor cursor{};
  std::vector<Cursor> extra_cursors{};
  UndoStack undo = UndoStack::create();
  EditorOptions options{};
  std::uint64_t generation = 0;
  mutable std::vector<InputEdit> pending_edits{};
  mutable std::optional<HighlightCache> highlight_cache{};
  std::optional<Preedit> preedit{};
  std::vector<Diagnostic> diagnostics{};
  std::vector<std::size_t> guard_lines{};
  std::vector<std::size_t> plegadas{};
  std::vector<std::size_t> filas_minimas{};
  bool ajuste = false;
  std::shared_ptr<const geometria::MapaAjuste> mapa_ajuste{};
  std::optional<ClaveAjuste> clave_ajuste{};
  geometria::Desplazamiento desplazamiento{};
  std::optional<Instant> last_click{};
  Pos last_click_pos{};
  std::uint32_t click_count = 0;
  std::optional<std::pair<float, float>> drag_origin{};
  std::pair<float, float> drag_delta{0.0f, 0.0f};

 private:
  void record_input_edit(const EditDelta& delta);
  EditOutcome dispatch(const fendrix_entrada::KeyEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  EditOutcome named_key(fendrix_entrada::NamedKey k, const fendrix_entrada::KeyEvent& ev, bool ctrl);
  EditOutcome ctrl_character(const std::string& key, const fendrix_entrada::KeyEvent& ev,
                             fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  EditOutcome typed_text(const std::optional<std::string>& text);
  EditOutcome history(bool redo);
  EditOutcome edit_all_outcome(const EditOp& op);
  bool each_cursor_by_rows(const std::function<void(const geometria::Disposicion&, Cursor&)>& move);

  Propietario propietario{};
};

}  // namespace fendrix_widget_text_editor::state
