// The sphere's sky layers: hashed background stars, the Milky Way, the
// constellation figures and the fixed stars. Oracles: the values the sphere's
// design gives, ERFA's galactic frame (eraG2icrs, eraIcrs2g) for the
// Milky Way, ERFA's eraS2c and eraRx for the figures' label places.

#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sphere3d/detail/compose_keyed.hpp"
#include "velmor_render/sphere3d.hpp"
#include "velmor_render/sphere3d/layers.hpp"
#include "velmor_render/sphere3d/starfield.hpp"

namespace {

namespace s3 = velmor_render::sphere3d;
namespace sf = velmor_render::sphere3d::starfield;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using velmor_render::palette::Palette;
using s3::layers::CONSTELLATIONS;

constexpr double kD2RSky = std::numbers::pi / 180.0;
constexpr float kObliquitySky = 23.4393f * 0.017453292f;

const DrawCommand::Circle& sky_circle(const DrawCommand& c) { return std::get<DrawCommand::Circle>(c.value); }

// At yaw 0, pitch 0 and size 600 the projection is (300 + 216 x, 300 − 216 y)
// with depth z, so a star's direction can be read back from its command.
s3::Vec3 direction_of_star(const std::pair<float, DrawCommand>& keyed) {
  const auto& c = sky_circle(keyed.second);
  return {(c.cx - 300.0f) / 216.0f, (300.0f - c.cy) / 216.0f, keyed.first + 3.0f};
}

TEST(SphereSky, FirstUniformStarsAreFixed) {
  EXPECT_EQ(sf::unit_hash(0), 0.0f);
  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  s3::DepthList l;
  sf::add_starfield(l, cam, 600.0f, kObliquitySky, true);
  ASSERT_EQ(l.size(), 210u + 240u);

  // Stars 0 to 2: direction, radius / size and colour on a dark palette, to
  // the six digits of the design (5e-6 covers their rounding and the read-back).
  struct Row {
    std::size_t index;
    s3::Vec3 direction;
    double radius_per_size;
    Rgba colour;
  };
  const Row rows[] = {
      {0, {0.0f, 0.0f, -1.0f}, 0.0026 * 0.23765397 * 0.23765397 + 0.0011, {0.95f, 0.96f, 1.0f, 0}},  // south ecliptic pole
      {1, {-0.17902f, 0.58849f, -0.78844f}, 0.0013084, {0.95f, 0.96f, 1.0f, 0}},
      {2, {-0.69014f, 0.12438f, 0.71291f}, 0.0026 * 0.8444893 * 0.8444893 + 0.0011, {0.74f, 0.81f, 1.0f, 0}},
  };
  for (const Row& r : rows) {
    const s3::Vec3 d = direction_of_star(l[r.index]);
    EXPECT_NEAR(d.x, r.direction.x, 5e-6) << r.index;
    EXPECT_NEAR(d.y, r.direction.y, 5e-6) << r.index;
    EXPECT_NEAR(d.z, r.direction.z, 5e-6) << r.index;
    const auto& c = sky_circle(l[r.index].second);
    EXPECT_NEAR(c.r / 600.0, r.radius_per_size, 5e-8) << r.index;
    EXPECT_FALSE(c.stroke.has_value());
    ASSERT_TRUE(c.fill.has_value());
    EXPECT_EQ(c.fill->r, r.colour.r) << r.index;
    EXPECT_EQ(c.fill->g, r.colour.g) << r.index;
    EXPECT_EQ(c.fill->b, r.colour.b) << r.index;
  }
  // The same sky on every call.
  s3::DepthList again;
  sf::add_starfield(again, cam, 600.0f, kObliquitySky, true);
  EXPECT_EQ(again, l);
}

// push_star's brightness and colour rules at their limits.
TEST(SphereSky, StarBrightnessAndColourLimits) {
  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  struct Row {
    float b, c;
    bool dark;
    float radius, alpha_at_front;
    Rgba colour;
  };
  const Rgba ink{0.06f, 0.08f, 0.14f, 0};
  const Row rows[] = {
      {0.0f, 0.5f, true, 0.0011f * 600, 0.2f, {0.95f, 0.96f, 1.0f, 0}},
      {1.0f, 0.5f, true, 0.0037f * 600, 0.82f, {0.95f, 0.96f, 1.0f, 0}},
      {0.5f, 0.21f, true, (0.0026f * 0.25f + 0.0011f) * 600, 0.62f * 0.25f + 0.2f, {0.74f, 0.81f, 1.0f, 0}},
      {0.5f, 0.22f, true, (0.0026f * 0.25f + 0.0011f) * 600, 0.62f * 0.25f + 0.2f, {0.95f, 0.96f, 1.0f, 0}},
      {0.5f, 0.87f, true, (0.0026f * 0.25f + 0.0011f) * 600, 0.62f * 0.25f + 0.2f, {1.0f, 0.86f, 0.72f, 0}},
      {0.5f, std::nanf(""), true, (0.0026f * 0.25f + 0.0011f) * 600, 0.62f * 0.25f + 0.2f, {0.95f, 0.96f, 1.0f, 0}},
      {0.5f, 0.1f, false, (0.0026f * 0.25f + 0.0011f) * 600, 0.62f * 0.25f + 0.2f, ink},
  };
  for (const Row& r : rows) {
    s3::DepthList l;
    sf::push_star(l, cam, 600.0f, {0.0f, 0.0f, 1.0f}, r.b, r.c, r.dark);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_FLOAT_EQ(l[0].first, -2.0f);  // depth 1, three behind
    const auto& c = sky_circle(l[0].second);
    EXPECT_NEAR(c.r, r.radius, 1e-5) << r.b << " " << r.c;
    EXPECT_NEAR(c.fill->a, r.alpha_at_front, 1e-6) << r.b << " " << r.c;
    EXPECT_EQ((Rgba{c.fill->r, c.fill->g, c.fill->b, 0}), r.colour) << r.b << " " << r.c;
  }
}

// G and C are the Hipparcos galactic pole and centre of ERFA's eraG2icrs,
// to within what the sphere's eight-digit vectors hold: measured 1.79″ (pole)
// and 0.62″ (centre) apart; 2″ is far below a pixel of the drawing.
TEST(SphereSky, GalacticDirectionsMatchErfa) {
  struct Row {
    const char* name;
    double l, b;
    s3::Vec3 ours;
  };
  const Row rows[] = {{"pole", 0.0, std::numbers::pi / 2, sf::kGalacticPole},
                      {"centre", 0.0, 0.0, sf::kGalacticCentre}};
  for (const Row& r : rows) {
    double ra, dec, v[3];
    eraG2icrs(r.l, r.b, &ra, &dec);
    eraS2c(ra, dec, v);
    double ours[3] = {r.ours.x, r.ours.y, r.ours.z};
    const double arcsec = eraSepp(ours, v) / kD2RSky * 3600.0;
    EXPECT_LT(arcsec, 2.0) << r.name;
  }
}

// The 240 Milky Way stars lie within 13° of the galactic equator (ERFA's
// galactic latitude of the read-back direction) and none is brighter than
// 0.55; the band is really filled, not collapsed onto the equator.
TEST(SphereSky, MilkyWayStarsHugTheGalacticEquator) {
  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  s3::DepthList l;
  sf::add_starfield(l, cam, 600.0f, kObliquitySky, true);
  double widest = 0.0;
  for (std::size_t i = 210; i < l.size(); ++i) {
    const s3::Vec3 d = direction_of_star(l[i]);
    double r[3][3], v[3] = {d.x, d.y, d.z}, e[3], ra, dec, gl, gb;
    eraIr(r);
    eraRx(-static_cast<double>(kObliquitySky), r);  // sphere frame back to equatorial
    eraRxp(r, v, e);
    eraC2s(e, &ra, &dec);
    eraIcrs2g(ra, dec, &gl, &gb);
    widest = std::max(widest, std::fabs(gb));
    // 13° plus the read-back and f32 error; the widest star measured 12.04°.
    EXPECT_LE(std::fabs(gb) / kD2RSky, 13.0 + 1e-4) << "star " << i;
    const double rps = sky_circle(l[i].second).r / 600.0;
    const double b2 = (rps - 0.0011) / 0.0026;
    EXPECT_LE(b2, 0.55 * 0.55 + 1e-4) << "star " << i;
  }
  EXPECT_GT(widest / kD2RSky, 8.0);
}

// The glow: 54 discs, keyed four behind their depth, 0.4 as bright below
// the horizon, brightest toward the galactic centre.
TEST(SphereSky, MilkyWayGlow) {
  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  s3::DepthList free_sky, horizon;
  sf::add_milky_way_glow(free_sky, cam, kObliquitySky, 600.0f, std::nullopt, true);
  const s3::Vec3 zenith{0.0f, 0.0f, 1.0f};
  sf::add_milky_way_glow(horizon, cam, kObliquitySky, 600.0f, zenith, true);
  ASSERT_EQ(free_sky.size(), 54u);
  ASSERT_EQ(horizon.size(), 54u);
  const s3::Vec3 centre = s3::equatorial_to_sphere(sf::kGalacticCentre, kObliquitySky);
  float best_dot = -2.0f, best_alpha = 0.0f, max_alpha = 0.0f;
  for (std::size_t i = 0; i < 54; ++i) {
    const auto& c = sky_circle(free_sky[i].second);
    const s3::Vec3 p{(c.cx - 300.0f) / 216.0f, (300.0f - c.cy) / 216.0f, free_sky[i].first + 4.0f};
    EXPECT_NEAR(c.r, 0.045 * 600, 1e-4);
    const float ratio = sky_circle(horizon[i].second).fill->a / c.fill->a;
    EXPECT_NEAR(ratio, p.z < 0.0f ? 0.4f : 1.0f, 1e-5) << i;
    const float k = p.x * centre.x + p.y * centre.y + p.z * centre.z;
    if (k > best_dot) {
      best_dot = k;
      best_alpha = c.fill->a / s3::depth_alpha(p.z);
    }
    max_alpha = std::max(max_alpha, c.fill->a / s3::depth_alpha(p.z));
  }
  EXPECT_FLOAT_EQ(best_alpha, max_alpha);
  EXPECT_GT(best_dot, 0.99f);
}

// The 89 figures with their polyline and point counts, in table order;
// the head of Serpens is named "Serpens Caput".
TEST(SphereSky, ConstellationTableHasEveryFigure) {
  struct Row {
    std::string_view name;
    std::size_t polylines, points;
  };
  const Row rows[] = {
      {"Andromeda", 5, 21}, {"Antlia", 1, 3}, {"Apus", 1, 4}, {"Aquarius", 5, 19}, {"Aquila", 1, 10},
      {"Ara", 1, 7}, {"Aries", 1, 4}, {"Auriga", 1, 11}, {"Boötes", 2, 15}, {"Caelum", 1, 4},
      {"Camelopardalis", 2, 9}, {"Cancer", 2, 6}, {"Canes Venatici", 1, 2}, {"Canis Major", 3, 14},
      {"Canis Minor", 1, 2}, {"Capricornus", 1, 11}, {"Carina", 2, 20}, {"Cassiopeia", 1, 5},
      {"Centaurus", 4, 19}, {"Cepheus", 2, 13}, {"Cetus", 1, 16}, {"Chamaeleon", 1, 6}, {"Circinus", 1, 3},
      {"Columba", 2, 6}, {"Coma Berenices", 1, 3}, {"Corona Austrina", 1, 8}, {"Corona Borealis", 1, 7},
      {"Corvus", 1, 6}, {"Crater", 2, 11}, {"Crux", 2, 4}, {"Cygnus", 2, 10}, {"Delphinus", 1, 6},
      {"Dorado", 1, 8}, {"Draco", 3, 18}, {"Equuleus", 1, 3}, {"Eridanus", 1, 27}, {"Fornax", 1, 3},
      {"Gemini", 2, 13}, {"Grus", 2, 10}, {"Hercules", 5, 22}, {"Horologium", 1, 6}, {"Hydra", 1, 19},
      {"Hydrus", 1, 6}, {"Indus", 1, 6}, {"Lacerta", 2, 12}, {"Leo", 2, 11}, {"Leo Minor", 1, 6},
      {"Lepus", 2, 12}, {"Libra", 2, 8}, {"Lupus", 2, 14}, {"Lynx", 1, 7}, {"Lyra", 1, 8}, {"Mensa", 1, 4},
      {"Microscopium", 1, 6}, {"Monoceros", 2, 10}, {"Musca", 1, 7}, {"Norma", 1, 5}, {"Octans", 1, 4},
      {"Ophiuchus", 3, 20}, {"Orion", 4, 28}, {"Pavo", 1, 11}, {"Pegasus", 2, 16}, {"Perseus", 3, 26},
      {"Phoenix", 1, 8}, {"Pictor", 1, 3}, {"Pisces", 2, 25}, {"Piscis Austrinus", 1, 10},
      {"Puppis", 2, 13}, {"Pyxis", 1, 4}, {"Reticulum", 1, 5}, {"Sagitta", 2, 5}, {"Sagittarius", 4, 33},
      {"Scorpius", 2, 15}, {"Sculptor", 1, 4}, {"Scutum", 1, 5}, {"Serpens Caput", 1, 9},
      {"Serpens Cauda", 1, 6}, {"Sextans", 1, 4}, {"Taurus", 3, 14}, {"Telescopium", 1, 3},
      {"Triangulum", 1, 4}, {"Triangulum Australe", 1, 4}, {"Tucana", 1, 7}, {"Ursa Major", 7, 28},
      {"Ursa Minor", 1, 8}, {"Vela", 1, 8}, {"Virgo", 3, 15}, {"Volans", 1, 7}, {"Vulpecula", 1, 5},
  };
  ASSERT_EQ(CONSTELLATIONS.size(), std::size(rows));
  std::size_t polylines = 0, points = 0;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& e = CONSTELLATIONS[i];
    EXPECT_EQ(e.name, rows[i].name) << i;
    EXPECT_EQ(e.polylines.size(), rows[i].polylines) << rows[i].name;
    std::size_t n = 0;
    for (const auto& p : e.polylines) {
      EXPECT_GE(p.size(), 2u) << rows[i].name;
      for (const auto& [ra, dec] : p) {
        EXPECT_GT(ra, -180.0f) << rows[i].name;
        EXPECT_LE(ra, 180.0f) << rows[i].name;
        EXPECT_LE(std::fabs(dec), 90.0f) << rows[i].name;
      }
      n += p.size();
    }
    EXPECT_EQ(n, rows[i].points) << rows[i].name;
    polylines += e.polylines.size();
    points += n;
  }
  EXPECT_EQ(polylines, 150u);
  EXPECT_EQ(points, 893u);
}

