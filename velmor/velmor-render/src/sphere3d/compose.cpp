// The celestial sphere of a chart, composed back to front.

#include "velmor_render/sphere3d/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sphere3d/detail/compose_keyed.hpp"
#include "sphere3d/detail/paint_order.hpp"
#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/colocar.hpp"
#include "velmor_render/wheel.hpp"
#include "velmor_render/sphere3d/earth.hpp"
#include "velmor_render/sphere3d/layers.hpp"
#include "velmor_render/sphere3d/starfield.hpp"

namespace velmor_render::sphere3d::detail {

using draw::DrawCommand;
using draw::Rgba;

namespace {

// The colours that do not come from the palette, by its dark flag.
struct FixedColours {
  Rgba sphere, glow, highlight, horizon;
};
constexpr FixedColours kDarkColours{{0.12f, 0.14f, 0.24f, 0.55f}, {0.34f, 0.4f, 0.6f, 0.028f},
                                    {0.62f, 0.68f, 0.88f, 0.018f}, {0.9f, 0.58f, 0.32f, 1.0f}};
constexpr FixedColours kLightColours{{0.82f, 0.86f, 0.93f, 0.55f}, {1.0f, 1.0f, 1.0f, 0.028f},
                                     {1.0f, 1.0f, 1.0f, 0.018f}, {0.66f, 0.38f, 0.14f, 1.0f}};

constexpr std::array<std::string_view, 12> kSignKeys = {"aries", "taurus",      "gemini",    "cancer",
                                                        "leo",   "virgo",       "libra",     "scorpio",
                                                        "sagittarius", "capricorn", "aquarius", "pisces"};

// The point of the ecliptic at longitude λ [deg].
Vec3 ecliptic_point(float longitude_deg) {
  const float l = longitude_deg * detail::kDegToRad;
  return {std::cos(l), std::sin(l), 0.0f};
}

DrawCommand::Circle disc(float cx, float cy, float r, Rgba fill) {
  return {.cx = cx, .cy = cy, .r = r, .stroke_width = 0.0f, .stroke = std::nullopt, .fill = fill};
}

DrawCommand::Text centred_text(Camera::Projected at, float size, Rgba colour, std::string text) {
  return {.x = at.x, .y = at.y, .size = size, .color = colour, .anchor = draw::TextAnchor::Middle,
          .text = std::move(text)};
}

// A Line between the projections of a and b, keyed at their mean depth.
void push_segment(DepthList& list, const Camera& cam, Vec3 a, Vec3 b, Rgba colour, float width,
                  std::optional<std::pair<float, float>> dash = std::nullopt, bool fade = false) {
  const auto pa = cam.project(a), pb = cam.project(b);
  const float key = (pa.depth + pb.depth) / 2.0f;
  if (fade) colour = dim(colour, key);
  list.emplace_back(key, DrawCommand::Line{.x1 = pa.x, .y1 = pa.y, .x2 = pb.x, .y2 = pb.y, .color = colour,
                                           .width = width, .dash = dash});
}

void add_backdrop(DepthList& list, const Camera& cam, const FixedColours& fixed, const palette::Palette& pal) {
  const float cx = cam.centre_x, cy = cam.centre_y, r = cam.radius;
  list.emplace_back(-99.0f, disc(cx, cy, r, fixed.sphere));
  for (int k = 0; k < 12; ++k) {
    const float f = static_cast<float>(k) / 11.0f;
    list.emplace_back(-98.0f + 1.5f * f, disc(cx, cy, 0.95f * (1.0f - f) * r, fixed.glow));
  }
  // The highlight sits up and to the left, as if lit from there.
  constexpr std::array<float, 6> kHighlightKeys = {-95.0f, -94.9f, -94.8f, -94.7f, -94.6f, -94.5f};
  constexpr std::array<float, 6> kHighlightRadii = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
  for (std::size_t k = 0; k < 6; ++k) {
    list.emplace_back(kHighlightKeys[k], disc(cx - 0.34f * r, cy - 0.34f * r, 0.5f * r * kHighlightRadii[k],
                                              fixed.highlight));
  }
  list.emplace_back(-94.0f, DrawCommand::Circle{.cx = cx, .cy = cy, .r = r, .stroke_width = 1.0f,
                                                .stroke = with_alpha(pal.fallback, 0.32f), .fill = std::nullopt});
}

// The axis of the local meridian, Z × P. At a geographic pole Z and P are
// parallel and the meridian is undefined, but in f32 the cross product keeps
// about 3e-8 of rounding noise, which great_circle_perp would blow up into a
// great circle of arbitrary tilt. Below 1e-6 (the observer within 0.2″ of a
// pole) the axis is taken as zero, so the meridian collapses to the centre.
Vec3 meridian_axis(Vec3 zenith, Vec3 pole) {
  const Vec3 m = detail::cross(zenith, pole);
  return detail::length(m) < 1e-6f ? Vec3{} : m;
}

void add_celestial_pole(DepthList& list, const Camera& cam, Vec3 pole, std::string_view label, float size,
                        const palette::Palette& pal) {
  const auto p = cam.project(pole);
  const Rgba c = dim(pal.uranus, p.depth);
  const float key = p.depth + 0.001f;
  list.emplace_back(key, DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = 0.012f * size, .stroke_width = 1.2f,
                                             .stroke = c, .fill = std::nullopt});
  const float arm = 0.013f * size;
  list.emplace_back(key, DrawCommand::Line{.x1 = p.x - arm, .y1 = p.y, .x2 = p.x + arm, .y2 = p.y, .color = c,
                                           .width = 1.0f});
  list.emplace_back(key, DrawCommand::Line{.x1 = p.x, .y1 = p.y - arm, .x2 = p.x, .y2 = p.y + arm, .color = c,
                                           .width = 1.0f});
  const auto t = cam.project(scale(pole, 1.13f));
  list.emplace_back(t.depth + 0.002f, centred_text(t, 0.018f * size, dim(pal.uranus, t.depth), std::string(label)));
}

}  // namespace

