// The central graphic area and the canvases' shared pieces, laid out and
// clicked on the widget kit's headless frame; the star pipeline set on
// lavapipe with the validation layer on.

#include "velmor_app_fendrix/chrome/graficas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"
#include "velmor_render/sphere3d.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "vistas/lima_1990.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace g = velmor_app_fendrix::chrome::graficas;
namespace ms = velmor_app_fendrix::model::msg;
using velmor_app_fendrix::model::ChartView;
using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::Msg;
using velmor_render::draw::BodyHit;
using Cuadro = fendrix_widget_testing::Cuadro<Msg>;
using fendrix_widget_testing::Busca;

// The theme is looked up once and kept for the whole run, so the reference stays valid for every
// caller. The lookup is dereferenced unchecked and needs a theme named "Dark" to exist.
const fendrix_theme::Theme& gt_oscuro() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}

// Gives a copy of the payload, so the result outlives the message it came from. No message and a
// message of another type both come back as nullopt; a caller that must tell them apart has to
// look at the message itself.
template <class P>
std::optional<P> como(const std::optional<Msg>& m) {
  if (!m) return std::nullopt;
  if (const P* p = std::get_if<P>(&*m)) return *p;
  return std::nullopt;
}

// The key is itself optional, so a click that hits no body is still a WheelPick, with an empty
// key. Expecting nullopt from this helper therefore also demands that the message was sent: a
// missing or different message records a failure here, even though the value returned is the same.
std::optional<std::string> pick_of(const std::optional<Msg>& m) {
  const auto p = como<ms::WheelPick>(m);
  if (!p) {
    ADD_FAILURE() << "not a WheelPick";
    return std::nullopt;
  }
  return p->key;
}

// --- the wheel's click ------------------------------------------------------------

