/*
 * Builds one fixed 1200 × 860 view tree from hard-coded geometry and lays it out, so every run
 * works on the same scene. Small helpers each return a finished view; pantalla_referencia collects
 * them as children of one root, and montar_pantalla mounts that tree and computes its layout with
 * measured text. The wheel is different: its painter is attached as a function and draws into
 * whatever rectangle it is handed. The boundaries flag passes down to the panel and the cards,
 * changing only whether they carry repaint keys.
 */
#include "support/pantalla.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fendrix_compositor/render/medicion_texto.hpp"
#include "support/arbol.hpp"

namespace fendrix_compositor::render::prueba {

namespace {

namespace fl = fendrix_layout;
namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
using V = View<int>;

// Start alignment makes the text begin at the leading edge of its box, however wide the layout
// makes that box.
V screen_label(std::string s, float size, vs::Color c) {
  V v;
  v.text = TextSpec::of(std::move(s), size, c);
  v.text->align = fendrix_text::TextAlign::Start;
  return v;
}

// The rows fit without overflow: 40 × 20.5 is 820, plus 6 of padding above and below gives 832 of
// the 860 available. Adding more than one row would exceed the height.
V side_panel(bool boundary) {
  V panel = boxed(0, 0, 240, 860);
  panel.background = vs::Color::rgba8(30, 32, 40);
  panel.style.flex_direction = fl::FlexDirection::Column;
  panel.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(6));
  std::vector<V> rows;
  for (int i = 0; i < 40; ++i) {
    V row = screen_label("Fila " + std::to_string(i + 1) + " · Marte en Escorpio", 13, vs::Color::rgba8(220, 220, 230));
    row.style.size.height = fl::Dimension::length(20.5f);
    row.hover_background = vs::Color::rgba8(60, 64, 90);
    row.corner_radius = 4;
    // The click message is the zero-based row index, while the label counts from one: "Fila 1"
    // sends 0.
    row.on_click = i;
    rows.push_back(std::move(row));
  }
  panel = std::move(panel).with_children(std::move(rows));
  // Key 1 stays clear of the cards, which use 100 to 111.
  if (boundary) panel = std::move(panel).repaint_boundary(1);
  return panel;
}

// Opaque checkerboard of 8-pixel squares. At x = 8, y = 0 the sum 1 + 0 is odd, so red is 230 and
// green 25; at x = 8, y = 8 the sum is 2, giving 70 and 185. An n that is not a multiple of 8 ends
// in partial squares.
vs::ImageBrush checker_image(std::uint32_t n) {
  // Widening n first makes the product size_t arithmetic; n = 64 needs 16384 bytes.
  std::vector<std::uint8_t> px(std::size_t{n} * n * 4);
  for (std::uint32_t y = 0; y < n; ++y) {
    for (std::uint32_t x = 0; x < n; ++x) {
      const std::uint8_t v = ((x / 8 + y / 8) % 2) ? 230 : 70;
      std::uint8_t* p = px.data() + (std::size_t{y} * n + x) * 4;
      p[0] = v;
      p[1] = std::uint8_t(255 - v);
      p[2] = 160;
      p[3] = 255;
    }
  }
  return vs::ImageBrush{
      vs::ImageData{vs::Blob::from_vector(std::move(px)), vs::ImageFormat::Rgba8, vs::ImageAlphaType::Alpha, n, n},
      vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Medium, 1.0f};
}

// Cards fill a grid of four columns, with 16 between columns and 14 between rows. Card 5 is column
// 1, row 1, at (492, 618); card 11 ends at (1172, 840), still inside the screen.
V screen_card(int i, bool boundary, const vs::ImageBrush& image) {
  const float x = 260 + float(i % 4) * 232, y = 500 + float(i / 4) * 118;
  V c = boxed(x, y, 216, 104);
  c.background = vs::Color::rgba8(250, 250, 252);
  c.corner_radius = 10;
  c.clip_children = true;
  c = std::move(c)
          .shadow(Shadow{vs::Color::rgba8(0, 0, 0, 56), 18, {0, 7}, -2})
          .border(1, vs::Color::rgba8(200, 200, 210));
  c.style.flex_direction = fl::FlexDirection::Row;
  c.style.flex_wrap = fl::FlexWrap::Wrap;
  c.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(8));
  c.style.gap = {fl::LengthPercentage::length(6), fl::LengthPercentage::length(2)};
  std::vector<V> kids;
  V title = screen_label("Tarjeta " + std::to_string(i + 1), 15, vs::Color::rgba8(20, 20, 30));
  // A full-width title takes the whole first line of the wrapping row, so the degree labels start
  // below it.
  title.style.size.width = fl::Dimension::percent(1.0f);
  kids.push_back(std::move(title));
  for (int k = 0; k < 20; ++k) {
    kids.push_back(screen_label(std::to_string(k * 15) + "°", 10, vs::Color::rgba8(90, 90, 110)));
  }
  if (i == 0) {
    // Absolute placement keeps the image out of the wrapping flow. Its right edge is at 210 of 216
    // and its bottom at 90 of 104, so it stays within the card.
    V img = boxed(150, 30, 60, 60).image(image);
    img.corner_radius = 8;
    kids.push_back(std::move(img));
  }
  c = std::move(c).with_children(std::move(kids));
  if (i == 5 || i == 9) c = std::move(c).with_alpha(0.75f);
  if (boundary) c = std::move(c).repaint_boundary(100 + std::uint64_t(i));
  return c;
}

