// Keys and input-method events of the editor state.

#include <algorithm>

#include "fendrix_widget_text_editor/state.hpp"
#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor::state {

namespace {

namespace ops = fendrix_widget_text_editor_core::ops;
using fendrix_entrada::ImeEvent;
using fendrix_entrada::KeyEvent;
using fendrix_entrada::NamedKey;

// Decodes the whole text into code points. Each step advances by the length the decoder reports,
// so that length must be nonzero for the loop to end.
std::vector<char32_t> scalars(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto d = platform_unicode::decode_utf8(s, i);
    out.push_back(d.scalar);
    i += d.length;
  }
  return out;
}

// Covers the C0 range, DEL and the C1 range up to 0x9F. Tab and newline are in it, so typed_text
// refuses them; they reach the buffer through the Tab and Enter cases of named_key instead.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool alnum(char32_t c) { return platform_unicode::is_alphabetic(c) || platform_unicode::is_numeric(c); }

// Quotes close themselves, so opener and closer are the same character. Closing brackets and
// ordinary characters give nullopt; insert_pair may only be called for characters that have a
// closer.
std::optional<char32_t> closer_of(char32_t c) {
  switch (c) {
    case U'(': return U')';
    case U'[': return U']';
    case U'{': return U'}';
    case U'"': case U'\'': case U'`': return c;
    default: return std::nullopt;
  }
}

bool is_closing_bracket(char32_t c) { return c == U')' || c == U']' || c == U'}'; }
bool is_quote(char32_t c) { return c == U'"' || c == U'\'' || c == U'`'; }

// Motions as the per-cursor machinery takes them.
template <auto M>
void motion(Cursor& c, const Buffer& b, bool extend) {
  (c.*M)(b, extend);
}

// Adapts an operation to the EditOp signature, where an empty optional means that a cursor had
// nothing to edit. An operation returning a plain delta thus counts as an edit for every cursor it
// runs on.
template <typename F>
EditorState::EditOp always(F f) {
  return [f](Buffer& b, Cursor& c) -> std::optional<EditDelta> { return f(b, c); };
}

}  // namespace

// Goes through the clipboard version, so the generation count and the guard snapping apply here as
// well. The null clipboard lives only for this call.
EditOutcome EditorState::apply_key(const KeyEvent& ev) {
  fendrix_widget_text_editor_core::clipboard::NullClipboard none;
  return apply_key_with_clipboard(ev, none);
}

// Wraps dispatch with the work common to all keys: one generation step per key that edited, then
// moving the caret off guard lines. Handled means that something other than the text changed, so
// the generation stays.
EditOutcome EditorState::apply_key_with_clipboard(const KeyEvent& ev,
                                                  fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  if (ev.state == fendrix_entrada::KeyState::Released) return EditOutcome::Ignored;
  // Taken before dispatch moves the cursor, because the direction of the snap below is judged from
  // it.
  const auto l0 = static_cast<std::uint32_t>(cursor.head.line);
  const EditOutcome out = dispatch(ev, cb);
  if (out == EditOutcome::Ignored) return out;
  if (out == EditOutcome::Edited) ++generation;
  // Ignored keys have already returned, so only a key that did something can snap the caret. A
  // live selection is left alone, since moving its head would change what is selected.
  if (!guard_lines.empty() && !cursor.has_selection()) {
    const auto change = static_cast<std::int32_t>(static_cast<std::uint32_t>(cursor.head.line) - l0);
    snap_off_guards(change > 0 ? 1 : change < 0 ? -1 : 0);
  }
  return out;
}

EditOutcome EditorState::dispatch(const KeyEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  // Meta counts as Ctrl from here on, so both modifiers reach the same shortcuts.
  const bool ctrl = ev.modifiers.ctrl || ev.modifiers.meta;
  if (const auto* named = std::get_if<fendrix_entrada::Key::Named>(&ev.key.valor)) {
    if (named->key == NamedKey::Escape) {
      // With a single cursor there is nothing to cancel, and Ignored leaves Escape to the caller.
      if (extra_cursors.empty()) return EditOutcome::Ignored;
      extra_cursors.clear();
      return EditOutcome::Handled;
    }
    return named_key(named->key, ev, ctrl);
  }
  // std::get throws if the variant holds anything but Character here, so another kind of key would
  // need its own branch above.
  const std::string& key = std::get<fendrix_entrada::Key::Character>(ev.key.valor).text;
  // Shortcuts are matched on the key, while plain typing inserts the text the event produced,
  // which can be absent or differ from the key.
  if (ctrl) return ctrl_character(key, ev, cb);
  return typed_text(ev.text);
}

