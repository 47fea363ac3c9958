// The harmonic wheel and the Uranian dial: their command lists checked
// against the geometry and colours they are drawn with, their drags, their
// pictures against librsvg's rendering of the same lists, and both canvases
// rasterised on the headless frame (PNGs kept under pictures/).

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_base/number_text.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/graficas/armonico.hpp"
#include "velmor_app_fendrix/chrome/graficas/dial.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_render/glyphs.hpp"
#include "vistas/vistas_apoyo.hpp"

namespace {

namespace g = velmor_app_fendrix::chrome::graficas;
namespace ar = velmor_app_fendrix::chrome::graficas::armonico;
namespace di = velmor_app_fendrix::chrome::graficas::dial;
namespace ms = velmor_app_fendrix::model::msg;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;
using LzCuadro = fendrix_widget_testing::Cuadro<Msg>;

// Side of the square canvas the command lists are built for. The wheel's radius is 0.42 of it
// (302.4) and the dial's 0.4 of it (288), so the expected coordinates below follow from this one
// number.
constexpr float kS = 720.0f;
// Half of kS, used for both x and y because the canvas is square. It has to change together with
// kS.
constexpr float kCx = 360.0f;

// Looked up once and kept for the whole run, so the returned reference stays valid and each test
// compares against the same colours. The lookup is dereferenced at once, so a theme named "Dark"
// must exist.
const fendrix_theme::Theme& lz_oscuro() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}
// Goes through the charts' own rgba_of, so an expected colour gets the same conversion to floats
// and can be compared with a command's colour by plain equality.
Rgba lz_rgba(const fendrix_theme::Color& c) {
  const auto s = g::rgba_of(c);
  return {s.r, s.g, s.b, s.a};
}

// Builds one aspect line. The body names are fixed, so what varies between cases is the aspect,
// the two longitudes, the strength and the orb.
velmor_render::LineSeg lz_seg(std::string aspect, float a, float b, float strength, float orb) {
  velmor_render::LineSeg s;
  s.aspect = std::move(aspect);
  s.body_a = "x";
  s.body_b = "y";
  s.lon_a = a;
  s.lon_b = b;
  s.strength = strength;
  s.orb = orb;
  return s;
}

// Builds a layer of bodies in the order given. The tests rely on that order when they index the
// drawn dots. Longitudes go in as they are, even 450, so any reduction is left to the drawing
// code.
velmor_render::Layer lz_cuerpos(std::string source, std::vector<std::pair<std::string, float>> cuerpos) {
  velmor_render::Layer l;
  l.source = std::move(source);
  l.kind = velmor_render::LayerKind::Bodies;
  for (auto& [k, lon] : cuerpos) {
    velmor_render::Glyph gl;
    gl.key = k;
    gl.longitude = lon;
    l.glyphs.push_back(gl);
  }
  return l;
}

// The aspect layer and the natal body layer are present even when empty, while the topocentric
// layer exists only if topo holds a value. That lets a case tell "no such layer" from "a layer
// with too few bodies".
velmor_render::RenderModel lz_modelo(std::vector<velmor_render::LineSeg> natal,
                                     std::optional<std::vector<std::pair<std::string, float>>> topo = std::nullopt,
                                     std::vector<std::pair<std::string, float>> cuerpos = {}) {
  velmor_render::RenderModel r;
  velmor_render::Layer asp;
  asp.source = "natal";
  asp.kind = velmor_render::LayerKind::Aspects;
  asp.geometry.value = velmor_render::Geometry::Lines{std::move(natal)};
  r.layers.push_back(std::move(asp));
  r.layers.push_back(lz_cuerpos("natal", std::move(cuerpos)));
  if (topo) r.layers.push_back(lz_cuerpos("topocentric", std::move(*topo)));
  return r;
}

// Splits on whitespace, and a run of spaces counts as one separator. A doubled space therefore
// goes unnoticed here and needs its own check on the raw text.
std::vector<std::string> lz_tokens(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// A petal's numbers: centre, q1, tip, q2, centre.
struct Petalo {
  // Ten numbers as x, y pairs: v[0..1] centre, v[2..3] first control point, v[4..5] tip, v[6..7]
  // second control point, v[8..9] centre again.
  std::array<float, 10> v{};
  std::optional<Rgba> fill, stroke;
  float width = 0;
  // The control points sit at equal distances on either side of the petal's axis, so half the
  // distance between them is the half width handed to the path builder.
  float half() const { return std::hypot(v[2] - v[6], v[3] - v[7]) / 2.0f; }
  // The tip's direction as a longitude (0 at the top, clockwise).
  float lon() const {
    // With y growing downwards, a tip straight up gives atan2 = -90, and adding 90 makes it
    // longitude 0; a tip to the right gives 0 + 90 = 90. The sum can be negative for tips up and
    // to the left, so the next step adds 360 before taking the remainder.
    const double d = std::atan2(v[5] - v[1], v[4] - v[0]) * 180.0 / std::numbers::pi + 90.0;
    return static_cast<float>(std::fmod(d + 360.0, 360.0));
  }
};

// Reads the petals back out of a command list, in drawing order. It takes each Path in the list
// for a petal, so it suits the flower's own list, where a path of another shape is reported as a
// failure.
std::vector<Petalo> lz_petalos(const std::vector<DrawCommand>& cmds) {
  std::vector<Petalo> out;
  for (const auto& c : cmds) {
    const auto* p = std::get_if<DrawCommand::Path>(&c.value);
    if (p == nullptr) continue;
    const auto t = lz_tokens(p->d);
    // A petal is "M x y Q x y x y Q x y x y Z": four letters and ten numbers, 14 tokens. Another
    // count fails the test but the loop goes on, so the remaining petals are still read.
    if (t.size() != 14) {
      ADD_FAILURE() << p->d;
      continue;
    }
    Petalo q;
    // Positions of the ten numbers among the 14 tokens; 0, 3, 8 and 13 are the letters M, Q, Q and
    // Z.
    const std::array<int, 10> at = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12};
    for (int i = 0; i < 10; ++i) q.v[i] = std::strtof(t[at[i]].c_str(), nullptr);
    q.fill = p->fill;
    q.stroke = p->stroke;
    q.width = p->stroke_width;
    out.push_back(q);
  }
  return out;
}