// Three figures written out in full to six significant digits, so 1e-3° covers the rounding.
TEST(SphereSky, WrittenOutFiguresMatch) {
  using P = std::vector<std::vector<std::pair<float, float>>>;
  struct Row {
    std::size_t index;
    std::string_view name;
    P polylines;
  };
  const Row rows[] = {
      {6, "Aries", {{{42.496f, 27.2605f}, {31.7934f, 23.4624f}, {28.66f, 20.808f}, {28.3826f, 19.2939f}}}},
      {29,
       "Crux",
       {{{-168.07f, -59.6888f}, {-176.214f, -58.7489f}}, {{-173.35f, -63.0991f}, {-172.208f, -57.1132f}}}},
      {80,
       "Triangulum",
       {{{28.2704f, 29.5788f}, {32.3859f, 34.9873f}, {34.3286f, 33.8472f}, {28.2704f, 29.5788f}}}},
  };
  for (const Row& r : rows) {
    const auto& e = CONSTELLATIONS[r.index];
    ASSERT_EQ(e.name, r.name);
    ASSERT_EQ(e.polylines.size(), r.polylines.size()) << r.name;
    for (std::size_t p = 0; p < r.polylines.size(); ++p) {
      ASSERT_EQ(e.polylines[p].size(), r.polylines[p].size()) << r.name;
      for (std::size_t k = 0; k < r.polylines[p].size(); ++k) {
        EXPECT_NEAR(e.polylines[p][k].first, r.polylines[p][k].first, 1e-3) << r.name << " " << p << "/" << k;
        EXPECT_NEAR(e.polylines[p][k].second, r.polylines[p][k].second, 1e-3) << r.name << " " << p << "/" << k;
      }
    }
  }
}

