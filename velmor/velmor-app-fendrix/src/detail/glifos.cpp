// The glyph views' command lists. Points are written in half sizes and
// scaled by h = s / 2 on the way out, so every drawing scales with its cell.
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "platform_base/number_text.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_render/glyphs.hpp"

// g++ 12 follows the push of a DrawCommand into the variant's move and reports
// the Polygon alternative's members "maybe uninitialized" when this file is
// compiled beside certain others in one unity batch; every command built here
// (lines, circles, polygons and paths) is fully initialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace velmor_app_fendrix::glyphs::detail {

namespace {

using P = std::pair<float, float>;
using velmor_model::ChartKind;

// Points in half sizes become drawing units.
struct Trazo {
  // Half the cell's side. Points run from 0 to 2 across the cell with (1, 1) at its centre, so
  // with s = 20 a coordinate of 1.5 lands at 15.
  float h;
  // Read when a stroke is pushed and copied into the command, so changing it between calls
  // recolours what follows and leaves earlier strokes alone. The fills take their colour as an
  // argument instead.
  Rgba color;
  // The default stroke width, already in drawing units: widths are not multiplied by h, unlike
  // points and radii.
  float t;
  std::vector<DrawCommand> out{};

  void linea(P a, P b, float w) {
    out.push_back(DrawCommand::Line{a.first * h, a.second * h, b.first * h, b.second * h, color, w, std::nullopt});
  }
  void linea(P a, P b) { linea(a, b, t); }
  // Every pair becomes a Line command of its own, so a bent stroke is several lines that merely
  // share an end point.
  void lineas(std::initializer_list<std::pair<P, P>> ls) {
    for (const auto& [a, b] : ls) linea(a, b);
  }
  void circulo(P c, float r, float w) {
    out.push_back(DrawCommand::Circle{c.first * h, c.second * h, r * h, w, color, std::nullopt});
  }
  // A fill without an outline: the stroke colour is none and the width 0.
  void disco(P c, float r, Rgba fill) {
    out.push_back(DrawCommand::Circle{c.first * h, c.second * h, r * h, 0.0f, std::nullopt, fill});
  }
  std::vector<std::pair<float, float>> puntos(std::initializer_list<P> ps) const {
    std::vector<std::pair<float, float>> v;
    v.reserve(ps.size());
    for (const P& p : ps) v.emplace_back(p.first * h, p.second * h);
    return v;
  }
  // The outline alone, with no fill; relleno is its counterpart, a fill with no outline.
  void poligono(std::initializer_list<P> ps, float w) {
    out.push_back(DrawCommand::Polygon{puntos(ps), w, std::nullopt, color});
  }
  void poligono(std::initializer_list<P> ps) { poligono(ps, t); }
  void relleno(std::initializer_list<P> ps, Rgba fill) {
    out.push_back(DrawCommand::Polygon{puntos(ps), 0.0f, fill, std::nullopt});
  }
  // (a)–(b): its four corners from a, clockwise on screen.
  void rect(P a, P b, float w) { poligono({a, {b.first, a.second}, b, {a.first, b.second}}, w); }
  void rect(P a, P b) { rect(a, b, t); }
  void rect_relleno(P a, P b, Rgba fill) { relleno({a, {b.first, a.second}, b, {a.first, b.second}}, fill); }
};

// The shaft, then two barbs that both start from its tip at (1.55, 1).
void flecha_derecha(Trazo& k) { k.lineas({{{0.4f, 1}, {1.55f, 1}}, {{1.55f, 1}, {1.05f, 0.55f}}, {{1.55f, 1}, {1.05f, 1.45f}}}); }

// The outline shared by the closed and the open folder, with the raised part on the right.
void carpeta(Trazo& k) {
  k.poligono({{0.38f, 0.68f}, {0.9f, 0.68f}, {1.02f, 0.5f}, {1.62f, 0.5f}, {1.62f, 1.45f}, {0.38f, 1.45f}});
}

// The handle starts about on the rim, at 0.88 + 0.7 × 0.38 = 1.146 on both axes. The bar inside
// the lens is already the minus sign, so zooming out needs nothing more and zooming in adds the
// upright.
void lupa(Trazo& k) {
  k.circulo({0.88f, 0.88f}, 0.38f, k.t);
  k.lineas({{{1.146f, 1.146f}, {1.6f, 1.6f}}, {{0.69f, 0.88f}, {1.07f, 0.88f}}});
}

void append(std::vector<DrawCommand>& out, std::vector<DrawCommand> more) {
  for (DrawCommand& c : more) out.push_back(std::move(c));
}

// Fixed colours for the contact, group and chart kind drawings, whose functions take no colour
// from the caller.
constexpr Rgba kNatalAro{0.62f, 0.52f, 0.88f, 1.0f}, kNatalCruz{0.95f, 0.80f, 0.42f, 1.0f};
constexpr Rgba kDobleFuera{0.58f, 0.52f, 0.86f, 1.0f}, kDobleDentro{0.36f, 0.74f, 0.82f, 1.0f};
constexpr Rgba kProgresion{0.95f, 0.70f, 0.35f, 1.0f};
constexpr Rgba kPlato{0.80f, 0.82f, 0.88f, 1.0f}, kBizcocho{0.82f, 0.58f, 0.40f, 1.0f},
    kCobertura{0.96f, 0.62f, 0.72f, 1.0f}, kVela{0.45f, 0.70f, 0.95f, 1.0f}, kLlama{0.99f, 0.75f, 0.25f, 1.0f};
constexpr Rgba kLunaGris{0.80f, 0.84f, 0.92f, 1.0f};
constexpr Rgba kContacto{0.32f, 0.72f, 0.82f, 1.0f};
constexpr Rgba kPestana{0.86f, 0.62f, 0.22f, 1.0f}, kCuerpoCarpeta{0.96f, 0.78f, 0.33f, 1.0f};

}  // namespace