// Shortest way round the circle between two longitudes. For 359 and 1 the plain difference is 358,
// and min(358, 2) gives 2, so a tip that lands just under 360 still matches an expected 0.
float lz_lon_diff(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// --- the harmonic wheel ------------------------------------------------------------

TEST(LienzoArmonico, FlowerTable) {
  // r is 302.4 and mm, the distance from the centre to a petal's tip, is 193.536. Half widths in
  // the table below are given as fractions of mm.
  const float r = 0.42f * kS, mm = 0.64f * r;
  // Seven minor aspects, each exact and at full strength, so the switch in the configuration is
  // the only thing that can hide them.
  const std::vector<velmor_render::LineSeg> menores = {
      lz_seg("semisquare", 0, 45, 1, 0),   lz_seg("quintile", 0, 72, 1, 0),   lz_seg("sesquiquadrate", 0, 135, 1, 0),
      lz_seg("biquintile", 0, 144, 1, 0),  lz_seg("quincunx", 0, 150, 1, 0),  lz_seg("septile", 0, 51.4f, 1, 0),
      lz_seg("semisextile", 0, 30, 1, 0)};
  Model m;
  m.cfg.minor_aspects = false;
  EXPECT_TRUE(lz_petalos(ar::harmonic_flower_cmds(m, lz_modelo(menores), kS)).empty()) << "minor aspects off";
  m.cfg.minor_aspects = true;
  // Each aspect draws two petals, one towards each body: 7 × 2 = 14.
  EXPECT_EQ(lz_petalos(ar::harmonic_flower_cmds(m, lz_modelo(menores), kS)).size(), 14u) << "minor aspects on";

  // One aspect and the petal it should give: half width as a fraction of mm, then the alphas of
  // fill and stroke.
  struct Caso {
    const char* que;
    velmor_render::LineSeg seg;
    float half_m, fill_a, stroke_a;
  };
  // The orb's factor 0.15 times the strength 0.8 gives 0.12. The expected half width is then 0.09
  // + 0.13 × 0.12 = 0.1056 of mm, the fill alpha 0.196 and the stroke alpha 0.396. Orbs 6.8 and
  // 7.5 share these values, so the factor no longer falls between them. With a factor of 1 the
  // same sums give the first row's 0.22, 0.46 and 0.66.
  const float a68 = 0.15f * 0.8f;
  const std::vector<Caso> casos = {
      {"exact, strength 1", lz_seg("trine", 10, 130, 1, 0), 0.22f, 0.46f, 0.66f},
      {"orb 6.8, strength 0.8", lz_seg("square", 10, 100, 0.8f, 6.8f), 0.09f + 0.13f * a68, 0.16f + 0.3f * a68,
       0.36f + 0.3f * a68},
      {"orb 7.5, strength 0.8", lz_seg("square", 10, 100, 0.8f, 7.5f), 0.09f + 0.13f * a68, 0.16f + 0.3f * a68,
       0.36f + 0.3f * a68},
  };
  const auto pal = g::graphics_palette(m);
  for (const auto& c : casos) {
    const auto ps = lz_petalos(ar::harmonic_flower_cmds(m, lz_modelo({c.seg}), kS));
    // Stops the test here on a wrong count, since the loop below indexes two petals.
    ASSERT_EQ(ps.size(), 2u) << c.que;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(ps[i].half(), c.half_m * mm, 1e-3) << c.que;
      // Fill and stroke are optional and are dereferenced on the next lines, so both must be
      // present before going on.
      ASSERT_TRUE(ps[i].fill && ps[i].stroke) << c.que;
      EXPECT_NEAR(ps[i].fill->a, c.fill_a, 1e-6) << c.que;
      EXPECT_NEAR(ps[i].stroke->a, c.stroke_a, 1e-6) << c.que;
      EXPECT_FLOAT_EQ(ps[i].width, 0.7f);
      // The hue comes from the palette by aspect name. Alpha is set by the petal's strength
      // instead, so whole colours can't be compared here.
      EXPECT_EQ(ps[i].fill->r, pal.aspect(c.seg.aspect).r);
      EXPECT_NEAR(std::hypot(ps[i].v[4] - kCx, ps[i].v[5] - kCx), mm, 1e-3) << "tip at 0.64 R";
    }
    // The first petal points to the aspect's lon_a and the second to its lon_b, whatever the
    // aspect.
    EXPECT_LT(lz_lon_diff(ps[0].lon(), c.seg.lon_a), 1e-3) << c.que;
    EXPECT_LT(lz_lon_diff(ps[1].lon(), c.seg.lon_b), 1e-3) << c.que;
  }

  // Harmonic petals: topocentric bodies multiplied by n, no fill, stroke 1.3.
  struct CasoH {
    // One set of topocentric bodies, the harmonic applied to them, the expected tip longitudes in
    // drawing order, and the stroke's alpha. An empty tips list means that no petal may be drawn.
    const char* que;
    std::optional<std::vector<std::pair<std::string, float>>> topo;
    std::uint32_t n;
    std::vector<float> tips;
    float stroke_a;
  };
  // With harmonic 3, 10 becomes 30 and 130 becomes 390, which is 30 again, so both petals point
  // the same way. Harmonic 0 acts as 1 and keeps 10 and 130. The alpha is 0.45 + 0.35 × A': 0.8
  // for an exact pair and 0.5025 for A' = 0.15.
  const std::vector<CasoH> hs = {
      {"no topocentric layer", std::nullopt, 1, {}, 0},
      {"one topocentric body", std::vector<std::pair<std::string, float>>{{"sun", 10}}, 1, {}, 0},
      {"harmonic 0 leaves them", std::vector<std::pair<std::string, float>>{{"sun", 10}, {"moon", 130}}, 0,
       {10, 130}, 0.8f},
      {"harmonic 3 multiplies", std::vector<std::pair<std::string, float>>{{"sun", 10}, {"moon", 130}}, 3, {30, 30},
       0.8f},
      {"orb 7: A' = 0.15", std::vector<std::pair<std::string, float>>{{"sun", 10}, {"moon", 17}}, 1, {10, 17},
       0.45f + 0.35f * 0.15f},
  };
  for (const auto& h : hs) {
    m.harmonic = h.n;
    // No natal aspects are passed in, so the petals that come back can only stem from the
    // topocentric layer.
    const auto ps = lz_petalos(ar::harmonic_flower_cmds(m, lz_modelo({}, h.topo), kS));
    ASSERT_EQ(ps.size(), h.tips.size()) << h.que;
    for (std::size_t i = 0; i < ps.size(); ++i) {
      // A missing fill is what sets these petals apart from the natal ones, together with the
      // wider stroke.
      EXPECT_FALSE(ps[i].fill) << h.que;
      EXPECT_FLOAT_EQ(ps[i].width, 1.3f);
      EXPECT_LT(lz_lon_diff(ps[i].lon(), h.tips[i]), 2e-3) << h.que;
      ASSERT_TRUE(ps[i].stroke);
      // Alphas are capped at 0.9. The largest in the table is 0.8, so the cap leaves each expected
      // value as written.
      EXPECT_NEAR(ps[i].stroke->a, std::min(h.stroke_a, 0.9f), 1e-6) << h.que;
    }
  }

  // Two aspects sharing a body: two petals towards it, in list order.
  m.harmonic = 1;
  // There is no topocentric layer here, so just the natal petals are counted: two aspects, four
  // petals.
  const auto ps = lz_petalos(
      ar::harmonic_flower_cmds(m, lz_modelo({lz_seg("trine", 10, 130, 1, 0), lz_seg("square", 10, 100, 1, 0)}), kS));
  ASSERT_EQ(ps.size(), 4u);
  // Longitude 10 appears twice because petals are not merged when two aspects meet at one body.
  const std::array<float, 4> tips = {10, 130, 10, 100};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(lz_lon_diff(ps[i].lon(), tips[i]), 1e-3) << i;
}