DepthList compose_keyed(const RenderModel& model, const SphereView& view, const SphereOpts& opts) {
  const palette::Palette& pal = opts.palette;
  const FixedColours& fixed = pal.dark ? kDarkColours : kLightColours;
  const float size = opts.size;
  const float eps = opts.obliquity * detail::kDegToRad;
  const Camera cam = Camera::of_view(view, size);
  DepthList list;
  list.reserve(3600);  // 3,504 with every layer on and ten bodies

  // 1. Horizon mode: the zenith at right ascension RAMC, declination φ.
  std::optional<Vec3> zenith;
  if (opts.show_horizon) {
    const float mc = model.angles[1] * detail::kDegToRad;
    const float ramc = std::atan2(std::sin(mc) * std::cos(eps), std::cos(mc));
    zenith = equatorial_to_sphere(detail::unit_vector(ramc, model.latitude * detail::kDegToRad), eps);
  }

  // 2. Backdrop, keyed far behind every point of the sphere.
  add_backdrop(list, cam, fixed, pal);

  // 3–4. Sky layers.
  if (opts.show_milky_way) {
    starfield::add_milky_way_glow(list, cam, eps, size, zenith, pal.dark);
    starfield::add_starfield(list, cam, size, eps, pal.dark);
  }
  if (opts.show_constellations) layers::add_constellations(list, cam, size, eps, pal);

  // 5. Ecliptic meridians and parallels.
  if (opts.show_grid) {
    const Rgba grid = with_alpha(pal.fallback, 0.16f);
    for (const float lon : {0.0f, 30.0f, 60.0f, 90.0f, 120.0f, 150.0f}) {
      layers::add_loop(list, cam, meridian_points(lon, 64), grid, 0.5f);
    }
    for (const float lat : {-60.0f, -30.0f, 30.0f, 60.0f}) {
      layers::add_loop(list, cam, parallel_points(lat, 64), grid, 0.5f);
    }
  }

  // The north celestial pole.
  const Vec3 pole = equatorial_to_sphere({0.0f, 0.0f, 1.0f}, eps);

  // 6. Celestial equator and polar axis.
  if (opts.show_equator) {
    std::vector<Vec3> equator = ring_points(96);
    for (Vec3& p : equator) p = equatorial_to_sphere(p, eps);
    layers::add_loop(list, cam, equator, with_alpha(pal.uranus, 0.85f), 1.3f);
    push_segment(list, cam, detail::negate(pole), pole, with_alpha(pal.uranus, 0.45f), 0.8f,
                 std::pair{4.0f, 4.0f});
  }

  // 7. The ecliptic, its axis and its poles.
  layers::add_loop(list, cam, ring_points(96), pal.ring, 2.0f);
  push_segment(list, cam, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, with_alpha(pal.fallback, 0.3f), 0.6f);
  for (const Vec3 ecliptic_pole : {Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, -1.0f}}) {
    const auto p = cam.project(ecliptic_pole);
    list.emplace_back(p.depth + 0.001f, disc(p.x, p.y, 0.009f * size, dim(pal.ring, p.depth)));
  }

  // 8. The celestial poles.
  add_celestial_pole(list, cam, pole, "PN", size, pal);
  add_celestial_pole(list, cam, detail::negate(pole), "PS", size, pal);

  // 9. Horizon, local meridian, zenith and nadir.
  if (zenith) {
    layers::add_loop(list, cam, layers::great_circle_perp(*zenith, 96), with_alpha(fixed.horizon, 0.9f), 1.7f);
    layers::add_loop(list, cam, layers::great_circle_perp(meridian_axis(*zenith, pole), 96),
                     with_alpha(pal.fallback, 0.28f), 0.7f);
    layers::add_point_marker(list, cam, *zenith, pal.sun, size, "C\u00e9nit", true);
    layers::add_point_marker(list, cam, detail::negate(*zenith), pal.fallback, size, "Nadir", false);
  }

  // 10. Sign boundaries and labels.
  if (opts.show_signs) {
    for (std::size_t k = 0; k < 12; ++k) {
      const Vec3 b = ecliptic_point(30.0f * static_cast<float>(k));
      push_segment(list, cam, b, scale(b, 1.09f), pal.ring, 1.0f, std::nullopt, true);
      const auto t = cam.project(scale(ecliptic_point(30.0f * static_cast<float>(k) + 15.0f), 1.17f));
      list.emplace_back(t.depth + 0.002f, centred_text(t, 0.03f * size, dim(pal.sign(kSignKeys[k]), t.depth),
                                                       std::string(draw::sign_unicode(kSignKeys[k]))));
    }
  }

  // 11. The chart angles.
  constexpr std::array<std::string_view, 4> kAngleLabels = {"Asc", "MC", "Dsc", "IC"};
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 p = ecliptic_point(model.angles[i]);
    push_segment(list, cam, p, scale(p, 1.14f), pal.axis, 1.6f, std::nullopt, true);
    const auto t = cam.project(scale(p, 1.3f));
    list.emplace_back(t.depth + 0.002f,
                      centred_text(t, 0.021f * size, dim(pal.axis, t.depth), std::string(kAngleLabels[i])));
  }

  // 12. Natal bodies, then topocentric positions tied to their natal places.
  if (opts.show_bodies) {
    const Rgba body_fill = pal.dark ? with_alpha(pal.background, 0.92f) : Rgba{1.0f, 1.0f, 1.0f, 0.92f};
    std::vector<std::pair<std::string_view, Vec3>> natal;
    for (const Layer& layer : model.layers) {
      if (layer.kind != LayerKind::Bodies || layer.source != "natal") continue;
      for (const Glyph& g : layer.glyphs) {
        const Vec3 p = ecliptic_point(g.longitude);
        const auto s = cam.project(p);
        natal.emplace_back(g.key, p);
        const Rgba c = pal.planet(g.key);
        float a = c.a * depth_alpha(s.depth);
        if (zenith && detail::dot(p, *zenith) < 0.0f) a *= 0.4f;  // below the horizon
        list.emplace_back(s.depth, DrawCommand::Circle{.cx = s.x, .cy = s.y, .r = 0.02f * size,
                                                       .stroke_width = 1.3f, .stroke = with_alpha(c, a),
                                                       .fill = body_fill});
        list.emplace_back(s.depth + 0.003f, centred_text(s, 0.026f * size, with_alpha(c, a),
                                                         draw::planet_unicode_with_retro(g.key, g.retrograde)));
      }
    }
    for (const Layer& layer : model.layers) {
      if (layer.kind != LayerKind::Bodies || layer.source != "topocentric") continue;
      for (const Glyph& g : layer.glyphs) {
        const Vec3 p = ecliptic_point(g.longitude);
        const auto s = cam.project(p);
        const Rgba c = pal.planet(g.key);
        const float a = c.a * depth_alpha(s.depth);
        for (const auto& [key, natal_point] : natal) {
          if (key != g.key) continue;
          const auto n = cam.project(natal_point);
          list.emplace_back(s.depth - 0.001f, DrawCommand::Line{.x1 = n.x, .y1 = n.y, .x2 = s.x, .y2 = s.y,
                                                                .color = with_alpha(c, 0.7f * a), .width = 1.0f});
          break;
        }
        list.emplace_back(s.depth + 0.002f, DrawCommand::Circle{.cx = s.x, .cy = s.y, .r = 0.014f * size,
                                                                .stroke_width = 1.3f, .stroke = with_alpha(c, a),
                                                                .fill = std::nullopt});
      }
    }
  }

  // 13. Fixed stars, at the ecliptic latitude their name gives.
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Stars) continue;
    for (const Glyph& g : layer.glyphs) {
      const std::string_view name = g.label ? std::string_view(*g.label) : std::string_view();
      const float beta = starfield::fixed_star_latitude(name) * detail::kDegToRad;
      const float lambda = g.longitude * detail::kDegToRad;
      starfield::add_fixed_star(list, cam, detail::unit_vector(lambda, beta), size, name, pal);
    }
  }

  // 14. The Earth.
  if (opts.show_earth) earth::add_inner_earth(list, cam, model, opts);

  return list;
}

}  // namespace velmor_render::sphere3d::detail

