#pragma once
// SipHash-1-3 (internal): one compression round per 8-byte word and three
// finalisation rounds, the variant Rust's DefaultHasher and CPython's str and
// bytes hashes use. Aumasson and Bernstein, "SipHash: a fast short-input PRF"
// (INDOCRYPT 2012), with c = 1 and d = 3.
//
// The natal cache keys its charts with both key words 0: the hash only
// speeds up lookup inside the process and never leaves it.

#include <bit>
#include <cstdint>
#include <string_view>

namespace velmor_engine::natal_cache::detail {

inline std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0) {
  std::uint64_t v0 = k0 ^ 0x736f6d6570736575ull;  // "somepseu"
  std::uint64_t v1 = k1 ^ 0x646f72616e646f6dull;  // "dorandom"
  std::uint64_t v2 = k0 ^ 0x6c7967656e657261ull;  // "lygenera"
  std::uint64_t v3 = k1 ^ 0x7465646279746573ull;  // "tedbytes"
  const auto round = [&] {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  };
  const auto word = [&](std::size_t at, std::size_t count) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < count; ++i) m |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return m;
  };

  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t at = 0; at < whole; at += 8) {
    const std::uint64_t m = word(at, 8);
    v3 ^= m;
    round();
    v0 ^= m;
  }
  // The last word: the leftover bytes, the length modulo 256 in the top byte.
  const std::uint64_t b = (std::uint64_t{bytes.size()} << 56) | word(whole, bytes.size() - whole);
  v3 ^= b;
  round();
  v0 ^= b;
  v2 ^= 0xff;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace velmor_engine::natal_cache::detail