TEST(GraficasRueda, NearestContainingHitFirstOnTies) {
  // The two circles of `dos` overlap around x = 360, which is 10 from both centres, so only the
  // list order can decide there.
  const std::vector<BodyHit> dos = {{"a", 350, 360, 20}, {"b", 370, 360, 20}};
  const std::vector<BodyHit> uno = {{"sun", 360, 360, 24}};
  struct Caso {
    const char* que;
    const std::vector<BodyHit>* hits;
    double x, y;
    std::optional<std::string> espera;
  };
  const std::vector<BodyHit> al_reves = {dos[1], dos[0]};
  // The edge belongs to the circle: 360 + 24 = 384 hits and 384.001 does not. At x = 365 the
  // centres are 15 and 5 away, so the second body wins although the first also contains the point
  // and is listed earlier.
  const Caso casos[] = {
      {"on the circle's edge", &uno, 384, 360, "sun"},
      {"on the edge, vertically", &uno, 360, 336, "sun"},
      {"just outside", &uno, 384.001, 360, std::nullopt},
      {"equally near, first listed", &dos, 360, 360, "a"},
      {"equally near, order swapped", &al_reves, 360, 360, "b"},
      {"nearer the second", &dos, 365, 360, "b"},
      {"outside every circle", &dos, 100, 100, std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(g::detail::nearest_hit(*c.hits, c.x, c.y), c.espera) << c.que;
}

// The click's screen point of design point (u, v) on an 800 × 600 node:
// fit 600 / 720, the square centred (100 px left over on each side), panned.
std::pair<float, float> en_pantalla(double u, double v, std::array<float, 2> pan) {
  // Height is the tighter side, so it sets the scale. Design point (360, 360) lands on (400, 300)
  // with no pan and on (430, 290) with the pan (30, -10).
  const double k = 600.0 / 720.0;
  return {static_cast<float>(u * k + 100.0 + pan[0]), static_cast<float>(v * k + pan[1])};
}

TEST(GraficasRueda, ClicksMapThroughTheFitAndPan) {
  const std::vector<BodyHit> hits = {{"sun", 360, 360, 24}, {"moon", 500, 200, 18}, {"mars", 520, 200, 18}};
  for (const std::array<float, 2> pan : {std::array<float, 2>{0, 0}, std::array<float, 2>{30, -10}}) {
    // The drawing carries hit circles and no draw commands, since the clicks depend on the circles
    // alone. It is moved into the node, so each pan needs its own.
    velmor_render::draw::WheelDrawing d;
    d.hits.bodies = hits;
    g::Vista v = g::detail::wheel_node(std::move(d), 720, {0, 0, 0, 1}, pan);
    // The size is fixed to the 800 × 600 that en_pantalla assumes; another size would change the
    // fit and the side margins, and the expected points would be wrong.
    v.style.size = {fendrix_layout::Dimension::length(800), fendrix_layout::Dimension::length(600)};
    const Cuadro c(std::move(v), 800, 600);
    const auto [sx, sy] = en_pantalla(360, 360, pan);
    EXPECT_EQ(pick_of(c.clic(sx, sy)), "sun") << pan[0];
    // 23 of the radius 24, one design unit inside, so rounding to float on the way to the screen
    // and back cannot push the point over the edge.
    const auto [ex, ey] = en_pantalla(360 + 23, 360, pan);
    EXPECT_EQ(pick_of(c.clic(ex, ey)), "sun") << "inside, near the edge";
    // 510 lies 10 from both moon (500) and mars (520), within their radius of 18, and moon comes
    // first in the list.
    const auto [tx, ty] = en_pantalla(510, 200, pan);
    EXPECT_EQ(pick_of(c.clic(tx, ty)), "moon") << "equally near moon and mars";
    const auto [ox, oy] = en_pantalla(40, 40, pan);
    EXPECT_EQ(pick_of(c.clic(ox, oy)), std::nullopt);
    // The pan moves the picture: the unpanned screen point of the Sun misses it.
    if (pan[0] != 0) {
      const auto [ux, uy] = en_pantalla(360 - 40, 360, {0, 0});
      EXPECT_EQ(pick_of(c.clic(ux, uy)), std::nullopt);
    }
    // A drag pans by each move; the release sends nothing.
    const auto arr = c.arrastre(sx, sy, {{10, 0}, {10, 0}, {10, 0}, {10, 0}});
    ASSERT_EQ(arr.size(), 4u);
    float suma = 0;
    for (const Msg& m : arr) suma += std::get<ms::GraphicPan>(m).dx;
    // The pan is in screen pixels: four moves of 10 sum to 40, not to the 48 design units they
    // would be after dividing by the fit 600 / 720.
    EXPECT_FLOAT_EQ(suma, 40);
    // The chart menu opens where the pointer is in the window.
    const auto ctx = como<ms::CtxOpen>(c.clic_derecho(700, 400));
    ASSERT_TRUE(ctx.has_value());
    EXPECT_EQ(ctx->x, 700);
    EXPECT_EQ(ctx->y, 400);
  }
  // A new drawing is needed because those in the loop were moved away. With a design size of 0
  // there is no scale to turn a click back into a design point.
  velmor_render::draw::WheelDrawing d;
  d.hits.bodies = hits;
  const g::Vista cero = g::detail::wheel_node(std::move(d), 0, {0, 0, 0, 1}, {0, 0});
  EXPECT_FALSE(cero.rare_or_default().on_click_at) << "design size 0: no click handler";
}

// The real wheel of the Lima chart at zoom 2, panned: the hits come from the
// zoomed composition, the click goes through the canvas' fit and pan.
TEST(GraficasRueda, ZoomedAndPannedWheelPicksTheSun) {
  Model m;
  m.chart = vistas_test::lima_1990();
  auto r = velmor_engine::bridge::compute::compose(m.chart, 0, {}, velmor_engine::ComposeOptions{});
  ASSERT_TRUE(r);
  m.render = std::move(*r);
  m.zoom = 2.0f;
  m.pan = {30.0f, -10.0f};
  g::Vista v = g::graphic_for(m, m.chart, m.render, 720, gt_oscuro(), true);
  const Cuadro c(std::move(v), 800, 630);  // 26 + 4 above an 800 × 600 canvas
  const auto& nodos = c.base().m.nodes;
  std::optional<fendrix_layout::Rect> lienzo;
  // The canvas is recognised by its right-click handler, as its index depends on the rows above
  // it. If several nodes had one, the last would be taken.
  for (std::size_t i = 0; i < nodos.size(); ++i)
    if (nodos[i].rare().on_right_click_screen) lienzo = c.rect_de(i);
  ASSERT_TRUE(lienzo);
  EXPECT_FLOAT_EQ(lienzo->w, 800);
  EXPECT_FLOAT_EQ(lienzo->h, 600);
  // The expected hits are composed again with the size and zoom given to graphic_for. These have
  // to stay in step with the model above, or the Sun looked up here is not the one on the canvas.
  velmor_render::draw::CompositionOpts o;
  o.palette = velmor_render::palette::Palette::dark_palette();
  o.size = 720;
  o.scale = 2.0f;
  const auto hits = velmor_render::draw::compose_wheel_with_hits(m.render, o).hits.bodies;
  const auto sol = std::find_if(hits.begin(), hits.end(), [](const BodyHit& h) { return h.key == "sun"; });
  ASSERT_NE(sol, hits.end());
  const auto [sx, sy] = en_pantalla(sol->x, sol->y, m.pan);
  // en_pantalla gives a point within the canvas while the click is in window coordinates, so the
  // canvas' own origin is added.
  EXPECT_EQ(pick_of(c.clic(lienzo->x + sx, lienzo->y + sy)), "sun");
  // At zoom 1 the Sun stands elsewhere: the zoomed point is not its place.
  o.scale = 1.0f;
  const auto h1 = velmor_render::draw::compose_wheel_with_hits(m.render, o).hits.bodies;
  const auto sol1 = std::find_if(h1.begin(), h1.end(), [](const BodyHit& h) { return h.key == "sun"; });
  ASSERT_NE(sol1, h1.end());
  // Guards the check above: if both zooms put the Sun in nearly the same place, a click that
  // ignored the zoom would pick it too. More than two radii apart, the two circles cannot be
  // confused.
  EXPECT_GT(std::hypot(sol1->x - sol->x, sol1->y - sol->y), 2 * sol->radius);
}

// --- small pieces ------------------------------------------------------------------

TEST(GraficasPiezas, ZoomLabel) {
  EXPECT_EQ(g::zoom_label(2.0f), "200%");
  EXPECT_EQ(g::zoom_label(0.25f), "25%");
  // 1.2345 is 123.45 percent, and the label drops the fraction.
  EXPECT_EQ(g::zoom_label(1.2345f), "123%");
  EXPECT_EQ(g::zoom_label(1.0f), "100%");
}

TEST(GraficasPiezas, SignColourAndEightBitSteps) {
  Model m;
  const auto taurus = velmor_render::palette::Palette::dark_palette().sign("taurus");
  // Sign numbers wrap at twelve: 13 gives the same colour as 1, which is Taurus when counting from
  // 0.
  const auto c = g::sign_color_theme(m, 13);
  // Truncated, not rounded, to the 8-bit step below.
  for (const auto& [got, raw] : {std::pair{c.r, taurus.r}, {c.g, taurus.g}, {c.b, taurus.b}}) {
    // A channel of 0.5 would give 127.5, floored to 127 / 255, so the result never exceeds the
    // palette's value.
    EXPECT_FLOAT_EQ(got, std::floor(raw * 255.0f) / 255.0f);
    EXPECT_LE(got, raw);
  }
  EXPECT_EQ(g::sign_color_theme(m, 1), c);
  EXPECT_NE(g::sign_color_theme(m, 0), c);
  m.cfg.theme_dark = false;
  const auto claro = velmor_render::palette::Palette::light_palette().sign("taurus");
  EXPECT_FLOAT_EQ(g::sign_color_theme(m, 13).r, std::floor(claro.r * 255.0f) / 255.0f);

  // Unlike the sign colour, this conversion rounds: 0.5 × 255 = 127.5 becomes 128. Values outside
  // 0 to 1 are clamped first, -0.1 to 0 and 1.2 to 1.
  const auto r = g::rgba_of({0.5f, -0.1f, 1.2f, 1.0f});
  EXPECT_FLOAT_EQ(r.r, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(r.g, 0.0f);
  EXPECT_FLOAT_EQ(r.b, 1.0f);
  EXPECT_FLOAT_EQ(r.a, 1.0f);
}

TEST(GraficasPiezas, PaletteAndBackgroundFollowTheSettings) {
  Model m;
  m.cfg.theme_dark = true;
  EXPECT_TRUE(g::graphics_palette(m).dark);
  EXPECT_EQ(g::canvas_background(m), (fendrix_theme::Color{14 / 255.0f, 15 / 255.0f, 22 / 255.0f, 1}));
  m.cfg.theme_dark = false;
  EXPECT_FALSE(g::graphics_palette(m).dark);
  EXPECT_EQ(g::canvas_background(m), (fendrix_theme::Color{245 / 255.0f, 246 / 255.0f, 250 / 255.0f, 1}));
  m.cfg.theme_dark = true;
  // Both flags are set here, so the white background shows that print mode outranks the dark
  // theme.
  m.cfg.print_mode = true;
  EXPECT_TRUE(g::graphics_palette(m).print);
  EXPECT_EQ(g::canvas_background(m), (fendrix_theme::Color{1, 1, 1, 1}));
}

TEST(GraficasPiezas, CanonGlyphAndBodyLongitudes) {
  // Mean and ascending node share one glyph; a key without an alias, such as chiron, passes
  // through unchanged.
  EXPECT_EQ(g::canon_glyph("mean_node"), "north_node");
  EXPECT_EQ(g::canon_glyph("ascending_node"), "north_node");
  EXPECT_EQ(g::canon_glyph("descending_node"), "south_node");
  EXPECT_EQ(g::canon_glyph("chiron"), "chiron");

  using velmor_render::LayerKind;
  // Each layer is there to be told apart: a natal one of the wrong kind, and two of the right kind
  // from other sources. The Moon is both natal (5.5) and topocentric (6.25), so a filter that
  // looked at the kind alone would mix them. The results keep the order of the glyphs.
  velmor_render::RenderModel r;
  r.layers.push_back({.source = "natal", .glyphs = {{.key = "aries", .longitude = 0}}, .kind = LayerKind::Signs});
  r.layers.push_back({.source = "natal",
                      .glyphs = {{.key = "sun", .longitude = 123.4f}, {.key = "moon", .longitude = 5.5f}},
                      .kind = LayerKind::Bodies});
  r.layers.push_back({.source = "topocentric", .glyphs = {{.key = "moon", .longitude = 6.25f}}, .kind = LayerKind::Bodies});
  r.layers.push_back({.source = "transit", .glyphs = {{.key = "sun", .longitude = 200}}, .kind = LayerKind::Bodies});
  using L = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(g::natal_body_lons(r), (L{{"sun", 123.4f}, {"moon", 5.5f}}));
  EXPECT_EQ(g::topo_body_lons(r), (L{{"moon", 6.25f}}));
  EXPECT_TRUE(g::natal_body_lons({}).empty());
}

// The vector sphere seen from sphere_view_of(q) and the GPU sphere's camera
// for q show every point of the sky on the same side and in the same screen
// direction from the centre (perspective only scales that distance). The
// vector sphere's (x, y, z) is the GPU scene's (x, z, -y).
TEST(GraficasPiezas, SphereViewpointMatchesTheGpuCamera) {
  using velmor_app_fendrix::model::Quat;
  namespace s3 = velmor_render::sphere3d;
  // The square root of one half is both the sine and the cosine of 45°, the half angle of a
  // quarter turn, so {0, -r, 0, r} turns by 90° about y.
  const float r = std::sqrt(0.5f);
  // Scales a quaternion to length 1, as a rotation needs; it divides by the length, so it must not
  // be given all zeros.
  const auto unidad = [](Quat q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat{q.x / n, q.y / n, q.z / n, q.w / n};
  };
  // The vector sphere cannot roll: orientations made of a yaw and a pitch (the
  // reset, the saved default, the "N" of a place) match in every direction;
  // rolled ones (a drag's sum) show the same side.
  const std::vector<std::pair<Quat, bool>> orientaciones = {
      {{0, 0, 0, 1}, false},
      {{-0.4617f, 0, 0, 0.8870f}, false},
      {{0, -r, 0, r}, false},
      {{-r, 0, 0, -r}, false},
      {velmor_app_fendrix::model::orient_from_yaw_pitch(26.0f, -64.0f), false},
      {unidad({0.2f, -0.5f, 0.1f, 0.83f}), true},
      {unidad({0.0f, 0.0f, r, r}), true},
      {unidad({0.6f, 0.3f, -0.2f, 0.7f}), true}};
  const fendrix_compositor::PaintRect rect{0, 0, 600, 600};
  for (const auto& [q, girada] : orientaciones) {
    const auto cam = s3::Camera::of_view(g::sphere_view_of(q), 600.0f);
    const velmor_app_fendrix::sphere_gpu::m3::Quat q3{q.x, q.y, q.z, q.w};
    const auto ojo = velmor_app_fendrix::sphere_gpu::camera_from_orient(q3, 3.0f).eye;
    int comparados = 0;
    // Eight longitudes by three latitudes, 24 directions for each orientation.
    for (int lon = 0; lon < 360; lon += 45)
      for (int lat = -60; lat <= 60; lat += 60) {
        const float l = static_cast<float>(lon) * 0.017453292f, b = static_cast<float>(lat) * 0.017453292f;
        const s3::Vec3 p{std::cos(b) * std::cos(l), std::cos(b) * std::sin(l), std::sin(b)};
        const velmor_app_fendrix::sphere_gpu::m3::Vec3 p3{p.x, p.z, -p.y};
        const auto a = cam.project(p);
        // The eye stands 3 from the centre, so the dot product over 3 is the point's distance
        // along the viewing direction, from -1 to 1. Its sign tells the near side from the far
        // one, and it must equal the vector camera's depth even for rolled orientations.
        const float lado = (p3.x * ojo.x + p3.y * ojo.y + p3.z * ojo.z) / 3.0f;
        EXPECT_NEAR(a.depth, lado, 1e-4) << q.x << " " << q.y << " " << q.z << " " << q.w << " at " << lon << " " << lat;
        const auto gpu = velmor_app_fendrix::sphere_gpu::project_point(p3, rect, q3, 3.0f);
        const float ax = a.x - 300.0f, ay = a.y - 300.0f;
        // Directions are compared only where they mean something: not for rolled orientations, not
        // where the GPU camera gives no point, and not within 20 pixels of the centre, where a
        // tiny offset swings the angle widely.
        if (girada || !gpu || std::hypot(ax, ay) < 20.0f) continue;
        const float gx = gpu->first - 300.0f, gy = gpu->second - 300.0f;
        // The remainder brings the difference into half a turn either way: angles of 179° and
        // -179° are 2° apart, not 358°.
        EXPECT_NEAR(std::remainder(std::atan2(ay, ax) - std::atan2(gy, gx), 6.2831853), 0.0, 1e-3) << q.x << " " << q.y << " " << q.w << " at " << lon
                                                                   << " " << lat;
        ++comparados;
      }
    if (!girada) {
      // Without this count, an orientation whose points were all skipped would pass with nothing
      // compared.
      EXPECT_GT(comparados, 8);
    }
  }
  // A quaternion of zeros has no direction and cannot be normalised; it must give the plain view
  // rather than NaN.
  EXPECT_EQ(g::sphere_view_of({0, 0, 0, 0}).yaw, 0.0f);
  EXPECT_EQ(g::sphere_view_of({0, 0, 0, 0}).pitch, 0.0f);
}

TEST(GraficasPiezas, SelectorPicksAndLabels) {
  EXPECT_EQ(std::get<ms::ChartViewPick>(g::selector_pick(9)).view, ChartView::Estandar);
  EXPECT_EQ(std::get<ms::ChartViewPick>(g::selector_pick(6)).view, ChartView::Cielo);
  EXPECT_EQ(g::chart_switcher(ChartView::Uraniano), "Dial 90°");
  EXPECT_EQ(g::chart_switcher(ChartView::Impresion), "Hoja");
}

// --- the area's tree ------------------------------------------------------------------

Model con_pestanas(std::size_t n, std::size_t activa) {
  // Builds n tabs labelled "A", "B", "C" and so on, replacing those a new Model starts with. The
  // labels are what the tests search for, and `activa` is stored as given, so it has to be below
  // n.
  Model m;
  m.tabs.clear();
  for (std::size_t i = 0; i < n; ++i) {
    velmor_app_fendrix::model::OpenTab t;
    t.chart.label = std::string(1, static_cast<char>('A' + i));
    m.tabs.push_back(std::move(t));
  }
  m.active_tab = activa;
  return m;
}

TEST(GraficasArea, MosaicOfThreeTabs) {
  Model m = con_pestanas(3, 1);
  m.tile_mode = true;
  const Cuadro c(g::center_view(m, gt_oscuro()), 1200, 860);
  std::vector<fendrix_layout::Rect> celdas;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string label(1, static_cast<char>('A' + i));
    // The tab strip's caption comes first in the tree, the cell's second.
    const auto cap = c.nodo(Busca::texto(label, 1));
    ASSERT_TRUE(cap) << label;
    EXPECT_FLOAT_EQ(cap->rect.w, 360) << label;
    EXPECT_FLOAT_EQ(cap->rect.h, 22) << label;
    // Tab 1 is the active one, so its caption alone has the selected ground and reports itself
    // selected; the others must say so explicitly as false, not leave it unset.
    EXPECT_EQ(cap->nodo->background, i == 1 ? gt_oscuro().bg_selected : gt_oscuro().bg_panel) << label;
    ASSERT_TRUE(cap->nodo->semantics) << label;
    EXPECT_EQ(cap->nodo->semantics->selected, std::optional(i == 1)) << label;
    // The middle of the 360 × 22 caption.
    const auto act = como<ms::TabActivate>(c.clic(cap->rect.x + 180, cap->rect.y + 11));
    ASSERT_TRUE(act.has_value()) << label;
    EXPECT_EQ(act->tab, i);
    celdas.push_back(cap->rect);
  }
  // Panels 376 wide (360 + 2 × 8) with 10 between them, in one row.
  EXPECT_FLOAT_EQ(celdas[1].x - celdas[0].x, 386);
  EXPECT_FLOAT_EQ(celdas[2].x - celdas[1].x, 386);
  EXPECT_FLOAT_EQ(celdas[0].y, celdas[2].y);
  // Centred: the row's left and right margins match.
  EXPECT_NEAR(celdas[0].x - 8, 1200 - (celdas[2].x + 360 + 8), 1.0);
}

TEST(GraficasArea, OneTabInMosaicModeShowsTheGraphic) {
  Model m = con_pestanas(1, 0);
  m.tile_mode = true;
  const Cuadro c(g::center_view(m, gt_oscuro()), 1200, 860);
  // Index 1 asks for the second "A". The strip still shows the first, so only a mosaic cell could
  // supply another.
  EXPECT_FALSE(c.nodo(Busca::texto("A", 1))) << "no mosaic caption";
  EXPECT_TRUE(c.nodo(Busca::texto("pestañas")));
  // The toggle's glyph is the tabs glyph (kind 16), not the mosaic's (15):
  // its pixels against each drawn alone on the strip's ground.
  {
    const auto etiqueta = *c.rect(Busca::texto("pestañas"));
    // Both renderings use the strip's own ground colour, so the differences summed below come from
    // the glyph and not from what lies behind it.
    const auto todo = c.pixeles(gt_oscuro().bg_panel_alt);
    // Sums the absolute differences in red, green and blue over the 14 × 14 pixels; a lower sum
    // means a closer match. Alpha is left out.
    auto diferencia = [&](velmor_app_fendrix::glyphs::IconKind k) {
      const Cuadro solo(velmor_app_fendrix::glyphs::icon_view<Msg>(k, 14, {gt_oscuro().fg_muted.r, gt_oscuro().fg_muted.g,
                                                                          gt_oscuro().fg_muted.b, gt_oscuro().fg_muted.a}),
                        14, 14);
      const auto p = solo.pixeles(gt_oscuro().bg_panel_alt);
      // The glyph sits 4 left of the label, centred on the strip's 26-high row.
      const auto gx = static_cast<std::uint32_t>(etiqueta.x - 4 - 14), gy = static_cast<std::uint32_t>(2 + (26 - 14) / 2);
      int d = 0;
      for (std::uint32_t y = 0; y < 14; ++y)
        for (std::uint32_t x = 0; x < 14; ++x)
          for (int ch = 0; ch < 3; ++ch) d += std::abs(int(todo.at(gx + x, gy + y)[ch]) - int(p.at(x, y)[ch]));
      return d;
    };
    // The match is relative: the tabs glyph must differ by less than a quarter of what the mosaic
    // glyph does, so small drawing differences are tolerated.
    EXPECT_LT(diferencia(velmor_app_fendrix::glyphs::IconKind::Window),
              diferencia(velmor_app_fendrix::glyphs::IconKind::Grid) / 4);
  }
  EXPECT_TRUE(c.nodo(Busca::texto("100%"))) << "the wheel's zoom row";
  // The toggle names the mode a click leads to: "pestañas" while the mosaic is on, "mosaico" while
  // it is off. A second frame is laid out to read the changed model.
  m.tile_mode = false;
  const Cuadro d(g::center_view(m, gt_oscuro()), 1200, 860);
  EXPECT_TRUE(d.nodo(Busca::texto("mosaico")));
}

TEST(GraficasArea, CloseButtonsCloseTheirOwnTab) {
  const Model m = con_pestanas(3, 1);
  const Cuadro c(g::center_view(m, gt_oscuro()), 1200, 860);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto r = c.rect(Busca::etiqueta(std::string("cerrar ") + static_cast<char>('A' + i)));
    ASSERT_TRUE(r);
    // A click in the middle of the close button must give TabClose; como yields nullopt if the
    // tab's own activation answered instead.
    const auto close = como<ms::TabClose>(c.clic(r->x + r->w / 2, r->y + r->h / 2));
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->tab, i);
    const auto cap = c.rect(Busca::texto(std::string(1, static_cast<char>('A' + i))));
    ASSERT_TRUE(cap);
    // The active tab (the second) is the selected one, the others are not.
    const auto& sem = c.nodo(Busca::texto(std::string(1, static_cast<char>('A' + i))))->nodo->semantics;
    ASSERT_TRUE(sem);
    // An inactive tab in the strip may leave `selected` unset, which counts as false here.
    EXPECT_EQ(sem->selected.value_or(false), i == 1) << i;
    EXPECT_EQ(como<ms::TabActivate>(c.clic(cap->x + 4, cap->y + cap->h / 2))->tab, i);
  }
  const auto t = c.rect(Busca::texto("mosaico"));
  ASSERT_TRUE(t);
  EXPECT_TRUE(como<ms::TileModeToggle>(c.clic(t->x + 2, t->y + t->h / 2)).has_value());
  const auto cielo = c.rect(Busca::texto("Cielo"));
  ASSERT_TRUE(cielo);
  EXPECT_EQ(como<ms::ChartViewPick>(c.clic(cielo->x + cielo->w / 2, cielo->y + cielo->h / 2))->view,
            ChartView::Cielo);
}