// Checks the path builder alone, without a model: the shape of its text, the geometry behind each
// number and the way the numbers are written.
TEST(LienzoArmonico, PetalPathTextIsShortestF32) {
  const float r = 0.42f * kS, mm = 0.64f * r, pp = 0.66f * mm;
  // The values cover the top, a quarter turn, two fractional directions and one just short of a
  // full turn.
  for (const float lon : {0.0f, 37.25f, 90.0f, 211.7f, 359.9f}) {
    const float half = 0.17f * mm;
    const std::string d = ar::detail::petal_path({kCx, kCx}, lon, mm, pp, half);
    const auto t = lz_tokens(d);
    ASSERT_EQ(t.size(), 14u) << d;
    EXPECT_EQ(t[0], "M");
    EXPECT_EQ(t[3], "Q");
    EXPECT_EQ(t[8], "Q");
    EXPECT_EQ(t[13], "Z");
    // The tokenizer swallows repeated spaces, so this looks at the raw text.
    EXPECT_EQ(d.find("  "), std::string::npos);
    // Longitude 0 lies at the top and grows clockwise, hence the 90 degrees taken off before
    // cosine and sine.
    const double th = (lon - 90.0) * std::numbers::pi / 180.0;
    const double ux = std::cos(th), uy = std::sin(th);
    // The control points lie pp along the axis and half to each side of it. For longitude 0 the
    // axis is (0, -1), so the first one falls at x = 360 + 32.9 = 392.9 and y = 360 - 127.73 =
    // 232.27, on the clockwise side.
    const std::array<double, 10> want = {kCx, kCx, kCx + pp * ux - half * uy, kCx + pp * uy + half * ux,
                                         kCx + mm * ux, kCx + mm * uy, kCx + pp * ux + half * uy,
                                         kCx + pp * uy - half * ux, kCx, kCx};
    const std::array<int, 10> at = {1, 2, 4, 5, 6, 7, 9, 10, 11, 12};
    for (int i = 0; i < 10; ++i) {
      const float v = std::strtof(t[at[i]].c_str(), nullptr);
      EXPECT_NEAR(v, want[i], 1e-3) << d;
      // Reading the number as a float and writing it again must give the same characters. Surplus
      // digits or another notation would pass the numeric check above but fail this one.
      EXPECT_EQ(platform_base::plain_decimal_f32(v), t[at[i]]) << "shortest form";
    }
  }
}