float grosor(float s) { return std::fmin(3.0f, std::fmax(1.1f, 0.085f * s)); }

// Commands are pushed in painting order, so later ones lie on top. A kind that matches no case
// yields an empty list.
std::vector<DrawCommand> icon_commands(IconKind kind, float s, Rgba color) {
  Trazo k{s / 2.0f, color, grosor(s)};
  switch (kind) {
    case IconKind::Plus: k.lineas({{{0.4f, 1}, {1.6f, 1}}, {{1, 0.4f}, {1, 1.6f}}}); break;
    case IconKind::Pencil:
      k.lineas({{{0.55f, 1.5f}, {1.35f, 0.6f}}, {{1.35f, 0.6f}, {1.5f, 0.45f}}, {{0.55f, 1.5f}, {0.4f, 1.62f}}});
      break;
    case IconKind::Scissors:
      k.circulo({0.65f, 1.45f}, 0.14f, 0.8f * k.t);
      k.circulo({1.35f, 1.45f}, 0.14f, 0.8f * k.t);
      k.lineas({{{0.72f, 1.38f}, {1.55f, 0.45f}}, {{1.28f, 1.38f}, {0.45f, 0.45f}}});
      break;
    case IconKind::Clipboard:
      k.rect({0.45f, 0.45f}, {1.55f, 1.6f});
      // The clip comes after the board because it covers the middle of its top edge: it spans 0.27
      // to 0.55 and the edge is at 0.45.
      k.rect_relleno({0.78f, 0.27f}, {1.22f, 0.55f}, color);
      break;
    case IconKind::Trash:
      k.poligono({{0.55f, 0.65f}, {1.45f, 0.65f}, {1.351f, 1.6f}, {0.649f, 1.6f}});
      k.lineas({{{0.38f, 0.65f}, {1.62f, 0.65f}},
                {{0.8f, 0.65f}, {0.88f, 0.4f}},
                {{1.2f, 0.65f}, {1.12f, 0.4f}},
                {{0.88f, 0.4f}, {1.12f, 0.4f}}});
      break;
    case IconKind::Cross: k.lineas({{{0.45f, 0.45f}, {1.55f, 1.55f}}, {{1.55f, 0.45f}, {0.45f, 1.55f}}}); break;
    case IconKind::Gear:
      k.circulo({1, 1}, 0.42f, k.t);
      k.disco({1, 1}, 0.16f, color);
      // Eight teeth, 45° apart, run outward from the ring's radius 0.42 to 0.70. For i = 0 the
      // tooth goes from (1.42, 1) to (1.70, 1).
      for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4.0;
        const float c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
        k.linea({1 + 0.42f * c, 1 + 0.42f * sn}, {1 + 0.70f * c, 1 + 0.70f * sn});
      }
      break;
    case IconKind::Star: {
      std::vector<std::pair<float, float>> pts;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart, starting at −90°, which is straight up because y grows downward.
        // Even corners lie at radius 0.72 and odd ones at 0.30, so the first is (1, 0.28) and the
        // second about (1.18, 0.76).
        const double a = (-90.0 + 36.0 * i) * std::numbers::pi / 180.0;
        const float r = i % 2 == 0 ? 0.72f : 0.30f;
        // The points are scaled here because this polygon is pushed directly and does not pass
        // through puntos.
        pts.emplace_back((1 + r * static_cast<float>(std::cos(a))) * k.h, (1 + r * static_cast<float>(std::sin(a))) * k.h);
      }
      k.out.push_back(DrawCommand::Polygon{std::move(pts), k.t, std::nullopt, color});
      break;
    }
    case IconKind::Refresh: {
      namespace pb = platform_base;
      const float h = k.h;
      // The path is text, so its coordinates have to be multiplied by h before they are written
      // into it.
      k.out.push_back(DrawCommand::Path{"M " + pb::plain_decimal_f32(1 * h) + " " + pb::plain_decimal_f32(0.5f * h) +
                                            " A " + pb::plain_decimal_f32(0.5f * h) + " " +
                                            pb::plain_decimal_f32(0.5f * h) + " 0 1 1 " + pb::plain_decimal_f32(1.5f * h) +
                                            " " + pb::plain_decimal_f32(1 * h),
                                        k.t, color, std::nullopt});
      k.lineas({{{1.5f, 1}, {1.225f, 0.725f}}, {{1.5f, 1}, {1.525f, 0.725f}}});
      break;
    }
    case IconKind::ChevronDown: k.lineas({{{0.5f, 0.75f}, {1, 1.3f}}, {{1, 1.3f}, {1.5f, 0.75f}}}); break;
    case IconKind::ChevronRight: k.lineas({{{0.75f, 0.5f}, {1.3f, 1}}, {{1.3f, 1}, {0.75f, 1.5f}}}); break;
    case IconKind::ArrowLeft:
      k.lineas({{{1.6f, 1}, {0.45f, 1}}, {{0.45f, 1}, {0.95f, 0.55f}}, {{0.45f, 1}, {0.95f, 1.45f}}});
      break;
    case IconKind::ArrowRight:
    case IconKind::ArrowRightAlt: flecha_derecha(k); break;
    case IconKind::ArrowUp:
      k.lineas({{{1, 1.6f}, {1, 0.45f}}, {{1, 0.45f}, {0.55f, 0.95f}}, {{1, 0.45f}, {1.45f, 0.95f}}});
      break;
    case IconKind::ArrowDown:
      k.lineas({{{1, 0.4f}, {1, 1.55f}}, {{1, 1.55f}, {0.55f, 1.05f}}, {{1, 1.55f}, {1.45f, 1.05f}}});
      break;
    case IconKind::Grid:
      k.rect({0.4f, 0.4f}, {1.6f, 1.6f});
      k.lineas({{{1, 0.4f}, {1, 1.6f}}, {{0.4f, 1}, {1.6f, 1}}});
      break;
    case IconKind::Window:
      k.rect({0.4f, 0.4f}, {1.6f, 1.6f});
      k.linea({0.4f, 0.73f}, {1.6f, 0.73f});
      break;
    case IconKind::Folder: carpeta(k); break;
    case IconKind::FolderOpen:
      carpeta(k);
      k.linea({0.38f, 1}, {1.62f, 1});
      break;
    case IconKind::Save:
      // The body is a square from 0.38 to 1.62 whose top right corner is cut by a fifth of its
      // side: 0.2 × 1.24 = 0.248, hence 1.372 and 0.628.
      k.poligono({{0.38f, 0.38f}, {1.372f, 0.38f}, {1.62f, 0.628f}, {1.62f, 1.62f}, {0.38f, 1.62f}});
      k.lineas({{{0.721f, 0.38f}, {0.721f, 0.783f}},
                {{1.217f, 0.38f}, {1.217f, 0.783f}},
                {{0.721f, 0.783f}, {1.217f, 0.783f}}});
      // The label's lower edge lies on the body's own at 1.62, so the two strokes run together
      // there.
      k.rect({0.659f, 1.031f}, {1.341f, 1.62f}, 0.8f * k.t);
      break;
    // body_commands takes the full side s and returns finished drawing units, so its commands are
    // appended as they are and must not be scaled by h again.
    case IconKind::Moon: append(k.out, body_commands("moon", s, color)); break;
    case IconKind::Triangle: k.poligono({{1, 0.4f}, {1.6f, 1.5f}, {0.4f, 1.5f}}); break;
    case IconKind::ZoomIn:
      lupa(k);
      k.linea({0.88f, 0.69f}, {0.88f, 1.07f});
      break;
    case IconKind::ZoomOut: lupa(k); break;
    case IconKind::TriangleLeft: k.relleno({{0.5f, 1}, {1.4f, 0.5f}, {1.4f, 1.5f}}, color); break;
  }
  return std::move(k.out);
}

