// The RON reader and writer: positioned errors, the limits, round trips of
// random value trees, and a hostile mutation run.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "corpus_shape.hpp"
#include "platform_ron/parse.hpp"
#include "platform_ron/read.hpp"
#include "platform_ron/write.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

using platform_ron::Error;
using platform_ron::Value;

// A document that reads gives the word "read" instead of an error text, so one string comparison
// covers both outcomes and a case that unexpectedly succeeds shows up as a plain mismatch.
std::string error_of(std::string_view doc) {
  const auto c = platform_ron::from_text<shape::Corpus>(doc);
  return c ? "read" : platform_ron::display(c.error());
}

// Each row pins both the position and the wording. Lines and columns count from 1, and columns
// count characters, not bytes. In the first row the record's bracket follows "(arquetipos: [ ",
// which is 15 characters long, so the error stands at 1:16: an absent field has no text of its own
// to point at.
TEST(Reading, ErrorsArePlacedAndNamed) {
  struct Case {
    const char* what;
    std::string doc;
    const char* expected;  // display(): "L:C: reason"
  } cases[] = {
      {"missing perfil, at the record's (", R"((arquetipos: [ (nombre: "mars", tipo: planeta)], pasajes: []))",
       "1:16: missing field `perfil`"},
      {"texto twice, at the second", R"((arquetipos: [], pasajes: [(combinacion: "*mars", texto: "a", texto: "b", fuente: "x")]))",
       "1:63: duplicate field `texto`"},
      {"an unknown variant lists the expected ones", R"((arquetipos: [(nombre: "x", tipo: planta, perfil: {})], pasajes: []))",
       "1:35: unknown variant `planta`, expected one of `planeta`, `signo`, `casa`, `aspecto`"},
      {"a wrong record name", "Corpu(arquetipos: [], pasajes: [])", "1:1: expected struct Corpus, found `Corpu`"},
      {"a bare option value without the header",
       R"((arquetipos: [], pasajes: [(combinacion: "*a", texto: "", fuente: "", dominio: psiquico)]))",
       "1:80: invalid type: identifier `psiquico`, expected option (None or Some(…))"},
      {"text after the value", "(arquetipos: [], pasajes: []) x", "1:31: trailing characters after the value"},
      {"an unterminated string, at its quote", "(arquetipos: [(nombre: \"mars, tipo: planeta, perfil: {})], pasajes: [])",
       "1:24: unterminated string"},
      {"an unterminated comment, at its opening", "(arquetipos: [], /* a /* b */ pasajes: [])",
       "1:18: unterminated block comment"},
      // ñandú counts five characters: the byte stands in column 19 of line 3.
      {"an ill-formed byte, at its own column", "(arquetipos: [],\n pasajes: [(combinacion: \"*a\", fuente: \"\",\n    texto: \"ñandú \xFF\")])",
       "3:19: invalid UTF-8"},
      {"an unknown extension", "#![enable(implicit_sum)]\n(arquetipos: [], pasajes: [])",
       "1:11: unknown extension `implicit_sum`"},
      {"a wrong type", R"((arquetipos: "none", pasajes: []))", "1:14: invalid type: string \"none\", expected a sequence"},
  };
  // EXPECT rather than ASSERT, so one wrong message does not hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.doc), c.expected) << c.what;

  // The same bare `psiquico` that the table above sees refused. Only the extension line differs,
  // so the pair shows that the header alone decides whether a value may stand without Some.
  const auto implicit = platform_ron::from_text<shape::Corpus>(
      "#![enable(implicit_some)]\n"
      R"((arquetipos: [], pasajes: [(combinacion: "*a", texto: "", fuente: "", dominio: psiquico)]))");
  // Must stop the test on failure, since the next line dereferences the result.
  ASSERT_TRUE(implicit.has_value());
  EXPECT_EQ(implicit->pasajes.at(0).dominio, shape::Dominio::psiquico);
}

// A parsed value keeps its place in the document, so a caller that rejects its meaning later can
// still report where it stood. In `(k: "mars·")` the opening quote is the fifth character, hence
// 1:5.
TEST(Reading, ConversionErrorsCarryTheCallersText) {
  const auto doc = platform_ron::parse(R"((k: "mars·"))");
  ASSERT_TRUE(doc.has_value());
  const Error e = platform_ron::conversion_error(doc->value.items.at(0), "combinación no reconocida: 'mars·'");
  EXPECT_EQ(platform_ron::display(e), "1:5: combinación no reconocida: 'mars·'");
}