TEST(GraficasArea, FixedModeCanvasIsTheDesignSquare) {
  Model m;
  for (const ChartView v : {ChartView::Estandar, ChartView::Esfera25D}) {
    m.chart_view = v;
    // The last argument, false, asks for the fixed layout: the canvas stays 360 square although
    // the frame offers 900 × 900.
    const Cuadro c(g::graphic_for(m, m.chart, m.render, 360, gt_oscuro(), false), 900, 900);
    const auto& nodos = c.base().m.nodes;
    std::vector<std::size_t> hijos;
    // Nodes are stored in tree order and subtree_end is the index just past a node's descendants,
    // so jumping there goes from one child of the root to the next.
    for (std::size_t j = 1; j < nodos[0].subtree_end; j = nodos[j].subtree_end) hijos.push_back(j);
    ASSERT_EQ(hijos.size(), 2u);
    const auto fila = *c.rect_de(hijos[0]);
    const auto lienzo = *c.rect_de(hijos[1]);
    EXPECT_FLOAT_EQ(fila.h, 26);
    EXPECT_FLOAT_EQ(lienzo.w, 360);
    EXPECT_FLOAT_EQ(lienzo.h, 360);
    EXPECT_FLOAT_EQ(lienzo.y, fila.y + 26 + 4);
  }
}