// An operation that changed nothing becomes Ignored, so the caller does not advance the generation
// for it.
EditOutcome EditorState::edit_all_outcome(const EditOp& op) {
  return apply_edit_all(op) ? EditOutcome::Edited : EditOutcome::Ignored;
}

// Works in stages whose order matters: keys that ignore Ctrl, then Ctrl+Alt with a vertical arrow,
// then the other Ctrl combinations, then plain keys. Each stage returns for what it takes, so the
// last one runs only without Ctrl.
EditOutcome EditorState::named_key(NamedKey k, const KeyEvent& ev, bool ctrl) {
  const bool shift = ev.modifiers.shift;
  const bool alt = ev.modifiers.alt;
  // Tries the move by visual rows first and falls back to the motion by buffer lines when
  // mover_renglones returns false. Negative rows go up.
  const auto vertical = [&](std::int64_t rows, const Motion& by_line) {
    if (!mover_renglones(rows, shift)) apply_move_all(by_line, shift);
    return EditOutcome::Handled;
  };
  const auto page = static_cast<std::int64_t>(options.page_lines);
  const std::size_t page_lines = options.page_lines;
  const auto page_up = [page_lines](Cursor& c, const Buffer& b, bool e) { c.move_page_up(b, e, page_lines); };
  const auto page_down = [page_lines](Cursor& c, const Buffer& b, bool e) { c.move_page_down(b, e, page_lines); };

  // Keys that mean the same with or without Ctrl.
  switch (k) {
    case NamedKey::Enter:
      // A single-line editor leaves Enter to the caller, which can then give it another use.
      if (options.single_line) return EditOutcome::Ignored;
      apply_edit_all(always(ops::insert_newline_auto_indent));
      return EditOutcome::Edited;
    case NamedKey::Tab: {
      const bool spaces = options.use_spaces;
      const std::size_t width = options.indent_width;
      if (shift) return edit_all_outcome([=](Buffer& b, Cursor& c) { return ops::dedent(b, c, spaces, width); });
      return edit_all_outcome(
          [=](Buffer& b, Cursor& c) -> std::optional<EditDelta> { return ops::indent_or_insert_tab(b, c, spaces, width); });
    }
    case NamedKey::PageUp: return vertical(-page, page_up);
    case NamedKey::PageDown: return vertical(page, page_down);
    default: break;
  }

  // Must come before the plain Ctrl switch, which would otherwise take these arrows as simple
  // moves. The new cursor's line is counted from the primary cursor, and its column is the
  // preferred one.
  if (ctrl && alt && (k == NamedKey::ArrowUp || k == NamedKey::ArrowDown)) {
    const std::size_t line = cursor.head.line;
    if (k == NamedKey::ArrowUp) {
      if (line == 0) return EditOutcome::Ignored;
      add_cursor_at(line - 1, cursor.preferred_col);
    } else {
      // Adding one to the line, not subtracting one from the count, keeps the unsigned comparison
      // from wrapping.
      if (line + 1 >= buffer.len_lines()) return EditOutcome::Ignored;
      add_cursor_at(line + 1, cursor.preferred_col);
    }
    return EditOutcome::Handled;
  }

  if (ctrl) {
    switch (k) {
      case NamedKey::ArrowUp: return vertical(-1, motion<&Cursor::move_up>);
      case NamedKey::ArrowDown: return vertical(1, motion<&Cursor::move_down>);
      case NamedKey::Backspace: return edit_all_outcome(ops::delete_word_backward);
      case NamedKey::Delete: return edit_all_outcome(ops::delete_word_forward);
      case NamedKey::Home:
        apply_move_all(
            [](Cursor& c, const Buffer&, bool e) {
              // Without Shift the selection is dropped. With Shift an existing anchor stays, so
              // the selection grows, and a missing one is set to the old head; that has to happen
              // before the head moves to the start.
              if (!e) {
                c.anchor.reset();
              } else if (!c.anchor) {
                c.anchor = c.head;
              }
              c.head = Pos{0, 0};
              c.preferred_col = 0;
            },
            shift);
        return EditOutcome::Handled;
      case NamedKey::End: apply_move_all(motion<&Cursor::move_doc_end>, shift); return EditOutcome::Handled;
      case NamedKey::ArrowLeft: apply_move_all(motion<&Cursor::move_word_left>, shift); return EditOutcome::Handled;
      case NamedKey::ArrowRight: apply_move_all(motion<&Cursor::move_word_right>, shift); return EditOutcome::Handled;
      // Unlisted named keys stop here under Ctrl, so they never fall through to typed_text.
      default: return EditOutcome::Ignored;
    }
  }

  switch (k) {
    case NamedKey::Backspace: return edit_all_outcome(ops::delete_backward);
    case NamedKey::Delete: return edit_all_outcome(ops::delete_forward);
    case NamedKey::Home:
      // The edge of the visual row is tried first; the start of the whole line is used only when
      // borde_de_renglon declines. End works the same way.
      if (!borde_de_renglon(true, shift)) apply_move_all(motion<&Cursor::move_home>, shift);
      return EditOutcome::Handled;
    case NamedKey::End:
      if (!borde_de_renglon(false, shift)) apply_move_all(motion<&Cursor::move_end>, shift);
      return EditOutcome::Handled;
    case NamedKey::ArrowUp:
      if (alt) return edit_all_outcome(ops::move_line_up);
      return vertical(-1, motion<&Cursor::move_up>);
    case NamedKey::ArrowDown:
      if (alt) return edit_all_outcome(ops::move_line_down);
      return vertical(1, motion<&Cursor::move_down>);
    case NamedKey::ArrowLeft: apply_move_all(motion<&Cursor::move_left>, shift); return EditOutcome::Handled;
    case NamedKey::ArrowRight: apply_move_all(motion<&Cursor::move_right>, shift); return EditOutcome::Handled;
    // A named key without a case above still inserts whatever text its event carries; without
    // text, typed_text ignores it.
    default: return typed_text(ev.text);
  }
}