// Finds the parts of the wheel by their size and type in the command list, then checks the body
// dots, the harmonic's title, the spokes and the disc.
TEST(LienzoArmonico, WheelBodiesTitleAndRing) {
  Model m;
  m.harmonic = 0;
  const float r = 0.42f * kS;
  const auto cmds = ar::harmonic_wheel_cmds(m, lz_modelo({}, std::nullopt, {{"sun", 0}, {"moon", 90}, {"mars", 450}}),
                                            kS, lz_oscuro());
  std::vector<std::pair<float, float>> puntos;
  std::vector<std::string> textos;
  int spokes = 0;
  for (const auto& c : cmds) {
    // Body dots are recognised by their radius of exactly 2. Changing that radius in the drawing
    // code makes the count below drop to zero.
    if (const auto* k = std::get_if<DrawCommand::Circle>(&c.value); k && k->r == 2.0f) {
      puntos.emplace_back(k->cx, k->cy);
      EXPECT_EQ(k->fill, lz_rgba(lz_oscuro().fg_muted));
    }
    if (const auto* t = std::get_if<DrawCommand::Text>(&c.value)) textos.push_back(t->text);
    // Spokes are told apart by their width of 0.7. The natal petals use the same width, but they
    // are paths and so are not counted.
    if (const auto* l = std::get_if<DrawCommand::Line>(&c.value); l && l->width == 0.7f) ++spokes;
  }
  // The dots come in the order of the layer's bodies: sun, moon, mars. The count is asserted
  // because the lines below index all three.
  ASSERT_EQ(puntos.size(), 3u);
  // 0.8 r is 241.92, so longitude 0 lands at (360, 118.08) and longitude 90 at (601.92, 360).
  EXPECT_NEAR(puntos[0].first, kCx, 1e-3);
  EXPECT_NEAR(puntos[0].second, kCx - 0.8f * r, 1e-3);
  EXPECT_NEAR(puntos[1].first, kCx + 0.8f * r, 1e-3);
  EXPECT_NEAR(puntos[1].second, kCx, 1e-3);
  EXPECT_NEAR(puntos[2].first, kCx + 0.8f * r, 1e-3) << "450 reduced to 90";
  EXPECT_EQ(std::count(textos.begin(), textos.end(), "H0"), 1);
  EXPECT_EQ(spokes, 12);
  // The disc first, in bg_panel stroked fg_muted.
  const auto* disc = std::get_if<DrawCommand::Circle>(&cmds.front().value);
  // Being first in the list puts the disc beneath everything painted after it. The pointer is
  // asserted because the next lines read through it.
  ASSERT_NE(disc, nullptr);
  EXPECT_FLOAT_EQ(disc->r, r);
  EXPECT_EQ(disc->fill, lz_rgba(lz_oscuro().bg_panel));
}

// The body glyphs stand clear of the petals' tips (0.64 R) and inside the
// ring of body dots (0.8 R): their strokes, measured from the centre.
TEST(LienzoArmonico, BodyGlyphsClearOfThePetalTips) {
  Model m;
  const float r = 0.42f * kS;
  // Glyph strokes are picked out of the list by this colour, both circles and lines.
  const auto texto = lz_rgba(lz_oscuro().fg_text);
  for (const char* cuerpo : {"sun", "moon", "mars", "saturn"}) {
    const auto cmds = ar::harmonic_wheel_cmds(m, lz_modelo({}, std::nullopt, {{cuerpo, 37.0f}}), kS, lz_oscuro());
    float cerca = 1e9f, lejos = 0.0f;
    // Takes a point and how far the ink reaches around it, and widens the range of distances from
    // the centre by that much in both directions.
    const auto medir = [&](float x, float y, float ancho) {
      const float d = std::hypot(x - kCx, y - kCx);
      cerca = std::min(cerca, d - ancho);
      lejos = std::max(lejos, d + ancho);
    };
    for (const auto& c : cmds) {
      if (const auto* k = std::get_if<DrawCommand::Circle>(&c.value); k && k->stroke == texto) {
        // A circle's ink reaches to its radius plus half its stroke, so that sum is measured
        // around its centre.
        medir(k->cx, k->cy, k->r + 0.5f * k->stroke_width);
      } else if (const auto* l = std::get_if<DrawCommand::Line>(&c.value); l && l->color == texto) {
        medir(l->x1, l->y1, 0.5f * l->width);
        medir(l->x2, l->y2, 0.5f * l->width);
      }
    }
    ASSERT_LT(lejos, 1e9f) << cuerpo << ": its strokes found";
    // The free band runs from 194.536 (tips at 193.536 plus 1) to 239.92 (dots at 241.92 less 2).
    EXPECT_GE(cerca, 0.64f * r + 1.0f) << cuerpo << " off the petals' tips";
    EXPECT_LE(lejos, 0.8f * r - 2.0f) << cuerpo << " inside the dots' ring";
  }
}

