// Against the format's reference reader and writer, ron 0.7.1: its answers
// to seeded corpus-shaped documents and a few thousand mutations of them,
// committed in data/ by generate_fixtures.sh.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_shape.hpp"
#include "platform_ron/read.hpp"
#include "platform_ron/write.hpp"
#include "platform_unicode/utf8.hpp"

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

std::vector<std::pair<std::string, std::string>> records(const char* file) {
  std::ifstream in(std::string(VELMOR_TEST_DATA_DIR) + "/" + file, std::ios::binary);
  std::vector<std::pair<std::string, std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    out.emplace_back(line.substr(0, space), unescape(std::string_view(line).substr(space + 1)));
  }
  return out;
}

// The alphabet on which our strings must come out byte for byte as the
// reference writes them: it escapes the apostrophe and some non-printable
// characters that we write as they are.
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

bool in_shared_alphabet(const shape::Corpus& c) {
  for (const auto& a : c.arquetipos) {
    if (!in_shared_alphabet(a.nombre)) return false;
    for (const auto& [k, v] : a.perfil) {
      if (!in_shared_alphabet(k)) return false;
    }
  }
  for (const auto& p : c.pasajes) {
    if (!in_shared_alphabet(p.combinacion) || !in_shared_alphabet(p.texto) || !in_shared_alphabet(p.fuente)) return false;
    for (const auto& [k, v] : p.perfil) {
      if (!in_shared_alphabet(k)) return false;
    }
  }
  return true;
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

// Whether byte `offset` lies inside a comment, scanning strings and comments
// from the start.
bool inside_comment(const std::string& doc, std::size_t offset) {
  int block = 0;
  bool line = false, string = false;
  for (std::size_t i = 0; i < offset && i < doc.size(); ++i) {
    const char c = doc[i], next = i + 1 < doc.size() ? doc[i + 1] : '\0';
    if (line) {
      line = c != '\n';
    } else if (block > 0) {
      if (c == '/' && next == '*') ++block, ++i;
      else if (c == '*' && next == '/') --block, ++i;
    } else if (string) {
      if (c == '\\') ++i;
      else if (c == '"') string = false;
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

// Where we answer otherwise than ron 0.7.1, on purpose.
const char* deliberate_difference(const std::string& doc, const std::expected<shape::Corpus, platform_ron::Error>& ours,
                                  const std::string& reference_answer) {
  if (!ours) {
    const std::string& reason = ours.error().reason;
    // The reference has no nesting limit (and overflows its stack on deep
    // enough input); ours refuses the 129th open bracket.
    if (reason.starts_with("nesting deeper than")) return "nesting beyond 128 levels";
    // The reference turns a finite literal beyond f32 into an infinity.
    if (reason.ends_with("beyond the range of f32")) return "finite number beyond f32";
    // The reference skips comment bytes unchecked; we read the whole text as UTF-8.
    if (reason == "invalid UTF-8" && inside_comment(doc, offset_of(doc, ours.error().position))) {
      return "ill-formed UTF-8 inside a comment";
    }
    return nullptr;
  }
  // The grammar document's \b and \f, which ron 0.7.1 does not read.
  if (reference_answer.find("Invalid escape") != std::string::npos &&
      (doc.find("\\b") != std::string::npos || doc.find("\\f") != std::string::npos)) {
    return "the \\b and \\f escapes";
  }
  return nullptr;
}

TEST(Reference, SameAnswersAsTheReferenceReader) {
  const auto recs = records("reference_read.txt");
  ASSERT_GT(recs.size(), 4000u);  // document and answer lines of 2,064 documents
  std::map<std::string, int> differences;
  int compared_bytes = 0, accepted = 0;
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    ASSERT_EQ(recs[i].first, "D");
    const std::string& doc = recs[i].second;
    const std::string& answer = recs[i + 1].second;
    const bool reference_ok = answer.starts_with("OK ");
    const std::string reference_text = answer.substr(answer.find(' ') + 1);
    const auto ours = platform_ron::from_text<shape::Corpus>(doc);
    if (ours.has_value() != reference_ok) {
      const char* why = deliberate_difference(doc, ours, answer);
      ASSERT_NE(why, nullptr) << "document " << i / 2 << ":\n" << doc << "\nours: "
                              << (ours ? "read" : platform_ron::display(ours.error())) << "\nreference: " << answer;
      ++differences[why];
      continue;
    }
    if (!ours) continue;
    ++accepted;
    const auto again = platform_ron::from_text<shape::Corpus>(reference_text);
    ASSERT_TRUE(again.has_value()) << reference_text;
    ASSERT_EQ(*ours, *again) << "document " << i / 2 << ":\n" << doc << "\nreference wrote: " << reference_text;
    if (in_shared_alphabet(*ours)) {
      ++compared_bytes;
      EXPECT_EQ(platform_ron::write_compact(shape::to_value(*ours)), reference_text) << doc;
    }
  }
  // Measured with the committed fixtures: 368 documents read by both, 176 of
  // them written byte for byte alike; 135 deliberate differences in four
  // classes (beyond f32 38, comment bytes 33, nesting 58, \b and \f 6).
  EXPECT_GE(accepted, 350);
  EXPECT_GE(compared_bytes, 150);
  EXPECT_EQ(differences.size(), 4u);
}

TEST(Reference, PrettyOutputByteForByte) {
  const auto recs = records("reference_pretty.txt");
  ASSERT_GT(recs.size(), 200u);
  std::optional<shape::Corpus> current;
  int compared = 0;
  for (const auto& [tag, text] : recs) {
    if (tag == "D") {
      auto c = platform_ron::from_text<shape::Corpus>(text);
      current.reset();
      if (!c && deliberate_difference(text, c, "OK")) continue;
      ASSERT_TRUE(c.has_value()) << text << "\n" << platform_ron::display(c.error());
      // Strings outside the shared alphabet are written differently on
      // purpose (the reference escapes the apostrophe).
      if (in_shared_alphabet(*c)) current = *c;
      continue;
    }
    if (!current) continue;
    const std::size_t depth = static_cast<std::size_t>(tag[1] - '0');
    platform_ron::PrettyConfig config;
    config.depth_limit = depth;
    ASSERT_EQ(platform_ron::write_pretty(shape::to_value(*current), config), text) << "depth " << depth;
    ++compared;
  }
  EXPECT_GE(compared, 250);  // 270 with the committed fixtures
}

}  // namespace