// Gives n lists, one inside the other, with the innermost empty. All brackets share one line, so
// the k-th opening bracket stands in column k.
std::string nested_lists(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }

TEST(Limits, NestingStopsAtTheHundredAndTwentyNinthBracket) {
  // Checks both sides of the limit: 128 levels parse, and with 129 the error names the first
  // bracket that goes too deep, not the end of the text.
  EXPECT_TRUE(platform_ron::parse(nested_lists(128)).has_value());
  const auto deep = platform_ron::parse(nested_lists(129));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(platform_ron::display(deep.error()), "1:129: nesting deeper than 128 levels");

  // In a field the record ignores the record's own bracket is the first level.
  const std::string head = "(arquetipos: [], pasajes: [], nota: ";
  // The record takes one level and 127 lists take the rest, which makes exactly 128.
  EXPECT_EQ(error_of(head + nested_lists(127) + ")"), "read");
  // One list more than fits. The head is 36 ASCII characters, so its size is also its column
  // count, and the 128th bracket after it stands in column 36 + 128 = 164.
  EXPECT_EQ(error_of(head + nested_lists(128) + ")"), "1:" + std::to_string(head.size() + 128) +
                                                         ": nesting deeper than 128 levels");
  // The reference reader overflows its stack here; this one stops at the limit.
  EXPECT_EQ(error_of(head + std::string(100000, '[')), "1:" + std::to_string(head.size() + 128) +
                                                           ": nesting deeper than 128 levels");
  // "Some x" under implicit_some nests without a bracket, and counts the same.
  std::string somes;
  // Each `Some` counts as a level although it opens no bracket, so a limit that counted only
  // brackets would let this recursion run 50,000 deep.
  for (int i = 0; i < 50000; ++i) somes += "Some ";
  const auto implicit = platform_ron::parse("#![enable(implicit_some)]\n" + somes + "1");
  ASSERT_FALSE(implicit.has_value());
  // Only the reason is compared here; the position is left open.
  EXPECT_EQ(implicit.error().reason, "nesting deeper than 128 levels");
}

// A small record with an integer, a float and a string, so that each kind of limit can be tested
// without the corpus types around it.
struct Numbers {
  std::uint8_t small = 0;
  float weight = 0;
  std::string text;
};
// Reads a Numbers record from a parsed value through the same field table mechanism that record
// types use.
platform_ron::Result ron_read(const platform_ron::Context& cx, const Value& v, Numbers& out) {
  using platform_ron::field;
  using platform_ron::Missing;
  // Missing::Default on all three fields lets a test document name just the field it is about; the
  // others keep their initial values.
  static constexpr std::array fields = {field<&Numbers::small>("small", Missing::Default),
                                        field<&Numbers::weight>("weight", Missing::Default),
                                        field<&Numbers::text>("text", Missing::Default)};
  return platform_ron::read_record(cx, v, "Numbers", fields, out);
}

