// The process-wide accent gradient and screen span.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fendrix_theme/acento.hpp"

namespace ft = fendrix_theme;

namespace {
void publish(const std::vector<ft::Color>& stops) { ft::publicar_acento_gradiente(std::span<const ft::Color>(stops)); }
const std::vector<ft::Color> kFive(5, ft::Color{1.0f, 0.5f, 0.0f, 1.0f});
}  // namespace

// Four, six and no stops must each switch the gradient off, and the derived fill with it.
TEST(AccentGradient, OnlyFiveStopsPublish) {
  for (std::size_t n : {4u, 6u, 0u}) {
    // A valid set goes in first on each round, so the empty result below can only come from the
    // wrong count.
    publish(kFive);
    ASSERT_TRUE(ft::acento_gradiente_vigente());
    publish(std::vector<ft::Color>(n, ft::Color{}));
    EXPECT_FALSE(ft::acento_gradiente_vigente()) << n;
    EXPECT_FALSE(ft::relleno_activo(ft::Color{})) << n;
  }
  publish(kFive);
  ft::publicar_acento_gradiente(std::nullopt);
  EXPECT_FALSE(ft::acento_gradiente_vigente());
}

TEST(AccentGradient, PackingQuantisesAndClamps) {
  // The inputs cover rounding, both ends of the clamp and NaN, which packs as 0.
  publish({{1.0f, 0.5f, 0.0f, 1.0f}, {-0.5f, 1.5f, -3.0f, 7.0f}, {}, {}, {NAN, 0.25f, 1.0f, 0.0f}});
  const auto got = ft::acento_gradiente_vigente();
  ASSERT_TRUE(got);
  // 0.5 comes back as 128/255 because 0.5 * 255 + 0.5 is exactly 128.
  EXPECT_EQ((*got)[0], (ft::Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ((*got)[1], (ft::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ((*got)[4], (ft::Color{0.0f, 64 / 255.0f, 1.0f, 0.0f}));

  // Clearing and publishing the same stops reads back the same values.
  ft::publicar_acento_gradiente(std::nullopt);
  publish({{1.0f, 0.5f, 0.0f, 1.0f}, {-0.5f, 1.5f, -3.0f, 7.0f}, {}, {}, {NAN, 0.25f, 1.0f, 0.0f}});
  EXPECT_EQ(ft::acento_gradiente_vigente(), got);
}

TEST(AccentGradient, ActiveFillTakesBaseAlpha) {
  // Black stops under a white base average to 0.5 per channel; an averaged alpha would be 0.7, not
  // 0.4.
  publish(std::vector<ft::Color>(5, ft::Color{0.0f, 0.0f, 0.0f, 1.0f}));
  const auto fill = ft::relleno_activo({1.0f, 1.0f, 1.0f, 0.4f});
  ASSERT_TRUE(fill);
  for (const auto& c : *fill) EXPECT_EQ(c, (ft::Color{0.5f, 0.5f, 0.5f, 0.4f}));
}

TEST(AccentGradient, ScreenSpan) {
  ft::fijar_tramo_de_pantalla(std::pair{300.0f, 1920.0f});
  const auto ends = ft::puntas_en_superficie();
  ASSERT_TRUE(ends);
  EXPECT_EQ(ends->first, (ft::Punto{-300.0, 0.0}));
  // The far end is width minus start, 1920 - 300.
  EXPECT_EQ(ends->second, (ft::Punto{1620.0, 0.0}));
  for (float w : {0.0f, -5.0f, NAN}) {
    // A valid span is set again each round, so rejecting the bad width has to clear it, not merely
    // ignore it.
    ft::fijar_tramo_de_pantalla(std::pair{300.0f, 1920.0f});
    ft::fijar_tramo_de_pantalla(std::pair{10.0f, w});
    EXPECT_FALSE(ft::puntas_en_superficie()) << w;
  }
  ft::fijar_tramo_de_pantalla(std::pair{300.0f, 1920.0f});
  ft::fijar_tramo_de_pantalla(std::nullopt);
  EXPECT_FALSE(ft::puntas_en_superficie());
}