// The view is chosen by its number, and every number from 8 up draws the page.
std::vector<DrawCommand> view_icon_commands(std::size_t view, float s, Rgba color) {
  Trazo k{s / 2.0f, color, grosor(s)};
  switch (view) {
    case 0:  // the wheel: two rings and the axis
      k.circulo({1, 1}, 0.62f, k.t);
      k.circulo({1, 1}, 0.3f, 0.8f * k.t);
      // The axis ends on the outer ring, at 1 − 0.62 = 0.38 and 1 + 0.62 = 1.62.
      k.linea({0.38f, 1}, {1.62f, 1}, 0.8f * k.t);
      break;
    case 1:  // the 90° dial: a ring, its pointer and the quarter marks
      k.circulo({1, 1}, 0.6f, k.t);
      // The pointer runs from the centre to 0.3, just past the ring's top at 0.4. The other three
      // marks straddle the ring, as 1.45 to 1.65 does around 1.6.
      k.lineas({{{1, 1}, {1, 0.3f}}, {{1.45f, 1}, {1.65f, 1}}, {{0.35f, 1}, {0.55f, 1}}, {{1, 1.45f}, {1, 1.65f}}});
      break;
    case 2:  // the harmonic wheel: a ring with five petals' points
      k.circulo({1, 1}, 0.62f, 0.8f * k.t);
      // The five corners lie about 0.55 from the centre, which keeps the pentagon inside the ring
      // of 0.62.
      k.poligono({{1, 0.45f}, {1.52f, 0.83f}, {1.32f, 1.45f}, {0.68f, 1.45f}, {0.48f, 0.83f}});
      break;
    case 3:  // the map: a frame with a curve across it
      k.rect({0.35f, 0.5f}, {1.65f, 1.5f});
      k.lineas({{{0.35f, 1.2f}, {0.8f, 0.8f}}, {{0.8f, 0.8f}, {1.2f, 1.2f}}, {{1.2f, 1.2f}, {1.65f, 0.8f}}});
      break;
    case 4:  // the 2.5D sphere: a circle and its tilted equator
      k.circulo({1, 1}, 0.62f, k.t);
      // Three straight pieces stand in for the curve. They start and end on the circle and dip to
      // 1.18, so just the near half of the equator shows.
      k.lineas({{{0.38f, 1}, {0.7f, 1.18f}}, {{0.7f, 1.18f}, {1.3f, 1.18f}}, {{1.3f, 1.18f}, {1.62f, 1}}});
      break;
    case 5:  // the 3D sphere: a circle, its equator and a meridian
      k.circulo({1, 1}, 0.62f, k.t);
      k.linea({0.38f, 1}, {1.62f, 1}, 0.8f * k.t);
      // Two pieces go from the top of the circle to its bottom and bend left to 0.78 at the
      // equator.
      k.lineas({{{1, 0.38f}, {0.78f, 1}}, {{0.78f, 1}, {1, 1.62f}}});
      break;
    case 6:  // the sky: the horizon's disc with a star
      k.circulo({1, 1}, 0.62f, 0.8f * k.t);
      k.lineas({{{1, 0.62f}, {1, 1.1f}}, {{0.76f, 0.86f}, {1.24f, 0.86f}}});
      break;
    case 7:  // the relief: a ridge over its ground
      k.lineas({{{0.35f, 1.4f}, {0.75f, 0.9f}}, {{0.75f, 0.9f}, {1.05f, 1.15f}}, {{1.05f, 1.15f}, {1.35f, 0.6f}},
                {{1.35f, 0.6f}, {1.65f, 1.4f}}, {{0.35f, 1.55f}, {1.65f, 1.55f}}});
      break;
    default:  // the page: a sheet with a folded corner and lines
      k.poligono({{0.5f, 0.35f}, {1.2f, 0.35f}, {1.5f, 0.65f}, {1.5f, 1.65f}, {0.5f, 1.65f}});
      k.lineas({{{0.7f, 1.0f}, {1.3f, 1.0f}}, {{0.7f, 1.3f}, {1.3f, 1.3f}}});
      break;
  }
  return std::move(k.out);
}