// Expected texts are matched as parts of the reason, so the ten-thousand-digit rows need not spell
// out the number. Note the split for u8: 256 is an integer out of range, while -1 is already the
// wrong type. For f32, 1e39 is refused, yet a written `inf` is accepted.
TEST(Limits, NumbersAndEscapes) {
  const std::string ten_thousand_digits(10000, '7');
  struct Case {
    std::string doc;
    const char* expected;  // "read" or the error's reason
  } cases[] = {
      {"(small: 255)", "read"},
      {"(small: 256)", "integer `256` out of range for u8"},
      {"(small: -1)", "invalid type: number `-1`, expected u8"},
      {"(small: " + ten_thousand_digits + ")", "out of range for u8"},
      {"(weight: " + ten_thousand_digits + ")", "lies beyond the range of f32"},
      {"(weight: 1e39)", "`1e39` lies beyond the range of f32"},
      {"(weight: 3.4028235e38)", "read"},
      {"(weight: inf)", "read"},
      {"(weight: 0x10)", "invalid type: number `0x10`, expected f32"},
      {"(weight: 1_0.5)", "invalid number `1_0.5`"},
      {R"((text: "\u{D800}"))", "names no Unicode scalar value"},
      {R"((text: "\u{110000}"))", "names no Unicode scalar value"},
      {R"((text: "\q"))", "unknown escape"},
  };
  for (const Case& c : cases) {
    const auto r = platform_ron::from_text<Numbers>(c.doc);
    const std::string got = r ? "read" : r.error().reason;
    // The document is cut to 40 characters in the message, or the long digit rows would flood the
    // output.
    EXPECT_NE(got.find(c.expected), std::string::npos) << c.doc.substr(0, 40) << " gave " << got;
  }
  // A literal without a decimal point is accepted for a float field.
  EXPECT_EQ(platform_ron::from_text<Numbers>("(weight: 1)")->weight, 1.0f);
  // The largest finite f32 must come back exactly, neither refused nor rounded to infinity.
  EXPECT_EQ(platform_ron::from_text<Numbers>("(weight: 3.4028235e38)")->weight, std::numeric_limits<float>::max());
  // Too small is not an error, unlike too large: the value rounds to zero.
  EXPECT_EQ(platform_ron::from_text<Numbers>("(weight: 1e-50)")->weight, 0.0f);  // below every subnormal
  // A raw string opened with two # signs closes only at a quote followed by two, so the `"#` in
  // the middle stays part of the text.
  EXPECT_EQ(platform_ron::from_text<Numbers>(R"((text: r##"a"#b"##))")->text, "a\"#b");
  // The expected text adds its NUL as a separate char because a C string literal converted to
  // std::string would end there.
  EXPECT_EQ(platform_ron::from_text<Numbers>(R"((text: "\x41\u{e9}\u{1F600}\b\f\0\'"))")->text,
            std::string("A\u00e9\U0001F600\b\f") + '\0' + "'");
  // Comments anywhere, also on the last line without a line feed.
  EXPECT_EQ(platform_ron::from_text<Numbers>("/* a /* nested */ one */ (small: 1, /* x */) // end")->small, 1);
}

TEST(Writing, CompactAndStringEscapes) {
  // The strings mix characters with a short escape, control characters without one, the line
  // separators, and printable text beyond ASCII. The record's name is given to show that it is not
  // written.
  const Value v = Value::record("Pasaje", {"texto", "dominio", "perfil", "lista"},
                                {Value::string("a\"b\\c\n\r\t" + std::string(1, '\0') + "\x01\x7f\u0085\u2028\u2029 ñ·😀"),
                                 Value::none(), Value::map({}), Value::list({Value::some(Value::ident("vital"))})});
  EXPECT_EQ(platform_ron::write_compact(v).value_or("refused"),
            R"((texto:"a\"b\\c\n\r\t\0\u{1}\u{7f}\u{85}\u{2028}\u{2029} ñ·😀",dominio:None,perfil:{},lista:[Some(vital)]))");
  // An identifier with a space in it cannot be written bare and gets the r# prefix.
  EXPECT_EQ(platform_ron::write_compact(Value::ident("not plain")).value_or("refused"), "r#not plain");
}

// Fills the fields directly so that the value can hold code points no valid character has, such as
// the surrogate 0xD800 or 0x110000, one past the last scalar value.
Value char_value(char32_t c) {
  Value v;
  v.kind = Value::Kind::Char;
  v.character = c;
  return v;
}

// A string or char that would read back as another value is refused, never
// replaced, and the refusal says where it stands.
TEST(Writing, RefusesWhatWouldNotReadBackTheSame) {
  // A map takes its entries as one flat list, key then value, so this is a single entry whose key
  // can be made invalid.
  const auto perfil = [](Value key) { return Value::map({std::move(key), Value::number("1.0")}); };
  // Puts the passage behind a unit in the list, so its index is 1 and a path that always reported
  // the first element would fail. The refusal path reads .field for records, [i] for lists and
  // tuples, and {i} for the i-th map entry.
  const auto doc = [&](Value texto, Value clave) {
    const Value pasaje = Value::record("", {"texto", "perfil"}, {std::move(texto), perfil(std::move(clave))});
    return Value::record("", {"pasajes", "nota"}, {Value::list({Value::unit(), pasaje}), Value::some(Value::unit())});
  };
  const struct {
    Value value;
    const char* reason;  // empty: written
  } cases[] = {
      {doc(Value::string("bien ñ"), Value::string("eje")), ""},
      {doc(Value::string("a\xFF"), Value::string("eje")), "invalid UTF-8 in the string at pasajes[1].texto"},
      {doc(Value::string("\xC3"), Value::string("eje")), "invalid UTF-8 in the string at pasajes[1].texto"},
      {doc(Value::string("\xED\xA0\x80"), Value::string("eje")), "invalid UTF-8 in the string at pasajes[1].texto"},
      {doc(Value::string("t"), Value::string("e\x80")),
       "invalid UTF-8 in the string at pasajes[1].perfil{0} (in the key)"},
      {doc(Value::tuple({Value::string("x"), Value::string("\xC0\xAF")}), Value::string("eje")),
       "invalid UTF-8 in the string at pasajes[1].texto[1]"},
      {Value::string("\xF4\x90\x80\x80"), "invalid UTF-8 in the string at the top"},
      {Value::map({Value::map({Value::string("k"), Value::string("\xFF")}), Value::unit()}),
       "invalid UTF-8 in the string at {0}{0}"},  // inside a key, not the key
      {Value::list({Value::some(char_value(0xD800))}), "a char that is no Unicode scalar value at [0]"},
      {char_value(0x110000), "a char that is no Unicode scalar value at the top"},
  };
  platform_ron::PrettyConfig shallow;
  // With a limit of 1 just the outermost level is spread over lines and the rest goes on one line,
  // so the refusal is checked in both layouts of the pretty writer as well as in the compact one.
  shallow.depth_limit = 1;
  for (const auto& c : cases) {
    for (const platform_ron::PrettyConfig& config : {platform_ron::PrettyConfig{}, shallow}) {
      const auto compact = platform_ron::write_compact(c.value);
      const auto pretty = platform_ron::write_pretty(c.value, config);
      for (const auto* text : {&compact, &pretty}) {
        if (*c.reason == '\0') {
          ASSERT_TRUE(text->has_value()) << text->error().reason;
          EXPECT_TRUE(platform_ron::parse(**text).has_value()) << **text;
        } else {
          ASSERT_FALSE(text->has_value()) << **text;
          // A refused value has no place in a document, so the error carries a default position
          // and display() prints the reason alone, without a line and column.
          EXPECT_EQ(text->error(), (Error{{}, c.reason}));
          EXPECT_EQ(platform_ron::display(text->error()), c.reason);
        }
      }
    }
  }
}

// Floats are written in plain decimal notation with a point and without an exponent, however large
// or small. The largest f32 becomes its shortest digits 34028235, padded with zeros to 39 digits.
// The sign of a negative zero is kept.
TEST(Writing, FloatLiterals) {
  EXPECT_EQ(platform_ron::f32_literal(1.0f), "1.0");
  EXPECT_EQ(platform_ron::f32_literal(1e-7f), "0.0000001");
  EXPECT_EQ(platform_ron::f32_literal(-0.0f), "-0.0");
  EXPECT_EQ(platform_ron::f32_literal(std::numeric_limits<float>::max()), "340282350000000000000000000000000000000.0");
}

// With a limit of 2, the outer record and the list put each item on its own line, indented by four
// spaces and followed by a comma. The inner record is the third level, so it stays on one line
// with no comma after its last field.
TEST(Writing, PrettyBeyondTheDepthLimitStaysOnOneLine) {
  const Value arq = Value::record("", {"nombre", "tipo", "perfil"}, {Value::string("c2"), Value::ident("casa"), Value::map({})});
  const Value doc = Value::record("", {"arquetipos"}, {Value::list({arq})});
  platform_ron::PrettyConfig config;
  config.depth_limit = 2;
  EXPECT_EQ(platform_ron::write_pretty(doc, config).value_or("refused"), "(\n    arquetipos: [\n        (nombre: \"c2\", tipo: casa, perfil: {}),\n    ],\n)");
}

// --- round trips ------------------------------------------------------------

class Trees {
 public:
  // The seed fixes the whole tree, so a failing seed number is enough to rebuild it.
  explicit Trees(unsigned seed) : rng_(seed) {}

  Value value(int depth) {
    // Kinds 0 to 4 have no children and the others may recurse, so drawing from the first five
    // below depth 4 ends the recursion. The numbers of the cases must keep this order.
    const int kind = depth > 4 ? pick(5) : pick(11);
    switch (kind) {
      case 0: return Value::number(platform_ron::f32_literal(f32()));
      case 1: return Value::string(text());
      case 2: return Value::of_bool(pick(2) == 0);
      case 3: return Value::ident(pick(2) ? "vital" : "r_2");
      // The cast can give negative values, so the integers run from -99999 to 99999.
      case 4: return Value::number(std::to_string(static_cast<int>(rng_()) % 100000));
      case 5: return Value::list(several(depth));
      case 6: {
        std::vector<Value> kv;
        // Keys are drawn independently and may repeat; the map must keep repeated entries, since
        // the comparison later checks the number of items.
        for (int i = pick(4); i > 0; --i) {
          kv.push_back(Value::string(text()));
          kv.push_back(value(depth + 1));
        }
        return Value::map(std::move(kv));
      }
      case 7: return pick(2) ? Value::none() : Value::some(value(depth + 1));
      case 8: return Value::tuple(several(depth));
      // Takes both 9 and 10, which makes records twice as likely as each other kind.
      default: {
        std::vector<std::string> names;
        std::vector<Value> values;
        for (int i = pick(4); i > 0; --i) {
          // The counter runs down, so three fields are named campo3, campo2 and campo1: distinct,
          // and not in sorted order, so a reader or writer that reordered them would be noticed.
          names.push_back("campo" + std::to_string(i));
          values.push_back(value(depth + 1));
        }
        return Value::record(pick(2) ? "Nombre" : "", std::move(names), std::move(values));
      }
    }
  }

 private:
  std::mt19937 rng_;
  // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::vector<Value> several(int depth) {
    std::vector<Value> items;
    for (int i = pick(4); i > 0; --i) items.push_back(value(depth + 1));
    return items;
  }

  float f32() {
    // Edge values that random bits would rarely hit: the largest and smallest magnitudes, a
    // subnormal and both zeros. The pick(8) below must match the length of this array.
    static const float special[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                    1e-40f, -0.0f, 0.0f, 1.0f, 0.17921989f, std::numeric_limits<float>::min()};
    if (pick(3) == 0) return special[pick(8)];
    // Random bits rather than a random number from a range, so that every exponent is about
    // equally likely. Infinities and NaNs are replaced by 0.5.
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));
    return std::isfinite(f) ? f : 0.5f;
  }

  std::string text() {
    // Pieces that would end a string, start an escape, a comment or a raw string, or need escaping
    // themselves. Each is whole, well-formed UTF-8, so no combination gives a text the writer must
    // refuse.
    static const char* pieces[] = {"a", "\"", "\\", "\n", "\r", "\t", "\x01", "\x1f", "\x7f", "\u0085", "\u009f",
                                   "\u2028", "\u2029", "ñ", "·", "😀", "'", " ", "/*", "//", "#", "r#\""};
    std::string s;
    for (int i = pick(6); i > 0; --i) {
      // NUL is added by itself because the pieces are C strings and cannot hold one.
      if (pick(20) == 0) s.push_back('\0');
      s += pieces[pick(static_cast<int>(std::size(pieces)))];
    }
    return s;
  }
};

