// The celestial sphere's composition: camera, backdrop, ecliptic and poles,
// horizon dimming, topocentric connectors, the painter's order, the SVG
// rendering and the JSON form of the view. Oracles: the sphere's design
// values, ERFA (eraS2c, eraRx, eraC2s, eraHd2ae) for the horizon, xmllint and
// rsvg-convert for the drawing.

#include <gtest/gtest.h>

#include <erfa.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "platform_json/read.hpp"
#include "sphere3d/detail/compose_keyed.hpp"
#include "sphere3d/detail/paint_order.hpp"
#include "svg_oracle.hpp"
#include "velmor_render/sphere3d.hpp"
#include "velmor_render/sphere3d/compose.hpp"
#include "velmor_render/sphere3d/json.hpp"

namespace {

namespace s3 = velmor_render::sphere3d;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

constexpr double kD2RCompose = std::numbers::pi / 180.0;

s3::SphereOpts all_off() {
  s3::SphereOpts o;
  o.show_grid = o.show_equator = o.show_bodies = o.show_signs = o.show_horizon = o.show_milky_way = o.show_earth =
      o.show_constellations = false;
  return o;
}

Layer body_layer(std::string source, std::vector<std::pair<std::string, float>> bodies, LayerKind kind = LayerKind::Bodies) {
  Layer l;
  l.source = std::move(source);
  l.kind = kind;
  for (auto& [key, lon] : bodies) {
    Glyph g;
    g.key = key;
    g.longitude = lon;
    l.glyphs.push_back(std::move(g));
  }
  return l;
}

// A chart at Lima (−12.05°, −77.04°) with its angles: the model the picture tests draw.
RenderModel lima_chart() {
  RenderModel m;
  m.angles = {227.23f, 128.6f, 47.23f, 308.6f};  // Asc from swe_houses_armc for RAMC 131.03°
  m.latitude = -12.05f;
  m.longitude = -77.04f;
  m.layers.push_back(body_layer("natal", {{"sun", 56.2f}, {"moon", 301.7f}, {"mercury", 40.1f}, {"venus", 78.9f},
                                          {"mars", 333.3f}, {"jupiter", 101.2f}, {"saturn", 292.8f},
                                          {"uranus", 278.4f}, {"neptune", 284.1f}, {"pluto", 226.5f}}));
  m.layers.push_back(body_layer("topocentric", {{"moon", 302.4f}, {"ceres", 12.0f}}));
  Layer stars = body_layer("fixed_stars", {{"Ald", 69.8f}, {"Reg", 149.8f}, {"Sir", 104.1f}}, LayerKind::Stars);
  stars.glyphs[0].label = "Aldebaran";
  stars.glyphs[1].label = "Regulus";
  stars.glyphs[2].label = "Sirius";
  m.layers.push_back(std::move(stars));
  return m;
}

const DrawCommand::Circle& circle(const DrawCommand& c) { return std::get<DrawCommand::Circle>(c.value); }
const DrawCommand::Line& line(const DrawCommand& c) { return std::get<DrawCommand::Line>(c.value); }

// Size 600, yaw 30°, pitch −60°: R = 216, centre (300, 300). The projections
// and keys of the sphere's design, to their two or three decimals.
TEST(SphereCompose, ViewAtYaw30PitchMinus60) {
  const s3::Camera cam = s3::Camera::of_view({30.0f, -60.0f}, 600.0f);
  EXPECT_FLOAT_EQ(cam.radius, 216.0f);
  EXPECT_FLOAT_EQ(cam.centre_x, 300.0f);
  struct Row {
    s3::Vec3 p;
    float x, y, depth;
  };
  const Row rows[] = {
      {{1, 0, 0}, 487.06f, 246.0f, -0.433f},  // the ecliptic at 0°
      {{0, 0, 1}, 300.0f, 112.94f, 0.5f},     // north ecliptic pole
      {{0, 0, -1}, 300.0f, 487.06f, -0.5f},   // south ecliptic pole
  };
  for (const Row& r : rows) {
    const auto s = cam.project(r.p);
    EXPECT_NEAR(s.x, r.x, 0.01) << r.p.x << "," << r.p.y << "," << r.p.z;
    EXPECT_NEAR(s.y, r.y, 0.01);
    EXPECT_NEAR(s.depth, r.depth, 0.001);
  }

  // Every switch off, no layers: backdrop 20, ecliptic 96 + axis + 2 pole
  // dots, the two celestial poles' 4 + 4, the four angles' tick and label.
  const RenderModel empty;
  const auto keyed = s3::detail::compose_keyed(empty, {30.0f, -60.0f}, all_off());
  ASSERT_EQ(keyed.size(), 135u);
  EXPECT_FLOAT_EQ(keyed[0].first, -99.0f);
  EXPECT_FLOAT_EQ(circle(keyed[0].second).r, 216.0f);
  for (int k = 13; k < 19; ++k) {
    EXPECT_NEAR(circle(keyed[k].second).cx, 226.56, 0.01) << k;
    EXPECT_NEAR(circle(keyed[k].second).cy, 226.56, 0.01) << k;
    EXPECT_NEAR(keyed[k].first, -95.0 + 0.1 * (k - 13), 1e-5) << k;
  }
  const auto& axis = line(keyed[116].second);
  EXPECT_NEAR(axis.x1, 300.0, 0.01);
  EXPECT_NEAR(axis.y1, 487.06, 0.01);
  EXPECT_NEAR(axis.x2, 300.0, 0.01);
  EXPECT_NEAR(axis.y2, 112.94, 0.01);
  EXPECT_NEAR(keyed[116].first, 0.0, 1e-6);
  const auto& north = circle(keyed[117].second);
  EXPECT_NEAR(north.cx, 300.0, 0.01);
  EXPECT_NEAR(north.cy, 112.94, 0.01);
  EXPECT_FLOAT_EQ(north.r, 5.4f);
  EXPECT_NEAR(keyed[117].first, 0.501, 1e-5);
  const auto& first_segment = line(keyed[20].second);
  EXPECT_NEAR(first_segment.x1, 487.06, 0.01);
  EXPECT_NEAR(first_segment.y1, 246.0, 0.01);

  // Fixed stars are drawn whatever the switches: six commands each.
  RenderModel with_stars;
  with_stars.layers.push_back(body_layer("fixed_stars", {{"Spi", 203.8f}, {"Vega", 285.3f}}, LayerKind::Stars));
  EXPECT_EQ(s3::compose::compose_sphere(with_stars, {30.0f, -60.0f}, all_off()).size(), 135u + 2 * 6);
}

// At yaw 0, pitch 0 the north ecliptic pole faces the viewer at the centre:
// its dot is fully opaque; the south pole's dot has alpha 0.3 of the ring's.
TEST(SphereCompose, EclipticPoleDotsFadeWithDepth) {
  const s3::SphereOpts opts = all_off();
  const auto keyed = s3::detail::compose_keyed(RenderModel{}, {0.0f, 0.0f}, opts);
  const Rgba ring = opts.palette.ring;
  struct Row {
    std::size_t index;
    float key, alpha;
  };
  const Row rows[] = {{117, 1.001f, ring.a * 1.0f}, {118, -0.999f, ring.a * 0.3f}};
  for (const Row& r : rows) {
    const auto& c = circle(keyed[r.index].second);
    EXPECT_FLOAT_EQ(c.cx, 300.0f);
    EXPECT_FLOAT_EQ(c.cy, 300.0f);
    EXPECT_NEAR(keyed[r.index].first, r.key, 1e-6);
    ASSERT_TRUE(c.fill.has_value());
    EXPECT_NEAR(c.fill->a, r.alpha, 1e-6);
    EXPECT_FALSE(c.stroke.has_value());
  }
}

// Each switch adds exactly its own elements to the 135 of the bare sphere.
TEST(SphereCompose, SwitchesAddTheirElements) {
  const RenderModel m = lima_chart();
  const std::size_t bare = 135 + 3 * 6;  // the chart's three fixed stars are always drawn
  struct Row {
    const char* name;
    bool s3::SphereOpts::*flag;
    std::size_t added;
  };
  const Row rows[] = {
      {"grid", &s3::SphereOpts::show_grid, 10 * 64},
      {"equator", &s3::SphereOpts::show_equator, 96 + 1},
      {"signs", &s3::SphereOpts::show_signs, 12 * 2},
      {"horizon", &s3::SphereOpts::show_horizon, 96 + 96 + 3 + 2},
      {"milky way", &s3::SphereOpts::show_milky_way, 54 + 210 + 240},
      {"constellations", &s3::SphereOpts::show_constellations, (893 - 150) + 893 + 89},
      {"earth", &s3::SphereOpts::show_earth, 1 + 10 + 72 + 72 + 6 + 1},
      // ten natal bodies (disc and code) and two topocentric rings, one of
      // them (the Moon) tied to its natal place
      {"bodies", &s3::SphereOpts::show_bodies, 10 * 2 + 2 + 1},
  };
  EXPECT_EQ(s3::compose::compose_sphere(m, {20.0f, -50.0f}, all_off()).size(), bare);
  std::size_t all = bare;
  for (const Row& r : rows) {
    s3::SphereOpts o = all_off();
    o.*r.flag = true;
    EXPECT_EQ(s3::compose::compose_sphere(m, {20.0f, -50.0f}, o).size(), bare + r.added) << r.name;
    all += r.added;
  }
  EXPECT_EQ(s3::compose::compose_sphere(m, {20.0f, -50.0f}, s3::SphereOpts{}).size(), all);
}

// A natal body below the observer's horizon is drawn at 0.4 of its faded
// alpha; the same body with the horizon switched off is not dimmed. Below or
// above comes from ERFA: the ecliptic point's RA and Dec (eraRx by −ε,
// eraC2s), its hour angle from the local sidereal time RAMC, and eraHd2ae.
TEST(SphereCompose, BodiesBelowTheHorizonAreDimmed) {
  RenderModel m;
  m.angles = {215.3f, 128.6f, 35.3f, 308.6f};
  m.latitude = -12.05f;
  m.longitude = -77.04f;
  const std::vector<std::pair<std::string, float>> bodies = {
      {"sun", 10.0f}, {"moon", 80.0f}, {"mars", 130.0f}, {"venus", 200.0f}, {"jupiter", 260.0f}, {"saturn", 320.0f}};
  m.layers.push_back(body_layer("natal", bodies));
  s3::SphereOpts on = all_off();
  on.show_bodies = true;
  s3::SphereOpts off = on;
  on.show_horizon = true;
  const auto with_horizon = s3::detail::compose_keyed(m, {30.0f, -60.0f}, on);
  const auto without = s3::detail::compose_keyed(m, {30.0f, -60.0f}, off);

  const double eps = 23.4393 * kD2RCompose;
  double ramc, dummy;
  {
    double v[3], r[3][3], e[3];
    eraS2c(128.6 * kD2RCompose, 0.0, v);
    eraIr(r);
    eraRx(-eps, r);
    eraRxp(r, v, e);
    eraC2s(e, &ramc, &dummy);
  }
  // The body discs follow the 135 − 8 (no horizon: 127) or horizon commands
  // and come in glyph order, each followed by its code.
  auto body_discs = [](const s3::DepthList& l) {
    std::vector<const DrawCommand::Circle*> out;
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
      if (const auto* c = std::get_if<DrawCommand::Circle>(&l[i].second.value);
          c != nullptr && std::holds_alternative<DrawCommand::Text>(l[i + 1].second.value) &&
          std::fabs(c->r - 12.0f) < 1e-4f) {
        out.push_back(c);
      }
    }
    return out;
  };
  const auto dimmed = body_discs(with_horizon);
  const auto plain = body_discs(without);
  ASSERT_EQ(dimmed.size(), bodies.size());
  ASSERT_EQ(plain.size(), bodies.size());
  int below = 0;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    double v[3], r[3][3], e[3], ra, dec, az, el;
    eraS2c(bodies[i].second * kD2RCompose, 0.0, v);
    eraIr(r);
    eraRx(-eps, r);
    eraRxp(r, v, e);
    eraC2s(e, &ra, &dec);
    eraHd2ae(ramc - ra, dec, -12.05 * kD2RCompose, &az, &el);
    ASSERT_GT(std::fabs(el), 2.0 * kD2RCompose) << "row too close to the horizon: " << bodies[i].first;
    const double factor = el < 0.0 ? 0.4 : 1.0;
    below += el < 0.0;
    EXPECT_NEAR(dimmed[i]->stroke->a, factor * plain[i]->stroke->a, 1e-6) << bodies[i].first << " alt " << el / kD2RCompose;
  }
  EXPECT_GT(below, 0);
  EXPECT_LT(below, static_cast<int>(bodies.size()));
}

