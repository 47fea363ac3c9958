// The wheel painter on hand-made render models: order and count of the
// commands, the frame's geometry and zoom, glyph sizes under crowding,
// leaders, focus dimming, aspect styles and the monochrome finish.
//
// Expected values come from the painter's own frame formulas written out by
// hand (R = 0.45 S max(scale, 0.1), k = s^0.35, θ = 180° − (λ − Asc + rot)).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "svg_oracle.hpp"
#include "velmor_render/wheel.hpp"
#include "wheel/wheel_parts.hpp"

namespace {

using namespace velmor_render;
using namespace velmor_render::draw;
using palette::Palette;

// --- fixtures --------------------------------------------------------------

Glyph body(std::string key, float lon, bool retro = false) {
  return Glyph{.key = std::move(key), .longitude = lon, .retrograde = retro};
}

Layer bodies_layer(std::string source, std::vector<Glyph> glyphs) {
  return Layer{.geometry = {}, .source = std::move(source), .glyphs = std::move(glyphs), .kind = LayerKind::Bodies};
}

Layer aspects_layer(std::string source, std::vector<LineSeg> lines) {
  return Layer{.geometry = Geometry{Geometry::Lines{std::move(lines)}}, .source = std::move(source),
               .kind = LayerKind::Aspects};
}

RenderModel model_with(std::vector<Layer> layers, std::array<float, 4> angles = {0, 90, 180, 270}) {
  RenderModel m;
  m.layers = std::move(layers);
  m.angles = angles;
  return m;
}

// Run-length form of the command tags: "G2 C6 P12 …" (Circle, Line, Text,
// Polygon, Path, Gradient).
std::string shape(const std::vector<DrawCommand>& list) {
  static const char kTag[] = "CLTPSG";
  std::string out;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t j = i;
    while (j < list.size() && list[j].value.index() == list[i].value.index()) ++j;
    if (!out.empty()) out += ' ';
    out += kTag[list[i].value.index()] + std::to_string(j - i);
    i = j;
  }
  return out;
}

template <class T>
std::vector<T> all_of(const std::vector<DrawCommand>& list) {
  std::vector<T> out;
  for (const DrawCommand& c : list) {
    if (const T* t = std::get_if<T>(&c.value)) out.push_back(*t);
  }
  return out;
}

