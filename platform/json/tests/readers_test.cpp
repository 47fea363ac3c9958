// Focus: the quick reader against the checking one. Wherever the quick one
// reads a document, the two must give the same value: same kinds, same
// content, same positions; and it must leave to the checking one what only
// that one words or reads.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <fmt/format.h>

#include "platform_json/json.hpp"
#include "readers.hpp"

namespace {

using platform_json::Value;
namespace pj = platform_json;
namespace d = platform_json::detail;

// Where two values first differ (kind, content, position, a member's name
// or its position), or "" when they do not.
std::string difference(const Value& a, const Value& b, const std::string& at = "$") {
  if (a.kind() != b.kind()) return at + ": kinds differ";
  if (a.position() != b.position())
    return fmt::format("{}: at {}:{} and {}:{}", at, a.position().line, a.position().column, b.position().line,
                       b.position().column);
  if (const auto* x = a.get<Value::Array>()) {
    const auto& y = *b.get<Value::Array>();
    if (x->size() != y.size()) return at + ": lengths differ";
    for (std::size_t i = 0; i < x->size(); ++i)
      if (auto d = difference((*x)[i], y[i], fmt::format("{}[{}]", at, i)); !d.empty()) return d;
    return "";
  }
  if (const auto* x = a.get<Value::Object>()) {
    const auto& y = *b.get<Value::Object>();
    if (x->size() != y.size()) return at + ": member counts differ";
    for (std::size_t i = 0; i < x->size(); ++i) {
      const auto& m = (*x)[i];
      const auto& n = y[i];
      if (m.key != n.key || m.key_position != n.key_position) return fmt::format("{}: member {} differs", at, i);
      if (auto d = difference(m.value, n.value, at + "." + m.key); !d.empty()) return d;
    }
    return "";
  }
  return a == b ? "" : at + ": values differ";
}

// What the application writes and reads back every day, and the corners of
// the grammar the quick reader takes on.
const char* const kTaken[] = {
    "{}", "[]", " \t\r\n[ ]\n", "0", "-0", "-0.0", "1.5E-3", "2e+10", "123456789012345678",
    "9223372036854775807", "9223372036854775808", "18446744073709551615", "-9223372036854775808",
    "4.9e-324", "1.7976931348623157e308", "true", "false", "null",
    R"("plain")", R"("esc \" \\ \/ \b \f \n \r \t")", R"("\u0041\u00e9\u20AC\u0000")",
    "\"sinastr\xC3\xAD" "a \xE2\x82\xAC \xF0\x9F\x98\x80 \x7F\"",
    R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":[]},"g":{}})",
    "{\n  \"name\": \"Grande\",\n  \"contacts\": [\n    {\n      \"name\": \"Ana\",\n      \"charts\": [\n"
    "        {\n          \"label\": \"natal\",\n          \"birth_data\": {\n            \"year\": 1990,\n"
    "            \"latitude_deg\": -12.0464,\n            \"second\": 0.0\n          }\n        }\n      ]\n"
    "    }\n  ],\n  \"subgroups\": []\n}",
    "[[[[[[[[[[1]]]]]]]]]]", "[1,\r\n2 ,\t3]",
};

// Refusals, and documents only the checking reader reads.
const char* const kLeft[] = {
    "", " ", "{", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "[1 2]", "01", "1.", ".5", "1e", "-", "+1",
    "tru", "nul", "True", "\"open", "\"tab\tinside\"", R"("\x")", R"("\u12")", "\"\xC3(\"", "\"\xED\xA0\x80\"",
    "\"\xC0\xAF\"", "\"\xF4\x90\x80\x80\"", "1 x", "{} {}", "// c\n1", R"({"a":1,"a":2})",
    "\xEF\xBB\xBF{}", R"("\ud83d\ude00")", R"("\udc00")", R"("\ud800")", R"("\ud800x")", "1e400", "-1e400", "1e-400",
    "18446744073709551616", "-9223372036854775809",
};

TEST(QuickReader, ReadsWhatTheCheckingOneReadsTheSameWay) {
  for (const char* text : kTaken) {
    const auto quick = d::parse_quick(text);
    const auto checked = d::parse_checked(text, {});
    ASSERT_TRUE(checked.has_value()) << text << ": " << pj::display(checked.error());
    ASSERT_TRUE(quick.has_value()) << text;
    EXPECT_EQ(difference(*quick, *checked), "") << text;
  }
  // A long object, a pretty document with every kind of value: what the
  // writers make reads back through the quick reader.
  Value::Object long_object;
  for (int i = 0; i < 40; ++i) long_object.push_back({fmt::format("k{}", i), Value(i * 0.25), {}});
  const Value doc(Value::Array{Value(std::move(long_object)), Value("x\ny"), Value(-3), Value(nullptr)});
  for (const std::string& text : {pj::write_pretty(doc), pj::write_compact(doc)}) {
    const auto quick = d::parse_quick(text);
    ASSERT_TRUE(quick.has_value()) << text;
    EXPECT_EQ(difference(*quick, *d::parse_checked(text, {})), "") << text;
  }
}

TEST(QuickReader, LeavesRefusalsAndRareFormsToTheCheckingOne) {
  for (const char* text : kLeft) EXPECT_FALSE(d::parse_quick(text).has_value()) << text;
  const std::string deep = std::string(pj::kMaxDepth + 1, '[') + std::string(pj::kMaxDepth + 1, ']');
  EXPECT_FALSE(d::parse_quick(deep).has_value());
  const std::string deepest = std::string(pj::kMaxDepth, '[') + std::string(pj::kMaxDepth, ']');
  EXPECT_TRUE(d::parse_quick(deepest).has_value());
  // The surrogate pair and the BOM still read, through parse().
  EXPECT_EQ(*pj::parse(R"("\ud83d\ude00")")->get<std::string>(), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(pj::parse("\xEF\xBB\xBF{}").has_value());
}

// Documents one edit away from a well-formed one: wherever the quick reader
// reads one, the checking reader reads it too, to the same value.
TEST(QuickReader, AgreesOnMutatedDocuments) {
  const std::string seed =
      "{\n  \"name\": \"Gr\xC3\xA1nde\",\n  \"n\": [0, -1, 2.5e3, 18446744073709551615, true, null],\n"
      "  \"s\": \"a\\\"b\\u00e9\",\n  \"o\": {\"x\": {}, \"y\": []}\n}";
  const std::string alphabet = "{}[]:,\"\\ \n\t0123456789-+.eEtrufalsn\xC3\xA9\x80\xFF/u";
  std::mt19937 random(20261219);
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = seed;
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
      const std::size_t at = random() % (text.size() + 1);
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = c; break;
      }
    }
    const auto quick = d::parse_quick(text);
    if (!quick) continue;
    ++taken;
    const auto checked = d::parse_checked(text, {});
    ASSERT_TRUE(checked.has_value()) << text << ": " << pj::display(checked.error());
    ASSERT_EQ(difference(*quick, *checked), "") << text;
  }
  EXPECT_GT(taken, 1000);  // the comparison saw many documents, not only refusals
}

}  // namespace
