// Whole frames: a static or wave background with the mark drawn over it,
// the per-thread background caches and the slow hue drift.
//
// Invariants of the caches (one set per thread, created empty on first use):
//  1. Each list holds at most kMemoEntradas entries, the most recently used
//     first; a key appears at most once.
//  2. A lookup that finds its key moves the entry to the front and hands out
//     a copy; the cache keeps its own pixels.
//  3. A lookup that misses computes the background, puts a copy in front and
//     drops the entry beyond the last place.
//  4. GRAD_CUENTA counts the wave lookups (hits, misses) until
//     memo_fondo_cuenta reads and clears it.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "anim/detail.hpp"

namespace marca::anim {

namespace {

using detail::a_byte;

struct EntradaFondo {
  std::uint32_t w, h;
  Pixels pixels;
};

struct EntradaGrad {
  std::uint32_t w, h;
  std::uint64_t seed;
  std::int64_t slot;
  Pixels pixels;
};

struct CuentaGrad {
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
};

// Per-thread lists need no locking, but each thread pays for its own copies: at 2560 × 1440 one
// frame takes 14.7 MB, so eight entries in the two lists hold about 118 MB.
thread_local std::vector<EntradaFondo> FONDO_MEMO;
thread_local std::vector<EntradaGrad> GRAD_MEMO;
thread_local CuentaGrad GRAD_CUENTA;

// The wave palette, red, green, blue, used cyclically.
constexpr std::array<std::array<float, 3>, 12> kPaleta = {{
    {0x3a, 0x4a, 0x60}, {0x40, 0x58, 0x5c}, {0x4c, 0x5e, 0x52}, {0x60, 0x62, 0x4c},
    {0x6e, 0x5e, 0x48}, {0x70, 0x52, 0x4c}, {0x68, 0x4a, 0x58}, {0x58, 0x48, 0x64},
    {0x46, 0x4a, 0x68}, {0x3c, 0x52, 0x68}, {0x38, 0x56, 0x5a}, {0x3a, 0x4e, 0x58},
}};

// nueva brings the key with empty pixels, igual must compare that same key, and calcular runs only
// on a miss. A null cuenta means the lookup is not counted.
template <class Entrada, class Igual, class Calcular>
Pixels buscar(std::vector<Entrada>& memo, Igual igual, Calcular calcular, Entrada nueva, CuentaGrad* cuenta) {
  const auto it = std::find_if(memo.begin(), memo.end(), igual);
  if (it != memo.end()) {
    // Moves the hit to the front and shifts those before it back by one, keeping their order: a
    // hit on C turns A, B, C into C, A, B.
    std::rotate(memo.begin(), it, it + 1);
    if (cuenta) ++cuenta->hits;
    return memo.front().pixels;
  }
  if (cuenta) ++cuenta->misses;
  // Computed before the list is touched, so an exception here leaves the cached entries as they
  // were.
  Pixels px = calcular();
  nueva.pixels = px;
  memo.insert(memo.begin(), std::move(nueva));
  if (memo.size() > detail::kMemoEntradas) memo.resize(detail::kMemoEntradas);
  return px;
}

Pixels fondo_base(std::uint32_t w, std::uint32_t h) {
  return buscar(
      FONDO_MEMO, [&](const EntradaFondo& e) { return e.w == w && e.h == h; },
      [&] { return fondo_estatico(w, h); }, EntradaFondo{w, h, {}}, nullptr);
}

// Drawn for the start of the slot, not the caller's time, so the pixels depend on the key alone: t
// = 7.3 falls in slot 2 and is drawn for 5.0.
Pixels fondo_gradientes_memo(std::uint32_t w, std::uint32_t h, std::uint64_t seed, std::int64_t slot) {
  return buscar(
      GRAD_MEMO, [&](const EntradaGrad& e) { return e.w == w && e.h == h && e.seed == seed && e.slot == slot; },
      [&] { return fondo_gradientes(static_cast<float>(slot) * 2.5f, w, h, seed); },
      EntradaGrad{w, h, seed, slot, {}}, &GRAD_CUENTA);
}

// Works on the copy buscar handed out; drawing into the cached pixels would pile up light from
// frame to frame.
Pixels con_marca(Pixels px, float t, std::uint32_t w, std::uint32_t h, float fx, float fy, float hue) {
  dibujar_brondel(px, w, h, t, fx, fy, hue);
  return px;
}

}  // namespace

namespace detail {

float deriva_matiz_en(double t) {
  constexpr double kTau64 = 6.283185307179586;
  // Whole periods are dropped before multiplying by 2π, so the sine gets a small argument even for
  // wall-clock seconds. The three amplitudes add up to about 35.7, which bounds the drift; at t =
  // 0 it is about 4.67, not zero.
  auto frac = [](double v) { return v - std::trunc(v); };
  double d = 0.0;
  d += 17.865819812991607 * std::sin(kTau64 * frac(t / 1091.0));
  d += 10.918000996828203 * std::sin(kTau64 * frac(t / 1699.0) + 2.0);
  d += 6.9478188161634025 * std::sin(kTau64 * frac(t / 2609.0) + 4.0);
  return static_cast<float>(d);
}

float deriva_matiz_f32(float t) {
  return 17.865818f * std::sin(kTau * t / 1091.0f) + 10.917999f * std::sin(kTau * t / 1699.0f + 2.0f) +
         6.947818f * std::sin(kTau * t / 2609.0f + 4.0f);
}

// floor keeps slots 2.5 s long across zero: t = −0.5 belongs to slot −1, where truncation would
// put it in slot 0.
std::int64_t franja(float t) { return a_i64(std::floor(t / 2.5f)); }

std::vector<std::pair<std::uint32_t, std::uint32_t>> claves_fondo_memo() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (const EntradaFondo& e : FONDO_MEMO) out.emplace_back(e.w, e.h);
  return out;
}
std::size_t gradientes_en_memo() { return GRAD_MEMO.size(); }

}  // namespace detail