bool same_rgb(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

Rgba with_a(Rgba c) {
  c.a = 1.0f;
  return c;
}

// Every alpha with which a colour appears (stroke, fill, line or text).
std::set<float> alphas_of(const std::vector<DrawCommand>& list, const Rgba& colour) {
  std::set<float> out;
  auto take = [&](const std::optional<Rgba>& c) {
    if (c && same_rgb(*c, colour)) out.insert(c->a);
  };
  for (const DrawCommand& cmd : list) {
    if (auto* c = std::get_if<DrawCommand::Circle>(&cmd.value)) take(c->stroke), take(c->fill);
    if (auto* p = std::get_if<DrawCommand::Path>(&cmd.value)) take(p->stroke), take(p->fill);
    if (auto* p = std::get_if<DrawCommand::Polygon>(&cmd.value)) take(p->stroke), take(p->fill);
    if (auto* l = std::get_if<DrawCommand::Line>(&cmd.value)) take(l->color);
    if (auto* t = std::get_if<DrawCommand::Text>(&cmd.value)) take(t->color);
  }
  return out;
}

// --- order and count -------------------------------------------------------

TEST(Wheel, ModelWithoutLayersDrawsTheBareWheel) {
  struct Case {
    const char* name;
    bool halo, angles;
    const char* shape;  // gradients, halo + rims, sectors, ticks, band circles, axes, angle texts
  };
  const Case cases[] = {
      {"defaults", true, true, "G2 C6 P12 L36 C2 L2 T4"},
      {"no halo", false, true, "G2 C2 P12 L36 C2 L2 T4"},
      {"no angles", true, false, "G2 C6 P12 L36 C2"},
  };
  for (const Case& c : cases) {
    CompositionOpts o;
    o.halo = c.halo;
    o.show_angles = c.angles;
    const WheelDrawing d = compose_wheel_with_hits(model_with({}), o);
    EXPECT_EQ(shape(d.commands), c.shape) << c.name;
    EXPECT_TRUE(d.hits.bodies.empty()) << c.name;
    for (const auto& p : all_of<DrawCommand::Polygon>(d.commands)) EXPECT_EQ(p.points.size(), 18u) << c.name;
    if (c.angles) {
      std::vector<std::string> texts;
      for (const auto& t : all_of<DrawCommand::Text>(d.commands)) texts.push_back(t.text);
      EXPECT_EQ(texts, (std::vector<std::string>{"Asc", "Desc", "MC", "IC"})) << c.name;
      const auto lines = all_of<DrawCommand::Line>(d.commands);
      for (std::size_t i = 36; i < 38; ++i) EXPECT_EQ(lines[i].dash, (std::pair{4.0f, 4.0f})) << c.name;
    }
  }
  EXPECT_EQ(compose_wheel(model_with({}), CompositionOpts{}),
            compose_wheel_with_hits(model_with({}), CompositionOpts{}).commands);
}

// Layers of kinds the wheel does not draw leave the bare wheel unchanged.
// The angle texts stand beyond the ring, near the square's edge: whatever
// the ascendant, each lies inside the drawing (its width at 0.6 of its size
// a letter, Inter's and DejaVu's mean for these capitals and lower-case).
TEST(Wheel, AngleTextsStayInsideTheSquare) {
  for (const float asc : {0.0f, 1.5f, 45.0f, 90.0f, 178.0f, 200.0f, 271.0f}) {
    for (const float size : {360.0f, 720.0f}) {
      CompositionOpts o;
      o.size = size;
      const std::array<float, 4> a{asc, asc + 90.0f, asc + 180.0f, asc + 270.0f};
      const WheelDrawing d = compose_wheel_with_hits(model_with({}, a), o);
      const auto texts = all_of<DrawCommand::Text>(d.commands);
      ASSERT_EQ(texts.size(), 4u);
      for (const auto& t : texts) {
        const float media = 0.3f * t.size * static_cast<float>(t.text.size());
        EXPECT_GE(t.x - media, 0.0f) << t.text << " at " << asc << ", " << size;
        EXPECT_LE(t.x + media, size) << t.text << " at " << asc << ", " << size;
        EXPECT_GE(t.y - 0.5f * t.size, 0.0f) << t.text;
        EXPECT_LE(t.y + 0.5f * t.size, size) << t.text;
      }
    }
  }
}

TEST(Wheel, LotsStarsAndMidpointsLayersAreNotDrawn) {
  std::vector<Layer> layers;
  for (LayerKind kind : {LayerKind::Lots, LayerKind::Stars, LayerKind::Midpoints}) {
    layers.push_back(Layer{.source = "natal", .glyphs = {body("sun", 40)}, .kind = kind});
  }
  EXPECT_EQ(compose_wheel(model_with(layers), {}), compose_wheel(model_with({}), {}));
}

// --- frame -----------------------------------------------------------------

TEST(Wheel, FrameGeometryAndZoom) {
  struct Case {
    float scale;
    float lon;          // the lone natal body
    float ic;           // imum coeli
    float s;            // effective zoom: the scale, at least 0.1 (NaN gives 0.1)
    float dx, dy;       // expected body point − centre, in units of 0.7R
  };
  // S = 600, Asc 0, rotation 0: λ 0 on the left, λ 90 straight below.
  const Case cases[] = {
      {1.0f, 0.0f, 90.0f, 1.0f, -1, 0},      {1.0f, 90.0f, 90.0f, 1.0f, 0, 1},
      {1.0f, 180.0f, 270.0f, 1.0f, 1, 0},    {1.0f, 270.0f, 90.0f, 1.0f, 0, -1},
      {0.0f, 90.0f, 90.0f, 0.1f, 0, 1},      {-3.0f, 0.0f, 90.0f, 0.1f, -1, 0},
      {NAN, 0.0f, 90.0f, 0.1f, -1, 0},       {0.1f, 0.0f, 90.0f, 0.1f, -1, 0},
      {2.0f, 90.0f, 90.0f, 2.0f, 0, 1},
  };
  constexpr float S = 600.0f, c = 300.0f;
  for (const Case& t : cases) {
    CompositionOpts o;
    o.scale = t.scale;
    const float R = 0.45f * S * t.s;
    const float k = std::pow(t.s, 0.35f);
    const WheelDrawing d =
        compose_wheel_with_hits(model_with({bodies_layer("natal", {body("sun", t.lon)})}, {0, 270, 180, t.ic}), o);
    ASSERT_EQ(d.hits.bodies.size(), 1u);
    const BodyHit& h = d.hits.bodies[0];
    // cos and sin of the f32 π leave up to 3e-5 off the axis; float R to 1e-4.
    EXPECT_NEAR(h.x, c + t.dx * 0.7f * R, 2e-3f) << t.scale << " " << t.lon;
    EXPECT_NEAR(h.y, c + t.dy * 0.7f * R, 2e-3f) << t.scale << " " << t.lon;
    EXPECT_NEAR(h.radius, 0.028f * S * k, 1e-4f) << t.scale;  // 1.6 × 0.0175 S k, lone body

    const auto texts = all_of<DrawCommand::Text>(d.commands);
    ASSERT_EQ(texts.back().text, "IC");
    EXPECT_NEAR(texts.back().x, c, 2e-3f);
    EXPECT_NEAR(texts.back().y, c + (t.ic == 90 ? 1 : -1) * (R + 0.025f * S), 2e-3f) << t.scale;
    EXPECT_NEAR(texts.back().size, 0.022f * S * k, 1e-5f) << t.scale;
  }
}

TEST(Wheel, RotationAndAscendantTurnTheZodiac) {
  // θ = 180° − (λ − Asc + rot): λ 100 with Asc 10 and rot 0, or Asc 0 and rot
  // −10, stands at θ = 90°, straight below.
  struct Case {
    float asc, rot;
  };
  for (const Case& t : {Case{10, 0}, Case{0, -10}, Case{40, 30}}) {
    CompositionOpts o;
    o.rotation = t.rot;
    const float lon = 90.0f + t.asc - t.rot;
    const WheelDrawing d =
        compose_wheel_with_hits(model_with({bodies_layer("natal", {body("moon", lon)})}, {t.asc, 0, 0, 0}), o);
    EXPECT_NEAR(d.hits.bodies[0].x, 300.0f, 2e-3f) << t.asc << " " << t.rot;
    EXPECT_NEAR(d.hits.bodies[0].y, 300.0f + 0.7f * 270.0f, 2e-3f) << t.asc << " " << t.rot;
  }
}

// --- glyph sizes and leaders ----------------------------------------------

TEST(Wheel, ClusterFactorAndCrowdingShrinkTheGlyphs) {
  struct Case {
    const char* name;
    std::vector<float> lons;
    float factor;  // cluster factor × crowding of the first glyph
    float tol;
  };
  std::vector<float> full;  // 36 bodies 10° apart: 36 × 10 ≥ 360, v = 1, crowding 0.6
  for (int i = 0; i < 36; ++i) full.push_back(10.0f * i);
  // A spread that converges leaves v < 0.001: crowding within 0.0005 of 1.
  const Case cases[] = {
      {"lone", {0}, 1.0f, 1e-6f},
      {"two apart", {0, 100}, 1.0f, 1e-6f},
      {"pair", {0, 5}, 0.88f, 0.0005f},
      {"three in a chain", {0, 5, 10}, 0.78f, 0.0005f},
      {"three 8.9 apart", {100, 108.9f, 117.8f}, 0.78f, 0.0005f},
      {"ring too full", full, 0.6f, 1e-6f},
  };
  for (const Case& c : cases) {
    std::vector<Glyph> glyphs;
    for (float l : c.lons) glyphs.push_back(body("sun", l));
    CompositionOpts o;
    o.show_coordinates = false;
    const WheelDrawing d = compose_wheel_with_hits(model_with({bodies_layer("natal", glyphs)}), o);
    ASSERT_EQ(d.hits.bodies.size(), c.lons.size()) << c.name;
    EXPECT_NEAR(d.hits.bodies[0].radius / (0.028f * 600.0f), c.factor, c.tol) << c.name;
  }
}

TEST(Wheel, LeaderRule) {
  struct Case {
    float display, lon;
    bool moved, leader;
  };
  // Separations of exactly 0.8f and just above it, both ways and across 0°.
  const Case cases[] = {
      {0.8f, 0.0f, false, false},     {0.81f, 0.0f, false, true},   {0.0f, 0.81f, false, true},
      {359.2f, 0.0f, false, false},   {359.19f, 0.0f, false, true}, {359.5f, 0.2f, false, false},
      {10.0f, 10.0f, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::leader_wanted(c.display, c.lon, c.moved), c.leader) << c.display << " " << c.lon;
  }
}

TEST(Wheel, SpreadBeyondEightTenthsOfADegreeGetsALeader) {
  // Two bodies g apart are pushed to just under 10° apart (the relaxation
  // stops once the shortfall is below 0.1 %): each moves by (9.99 … 10 − g) ÷ 2.
  // At zoom 2 the ring is wide enough that the board moves neither glyph.
  struct Case {
    float gap;
    std::size_t leaders;
  };
  for (const Case& c : {Case{8.42f, 0}, Case{8.36f, 2}, Case{12.0f, 0}}) {
    CompositionOpts o;
    o.scale = 2.0f;
    o.show_coordinates = false;
    const auto list =
        compose_wheel(model_with({bodies_layer("natal", {body("mars", 200), body("venus", 200 + c.gap)})}), o);
    std::size_t leaders = 0, dots = 0;
    for (const auto& l : all_of<DrawCommand::Line>(list)) leaders += l.dash == std::pair{3.0f, 3.0f};
    for (const auto& ci : all_of<DrawCommand::Circle>(list)) {
      dots += ci.fill && !ci.stroke && std::fabs(ci.r - 600 * 0.0055f) < 1e-5f;
    }
    EXPECT_EQ(leaders, c.leaders) << c.gap;
    EXPECT_EQ(dots, c.leaders) << c.gap;
  }
}

// --- focus, aspects, monochrome -------------------------------------------

TEST(Wheel, FocusMinorAspectsAndMonochromeAgainstCommandProperties) {
  const LineSeg trine{.aspect = "trine", .body_a = "sun", .body_b = "moon", .lon_a = 10, .lon_b = 130,
                      .strength = 1, .orb = 0};
  const LineSeg quincunx{.aspect = "quincunx", .body_a = "sun", .body_b = "venus", .lon_a = 10, .lon_b = 160,
                         .strength = 1, .orb = 0};
  const RenderModel m = model_with({
      bodies_layer("natal", {body("sun", 10), body("moon", 130), body("venus", 160)}),
      aspects_layer("natal", {trine, quincunx}),
      bodies_layer("transit", {body("mars", 250)}),
  });
  Palette mono_dark = Palette::dark_palette();
  mono_dark.mono = true;

  struct Case {
    const char* name;
    std::optional<std::string> focus;
    bool minor;
    bool mono;
    float sun, moon, venus, mars;  // glyph alphas
    float trine_alpha;             // undimmed 1 (strength 1, orb 0)
    bool has_quincunx;
  };
  const Case cases[] = {
      {"no focus", {}, false, false, 1, 1, 1, 1, 1, false},
      {"focus sun", "sun", false, false, 1, 1, 1, 0.18f, 1, false},  // the quincunx names venus
      {"focus moon", "moon", false, false, 1, 1, 0.18f, 0.18f, 1, false},
      {"unknown focus", "ceres", false, false, 0.18f, 0.18f, 0.18f, 0.18f, 0.18f, false},
      {"minor aspects", {}, true, false, 1, 1, 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    CompositionOpts o;
    o.focus = c.focus;
    o.show_minor_aspects = c.minor;
    o.show_coordinates = false;
    const auto list = compose_wheel(m, o);
    const Palette& p = o.palette;
    // Glyph strokes carry the emphasis alpha; the transit backing disc too.
    EXPECT_EQ(alphas_of(list, p.sun), (std::set<float>{c.sun})) << c.name;
    EXPECT_EQ(alphas_of(list, p.moon), (std::set<float>{c.moon})) << c.name;
    EXPECT_EQ(alphas_of(list, p.venus), (std::set<float>{c.venus})) << c.name;
    EXPECT_EQ(alphas_of(list, p.mars), (std::set<float>{c.mars})) << c.name;
    EXPECT_EQ(alphas_of(list, p.trine), (std::set<float>{c.trine_alpha})) << c.name;
    EXPECT_EQ(!alphas_of(list, p.minor_aspect).empty(), c.has_quincunx) << c.name;
  }

  // Monochrome: sectors unfilled, aspect lines in ink with the table's dashes,
  // every text opaque, the transit backing disc (dark fill) unfilled.
  CompositionOpts o;
  o.palette = mono_dark;
  o.show_minor_aspects = true;
  const auto list = compose_wheel(m, o);
  for (const auto& poly : all_of<DrawCommand::Polygon>(list)) {
    if (poly.points.size() == 18) {
      EXPECT_FALSE(poly.fill.has_value());
    }
  }
  for (const auto& t : all_of<DrawCommand::Text>(list)) EXPECT_EQ(t.color.a, 1.0f) << t.text;
  std::vector<std::optional<std::pair<float, float>>> ink_dashes;
  for (const auto& l : all_of<DrawCommand::Line>(list)) {
    if (same_rgb(l.color, mono_dark.ink) && l.color.a == 1.0f && l.width > 2.0f) ink_dashes.push_back(l.dash);
  }
  EXPECT_EQ(ink_dashes, (std::vector<std::optional<std::pair<float, float>>>{std::pair{7.0f, 4.0f}, std::pair{1.5f, 3.0f}}));
  for (const auto& ci : all_of<DrawCommand::Circle>(list)) {
    if (ci.stroke && same_rgb(*ci.stroke, mono_dark.mars)) {
      EXPECT_FALSE(ci.fill.has_value());
    }
  }
}

TEST(Wheel, AspectLineStyle) {
  struct Case {
    const char* aspect;
    float strength, orb;
    bool mono;
    float alpha, width;
    std::optional<std::pair<float, float>> dash;
  };
  // so = clamp(1 − orb/8, 0.12, 1); colour alpha sa (0.3 + 0.7 so), width
  // 0.5 + 2.5 so; monochrome: ink, width max(that × m, 0.5) then the finish
  // (ink alpha 1 keeps the width), dash by aspect.
  const Case cases[] = {
      {"trine", 1.0f, 0.0f, false, 1.0f, 3.0f, {}},
      {"square", 0.5f, 4.0f, false, 0.5f * 0.65f, 1.75f, {}},
      {"opposition", 2.0f, 20.0f, false, 0.3f + 0.7f * 0.12f, 0.8f, {}},  // both clamps
      {"conjunction", 1.0f, 0.0f, true, 1.0f, 3.0f * 1.2f, {}},
      {"sextile", 1.0f, 4.0f, true, 1.0f, 1.75f * 0.85f, std::pair{3.5f, 3.5f}},
      {"trine", 1.0f, 8.0f, true, 1.0f, 0.8f * 1.0f, std::pair{7.0f, 4.0f}},
      {"opposition", 1.0f, 0.0f, true, 1.0f, 3.0f * 1.35f, {}},
      {"square", 1.0f, 0.0f, true, 1.0f, 3.0f * 1.1f, {}},
      {"quincunx", 1.0f, 8.0f, true, 1.0f, 0.56f, std::pair{1.5f, 3.0f}},  // 0.8 × 0.7
  };
  for (const Case& c : cases) {
    CompositionOpts o;
    if (c.mono) o.palette.mono = true;
    o.show_minor_aspects = true;
    o.show_angles = false;
    const LineSeg seg{.aspect = c.aspect, .body_a = "sun", .body_b = "moon", .lon_a = 20, .lon_b = 200,
                      .strength = c.strength, .orb = c.orb};
    const auto lines = all_of<DrawCommand::Line>(compose_wheel(model_with({aspects_layer("natal", {seg})}), o));
    ASSERT_EQ(lines.size(), 37u) << c.aspect;  // 36 ticks, then the line
    const auto& l = lines.back();
    const Rgba want = c.mono ? o.palette.ink : o.palette.aspect(c.aspect);
    EXPECT_TRUE(same_rgb(l.color, want)) << c.aspect;
    EXPECT_NEAR(l.color.a, c.alpha, 1e-6f) << c.aspect;
    EXPECT_NEAR(l.width, c.width, 1e-5f) << c.aspect;
    EXPECT_EQ(l.dash, c.dash) << c.aspect;
    // Natal aspects run on the aspect circle, 0.64R, at both ends.
    EXPECT_NEAR(std::hypot(l.x1 - 300, l.y1 - 300), 0.64f * 270, 1e-3f);
    EXPECT_NEAR(std::hypot(l.x2 - 300, l.y2 - 300), 0.64f * 270, 1e-3f);
  }
}

TEST(Wheel, AspectEndsFollowTheSpreadNatalGlyphs) {
  // Natal sun and moon 4° apart are spread to about 10° apart (±3°); a
  // transit sun at 100° shares the key "sun" with the natal sun.
  const RenderModel m = model_with({
      bodies_layer("natal", {body("sun", 40), body("moon", 44)}),
      aspects_layer("natal", {LineSeg{.aspect = "conjunction", .body_a = "sun", .body_b = "moon", .lon_a = 40,
                                      .lon_b = 44, .strength = 1, .orb = 4}}),
      aspects_layer("transit", {LineSeg{.aspect = "sextile", .body_a = "moon", .body_b = "sun", .lon_a = 44,
                                        .lon_b = 100, .strength = 1, .orb = 4}}),
      aspects_layer("synastry", {LineSeg{.aspect = "trine", .body_a = "ceres", .body_b = "venus", .lon_a = 200,
                                         .lon_b = 320, .strength = 1, .orb = 4}}),
  });
  CompositionOpts o;
  o.show_angles = false;
  o.show_coordinates = false;
  const auto lines = all_of<DrawCommand::Line>(compose_wheel(m, o));
  ASSERT_GE(lines.size(), 3u);
  const auto angle_of = [](float x, float y) {  // back from the screen to the longitude, Asc 0
    return std::fmod(180.0f - std::atan2(y - 300.0f, x - 300.0f) * 57.29578f + 720.0f, 360.0f);
  };
  struct End {
    float lon, radius, tol;
  };
  struct Case {
    const char* name;
    End a, b;
  };
  // The spread ends stay within 0.01° of 37° and 47° (the relaxation stops at a
  // 0.1 % shortfall); given longitudes come back to 1e-3° through f32 trigonometry.
  const Case cases[] = {
      {"natal pair, spread ends", {37.0f, 0.64f * 270, 0.01f}, {47.0f, 0.64f * 270, 0.01f}},
      {"transit: natal end spread, transit end at its own longitude, both on the disc's rim",
       {47.0f, 0.64f * 270, 0.01f}, {100.0f, 0.64f * 270, 1e-3f}},
      {"synastry: no natal glyph, both ends as given", {200.0f, 0.64f * 270, 1e-3f}, {320.0f, 0.64f * 270, 1e-3f}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& l = lines[lines.size() - 3 + i];
    const Case& c = cases[i];
    EXPECT_NEAR(angle_of(l.x1, l.y1), c.a.lon, c.a.tol) << c.name;
    EXPECT_NEAR(std::hypot(l.x1 - 300, l.y1 - 300), c.a.radius, 2e-3f) << c.name;
    EXPECT_NEAR(angle_of(l.x2, l.y2), c.b.lon, c.b.tol) << c.name;
    EXPECT_NEAR(std::hypot(l.x2 - 300, l.y2 - 300), c.b.radius, 2e-3f) << c.name;
  }
}

TEST(Wheel, ASecondChartsBodiesStandOnARingOfTheirOwn) {
  // Mars and Venus 3° apart are spread; Saturn is retrograde. Each source's
  // glyphs stand on the ring at 0.82 R, outside the natal ring, and its line
  // from the natal Sun ends on the aspect disc's rim at Venus's own
  // longitude, where a dot in Venus's colour marks it.
  const float R = 270.0f;
  for (const char* source : {"transit", "synastry", "planetary_return"}) {
    SCOPED_TRACE(source);
    Layer outer = bodies_layer(source, {body("mars", 100), body("venus", 103), body("saturn", 250, true)});
    outer.kind = LayerKind::Outer;
    const RenderModel m = model_with({
        bodies_layer("natal", {body("sun", 40)}),
        outer,
        aspects_layer(source, {LineSeg{.aspect = "sextile", .body_a = "sun", .body_b = "venus", .lon_a = 40,
                                       .lon_b = 103, .strength = 1, .orb = 3}}),
    });
    for (const bool focused : {false, true}) {
      CompositionOpts o;
      o.show_angles = false;
      if (focused) o.focus = "sun";
      const auto list = compose_wheel(m, o);
      const Palette& p = o.palette;
      std::map<std::string, std::pair<float, float>> at;
      for (const auto& [key, colour] : {std::pair{"mars", p.mars}, {"venus", p.venus}, {"saturn", p.saturn}}) {
        std::size_t discs = 0;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
          const auto* c = std::get_if<DrawCommand::Circle>(&list[i].value);
          if (c == nullptr || !c->stroke || !c->fill || !same_rgb(*c->stroke, colour)) continue;
          ++discs;
          at[key] = {c->cx, c->cy};
          EXPECT_NEAR(std::hypot(c->cx - 300, c->cy - 300), 0.82f * R, 1e-3f) << key;
          EXPECT_FLOAT_EQ(c->stroke->a, focused ? colour.a * 0.18f : colour.a) << key;
          // The glyph itself follows its backing disc, in the body's colour.
          const auto& next = list[i + 1].value;
          const auto* path = std::get_if<DrawCommand::Path>(&next);
          const auto* ring = std::get_if<DrawCommand::Circle>(&next);
          const auto* line = std::get_if<DrawCommand::Line>(&next);
          const std::optional<Rgba> ink = path ? path->stroke : ring ? ring->stroke : line ? std::optional(line->color)
                                                                                          : std::nullopt;
          ASSERT_TRUE(ink) << key;
          EXPECT_TRUE(same_rgb(*ink, colour)) << key;
        }
        EXPECT_EQ(discs, 1u) << key;
      }
      ASSERT_EQ(at.size(), 3u);
      // Spread apart, not drawn over each other.
      EXPECT_GT(std::hypot(at["mars"].first - at["venus"].first, at["mars"].second - at["venus"].second), 21.0f);
      // Saturn's retrograde dot, and Venus's mark on the rim, filled without a stroke.
      const auto [vx, vy] = detail::Frame::of(m, o).point(103.0f, 0.64f * R);
      std::size_t retro_dots = 0, venus_marks = 0;
      for (const auto& c : all_of<DrawCommand::Circle>(list)) {
        retro_dots += c.fill && !c.stroke && same_rgb(*c.fill, p.saturn);
        venus_marks += c.fill && !c.stroke && same_rgb(*c.fill, p.venus) && std::hypot(c.cx - vx, c.cy - vy) < 1e-3f;
      }
      EXPECT_EQ(retro_dots, 1u);
      EXPECT_EQ(venus_marks, 1u);
      const auto lines = all_of<DrawCommand::Line>(list);
      const auto& l = lines.back();
      EXPECT_NEAR(l.x2, vx, 1e-3f);
      EXPECT_NEAR(l.y2, vy, 1e-3f);
      EXPECT_NEAR(std::hypot(l.x1 - 300, l.y1 - 300), 0.64f * R, 1e-3f);
      // Each body's degree label, in its colour, between the natal glyphs and the sign ring.
      for (const char* text : {"10°00'Cn", "13°00'Cn", "10°00'Sg"}) {
        std::size_t found = 0;
        for (const auto& t : all_of<DrawCommand::Text>(list)) {
          if (t.text != text) continue;
          ++found;
          const float r = std::hypot(t.x - 300, t.y - 300);
          EXPECT_GT(r, 0.64f * R) << text;
          EXPECT_LT(r, 0.9f * R) << text;
        }
        EXPECT_EQ(found, 1u) << text;
      }
    }
  }
}

TEST(Wheel, MonochromeFinishRules) {
  using C = DrawCommand::Circle;
  struct Case {
    const char* name;
    DrawCommand in, out;
  };
  const Rgba light{0.9f, 0.9f, 0.8f, 0.3f}, dark{0.1f, 0.2f, 0.3f, 0.9f}, half{0.1f, 0.2f, 0.3f, 0.5f};
  const DrawCommand::RadialGradient grad{.cx = 1, .cy = 2, .r = 3, .inner = dark, .outer = light};
  const DrawCommand::Path path{.d = "M 0 0 L 1 1", .stroke_width = 0.2f, .stroke = dark, .fill = {}};
  const Case cases[] = {
      // width max(min(1, max(0.35, a)) × w, 0.35), alpha 1.
      {"faint stroke", C{.r = 1, .stroke_width = 2, .stroke = Rgba{0, 0, 0, 0.2f}},
       C{.r = 1, .stroke_width = 0.7f, .stroke = Rgba{0, 0, 0, 1}}},
      {"light fill kept opaque", C{.r = 1, .stroke_width = 1, .stroke = Rgba{0, 0, 0, 0.5f}, .fill = light},
       C{.r = 1, .stroke_width = 0.5f, .stroke = Rgba{0, 0, 0, 1}, .fill = Rgba{0.9f, 0.9f, 0.8f, 1}}},
      {"dark fill removed", C{.r = 1, .stroke_width = 1, .stroke = Rgba{1, 1, 1, 1}, .fill = dark},
       C{.r = 1, .stroke_width = 1, .stroke = Rgba{1, 1, 1, 1}}},
      {"polygon", DrawCommand::Polygon{.points = {{0, 0}}, .stroke_width = 3, .fill = light, .stroke = half},
       DrawCommand::Polygon{.points = {{0, 0}}, .stroke_width = 1.5f, .fill = with_a(light), .stroke = with_a(half)}},
      {"thin line", DrawCommand::Line{.color = Rgba{0, 0, 0, 0.9f}, .width = 0.3f},
       DrawCommand::Line{.color = Rgba{0, 0, 0, 1}, .width = 0.35f}},
      {"text", DrawCommand::Text{.color = dark, .text = "x"}, DrawCommand::Text{.color = with_a(dark), .text = "x"}},
      {"unstroked dot keeps its fill", C{.r = 1, .fill = dark}, C{.r = 1, .fill = dark}},
      {"unstroked box keeps its fill", DrawCommand::Polygon{.points = {{0, 0}}, .fill = light},
       DrawCommand::Polygon{.points = {{0, 0}}, .fill = light}},
      {"gradient untouched", grad, grad},
      {"path untouched", path, path},
  };
  for (const Case& c : cases) {
    std::vector<DrawCommand> list{c.in};
    detail::monochrome_finish(list);
    EXPECT_EQ(list[0], c.out) << c.name;
  }
}

// --- a whole chart through the SVG writer ---------------------------------

// A hand-made chart with a crowded Saturn–Neptune–Uranus group, a
// Sun–Mercury–Venus stellium, two retrograde bodies and aspects of every
// style; the PNG is kept under velmor_render_svg/ for a person to look at.
RenderModel sample_chart() {
  static const char* kSigns[12] = {"aries", "taurus", "gemini", "cancer", "leo", "virgo",
                                   "libra", "scorpio", "sagittarius", "capricorn", "aquarius", "pisces"};
  Layer signs{.geometry = Geometry{Geometry::Cusps{}}, .source = "natal", .kind = LayerKind::Signs};
  for (int i = 0; i < 12; ++i) {
    signs.glyphs.push_back(Glyph{.key = kSigns[i], .longitude = 15.0f + 30.0f * i});
    std::get<Geometry::Cusps>(signs.geometry.value).longitudes.push_back(30.0f * i);
  }
  const std::vector<float> cusp_lons = {100.4f, 124.9f, 152.3f, 186.2f, 221.7f, 253.9f,
                                        280.4f, 304.9f, 332.3f, 6.2f,   41.7f,  73.9f};
  Layer houses{.geometry = Geometry{Geometry::Cusps{cusp_lons}}, .source = "natal", .kind = LayerKind::Houses};
  for (int i = 0; i < 12; ++i) {
    houses.glyphs.push_back(Glyph{.key = "h" + std::to_string(i + 1), .longitude = cusp_lons[i] + 4.0f,
                                  .house = static_cast<std::uint8_t>(i + 1)});
  }
  Layer natal = bodies_layer("natal", {body("sun", 145.2f), body("moon", 300.5f), body("mercury", 150.1f),
                                       body("venus", 152.0f), body("mars", 20.3f), body("jupiter", 210.7f),
                                       body("saturn", 280.2f), body("uranus", 275.9f), body("neptune", 278.4f),
                                       body("pluto", 215.0f), body("north_node", 95.3f, true),
                                       body("chiron", 33.0f, true)});
  auto seg = [](const char* aspect, const char* a, float la, const char* b, float lb, float orb) {
    return LineSeg{.aspect = aspect, .body_a = a, .body_b = b, .lon_a = la, .lon_b = lb,
                   .strength = aspect_line_strength(aspect, orb), .orb = orb};
  };
  Layer aspects = aspects_layer("natal", {seg("trine", "sun", 145.2f, "mars", 20.3f, 4.9f),
                                          seg("sextile", "venus", 152.0f, "jupiter", 210.7f, 1.3f),
                                          seg("square", "moon", 300.5f, "jupiter", 210.7f, 0.2f),
                                          seg("opposition", "saturn", 280.2f, "north_node", 95.3f, 4.9f),
                                          seg("square", "pluto", 215.0f, "moon", 300.5f, 4.5f),
                                          seg("conjunction", "mercury", 150.1f, "venus", 152.0f, 1.9f),
                                          seg("quincunx", "sun", 145.2f, "saturn", 280.2f, 1.0f)});
  return model_with({signs, houses, natal, aspects}, {100.4f, 6.2f, 280.4f, 186.2f});
}

TEST(Wheel, SampleChartRendersThroughTheSvgWriter) {
  struct Case {
    const char* name;
    Palette palette;
    bool mono;
  };
  const Case cases[] = {{"wheel_dark", Palette::dark_palette(), false},
                        {"wheel_print_mono", Palette::print_palette(), true}};
  for (const Case& c : cases) {
    CompositionOpts o;
    o.palette = c.palette;
    o.palette.mono = c.mono;
    const WheelDrawing d = compose_wheel_with_hits(sample_chart(), o);
    EXPECT_EQ(d.hits.bodies.size(), 12u) << c.name;
    const velmor_render_test::SvgVerdict v =
        velmor_render_test::check_svg(draw_commands_to_svg(d.commands, o.size), c.name);
    EXPECT_TRUE(v.well_formed) << c.name;
    EXPECT_TRUE(v.renders) << c.name << " " << v.png_path;
  }
}

}  // namespace