TEST(GraficasArea, PaintRecordsTheAreaRectangle) {
  const Model m = con_pestanas(2, 0);
  // The rectangle is empty until the area is painted. Laying out is not enough: escena() runs the
  // painters, and one of them writes it through the pointer the model holds, which is why m can be
  // const.
  EXPECT_FALSE(m.center_rect->lleno());
  const Cuadro c(g::center_view(m, gt_oscuro()), 1200, 860);
  (void)c.escena();
  const auto r = m.center_rect->leer();
  ASSERT_TRUE(r);
  const auto& nodos = c.base().m.nodes;
  std::size_t area = 1;
  // Starts at the root's first child and skips two whole subtrees, the tab strip and the selector,
  // to reach the graphic area.
  for (int k = 0; k < 2; ++k) area = nodos[area].subtree_end;  // the third child
  const auto esperado = *c.rect_de(area);
  EXPECT_EQ(*r, (velmor_app_fendrix::model::Rect4{esperado.x, esperado.y, esperado.w, esperado.h}));
  EXPECT_FLOAT_EQ(r->y, 58) << "under the 28 strip and the 30 selector";
  EXPECT_FLOAT_EQ(r->h, 860 - 58);
}

TEST(GraficasArea, MapViewRecordsTheCanvasRectangle) {
  Model m = con_pestanas(1, 0);
  m.chart_view = ChartView::Carto;
  EXPECT_FALSE(m.graphic_rect->lleno());
  const Cuadro c(g::center_view(m, gt_oscuro()), 1200, 860);
  EXPECT_TRUE(c.nodo(Busca::texto(volka_localize::t("velmor-astrocarto-leyenda"))));
  EXPECT_FALSE(c.nodo(Busca::texto("100%"))) << "the map has no zoom row";
  (void)c.escena();
  const auto r = m.graphic_rect->leer();
  ASSERT_TRUE(r) << "the map's painted rectangle reaches the model";
  // Inside the graphic area, under the strip and the selector, the tile's padding around it.
  EXPECT_FLOAT_EQ(r->x, 8);
  EXPECT_FLOAT_EQ(r->y, 58 + 8);
  EXPECT_FLOAT_EQ(r->w, 1200 - 16);
  EXPECT_GT(r->h, 600);
  // A mosaic cell holds the map in its design square.
  const Cuadro celda(g::graphic_for(m, m.chart, m.render, 360, gt_oscuro(), false), 900, 900);
  EXPECT_FLOAT_EQ(celda.rect_de(0)->w, 360);
  EXPECT_FLOAT_EQ(celda.rect_de(0)->h, 360);
}