Pixels fondo_estatico(std::uint32_t w, std::uint32_t h) {
  Pixels out(detail::bytes_de(w, h), 0);
  const float cx = static_cast<float>(w) / 2.0f;
  const float cy = static_cast<float>(h) / 2.0f;
  const float radio = std::fmax(std::sqrt(cx * cx + cy * cy), 1.0f);  // half the diagonal
  for (std::uint32_t y = 0; y < h; ++y) {
    const float fy = static_cast<float>(y);
    const bool top = fy < cy;
    for (std::uint32_t x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x);
      const bool left = fx < cx;
      const float u = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy)) / radio;
      // The centre glow falls from 0.1 to 0 at the corners. fmax matters because rounding may lift
      // u above 1, and a negative base with exponent 1.6 gives not-a-number.
      const float g = 0.1f * std::pow(std::fmax(1.0f - u, 0.0f), 1.6f);
      const float c = std::clamp((u - 0.15f) / 0.85f, 0.0f, 1.0f);
      // The tint starts at u = 0.15 and reaches 0.07 in the corners. Pixel (0, 0) of a large frame
      // has u = 1, so its colour bytes are 38, 30 and 26.
      const float e = 0.07f * c * c * (3.0f - 2.0f * c);
      // Quadrant tints, red, green, blue.
      float tr, tg, tb;
      if (!left && !top) { tr = 232.0f; tg = 155.0f; tb = 110.0f; }
      else if (!left) { tr = 232.0f; tg = 201.0f; tb = 122.0f; }
      else if (!top) { tr = 143.0f; tg = 181.0f; tb = 140.0f; }
      else { tr = 185.0f; tg = 201.0f; tb = 232.0f; }
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4u;
      out[i + 0] = a_byte(22.0f + 220.0f * g + tb * e);
      out[i + 1] = a_byte(16.0f + 140.0f * g + tg * e);
      out[i + 2] = a_byte(14.0f + 110.0f * g + tr * e);
      out[i + 3] = 255;
    }
  }
  return out;
}

