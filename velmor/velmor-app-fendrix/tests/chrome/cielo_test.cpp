// The sky canvas: its conversions against ERFA, its projection, its vector
// drawing decoded and rasterised on the CPU, its view and the star painter
// on lavapipe with the validation layer on.

#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/graficas/cielo.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace g = velmor_app_fendrix::chrome::graficas;
namespace sd = velmor_app_fendrix::chrome::graficas::detail;
namespace ms = velmor_app_fendrix::model::msg;
namespace vs = platform_vector_scene;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_canvas_fendrix::estrellas::EstrellaHorizontal;

// Multiplying by this turns degrees into radians and dividing turns them back. The model and its
// helpers speak degrees, ERFA speaks radians.
constexpr double kRad = std::numbers::pi / 180.0;

// The theme is looked up once and kept in a function static, so the reference stays valid for
// every painter and view built from it. The lookup is dereferenced unchecked, so the name must be
// one the theme library knows.
const fendrix_theme::Theme& sk_oscuro() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}

// ERFA's horizon of an equatorial place: (altitude, azimuth) in degrees.
sd::Horizontal erfa_horizonte(double ra, double dec, double lst, double lat) {
  // ERFA wants the hour angle, which is sidereal time less right ascension. It is passed
  // unwrapped, since only its sine and cosine matter: lst 80 and ra 101.287 give -21.287°, and
  // nothing has to be brought into 0..360 first.
  double az = 0, el = 0;
  eraHd2ae((lst - ra) * kRad, dec * kRad, lat * kRad, &az, &el);
  return {el / kRad, az / kRad};
}