// --- the dial ----------------------------------------------------------------------

TEST(LienzoDial, AngleAndPointerTable) {
  // A rotation, a longitude, and the screen angle in degrees, where -90 is the top and 0 the
  // right.
  struct Caso {
    float rot, z, phi;
  };
  // The dial folds the circle into 90 degrees and spreads them over a full turn, so one degree of
  // longitude takes four on screen: 4 × wrap90(z - rot) - 90. For rot 20 and z 5, -15 wraps to 75,
  // and 300 - 90 = 210. Longitudes 10, 100 and 190 all give -50.
  for (const Caso c : {Caso{0, 0, -90}, Caso{0, 22.5f, 0}, Caso{0, 45, 90}, Caso{0, 67.5f, 180}, Caso{10, 100, -90},
                       Caso{0, 10, -50}, Caso{0, 100, -50}, Caso{0, 190, -50}, Caso{20, 5, 210}}) {
    EXPECT_NEAR(di::detail::dial_angle(c.z, c.rot), c.phi, 1e-4) << c.rot << " " << c.z;
  }
  // The range is half open: 0 belongs to it, and 90 becomes 0.
  EXPECT_FLOAT_EQ(di::detail::wrap90(-5), 85);
  EXPECT_FLOAT_EQ(di::detail::wrap90(90), 0);
  EXPECT_NEAR(di::detail::pointer_distance(100, 10), 0, 1e-5);
  // 100 - 11.6 is 88.4, which is 1.6 short of 90. The distance is taken the short way round, so it
  // can't exceed 45.
  EXPECT_NEAR(di::detail::pointer_distance(100, 11.6f), 1.6f, 1e-4);
  EXPECT_NEAR(di::detail::pointer_distance(45, 0), 45, 1e-5);
  EXPECT_TRUE(di::detail::on_pointer(100, 10));
  // 1.5 degrees away still counts as on the pointer and 1.6 no longer does, so the limit lies
  // between the two.
  EXPECT_TRUE(di::detail::on_pointer(101.5f, 10));
  EXPECT_FALSE(di::detail::on_pointer(100, 11.6f));
  EXPECT_FALSE(di::detail::on_pointer(45, 0));
  EXPECT_TRUE(di::detail::on_pointer(-0.5f, 0)) << "359.5 is 0.5 from the pointer";
}