Pixels fondo_gradientes(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed) {
  Pixels out(detail::bytes_de(w, h), 0);
  if (w == 0 || h == 0) return out;
  constexpr int kCapas = 5;
  detail::SplitMix64 rng{seed ^ detail::kSemillaMezcla};
  struct Capa {
    float theta, f, omega, phi, a;
  };
  std::array<Capa, kCapas> capas{};
  float suma_a = 0.0f;
  for (Capa& c : capas) {
    // The order of draws is part of the result: each call to unidad advances rng, so moving or
    // adding one changes the picture a seed gives.
    c.theta = detail::kTau * rng.unidad();
    c.f = 1.7f + 3.1f * rng.unidad();
    c.omega = 0.0016f + 0.0047f * rng.unidad();
    c.phi = detail::kTau * rng.unidad();
    c.a = 0.6f + 0.4f * rng.unidad();
    suma_a += c.a;
  }
  const float wf = static_cast<float>(w);
  const float hf = static_cast<float>(h);
  // sin(X + Y) = sin X cos Y + cos X sin Y, X from the column, Y from the row.
  std::vector<float> sx(std::size_t{w} * kCapas), cx(std::size_t{w} * kCapas);
  // Separate tables need 10 · (w + h) values, 40 000 at 2560 × 1440, instead of 18.4 million sines
  // in the pixel loop.
  std::vector<float> sy(std::size_t{h} * kCapas), cy(std::size_t{h} * kCapas);
  for (int k = 0; k < kCapas; ++k) {
    const Capa& c = capas[k];
    for (std::uint32_t x = 0; x < w; ++x) {
      // x / wf · (wf / hf) measures x in frame heights, as y is below, so a wide frame shows more
      // waves, not stretched ones. Time and phase enter here only; adding them to the row part too
      // would count them twice.
      const float arg = static_cast<float>(x) / wf * (wf / hf) * c.f * std::cos(c.theta) + c.omega * t + c.phi;
      sx[std::size_t{x} * kCapas + k] = std::sin(arg);
      cx[std::size_t{x} * kCapas + k] = std::cos(arg);
    }
    for (std::uint32_t y = 0; y < h; ++y) {
      const float arg = static_cast<float>(y) / hf * c.f * std::sin(c.theta);
      sy[std::size_t{y} * kCapas + k] = std::sin(arg);
      cy[std::size_t{y} * kCapas + k] = std::cos(arg);
    }
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    const float dy = static_cast<float>(y) / hf - 0.5f;
    for (std::uint32_t x = 0; x < w; ++x) {
      float s = 0.0f;
      for (int k = 0; k < kCapas; ++k) {
        const std::size_t ix = std::size_t{x} * kCapas + k;
        const std::size_t iy = std::size_t{y} * kCapas + k;
        s += capas[k].a * (sx[ix] * cy[iy] + cx[ix] * sy[iy]);
      }
      const float v = 0.5f + 0.5f * s / suma_a;
      // The cap below 1 keeps i at 11 or less, and j wraps to 0. With v = 0.97, p is 11.64, so
      // blue lies 0.64 of the way from 88 to 96, or 93.1 before m.
      const float p = 12.0f * std::clamp(v, 0.0f, 0.999999f);
      const std::int64_t i = std::clamp<std::int64_t>(detail::a_i64(p), 0, 11);
      const std::size_t j = static_cast<std::size_t>((i + 1) % 12);
      const float frac = p - static_cast<float>(i);
      const auto& ci = kPaleta[static_cast<std::size_t>(i)];
      const auto& cj = kPaleta[j];
      const float dx = static_cast<float>(x) / wf - 0.5f;
      // 0.341 at the centre, 0.55 in the corners.
      const float m = 0.55f * (0.62f + 0.76f * (dx * dx + dy * dy));
      const std::size_t o = (static_cast<std::size_t>(y) * w + x) * 4u;
      out[o + 0] = a_byte((ci[2] + (cj[2] - ci[2]) * frac) * m);
      out[o + 1] = a_byte((ci[1] + (cj[1] - ci[1]) * frac) * m);
      out[o + 2] = a_byte((ci[0] + (cj[0] - ci[0]) * frac) * m);
      out[o + 3] = 255;
    }
  }
  return out;
}

Pixels animated_frame(float t, std::uint32_t w, std::uint32_t h) { return animated_frame_recortado(t, w, h, 1.0f, 1.0f); }

Pixels animated_frame_recortado(float t, std::uint32_t w, std::uint32_t h, float fx, float fy) {
  // Raised before the lookup, so 0 and 1 share one cache key. fx and fy are not part of the key,
  // as they affect the mark alone.
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  return con_marca(fondo_base(w, h), t, w, h, fx, fy, 0.0f);
}

Pixels animated_frame2(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed) {
  return animated_frame2_recortado(t, w, h, seed, 1.0f, 1.0f);
}

Pixels animated_frame2_recortado(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed, float fx, float fy) {
  return animated_frame2_girado(t, w, h, seed, fx, fy, detail::deriva_matiz_f32(t));
}

Pixels animated_frame2_girado(float t, std::uint32_t w, std::uint32_t h, std::uint64_t seed, float fx, float fy,
                              float hue) {
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  // The mark moves with t while the background changes only between slots. That step is small:
  // omega is below 0.0063, so a layer's phase advances less than 0.016 in 2.5 s.
  return con_marca(fondo_gradientes_memo(w, h, seed, detail::franja(t)), t, w, h, fx, fy, hue);
}

std::pair<std::uint64_t, std::uint64_t> memo_fondo_cuenta() {
  const std::pair<std::uint64_t, std::uint64_t> out{GRAD_CUENTA.hits, GRAD_CUENTA.misses};
  GRAD_CUENTA = {};
  return out;
}

float deriva_matiz_ahora() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0.0f;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
  // Seconds and nanoseconds are converted apart, so each count is exact as a double before the sum
  // rounds.
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
  return detail::deriva_matiz_en(static_cast<double>(secs.count()) + static_cast<double>(nanos.count()) / 1e9);
}

}  // namespace marca::anim
