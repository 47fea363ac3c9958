// Focus: ULID text form, decoding errors and generation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <set>

#include "platform_ulid/ulid.hpp"

namespace {

using platform_ulid::DecodeError;
using platform_ulid::Ulid;

std::uint64_t now_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

TEST(Ulid, DecodesTheReferenceIdentifier) {
  // The ULID project's published example: its first ten
  // characters "01ARYZ6S41" encode the time 1469918176385 ms.
  const auto u = Ulid::from_string("01ARYZ6S41TSV4RRFFQ69G5FAV");
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->timestamp_ms(), 1469918176385u);
  EXPECT_EQ(u->to_string(), "01ARYZ6S41TSV4RRFFQ69G5FAV");
}

TEST(Ulid, TextCases) {
  struct Case {
    const char* text;
    const char* written;  // nullptr: refused with `error`
    DecodeError error;
  };
  const Case cases[] = {
      // 1. lower case parses and writes back in upper case
      {"01aryz6s41tsv4rrffq69g5fav", "01ARYZ6S41TSV4RRFFQ69G5FAV", {}},
      // 2. mixed case
      {"01ARYZ6s41TSV4RRFFQ69G5FAv", "01ARYZ6S41TSV4RRFFQ69G5FAV", {}},
      // 3. the extremes of the 128-bit range
      {"00000000000000000000000000", "00000000000000000000000000", {}},
      {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", "7ZZZZZZZZZZZZZZZZZZZZZZZZZ", {}},
      // 4. wrong lengths
      {"01ARYZ6S41TSV4RRFFQ69G5FA", nullptr, DecodeError::InvalidLength},
      {"01ARYZ6S41TSV4RRFFQ69G5FAVX", nullptr, DecodeError::InvalidLength},
      {"", nullptr, DecodeError::InvalidLength},
      // 5. bytes outside the alphabet (I, L, O, U are excluded from Crockford's)
      {"01ARYZ6S41TSV4RRFFQ69G5FAU", nullptr, DecodeError::InvalidCharacter},
      {"01ARYZ6S41TSV4RRFFQ69G5FAI", nullptr, DecodeError::InvalidCharacter},
      {"01ARYZ6S41TSV4RRFFQ69G5FAL", nullptr, DecodeError::InvalidCharacter},
      {"01ARYZ6S41TSV4RRFFQ69G5FAO", nullptr, DecodeError::InvalidCharacter},
      {"01ARYZ6S41TSV4RR-FQ69G5FAV", nullptr, DecodeError::InvalidCharacter},
      {"01ARYZ6S41TSV4RR FQ69G5FAV", nullptr, DecodeError::InvalidCharacter},
      // 6. a first digit above 7 would need 130 bits
      {"80000000000000000000000000", nullptr, DecodeError::InvalidCharacter},
      // 7. 26 bytes but not 26 ASCII characters ("é" is two bytes)
      {"01ARYZ6S41TSV4RRFFQ69G5Fé", nullptr, DecodeError::InvalidCharacter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto u = Ulid::from_string(c.text);
    if (c.written != nullptr) {
      ASSERT_TRUE(u.has_value());
      EXPECT_EQ(u->to_string(), c.written);
    } else {
      ASSERT_FALSE(u.has_value());
      EXPECT_EQ(u.error(), c.error);
    }
  }
}

TEST(Ulid, ErrorTexts) {
  EXPECT_EQ(display(DecodeError::InvalidLength), "invalid length");
  EXPECT_EQ(display(DecodeError::InvalidCharacter), "invalid character");
  EXPECT_EQ(debug(DecodeError::InvalidCharacter), "InvalidCharacter");
}

TEST(Ulid, GeneratedIdentifiersCarryTheTimeAndDiffer) {
  const std::uint64_t before = now_ms();
  std::set<Ulid> seen;
  for (int i = 0; i < 1000; ++i) {
    const Ulid u = Ulid::generate();
    const std::string text = u.to_string();
    ASSERT_EQ(text.size(), 26u);
    ASSERT_LE(text[0], '7');
    ASSERT_EQ(Ulid::from_string(text), u);
    seen.insert(u);
  }
  const std::uint64_t after = now_ms();
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_GE(seen.begin()->timestamp_ms(), before);
  EXPECT_LE(seen.rbegin()->timestamp_ms(), after);
}

// The random bits come from a block kept between calls; a child made by fork
// must not hand out the bits its parent hands out next.
TEST(Ulid, AForkedChildDrawsBitsOfItsOwn) {
  (void)Ulid::generate();
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const Ulid u = Ulid::generate();
    const std::array<std::uint64_t, 2> parts{u.high(), u.low()};
    const bool sent = ::write(pipe_ends[1], parts.data(), sizeof parts) == static_cast<ssize_t>(sizeof parts);
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  const Ulid mine = Ulid::generate();
  std::array<std::uint64_t, 2> parts{};
  const ssize_t got = ::read(pipe_ends[0], parts.data(), sizeof parts);
  ::close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof parts));
  EXPECT_NE(parts[1], mine.low());
}

TEST(Ulid, PartsLandInTheirBits) {
  const Ulid u = Ulid::from_parts(1469918176385u, ~static_cast<unsigned __int128>(0));
  EXPECT_EQ(u.timestamp_ms(), 1469918176385u);
  EXPECT_EQ(u.to_string(), "01ARYZ6S41ZZZZZZZZZZZZZZZZ");
  EXPECT_EQ(Ulid::from_parts(0, 1).to_string(), "00000000000000000000000001");
}

}  // namespace