bool lz_contiene(const std::vector<DrawCommand>& all, const std::vector<DrawCommand>& part) {
  // Looks for part as one unbroken run, so a glyph whose strokes are split up by other commands is
  // not found. An empty part is ruled out first because std::search would report it as found in a
  // non-empty list.
  return !part.empty() && std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

// Counts the pointer lines by exact colour, alpha included, and by their width of 1.4.
int lz_lineas_rojas(const std::vector<DrawCommand>& cmds, Rgba red) {
  int n = 0;
  for (const auto& c : cmds)
    if (const auto* l = std::get_if<DrawCommand::Line>(&c.value); l && l->color == red && l->width == 1.4f) ++n;
  return n;
}

TEST(LienzoDial, BodiesOnAndOffThePointer) {
  const float r = 0.4f * kS;
  const Rgba red = lz_rgba(lz_oscuro().fg_destructive);
  // A rotation and a longitude, whether the body should count as on the pointer (hot), and the
  // centre where its glyph should stand.
  struct Caso {
    const char* que;
    float rot, lon;
    bool hot;
    float gx, gy;
  };
  // wrap90(100 - 11.6) is 88.4, and 4 × 88.4 - 90 = 263.6 degrees: 6.4 on screen to the left of
  // the top, for 1.6 of longitude.
  const double off = (di::detail::dial_angle(100, 11.6f)) * std::numbers::pi / 180.0;
  // Glyphs stand at 1.17 r = 336.96 from the centre, so the top one is at y = 23.04 and the bottom
  // one at y = 696.96.
  const std::vector<Caso> casos = {
      {"d = 0", 10, 100, true, kCx, kCx - 1.17f * r},
      {"e = 1.6", 11.6f, 100, false, static_cast<float>(kCx + 1.17f * r * std::cos(off)),
       static_cast<float>(kCx + 1.17f * r * std::sin(off))},
      {"e = 45: bottom", 0, 45, false, kCx, kCx + 1.17f * r},
  };
  Model m;
  const auto pal = g::graphics_palette(m);
  for (const auto& c : casos) {
    m.dial_rot = c.rot;
    const auto cmds = di::uranian_dial_cmds(m, lz_modelo({}, std::nullopt, {{"sun", c.lon}}), kS, lz_oscuro());
    // A hot body adds exactly one red line of alpha 0.8; the others must add none.
    EXPECT_EQ(lz_lineas_rojas(cmds, Rgba{red.r, red.g, red.b, 0.8f}), c.hot ? 1 : 0) << c.que;
    // The expected glyph is built by the same function as the drawn one, so place, size, colour
    // and stroke must all agree. Only a hot body takes the red; otherwise it keeps its palette
    // colour.
    const auto glyph = velmor_render::glyphs::planet_commands("sun", c.gx, c.gy, 0.042f * kS,
                                                              c.hot ? red : pal.planet("sun"), 1.7f);
    // Positions from the dial's angle and 1.17 r agree to the last f32 bit or so.
    bool found = lz_contiene(cmds, glyph);
    if (!found) {
      for (const float dx : {-1e-4f, 0.0f, 1e-4f})
        for (const float dy : {-1e-4f, 0.0f, 1e-4f})
          found = found || lz_contiene(cmds, velmor_render::glyphs::planet_commands(
                                                 "sun", c.gx + dx, c.gy + dy, 0.042f * kS,
                                                 c.hot ? red : pal.planet("sun"), 1.7f));
    }
    EXPECT_TRUE(found) << c.que;
    if (c.hot) {
      for (const auto& k : cmds)
        if (const auto* l = std::get_if<DrawCommand::Line>(&k.value); l && l->width == 1.4f) {
          // The red line runs from the centre straight up to the rim, (360, 360) to (360, 72),
          // whatever the body's own small offset.
          EXPECT_FLOAT_EQ(l->x1, kCx);
          EXPECT_FLOAT_EQ(l->y1, kCx);
          EXPECT_NEAR(l->x2, kCx, 1e-3);
          EXPECT_NEAR(l->y2, kCx - r, 1e-3);
        }
    }
  }
  // 10, 100 and 190 share one point.
  m.dial_rot = 0;
  const auto cmds = di::uranian_dial_cmds(m, lz_modelo({}, std::nullopt, {{"a", 10}, {"b", 100}, {"c", 190}}), kS,
                                          lz_oscuro());
  std::vector<std::pair<float, float>> ticks;
  for (const auto& k : cmds)
    if (const auto* l = std::get_if<DrawCommand::Line>(&k.value); l && l->width == 0.8f &&
                                                                   std::hypot(l->x2 - kCx, l->y2 - kCx) > 1.05f * r)
      ticks.emplace_back(l->x2, l->y2);
  ASSERT_EQ(ticks.size(), 3u);
  for (const auto& t : ticks) {
    EXPECT_NEAR(t.first, ticks[0].first, 1e-3);
    EXPECT_NEAR(t.second, ticks[0].second, 1e-3);
  }
}

// An empty model leaves just the dial's fixed parts, which are sorted by command type, width and
// dash, then counted. A second list with one topocentric body adds the rings.
TEST(LienzoDial, ScaleMarksAxisAndRings) {
  const float r = 0.4f * kS;
  Model m;
  const auto vacio = di::uranian_dial_cmds(m, velmor_render::RenderModel{}, kS, lz_oscuro());
  int arcos = 0, axis = 0, polys = 0;
  std::vector<std::string> labels;
  // The keys are floats and are looked up below with the same literals, which works as long as the
  // drawing code writes exactly those widths.
  std::map<float, std::pair<int, float>> por_ancho;  // width → (count, inner radius)
  for (const auto& c : vacio) {
    // The sign glyphs are paths too, some with arcs; the marks are the thick ones.
    if (const auto* p = std::get_if<DrawCommand::Path>(&c.value); p && p->stroke_width > 0.05f * r) {
      const auto t = lz_tokens(p->d);
      // An arc is "M x y A rx ry rotation large sweep x y", 11 tokens. The flags sit at positions
      // 7 and 8 and the end point at 9 and 10.
      ASSERT_EQ(t.size(), 11u) << p->d;
      EXPECT_EQ(t[0], "M");
      EXPECT_EQ(t[3], "A");
      EXPECT_NEAR(std::strtof(t[4].c_str(), nullptr), 0.95f * r, 1e-3);
      EXPECT_EQ(t[6], "0");
      EXPECT_EQ(t[7], "0") << "large";
      EXPECT_EQ(t[8], "1") << "sweep";
      EXPECT_NEAR(p->stroke_width, 0.095f * r, 1e-4);
      EXPECT_EQ(p->stroke, lz_rgba(lz_oscuro().fg_text));
      EXPECT_FALSE(p->fill);
      // The chord of an 8° arc at 0.95 R.
      const float chord = std::hypot(std::strtof(t[9].c_str(), nullptr) - std::strtof(t[1].c_str(), nullptr),
                                     std::strtof(t[10].c_str(), nullptr) - std::strtof(t[2].c_str(), nullptr));
      // A chord is twice the radius times the sine of half the angle: 2 × 273.6 × sin 4° ≈ 38.17.
      // It checks the arc's span without needing to know where the arc starts.
      EXPECT_NEAR(chord, 2 * 0.95f * r * std::sin(4 * std::numbers::pi / 180), 1e-3);
      ++arcos;
    }
    if (const auto* t = std::get_if<DrawCommand::Text>(&c.value)) labels.push_back(t->text);
    if (const auto* l = std::get_if<DrawCommand::Line>(&c.value)) {
      // The axis is the dashed line. Skipping on after it keeps it out of the scale counts, as it
      // also ends on the rim.
      if (l->dash) {
        ++axis;
        EXPECT_EQ(*l->dash, (std::pair{4.0f, 4.0f}));
        EXPECT_FLOAT_EQ(l->y1, kCx - r);
        EXPECT_FLOAT_EQ(l->y2, kCx + r);
        continue;
      }
      // Scale lines end at the rim, so a line whose outer end is elsewhere is left out of the
      // count.
      if (std::fabs(std::hypot(l->x2 - kCx, l->y2 - kCx) - r) > 1e-3) continue;
      auto& e = por_ancho[l->width];
      ++e.first;
      // Holds the inner radius of the last line seen with this width; the count beside it covers
      // them all.
      e.second = std::hypot(l->x1 - kCx, l->y1 - kCx);
    }
    if (std::holds_alternative<DrawCommand::Polygon>(c.value)) ++polys;
    if (const auto* k = std::get_if<DrawCommand::Circle>(&c.value)) {
      // Without a topocentric layer no circle may have the ring's radius of 8.64.
      EXPECT_NE(k->r, 0.012f * kS) << "no rings";
    }
  }
  EXPECT_EQ(arcos, 8);
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(polys, 5) << "three sectors, two triangles";
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "15", "30", "45", "60", "75"}));
  // 6 + 12 + 72 = 90 lines, one for each degree: the six multiples of 15, the twelve other
  // multiples of 5, and the rest. The heavier the line, the further in it starts.
  EXPECT_EQ(por_ancho[1.3f].first, 6);
  EXPECT_NEAR(por_ancho[1.3f].second, 0.84f * r, 1e-3);
  EXPECT_EQ(por_ancho[0.9f].first, 12);
  EXPECT_NEAR(por_ancho[0.9f].second, 0.88f * r, 1e-3);
  EXPECT_EQ(por_ancho[0.5f].first, 72);
  EXPECT_NEAR(por_ancho[0.5f].second, 0.9f * r, 1e-3);

  // Topocentric bodies: rings at 0.96 R.
  const auto con = di::uranian_dial_cmds(m, lz_modelo({}, std::vector<std::pair<std::string, float>>{{"sun", 22.5f}}),
                                         kS, lz_oscuro());
  int rings = 0;
  for (const auto& c : con)
    if (const auto* k = std::get_if<DrawCommand::Circle>(&c.value); k && k->r == 0.012f * kS) {
      ++rings;
      // 22.5 degrees is a quarter of the dial, so the ring sits to the right of the centre at x =
      // 360 + 276.48 = 636.48.
      EXPECT_NEAR(k->cx, kCx + 0.96f * r, 1e-3);
      EXPECT_NEAR(k->cy, kCx, 1e-3);
      EXPECT_EQ(k->stroke, g::graphics_palette(m).planet("sun"));
    }
  EXPECT_EQ(rings, 1);
}

