// The scroll area: its pure helpers against the worked values of its
// design, its tree laid out on the headless frame, and its handlers as the
// runtime calls them (wheel chain, click, drag).
#include "fendrix_widget_scroll/scroll.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_scroll {
namespace {

namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using V = fc::View<float>;

TEST(ScrollHelpers, WorkedValues) {
  // 400/1000 of the viewport is 160 long, leaving 240 of travel; offset 300 is half of the 600
  // range, so the top is at 120 and the ratio is 600/240.
  EXPECT_EQ(thumb_geometry(300, 1000, 400), (ThumbGeometry{160, 120, 2.5f}));
  EXPECT_EQ(thumb_geometry(0, 10000, 400).length, 28.0f) << "the visible fraction would give 16";
  EXPECT_EQ(thumb_geometry(0, 100, 20).length, 20.0f) << "the minimum never exceeds the viewport";
  // Content that fits and content of height 0 give the same full-length thumb with ratio 0, so a
  // drag on it would move nothing.
  EXPECT_EQ(thumb_geometry(0, 300, 400), (ThumbGeometry{400, 0, 0}));
  EXPECT_EQ(thumb_geometry(0, 0, 400), (ThumbGeometry{400, 0, 0}));

  struct Caso {
    float offset, content, viewport, clamped;
  };
  // One offset before the start, one past the end, and one over content shorter than its viewport,
  // where the only valid offset is 0.
  for (const Caso& c : {Caso{-5, 1000, 400, 0}, Caso{700, 1000, 400, 600}, Caso{50, 100, 400, 0}})
    EXPECT_EQ(clamp_offset(c.offset, c.content, c.viewport), c.clamped) << c.offset;

  EXPECT_EQ(approach(0, 10, 0.96f), 10.0f) << "0.4 left is under 0.5";
  EXPECT_EQ(approach(0, 10, 0.5f), 5.0f);

  struct Alfa {
    float idle, alpha;
  };
  // The samples are both ends of the fade, its middle and a point long after it; they are compared
  // with a tolerance because 1.4 − 1.2 is not exact in float.
  for (const Alfa& a : {Alfa{1.2f, 1}, Alfa{1.4f, 0.5f}, Alfa{1.6f, 0}, Alfa{5, 0}})
    EXPECT_NEAR(thumb_autohide_alpha(a.idle), a.alpha, 1e-6) << a.idle;

  const auto [v, d] = fling_step(100, 1, 0.5f);
  EXPECT_FLOAT_EQ(v, 50);
  EXPECT_NEAR(d, 50 / std::log(2.0), 0.01);  // 72.13
  EXPECT_EQ(fling_step(100, 1, 1), (std::pair<float, float>{100, 100}));
  EXPECT_EQ(fling_step(100, 1, 2), fling_step(100, 1, 1)) << "a decay above 1 is 1";
  EXPECT_EQ(fling_step(100, 1, 0), fling_step(100, 1, 1e-6f)) << "a decay of 0 is 1e-6";

  // These inputs would make the divisor 0: a zero threshold reports no progress, whereas an empty
  // collapse range reports a complete one.
  EXPECT_EQ(pull_progress(5, 0), 0.0f);
  EXPECT_EQ(collapse_fraction(30, 80, 80), 1.0f);
  EXPECT_EQ(collapsed_height(30, 40, 80), 40.0f) << "collapsed above expanded: the expanded height";
  EXPECT_EQ(collapsed_height(30, 80, 40), 50.0f);
}

TEST(ScrollHelpers, SharedHeightCells) {
  AltoVisible alto;
  EXPECT_EQ(alto.px(), 0.0f) << "a new cell";
  // Copied before any write, so a value read through it can only come from the shared cell.
  const AltoVisible copia = alto;
  struct Caso {
    float written, read;
  };
  // The NaN case guards the comparison in escribir: a plain std::max(height, 0) would store the
  // NaN.
  for (const Caso& c : {Caso{-3, 0}, Caso{std::numeric_limits<float>::quiet_NaN(), 0}, Caso{17.5f, 17.5f}}) {
    alto.escribir(c.written);
    EXPECT_EQ(copia.px(), c.read) << c.written << ", read through a copy";
  }
  TamanoVisible t;
  const TamanoVisible otra = t;
  // Each dimension is held at 0 on its own, so the negative width leaves the height of 12 intact.
  t.escribir(-1, 12);
  EXPECT_EQ(otra.px(), (std::pair<float, float>{0, 12}));
}

// A 300 × 400 window filled by the area; the content one node `content` high.
V contenido(float alto) {
  V v;
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(alto)};
  v.background = fc::Color::rgba8(200, 0, 0);
  return v;
}
// The identity message constructor makes each message the raw pixel delta, so the tests below
// compare numbers directly. The content node really has the declared height, because scroll_y does
// not measure it.
V area(float offset, float content, float viewport = 400) {
  return scroll_y(offset, content, viewport, contenido(content), ScrollPalette{}, [](float d) { return d; });
}

