// Focus: the strict reader (positions, refusals, integer widths, record and
// enum forms), the two writers, and a round trip through Python's json module.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "platform_json/json.hpp"
#include "platform_json/read.hpp"
#include "platform_testkit/json_cases.hpp"

namespace {

using platform_json::Error;
using platform_json::Value;
namespace pj = platform_json;

// Parses with the default options and returns a marker on success, so one table can mix accepted
// and refused texts.
std::string error_of(std::string_view text) {
  auto v = pj::parse(text);
  return v ? std::string("<parsed>") : display(v.error());
}

TEST(JsonParse, RefusalsCarryTheirPosition) {
  struct Case {
    const char* text;
    const char* error;  // display text; column = bytes up to and including the culprit
  };
  // Columns count bytes from 1 on each line. In the first text the second name opens at byte 8 and
  // closes at byte 10, hence column 10. The empty text has no byte to point at, so it reports
  // column 0.
  const Case cases[] = {
      // 1. duplicate names, at the second name's closing quote
      {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
      {"{\"z\":{\"q\":1},\n \"z\":2}", "duplicate field `z` at line 2 column 4"},
      // 2. the same name in two different objects is fine
      {R"([{"a":1},{"a":2}])", "<parsed>"},
      // 3. anything but white space after the value
      {"1 x", "syntax error while parsing value - invalid literal; last read: '1 x'; expected end of input at line 1 column 3"},
      {"{} {}", "syntax error while parsing value - unexpected '{'; expected end of input at line 1 column 4"},
      // 4. nothing at all
      {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
      // 5. trailing commas, comments, single quotes are not JSON
      {"[1,]", "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal at line 1 column 4"},
      {"// c\n1", "syntax error while parsing value - invalid literal; last read: '/' at line 1 column 1"},
      // 6. doubles out of range, ill-formed UTF-8, lone surrogates
      {"1e400", "number overflow parsing '1e400' at line 1 column 5"},
      {"\"\xC3(\"", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xC3(' at line 1 column 3"},
      {R"("\ud800")", "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"' at line 1 column 8"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

// With last_duplicate_wins the later member of a name replaces the earlier
// one, in the outer object and in nested ones alike; without it the same
// documents are refused as above.
TEST(JsonParse, LastDuplicateWinsWhenAskedFor) {
  // The single initializer turns on last_duplicate_wins.
  const pj::ParseOptions keep_last{true};
  const auto v = pj::parse(R"({"a":1,"b":{"c":[1],"c":"x","d":0},"a":{"a":2,"a":3}})", keep_last);
  ASSERT_TRUE(v) << pj::display(v.error());
  // The surviving member takes the place of the later one, not the earlier: a now follows b. The
  // object stored under the first a is gone entirely, and its replacement had its own duplicate
  // resolved to 3.
  EXPECT_EQ(pj::write_compact(*v), R"({"b":{"c":"x","d":0},"a":{"a":3}})");
  const auto nested = pj::parse(R"([{"k":1,"k":2}])", keep_last);
  ASSERT_TRUE(nested);
  EXPECT_EQ(pj::write_compact(*nested), R"([{"k":2}])");
  // The nested text again, now without the option. Its second k closes at byte 11, counting the
  // bracket and brace in front.
  const auto refused = pj::parse(R"([{"k":1,"k":2}])");
  ASSERT_FALSE(refused);
  EXPECT_EQ(pj::display(refused.error()), "duplicate field `k` at line 1 column 11");
  // Every other refusal stays.
  EXPECT_FALSE(pj::parse(R"({"a":1,"a":2} x)", keep_last));
}

// A long object looks its names up otherwise than a short one: the name met
// long before is still found, at its own line.
TEST(JsonParse, ADuplicateInALongObjectIsFoundToo) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\n\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\n\"k3\":0}";
  EXPECT_EQ(error_of(text), "duplicate field `k3` at line 42 column 4");
  // 41 members are written and one replaces another, which leaves 40. The replaced k3 moves to the
  // end and carries the later value, 0.
  const auto kept = pj::parse(text, pj::ParseOptions{true});
  ASSERT_TRUE(kept) << pj::display(kept.error());
  const auto& members = *kept->get<pj::Value::Object>();
  ASSERT_EQ(members.size(), 40u);
  EXPECT_EQ(members.back().key, "k3");
  EXPECT_EQ(pj::write_compact(members.back().value), "0");
}

TEST(JsonParse, NestingIsBounded) {
  // Exactly kMaxDepth open brackets must still be read. One more is refused at the bracket that
  // crosses the limit, and column 129 in the message pins that limit at 128.
  const std::string ok = std::string(pj::kMaxDepth, '[') + std::string(pj::kMaxDepth, ']');
  EXPECT_TRUE(pj::parse(ok).has_value());
  const std::string deep = std::string(pj::kMaxDepth + 1, '[') + std::string(pj::kMaxDepth + 1, ']');
  EXPECT_EQ(error_of(deep), "recursion limit exceeded at line 1 column 129");
  // A million open brackets: refused early, no deep recursion anywhere.
  EXPECT_FALSE(pj::parse(std::string(1'000'000, '[')).has_value());
}

TEST(JsonParse, ValuePositionsAreTheirLastCharacter) {
  // Numbers are the case where the lexer reads one byte ahead.
  const auto v = pj::parse("{\n  \"n\": 1.5\n, \"s\": \"ab\", \"k\": [7]}");
  ASSERT_TRUE(v.has_value());
  const auto& o = *v->get<Value::Object>();
  EXPECT_EQ(o[0].value.position(), (pj::Position{2, 10}));
  // A string ends at its closing quote: the text ab sits between the quotes at columns 8 and 11.
  EXPECT_EQ(o[1].value.position(), (pj::Position{3, 11}));
  // Member names follow the same rule and record their own closing quote, here at column 16, apart
  // from the value's position.
  EXPECT_EQ(o[2].key_position, (pj::Position{3, 16}));
  // A container ends at its closing bracket, so the outer object's position is the last byte of
  // the text.
  EXPECT_EQ(v->position(), (pj::Position{3, 22}));
  EXPECT_EQ(pj::parse("12")->position(), (pj::Position{1, 2}));  // ends at end of input
}

TEST(JsonParse, NumbersKeepTheirKind) {
  EXPECT_EQ(*pj::parse("-5"), Value(-5));
  EXPECT_EQ(*pj::parse("5"), Value(5u));
  // This is 2^64 - 1, the largest number that stays an integer; the last check below goes one
  // higher. 2^64 is a power of two, so the double there is exact.
  EXPECT_EQ(*pj::parse("18446744073709551615"), Value(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(pj::parse("5.0")->kind(), Value::Kind::Float);
  // The fraction is part of the value's identity: equality looks at the kind as well as the
  // number, so 5.0 does not collapse into 5.
  EXPECT_NE(*pj::parse("5.0"), *pj::parse("5"));
  // Beyond 64 bits an integer becomes the nearest double, as in serde_json.
  EXPECT_EQ(*pj::parse("18446744073709551616"), Value(18446744073709551616.0));
}

// Parses and then reads into T. An error from either stage is displayed the same way, so the
// expected texts cover both.
template <class T>
std::string read_error(std::string_view text) {
  auto r = pj::from_text<T>(text);
  return r ? std::string("<read>") : display(r.error());
}

TEST(JsonRead, IntegerWidthsAndTypes) {
  struct Case {
    std::string got;
    const char* want;
  };
  // The numbers sit on the edges of each type: 4294967295 is the last u32 and 4294967296 is
  // refused, while -2147483648 is the last i32 going down. 9223372036854775808 is 2^63, one too
  // many for i64, so it is held unsigned and fails against max. A number of the right type but out
  // of range is an invalid value; 1990.0 for an integer is an invalid type. Columns include the
  // quotes, so the string "5" ends at column 3.
  const Case cases[] = {
      {read_error<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {read_error<std::uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {read_error<std::uint32_t>("4294967295"), "<read>"},
      {read_error<std::int32_t>("1990.5"), "invalid type: floating point `1990.5`, expected i32 at line 1 column 6"},
      {read_error<std::int32_t>("1990.0"), "invalid type: floating point `1990.0`, expected i32 at line 1 column 6"},
      {read_error<std::int32_t>("-2147483649"), "invalid value: integer `-2147483649`, expected i32 at line 1 column 11"},
      {read_error<std::int32_t>("-2147483648"), "<read>"},
      {read_error<std::int64_t>("9223372036854775808"), "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"},
      {read_error<std::uint8_t>("256"), "invalid value: integer `256`, expected u8 at line 1 column 3"},
      {read_error<std::int64_t>("\"5\""), "invalid type: string \"5\", expected i64 at line 1 column 3"},
      {read_error<std::int32_t>("null"), "invalid type: null, expected i32 at line 1 column 4"},
      {read_error<double>("true"), "invalid type: boolean `true`, expected f64 at line 1 column 4"},
      {read_error<double>("30"), "<read>"},
      {read_error<std::string>("[]"), "invalid type: sequence, expected a string at line 1 column 2"},
      {read_error<bool>("{}"), "invalid type: map, expected a boolean at line 1 column 2"},
      {read_error<std::vector<std::string>>("[\"a\",3]"), "invalid type: integer `3`, expected a string at line 1 column 6"},
      {read_error<std::vector<std::string>>("\"a\""), "invalid type: string \"a\", expected a sequence at line 1 column 3"},
      {read_error<std::optional<std::int32_t>>("null"), "<read>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(*pj::from_text<double>("30"), 30.0);
  // The lowest i64 has no positive counterpart in 64 signed bits, so this would fail if the digits
  // were read first and negated as signed afterwards.
  EXPECT_EQ(*pj::from_text<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // The arrow goes through the expected to the optional inside it: the read succeeded and produced
  // an empty optional.
  EXPECT_EQ(pj::from_text<std::optional<std::int32_t>>("null")->has_value(), false);
  // This is the largest float written out as a double, which shows that the bound in the float
  // reader is inclusive.
  EXPECT_EQ(*pj::from_text<float>("3.4028234663852886e38"), std::numeric_limits<float>::max());
}

// A small record and enum to exercise the record and enum forms.
enum class Shade : std::uint8_t { Light, DarkGrey, Ink };
// The order must match the enumerators of Shade, because a name is turned into a value by its
// index: dark-grey is at index 1 and reads as DarkGrey.
constexpr std::array<std::string_view, 3> kShades = {"light", "dark-grey", "ink"};

// The initializers are what an absent member leaves behind. Shade starts at Ink rather than at the
// zero enumerator Light, so a default that was lost would show.
struct Pen {
  std::int32_t width = 0;
  Shade shade = Shade::Ink;
  std::optional<std::string> note;
  bool operator==(const Pen&) const = default;
};

// These overloads are found by argument-dependent lookup, so they have to stay in the same
// namespace as Shade and Pen.
pj::Result json_read(const Value& v, Shade& out) { return pj::read_enum(v, kShades, out); }
pj::Result json_read(const Value& v, Pen& out) {
  // The order here is also the order of the array form: [4,"dark-grey","n"] fills width, shade and
  // note. Width has no Missing::Default and is therefore required, while the other two may be
  // absent.
  static constexpr std::array fields = {
      pj::field<&Pen::width>("width"),
      pj::field<&Pen::shade>("shade", pj::Missing::Default),
      pj::field<&Pen::note>("note", pj::Missing::Default),
  };
  return pj::read_record(v, "struct Pen", fields, out);
}

// Checks that a record reads from an object or an array, and an enum from a string or a one-member
// object, with the same defaults and refusals throughout.
TEST(JsonRead, RecordAndEnumForms) {
  struct Case {
    const char* text;
    std::optional<Pen> want;
    const char* error;
  };
  // A missing member is reported at the end of the object, since only there is it known to be
  // absent: {"shade":"ink"} is 15 bytes long, hence column 15. A null width is present, so it is a
  // type error and not a missing field. The last case lacks width and also has a bad shade; the
  // shade is reported because it is met first.
  const Case cases[] = {
      // 1. object form, any order, unknown members skipped, defaults kept
      {R"({"shade":"light","width":3,"x":{"deep":[1]}})", Pen{3, Shade::Light, {}}, nullptr},
      {R"({"width":3})", Pen{3, Shade::Ink, {}}, nullptr},
      {R"({"width":3,"note":null})", Pen{3, Shade::Ink, {}}, nullptr},
      // 2. array form, short arrays take the defaults
      {R"([4,"dark-grey","n"])", Pen{4, Shade::DarkGrey, "n"}, nullptr},
      {R"([4])", Pen{4, Shade::Ink, {}}, nullptr},
      {R"([])", std::nullopt, "invalid length 0, expected struct Pen with 3 elements at line 1 column 2"},
      {R"([4,"ink",null,1])", std::nullopt, "invalid length 4, expected struct Pen with 3 elements at line 1 column 16"},
      // 3. missing and wrong members
      {R"({"shade":"ink"})", std::nullopt, "missing field `width` at line 1 column 15"},
      {R"({"width":null})", std::nullopt, "invalid type: null, expected i32 at line 1 column 13"},
      {R"("pen")", std::nullopt, "invalid type: string \"pen\", expected struct Pen at line 1 column 5"},
      // 4. the enum: exact strings only, or {"name": null}
      {R"({"width":1,"shade":{"ink":null}})", Pen{1, Shade::Ink, {}}, nullptr},
      {R"({"width":1,"shade":"Ink"})", std::nullopt, "unknown variant `Ink`, expected one of `light`, `dark-grey`, `ink` at line 1 column 24"},
      {R"({"width":1,"shade":{"dark_grey":null}})", std::nullopt, "unknown variant `dark_grey`, expected one of `light`, `dark-grey`, `ink` at line 1 column 31"},
      {R"({"width":1,"shade":{"ink":1}})", std::nullopt, "invalid type: integer `1`, expected unit at line 1 column 27"},
      // 5. a type error met before the end wins over a missing member
      {R"({"shade":"x"})", std::nullopt, "unknown variant `x`, expected one of `light`, `dark-grey`, `ink` at line 1 column 12"},
  };
  platform_testkit::expect_json_reads<Pen>(cases);
}

// Each case was accepted, or answered badly, before: pinned here.
TEST(JsonFaults, NulByteNoLongerEndsTheDocument) {
  using namespace std::string_literals;
  // The s suffix keeps the literal's full length. Passed as a plain C string, the text would end
  // at the NUL and the reader would never see it. The first object takes seven bytes, so the NUL
  // is at column 8.
  EXPECT_EQ(error_of("{\"a\":1}\0{\"a\":2}"s), "NUL byte in JSON text at line 1 column 8");
  // Inside a string the NUL gets the same message as outside one, not the one for an unescaped
  // control character.
  EXPECT_EQ(error_of("[\"a\0\"]"s), "NUL byte in JSON text at line 1 column 4");
  EXPECT_EQ(error_of("1\n\0"s), "NUL byte in JSON text at line 2 column 1");
}

TEST(JsonFaults, ByteOrderMarkIsSkippedAndCountedInColumns) {
  const auto v = pj::parse("\xEF\xBB\xBF[7]");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, Value(Value::Array{7}));
  // The mark takes three bytes, so the bracket opens at column 4 and closes at column 6. In the
  // next text the extra comma moves the closing bracket to column 7.
  EXPECT_EQ(v->position(), (pj::Position{1, 6}));
  EXPECT_EQ(error_of("\xEF\xBB\xBF[7,]"), "syntax error while parsing value - unexpected ']'; expected '[', '{', or a "
                                        "literal at line 1 column 7");
  // Only at the very start: anywhere else the bytes are no white space.
  EXPECT_NE(error_of(" \xEF\xBB\xBF[7]"), "<parsed>");
}

TEST(JsonFaults, Float32OverflowIsRefusedRatherThanReadAsInfinity) {
  // 1e39 is a perfectly good double, so parsing succeeds and it is the float reader that refuses.
  // Its message needs the exponent form, since the plain one would run to forty digits.
  EXPECT_EQ(read_error<float>("1e39"), "invalid value: floating point `1e39`, expected f32 at line 1 column 4");
  // The check is on the magnitude, so large negative numbers are refused too.
  EXPECT_EQ(read_error<float>("-3.5e38"), "invalid value: floating point `-3.5e38`, expected f32 at line 1 column 7");
  EXPECT_EQ(read_error<std::vector<float>>("[1,1e300]"),
            "invalid value: floating point `1e300`, expected f32 at line 1 column 8");
}

TEST(JsonFaults, ErrorTextsQuoteAtMost40CharactersOfTheToken) {
  // The last character takes two bytes so that a limit counted in bytes would show: forty of these
  // characters are 44 bytes and must still be quoted whole.
  const std::string ten = "abcdefghi\xC3\xB1";  // ten characters, eleven bytes
  const std::string forty = ten + ten + ten + ten;
  const std::string huge(1 << 16, 'x');
  const std::size_t n = huge.size();
  struct Case {
    std::string text;
    std::string error;
  };
  // What counts as the token differs. In a syntax error it includes the opening quote, leaving
  // room for 39 letters; a duplicate name is quoted without it, leaving 40. The number shows its
  // leading 1 and 39 zeros, and ends at 1 + 100 + 4 = 105. The second long name closes at 2n + 8:
  // two names, their four quotes, the brace, the colon, the 1 and the comma. The 22 bytes taken
  // from forty are 20 whole characters, so no character is split.
  const Case cases[] = {
      {"\"" + huge, "syntax error while parsing value - invalid string: missing closing quote; last read: '\"" +
                        huge.substr(0, 39) + fmt::format("…' at line 1 column {}", n + 1)},
      {"\"" + forty.substr(0, 22) + "\n\"", "syntax error while parsing value - invalid string: control character "
                                          "U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
                                          forty.substr(0, 22) + "<U+000A>' at line 2 column 0"},
      {"1" + std::string(100, '0') + "e400", "number overflow parsing '1" + std::string(39, '0') + "…' at line 1 column 105"},
      {"{\"" + huge + "\":1,\"" + huge + "\":2}",
       "duplicate field `" + huge.substr(0, 40) + fmt::format("…` at line 1 column {}", 2 * n + 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.text), c.error);
    // A bound in bytes on the whole message, whatever its wording, although the longest tokens
    // here are 65536 bytes.
    EXPECT_LE(error_of(c.text).size(), 200u);
  }
  // Forty characters exactly are quoted whole, one more is cut.
  EXPECT_EQ(pj::clip_token(forty), forty);
  // The ellipsis comes on top of the forty characters, so a clipped token is 41 characters long.
  EXPECT_EQ(pj::clip_token(forty + "z"), forty + "…");
  // Typed readers clip as well, here through variant_named. The position still refers to the full
  // token: n letters and two quotes.
  EXPECT_EQ(read_error<Shade>("\"" + huge + "\""),
            "unknown variant `" + huge.substr(0, 40) + "…`, expected one of `light`, `dark-grey`, `ink` at line 1 " +
                fmt::format("column {}", n + 2));
  // The same clipping by another route: invalid_type takes its text from unexpected_text, which
  // clips before it adds the quotes.
  EXPECT_EQ(read_error<std::int32_t>("\"" + huge + "\""),
            "invalid type: string \"" + huge.substr(0, 40) + "…\", expected i32 at line 1 column " + std::to_string(n + 2));
}

TEST(JsonFaults, EnumOfAnotherTypeNamesTheVariants) {
  const std::string variants = "expected one of `light`, `dark-grey`, `ink`";
  struct Case {
    const char* text;
    std::string error;
  };
  // The object form needs exactly one member, so both the empty object and the one with two valid
  // names are refused as a map. Each column is the end of the shade value and not of the record:
  // the empty object fills columns 20 and 21.
  const Case cases[] = {
      {R"({"width":1,"shade":{}})", "invalid type: map, " + variants + " at line 1 column 21"},
      {R"({"width":1,"shade":0})", "invalid type: integer `0`, " + variants + " at line 1 column 20"},
      {R"({"width":1,"shade":null})", "invalid type: null, " + variants + " at line 1 column 23"},
      {R"({"width":1,"shade":{"ink":null,"light":null}})", "invalid type: map, " + variants + " at line 1 column 44"},
  };
  for (const auto& c : cases) EXPECT_EQ(display(pj::from_text<Pen>(c.text).error()), c.error) << c.text;
}

// A reader that asks for its member's name, as identifier readers do.
struct Tagged {
  std::string tag;
  bool operator==(const Tagged&) const = default;
};
pj::Result json_read(const Value& v, Tagged& out) {
  // A tag is valid when it is exactly three bytes long, which makes it easy to fail in each
  // position below.
  if (const auto* s = v.get<std::string>(); s != nullptr && s->size() == 3) {
    out.tag = *s;
    return {};
  }
  // The final true sets wants_field. The reader doesn't know which member it is reading, so it
  // leaves the name to in_field.
  return std::unexpected(pj::Error{"invalid tag", v.position(), true});
}
struct Holder {
  Tagged first;
  std::optional<Tagged> second;
};
pj::Result json_read(const Value& v, Holder& out) {
  static constexpr std::array fields = {pj::field<&Holder::first>("first"),
                                        pj::field<&Holder::second>("second", pj::Missing::Default)};
  return pj::read_record(v, "struct Holder", fields, out);
}

TEST(JsonRead, MemberErrorsThatAskForTheirFieldAreNamed) {
  // The error rises from an optional member, so the wrapping must not hide the request for a name.
  EXPECT_EQ(read_error<Holder>(R"({"first":"abc","second":"ab"})"), "field `second`: invalid tag at line 1 column 28");
  // In array form the element has no name in the text; the name in the message comes from the
  // field table.
  EXPECT_EQ(read_error<Holder>(R"(["abcd"])"), "field `first`: invalid tag at line 1 column 7");
  // A vector element belongs to no field, so nothing answers the request and the message stays
  // bare.
  EXPECT_EQ(read_error<std::vector<Tagged>>(R"(["x"])"), "invalid tag at line 1 column 4");
}

TEST(JsonWrite, CompactAndPrettyForms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Members are written in the order given here, not sorted. The string mixes characters that need
  // an escape with 0x7f and a non-ASCII letter, which go out as they are.
  const Value doc(Value::Object{
      {"s", "a\"b\\c\n\x01\x7f é/"},
      {"i", -3},
      {"big", std::numeric_limits<std::uint64_t>::max()},
      {"f", Value::Array{30.0, 0.1, -0.0, 1e21, 1e-7, nan, Value::float32(0.1f), Value::float32(232.0f)}},
      {"e", Value::Array{}},
      {"o", Value::Object{}},
      {"n", Value::Object{{"t", true}, {"z", nullptr}}},
  });
  // Numbers are written without an exponent here, unlike in error messages: 1e21 becomes 22 digits
  // followed by .0. Whole floats keep their .0 so that they read back as floats, negative zero
  // keeps its sign, NaN becomes null, and 0.1f is spelled with its short float digits.
  EXPECT_EQ(pj::write_compact(doc),
            "{\"s\":\"a\\\"b\\\\c\\n\\u0001\x7f é/\",\"i\":-3,\"big\":18446744073709551615,"
            "\"f\":[30.0,0.1,-0.0,1000000000000000000000.0,0.0000001,null,0.1,232.0],\"e\":[],\"o\":{},"
            "\"n\":{\"t\":true,\"z\":null}}");
  const Value small(Value::Object{{"a", Value::Array{1, 2}}, {"e", Value::Array{}}, {"n", Value::Object{{"t", true}}}});
  EXPECT_EQ(pj::write_pretty(small),
            "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"e\": [],\n  \"n\": {\n    \"t\": true\n  }\n}");
  // Level 1 moves the member to four spaces and the closing brace to two, but the opening brace
  // stays unindented, as it would follow a member name.
  EXPECT_EQ(pj::write_pretty(Value::Object{{"t", true}}, 1), "{\n    \"t\": true\n  }");
  // Ill-formed UTF-8 in a string built in code is written as U+FFFD.
  EXPECT_EQ(pj::write_compact(Value("a\xC3(\xED\xA0\x80")), "\"a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

TEST(JsonWrite, ReadsBackEqual) {
  // The numbers would expose lost precision: 123456789012345678 is above 2^53 and can't pass
  // through a double intact, 1.7976931348623157e308 is the largest double, and 2.5e-300 needs some
  // three hundred zeros in plain form.
  const Value doc(Value::Object{
      {"s", "tab\t\"q\" \\ ñ 漢 🙂"},
      {"nums", Value::Array{0, -1, 1.5, 2.5e-300, 1.7976931348623157e308, 123456789012345678}},
      {"nested", Value::Array{Value::Object{{"k", Value::Array{}}}, nullptr, false}},
  });
  // The compact, pretty and shifted texts differ in white space alone, so all three must parse to
  // the same value.
  for (const std::string& text : {pj::write_compact(doc), pj::write_pretty(doc), pj::write_pretty(doc, 3)}) {
    const auto back = pj::parse(text);
    ASSERT_TRUE(back.has_value()) << display(back.error());
    EXPECT_EQ(*back, doc) << text;
  }
}

// Python's json module (an independent reader) reads every document the
// writers produce; where Python spells numbers as we do, its own compact and
// indent=2 output is byte-for-byte ours.
TEST(JsonWrite, PythonReadsOurDocuments) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("platform_json_py_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Doc {
    Value value;
    bool same_spelling;  // Python writes 1e21 as 1e+21, so that one compares as values only
  };
  // The second document compares as values because Python also spells 1e-7 differently, as 1e-07.
  // The others hold numbers that both sides write alike, so their text has to match byte for byte.
  const Doc docs[] = {
      {Value(Value::Object{{"zodiac", "tropical"}, {"ayanamsha", nullptr}, {"bodies", Value::Array{"sun", "moon"}},
                           {"second", 30.0}, {"lat", -12.0464}, {"e", Value::Array{}}, {"o", Value::Object{}}}),
       true},
      {Value(Value::Array{"ñ\u00e9\t\"\\\x01", -0.0, 0.1, 1e21, 1e-7, Value::float32(0.3f)}), false},
      {Value(Value::Object{{"deep", Value::Array{Value::Array{Value::Object{{"x", 1}}}}}}), true},
  };
  // Document i becomes three files: the compact text, the pretty text and a flag for the spelling
  // check. Each stream is a temporary, closed at the end of its statement, so the files are
  // complete before Python starts.
  for (std::size_t i = 0; i < std::size(docs); ++i) {
    std::ofstream(dir / fmt::format("{}_c.json", i)) << pj::write_compact(docs[i].value);
    std::ofstream(dir / fmt::format("{}_p.json", i)) << pj::write_pretty(docs[i].value);
    std::ofstream(dir / fmt::format("{}_x", i)) << (docs[i].same_spelling ? "1" : "0");
  }
  // The strict hook receives the member pairs before Python merges them into a dict, so a name
  // written twice fails the assertion instead of disappearing. Each document is loaded from both
  // forms and the results compared before any spelling is checked.
  const std::string script = R"PY(
import json, sys, pathlib
d = pathlib.Path(sys.argv[1])
def strict(pairs):
    keys = [k for k, _ in pairs]
    assert len(keys) == len(set(keys)), keys
    return dict(pairs)
for i in range(int(sys.argv[2])):
    c = (d / f"{i}_c.json").read_text(encoding="utf-8")
    p = (d / f"{i}_p.json").read_text(encoding="utf-8")
    a = json.loads(c, object_pairs_hook=strict)
    b = json.loads(p, object_pairs_hook=strict)
    assert a == b or json.dumps(a) == json.dumps(b), (c, p)
    if (d / f"{i}_x").read_text() == "1":
        assert json.dumps(a, separators=(",", ":"), ensure_ascii=False) == c, c
        assert json.dumps(a, indent=2, ensure_ascii=False) == p, p
print("ok")
)PY";
  std::ofstream(dir / "check.py") << script;
  // The script gets the directory and the number of documents as arguments. Joining stderr to
  // stdout brings a failed assertion's traceback into the pipe, where the test can show it.
  const std::string cmd = fmt::format("{} {} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (dir / "check.py").string(),
                                      dir.string(), std::size(docs));
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  // The output has been read to its end before the pipe is closed, so Python can't be stuck on a
  // full pipe. The exit status is zero only if no assertion in the script failed.
  EXPECT_EQ(::pclose(pipe), 0) << out;
  EXPECT_EQ(out, "ok\n");
  // The two checks above don't leave the test when they fail, so the directory is removed even if
  // Python refuses a document.
  std::filesystem::remove_all(dir);
}

// Random bytes and mutations of valid documents: the reader never crashes, and
// whatever it accepts writes out and reads back to the same value.
TEST(JsonFuzz, MutationsNeverCrashAndAcceptedInputsRoundTrip) {
  // Between them the seeds cover nested empty containers, nulls, negative and exponent numbers,
  // each short escape and a surrogate pair, so that small edits land near many different rules.
  const std::string seeds[] = {
      R"({"year":1990,"month":4,"second":30.5,"subject_name":null,"bodies":["sun","moon"],"k":{"koch":null}})",
      R"([1990,4,12,8,30,0.0,-300,-12.0464,-77.0428,154.0,"exact","Ana \u00f1","Lima, PE"])",
      R"({"a":[[],{},[{"b":-0.0e-3}]],"s":"\"\\\/\b\f\n\r\t\ud83d\ude00"})",
  };
  // Mostly JSON's own punctuation, digits and the letters of its literals, so that edits often
  // give nearly valid text. The last three bytes are not complete UTF-8 by themselves.
  const char alphabet[] = "{}[]\":,.-+eE0123456789 \n\\utrufalsn\x80\xC3\xFF";
  // The seed is fixed and the standard defines this generator's sequence, so a failure comes back
  // on the next run.
  std::mt19937 rng(20261216);
  int accepted = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    std::string text = seeds[iter % std::size(seeds)];
    // One round in ten uses up to 63 wholly random bytes; the rest make one to four edits to a
    // seed.
    if (iter % 10 == 9) {
      text.resize(rng() % 64);
      for (char& ch : text) ch = static_cast<char>(rng());
    } else {
      const int edits = 1 + static_cast<int>(rng() % 4);
      // Deletions can empty the text, and the position below is taken modulo its size, which must
      // not be zero.
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (rng() % 3) {
          // Subtracting one leaves out the literal's terminating NUL.
          case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
          // May ask for more characters than remain; erase then stops at the end of the string.
          case 1: text.erase(at, 1 + rng() % 3); break;
          default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
        }
      }
    }
    const auto v = pj::parse(text);
    // A refusal is a fine outcome here. For such texts the test asks only that the parser returns.
    if (!v) continue;
    ++accepted;
    const auto back = pj::parse(pj::write_compact(*v));
    ASSERT_TRUE(back.has_value()) << text;
    // NaN cannot appear (the reader refuses overflow), so equality is exact.
    ASSERT_EQ(*back, *v) << text;
  }
  // Without this the test would also pass if the parser refused everything, as the round trip
  // would never run.
  EXPECT_GT(accepted, 100);
}

}  // namespace