// The horizon passes through the Ascendant and the Descendant: of two bodies
// half a degree either side of each, the one toward the Midheaven is above the
// horizon and drawn in full, the other dimmed. The angles come from Swiss
// Ephemeris (swe_houses_armc) for the sidereal time and latitude, so the
// zenith's construction from MC and φ is checked against an independent one.
TEST(SphereCompose, HorizonPassesThroughTheAscendant) {
  struct Row {
    double armc, lat;
  };
  const Row rows[] = {{131.03, -12.05}, {10.0, 51.48}, {250.0, 35.68}, {300.0, -33.9}, {75.0, 64.1}};
  for (const Row& r : rows) {
    double cusps[13], ascmc[10];
    swe_houses_armc(r.armc, r.lat, 23.4393, 'P', cusps, ascmc);
    const float asc = static_cast<float>(ascmc[0]), mc = static_cast<float>(ascmc[1]);
    const float dsc = std::fmod(asc + 180.0f, 360.0f);
    RenderModel m;
    m.angles = {asc, mc, dsc, std::fmod(mc + 180.0f, 360.0f)};
    m.latitude = static_cast<float>(r.lat);
    m.layers.push_back(body_layer("natal", {{"sun", asc - 0.5f}, {"moon", asc + 0.5f}, {"mars", dsc - 0.5f},
                                            {"venus", dsc + 0.5f}}));
    s3::SphereOpts on = all_off();
    on.show_bodies = true;
    s3::SphereOpts off = on;
    on.show_horizon = true;
    const auto lit = s3::detail::compose_keyed(m, {0.0f, 0.0f}, on);
    const auto plain = s3::detail::compose_keyed(m, {0.0f, 0.0f}, off);
    // Bodies follow the fixed part: 135 plus the horizon's 197 when it is on.
    const bool dimmed[] = {false, true, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
      const float a_lit = circle(lit[135 + 197 + 2 * i].second).stroke->a;
      const float a_plain = circle(plain[135 + 2 * i].second).stroke->a;
      EXPECT_NEAR(a_lit, (dimmed[i] ? 0.4f : 1.0f) * a_plain, 1e-6) << "armc " << r.armc << " body " << i;
    }
  }
}

