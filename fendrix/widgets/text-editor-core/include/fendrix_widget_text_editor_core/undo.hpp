#pragma once
// The undo history of one editor or text field.
//
//   UndoStack::create()           limit 256, room for 64 entries
//   UndoStack::with_capacity(n)   limit n, room for min(n, 64)
//   push(r)                       records r, empties redo, drops the oldest past the limit
//   push_coalesce(r, coalesce)    merges a typed continuation into the newest entry:
//                                 both pure insertions, the newest not ending in a
//                                 line feed, r without one, r starting where it ended
//   undo(b, c) / redo(b, c)       reverts / repeats one entry and restores its cursor;
//                                 false, changing nothing, when there is none
//   clear()                       empties both lists
//
// Invariants: undo_stack holds at most limit entries after every push (redo
// may briefly hold more back, and never trims); redo_stack is emptied by
// every recorded edit, so a redo follows only undos.

#include <cstddef>
#include <vector>

#include "fendrix_widget_text_editor_core/buffer.hpp"
#include "fendrix_widget_text_editor_core/cursor.hpp"
#include "fendrix_widget_text_editor_core/ops.hpp"

namespace fendrix_widget_text_editor_core::undo {

using ops::EditDelta;

class UndoStack {
 public:
  static constexpr std::size_t kDefaultLimit = 256;
  static constexpr std::size_t kInitialRoom = 64;

  static UndoStack create() { return with_capacity(kDefaultLimit); }
  static UndoStack with_capacity(std::size_t limit);

  void push(EditDelta record);
  void push_coalesce(EditDelta record, bool coalesce);
  bool undo(buffer::Buffer& b, cursor::Cursor& c);
  bool redo(buffer::Buffer& b, cursor::Cursor& c);
  void clear();

  const std::vector<EditDelta>& undo_stack() const { return undo_stack_; }
  const std::vector<EditDelta>& redo_stack() const { return redo_stack_; }
  std::size_t limit() const { return limit_; }

 private:
  std::vector<EditDelta> undo_stack_;
  std::vector<EditDelta> redo_stack_;
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace fendrix_widget_text_editor_core::undo
