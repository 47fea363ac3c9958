/*
 * Edits move between two stacks: undo reverts the newest delta on the buffer and hands it to the
 * other stack, and redo reapplies it and hands it back. A new edit empties the redo stack, whose
 * deltas no longer fit the text.
 */
#include "fendrix_widget_text_editor_core/undo.hpp"

#include <algorithm>

#include "platform_unicode/utf8.hpp"

namespace fendrix_widget_text_editor_core::undo {

UndoStack UndoStack::with_capacity(std::size_t limit) {
  UndoStack s;
  s.limit_ = limit;
  s.undo_stack_.reserve(std::min(limit, kInitialRoom));
  return s;
}

void UndoStack::push(EditDelta record) {
  undo_stack_.push_back(std::move(record));
  redo_stack_.clear();
  if (undo_stack_.size() > limit_) {
    // The oldest records go first: with a limit of 3, a fourth push drops one; a limit of 0 keeps
    // none.
    undo_stack_.erase(undo_stack_.begin(), undo_stack_.begin() + static_cast<std::ptrdiff_t>(undo_stack_.size() - limit_));
  }
}

void UndoStack::push_coalesce(EditDelta record, bool coalesce) {
  if (coalesce && !undo_stack_.empty()) {
    EditDelta& e = undo_stack_.back();
    const bool e_insertion = e.removed.empty() && !e.inserted.empty() && e.inserted.back() != '\n';
    const bool r_insertion = record.removed.empty() && !record.inserted.empty() &&
                             record.inserted.find('\n') == std::string::npos;
    // Positions count characters, not bytes: after "añ" (3 bytes) at 5, only an insertion at 7
    // joins it.
    if (e_insertion && r_insertion && record.at == e.at + platform_unicode::scalar_count(e.inserted)) {
      e.inserted += record.inserted;
      e.cursor_after = record.cursor_after;
      redo_stack_.clear();
      return;
    }
  }
  push(std::move(record));
}

bool UndoStack::undo(buffer::Buffer& b, cursor::Cursor& c) {
  if (undo_stack_.empty()) return false;
  EditDelta e = std::move(undo_stack_.back());
  undo_stack_.pop_back();
  c = e.undo(b);
  redo_stack_.push_back(std::move(e));
  return true;
}

bool UndoStack::redo(buffer::Buffer& b, cursor::Cursor& c) {
  if (redo_stack_.empty()) return false;
  EditDelta e = std::move(redo_stack_.back());
  redo_stack_.pop_back();
  c = e.apply(b);
  // Not through push(), which would clear the redo records still waiting.
  undo_stack_.push_back(std::move(e));
  return true;
}

void UndoStack::clear() {
  undo_stack_.clear();
  redo_stack_.clear();
}

}  // namespace fendrix_widget_text_editor_core::undo