// An observer at a geographic pole has the zenith on the celestial pole: the
// local meridian collapses into 96 zero-length segments at the centre, while
// an observer a degree away gets a whole circle.
TEST(SphereCompose, LocalMeridianCollapsesAtAGeographicPole) {
  struct Row {
    float lat;
    bool collapsed;
  };
  const Row rows[] = {{90.0f, true}, {-90.0f, true}, {89.0f, false}, {-12.05f, false}};
  for (const Row& r : rows) {
    RenderModel m;
    m.angles = {0.0f, 100.0f, 180.0f, 280.0f};
    m.latitude = r.lat;
    s3::SphereOpts o = all_off();
    o.show_horizon = true;
    const auto keyed = s3::detail::compose_keyed(m, {30.0f, -60.0f}, o);
    // The meridian follows the 127 commands before the horizon and its 96 segments.
    float longest = 0.0f;
    for (std::size_t i = 127 + 96; i < 127 + 192; ++i) {
      const auto& seg = line(keyed[i].second);
      longest = std::max(longest, std::hypot(seg.x2 - seg.x1, seg.y2 - seg.y1));
      if (r.collapsed) {
        EXPECT_FLOAT_EQ(seg.x1, 300.0f) << r.lat;
        EXPECT_FLOAT_EQ(seg.y1, 300.0f) << r.lat;
      }
    }
    if (r.collapsed) {
      EXPECT_EQ(longest, 0.0f) << r.lat;
    } else {
      EXPECT_GT(longest, 5.0f) << r.lat;  // 96 chords of a circle of radius up to 216
    }
  }
}