TEST(ScrollView, TreeOfAnOverflowingArea) {
  const Cuadro<float> c(area(300, 1000), 300, 400);
  // Nodes are indexed depth first: 0 root, 1 holder, 2 content, 3 track, 4 thumb. subtree_end is
  // one past the last descendant, so any node added to scroll_tree shifts the numbers used here.
  const auto& nodes = c.base().m.nodes;
  const auto root = *c.rect_de(0);
  EXPECT_EQ(root, (fl::Rect{0, 0, 300, 400}));
  EXPECT_TRUE(nodes[0].clip_children);
  const auto holder = *c.rect_de(1);
  EXPECT_EQ(holder.y, -300.0f);
  EXPECT_EQ(holder.w, 300.0f) << "no width reserved for the bar";
  const auto track = c.nodo(Busca::etiqueta("Barra de desplazamiento"));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->nodo->semantics->role, fc::Role::Slider);
  EXPECT_EQ(track->rect, (fl::Rect{290, 0, 10, 400}));
  EXPECT_EQ(track->nodo->background, ScrollPalette{}.track);
  EXPECT_EQ(track->indice, 3u) << "after the holder and its content";
  EXPECT_EQ(track->nodo->subtree_end, 5u) << "the thumb its only child";

  const auto& thumb = nodes[4];
  EXPECT_EQ(*c.rect_de(4), (fl::Rect{290, 120, 10, 160}));
  EXPECT_EQ(thumb.corner_radius, 5.0);
  fc::Color faded = ScrollPalette{}.thumb;
  // The palette multiplies the thumb colour's own alpha by 0.55; this expectation holds while that
  // colour is opaque.
  faded.a = 0.55f;
  EXPECT_EQ(thumb.background, faded);
  EXPECT_EQ(thumb.hover_background, ScrollPalette{}.thumb_hover);

  // The painted bar: the track's column, then the thumb's rounded fill.
  const auto px = c.pixeles(fc::Color::rgba8(0, 0, 0), std::pair{295.0f, 200.0f});
  fendrix_widget_testing::guardar_png(px, "scroll-headless");
  auto rgb = [&](std::uint32_t x, std::uint32_t y) {
    const auto p = px.at(x, y);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Row 60 lies above the thumb, which covers 120–280, so the bare track shows. The pointer given
  // to pixeles is at row 200, inside the thumb, which is why the next check expects the hover
  // colour.
  EXPECT_EQ(rgb(295, 60), (std::array<int, 3>{18, 22, 30}));
  EXPECT_EQ(rgb(295, 200), (std::array<int, 3>{110, 140, 220})) << "hovered";
  EXPECT_EQ(rgb(100, 60), (std::array<int, 3>{200, 0, 0})) << "the content beside the bar";
}

TEST(ScrollView, FittingContentHasNoTrack) {
  // 400 is the boundary: content exactly as high as the viewport has a range of 0 and must not get
  // a track. Root, holder and content remain, hence subtree_end 3.
  for (const float content : {400.0f, 300.0f}) {
    const Cuadro<float> c(area(0, content), 300, 400);
    EXPECT_EQ(c.base().m.nodes[0].subtree_end, 3u) << content;
    EXPECT_FALSE(c.nodo(Busca::rol(fc::Role::Slider))) << content;
  }
}

TEST(ScrollView, BodyPlacesTheContentAndMeasuresItself) {
  auto binding = [](float offset, float viewport) {
    return ScrollBinding<float>{fc::share<float(float)>([](float d) { return d; }), offset, viewport};
  };
  // A column 500 high; the body grows into it.
  auto columna = [](V body) {
    V col = V{}.with_children({});
    col.style.flex_direction = fl::FlexDirection::Column;
    col.style.size = {fl::Dimension::length(300.0f), fl::Dimension::length(500.0f)};
    col.children.push_back(std::move(body));
    return col;
  };
  // The first pair has a negative offset, raised to 0; the second has a valid offset but no
  // viewport yet, as in a first frame before the height is measured, and so it is ignored.
  for (const auto& [offset, viewport] : {std::pair{-20.0f, 400.0f}, std::pair{120.0f, 0.0f}}) {
    const Cuadro<float> c(columna(cuerpo_scrolleable(contenido(1000), 1000, binding(offset, viewport), std::nullopt,
                                                     ScrollPalette{})),
                          300, 500);
    EXPECT_EQ(c.rect_de(3)->y, 0.0f) << offset << " " << viewport;  // column, body, root, holder
  }
  // The binding says 400 while the body grows to 500, so the value read at the end shows that the
  // cell receives the painted height and not the viewport passed in.
  AltoVisible alto;
  const Cuadro<float> c(columna(cuerpo_scrolleable(contenido(1000), 1000, binding(0, 400), alto, ScrollPalette{})), 300,
                        500);
  EXPECT_EQ(*c.rect_de(1), (fl::Rect{0, 0, 300, 500}));
  // Layout alone does not write the cell; the paint callback does, when escena() runs.
  EXPECT_EQ(alto.px(), 0.0f) << "before painting";
  (void)c.escena();
  EXPECT_EQ(alto.px(), 500.0f);
}