// The shorter way round between two angles, from 0 to 180. For 359.9 and 0.1 the plain difference
// is 359.8, and the smaller of 359.8 and 0.2 is returned, so values on either side of north
// compare as neighbours.
double dif_angulo(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// --- conversions and projection -------------------------------------------------

TEST(CieloConversiones, HorizonAgreesWithErfa) {
  struct Caso {
    double ra, dec, lst, lat;
  };
  // Places near both poles, stars near the celestial poles, both hemispheres and hour angles that
  // wrap. In {359.9, 60, 0.1, 60} the hour angle is -359.8°, that is 0.2°, so the star stands
  // close to the zenith without sitting on it.
  const std::vector<Caso> casos = {
      {0, 0, 30, 0},         {101.287, -16.716, 80, -12.05}, {279.235, 38.784, 300, 40.4},  {10, 89.9, 200, 45},
      {10, -89.9, 200, -45}, {45, 20, 10, 89.9},              {300, -40, 100, -89.9},        {180, 0, 0, 89.9},
      {359.9, 60, 0.1, 60},  {219.901, -60.836, 190, -33.9},  {88.793, 7.407, 95.0, 7.407}, {120, -5, 300, 0},
      {250, 70, 20, -70},    {5, -30, 355, 30},               {160, 45, 80, -10},            {330, -80, 10, 80},
      {75, 10, 255, 15},     {200, -25, 200, -35},            {30, 50, 150, 52},             {290, -10, 290, -89.9},
  };
  ASSERT_EQ(casos.size(), 20u);
  for (const Caso& c : casos) {
    const sd::Horizontal mio = sd::equatorial_to_horizontal(c.ra, c.dec, c.lst, c.lat);
    const sd::Horizontal ref = erfa_horizonte(c.ra, c.dec, c.lst, c.lat);
    // Altitude has no wrap and is compared directly, while azimuth goes through dif_angulo,
    // because 0 and 359.9999… are the same direction.
    EXPECT_NEAR(mio.alt, ref.alt, 1e-9) << c.ra << " " << c.dec << " " << c.lst << " " << c.lat;
    // The azimuth is undefined at the zenith; no case sits there.
    EXPECT_LT(dif_angulo(mio.az, ref.az), 1e-9) << c.ra << " " << c.dec << " " << c.lst << " " << c.lat;
    // dif_angulo would accept -0.1 for 359.9, so the half-open range 0 to 360 needs a check of its
    // own.
    EXPECT_GE(mio.az, 0.0);
    EXPECT_LT(mio.az, 360.0);
  }
}

TEST(CieloConversiones, EclipticAndCirclePoints) {
  // The obliquity in degrees, rounded to four decimals. That is why the declinations below are
  // held only to 1e-4, while the right ascensions at these four longitudes do not depend on the
  // obliquity and are held to 1e-9.
  const double eps = 23.4393;
  struct Caso {
    double lon, ra, dec;
  };
  for (const Caso c : {Caso{0, 0, 0}, Caso{90, 90, eps}, Caso{180, 180, 0}, Caso{270, 270, -eps}}) {
    const sd::Equatorial e = sd::ecliptic_to_equatorial(c.lon, sd::kSkyObliquityRad);
    EXPECT_LT(dif_angulo(e.ra, c.ra), 1e-9) << c.lon;
    EXPECT_NEAR(e.dec, c.dec, 1e-4) << c.lon;
  }
  // Seventeen points from -80 to 80 make sixteen steps, 10° each when evenly spaced. The circle
  // stops short of the poles.
  const auto h = sd::hour_circle_points(30);
  ASSERT_EQ(h.size(), 17u);
  EXPECT_EQ(h.front().ra, 30);
  EXPECT_EQ(h.front().dec, -80);
  EXPECT_EQ(h.back().dec, 80);
  // 73 points over 0 to 360 make 72 steps of 5°. The last point is 360 and not 0, so the line
  // comes back to where it began.
  const auto d = sd::declination_circle_points(-30);
  ASSERT_EQ(d.size(), 73u);
  EXPECT_EQ(d.front().ra, 0);
  EXPECT_EQ(d.back().ra, 360);
  EXPECT_EQ(d.back().dec, -30);
  // 181 points make 180 steps of 2° in longitude. The last right ascension is compared round the
  // circle, since rounding may leave it just under 360 instead of at 0.
  const auto ec = sd::ecliptic_points(sd::kSkyObliquityRad);
  ASSERT_EQ(ec.size(), 181u);
  EXPECT_NEAR(ec.front().ra, 0, 1e-12);
  EXPECT_NEAR(ec.front().dec, 0, 1e-12);
  EXPECT_LT(dif_angulo(ec.back().ra, 0), 1e-9) << "λ = 360 closes the circle";
  EXPECT_NEAR(ec.back().dec, 0, 1e-9);
}

TEST(CieloProyeccion, DiscAndBothViews) {
  // The centre is (100 + 600/2, 50 + 400/2) = (400, 250). The radius is 0.42 of the shorter side,
  // 0.42 × 400 = 168, so the numbers below follow from this rectangle.
  const fendrix_compositor::PaintRect rect{100, 50, 600, 400};
  const sd::SkyDisc d = sd::sky_disc(rect, 1.0, {0, 0}, false);
  EXPECT_DOUBLE_EQ(d.cx, 400);
  EXPECT_DOUBLE_EQ(d.cy, 250);
  EXPECT_NEAR(d.r, 168, 1e-9);
  // The radius grows in proportion to the zoom: 0.42 × 8 = 3.36 and 0.42 × 0.25 = 0.105 of the
  // shorter side.
  EXPECT_NEAR(sd::sky_disc(rect, 8.0, {0, 0}, false).r, 3.36 * 400, 1e-9);
  EXPECT_NEAR(sd::sky_disc(rect, 0.25, {0, 0}, false).r, 0.105 * 400, 1e-9);
  // The pan is added to the centre in pixels, with positive y going down: 400 + 30 and 250 - 20.
  const sd::SkyDisc movido = sd::sky_disc(rect, 1.0, {30, -20}, false);
  EXPECT_DOUBLE_EQ(movido.cx, 430);
  EXPECT_DOUBLE_EQ(movido.cy, 230);

  // Each projection returns nothing for a place outside its half of the sky. Altitude 0 belongs to
  // neither, so a body exactly on the horizon is drawn in no view.
  EXPECT_FALSE(sd::zenith_projection(0, 90, d)) << "the horizon itself";
  EXPECT_FALSE(sd::nadir_projection(0, 90, d));
  EXPECT_FALSE(sd::zenith_projection(-10, 90, d));
  EXPECT_FALSE(sd::nadir_projection(10, 90, d));
  // The distance from the centre is linear in the zenith distance: (90 - 45) / 90 × 168 = 84.
  // Azimuth 90, the east, goes to the right here.
  const auto z = sd::zenith_projection(45, 90, d);
  ASSERT_TRUE(z);
  EXPECT_NEAR(z->x, 400 + 84, 1e-9);
  EXPECT_NEAR(z->y, 250, 1e-9);
  // The same 84 px, measured from the nadir, but mirrored left to right.
  const auto n = sd::nadir_projection(-45, 90, d);
  ASSERT_TRUE(n);
  EXPECT_NEAR(n->x, 400 - 84, 1e-9) << "east on the left";
  EXPECT_NEAR(n->y, 250, 1e-9);
  // (90 - 30) / 90 × 168 = 112 px, taken off y because y grows downwards.
  const auto norte = sd::zenith_projection(30, 0, d);
  ASSERT_TRUE(norte);
  EXPECT_NEAR(norte->y, 250 - 168 * 60.0 / 90.0, 1e-9) << "north up";
}

// --- the sky painter -------------------------------------------------------------------

velmor_app_fendrix::astroview::AstroState sk_estado() {
  using velmor_skywatch::Body;
  // A sky set by hand rather than computed, so each body's place on the disc can be worked out on
  // paper.
  velmor_app_fendrix::astroview::AstroState s;
  auto pos = [](double alt, double az) {
    velmor_skywatch::SkyPosition p;
    p.alt_deg = alt;
    p.az_deg = az;
    p.above_horizon = alt > 0;
    return p;
  };
  // Sun and Saturn stand above the horizon, Moon and Mars below, and Jupiter exactly on it. The
  // tests of both views lean on this split.
  s.cielo = {{Body::Sun, pos(45, 90)},      {Body::Moon, pos(-30, 200)}, {Body::Jupiter, pos(0, 120)},
             {Body::Saturn, pos(20, 300)}, {Body::Mars, pos(-50, 40)}};
  // The star tests repeat 100.0 and -12.05 as literals when they ask ERFA which stars are up, so a
  // change here must be made there too.
  s.lst_deg = 100.0;
  s.lat_deg = -12.05;
  return s;
}

// Set away from the origin, so a painter that ignored the node's position would miss the expected
// points. It gives the centre (400, 250) and radius 168 that the tests write out.
constexpr fendrix_compositor::PaintRect kRect{100, 50, 600, 400};

// One painting in two forms: the scene, which the rasteriser needs, and its decoded commands,
// which the counting helpers search.
struct Pintado {
  vs::Scene scene;
  std::vector<vs::Command> cmds;
};

Pintado sk_pintar(const Model& m, fendrix_compositor::PaintRect rect = kRect) {
  // One typesetter serves every painting in the run.
  static fendrix_text::Typesetter ts = fendrix_text::Typesetter::create();
  Pintado p;
  // The painter is called at once, while the model and the static theme it was made from are
  // alive. Besides filling the scene, it records the rectangle in the model's graphic_rect.
  sd::sky_painter(m, sk_oscuro())(p.scene, ts, rect);
  p.cmds = vs::decode(p.scene.encoding());
  return p;
}

// Colours are compared as rounded 8-bit channels, so float noise cannot break an equality. An
// alpha of 0.5 becomes 127.5 and rounds to 128.
std::array<int, 4> sk8(const vs::Color& c) {
  auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
// Nothing for a command without a brush or with a brush that is not a plain colour. An empty
// result never equals a colour, so callers can compare without checking first.
std::optional<std::array<int, 4>> sk_color(const vs::Command& c) {
  if (!c.brush) return std::nullopt;
  const auto* col = std::get_if<vs::Color>(&*c.brush);
  if (!col) return std::nullopt;
  return sk8(*col);
}
// Counts commands of one kind whose colour matches in all four channels, alpha included. When a
// width is given, a command without a stroke does not count.
int sk_cuenta(const Pintado& p, vs::CommandKind kind, std::array<int, 4> color, std::optional<double> ancho = {}) {
  int n = 0;
  for (const auto& c : p.cmds)
    if (c.kind == kind && sk_color(c) == color && (!ancho || (c.stroke && std::fabs(c.stroke->width - *ancho) < 1e-6)))
      ++n;
  return n;
}
// The glyph runs of one size, in paint order: their origins.
std::vector<std::pair<float, float>> sk_textos(const Pintado& p, float size) {
  // The size alone tells the texts apart: 9 for star names, 9.5 for the caption and 13 for the
  // compass letters. A new text at one of these sizes would upset the counts.
  std::vector<std::pair<float, float>> out;
  for (const auto& c : p.cmds)
    if (c.kind == vs::CommandKind::GlyphRun && c.glyph_run && std::fabs(c.glyph_run->font_size - size) < 1e-4f)
      out.emplace_back(c.glyph_run->transform.translation[0], c.glyph_run->transform.translation[1]);
  return out;
}

// Zoom, pan and the nadir switch stay at their defaults, which the literal centre and radius in
// the tests rely on.
Model sk_modelo() {
  Model m;
  m.cfg.theme_dark = true;
  m.astro = sk_estado();
  return m;
}

platform_vector_raster::Pixmap sk_raster(const Pintado& p) {
  platform_vector_raster::Rasterizer r;
  // 800 × 500 holds the whole of kRect, whose far corner is at (700, 450), so scene coordinates
  // are pixel coordinates.
  auto px = platform_vector_raster::Pixmap::create(800, 500);
  EXPECT_TRUE(r.render(p.scene, px, vs::Color{0, 0, 0, 1}));
  return px;
}

TEST(CieloPintor, DiscColoursAndTheRecordedRectangle) {
  struct Caso {
    bool dark, print;
    std::array<int, 3> disco;
  };
  // The third case has print mode on and still expects the dark disc: the disc follows theme_dark
  // alone.
  for (const Caso c : {Caso{true, false, {7, 9, 16}}, Caso{false, false, {232, 238, 246}}, Caso{true, true, {7, 9, 16}}}) {
    Model m = sk_modelo();
    m.cfg.theme_dark = c.dark;
    m.cfg.print_mode = c.print;
    const Pintado p = sk_pintar(m);
    // Read only after painting, since it is the painter that writes it.
    const auto r = m.graphic_rect->leer();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (velmor_app_fendrix::model::Rect4{100, 50, 600, 400}));
    // The first fill inside the node's clip: the whole disc.
    ASSERT_GE(p.cmds.size(), 2u);
    EXPECT_EQ(p.cmds[0].kind, vs::CommandKind::PushLayer);
    EXPECT_EQ(sk_color(p.cmds[1]), (std::array<int, 4>{c.disco[0], c.disco[1], c.disco[2], 255}));
    EXPECT_EQ(p.cmds.back().kind, vs::CommandKind::PopLayer);
    // On the CPU: a pixel of open disc, between grid and figures.
    const auto px = sk_raster(p);
    // The five offsets lie inside the radius of 168; the farthest, (-150, 60), is about 162 from
    // the centre. Grid lines, figures or stars may cross a point, so three matches of five are
    // enough, each within 2 per channel.
    int iguales = 0;
    for (const auto& [dx, dy] : std::array<std::pair<int, int>, 5>{{{-150, 60}, {-120, -90}, {130, 80}, {40, 140}, {-60, 20}}}) {
      const auto v = px.at(400 + dx, 250 + dy);
      iguales += std::abs(v[0] - c.disco[0]) <= 2 && std::abs(v[1] - c.disco[1]) <= 2 && std::abs(v[2] - c.disco[2]) <= 2;
    }
    EXPECT_GE(iguales, 3) << "most open points of the disc in its colour";
  }
}

TEST(CieloPintor, SunStarsFiguresCompassAndCaption) {
  Model m = sk_modelo();
  const Pintado p = sk_pintar(m);
  const double cx = 400, cy = 250, R = 168;
  const auto pal = g::graphics_palette(m);
  const auto sol = pal.planet("sun");
  const vs::Color sol_c{sol.r, sol.g, sol.b, 1};
  auto sol8 = sk8(sol_c);
  // Its disc at (c.x + R/2, c.y), eight rays at alpha 216.
  bool disco = false;
  // The Sun at altitude 45 and azimuth 90 lands half a radius to the right, at (484, 250). The
  // fill is recognised by its colour and by the centre of its bounding box, whatever its radius.
  for (const auto& c : p.cmds)
    if (c.kind == vs::CommandKind::Fill && sk_color(c) == sol8) {
      const auto b = c.path.bounding_box();
      disco = disco || (std::fabs((b.x0 + b.x1) / 2 - (cx + R / 2)) < 1e-3 && std::fabs((b.y0 + b.y1) / 2 - cy) < 1e-3);
    }
  EXPECT_TRUE(disco);
  // The rays share the Sun's colour and differ in alpha, so changing that one channel makes the
  // match for them.
  sol8[3] = 216;
  EXPECT_EQ(sk_cuenta(p, vs::CommandKind::Stroke, sol8, 1.0), 8) << "rays";
  // The same Sun checked in pixels, which also shows that nothing painted later covers its centre.
  const auto px = sk_raster(p);
  const auto v = px.at(static_cast<std::uint32_t>(cx + R / 2), static_cast<std::uint32_t>(cy));
  EXPECT_NEAR(v[0], sk8(sol_c)[0], 2);
  EXPECT_NEAR(v[1], sk8(sol_c)[1], 2);
  EXPECT_NEAR(v[2], sk8(sol_c)[2], 2);
  // Saturn's ring under its own transform; Jupiter on the horizon is not drawn.
  const auto sat = pal.planet("saturn");
  auto sat8 = sk8(vs::Color{sat.r, sat.g, sat.b, 1});
  sat8[3] = 229;
  // The ring is recognised by its transform: a turn of 0.5 rad with one axis squashed to 0.42
  // leaves cos(0.5) × 0.42, about 0.3686, in that coefficient.
  int anillos = 0;
  for (const auto& c : p.cmds)
    if (c.kind == vs::CommandKind::Stroke && sk_color(c) == sat8 && std::fabs(c.transform.coeffs()[3] - std::cos(0.5) * 0.42) < 1e-6)
      ++anillos;
  EXPECT_EQ(anillos, 1);
  const auto jup = pal.planet("jupiter");
  EXPECT_EQ(sk_cuenta(p, vs::CommandKind::Fill, sk8(vs::Color{jup.r, jup.g, jup.b, 1})), 0);

  // Bright stars, their visibility from ERFA.
  int cruces = 0, nombres = 0;
  // The expected counts come from ERFA and not from the conversion under test. A star brighter
  // than 0.6 gets a cross and one brighter than 1.0 a name, so magnitude 0.8 has a name and no
  // cross.
  for (const auto& s : g::BRIGHT_STARS) {
    if (erfa_horizonte(s.ra, s.dec, 100.0, -12.05).alt <= 0) continue;
    cruces += s.mag < 0.6f;
    nombres += s.mag < 1.0f;
  }
  // Without a single visible cross, the comparison below would hold for a painter that draws none.
  ASSERT_GT(cruces, 0);
  // A cross is two strokes. They are picked out by their width of 0.8 and by red 219 with blue
  // 255; green and alpha are not looked at.
  int trazos_cruz = 0;
  for (const auto& c : p.cmds)
    if (c.kind == vs::CommandKind::Stroke && c.stroke && std::fabs(c.stroke->width - 0.8) < 1e-6 && sk_color(c) &&
        (*sk_color(c))[0] == 219 && (*sk_color(c))[2] == 255)
      ++trazos_cruz;
  EXPECT_EQ(trazos_cruz, 2 * cruces);
  EXPECT_EQ(static_cast<int>(sk_textos(p, 9.0f).size()), nombres);

  // One dot per visible vertex of the figures.
  int vertices = 0;
  // A vertex listed in two polylines counts twice, so the painter has to draw one dot per entry,
  // without merging repeats.
  for (const auto& f : g::CONSTELLATION_FIGURES)
    for (const auto& l : f.polylines)
      for (const auto& [ra, dec] : l) vertices += erfa_horizonte(ra, dec, 100.0, -12.05).alt > 0;
  EXPECT_GT(vertices, 100);
  EXPECT_EQ(sk_cuenta(p, vs::CommandKind::Fill, {198, 209, 242, 127}), vertices);

  // The caption stays in the corner whatever the pan; "E" (the second
  // compass letter) right of the centre, left of it in the nadir view.
  const auto leyenda = sk_textos(p, 9.5f);
  // The caption sits 8 px in from the node's left edge, with its origin 14.75 px above the bottom:
  // (108, 435.25).
  ASSERT_EQ(leyenda.size(), 1u);
  EXPECT_FLOAT_EQ(leyenda[0].first, 108.0f);
  EXPECT_FLOAT_EQ(leyenda[0].second, 50.0f + 400.0f - 14.75f);
  // Four letters in paint order, with the east second. It lies beyond cx + R, so the letters stand
  // outside the disc.
  auto rumbos = sk_textos(p, 13.0f);
  ASSERT_EQ(rumbos.size(), 4u);
  EXPECT_GT(rumbos[1].first, cx + R);
  m.pan = {70, -40};
  EXPECT_EQ(sk_textos(sk_pintar(m), 9.5f), leyenda);
  // The pan goes back to zero before the nadir view, because the checks below measure from the
  // unpanned centre.
  m.pan = {0, 0};
  m.sky_nadir = true;
  const Pintado nadir = sk_pintar(m);
  rumbos = sk_textos(nadir, 13.0f);
  ASSERT_EQ(rumbos.size(), 4u);
  EXPECT_LT(rumbos[1].first, cx - R);
  ASSERT_EQ(sk_textos(nadir, 9.5f).size(), 1u);
  // The nadir view: the Moon and Mars below the horizon, the Sun not.
  sol8[3] = 216;
  EXPECT_EQ(sk_cuenta(nadir, vs::CommandKind::Stroke, sol8, 1.0), 0);
  const auto luna = pal.planet("moon");
  EXPECT_EQ(sk_cuenta(nadir, vs::CommandKind::Fill, sk8(vs::Color{luna.r, luna.g, luna.b, 1})), 1);
}

// --- the view ---------------------------------------------------------------------------

TEST(CieloVista, PlaceholderButtonAndDrag) {
  using Cuadro = fendrix_widget_testing::Cuadro<Msg>;
  // A fresh model has no astronomy yet, which is the state that shows the placeholder.
  Model m;
  m.chart_view = velmor_app_fendrix::model::ChartView::Cielo;
  {
    // Without a sky there is only the message: dragging sends nothing and the button for the other
    // view is absent.
    const Cuadro c(g::graphic_for(m, m.chart, m.render, 720, sk_oscuro(), true), 900, 700);
    EXPECT_TRUE(c.rect(fendrix_widget_testing::Busca::texto(volka_localize::t("velmor-sky-computing"))));
    EXPECT_TRUE(c.arrastre(400, 400, {{10, 0}}).empty()) << "no canvas to drag";
    EXPECT_FALSE(c.rect(fendrix_widget_testing::Busca::texto(volka_localize::t("velmor-see-nadir"))));
  }
  m.astro = sk_estado();
  // The view is built from the model as it stands, so each change of the model needs a new layout.
  const Cuadro c(g::graphic_for(m, m.chart, m.render, 720, sk_oscuro(), true), 900, 700);
  const auto boton = c.rect(fendrix_widget_testing::Busca::texto(volka_localize::t("velmor-see-nadir")));
  ASSERT_TRUE(boton);
  EXPECT_FLOAT_EQ(boton->h, 24);
  // The click only returns the message. The model is not updated, so sky_nadir is set by hand
  // further down.
  const auto clic = c.clic(boton->x + boton->w / 2, boton->y + boton->h / 2);
  ASSERT_TRUE(clic);
  EXPECT_TRUE(std::holds_alternative<ms::SkyNadirToggle>(*clic));
  // Each step of the drag gives its own message with that step's movement, not the total: the
  // second carries -3, not 9.
  const auto arr = c.arrastre(450, 400, {{12, 5}, {-3, 0}});
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_FLOAT_EQ(std::get<ms::GraphicPan>(arr[0]).dx, 12);
  EXPECT_FLOAT_EQ(std::get<ms::GraphicPan>(arr[0]).dy, 5);
  EXPECT_FLOAT_EQ(std::get<ms::GraphicPan>(arr[1]).dx, -3);
  (void)c.escena();
  // The rectangle exists only once the scene has been built, which is why escena is called just
  // before although its result is dropped.
  const auto r = m.graphic_rect->leer();
  ASSERT_TRUE(r) << "painting the view records the canvas";
  // The button, 24 tall, is centred in a row of 26, so the row starts 1 px above it. The canvas
  // comes after the row and a gap of 4: boton->y + 26 - 1 + 4, or 29 px below the button's top.
  EXPECT_FLOAT_EQ(r->y, boton->y + 26 - (26 - 24) / 2.0f + 4);
  m.sky_nadir = true;
  const Cuadro n(g::graphic_for(m, m.chart, m.render, 720, sk_oscuro(), true), 900, 700);
  EXPECT_TRUE(n.rect(fendrix_widget_testing::Busca::texto(volka_localize::t("velmor-see-zenith"))));
}

// --- the star painter on lavapipe --------------------------------------------------------

struct Objetivo {
  // Held by reference, so the device must outlive the target.
  platform_gpu_testing::Gpu& gpu;
  platform_gpu::Texture tex;
  platform_gpu::TextureView vista;
  static constexpr std::uint32_t kW = 800, kH = 600;
  // The clear in pintar writes the same three numbers as fractions of 255. Both must change
  // together or fondo no longer recognises the ground.
  static constexpr std::array<std::uint8_t, 4> kFondo{20, 40, 60, 255};
  explicit Objetivo(platform_gpu_testing::Gpu& g) : gpu(g) {
    using namespace platform_gpu;
    // RENDER_ATTACHMENT lets the passes draw into the texture, and COPY_SRC lets it be read back.
    tex = g.device.create_texture({"cielo-prueba", {kW, kH, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                   {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
    vista = tex.create_view();
  }
  // The target filled with the ground, the painter run over it, read back.
  std::vector<std::uint8_t> pintar(const sd::StarPainter& p, fendrix_compositor::PaintRect nodo) {
    using namespace platform_gpu;
    CommandEncoder e = gpu.device.create_command_encoder("cielo-prueba");
    {
      // A pass with no draws, there for its clear. It wipes what the previous call left, since the
      // texture is reused, and it has to be recorded before the painter's commands.
      RenderPass limpia = e.begin_render_pass(
          {"cielo-fondo", {{&vista, nullptr, LoadOp::clear_to({20 / 255.0, 40 / 255.0, 60 / 255.0, 1}), StoreOp::Store}}, {}});
      limpia.end();
    }
    // The painter records into the same encoder. Nothing runs until the submit below, which must
    // come before the read.
    p(fendrix_compositor::GpuTarget{&gpu.device, &gpu.queue, &e, &vista}, nodo, kW, kH);
    gpu.queue.submit({e.finish()});
    return platform_gpu_testing::read_texture(gpu.device, gpu.queue, tex);
  }
};

bool fondo(const std::vector<std::uint8_t>& px, std::uint32_t x, std::uint32_t y) {
  // Four bytes per pixel in rows without padding. Alpha is ignored, and each colour channel may be
  // off by 1.
  const std::size_t i = (std::size_t{y} * Objetivo::kW + x) * 4;
  for (int k = 0; k < 3; ++k)
    if (std::abs(int(px[i + k]) - int(Objetivo::kFondo[k])) > 1) return false;
  return true;
}
// Whether some pixel within 3 of (x, y) is lit.
bool encendido(const std::vector<std::uint8_t>& px, double x, double y) {
  // There is no bounds check, so the point must lie at least 3 px inside the target.
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (!fondo(px, static_cast<std::uint32_t>(std::lround(x) + dx), static_cast<std::uint32_t>(std::lround(y) + dy)))
        return true;
  return false;
}

TEST(CieloEstrellas, PainterOnLavapipe) {
  auto gpu = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(gpu);
  Objetivo o(*gpu);
  // The node's centre is (500, 300) and its radius again 0.42 × 400 = 168, now in a window of 800
  // × 600.
  const fendrix_compositor::PaintRect nodo{300, 100, 400, 400};
  const double cx = 500, cy = 300, R = 168;
  auto lista = [](std::vector<EstrellaHorizontal> v) {
    return std::make_shared<const std::vector<EstrellaHorizontal>>(std::move(v));
  };
  auto todo_fondo = [](const std::vector<std::uint8_t>& px) {
    for (std::uint32_t y = 0; y < Objetivo::kH; ++y)
      for (std::uint32_t x = 0; x < Objetivo::kW; ++x)
        if (!fondo(px, x, y)) return false;
    return true;
  };
  // A null list and an empty one must both leave every pixel of the target as it was.
  EXPECT_TRUE(todo_fondo(o.pintar(sd::StarPainter{nullptr, 1.0, {0, 0}, false}, nodo))) << "no stars";
  EXPECT_TRUE(todo_fondo(o.pintar(sd::StarPainter{lista({}), 1.0, {0, 0}, false}, nodo))) << "an empty list";

  // North at 45°, and one east at 45° whose window x (584) is beyond the node's width.
  const auto dos = lista({{45, 0, 1.0f}, {45, 90, 1.0f}, {30, 180, 9.5f}});
  auto px = o.pintar(sd::StarPainter{dos, 1.0, {0, 0}, false}, nodo);
  EXPECT_TRUE(encendido(px, cx, cy - R / 2));
  EXPECT_TRUE(encendido(px, cx + R / 2, cy)) << "drawn where the window puts it";
  EXPECT_FALSE(encendido(px, cx, cy + R * 60 / 90)) << "fainter than 9";
  EXPECT_FALSE(encendido(px, cx - R / 2, cy));

  // Nadir: east on the left, stars above the horizon hidden.
  const auto bajo = lista({{-45, 90, 1.0f}, {45, 0, 1.0f}});
  px = o.pintar(sd::StarPainter{bajo, 1.0, {0, 0}, true}, nodo);
  EXPECT_TRUE(encendido(px, cx - R / 2, cy));
  EXPECT_FALSE(encendido(px, cx + R / 2, cy));
  EXPECT_FALSE(encendido(px, cx, cy - R / 2));

  // Panned 250 left: the disc's west half lies outside the node; nothing
  // outside the node changes.
  std::vector<EstrellaHorizontal> muchas;
  // 120 azimuths by four altitudes give 480 bright stars over the whole disc. The pan puts its
  // centre at x = 250, so it spans 82 to 418 while the node starts at 300.
  for (int a = 0; a < 360; a += 3)
    for (const double alt : {5.0, 20.0, 40.0, 70.0}) muchas.push_back({alt, double(a), 0.5f});
  px = o.pintar(sd::StarPainter{lista(muchas), 1.0, {-250, 0}, false}, nodo);
  int dentro = 0;
  for (std::uint32_t y = 0; y < Objetivo::kH; ++y)
    for (std::uint32_t x = 0; x < Objetivo::kW; ++x) {
      // Half-open on both axes, matching a scissor of 400 × 400 at (300, 100).
      const bool en_nodo = x >= 300 && x < 700 && y >= 100 && y < 500;
      if (en_nodo) {
        dentro += !fondo(px, x, y);
      } else {
        // A fatal check, so a leak is reported at its first pixel and not thousands of times.
        ASSERT_TRUE(fondo(px, x, y)) << x << " " << y;
      }
    }
  // Without this, a painter that clipped everything away would pass.
  EXPECT_GT(dentro, 50);
  // Read last, after the passes above have been submitted.
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

TEST(CieloEstrellas, ScissorClipsToNodeAndTarget) {
  struct Caso {
    fendrix_compositor::PaintRect r;
    std::optional<fendrix_raster::gpu::ScissorRect> s;
  };
  // Only whole pixels inside the node count. In the second case the left edge 301.5 rises to 302
  // and the right edge 701.5 drops to 701, which leaves 399. The third is cut at the target's 800
  // × 600, the fourth at zero: -50 + 100 = 50 wide and -20 + 100 = 80 tall. A node off the target
  // or with no width gives no scissor.
  const std::vector<Caso> casos = {
      {{300, 100, 400, 400}, fendrix_raster::gpu::ScissorRect{300, 100, 400, 400}},
      {{301.5f, 99.2f, 400, 400}, fendrix_raster::gpu::ScissorRect{302, 100, 399, 399}},
      {{600, 500, 400, 400}, fendrix_raster::gpu::ScissorRect{600, 500, 200, 100}},
      {{-50, -20, 100, 100}, fendrix_raster::gpu::ScissorRect{0, 0, 50, 80}},
      {{900, 0, 100, 100}, std::nullopt},
      {{10, 10, 0, 50}, std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(sd::star_scissor(c.r, 800, 600), c.s) << c.r.x << " " << c.r.y;
}

}  // namespace