namespace velmor_render::sphere3d::compose {

namespace {

// A text's box as the canvas draws it, centred on its point: 0.6 of its size
// a letter (a body's symbol a whole size), its size high.
colocar::Caja sc_caja(const draw::DrawCommand::Text& t) {
  std::size_t letras = 0;
  for (const char ch : t.text) letras += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  const double w = std::max(0.6 * static_cast<double>(letras), 1.0) * t.size, h = t.size;
  return {t.x - w / 2.0, t.y - h / 2.0, w, h};
}

}  // namespace

// 15. Back to front; then the texts moved apart (the larger first: the
// signs and the bodies before the angles, the constellations and the
// stars), so that no two cover each other and none leaves the square; a
// text that finds no room is left out.
std::vector<draw::DrawCommand> compose_sphere(const RenderModel& model, const SphereView& view, const SphereOpts& opts) {
  std::vector<draw::DrawCommand> out = detail::paint_order(detail::compose_keyed(model, view, opts));
  std::vector<std::size_t> textos;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (std::holds_alternative<draw::DrawCommand::Text>(out[i].value)) textos.push_back(i);
  std::stable_sort(textos.begin(), textos.end(), [&](std::size_t a, std::size_t b) {
    return std::get<draw::DrawCommand::Text>(out[a].value).size > std::get<draw::DrawCommand::Text>(out[b].value).size;
  });
  std::vector<colocar::Caja> deseos;
  deseos.reserve(textos.size());
  for (const std::size_t i : textos) deseos.push_back(sc_caja(std::get<draw::DrawCommand::Text>(out[i].value)));
  const auto puestas = colocar::colocar_cajas(deseos, {0.0, 0.0, opts.size, opts.size}, 1.0);
  std::vector<bool> fuera(out.size(), false);
  for (std::size_t k = 0; k < textos.size(); ++k) {
    auto& t = std::get<draw::DrawCommand::Text>(out[textos[k]].value);
    if (!puestas[k]) {
      fuera[textos[k]] = true;
      continue;
    }
    t.x = static_cast<float>(puestas[k]->x + puestas[k]->w / 2.0);
    t.y = static_cast<float>(puestas[k]->y + puestas[k]->h / 2.0);
  }
  std::size_t j = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (fuera[i]) continue;
    if (i != j) out[j] = std::move(out[i]);
    ++j;
  }
  out.resize(j);
  return out;
}

}  // namespace velmor_render::sphere3d::compose
