// The small Earth at the centre of the sphere. Oracles: the counts and rules
// the globe's design gives, and ERFA (eraS2c, eraRx, eraC2s) for where
// the observer and the continents stand, computed in double.

#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <variant>

#include "sphere3d/detail/earth_side.hpp"
#include "velmor_render/sphere3d.hpp"
#include "velmor_render/sphere3d/earth.hpp"

namespace {

namespace s3 = velmor_render::sphere3d;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

constexpr double kD2REarth = std::numbers::pi / 180.0;
constexpr double kEps = 23.4393 * kD2REarth;

RenderModel observer_at(float lat, float lon, float mc) {
  RenderModel m;
  m.latitude = lat;
  m.longitude = lon;
  m.angles = {0.0f, mc, 0.0f, 0.0f};
  return m;
}

void add_sun(RenderModel& m, float lon) {
  Layer l;
  l.source = "natal";
  l.kind = LayerKind::Bodies;
  l.glyphs.push_back(Glyph{.key = "moon", .longitude = lon + 90.0f});
  l.glyphs.push_back(Glyph{.key = "sun", .longitude = lon});
  m.layers.push_back(l);
}

// RAMC [rad] from the Midheaven longitude: the ecliptic point turned to the
// equator by ERFA.
double ramc_of(double mc_deg) {
  double v[3], r[3][3], e[3], ra, dec;
  eraS2c(mc_deg * kD2REarth, 0.0, v);
  eraIr(r);
  eraRx(-kEps, r);
  eraRxp(r, v, e);
  eraC2s(e, &ra, &dec);
  return ra;
}

// 0.26 × the sphere-frame direction of an equatorial (RA, Dec) [rad].
s3::Vec3 globe_point(double ra, double dec) {
  double v[3], r[3][3], s[3];
  eraS2c(ra, dec, v);
  eraIr(r);
  eraRx(kEps, r);
  eraRxp(r, v, s);
  return {static_cast<float>(0.26 * s[0]), static_cast<float>(0.26 * s[1]), static_cast<float>(0.26 * s[2])};
}

template <class T>
std::size_t count_of(const s3::DepthList& l) {
  std::size_t n = 0;
  for (const auto& [k, c] : l) n += std::holds_alternative<T>(c.value);
  return n;
}

// Without a natal Sun: the disc, the equator, all six continents in day
// colours and the observer with fill factor 0.6 (1 + 72 + 6 + 1 commands).
TEST(SphereEarth, WithoutTheSun) {
  const s3::SphereOpts opts;
  const s3::Camera cam = s3::Camera::of_view({30.0f, -60.0f}, opts.size);
  RenderModel m = observer_at(-12.05f, -77.04f, 128.6f);
  Layer not_natal;  // a Sun of another source does not count
  not_natal.source = "transit";
  not_natal.kind = LayerKind::Bodies;
  not_natal.glyphs.push_back(Glyph{.key = "sun", .longitude = 10.0f});
  m.layers.push_back(not_natal);
  s3::DepthList l;
  s3::earth::add_inner_earth(l, cam, m, opts);
  ASSERT_EQ(l.size(), 1u + 72u + 6u + 1u);

  const auto& disc = std::get<DrawCommand::Circle>(l[0].second.value);
  EXPECT_FLOAT_EQ(l[0].first, -0.95f);
  EXPECT_FLOAT_EQ(disc.r, 0.26f * 216.0f);
  EXPECT_EQ(*disc.fill, (Rgba{0.1f, 0.21f, 0.39f, 0.55f}));
  EXPECT_EQ(count_of<DrawCommand::Line>(l), 72u);
  for (std::size_t i = 73; i < 79; ++i) {
    const auto& p = std::get<DrawCommand::Polygon>(l[i].second.value);
    EXPECT_EQ((Rgba{p.stroke->r, p.stroke->g, p.stroke->b, 1.0f}), (Rgba{0.38f, 0.6f, 0.34f, 1.0f})) << i;
    EXPECT_EQ(p.points.size(), s3::earth::CONTINENTS[i - 73].lat_lon.size());
    EXPECT_NEAR(p.fill->a, 0.62 * p.stroke->a, 1e-6);
  }
  const auto& observer = std::get<DrawCommand::Circle>(l[79].second.value);
  EXPECT_NEAR(observer.fill->a, 0.6 * observer.stroke->a, 1e-7);
  EXPECT_NEAR(observer.r, 0.0075 * 600, 1e-5);

  std::size_t points = 0;
  for (const auto& c : s3::earth::CONTINENTS) points += c.lat_lon.size();
  EXPECT_EQ(points, 77u);
}

// The observer stands under the zenith: at right ascension RAMC (from ERFA)
// and declination φ on the globe, whatever the place's longitude.
TEST(SphereEarth, ObserverStandsAtRamc) {
  const s3::SphereOpts opts;
  const s3::Camera cam = s3::Camera::of_view({-20.0f, -70.0f}, opts.size);
  struct Row {
    float lat, lon, mc;
  };
  const Row rows[] = {{-12.05f, -77.04f, 128.6f}, {51.48f, 0.0f, 271.0f}, {35.68f, 139.69f, 5.5f}, {-33.9f, 18.4f, 190.0f}};
  for (const Row& r : rows) {
    s3::DepthList l;
    s3::earth::add_inner_earth(l, cam, observer_at(r.lat, r.lon, r.mc), opts);
    const auto want = cam.project(globe_point(ramc_of(r.mc), r.lat * kD2REarth));
    const auto& o = std::get<DrawCommand::Circle>(l.back().second.value);
    // f32 turn T = RAMC − λg and back: measured within 3e-4 px.
    EXPECT_NEAR(o.cx, want.x, 0.005) << r.lat << " " << r.lon;
    EXPECT_NEAR(o.cy, want.y, 0.005) << r.lat << " " << r.lon;
    EXPECT_NEAR(l.back().first, want.depth + 0.01f, 1e-5);
  }
}

// With a Sun: glow, terminator, and each continent on the side its centroid
// is (ERFA-placed in double; rows kept clear of the terminator); the observer
// gets fill 0.15 at night.
TEST(SphereEarth, SunlitSideAndNight) {
  const s3::SphereOpts opts;
  const s3::Camera cam = s3::Camera::of_view({30.0f, -60.0f}, opts.size);
  const Rgba day{0.38f, 0.6f, 0.34f, 1.0f}, night{0.13f, 0.25f, 0.19f, 1.0f};
  struct Row {
    float lat, lon, mc, sun;
  };
  const Row rows[] = {{-12.05f, -77.04f, 128.6f, 56.2f}, {51.48f, 0.0f, 271.0f, 215.0f}, {10.0f, 100.0f, 45.0f, 250.0f}};
  int nights = 0, night_observers = 0;
  for (const Row& r : rows) {
    RenderModel m = observer_at(r.lat, r.lon, r.mc);
    add_sun(m, r.sun);
    s3::DepthList l;
    s3::earth::add_inner_earth(l, cam, m, opts);
    ASSERT_EQ(l.size(), 1u + 10u + 72u + 72u + 6u + 1u);
    const double ls = r.sun * kD2REarth;
    const double sun[3] = {std::cos(ls), std::sin(ls), 0.0};
    const double turn = ramc_of(r.mc) - r.lon * kD2REarth;
    for (std::size_t i = 0; i < 6; ++i) {
      double sum[3] = {0, 0, 0};
      for (const auto& [lat, lon] : s3::earth::CONTINENTS[i].lat_lon) {
        const s3::Vec3 p = globe_point(lon * kD2REarth + turn, lat * kD2REarth);
        sum[0] += p.x, sum[1] += p.y, sum[2] += p.z;
      }
      const double n = static_cast<double>(s3::earth::CONTINENTS[i].lat_lon.size());
      const double side = (sum[0] * sun[0] + sum[1] * sun[1]) / n;
      ASSERT_GT(std::fabs(side), 0.005) << "row too near the terminator: sun " << r.sun << " " << i;
      const auto& p = std::get<DrawCommand::Polygon>(l[155 + i].second.value);
      const Rgba want = side > 0 ? day : night;
      nights += side <= 0;
      EXPECT_EQ((Rgba{p.fill->r, p.fill->g, p.fill->b, 1.0f}), want) << s3::earth::CONTINENTS[i].name;
    }
    const s3::Vec3 o = globe_point(ramc_of(r.mc), r.lat * kD2REarth);
    const double o_side = o.x * sun[0] + o.y * sun[1];
    ASSERT_GT(std::fabs(o_side), 0.005);
    const auto& obs = std::get<DrawCommand::Circle>(l.back().second.value);
    EXPECT_NEAR(obs.fill->a / obs.stroke->a, o_side > 0 ? 0.6 : 0.15, 1e-6) << r.sun;
    night_observers += o_side <= 0;
    // The glow: ten discs from the globe's radius down to 0.08 of it.
    EXPECT_FLOAT_EQ(std::get<DrawCommand::Circle>(l[1].second.value).r, 0.26f * 216.0f);
    EXPECT_NEAR(std::get<DrawCommand::Circle>(l[10].second.value).r, 0.08 * 0.26 * 216.0, 1e-4);
    EXPECT_NEAR(l[10].first, -0.89, 1e-6);
  }
  // The rows hold both sides, for the continents and for the observer.
  EXPECT_GT(nights, 0);
  EXPECT_LT(nights, 18);
  EXPECT_GT(night_observers, 0);
  EXPECT_LT(night_observers, 3);
}

// A mean point exactly on the terminator is night; no Sun is always day.
TEST(SphereEarth, TerminatorBelongsToTheNight) {
  struct Row {
    s3::Vec3 mean;
    std::optional<s3::Vec3> sun;
    bool night;
  };
  const Row rows[] = {
      {{0.0f, 0.0f, 0.2f}, s3::Vec3{1.0f, 0.0f, 0.0f}, true},      // dot exactly 0
      {{0.1f, -0.1f, 0.0f}, s3::Vec3{0.6f, 0.6f, 0.0f}, true},     // 0.06 − 0.06 = 0
      {{0.001f, 0.0f, 0.0f}, s3::Vec3{1.0f, 0.0f, 0.0f}, false},
      {{-0.001f, 0.0f, 0.0f}, s3::Vec3{1.0f, 0.0f, 0.0f}, true},
      {{-0.2f, 0.0f, 0.0f}, std::nullopt, false},
  };
  for (const Row& r : rows) EXPECT_EQ(s3::detail::night_side(r.mean, r.sun), r.night) << r.mean.x;
}

}  // namespace
