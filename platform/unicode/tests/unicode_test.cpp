// White_Space against Perl's Unicode tables, UTF-8 decoding, trim and split.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace {

using namespace platform_unicode;

std::string encode_unicode(char32_t c) {
  std::string s;
  append_utf8(s, c);
  return s;
}

// Perl (perl-base, always on Debian) carries its own Unicode property tables.
TEST(WhiteSpace, AgreesWithPerl) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen("perl -le 'print for grep { chr($_) =~ /\\p{White_Space}/ } 0..0x10FFFF'", "r"), pclose);
  ASSERT_TRUE(pipe);
  std::set<char32_t> perl;
  unsigned long v = 0;
  while (std::fscanf(pipe.get(), "%lu", &v) == 1) perl.insert(static_cast<char32_t>(v));
  ASSERT_EQ(perl.size(), 25u);
  for (char32_t c = 0; c <= 0x10FFFF; ++c) ASSERT_EQ(is_white_space(c), perl.count(c) == 1) << std::hex << static_cast<unsigned>(c);
}

TEST(Utf8, KnownEncodings) {
  EXPECT_EQ(encode_unicode(0x41), "A");
  EXPECT_EQ(encode_unicode(0xE9), "\xC3\xA9");
  EXPECT_EQ(encode_unicode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(encode_unicode(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(encode_unicode(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_TRUE(is_well_formed_utf8("mars\xC2\xB7virgo"));
  EXPECT_TRUE(is_well_formed_utf8(""));
  const Decoded fffd = decode_utf8("\xEF\xBF\xBD", 0);  // a real U+FFFD is well formed
  EXPECT_TRUE(fffd.well_formed);
  EXPECT_EQ(fffd.length, 3u);
  EXPECT_FALSE(is_well_formed_utf8("mars\xC2"));
}

TEST(Utf8, EveryScalarRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string s = encode_unicode(c);
    const Decoded d = decode_utf8(s, 0);
    ASSERT_EQ(d.scalar, c) << static_cast<unsigned>(c);
    ASSERT_EQ(d.length, s.size());
    ASSERT_TRUE(d.well_formed);
  }
}

TEST(Utf8, IllFormedReadsAsOneReplacementByte) {
  const char* cases[] = {
      "\x80",              // lone continuation
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\x80",      // overlong
      "\xED\xA0\x80",      // surrogate U+D800
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // lead byte never used
      "\xE2\x80",          // cut short
      "\xE2\x41\x41",      // continuation missing
  };
  for (const char* c : cases) {
    const Decoded d = decode_utf8(c, 0);
    EXPECT_EQ(static_cast<unsigned>(d.scalar), 0xFFFDu) << c;
    EXPECT_EQ(d.length, 1u) << c;
    EXPECT_FALSE(d.well_formed) << c;
    EXPECT_FALSE(is_well_formed_utf8(c)) << c;
  }
}

TEST(Utf8, WellFormedCopyReplacesEachBadByte) {
  EXPECT_EQ(well_formed_utf8("a\xE2\x82\xAC" "b"), "a\xE2\x82\xAC" "b");
  // A cut three-byte sequence is two bad bytes, each its own U+FFFD.
  EXPECT_EQ(well_formed_utf8("a\xE2\x82"), "a\uFFFD\uFFFD");
  EXPECT_EQ(well_formed_utf8("\xFF\xC0\x80"), "\uFFFD\uFFFD\uFFFD");
  EXPECT_TRUE(is_well_formed_utf8(well_formed_utf8("\xED\xA0\x80x\xF4\x90")));
}

TEST(Utf8, ScalarCount) {
  EXPECT_EQ(scalar_count(""), 0u);
  EXPECT_EQ(scalar_count("año😀"), 4u);
  EXPECT_EQ(scalar_count("a\xE2\x82"), 3u);  // each ill-formed byte counts one
}

TEST(WhiteSpace, TrimAndSplit) {
  const std::string nbsp = encode_unicode(0xA0), ideo = encode_unicode(0x3000), nel = encode_unicode(0x85);
  EXPECT_EQ(trim_white_space(" \t" + nbsp + "mars·virgo" + ideo + "\n"), "mars·virgo");
  EXPECT_EQ(trim_white_space(nbsp + ideo), "");
  EXPECT_EQ(trim_white_space(""), "");
  // U+200B ZERO WIDTH SPACE is not White_Space and stays.
  EXPECT_EQ(trim_white_space(encode_unicode(0x200B) + "a "), encode_unicode(0x200B) + "a");

  const std::string text = "  mars" + nel + nel + "square\u2003saturn ";
  const std::vector<std::string_view> words = split_white_space(text);
  EXPECT_EQ(words, (std::vector<std::string_view>{"mars", "square", "saturn"}));
  EXPECT_TRUE(split_white_space(" \t ").empty());
}

}  // namespace