// Every figure draws its lines, then its dots, then its name; the two halves
// of Serpens are labelled apart, each at the normalised mean of its own
// points (computed in double with ERFA's eraS2c and eraRx).
TEST(SphereSky, ConstellationsDrawLinesDotsAndNames) {
  const s3::Camera cam = s3::Camera::of_view({30.0f, -60.0f}, 600.0f);
  s3::DepthList l;
  const Palette pal = Palette::dark_palette();
  s3::layers::add_constellations(l, cam, 600.0f, kObliquitySky, pal);
  ASSERT_EQ(l.size(), (893u - 150u) + 893u + 89u);

  std::vector<std::pair<std::string, float>> names;
  std::size_t lines = 0, dots = 0;
  std::vector<std::size_t> text_at;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const auto& v = l[i].second.value;
    if (std::holds_alternative<DrawCommand::Line>(v)) ++lines;
    if (std::holds_alternative<DrawCommand::Circle>(v)) ++dots;
    if (const auto* t = std::get_if<DrawCommand::Text>(&v)) {
      names.emplace_back(t->text, t->x);
      text_at.push_back(i);
    }
  }
  EXPECT_EQ(lines, 743u);
  EXPECT_EQ(dots, 893u);
  ASSERT_EQ(names.size(), 89u);
  for (std::size_t i = 0; i < 89; ++i) EXPECT_EQ(names[i].first, CONSTELLATIONS[i].name);

  for (const std::size_t e : {75u, 76u}) {
    double sum[3] = {0, 0, 0};
    for (const auto& poly : CONSTELLATIONS[e].polylines) {
      for (const auto& [ra, dec] : poly) {
        double v[3], r[3][3], s[3];
        eraS2c(ra * kD2RSky, dec * kD2RSky, v);
        eraIr(r);
        eraRx(static_cast<double>(kObliquitySky), r);  // equatorial to the sphere frame
        eraRxp(r, v, s);
        for (int k = 0; k < 3; ++k) sum[k] += s[k];
      }
    }
    const double n = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    const s3::Vec3 centre{static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                          static_cast<float>(sum[2] / n)};
    const auto want = cam.project(centre);
    const auto& t = std::get<DrawCommand::Text>(l[text_at[e]].second.value);
    // f32 sums of 6 to 9 unit vectors: measured within 2e-4 px.
    EXPECT_NEAR(t.x, want.x, 0.01) << t.text;
    EXPECT_NEAR(t.y, want.y, 0.01) << t.text;
    EXPECT_NEAR(l[text_at[e]].first, want.depth + 0.001f, 1e-5) << t.text;
    EXPECT_FLOAT_EQ(t.size, 0.0135f * 600.0f);
  }
  EXPECT_NE(names[75].second, names[76].second);

  // A figure's dots sit 0.01 behind their star, its lines at the mean depth
  // of their ends: Aries, the first line and the first two dots.
  const std::size_t aries = text_at[5] + 1;
  const auto& first_line = std::get<DrawCommand::Line>(l[aries].second.value);
  const auto& d0 = sky_circle(l[aries + 3].second);
  const auto& d1 = sky_circle(l[aries + 4].second);
  EXPECT_FLOAT_EQ(first_line.x1, d0.cx);
  EXPECT_FLOAT_EQ(first_line.x2, d1.cx);
  EXPECT_NEAR(l[aries].first, (l[aries + 3].first + l[aries + 4].first) / 2.0f + 0.01f, 1e-6);
  EXPECT_EQ(first_line.width, 0.7f);
  EXPECT_NEAR(d0.r, 0.0017 * 600, 1e-5);
}

