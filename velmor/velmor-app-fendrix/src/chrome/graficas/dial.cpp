/*
 * Draws a 90° dial: a zodiac longitude is folded to its remainder by 90, turned by the model's
 * dial_rot and spread over the whole circle, so bodies 90° or 180° apart fall on one spot.
 * uranian_dial_cmds turns the render, the theme and the rotation into a list of draw commands,
 * from the background disc up to the body marks, and keeps no state of its own.
 * uranian_dial_canvas wraps that list in a canvas with pan and zoom and turns a sideways drag into
 * a DialRotate message.
 */
#include "velmor_app_fendrix/chrome/graficas/dial.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_render/glyphs.hpp"

namespace velmor_app_fendrix::chrome::graficas::dial {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

namespace {

namespace di_fc = fendrix_compositor;

// The sign that gives each 30° sector its colour and glyph. Folding by 90 puts signs three places
// apart in one sector: 15, 105 and 195 all fold to 15, in the first.
constexpr std::array<const char*, 3> kDiModos = {"aries", "taurus", "gemini"};

Rgba di_tema(const Color& c) {
  const Color s = rgba_of(c);
  return {s.r, s.g, s.b, s.a};
}
Rgba di_alfa(Rgba c, float a) {
  c.a = a;
  return c;
}

// The point at radius r at dial angle phi (degrees, y downwards).
std::pair<float, float> di_punto(std::pair<float, float> c, float r, double phi) {
  // With y downwards a growing angle turns clockwise: -90 is the top, 0 the right, 90 the foot.
  const double t = phi * std::numbers::pi / 180.0;
  return {static_cast<float>(c.first + r * std::cos(t)), static_cast<float>(c.second + r * std::sin(t))};
}

DrawCommand di_linea(std::pair<float, float> a, std::pair<float, float> b, Rgba color, float width) {
  DrawCommand::Line l;
  l.x1 = a.first;
  l.y1 = a.second;
  l.x2 = b.first;
  l.y2 = b.second;
  l.color = color;
  l.width = width;
  return l;
}

void di_append(std::vector<DrawCommand>& out, std::vector<DrawCommand> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

float di_norm360(float lon) {
  float x = std::fmod(lon, 360.0f);
  // fmod keeps the sign of lon, so -30 stays -30 and becomes 330 here. A tiny negative value can
  // round up to 360 in this addition; the next line brings it back to 0, so the result stays below
  // 360.
  if (x < 0.0f) x += 360.0f;
  return x >= 360.0f ? 0.0f : x;
}

}  // namespace

namespace detail {

float wrap90(float x) {
  float r = std::fmod(x, 90.0f);
  if (r < 0.0f) r += 90.0f;
  // A tiny negative remainder rounds up to 90 itself; that is the top, 0.
  return r >= 90.0f ? 0.0f : r;
}

// The value equal to rot lands at the top, and one dial degree takes four drawn ones, clockwise.
// With z = 50 and rot = 20, 30 / 90 * 360 - 90 = 30, low on the right.
float dial_angle(float z, float rot) { return wrap90(z - rot) / 90.0f * 360.0f - 90.0f; }

// Distance to the value at the top by the shorter way round, so from 0 to 45. With rot 0, a
// longitude of 179 folds to 89 and is 1 away, not 89.
float pointer_distance(float lon, float rot) {
  const float d = wrap90(di_norm360(lon) - rot);
  return std::min(d, 90.0f - d);
}

// The limit is in dial degrees and inclusive; as drawn it is 6° to either side.
bool on_pointer(float lon, float rot) { return pointer_distance(lon, rot) <= 1.5f; }

}  // namespace detail

std::vector<DrawCommand> uranian_dial_cmds(const model::Model& m, const velmor_render::RenderModel& render,
                                           float size, const fendrix_theme::Theme& theme) {
  const std::pair<float, float> c{size / 2.0f, size / 2.0f};
  // Positions are fractions of size or of r, so the dial scales with its canvas, while the label
  // size and the thin line widths are fixed numbers.
  const float r = 0.4f * size;
  const float rot = m.dial_rot;
  const auto pal = graphics_palette(m);
  const Rgba muted = di_tema(theme.fg_muted);
  const Rgba text = di_tema(theme.fg_text);
  const Rgba red = di_tema(theme.fg_destructive);
  const auto fi = [rot](float z) { return static_cast<double>(detail::dial_angle(z, rot)); };
  const auto num = [](double v) { return platform_base::plain_decimal_f32(static_cast<float>(v)); };
  std::vector<DrawCommand> out;

  DrawCommand::Circle disc;
  disc.cx = c.first;
  disc.cy = c.second;
  disc.r = r;
  disc.fill = di_tema(theme.bg_panel);
  disc.stroke = muted;
  disc.stroke_width = 1.5f;
  out.emplace_back(disc);

  for (std::size_t s = 0; s < kDiModos.size(); ++s) {
    const float o = 30.0f * static_cast<float>(s);
    DrawCommand::Polygon sector;
    sector.points.push_back(c);
    // Thirteen points 2.5 apart, 10° as drawn, stand for the arc, and the polygon closes through
    // the centre. Where the values pass the fold, fi jumps by a full turn, which leaves the point
    // from cos and sin unchanged.
    for (int k = 0; k <= 12; ++k) sector.points.push_back(di_punto(c, 0.9f * r, fi(o + 30.0f * k / 12.0f)));
    sector.fill = di_alfa(pal.sign(kDiModos[s]), 0.1f);
    out.emplace_back(std::move(sector));
  }
  for (int s = 0; s < 3; ++s) {
    const double phi = fi(30.0f * s);
    out.push_back(di_linea(di_punto(c, 0.12f * r, phi), di_punto(c, 0.9f * r, phi), di_alfa(muted, 0.35f), 0.8f));
  }
  for (std::size_t s = 0; s < kDiModos.size(); ++s) {
    const auto g = di_punto(c, 0.5f * r, fi(15.0f + 30.0f * static_cast<float>(s)));
    di_append(out, velmor_render::glyphs::sign_commands(kDiModos[s], g.first, g.second, 0.14f * size,
                                                        di_alfa(pal.sign(kDiModos[s]), 0.85f), 2.4f));
  }

  DrawCommand::Circle scale;
  scale.cx = c.first;
  scale.cy = c.second;
  scale.r = 0.9f * r;
  scale.stroke = di_alfa(muted, 0.35f);
  scale.stroke_width = 0.8f;
  out.emplace_back(scale);

  const float rm = 0.95f * r;
  // Eight bands 11.25 apart, 45° as drawn, each 8° wide. The stroke of 0.095 r is centred on 0.95
  // r, so it reaches from 0.9025 r to 0.9975 r, between the scale circle and the rim.
  for (int j = 0; j < 8; ++j) {
    const double phi = fi(11.25f * static_cast<float>(j));
    const double a0 = phi - 4.0, a1 = phi + 4.0;
    const auto p1 = di_punto(c, rm, a0);
    const auto p2 = di_punto(c, rm, a1);
    // The two SVG arc flags follow from the angles: for 8° going clockwise, large comes out 0 and
    // sweep 1.
    const int large = (a1 - a0) * std::numbers::pi / 180.0 > std::numbers::pi ? 1 : 0;
    const int sweep = a1 > a0 ? 1 : 0;
    DrawCommand::Path arc;
    arc.d = fmt::format("M {} {} A {} {} 0 {} {} {} {}", num(p1.first), num(p1.second), num(rm), num(rm), large,
                        sweep, num(p2.first), num(p2.second));
    arc.stroke = text;
    arc.stroke_width = 0.095f * r;
    out.emplace_back(std::move(arc));
  }

  for (int z = 0; z < 90; ++z) {
    const double phi = fi(static_cast<float>(z));
    const auto outer = di_punto(c, r, phi);
    // Tested from the coarsest tick down, because a multiple of 15 is also one of 5. The numbers
    // end at 75, since 90 is 0 again.
    if (z % 15 == 0) {
      out.push_back(di_linea(di_punto(c, 0.84f * r, phi), outer, text, 1.3f));
      const auto at = di_punto(c, 0.78f * r, phi);
      DrawCommand::Text label;
      label.x = at.first;
      label.y = at.second;
      label.size = 9.0f;
      label.color = muted;
      label.anchor = velmor_render::draw::TextAnchor::Middle;
      label.text = fmt::format("{}", z);
      out.emplace_back(std::move(label));
    } else if (z % 5 == 0) {
      out.push_back(di_linea(di_punto(c, 0.88f * r, phi), outer, muted, 0.9f));
    } else {
      out.push_back(di_linea(di_punto(c, 0.9f * r, phi), outer, muted, 0.5f));
    }
  }

  // The axis and the pointers use fixed screen positions instead of fi, so they stay put while the
  // scale turns under them. The top reads rot, the foot rot + 45.
  DrawCommand::Line axis{};
  axis.x1 = c.first;
  axis.y1 = c.second - r;
  axis.x2 = c.first;
  axis.y2 = c.second + r;
  axis.color = di_alfa(red, 0.7f);
  axis.width = 1.0f;
  axis.dash = std::pair{4.0f, 4.0f};
  out.emplace_back(axis);

  const float a = 0.022f * size;
  for (const float sg : {-1.0f, 1.0f}) {
    DrawCommand::Polygon tri;
    // The tip lies inside the disc and the base 0.2 a outside it; sg = -1 is the pointer at the
    // top, 1 the one at the foot.
    tri.points = {{c.first, c.second + sg * (r - 1.6f * a)},
                  {c.first - a, c.second + sg * (r + 0.2f * a)},
                  {c.first + a, c.second + sg * (r + 0.2f * a)}};
    tri.fill = red;
    out.emplace_back(std::move(tri));
  }

  DrawCommand::Circle centre;
  centre.cx = c.first;
  centre.cy = c.second;
  centre.r = 0.006f * size;
  centre.stroke = muted;
  centre.stroke_width = 1.0f;
  out.emplace_back(centre);

  // Bodies come after the scale so that their marks lie over it. The glyph's point at 1.17 r is
  // 0.468 of size from the centre, inside the canvas edge at 0.5.
  for (const auto& [key, lon0] : natal_body_lons(render)) {
    const float lon = di_norm360(lon0);
    const double phi = fi(lon);
    const bool hot = detail::on_pointer(lon, rot);
    if (hot) out.push_back(di_linea(c, di_punto(c, r, phi), di_alfa(red, 0.8f), 1.4f));
    out.push_back(di_linea(di_punto(c, r, phi), di_punto(c, 1.1f * r, phi), muted, 0.8f));
    const auto g = di_punto(c, 1.17f * r, phi);
    const std::string glyph = canon_glyph(key);
    di_append(out, velmor_render::glyphs::planet_commands(glyph, g.first, g.second, 0.042f * size,
                                                          hot ? red : pal.planet(glyph), 1.7f));
  }

  // These rings sit just inside the rim and the natal ticks just outside it, so both positions of
  // a body can be compared across the rim.
  for (const auto& [key, lon] : topo_body_lons(render)) {
    const auto p = di_punto(c, 0.96f * r, fi(di_norm360(lon)));
    DrawCommand::Circle ring;
    ring.cx = p.first;
    ring.cy = p.second;
    ring.r = 0.012f * size;
    ring.stroke = pal.planet(canon_glyph(key));
    ring.stroke_width = 1.4f;
    out.emplace_back(ring);
  }
  return out;
}

Vista uranian_dial_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                          const fendrix_theme::Theme& theme, bool fill) {
  Vista lienzo = velmor_canvas_fendrix::canvas_view_ex<Msg>(uranian_dial_cmds(m, render, size, theme), size,
                                                           canvas_background(m), {m.pan[0], m.pan[1], m.zoom});
  lienzo = std::move(lienzo).draggable([](di_fc::DragPhase fase, float dx, float) -> std::optional<Msg> {
    // Other phases of the drag, and its vertical part, leave the rotation alone.
    if (fase != di_fc::DragPhase::Move) return std::nullopt;
    return model::msg::DialRotate{dx};
  });
  return canvas_column(zoom_controls(m, theme), std::move(lienzo), size, fill);
}

}  // namespace velmor_app_fendrix::chrome::graficas::dial
