// Backgrounds, the per-thread caches and the hue drift.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "anim/detail.hpp"
#include "marca/anim.hpp"

namespace marca::anim {
namespace {

using Key = std::pair<std::uint32_t, std::uint32_t>;

TEST(AnimFondos, StaticBackgroundCentreAndCorner) {
  const Pixels px = fondo_estatico(2560, 1440);
  const std::size_t c = (std::size_t{720} * 2560 + 1280) * 4;
  // Blue, green, red in buffer order: red 25, green 30, blue 44 at the centre.
  EXPECT_EQ(px[c + 0], 44);
  EXPECT_EQ(px[c + 1], 30);
  EXPECT_EQ(px[c + 2], 25);
  EXPECT_EQ(px[c + 3], 255);
  // Pixel (0, 0) lies half a diagonal out (u = 1): no glow, the full edge
  // weight 0.07 of the top-left tint (185, 201, 232): 14 + 12.95, 16 + 14.07,
  // 22 + 16.24, truncated.
  EXPECT_EQ(px[0], 38);
  EXPECT_EQ(px[1], 30);
  EXPECT_EQ(px[2], 26);
}

TEST(AnimFondos, SplitMixDrawsFollowTheReferenceSequence) {
  // The first outputs of SplitMix64 for the state 1234567 in its authors'
  // reference program.
  detail::SplitMix64 r{1234567};
  EXPECT_EQ(r.next(), 6457827717110365317ull);
  EXPECT_EQ(r.next(), 3203168211198807973ull);
  EXPECT_EQ(r.next(), 9817491932198370423ull);
  detail::SplitMix64 u{1234567};
  EXPECT_EQ(u.unidad(), static_cast<float>(6457827717110365317ull >> 40) / 16777216.0f);
}

TEST(AnimFondos, WaveBackgroundsDependOnTheSeedAndAreOpaque) {
  const Pixels zero = fondo_gradientes(0.0f, 96, 54, 0);
  const Pixels one = fondo_gradientes(0.0f, 96, 54, 1);
  EXPECT_EQ(zero, fondo_gradientes(0.0f, 96, 54, 0));
  std::size_t differ = 0;
  int lo = 255, hi = 0;
  for (std::size_t i = 0; i < zero.size(); i += 4) {
    differ += zero[i] != one[i];
    lo = std::min<int>(lo, zero[i]);
    hi = std::max<int>(hi, zero[i]);
    ASSERT_EQ(zero[i + 3], 255);
  }
  EXPECT_GT(differ, zero.size() / 8) << "another seed gives other waves";
  EXPECT_GT(hi - lo, 8) << "seed 0 still makes waves";
}

TEST(AnimFondos, WaveCacheByTimeSlot) {
  memo_fondo_cuenta();
  const Pixels a = animated_frame2(3.0f, 64, 36, 7);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{0}, std::uint64_t{1}));
  animated_frame2(4.9f, 64, 36, 7);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{1}, std::uint64_t{0}));
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{0}, std::uint64_t{0}));
  animated_frame2(5.0f, 64, 36, 7);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{0}, std::uint64_t{1}));
  // The cache hands out copies: drawing on a frame leaves the cached
  // background as it was, so the same frame comes back.
  EXPECT_EQ(animated_frame2(3.0f, 64, 36, 7), a);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{1}, std::uint64_t{0}));
}

TEST(AnimFondos, FiveSizesEvictTheLeastRecentlyUsed) {
  memo_fondo_cuenta();
  for (std::uint32_t w = 10; w <= 50; w += 10) animated_frame2(0.0f, w, 8, 3);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{0}, std::uint64_t{5}));
  EXPECT_EQ(detail::gradientes_en_memo(), 4u);
  animated_frame2(0.0f, 50, 8, 3);
  animated_frame2(0.0f, 20, 8, 3);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{2}, std::uint64_t{0}));
  animated_frame2(0.0f, 10, 8, 3);
  EXPECT_EQ(memo_fondo_cuenta(), std::make_pair(std::uint64_t{0}, std::uint64_t{1}));

  for (std::uint32_t w = 10; w <= 50; w += 10) animated_frame(0.0f, w, 8);
  EXPECT_EQ(detail::claves_fondo_memo(), (std::vector<Key>{{50, 8}, {40, 8}, {30, 8}, {20, 8}}));
  animated_frame(1.0f, 30, 8);
  EXPECT_EQ(detail::claves_fondo_memo(), (std::vector<Key>{{30, 8}, {50, 8}, {40, 8}, {20, 8}}));
}

