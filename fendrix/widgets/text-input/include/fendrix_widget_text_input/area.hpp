#pragma once
// The multi-line area's rows: lines (split at "\n") wrapped into visual rows
// at a pixel width, breaking after the last space that fits or inside a word,
// never with fewer than one character per row.
//
//   VisualRow{linea, inicio, fin}     a row's line and its columns [inicio, fin)
//   visual_layout(text, width, m)     the rows, line by line; a width ≤ 1 wraps nothing;
//                                     the empty text is one row (0, 0, 0)
//   caret_vrow(rows, line, col)       the row holding the caret
//   seg_width(text, a, b, m)          the width of columns [a, b) of a line's text
//   medir_con(ts, text, m), measure_prefix(ts, text, n, m)   measuring with a given typesetter
//   nth_line(text, n)                 the n-th line, "" past the last
//
// The area's operations on the state are TextInputState's handle_area(_at),
// line_col_at, set_caret_2d, extend_sel_2d, place_caret_2d(_at),
// move_vertical_visual, move_horizontal_visual and the row queries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_widget_text_input/medir.hpp"

namespace fendrix_text {
class Typesetter;
}

namespace fendrix_widget_text_input::area {

struct VisualRow {
  std::size_t linea = 0;
  std::size_t inicio = 0;
  std::size_t fin = 0;
  bool operator==(const VisualRow&) const = default;
};

std::vector<VisualRow> visual_layout(std::string_view text, float width, const Metricas& m);
std::size_t caret_vrow(const std::vector<VisualRow>& rows, std::size_t line, std::size_t col);
float seg_width(std::string_view text, std::size_t a, std::size_t b, const Metricas& m);
float medir_con(fendrix_text::Typesetter& ts, std::string_view text, const Metricas& m);
float measure_prefix(fendrix_text::Typesetter& ts, std::string_view text, std::size_t n, const Metricas& m);
std::string nth_line(std::string_view text, std::size_t n);

}  // namespace fendrix_widget_text_input::area
