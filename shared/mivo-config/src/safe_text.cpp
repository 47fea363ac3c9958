// Why: a secret typed into the wrong field ({"theme_drift_hours": "sk-…"}) or
// left in an unterminated string would otherwise travel into warning events
// and error texts through the reader's "invalid type: string \"sk-…\"" or the
// parser's "last read: '\"sk-…'".

#include "safe_text.hpp"

#include <algorithm>

namespace mivo_config::detail {

std::string without_string_values(std::string message) {
  // The typed reader quotes strings with debug_quote: `"` and `\` escaped,
  // so the first unescaped quote ends the value.
  static constexpr std::string_view kString = "string \"";
  for (std::size_t at = message.find(kString); at != std::string::npos; at = message.find(kString, at)) {
    const std::size_t quote = at + kString.size() - 1;
    std::size_t i = quote + 1;
    while (i < message.size() && message[i] != '"') i += message[i] == '\\' ? 2 : 1;
    const std::size_t end = std::min(i + 1, message.size());
    message.erase(quote - 1, end - (quote - 1));  // from the blank before the quote
    at = quote - 1;
  }
  // The parser's excerpt runs to its closing quote, which is followed by
  // "; expected …" or by the end of the text; the last such quote is taken so
  // that a quote inside the excerpt can only cut more, never less.
  static constexpr std::string_view kLastRead = "; last read: '";
  if (const std::size_t at = message.find(kLastRead); at != std::string::npos) {
    const std::size_t expected = message.rfind("'; expected ");
    const std::size_t end = expected != std::string::npos && expected >= at + kLastRead.size() - 1
                                ? expected + 1
                                : message.size();
    message.erase(at, end - at);
  }
  return message;
}

std::string safe_display(const platform_json::Error& error) {
  return platform_json::display(platform_json::Error{without_string_values(error.message), error.position});
}

}  // namespace mivo_config::detail