TEST(ScrollHandlers, WheelClickAndDrag) {
  struct Rueda {
    const char* caso;
    float offset, content, dx, dy;
    std::vector<float> mensajes;
    float rest_x, rest_y;
  };
  // The remainder is in wheel lines, not pixels. At the start, or without overflow, nothing is
  // consumed, so no message is sent and the lines pass on whole; dx passes through in every case,
  // since the area moves only vertically.
  const Rueda ruedas[] = {
      {"+1 line at 590 of 600", 590, 1000, 0, 1, {10}, 0, 38.0f / 48.0f},
      {"-1 line at 0", 0, 1000, 0, -1, {}, 0, -1},
      {"horizontal", 300, 1000, 2, 0, {}, 2, 0},
      {"no overflow", 0, 300, 0, 3, {}, 0, 3},
  };
  for (const Rueda& r : ruedas) {
    const Cuadro<float> c(area(r.offset, r.content), 300, 400);
    const auto got = c.rueda(100, 100, r.dx, r.dy);
    EXPECT_EQ(got.mensajes, r.mensajes) << r.caso;
    EXPECT_FLOAT_EQ(got.resto_x, r.rest_x) << r.caso;
    EXPECT_FLOAT_EQ(got.resto_y, r.rest_y) << r.caso;
  }

  // Offset 300: the thumb spans 120–280 of the track.
  const Cuadro<float> c(area(300, 1000), 300, 400);
  // Row 50 is above the thumb and row 350 below it; a page is 0.9 × 400 = 360.
  EXPECT_EQ(c.clic(295, 50), std::optional(-360.0f));
  EXPECT_EQ(c.clic(295, 350), std::optional(360.0f));
  EXPECT_EQ(c.clic(295, 200), std::nullopt) << "a press on the thumb starts a drag";
  // A click at this height reaches the thumb first, so the track's handler is called directly,
  // with x, y, width and height, to get to the zero answer of page_step.
  const auto& track = *c.base().m.nodes[3].rare().on_click_at;
  EXPECT_EQ(track(5, 200, 10, 400), std::nullopt) << "the track's own answer on the thumb's span";
  // Four pixels of movement times the ratio 2.5 make 10; the drag handler answers only the Move
  // phase.
  EXPECT_EQ(c.arrastre(295, 200, {{0, 4}}), (std::vector<float>{10})) << "ratio 2.5; the release sends nothing";

  // With viewport 0 the whole 1000 overflows, so the track exists, but its thumb has length 0 and
  // a page is 0.9 × 0. The handler turns that zero step into no message.
  const Cuadro<float> sin_vista(area(0, 1000, 0), 300, 400);
  const auto* sin = sin_vista.nodo(Busca::rol(fc::Role::Slider))->nodo;
  EXPECT_EQ((*sin->rare().on_click_at)(5, 300, 10, 0), std::nullopt) << "a zero viewport gives no page step";
}

// Ten 100-high rows with focus keys 1 to 10 in a 400-high area.
V filas_en(float offset) {
  V col = V{}.with_children({});
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.size.width = fl::Dimension::percent(1.0f);
  for (std::uint64_t k = 1; k <= 10; ++k) {
    V fila = contenido(100);
    // The offsets expected below need rows of exactly 100, so they must not shrink.
    fila.style.flex_shrink = 0.0f;
    fila.raro().focus_key = k;
    col.children.push_back(std::move(fila));
  }
  return scroll_y(offset, 1000, 400, std::move(col), ScrollPalette{}, [](float d) { return d; });
}

TEST(ScrollHandlers, FocusBringsARowIntoView) {
  namespace hit = fc::render::hit;
  struct Caso {
    float offset;
    std::uint64_t fila;
    std::optional<float> movimiento;
  };
  // Row k covers 100(k − 1) to 100k, and the move is the smallest that shows it whole. At offset 0
  // row 4 ends exactly at 400 and needs none, while row 5 ends at 500 and needs +100. At offset
  // 550 row 6 begins at 500, so it needs −50.
  for (const Caso& k : {Caso{0, 4, std::nullopt}, Caso{0, 5, 100.0f}, Caso{0, 10, 600.0f}, Caso{300, 4, std::nullopt},
                        Caso{300, 3, -100.0f}, Caso{550, 1, -550.0f}, Caso{550, 6, -50.0f}}) {
    const Cuadro<float> c(filas_en(k.offset), 300, 400);
    EXPECT_EQ(hit::reveal_focus(c.base().m.nodes, c.base().layout, k.fila), k.movimiento)
        << "row " << k.fila << " at offset " << k.offset;
  }
  EXPECT_EQ(hit::reveal_delta(0, 500, 100, 400), -100.0f) << "taller than the viewport: its top first";
  // The span 300–800 is also taller than the 400 viewport: lining up its end would take 300, but
  // the move stops at 200, where its top reaches the top edge.
  EXPECT_EQ(hit::reveal_delta(300, 800, 100, 400), 200.0f);
}

}  // namespace
}  // namespace fendrix_widget_scroll
