/*
 * Shares five accent colours and one horizontal screen span across threads through lock-free
 * globals. Setters write the data words and then raise a flag, or only lower the flag to switch
 * the value off; readers test the flag before they touch the data. Colours travel as packed 32-bit
 * words, so a reader gets each channel back rounded to a 255th.
 */
#include "fendrix_theme/acento.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace fendrix_theme {

namespace {

// Process-wide, zero at start. The flags are stored last (release) and
// loaded first (acquire), so a reader that sees a flag set also sees the
// words written before it.
std::atomic<std::uint32_t> ACENTO_PARADA[5];
std::atomic<std::uint8_t> ACENTO_ENCENDIDO{0};
std::atomic<float> TRAMO_DESDE{0.0f};
std::atomic<float> TRAMO_ANCHO{0.0f};
std::atomic<std::uint8_t> TRAMO_ENCENDIDO{0};

// Adding one half before truncation rounds to nearest: 0.25 gives 64.25 and packs as 64. The range
// checks must precede the cast, since converting an out-of-range float to an integer is undefined.
std::uint32_t to_byte(float v) {
  if (std::isnan(v)) return 0;  // not a number packs as 0, like a component below range
  const float q = v * 255.0f + 0.5f;
  if (q <= 0.0f) return 0;
  if (q >= 255.0f) return 255;
  return static_cast<std::uint32_t>(q);
}

// Red takes the top byte and alpha the lowest; unpack relies on the same order.
std::uint32_t pack(const Color& c) {
  return to_byte(c.r) << 24 | to_byte(c.g) << 16 | to_byte(c.b) << 8 | to_byte(c.a);
}

Color unpack(std::uint32_t w) {
  return Color::rgba8(static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                      static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w));
}

}  // namespace

void publicar_acento_gradiente(std::optional<std::span<const Color>> stops) {
  // Switching off leaves the old stops in place, unread while the flag is zero.
  if (!stops || stops->size() != 5) {
    ACENTO_ENCENDIDO.store(0, std::memory_order_release);
    return;
  }
  for (std::size_t i = 0; i < 5; ++i) ACENTO_PARADA[i].store(pack((*stops)[i]), std::memory_order_relaxed);
  ACENTO_ENCENDIDO.store(1, std::memory_order_release);
}

std::optional<std::array<Color, 5>> acento_gradiente_vigente() {
  if (ACENTO_ENCENDIDO.load(std::memory_order_acquire) == 0) return std::nullopt;
  std::array<Color, 5> out;
  for (std::size_t i = 0; i < 5; ++i) out[i] = unpack(ACENTO_PARADA[i].load(std::memory_order_relaxed));
  return out;
}

std::optional<std::array<Color, 5>> relleno_activo(const Color& base) {
  auto stops = acento_gradiente_vigente();
  if (!stops) return std::nullopt;
  // Each stop is averaged with the base, but alpha is the base's alone.
  for (Color& s : *stops) s = {(s.r + base.r) / 2.0f, (s.g + base.g) / 2.0f, (s.b + base.b) / 2.0f, base.a};
  return stops;
}

void fijar_tramo_de_pantalla(std::optional<std::pair<float, float>> span) {
  // The negated comparison also rejects a NaN width, which a test for <= 0 would let through.
  if (!span || !(span->second > 0.0f)) {
    TRAMO_ENCENDIDO.store(0, std::memory_order_release);
    return;
  }
  TRAMO_DESDE.store(span->first, std::memory_order_relaxed);
  TRAMO_ANCHO.store(span->second, std::memory_order_relaxed);
  TRAMO_ENCENDIDO.store(1, std::memory_order_release);
}

std::optional<std::pair<Punto, Punto>> puntas_en_superficie() {
  if (TRAMO_ENCENDIDO.load(std::memory_order_acquire) == 0) return std::nullopt;
  const double o = TRAMO_DESDE.load(std::memory_order_relaxed);
  const double w = TRAMO_ANCHO.load(std::memory_order_relaxed);
  // Screen x becomes surface x by subtracting the start: 300 and 1920 give -300 and 1620.
  return std::pair{Punto{-o, 0.0}, Punto{w - o, 0.0}};
}

}  // namespace fendrix_theme
