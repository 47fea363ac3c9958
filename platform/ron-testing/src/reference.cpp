#include "platform_ron_testing/reference.hpp"

#include <cctype>
#include <fstream>

#include "platform_unicode/utf8.hpp"

namespace platform_ron_testing {

namespace {

std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() + 1 && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The byte offset of a position (line and column counted in characters).
std::size_t offset_of(const std::string& doc, platform_ron::Position at) {
  std::size_t i = 0;
  for (std::size_t line = 1; line < at.line && i < doc.size(); ++i) {
    if (doc[i] == '\n') ++line;
  }
  for (std::size_t col = 1; col < at.column && i < doc.size(); ++col) i += platform_unicode::decode_utf8(doc, i).length;
  return i;
}

// Whether byte `offset` lies inside a comment, scanning strings, raw
// strings and comments from the start.
bool inside_comment(const std::string& doc, std::size_t offset) {
  int block = 0;
  bool line = false, string = false;
  std::string raw_end;  // the end of the raw string being scanned: " and its hashes
  const auto identifier_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t i = 0; i < offset && i < doc.size(); ++i) {
    const char c = doc[i], next = i + 1 < doc.size() ? doc[i + 1] : '\0';
    if (!raw_end.empty()) {
      if (doc.compare(i, raw_end.size(), raw_end) == 0) {
        i += raw_end.size() - 1;
        raw_end.clear();
      }
    } else if (line) {
      line = c != '\n';
    } else if (block > 0) {
      if (c == '/' && next == '*') {
        ++block, ++i;
      } else if (c == '*' && next == '/') {
        --block, ++i;
      }
    } else if (string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        string = false;
      }
    } else if (c == 'r' && (i == 0 || !identifier_char(doc[i - 1])) && doc.find_first_not_of('#', i + 1) < doc.size() &&
               doc[doc.find_first_not_of('#', i + 1)] == '"') {
      const std::size_t quote = doc.find_first_not_of('#', i + 1);
      raw_end = "\"" + std::string(quote - i - 1, '#');
      i = quote;
    } else if (c == '"') {
      string = true;
    } else if (c == '/' && next == '/') {
      line = true, ++i;
    } else if (c == '/' && next == '*') {
      block = 1, ++i;
    }
  }
  return line || block > 0;
}

}  // namespace

std::vector<Record> read_fixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Record> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    out.push_back({line.substr(0, space), unescape(std::string_view(line).substr(space + 1))});
  }
  return out;
}

bool in_shared_alphabet(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto d = platform_unicode::decode_utf8(s, i);
    i += d.length;
    const char32_t c = d.scalar;
    if ((c >= 0x20 && c < 0x7F && c != U'\'') || c == U'\t' || c == U'\n' || c == U'·') continue;
    if (std::u32string_view(U"áéíóúñüÁÉÍÓÚÑÜ¿¡").find(c) != std::u32string_view::npos) continue;
    return false;
  }
  return true;
}

const char* deliberate_difference(const std::string& doc, const platform_ron::Error* ours, std::string_view reference) {
  if (ours != nullptr) {
    const std::string& reason = ours->reason;
    // The reference has no nesting limit (and overflows its stack on deep
    // enough input); ours refuses the 129th open bracket.
    if (reason.starts_with("nesting deeper than")) return "nesting beyond 128 levels";
    // The reference turns a finite literal beyond f32 into an infinity.
    if (reason.ends_with("beyond the range of f32")) return "finite number beyond f32";
    // The reference skips comment bytes unchecked; we read the whole text as UTF-8.
    if (reason == "invalid UTF-8" && inside_comment(doc, offset_of(doc, ours->position))) {
      return "ill-formed UTF-8 inside a comment";
    }
    return nullptr;
  }
  // The grammar document's \b and \f, which ron 0.7.1 does not read.
  if (reference.find("Invalid escape") != std::string_view::npos &&
      (doc.find("\\b") != std::string::npos || doc.find("\\f") != std::string::npos)) {
    return "the \\b and \\f escapes";
  }
  return nullptr;
}

}  // namespace platform_ron_testing
