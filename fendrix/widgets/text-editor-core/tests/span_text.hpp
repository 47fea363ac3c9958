#pragma once
// Span lists written compactly for tables: one letter per class and the
// columns, "F0-3 P3-4", lines joined by " | ".
//   K Keyword, T Type, F Function, S String, N Constant, C Comment,
//   O Operator, U Punctuation, I Identifier, P Plain, - no class

#include <ostream>
#include <string>

#include "fendrix_widget_text_editor_core/highlight.hpp"

namespace span_text {

inline std::string render(const fendrix_widget_text_editor_core::highlight::Lines& lines) {
  static constexpr char kLetters[] = "KTFSNCOUIP-";
  std::string out;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) out += " |";
    for (const auto& s : lines[l]) {
      const auto k = static_cast<std::size_t>(s.kind);
      if (!out.empty()) out += ' ';
      out += kLetters[k < 10 ? k : 10];
      out += std::to_string(s.start) + "-" + std::to_string(s.end);
    }
  }
  return out;
}

}  // namespace span_text

namespace fendrix_widget_text_editor_core::highlight {
// Failure messages print spans as "F0-3".
inline void PrintTo(const Span& s, std::ostream* os) { *os << span_text::render({{s}}); }
}  // namespace fendrix_widget_text_editor_core::highlight