// A topocentric body gets its ring, and a connector only when a natal body
// of the same key exists (the first one counts).
TEST(SphereCompose, TopocentricConnectorNeedsANatalBody) {
  RenderModel m;
  m.layers.push_back(body_layer("natal", {{"moon", 100.0f}, {"moon", 250.0f}}));
  m.layers.push_back(body_layer("topocentric", {{"moon", 101.0f}, {"ceres", 30.0f}}));
  s3::SphereOpts o = all_off();
  o.show_bodies = true;
  const s3::Camera cam = s3::Camera::of_view({0.0f, 0.0f}, 600.0f);
  const auto keyed = s3::detail::compose_keyed(m, {0.0f, 0.0f}, o);
  ASSERT_EQ(keyed.size(), 135u + 4 + 1 + 1 + 1);
  const auto& connector = line(keyed[135 + 4].second);
  const float l100 = 100.0f * 0.017453292f, l101 = 101.0f * 0.017453292f;
  const auto natal = cam.project({std::cos(l100), std::sin(l100), 0.0f});
  const auto topo = cam.project({std::cos(l101), std::sin(l101), 0.0f});
  EXPECT_FLOAT_EQ(connector.x1, natal.x);
  EXPECT_FLOAT_EQ(connector.y1, natal.y);
  EXPECT_FLOAT_EQ(connector.x2, topo.x);
  EXPECT_FLOAT_EQ(keyed[135 + 4].first, topo.depth - 0.001f);
  EXPECT_FLOAT_EQ(circle(keyed[135 + 5].second).r, 0.014f * 600.0f);
  EXPECT_FALSE(circle(keyed[135 + 6].second).fill.has_value());  // ceres: a ring alone
}