// Undoes or redoes one step and reports it through record_input_edit as an ordinary edit. An empty
// stack gives Ignored.
EditOutcome EditorState::history(bool redo) {
  const auto& list = redo ? undo.redo_stack() : undo.undo_stack();
  if (list.empty()) return EditOutcome::Ignored;
  // Copied up front, because the undo or redo below may alter the stack it is read from.
  EditDelta d = list.back();
  // Undoing is the reverse edit: if "x" was replaced by "ab", the undo removes "ab" and inserts
  // "x". A redo repeats the delta as stored.
  if (!redo) std::swap(d.removed, d.inserted);
  if (!(redo ? undo.redo(buffer, cursor) : undo.undo(buffer, cursor))) return EditOutcome::Ignored;
  record_input_edit(d);
  return EditOutcome::Edited;
}

EditOutcome EditorState::ctrl_character(const std::string& key, const KeyEvent& ev,
                                        fendrix_widget_text_editor_core::clipboard::Clipboard& cb) {
  // The size is in bytes, so a key outside ASCII, which takes at least two bytes in UTF-8, matches
  // no shortcut.
  if (key.size() != 1) return EditOutcome::Ignored;
  char ch = key[0];
  // With Shift held the key may arrive as 'Z'. Folding the case lets it reach the 'z' case, where
  // Shift selects redo.
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  switch (ch) {
    case 'a':
      if (ev.modifiers.alt) return EditOutcome::Ignored;
      select_all();
      return EditOutcome::Handled;
    case 'c':
      if (auto t = selected_text()) {
        cb.set(*t);
        return EditOutcome::Handled;
      }
      return EditOutcome::Ignored;
    case 'd': return edit_all_outcome(always(ops::duplicate_line));
    case 'v': {
      std::optional<std::string> t = cb.get();
      if (!t || t->empty()) return EditOutcome::Ignored;
      // Replaces characters one for one, so "a\r\nb" becomes "a", two spaces and "b".
      if (options.single_line) std::replace_if(t->begin(), t->end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      EditDelta d = ops::replace_selection(buffer, cursor, *t);
      // Has to read the delta before the push below moves it away.
      record_input_edit(d);
      undo.push(std::move(d));
      return EditOutcome::Edited;
    }
    case 'x': {
      const std::optional<std::string> t = selected_text();
      if (!t) return EditOutcome::Ignored;
      // The text goes to the clipboard before the selection is deleted from the buffer.
      cb.set(*t);
      EditDelta d = ops::replace_selection(buffer, cursor, "");
      record_input_edit(d);
      undo.push(std::move(d));
      return EditOutcome::Edited;
    }
    case 'y': return history(true);
    case 'z': return history(ev.modifiers.shift);
    case '/': {
      // A view into the options, so the token must not change while the edit runs.
      const std::string_view prefix = options.comment_token;
      return edit_all_outcome([prefix](Buffer& b, Cursor& c) { return ops::toggle_line_comment(b, c, prefix); });
    }
    default: return EditOutcome::Ignored;
  }
}

// Inserts typed text, adding or stepping over a closing character when pairing applies. One
// control character anywhere refuses the whole text.
EditOutcome EditorState::typed_text(const std::optional<std::string>& text) {
  if (!text || text->empty()) return EditOutcome::Ignored;
  const std::vector<char32_t> cs = scalars(*text);
  if (std::any_of(cs.begin(), cs.end(), is_control)) return EditOutcome::Ignored;
  // Pairing looks at the neighbours of one caret, so it needs a single cursor, no selection and
  // exactly one code point. Everything else goes to the plain insertion at the end.
  if (options.auto_pairs && !options.single_line && extra_cursors.empty() && !cursor.has_selection() &&
      cs.size() == 1) {
    const char32_t c = cs[0];
    const std::size_t o = buffer.pos_to_offset(cursor.head.line, cursor.head.col);
    const std::optional<char32_t> n = buffer.char_at(o);
    // At offset 0 there is no previous character, and o - 1 would wrap.
    const std::optional<char32_t> p = o == 0 ? std::nullopt : buffer.char_at(o - 1);
    const bool closing_or_quote = is_closing_bracket(c) || is_quote(c);
    const bool opening_or_quote = c == U'(' || c == U'[' || c == U'{' || is_quote(c);
    // Types over a closer already there: with the caret between "(" and ")", typing ")" only moves
    // past it. At the end of the buffer n is empty and never equals c. The text is unchanged,
    // hence Handled.
    if (closing_or_quote && n == c) {
      cursor.move_right(buffer, false);
      return EditOutcome::Handled;
    }
    // No pair for a quote after a letter or digit, as the apostrophe in "don't", nor for an opener
    // right before a word, as "(" before "foo". Characters that open nothing are plain too, so
    // closer_of below has a value whenever it is dereferenced.
    const bool plain = is_closing_bracket(c) || (is_quote(c) && p && alnum(*p)) ||
                       (opening_or_quote && n && (alnum(*n) || *n == U'_')) || !opening_or_quote;
    if (!plain) {
      insert_pair(c, *closer_of(c));
      return EditOutcome::Edited;
    }
  }
  apply_edit_all_co(*text, extra_cursors.empty());
  return EditOutcome::Edited;
}

// Keeps the composition in preedit, outside the buffer, until a commit inserts it. Events that
// only end a composition return Handled if there was one to clear, and Ignored otherwise.
EditOutcome EditorState::apply_ime_event(const ImeEvent& ev) {
  const bool had = preedit.has_value();
  if (std::holds_alternative<ImeEvent::Enabled>(ev.valor)) return EditOutcome::Ignored;
  if (const auto* p = std::get_if<ImeEvent::Preedit>(&ev.valor)) {
    if (!p->text.empty()) {
      // Each event carries the whole composition, so it replaces the previous one.
      preedit = Preedit{p->text, p->cursor};
      return EditOutcome::Handled;
    }
    preedit.reset();
    return had ? EditOutcome::Handled : EditOutcome::Ignored;
  }
  if (const auto* c = std::get_if<ImeEvent::Commit>(&ev.valor)) {
    // Cleared before the text is looked at, so an empty commit also ends the composition.
    preedit.reset();
    if (c->text.empty()) return had ? EditOutcome::Handled : EditOutcome::Ignored;
    const std::string text = c->text;
    // Goes in as it is, without the control check or the pairing of typed_text.
    const bool edited = apply_edit_all(
        [&text](Buffer& b, Cursor& cur) -> std::optional<EditDelta> { return ops::replace_selection(b, cur, text); });
    if (!edited) return EditOutcome::Ignored;
    // This path does not pass through apply_key_with_clipboard, so it counts its own edit.
    ++generation;
    return EditOutcome::Edited;
  }
  preedit.reset();
  return had ? EditOutcome::Handled : EditOutcome::Ignored;
}

}  // namespace fendrix_widget_text_editor::state