// Record and tuple names are not written, and an empty record or tuple is
// written "()", the unit: the comparison looks through both.
Value without_names(Value v) {
  if (v.kind == Value::Kind::Struct || v.kind == Value::Kind::Tuple) {
    v.text.clear();
    if (v.items.empty()) v = Value::unit();
  }
  // Names and empty records are also removed at every level below, not just at the root.
  for (Value& item : v.items) item = without_names(std::move(item));
  return v;
}

// Structural equality, numbers compared as the f32 bits they read as.
bool same_tree(const Value& a, const Value& b) {
  if (a.kind == Value::Kind::Number && b.kind == Value::Kind::Number) {
    float fa = 0, fb = 0;
    const platform_ron::Context cx;
    if (!ron_read(cx, a, fa) || !ron_read(cx, b, fb)) return false;
    // Comparing bits tells -0.0 from 0.0, which == would call equal. The text must match too, so a
    // number has to keep its spelling.
    return std::bit_cast<std::uint32_t>(fa) == std::bit_cast<std::uint32_t>(fb) && a.text == b.text;
  }
  // The sizes are compared before the loops below, which index both sides by the counts of `a`.
  if (a.kind != b.kind || a.text != b.text || a.boolean != b.boolean || a.items.size() != b.items.size() ||
      a.fields.size() != b.fields.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    if (a.fields[i].text != b.fields[i].text) return false;
  }
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!same_tree(a.items[i], b.items[i])) return false;
  }
  return true;
}