// The painter's order: a stable ascending sort; equal keys keep push order,
// and a NaN key neither crashes the sort nor loses a command.
TEST(SphereCompose, PaintOrderIsStable) {
  struct Row {
    std::vector<float> keys;
    std::vector<int> order;  // push indices in paint order
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {{}, {}},
      {{0.5f}, {0}},
      {{0.5f, -1.0f, 0.5f, -1.0f, 0.0f}, {1, 3, 4, 0, 2}},
      {{-99.0f, -95.0f, -95.0f, -95.0f, 1.0f, -3.5f, -3.5f}, {0, 1, 2, 3, 5, 6, 4}},
      {{3, 2, 1, 0, -1, -2, -3, -4, -5}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Row& r : rows) {
    s3::DepthList l;
    for (std::size_t i = 0; i < r.keys.size(); ++i) {
      l.emplace_back(r.keys[i], DrawCommand::Text{.text = std::to_string(i)});
    }
    const auto out = s3::detail::paint_order(l);
    ASSERT_EQ(out.size(), r.order.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(std::get<DrawCommand::Text>(out[i].value).text, std::to_string(r.order[i])) << i;
    }
  }
  s3::DepthList with_nan;
  for (const float k : {2.0f, nan, 1.0f, nan, 0.0f}) with_nan.emplace_back(k, DrawCommand::Text{});
  EXPECT_EQ(s3::detail::paint_order(with_nan).size(), 5u);

  // In a composed sphere the backdrop comes first in push order, and the
  // three commands of a celestial pole's mark (same key) stay together.
  const auto keyed = s3::detail::compose_keyed(RenderModel{}, {30.0f, -60.0f}, all_off());
  const auto painted = s3::compose::compose_sphere(RenderModel{}, {30.0f, -60.0f}, all_off());
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(painted[i], keyed[i].second) << i;
  for (std::size_t i = 20; i + 2 < painted.size(); ++i) {
    if (painted[i] == keyed[119].second) {
      EXPECT_EQ(painted[i + 1], keyed[120].second);
      EXPECT_EQ(painted[i + 2], keyed[121].second);
    }
  }
}

// The whole sphere through the SVG writer: well-formed XML that librsvg
// renders. The PNGs are left in velmor_render_svg/ to be looked at.
TEST(SphereCompose, RendersThroughTheSvgWriter) {
  const RenderModel m = lima_chart();
  struct Row {
    const char* name;
    velmor_render::palette::Palette palette;
    s3::SphereView view;
  };
  const Row rows[] = {
      {"sphere_dark", velmor_render::palette::Palette::dark_palette(), {30.0f, -60.0f}},
      {"sphere_light", velmor_render::palette::Palette::light_palette(), {-40.0f, -75.0f}},
  };
  for (const Row& r : rows) {
    s3::SphereOpts o;
    o.palette = r.palette;
    const auto commands = s3::compose::compose_sphere(m, r.view, o);
    const std::string svg = velmor_render::draw::draw_commands_to_svg(commands, o.size);
    const auto verdict = velmor_render_test::check_svg(svg, r.name);
    EXPECT_TRUE(verdict.well_formed) << r.name;
    EXPECT_TRUE(verdict.renders) << verdict.png_path;
  }
}

// The texts of a composed sphere (signs, bodies, angles, constellation and
// star names) lie apart from each other and inside the square, from every
// side a user turns it to; the bodies' symbols are all kept.
TEST(SphereCompose, TextsNeverCoverEachOther) {
  const RenderModel m = lima_chart();
  s3::SphereOpts o;
  for (const s3::SphereView v : {s3::SphereView{26.0f, -64.0f}, s3::SphereView{0.0f, -55.0f}, s3::SphereView{120.0f, -10.0f},
                                 s3::SphereView{-60.0f, -145.0f}}) {
    const auto commands = s3::compose::compose_sphere(m, v, o);
    std::vector<DrawCommand::Text> textos;
    for (const DrawCommand& c : commands)
      if (const auto* t = std::get_if<DrawCommand::Text>(&c.value)) textos.push_back(*t);
    ASSERT_GT(textos.size(), 16u);
    std::size_t vacios = 0;
    for (const auto& t : textos) vacios += t.text.empty();
    EXPECT_EQ(vacios, 0u) << "every text kept whole";
    const auto caja = [](const DrawCommand::Text& t) {
      std::size_t n = 0;
      for (const char ch : t.text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      const float w = std::max(0.6f * static_cast<float>(n), 1.0f) * t.size;
      return std::array<float, 4>{t.x - w / 2, t.y - t.size / 2, t.x + w / 2, t.y + t.size / 2};
    };
    for (std::size_t i = 0; i < textos.size(); ++i) {
      const auto a = caja(textos[i]);
      EXPECT_GE(a[0], -1e-3f) << textos[i].text;
      EXPECT_LE(a[2], o.size + 1e-3f) << textos[i].text;
      for (std::size_t j = i + 1; j < textos.size(); ++j) {
        const auto b = caja(textos[j]);
        EXPECT_FALSE(a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3])
            << textos[i].text << " / " << textos[j].text << " at " << v.yaw << " " << v.pitch;
      }
    }
  }
}

// The view's JSON form: object or array; a wrong shape names the record.
TEST(SphereCompose, ViewReadsFromJson) {
  namespace pj = platform_json;
  struct Row {
    const char* text;
    bool ok;
    s3::SphereView view;
    const char* error;
  };
  const Row rows[] = {
      {R"({"yaw":30,"pitch":-60})", true, {30.0f, -60.0f}, ""},
      {R"([12.5, -0.25])", true, {12.5f, -0.25f}, ""},
      {R"("sideways")", false, {}, "invalid type: string \"sideways\", expected struct SphereView"},
      {R"({"yaw":30})", false, {}, "missing field `pitch`"},
  };
  for (const Row& r : rows) {
    const auto v = pj::from_text<s3::SphereView>(r.text);
    ASSERT_EQ(v.has_value(), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(*v, r.view) << r.text;
      EXPECT_EQ(pj::from_text<s3::SphereView>(pj::to_compact(*v)).value(), r.view);
    } else {
      EXPECT_EQ(v.error().message, r.error) << r.text;
    }
  }
}

}  // namespace
