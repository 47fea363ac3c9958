#pragma once
// Internals of marca::anim shared by its files and its tests; no
// compatibility is promised.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "marca/anim.hpp"

namespace marca::anim::detail {

// 2π as the nearest 32-bit float.
inline constexpr float kTau = 6.2831855f;

// The brand line colour per unit of intensity, in buffer order: a
// blue-lavender (blue 220, green 140, red 110).
inline constexpr float kLineaAzul = 220.0f;
inline constexpr float kLineaVerde = 140.0f;
inline constexpr float kLineaRojo = 110.0f;

// The hole's radius in cross units, and its square as the supersampled
// images compare it.
inline constexpr float kHueco = 0.726f;
inline constexpr float kHueco2 = 0.527076f;

// A float written as a byte: clamped to 0..255 and truncated; not-a-number
// writes 0.
inline std::uint8_t a_byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// The saturating add: the sum taken as a float, capped at 255, truncated.
// As with the cap of a float minimum, a not-a-number sum is capped to 255.
inline void sumar(std::uint8_t& byte, float v) { byte = a_byte(std::fmin(255.0f, static_cast<float>(byte) + v)); }

// A float as a signed 64-bit integer, truncated towards zero, saturating at
// the ends; not-a-number gives 0.
inline std::int64_t a_i64(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720e18f) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// w × h × 4 in 64 bits; stops the process when the buffer is shorter.
std::size_t comprobar_buffer(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h);

inline std::size_t bytes_de(std::uint32_t w, std::uint32_t h) {
  return static_cast<std::size_t>(std::uint64_t{w} * std::uint64_t{h} * 4u);
}

// The hue drift D(t) in degrees: in 64 bits with each sine's argument taken
// as 2π · frac(t / period), as the wall-clock drift evaluates it…
float deriva_matiz_en(double t);
// …and in 32 bits directly on a frame's time, as the wave frames evaluate it.
float deriva_matiz_f32(float t);

// The wave background's time slot: floor(t / 2.5), saturating, NaN as 0.
std::int64_t franja(float t);

// SplitMix64 as the wave layers draw from it.
struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The upper 24 bits × 2^−24: a float in [0, 1).
  float unidad() { return static_cast<float>(next() >> 40) * 0x1p-24f; }
};

inline constexpr std::uint64_t kSemillaMezcla = 0x5eed1234abcd0001ull;

// The number of entries each per-thread background cache keeps.
inline constexpr std::size_t kMemoEntradas = 4;

// The keys this thread's caches hold now, the most recently used first:
// (w, h) of the static backgrounds, and how many wave backgrounds.
std::vector<std::pair<std::uint32_t, std::uint32_t>> claves_fondo_memo();
std::size_t gradientes_en_memo();

}  // namespace marca::anim::detail