TEST(RoundTrip, RandomTreesReadBackEqual) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Trees trees(seed);
    // The tree is stripped before it is written, so only the parsed side needs stripping in the
    // comparison below.
    const Value tree = without_names(trees.value(0));
    std::vector<std::string> texts = {platform_ron::write_compact(tree).value()};
    // Five depth limits move the boundary between the indented and the one-line layout through the
    // tree. With the compact form that makes six texts for each seed.
    for (std::size_t depth = 1; depth <= 5; ++depth) {
      platform_ron::PrettyConfig config;
      config.depth_limit = depth;
      texts.push_back(platform_ron::write_pretty(tree, config).value());
    }
    for (const std::string& text : texts) {
      const auto back = platform_ron::parse(text);
      ASSERT_TRUE(back.has_value()) << "seed " << seed << ": " << platform_ron::display(back.error()) << "\n" << text;
      ASSERT_TRUE(same_tree(without_names(back->value), tree)) << "seed " << seed << "\n" << text;
    }
  }
}

TEST(RoundTrip, EveryF32ReadsBackBitIdentical) {
  std::mt19937 rng(99);
  const platform_ron::Context cx;
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns reach subnormals, huge values and both signs alike.
    float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (i < 64) f = std::bit_cast<float>(static_cast<std::uint32_t>(i));  // zero and the smallest subnormals
    // A NaN is skipped because its literal does not hold its payload bits, so equality of bits
    // cannot be asked of it.
    if (std::isnan(f)) continue;
    const Value v = Value::number(platform_ron::f32_literal(f));
    float back = 0;
    ASSERT_TRUE(ron_read(cx, v, back).has_value()) << v.text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << v.text;
  }
}