TEST(AnimFondos, EachThreadHasItsOwnCaches) {
  animated_frame(0.0f, 16, 16);
  animated_frame2(0.0f, 16, 16, 1);
  ASSERT_FALSE(detail::claves_fondo_memo().empty());
  std::size_t statics = 99, waves = 99;
  std::pair<std::uint64_t, std::uint64_t> first{99, 99}, after{99, 99};
  std::thread([&] {
    statics = detail::claves_fondo_memo().size();
    waves = detail::gradientes_en_memo();
    first = memo_fondo_cuenta();
    animated_frame2(0.0f, 16, 16, 1);
    after = memo_fondo_cuenta();
  }).join();
  EXPECT_EQ(statics, 0u);
  EXPECT_EQ(waves, 0u);
  EXPECT_EQ(first, std::make_pair(std::uint64_t{0}, std::uint64_t{0}));
  EXPECT_EQ(after, std::make_pair(std::uint64_t{0}, std::uint64_t{1})) << "the main thread's entry is not shared";
}

TEST(AnimFondos, SlotsNegativeTimesAndEmptySizes) {
  EXPECT_EQ(detail::franja(3.0f), 1);
  EXPECT_EQ(detail::franja(4.9f), 1);
  EXPECT_EQ(detail::franja(5.0f), 2);
  EXPECT_EQ(detail::franja(-7.0f), -3);
  EXPECT_EQ(detail::franja(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(detail::franja(1e30f), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(detail::franja(-1e30f), std::numeric_limits<std::int64_t>::min());

  // A negative time still draws the mark over the waves.
  const Pixels neg = animated_frame2(-7.0f, 120, 80, 5);
  const Pixels bg = fondo_gradientes(-7.5f, 120, 80, 5);
  ASSERT_EQ(neg.size(), bg.size());
  EXPECT_NE(neg, bg);
  const std::size_t corner = 0;
  EXPECT_EQ(neg[corner], bg[corner]) << "the background is the slot's";

  for (auto [w, h] : {Key{0, 0}, Key{0, 5}, Key{5, 0}}) {
    const std::size_t want = std::size_t{std::max(w, 1u)} * std::max(h, 1u) * 4;
    EXPECT_EQ(animated_frame(0.0f, w, h).size(), want);
    EXPECT_EQ(animated_frame2(0.0f, w, h, 0).size(), want);
    EXPECT_EQ(animated_frame_recortado(0.0f, w, h, 0.5f, 0.5f).size(), want);
    EXPECT_EQ(animated_frame2_girado(std::numeric_limits<float>::quiet_NaN(), w, h, 0, 1.0f, 1.0f, 0.0f).size(),
              want);
  }
}

TEST(AnimFondos, HueDrift) {
  // D(0) = 10.918 · sin 2 + 6.948 · sin 4 in both precisions.
  const double d0 = 10.918000996828203 * std::sin(2.0) + 6.9478188161634025 * std::sin(4.0);
  EXPECT_NEAR(detail::deriva_matiz_en(0.0), d0, 1e-6);
  EXPECT_NEAR(detail::deriva_matiz_f32(0.0f), d0, 1e-5);
  // The wall-clock form at the current time, bracketed by two evaluations
  // (the drift moves by at most 0.11° a second).
  auto secs = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const double before = secs();
  const float now = deriva_matiz_ahora();
  const double after = secs();
  EXPECT_NEAR(now, detail::deriva_matiz_en(before), 0.11 * (after - before) + 1e-4);
  // Large epoch times keep their precision through the fractions: one
  // period later the value repeats.
  EXPECT_NEAR(detail::deriva_matiz_en(1.7e9 + 1091.0 * 1699.0 * 2609.0), detail::deriva_matiz_en(1.7e9), 1e-4);
  for (double t = 0; t < 20000; t += 7.3) {
    EXPECT_LE(std::fabs(detail::deriva_matiz_en(t)), 35.732f);
    EXPECT_NEAR(detail::deriva_matiz_f32(float(t)), detail::deriva_matiz_en(t), 0.01) << t;
  }
  // The wave frames turn the wheel by the 32-bit drift at their own time.
  EXPECT_EQ(animated_frame2_recortado(600.0f, 64, 64, 9, 1.0f, 1.0f),
            animated_frame2_girado(600.0f, 64, 64, 9, 1.0f, 1.0f, detail::deriva_matiz_f32(600.0f)));
}

}  // namespace
}  // namespace marca::anim