// Maps a body's key to the name of its drawing, or none when it has no glyph here. The view
// returned points at the table or a literal and never at the argument, so it stays valid after the
// caller's key is gone.
std::optional<std::string_view> body_glyph_key(std::string_view key) {
  static constexpr std::array<std::string_view, 15> kPropias = {
      "sun",    "moon",    "mercury", "venus",  "earth",  "mars",       "jupiter",   "saturn",
      "uranus", "neptune", "pluto",   "chiron", "lilith", "north_node", "south_node",
  };
  for (std::string_view k : kPropias)
    if (k == key) return k;
  // Several node keys share a drawing: the mean and the ascending node use the north node's, and
  // the descending node uses the south node's.
  if (key == "mean_node" || key == "ascending_node") return std::string_view("north_node");
  if (key == "descending_node") return std::string_view("south_node");
  return std::nullopt;
}

// Centres the glyph in the cell at 0.82 of its side, so s = 20 gives 16.4. The key is passed on
// unchanged: aliases such as "mean_node" are resolved by body_glyph_key, not here.
std::vector<DrawCommand> body_commands(std::string_view glyph_key, float s, Rgba color) {
  const float h = s / 2.0f;
  return velmor_render::glyphs::planet_commands(glyph_key, h, h, 0.82f * s, color, grosor(s));
}

