/*
 * Builds the draw commands of a circular harmonic chart out of the render model. Each shown aspect
 * becomes two petals that start at the centre and point at the longitudes of its ends, first for
 * the natal aspect layers and then for aspects worked out on multiplied longitudes. The wheel puts
 * that flower between a background disc and the sign marks, body glyphs and title. Commands are
 * appended back to front, so their order in the vector is the stacking order. Lengths are
 * fractions of the canvas size apart from stroke widths, the body dots and the title's type size.
 */
#include "velmor_app_fendrix/chrome/graficas/armonico.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"
#include "velmor_render/glyphs.hpp"
#include "velmor_render/harmonic.hpp"

namespace velmor_app_fendrix::chrome::graficas::armonico {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

namespace {

constexpr std::array<std::string_view, 12> kArSignos = {"aries", "taurus",  "gemini",      "cancer",
                                                        "leo",   "virgo",   "libra",       "scorpio",
                                                        "sagittarius", "capricorn", "aquarius", "pisces"};

// Theme colours at their nearest 8-bit step, optionally at another alpha.
Rgba ar_tema(const Color& c) {
  const Color s = rgba_of(c);
  return {s.r, s.g, s.b, s.a};
}
Rgba ar_alfa(Rgba c, float a) {
  c.a = a;
  return c;
}

// The point at radius r towards longitude lon (0 at the top, clockwise).
std::pair<float, float> ar_punto(std::pair<float, float> c, float r, float lon) {
  // Taking off 90 degrees turns the maths angle into a chart angle on a y axis that grows
  // downwards: lon 0 gives (c.x, c.y - r), the top, and lon 90 gives (c.x + r, c.y), the right.
  const double th = (static_cast<double>(lon) - 90.0) * std::numbers::pi / 180.0;
  return {static_cast<float>(c.first + r * std::cos(th)), static_cast<float>(c.second + r * std::sin(th))};
}

// fmod keeps the sign, so -30 comes out as -30 and becomes 330. A tiny negative value plus 360 can
// round to exactly 360 in float, and the last test folds that to 0 to keep the result in [0, 360).
float ar_norm360(float lon) {
  float x = std::fmod(lon, 360.0f);
  if (x < 0.0f) x += 360.0f;
  return x >= 360.0f ? 0.0f : x;
}

void ar_append(std::vector<DrawCommand>& out, std::vector<DrawCommand> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The control points sit at 0.66 of the length, which puts the petal's belly beyond its middle. An
// empty fill leaves just the outline.
void ar_petalo(std::vector<DrawCommand>& out, std::pair<float, float> c, float lon, float m_len, float half,
               std::optional<Rgba> fill, Rgba stroke, float width) {
  DrawCommand::Path p;
  p.d = detail::petal_path(c, lon, m_len, 0.66f * m_len, half);
  p.fill = fill;
  p.stroke = stroke;
  p.stroke_width = width;
  out.emplace_back(std::move(p));
}

}  // namespace

namespace detail {

// Petal length (0.64 * 0.42), plus half the 0.045 glyph size used by the wheel, plus a 0.01 gap,
// so glyphs sit just past the petal tips. At size 400 that is 107.52 + 9 + 4 = 120.52, inside the
// inner ring at 134.4. Change it together with those factors.
float body_glyph_radius(float size) { return 0.64f * 0.42f * size + 0.0225f * size + 0.01f * size; }

// Two quadratic curves, centre to tip and back, mirrored about the axis u; v is the perpendicular.
// A quadratic reaches half its control point's sideways offset, so the petal is about `half` wide
// in total, not twice that.
std::string petal_path(std::pair<float, float> c, float lon, float len, float ctrl, float half) {
  const double th = (static_cast<double>(lon) - 90.0) * std::numbers::pi / 180.0;
  const double ux = std::cos(th), uy = std::sin(th);
  const double vx = -uy, vy = ux;
  const auto f = [](double v) { return platform_base::plain_decimal_f32(static_cast<float>(v)); };
  const double cx = c.first, cy = c.second;
  return fmt::format("M {} {} Q {} {} {} {} Q {} {} {} {} Z", f(cx), f(cy), f(cx + ctrl * ux + half * vx),
                     f(cy + ctrl * uy + half * vy), f(cx + len * ux), f(cy + len * uy),
                     f(cx + ctrl * ux - half * vx), f(cy + ctrl * uy - half * vy), f(cx), f(cy));
}

// With minor aspects off, just the five listed keys pass; an unknown key is then hidden, while
// with the option on it is shown.
bool aspect_shown(std::string_view key, bool minor_aspects) {
  if (minor_aspects) return true;
  return key == "conjunction" || key == "opposition" || key == "trine" || key == "square" || key == "sextile";
}

}  // namespace detail

std::vector<DrawCommand> harmonic_flower_cmds(const model::Model& m, const velmor_render::RenderModel& render,
                                              float size) {
  const std::pair<float, float> c{size / 2.0f, size / 2.0f};
  const float r = 0.42f * size;
  const float m_len = 0.64f * r;
  const auto pal = graphics_palette(m);
  const bool minor = m.cfg.minor_aspects;
  std::vector<DrawCommand> out;

  for (const auto& layer : render.layers) {
    // Other sources and other layer kinds are passed over; a natal aspect layer whose geometry
    // isn't Lines is skipped by the null check below.
    if (layer.source != "natal" || layer.kind != velmor_render::LayerKind::Aspects) continue;
    const auto* lines = std::get_if<velmor_render::Geometry::Lines>(&layer.geometry.value);
    if (lines == nullptr) continue;
    for (const auto& s : lines->segments) {
      if (!detail::aspect_shown(s.aspect, minor)) continue;
      // The orb term falls from 1 at an exact aspect to its floor of 0.15 at 6.8 degrees; an orb
      // of 2 gives 0.75. The strength multiplies after the clamp, so a weak line can end below
      // 0.15.
      const float a = s.strength * std::clamp(1.0f - std::fabs(s.orb) / 8.0f, 0.15f, 1.0f);
      const Rgba k = pal.aspect(s.aspect);
      // The same weight drives width and opacity: at a = 1 the offset is 0.22 of the petal length
      // and the fill alpha 0.46, at a = 0 they are 0.09 and 0.16.
      const float half = (0.09f + 0.13f * a) * m_len;
      const Rgba fill = ar_alfa(k, 0.16f + 0.3f * a);
      const Rgba stroke = ar_alfa(k, std::min(0.36f + 0.3f * a, 0.7f));
      ar_petalo(out, c, s.lon_a, m_len, half, fill, stroke, 0.7f);
      ar_petalo(out, c, s.lon_b, m_len, half, fill, stroke, 0.7f);
    }
  }

  auto topo = topo_body_lons(render);
  // An aspect needs a pair, so with fewer than two bodies the harmonic petals are left out.
  if (topo.size() >= 2) {
    // Harmonic 0 counts as 1, since multiplying by 0 would bring every body to longitude 0. For
    // harmonic 5 a body at 100 goes to 500, which wraps to 140.
    const float n = m.harmonic == 0 ? 1.0f : static_cast<float>(m.harmonic);
    for (auto& [key, lon] : topo) lon = ar_norm360(lon * n);
    for (const auto& s : velmor_render::harmonic::harmonic_aspect_lines(topo)) {
      if (!detail::aspect_shown(s.aspect, minor)) continue;
      const float a = std::clamp(1.0f - std::fabs(s.orb) / 8.0f, 0.15f, 1.0f);
      const Rgba k = pal.aspect(s.aspect);
      const float half = (0.09f + 0.13f * a) * m_len;
      const Rgba stroke = ar_alfa(k, std::min(0.45f + 0.35f * a, 0.9f));
      // Unfilled and with a thicker stroke, so the natal petals beneath stay visible and the two
      // sets can be told apart.
      ar_petalo(out, c, s.lon_a, m_len, half, std::nullopt, stroke, 1.3f);
      ar_petalo(out, c, s.lon_b, m_len, half, std::nullopt, stroke, 1.3f);
    }
  }

  // Goes last to cover the centre, where the petals all begin.
  DrawCommand::Circle dot;
  dot.cx = c.first;
  dot.cy = c.second;
  dot.r = 0.07f * m_len;
  dot.fill = Rgba{1.0f, 1.0f, 1.0f, 0.9f};
  out.emplace_back(dot);
  return out;
}

std::vector<DrawCommand> harmonic_wheel_cmds(const model::Model& m, const velmor_render::RenderModel& render,
                                             float size, const fendrix_theme::Theme& theme) {
  const std::pair<float, float> c{size / 2.0f, size / 2.0f};
  const float r = 0.42f * size;
  const Rgba muted = ar_tema(theme.fg_muted);
  const Rgba text = ar_tema(theme.fg_text);
  std::vector<DrawCommand> out;

  DrawCommand::Circle disc;
  disc.cx = c.first;
  disc.cy = c.second;
  disc.r = r;
  disc.fill = ar_tema(theme.bg_panel);
  disc.stroke = muted;
  disc.stroke_width = 1.5f;
  out.emplace_back(disc);

  DrawCommand::Circle inner;
  inner.cx = c.first;
  inner.cy = c.second;
  inner.r = 0.8f * r;
  inner.stroke = ar_alfa(muted, 0.4f);
  inner.stroke_width = 0.8f;
  out.emplace_back(inner);

  // The flower goes in after the disc, whose fill would otherwise hide it, and before the signs
  // and bodies, which stay on top.
  ar_append(out, harmonic_flower_cmds(m, render, size));

  for (std::size_t i = 0; i < kArSignos.size(); ++i) {
    const float lon = 30.0f * static_cast<float>(i);
    const auto a = ar_punto(c, 0.8f * r, lon);
    const auto b = ar_punto(c, r, lon);
    DrawCommand::Line spoke;
    spoke.x1 = a.first;
    spoke.y1 = a.second;
    spoke.x2 = b.first;
    spoke.y2 = b.second;
    spoke.color = ar_alfa(muted, 0.4f);
    spoke.width = 0.7f;
    out.emplace_back(spoke);
    // Adding 15 degrees centres the glyph in its 30-degree sector, and 0.9 r is midway between the
    // two rings.
    const auto g = ar_punto(c, 0.9f * r, lon + 15.0f);
    ar_append(out, velmor_render::glyphs::sign_commands(kArSignos[i], g.first, g.second, 0.035f * size,
                                                        sign_color_theme(m, i), 1.4f));
  }

  // Bodies stand at their natal longitudes, not the multiplied ones. The dot marks the exact place
  // on the inner ring, and the glyph lies on the same ray, nearer the centre.
  for (const auto& [key, lon0] : natal_body_lons(render)) {
    const float lon = ar_norm360(lon0);
    const auto p = ar_punto(c, 0.8f * r, lon);
    DrawCommand::Circle dot;
    dot.cx = p.first;
    dot.cy = p.second;
    dot.r = 2.0f;
    dot.fill = muted;
    out.emplace_back(dot);
    const auto g = ar_punto(c, detail::body_glyph_radius(size), lon);
    ar_append(out, velmor_render::glyphs::planet_commands(canon_glyph(key), g.first, g.second, 0.045f * size, text,
                                                          1.7f));
  }

  DrawCommand::Text title;
  title.x = 0.07f * size;
  title.y = 0.07f * size;
  title.size = 15.0f;
  title.color = muted;
  title.anchor = velmor_render::draw::TextAnchor::Start;
  title.text = fmt::format("H{}", m.harmonic);
  out.emplace_back(std::move(title));
  return out;
}

Vista harmonic_wheel_canvas(const model::Model& m, const velmor_render::RenderModel& render, float size,
                            const fendrix_theme::Theme& theme, bool fill) {
  return custom_canvas(m, harmonic_wheel_cmds(m, render, size, theme), size, theme, fill);
}

}  // namespace velmor_app_fendrix::chrome::graficas::armonico