// --- hostile input ---------------------------------------------------------

TEST(Hostile, MutatedDocumentsReadOrFailInPlace) {
  // Holds many constructs in one text: nested comments, a raw string, escapes, a number in hex, a
  // char, a tuple and a field the record ignores. An edit can therefore land inside any of them.
  const std::string seed =
      "#![enable(implicit_some)]\n"
      "Corpus(arquetipos: [Arquetipo(nombre: \"mars\", tipo: planeta, perfil: {\"impulso\": 1.0, \"afecto\": 0.27}),],\n"
      "  pasajes: [(combinacion: \"mars·virgo\", texto: \"ñandú \\u{e9} \\\" r#\\\"x\", fuente: r#\"a\"b\"#,\n"
      "    perfil: {}, dominio: psiquico, nota: [Some((1, 'c', 0x1F, -2.5e3)), {\"k\": None}]), // fin\n"
      "  /* a /* b */ */]) // último";
  // The unedited text must read, or the failures below would say nothing about the edits.
  ASSERT_TRUE(platform_ron::from_text<shape::Corpus>(seed).has_value());
  std::mt19937 rng(2024);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const char* inserts[] = {"(", "[", "{", "\"", "\\", "/*"};
  int read = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string doc = seed;
    for (int edits = 1 + static_cast<int>(pick(3)); edits > 0; --edits) {
      // The added 1 allows an edit at the very end and keeps the divisor above zero when an
      // earlier edit has emptied the text.
      const std::size_t at = pick(doc.size() + 1);
      switch (pick(5)) {
        case 0:
          // Flips one bit of one byte. The guard is needed because a truncation to length 0 may
          // have come first.
          if (!doc.empty()) doc[pick(doc.size())] ^= static_cast<char>(1 << pick(8));
          break;
        case 1: doc.insert(at, inserts[pick(std::size(inserts))]); break;
        case 2: doc.resize(at); break;
        // One time in ten the run may reach 20,000 brackets, otherwise 200; both can pass the
        // nesting limit of 128.
        case 3: doc.insert(at, std::string(1 + pick(pick(10) == 0 ? 20000 : 200), "([{"[pick(3)])); break;
        default: doc.insert(at, 1, static_cast<char>(0x80 + pick(0x80))); break;
      }
    }
    const auto r = platform_ron::from_text<shape::Corpus>(doc);
    if (r) {
      ++read;
      continue;
    }
    // The exact place is not known for a random edit, so the position is only required to lie on a
    // line the document has: the seed has four line feeds and so five lines.
    const platform_ron::Position p = r.error().position;
    ASSERT_GE(p.line, 1u) << doc;
    ASSERT_GE(p.column, 1u) << doc;
    ASSERT_LE(p.line, static_cast<std::size_t>(std::count(doc.begin(), doc.end(), '\n')) + 1) << doc;
    ASSERT_FALSE(r.error().reason.empty());
  }
  // Guards against a run in which nearly all documents fail, which would leave the successful path
  // almost untested.
  EXPECT_GT(read, 100);  // some mutations land in ignored places or in text
}

}  // namespace