// Drives the dial through the widget frame. Each move sends its own horizontal step, not the total
// so far, and the vertical step is left out.
TEST(LienzoDial, DragSendsDxAndNothingAtRelease) {
  Model m;
  m.cfg.theme_dark = true;
  m.chart_view = velmor_app_fendrix::model::ChartView::Uraniano;
  const LzCuadro c(g::graphic_for(m, m.chart, lz_modelo({}, std::nullopt, {{"sun", 0}}), kS, lz_oscuro(), false),
                   900, 900);
  const auto arr = c.arrastre(360, 400, {{20, 5}, {-3, 0}});
  // Two moves, two messages: neither the press nor the release may add one.
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_FLOAT_EQ(std::get<ms::DialRotate>(arr[0]).delta, 20);
  EXPECT_FLOAT_EQ(std::get<ms::DialRotate>(arr[1]).delta, -3);
}

// --- pixels ------------------------------------------------------------------------

void lz_guardar_png(const platform_vector_raster::Pixmap& p, const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  unsigned char* data = cairo_image_surface_get_data(s);
  // Cairo chooses the length of a row in bytes, so rows are addressed through the stride and not
  // through width × 4.
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto px = p.at(x, y);
      // ARGB32 is one 32-bit word in the machine's byte order, so the word is put together with
      // shifts and copied whole. Alpha is written as 255, which also makes premultiplied and plain
      // colours the same.
      const std::uint32_t word =
          std::uint32_t(255) << 24 | std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
      std::memcpy(data + y * stride + x * 4, &word, 4);
    }
  }
  // Cairo must be told that the pixels were changed directly before it uses the surface again.
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// The share of pixels within 8 a channel of librsvg's picture of the same
// list, texts left out (the two lay text out with different fonts).
double lz_contra_librsvg(const std::vector<DrawCommand>& todo, const std::string& nombre) {
  // Both renderers get this filtered list, so the share measures shapes and colours only.
  std::vector<DrawCommand> list;
  for (const auto& c : todo)
    if (!std::holds_alternative<DrawCommand::Text>(c.value)) list.push_back(c);
  namespace fs = std::filesystem;
  const fs::path dir = VELMOR_APP_PNG_DIR;
  fs::create_directories(dir);
  const std::string ours = (dir / (nombre + "_pintado.png")).string();
  const std::string svg = (dir / (nombre + ".svg")).string();
  const std::string theirs = (dir / (nombre + "_librsvg.png")).string();
  platform_vector_scene::Scene scene;
  // Static, so it is created once and reused by the second canvas.
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  velmor_canvas_fendrix::paint_commands(scene, ts, list);
  platform_vector_raster::Rasterizer r;
  auto p = platform_vector_raster::Pixmap::create(720, 720);
  // A failure returns 0, here and below, which lies under the callers' limit and so fails the
  // test. The white background matches the one given to rsvg-convert.
  if (!r.render(scene, p, platform_vector_scene::Color{1, 1, 1, 1})) return 0;
  lz_guardar_png(p, ours);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the converter reads it.
  std::ofstream(svg, std::ios::binary) << velmor_render::draw::draw_commands_to_svg(list, 720);
  // Removes the picture of an earlier run, so that a conversion that wrote nothing can't be
  // compared with an old result.
  fs::remove(theirs);
  if (std::system(("rsvg-convert -b white -o '" + theirs + "' '" + svg + "'").c_str()) != 0) return 0;
  int w = 0, h = 0, ow = 0, oh = 0;
  const auto ref = vistas_test::leer_png_rgb(theirs, w, h);
  const auto mine = vistas_test::leer_png_rgb(ours, ow, oh);
  // Pictures of different sizes can't be compared byte by byte, so they count as no agreement.
  if (ref.empty() || mine.size() != ref.size()) return 0;
  std::size_t close = 0;
  // Three bytes to a pixel. A pixel is judged by its worst channel, so one colour that is far off
  // can't be evened out by the other two.
  for (std::size_t i = 0; i < ref.size(); i += 3) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(mine[i + k]) - int(ref[i + k])));
    close += worst <= 8;
  }
  const double share = double(close) / double(ref.size() / 3);
  std::printf("%s: pixels within 8 of librsvg: %.4f\n", nombre.c_str(), share);
  return share;
}

