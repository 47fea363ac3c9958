#pragma once
// Positions in the editor's text.
//
//   Pos   a line and a column, both counted in characters from 0

#include <cstddef>

namespace fendrix_widget_text_editor_core::cursor {

struct Pos {
  std::size_t line = 0;
  std::size_t col = 0;

  bool operator==(const Pos&) const = default;
};

}  // namespace fendrix_widget_text_editor_core::cursor