// The chart wheel: 12 gradient sectors and 360 ticks around the centre.
void wheel_painter(vs::Scene& scene, fendrix_text::Typesetter&, PaintRect r) {
  const double cx = r.x + r.w * 0.5, cy = r.y + r.h * 0.5;
  // A 480 × 480 rectangle gives an outer radius of 236 and an inner one of about 169.9. The
  // smaller side decides, so the wheel stays round in any rectangle.
  const double outer = std::min(r.w, r.h) * 0.5 - 4, inner = outer * 0.72;
  for (int s = 0; s < 12; ++s) {
    const double a0 = s * std::numbers::pi / 6, a1 = a0 + std::numbers::pi / 6;
    geo::BezPath p;
    p.move_to({cx + inner * std::cos(a0), cy + inner * std::sin(a0)});
    // Each 30° arc is approximated by 8 chords of 3.75°. The outline runs along the outer arc,
    // then back along the inner one, so it encloses a ring segment without crossing itself.
    constexpr int kSteps = 8;
    for (int k = 0; k <= kSteps; ++k) {
      const double a = a0 + (a1 - a0) * k / kSteps;
      p.line_to({cx + outer * std::cos(a), cy + outer * std::sin(a)});
    }
    for (int k = kSteps; k >= 0; --k) {
      const double a = a0 + (a1 - a0) * k / kSteps;
      p.line_to({cx + inner * std::cos(a), cy + inner * std::sin(a)});
    }
    p.close_path();
    const float hue = float(s) / 12.0f;
    const vs::Gradient g = vs::Gradient::linear(
        {cx + inner * std::cos(a0), cy + inner * std::sin(a0)}, {cx + outer * std::cos(a1), cy + outer * std::sin(a1)},
        {{0, vs::Color{hue, 0.4f, 1 - hue, 1}}, {1, vs::Color{1 - hue, hue, 0.5f, 1}}});
    scene.fill(vs::Fill::NonZero, geo::Affine::identity(), g, std::nullopt, p);
  }
  geo::BezPath ticks;
  for (int d = 0; d < 360; ++d) {
    // Lengths are tested from the rarest case down, since multiples of 30 are also multiples of 5:
    // d = 30 gives 14, d = 35 gives 8, d = 31 gives 4. Ticks grow inward from the inner radius,
    // and all of them share one path and one stroke.
    const double a = d * std::numbers::pi / 180, len = d % 30 == 0 ? 14 : d % 5 == 0 ? 8 : 4;
    ticks.move_to({cx + (inner - len) * std::cos(a), cy + (inner - len) * std::sin(a)});
    ticks.line_to({cx + inner * std::cos(a), cy + inner * std::sin(a)});
  }
  scene.stroke(geo::Stroke::of_width(1.0), geo::Affine::identity(), vs::Color{0.1f, 0.1f, 0.15f, 1}, std::nullopt,
               ticks);
}

}  // namespace

// The label count is 40 rows, 22 strip lines and 12 cards of 21 labels: 314.
View<int> pantalla_referencia(bool boundaries) {
  V root;
  root.style.size = {fl::Dimension::length(float(kPantallaW)), fl::Dimension::length(float(kPantallaH))};
  root.background = vs::Color::rgba8(236, 238, 242);
  std::vector<V> kids;
  kids.push_back(side_panel(boundaries));
  // The chart with its painter, and a strip of labels under it.
  kids.push_back(boxed(460, 10, 480, 480).paint_with(wheel_painter));
  // The strip spans x 260 to 450, left of the chart, which starts at 460.
  V strip = boxed(260, 10, 190, 480);
  strip.style.flex_direction = fl::FlexDirection::Column;
  strip.style.gap = {fl::LengthPercentage::length(0), fl::LengthPercentage::length(1)};
  std::vector<V> lines;
  for (int i = 0; i < 22; ++i)
    lines.push_back(screen_label("Aspecto " + std::to_string(i) + ": trígono 120°", 12, vs::Color::rgba8(40, 40, 60)));
  kids.push_back(std::move(strip).with_children(std::move(lines)));
  const vs::ImageBrush image = checker_image(64);
  for (int i = 0; i < 12; ++i) kids.push_back(screen_card(i, boundaries, image));
  return std::move(root).with_children(std::move(kids));
}

// Can be called again on the same Pantalla: the tree is cleared before mounting, and the previous
// layout is moved in for reuse, then replaced by the result. Mounting must come before the
// measurer, which is built from p.m.
void montar_pantalla(Pantalla& p, fendrix_text::Typesetter& ts, bool boundaries) {
  p.tree.clear();
  p.m = montaje::mount(p.tree, pantalla_referencia(boundaries));
  medicion::LeafMeasure<int> measure(p.m, ts, true);
  p.layout = *p.tree.compute_with_measure_reciclando(p.m.root, float(kPantallaW), float(kPantallaH), measure,
                                                     std::move(p.layout));
}

}  // namespace fendrix_compositor::render::prueba