// Held between 9 and 12: s = 16 gives 9.92, while s = 14 would give 8.68 and is raised to 9.
float body_text_size(float s) { return std::fmin(12.0f, std::fmax(9.0f, 0.62f * s)); }

std::vector<DrawCommand> sign_commands(std::string_view key, float s, Rgba color) {
  const float h = s / 2.0f;
  return velmor_render::glyphs::sign_commands(key, h, h, 0.82f * s, color, grosor(s));
}

// Placed like the bodies and signs, but the colour is looked up in the palette by the same key
// that picks the shape.
std::vector<DrawCommand> aspect_commands(std::string_view key, float s, const velmor_render::palette::Palette& pal) {
  const float h = s / 2.0f;
  return velmor_render::glyphs::aspect_commands(key, h, h, 0.82f * s, pal.aspect(key), grosor(s));
}

// A disc for the head over a trapezoid that widens downward for the shoulders. Both are fills, so
// the stroke width has no effect.
std::vector<DrawCommand> contact_commands(float s) {
  Trazo k{s / 2.0f, kContacto, grosor(s)};
  k.disco({1, 0.66f}, 0.26f, kContacto);
  k.relleno({{0.54f, 1.58f}, {0.7f, 1.04f}, {1.3f, 1.04f}, {1.46f, 1.58f}}, kContacto);
  return std::move(k.out);
}