// Fixed stars: the nine named latitudes, zero for any other name; the star's
// disc, four rays (right, left, down, up) and name.
TEST(SphereSky, FixedStars) {
  struct LatRow {
    std::string_view name;
    float latitude;
  };
  const LatRow lats[] = {{"Regulus", 0.47f}, {"Spica", -2.06f},    {"Antares", -4.57f}, {"Aldebaran", -5.47f},
                         {"Pollux", 6.68f},  {"Algol", 22.43f},    {"Fomalhaut", -21.14f}, {"Sirius", -39.61f},
                         {"Vega", 61.73f},   {"vega", 0.0f},       {"Betelgeuse", 0.0f}, {"", 0.0f}};
  for (const LatRow& r : lats) EXPECT_EQ(sf::fixed_star_latitude(r.name), r.latitude) << r.name;

  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  const Palette pal = Palette::dark_palette();
  s3::DepthList l;
  sf::add_fixed_star(l, cam, {1.0f, 0.0f, 0.0f}, 600.0f, "Regulus", pal);
  ASSERT_EQ(l.size(), 6u);
  const auto& disc = sky_circle(l[0].second);
  EXPECT_FLOAT_EQ(disc.cx, 516.0f);
  EXPECT_FLOAT_EQ(disc.cy, 300.0f);
  EXPECT_NEAR(disc.r, 3.6, 1e-5);
  EXPECT_NEAR(disc.fill->a, 0.65, 1e-6);  // on the limb
  const float ends[4][2] = {{526.8f, 300.0f}, {505.2f, 300.0f}, {516.0f, 310.8f}, {516.0f, 289.2f}};
  for (int k = 0; k < 4; ++k) {
    const auto& ray = std::get<DrawCommand::Line>(l[1 + k].second.value);
    EXPECT_NEAR(ray.x2, ends[k][0], 1e-4) << k;
    EXPECT_NEAR(ray.y2, ends[k][1], 1e-4) << k;
    EXPECT_NEAR(ray.color.a, 0.8 * 0.65, 1e-6);
    EXPECT_FLOAT_EQ(l[1 + k].first, 0.004f);
  }
  const auto& name = std::get<DrawCommand::Text>(l[5].second.value);
  EXPECT_EQ(name.text, "Regulus");
  EXPECT_NEAR(name.x, 300.0 + 216.0 * 1.1, 1e-4);
  EXPECT_FLOAT_EQ(l[5].first, 0.005f);
  EXPECT_NEAR(name.color.a, pal.ink.a * 0.65, 1e-6);

  // Through the composition: a labelled star at its latitude, an unlabelled
  // one on the ecliptic with an empty name.
  velmor_render::RenderModel m;
  velmor_render::Layer stars;
  stars.kind = velmor_render::LayerKind::Stars;
  stars.source = "fixed_stars";
  stars.glyphs.push_back({.key = "Veg", .label = "Vega", .longitude = 285.3f});
  stars.glyphs.push_back({.key = "X", .longitude = 40.0f});
  m.layers.push_back(stars);
  s3::SphereOpts off;
  off.show_grid = off.show_equator = off.show_bodies = off.show_signs = off.show_horizon = off.show_milky_way =
      off.show_earth = off.show_constellations = false;
  const auto keyed = s3::detail::compose_keyed(m, {0.0f, 0.0f}, off);
  ASSERT_EQ(keyed.size(), 135u + 12u);
  struct Row {
    std::size_t at;
    double lon, lat;
    std::string text;
  };
  const Row rows[] = {{135, 285.3, 61.73, "Vega"}, {141, 40.0, 0.0, ""}};
  for (const Row& r : rows) {
    double v[3];
    eraS2c(r.lon * kD2RSky, r.lat * kD2RSky, v);
    const auto& c = sky_circle(keyed[r.at].second);
    EXPECT_NEAR(c.cx, 300.0 + 216.0 * v[0], 1e-3) << r.text;
    EXPECT_NEAR(c.cy, 300.0 - 216.0 * v[1], 1e-3) << r.text;
    EXPECT_EQ(std::get<DrawCommand::Text>(keyed[r.at + 5].second.value).text, r.text);
  }
}

}  // namespace
