/*
 * Gives the standard phrase for an HTTP status code and encodes text the way HTML forms do. The
 * phrase lookup scans a constant table; the encoder walks its input once, byte by byte, and builds
 * a new string. Neither keeps state between calls, so their order does not matter.
 */
#include <array>
#include <utility>

#include "platform_http/http.hpp"

namespace platform_http {

namespace {
// RFC 9110 section 15, with RFC 6585 (428, 429, 431, 511) and RFC 7725 (451).
constexpr std::array<std::pair<int, std::string_view>, 49> kPhrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {511, "Network Authentication Required"},
}};
}  // namespace

// The view points at a string literal, so it stays valid for the whole run. A code outside the
// table, such as 529, gives nullopt.
std::optional<std::string_view> reason_phrase(int status) {
  for (const auto& [code, phrase] : kPhrases) {
    if (code == status) return phrase;
  }
  return std::nullopt;
}

std::string form_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // A lower bound only: an escaped byte grows to three characters.
  out.reserve(text.size());
  for (const char ch : text) {
    // Plain char may be signed; without the cast 0xC3 would be negative and index before kHex.
    const auto b = static_cast<unsigned char>(ch);
    const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' ||
                      b == '-' || b == '.' || b == '_';
    if (keep) {
      out += ch;
    } else if (b == ' ') {
      out += '+';
    } else {
      // High nibble first: 0xC3 splits into 12 and 3, giving %C3. Escaping is per byte, so a UTF-8
      // ã becomes %C3%A3.
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

}  // namespace platform_http