// --- the star canvas' pipelines ---------------------------------------------------------

TEST(GraficasEstrellas, OneSetPerDevice) {
  auto a = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(a);
  const auto s1 = g::pipelines_estrellas(a->device);
  ASSERT_TRUE(s1);
  // The second call must return the same pointer, not merely an equal set: the pipelines are built
  // once and shared.
  EXPECT_EQ(g::pipelines_estrellas(a->device), s1);

  // The first device is still alive here, so the two are certainly distinct when their sets are
  // compared.
  auto b = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(b);
  const auto s2 = g::pipelines_estrellas(b->device);
  ASSERT_TRUE(s2);
  EXPECT_NE(s2, s1) << "a set of the first device would be invalid on the second";
  // Drawing with the second device's set is valid on it.
  using namespace platform_gpu;
  // The texture is drawn into and then copied out for reading, and each use has to be declared
  // when it is created.
  const Texture t = b->device.create_texture({"estrellas-prueba", {64, 64, 1}, 1, 1, TextureDimension::D2,
                                              TextureFormat::Rgba8Unorm,
                                              {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
  const TextureView vista = t.create_view();
  fendrix_raster::gpu::GpuBatch lote(s2);
  lote.add_disc(32, 32, 10, {1, 1, 1, 1});
  lote.add_rect(4, 4, 8, 8, {1, 0, 0, 1});
  CommandEncoder e = b->device.create_command_encoder("estrellas-prueba");
  // This records the batch into the encoder; nothing is drawn until the submit below, so the
  // pixels can be read only after it.
  fendrix_raster::gpu::flush(std::move(lote), b->device, b->queue, e, vista, 64, 64,
                             LoadOp::clear_to({0, 0, 0, 1}));
  b->queue.submit({e.finish()});
  const auto px = platform_gpu_testing::read_texture(b->device, b->queue, t);
  ASSERT_EQ(px.size(), 64u * 64u * 4u);
  // The red byte of pixel (32, 32), the disc's centre: four bytes a pixel and 64 pixels a row,
  // with no padding between rows.
  EXPECT_GT(px[(32 * 64 + 32) * 4], 200) << "the disc drawn";
  // Checked last, so that it covers creating the pipelines, drawing and reading back.
  EXPECT_EQ(platform_gpu_testing::validation_messages(), 0u);
}

TEST(GraficasEstrellas, RacingFirstCallsMakeOneSet) {
  auto d = platform_gpu_testing::lavapipe();
  ASSERT_TRUE(d);
  // One slot for each thread, sized beforehand, so the threads write to separate elements and need
  // no lock.
  std::vector<std::shared_ptr<const fendrix_raster::gpu::GpuPipelines>> sets(4);
  {
    // The jthreads join when this block ends, so all four results are in place before they are
    // compared. The index is captured by value because the loop changes it while the threads run.
    std::vector<std::jthread> hilos;
    for (std::size_t i = 0; i < 4; ++i)
      hilos.emplace_back([&, i] { sets[i] = g::pipelines_estrellas(d->device); });
  }
  for (const auto& s : sets) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s, sets[0]);
  }
  // A call after the race still gets the set the threads shared, so the one they agreed on is the
  // one kept.
  EXPECT_EQ(g::pipelines_estrellas(d->device), sets[0]);
}

}  // namespace