std::vector<DrawCommand> group_commands(float s) {
  Trazo k{s / 2.0f, kPestana, grosor(s)};
  // The tab's lower edge and the body's upper edge are both at 0.72, so no gap opens between them
  // at any size.
  k.relleno({{0.34f, 0.5f}, {0.84f, 0.5f}, {1, 0.72f}, {0.34f, 0.72f}}, kPestana);
  k.rect_relleno({0.34f, 0.72f}, {1.66f, 1.46f}, kCuerpoCarpeta);
  return std::move(k.out);
}

// Related kinds share one drawing, so the picture alone does not tell a transit from a synastry.
std::vector<DrawCommand> chart_kind_commands(ChartKind kind, float s) {
  const float t = grosor(s);
  switch (kind) {
    case ChartKind::Natal:
    case ChartKind::Mundane: {
      Trazo k{s / 2.0f, kNatalAro, t};
      k.circulo({1, 1}, 0.44f, t);
      // The ring is already pushed with its own colour, so this change reaches just the cross,
      // whose arms end on the ring at 1 ± 0.44.
      k.color = kNatalCruz;
      k.linea({0.56f, 1}, {1.44f, 1}, 0.8f * t);
      k.linea({1, 0.56f}, {1, 1.44f}, 0.8f * t);
      k.disco({1, 1}, 0.09f, kNatalCruz);
      return std::move(k.out);
    }
    case ChartKind::Transit:
    case ChartKind::Synastry:
    case ChartKind::Composite:
    case ChartKind::Davison: {
      Trazo k{s / 2.0f, kDobleFuera, t};
      k.circulo({1, 1}, 0.42f, t);
      k.color = kDobleDentro;
      k.circulo({1, 1}, 0.22f, t);
      return std::move(k.out);
    }
    case ChartKind::SecondaryProgression:
    case ChartKind::TertiaryProgression:
    case ChartKind::MinorProgression:
    case ChartKind::SolarArc:
    case ChartKind::Profection:
    case ChartKind::PrimaryDirection: {
      Trazo k{s / 2.0f, kProgresion, t};
      k.circulo({1, 1}, 0.40f, t);
      k.disco({1, 1}, 0.10f, kProgresion);
      return std::move(k.out);
    }
    case ChartKind::SolarReturn: {
      Trazo k{s / 2.0f, kVela, t};
      // The cake is stacked from the plate upward, and each layer begins where the one below ends:
      // 1.5, then 0.98, then 0.82.
      k.rect_relleno({0.3f, 1.5f}, {1.7f, 1.62f}, kPlato);
      k.rect_relleno({0.45f, 0.98f}, {1.55f, 1.5f}, kBizcocho);
      k.rect_relleno({0.45f, 0.82f}, {1.55f, 0.98f}, kCobertura);
      for (float x : {0.72f, 1.0f, 1.28f}) {
        // The candle's width is a fixed 1.4 drawing units and does not grow with the cell as the
        // other strokes do.
        k.linea({x, 0.82f}, {x, 0.48f}, 1.4f);
        // The flame's disc reaches down to 0.38 + 0.10 = 0.48, exactly the top of the candle.
        k.disco({x, 0.38f}, 0.10f, kLlama);
      }
      return std::move(k.out);
    }
    case ChartKind::LunarReturn: {
      const float h = s / 2.0f;
      // The moon is drawn a little smaller here than in body_commands, 0.78 of the cell against
      // 0.82, and in a fixed grey.
      return velmor_render::glyphs::planet_commands("moon", h, h, 0.78f * s, kLunaGris, t);
    }
  }
  // Reached when the value matches no case above; the caller then gets an empty list.
  return {};
}

}  // namespace velmor_app_fendrix::glyphs::detail

#pragma GCC diagnostic pop