TEST(LienzosOraculo, BothCanvasesAgreeWithLibrsvg) {
  Model m;
  m.cfg.theme_dark = true;
  m.cfg.minor_aspects = true;
  m.harmonic = 5;
  const auto render = vistas_test::componer(vistas_test::lima_1990(), {vistas_test::kTopocentric});
  // With no natal bodies the two pictures would be nearly empty and agree for little reason.
  ASSERT_FALSE(g::natal_body_lons(render).empty());
  // The same tolerance as the wheel's own comparison.
  EXPECT_GE(lz_contra_librsvg(ar::harmonic_wheel_cmds(m, render, kS, lz_oscuro()), "armonica"), 0.997);
  // A rotation that is not a whole number of degrees keeps the bodies off their unrotated places.
  m.dial_rot = 17.5f;
  EXPECT_GE(lz_contra_librsvg(di::uranian_dial_cmds(m, render, kS, lz_oscuro()), "dial"), 0.997);
}

TEST(LienzosPixeles, DialPointerRedAndBothPictures) {
  Model m;
  m.cfg.theme_dark = true;
  const auto render = vistas_test::componer(vistas_test::lima_1990(), {vistas_test::kTopocentric});
  const Rgba red = lz_rgba(lz_oscuro().fg_destructive);
  namespace fs = std::filesystem;
  fs::create_directories(VELMOR_APP_PNG_DIR);
  for (const auto vista : {velmor_app_fendrix::model::ChartView::Uraniano,
                           velmor_app_fendrix::model::ChartView::Armonica}) {
    m.chart_view = vista;
    // The fixed square: the 26 high zoom row and a gap of 4 above the 720 canvas.
    const LzCuadro c(g::graphic_for(m, m.chart, render, kS, lz_oscuro(), false), 720, 750);
    const auto p = c.pixeles({0, 0, 0, 1});
    const bool es_dial = vista == velmor_app_fendrix::model::ChartView::Uraniano;
    lz_guardar_png(p, (fs::path(VELMOR_APP_PNG_DIR) / (es_dial ? "dial.png" : "armonica.png")).string());
    // The wheel's picture is only saved; the colour check below applies to the dial.
    if (!es_dial) continue;
    // Inside the top pointer triangle.
    const float top = 30.0f;
    const auto x = static_cast<std::uint32_t>(kCx);
    // 30 + 360 - 288 reaches the dial's rim at y = 102, and 7.92 more goes into the triangle:
    // 109.92, cut to row 109.
    const auto y = static_cast<std::uint32_t>(top + kCx - 0.4f * kS + 0.5f * 0.022f * kS);
    const auto v = vistas_test::px(p, x, y);
    EXPECT_TRUE(vistas_test::cerca(v, {int(std::lround(red.r * 255)), int(std::lround(red.g * 255)),
                                       int(std::lround(red.b * 255))},
                                   2))
        << v.r << " " << v.g << " " << v.b;
  }
}

}  // namespace
