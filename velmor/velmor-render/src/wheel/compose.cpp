// The wheel painter. One call appends, in paint order: background light,
// disc, halo, rims, sign sectors, ticks, sign glyphs, the house band with
// cusps and numbers, body glyphs, a second chart's ring with its labels,
// topocentric links and labels, coordinate labels, aspect lines, the angle
// axes and texts, then the monochrome finish.
//
// Invariants of one call:
//   1. The label board starts empty and only grows; house numbers, body
//      glyphs, a second chart's glyphs, the sign glyphs and that chart's
//      labels (only when it is drawn), topocentric labels, the angle-text
//      spots and the coordinate labels are put on it in that order, so later
//      items avoid earlier ones. A wheel without a second chart puts nothing
//      of it on the board.
//   2. The natal placed-angle and longitude maps are filled by the natal
//      bodies layer before any reader (topocentric links, aspect ends) runs.
//   3. A coordinate text is drawn at most once per drawing.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "velmor_render/glyphs.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/wheel.hpp"
#include "wheel/wheel_parts.hpp"

namespace velmor_render::draw {

namespace {

using detail::Frame;
using detail::Roles;
using detail::with_alpha;
using detail::Work;

constexpr std::string_view kSignKeys[12] = {"aries", "taurus",  "gemini",      "cancer",
                                            "leo",   "virgo",   "libra",       "scorpio",
                                            "sagittarius", "capricorn", "aquarius", "pisces"};

// Dimmed share of everything unrelated to the focus.
constexpr float kDim = 0.18f;

bool is_major(std::string_view aspect) {
  return aspect == "conjunction" || aspect == "sextile" || aspect == "square" ||
         aspect == "trine" || aspect == "opposition";
}

void append(std::vector<DrawCommand>& list, std::vector<DrawCommand>&& more) {
  list.insert(list.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

DrawCommand ring_circle(const Frame& f, float r, Rgba stroke, float width) {
  return DrawCommand::Circle{.cx = f.c, .cy = f.c, .r = r, .stroke_width = width, .stroke = stroke, .fill = {}};
}

DrawCommand radial_line(const Frame& f, float lon, float r1, float r2, Rgba color, float width) {
  const auto [x1, y1] = f.point(lon, r1);
  const auto [x2, y2] = f.point(lon, r2);
  return DrawCommand::Line{.x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = color, .width = width, .dash = {}};
}

DrawCommand dot(float x, float y, float r, Rgba fill) {
  return DrawCommand::Circle{.cx = x, .cy = y, .r = r, .stroke_width = 0.0f, .stroke = {}, .fill = fill};
}

DrawCommand dashed(std::pair<float, float> a, std::pair<float, float> b, Rgba color, float width,
                   float on, float off) {
  return DrawCommand::Line{.x1 = a.first, .y1 = a.second, .x2 = b.first, .y2 = b.second,
                           .color = color, .width = width, .dash = std::pair{on, off}};
}

std::set<std::string> focus_set(const RenderModel& model, const CompositionOpts& opts) {
  std::set<std::string> set;
  if (!opts.focus) return set;
  const std::string& focus = *opts.focus;
  set.insert(focus);
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Aspects || layer.source != "natal") continue;
    const auto* lines = std::get_if<Geometry::Lines>(&layer.geometry.value);
    if (lines == nullptr) continue;
    for (const LineSeg& seg : lines->segments) {
      if (seg.body_a == focus) set.insert(seg.body_b);
      if (seg.body_b == focus) set.insert(seg.body_a);
    }
  }
  return set;
}

void backdrop(Work& w, const Frame& f, const Roles& roles, const CompositionOpts& opts) {
  const Rgba bg = roles.background;
  const float disc = f.R + 0.02f * f.S;
  w.list.push_back(DrawCommand::RadialGradient{
      .cx = f.c, .cy = f.c, .r = 1.22f * disc, .inner = with_alpha(bg, 0.85f), .outer = with_alpha(bg, 0.0f)});
  // The disc is a shade lighter than the page on dark screens, darker on light ones.
  const float d = opts.palette.dark ? 0.06f : -0.045f;
  const Rgba lit{std::clamp(bg.r + d, 0.0f, 1.0f), std::clamp(bg.g + d, 0.0f, 1.0f),
                 std::clamp(bg.b + d, 0.0f, 1.0f), 1.0f};
  w.list.push_back(DrawCommand::RadialGradient{.cx = f.c, .cy = f.c, .r = disc, .inner = lit, .outer = bg});

  if (opts.halo) {
    const struct {
      float radius, alpha, width;
    } halo[4] = {{1.012f, 0.18f, 0.6f}, {1.006f, 0.32f, 0.9f}, {0.994f, 0.4f, 1.0f}, {0.988f, 0.2f, 0.7f}};
    for (const auto& h : halo) w.list.push_back(ring_circle(f, h.radius * f.R, with_alpha(roles.ring, h.alpha), h.width));
  }
  w.list.push_back(ring_circle(f, f.radii.outer, roles.ring, 1.6f));
  w.list.push_back(ring_circle(f, f.radii.ring_90, with_alpha(roles.ring, 0.7f), 1.0f));
}

void zodiac(Work& w, const Frame& f, const Roles& roles, const RenderModel& model,
            const CompositionOpts& opts) {
  const palette::Palette& pal = opts.palette;
  for (int i = 0; i < 12; ++i) {
    const float start = 30.0f * static_cast<float>(i);
    const float span = math::normalize_degrees(start + 30.0f - start);
    std::uint32_t n = static_cast<std::uint32_t>(std::ceil(span * 0.25f));
    if (n <= 2) n = 2;
    DrawCommand::Polygon sector{.points = {}, .stroke_width = 0.0f, .fill = {}, .stroke = {}};
    sector.points.reserve(2 * n + 2);
    const float fn = static_cast<float>(n);
    for (std::uint32_t j = 0; j <= n; ++j) {
      sector.points.push_back(f.point(start + (static_cast<float>(j) / fn) * span, f.radii.outer));
    }
    for (std::uint32_t j = 0; j <= n; ++j) {
      sector.points.push_back(f.point(start + (1.0f - static_cast<float>(j) / fn) * span, f.radii.aspect));
    }
    if (!pal.mono) sector.fill = with_alpha(pal.sign(kSignKeys[i]), 0.16f);
    w.list.push_back(std::move(sector));
  }

  for (int j = 0; j < 36; ++j) {
    const bool boundary = j % 3 == 0;
    w.list.push_back(radial_line(f, 10.0f * static_cast<float>(j), f.radii.ring_90, f.radii.outer,
                                 boundary ? roles.ring : with_alpha(roles.ring, 0.3f),
                                 boundary ? 1.0f : 0.4f));
  }

  const float size = 0.045f * f.S * f.k;
  const float stroke = std::fmax(0.003f * f.S, 1.2f);
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Signs) continue;
    for (const Glyph& g : layer.glyphs) {
      const auto [x, y] = f.point(g.longitude, 0.95f * f.R);
      append(w.list, glyphs::sign_commands(g.key, x, y, size, pal.sign(g.key), stroke));
    }
  }
}

// The overlays whose bodies are a second chart's.
bool second_chart_source(std::string_view source) {
  return source == "transit" || source == "synastry" || source == "planetary_return";
}

bool has_topocentric_houses(const RenderModel& model) {
  return std::any_of(model.layers.begin(), model.layers.end(), [](const Layer& l) {
    return l.kind == LayerKind::Houses && l.source == "topocentric";
  });
}

void houses(Work& w, const Frame& f, const Roles& roles, const RenderModel& model,
            const CompositionOpts& opts, Rgba house_ring) {
  if (has_topocentric_houses(model)) {
    w.list.push_back(ring_circle(f, f.radii.ring_88, with_alpha(house_ring, 0.6f), 0.9f));
    w.list.push_back(ring_circle(f, f.radii.ring_76a, with_alpha(house_ring, 0.6f), 0.9f));
  }
  w.list.push_back(ring_circle(f, f.radii.ring_76a, roles.cusp, 1.0f));
  w.list.push_back(ring_circle(f, f.radii.aspect, roles.cusp, 1.0f));

  const float font = 0.018f * f.S * f.k;
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Houses) continue;
    const bool topo = layer.source == "topocentric";
    const float inner = topo ? f.radii.ring_76a : f.radii.aspect;
    const float outer = topo ? f.radii.ring_88 : f.radii.ring_76a;
    const float middle = topo ? f.radii.topocentric : f.radii.natal;
    const Rgba line_colour = topo ? house_ring : roles.cusp;
    const Rgba number_colour = topo ? house_ring : roles.house_number;
    const bool items = !topo && opts.show_coordinates;

    if (const auto* cusps = std::get_if<Geometry::Cusps>(&layer.geometry.value)) {
      for (std::size_t i = 0; i < cusps->longitudes.size(); ++i) {
        const float lon = cusps->longitudes[i];
        const bool angular = i == 0 || i == 3 || i == 6 || i == 9;
        w.list.push_back(radial_line(f, lon, inner, outer, angular ? roles.angle : line_colour,
                                     angular ? 1.8f : 0.8f));
        if (items) {
          w.items.push_back(CoordItem{.longitude = lon, .angle = lon, .radius = 0.0f, .half_size = 0.0f,
                                      .color = roles.cusp, .kind = CoordKind::Cusp});
        }
      }
    }
    for (const Glyph& g : layer.glyphs) {
      if (!g.house) continue;
      const std::string text = std::to_string(static_cast<unsigned>(*g.house));
      const auto [x, y] = f.point(g.longitude, middle);
      w.board.reservar(x, y, detail::label_half_width(text, font), 0.62f * font);
      w.list.push_back(DrawCommand::Text{.x = x, .y = y, .size = font, .color = number_colour,
                                         .anchor = TextAnchor::Middle, .text = text});
    }
  }
}

void bodies(Work& w, const Frame& f, const Roles& roles, const RenderModel& model,
            const CompositionOpts& opts, const std::set<std::string>& focus) {
  const palette::Palette& pal = opts.palette;
  const acomodo::Proyeccion proj = f.projection();
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Bodies || layer.source == "topocentric") continue;
    const float ring = f.radii.body_ring(layer.source);
    const bool natal = layer.source == "natal";

    std::vector<float> lon;
    lon.reserve(layer.glyphs.size());
    for (const Glyph& g : layer.glyphs) lon.push_back(g.longitude);
    const math::SpreadResult spread = math::spread_angles(lon, 10.0f, 12.0f);
    std::vector<std::size_t> cluster_size(lon.size(), 1);
    for (const auto& cluster : math::find_clusters(lon, 9.0f)) {
      for (std::size_t i : cluster) cluster_size[i] = cluster.size();
    }
    // v = 0: spread clean; v = 1: too full to spread. Glyphs shrink, to 0.6 at most.
    const float crowd = std::fmax(1.0f - 0.5f * spread.residual, 0.6f);

    for (std::size_t i = 0; i < layer.glyphs.size(); ++i) {
      const Glyph& glyph = layer.glyphs[i];
      const float phi = spread.angles[i];
      const float lambda = lon[i];
      if (natal) {
        w.natal_placed[glyph.key] = phi;
        w.natal_lon[glyph.key] = lambda;
      }
      const float cf = cluster_size[i] <= 1 ? 1.0f : cluster_size[i] == 2 ? 0.88f : 0.78f;
      const float r = 0.0175f * f.S * f.k * cf * crowd;
      const float g = std::fmax(0.023f * f.S * f.k * cf * crowd, 0.018f * f.S);
      const float B = natal ? std::fmax(2.3f * g, 2.8f * r) : std::fmin(1.05f * g, 2.4f * r);
      const float stroke = natal ? std::fmax(0.16f * g, 1.8f) : std::fmax(0.085f * g, 1.0f);

      const acomodo::EtiquetaColocada at = w.board.colocar(
          acomodo::PedidoEtiqueta{.angulo = phi, .radio = ring, .medio_ancho = 0.55f * B,
                                  .medio_alto = 0.55f * B, .paso_radial = -1.15f * B, .pasos = 3,
                                  .abanico = 0.0f, .umbral_guia = 0.4f * B, .un_lado = true},
          proj);

      const Rgba colour = pal.planet(glyph.key);
      if (detail::leader_wanted(phi, lambda, at.guia)) {
        const auto true_point = f.point(lambda, ring);
        w.list.push_back(dashed(true_point, {at.x, at.y}, with_alpha(colour, 0.55f), 0.9f, 3.0f, 3.0f));
        w.list.push_back(dot(true_point.first, true_point.second, std::fmax(0.0055f * f.S, 1.5f), colour));
      }

      const bool emphasised = !opts.focus || (natal && focus.contains(glyph.key));
      const float a = emphasised ? colour.a : colour.a * kDim;

      if (natal) {
        w.hits.bodies.push_back(BodyHit{.key = glyph.key, .x = at.x, .y = at.y, .radius = 1.6f * r});
      } else {
        const Rgba backing = pal.dark ? roles.background : Rgba{1.0f, 1.0f, 1.0f, 1.0f};
        w.list.push_back(DrawCommand::Circle{.cx = at.x, .cy = at.y, .r = r, .stroke_width = 1.2f,
                                             .stroke = with_alpha(colour, a),
                                             .fill = with_alpha(backing, 0.92f)});
      }
      append(w.list, glyphs::planet_commands(glyph.key, at.x, at.y, B, with_alpha(colour, a), stroke));
      if (glyph.retrograde) {
        w.list.push_back(dot(at.x + 0.475f * B, at.y + 0.35f * B, 0.07f * B, with_alpha(colour, a)));
      }
      if (natal && opts.show_coordinates) {
        w.items.push_back(CoordItem{.longitude = lambda, .angle = phi, .radius = at.radio,
                                    .half_size = 0.55f * B, .color = colour, .kind = CoordKind::Body});
      }
    }
  }
}

void label_box(Work& w, float x, float y, float hw, float hh, Rgba background) {
  w.list.push_back(DrawCommand::Polygon{
      .points = {{x - hw, y - hh}, {x + hw, y - hh}, {x + hw, y + hh}, {x - hw, y + hh}},
      .stroke_width = 0.0f,
      .fill = with_alpha(background, 0.72f),
      .stroke = {}});
}

// The bodies of a second chart (transit, synastry, planetary return) of a
// bi-wheel: on a ring of their own at 0.82 R, between the natal glyphs and
// the sign ring, every second-chart layer spread together so that none covers
// another; each with its degree label beside it on that band.
void outer_ring(Work& w, const Frame& f, const Roles& roles, const RenderModel& model, const CompositionOpts& opts) {
  std::vector<const Glyph*> glyphs;
  std::vector<float> lon;
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Outer) continue;
    for (const Glyph& g : layer.glyphs) {
      glyphs.push_back(&g);
      lon.push_back(g.longitude);
    }
  }
  if (glyphs.empty()) return;
  const palette::Palette& pal = opts.palette;
  const float ring = f.radii.topocentric;  // 0.82 R, the middle of the band outside the houses

  // The sign glyphs go on the board: the labels placed from here on, these
  // and the natal coordinate labels, keep off them.
  const float sign_half = 0.5f * 0.045f * f.S * f.k;
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Signs) continue;
    for (const Glyph& g : layer.glyphs) {
      const auto [x, y] = f.point(g.longitude, 0.95f * f.R);
      w.board.reservar(x, y, sign_half, sign_half);
    }
  }
  // So does what lies past the square's edges, where the canvas cuts: with
  // the band outside the houses taken, a crowded label would go there.
  const float S = f.S;
  w.board.reservar(-S, 0.5f * S, S, 2.0f * S);
  w.board.reservar(2.0f * S, 0.5f * S, S, 2.0f * S);
  w.board.reservar(0.5f * S, -S, 2.0f * S, S);
  w.board.reservar(0.5f * S, 2.0f * S, 2.0f * S, S);

  // The natal spreading first; a ring too full for its 12° of shift gets a
  // wider one, and one too full for 10° apart shares the circle evenly.
  const std::size_t n = glyphs.size();
  const float separation = std::fmin(10.0f, 0.98f * 360.0f / static_cast<float>(n));
  math::SpreadResult spread;
  for (const float shift : {12.0f, 24.0f, 48.0f, 180.0f}) {
    spread = math::spread_angles(lon, separation, shift);
    if (spread.residual <= 0.001f) break;
  }
  std::vector<std::size_t> cluster_size(n, 1);
  for (const auto& cluster : math::find_clusters(lon, 9.0f)) {
    for (std::size_t i : cluster) cluster_size[i] = cluster.size();
  }
  const float crowd = std::fmax(1.0f - 0.5f * spread.residual, 0.6f);

  // A disc fits between its neighbours on the ring and between the natal
  // glyphs (at most 0.55 of the largest natal glyph outside 0.7 R) and the
  // sign ring.
  std::vector<float> gap(n, 360.0f);
  if (n > 1) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return math::normalize_degrees(spread.angles[a]) < math::normalize_degrees(spread.angles[b]);
    });
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t i = order[j];
      const std::size_t next = order[(j + 1) % n];
      const float d = math::separation(spread.angles[i], spread.angles[next]);
      gap[i] = std::fmin(gap[i], d);
      gap[next] = std::fmin(gap[next], d);
    }
  }
  const float natal_g = std::fmax(0.023f * f.S * f.k, 0.018f * f.S);
  const float natal_edge = f.radii.natal + 0.55f * std::fmax(2.3f * natal_g, 2.8f * 0.0175f * f.S * f.k);
  const float radial_room = std::fmin(ring - natal_edge, f.radii.ring_90 - ring) - 1.0f;

  struct Placed {
    const Glyph* glyph;
    float lambda, x, y, r;
    Rgba colour;
  };
  std::vector<Placed> placed;
  placed.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Glyph& glyph = *glyphs[i];
    const float phi = spread.angles[i];
    const float lambda = lon[i];
    const float cf = cluster_size[i] <= 1 ? 1.0f : cluster_size[i] == 2 ? 0.88f : 0.78f;
    const float half_chord = ring * std::sin(0.5f * gap[i] * (detail::kPi / 180.0f)) - 1.0f;
    const float r = std::fmax(std::min({0.0175f * f.S * f.k * cf * crowd, half_chord, radial_room}), 1.0f);
    const float g = std::fmax(0.023f * f.S * f.k * cf * crowd, 0.018f * f.S);
    const float B = std::fmin(1.05f * g, 2.4f * r);
    const float stroke = std::fmax(0.085f * g, 1.0f);
    const auto [x, y] = f.point(phi, ring);

    const Rgba colour = pal.planet(glyph.key);
    if (detail::leader_wanted(phi, lambda, false)) {
      const auto true_point = f.point(lambda, ring);
      w.list.push_back(dashed(true_point, {x, y}, with_alpha(colour, 0.55f), 0.9f, 3.0f, 3.0f));
      w.list.push_back(dot(true_point.first, true_point.second, std::fmax(0.0055f * f.S, 1.5f), colour));
    }
    const float a = opts.focus ? colour.a * kDim : colour.a;
    const Rgba backing = pal.dark ? roles.background : Rgba{1.0f, 1.0f, 1.0f, 1.0f};
    w.list.push_back(DrawCommand::Circle{.cx = x, .cy = y, .r = r, .stroke_width = 1.2f,
                                         .stroke = with_alpha(colour, a), .fill = with_alpha(backing, 0.92f)});
    append(w.list, glyphs::planet_commands(glyph.key, x, y, B, with_alpha(colour, a), stroke));
    if (glyph.retrograde) w.list.push_back(dot(x + 0.475f * B, y + 0.35f * B, 0.07f * B, with_alpha(colour, a)));
    const float half = std::fmax(r, 0.55f * B);
    w.board.reservar(x, y, half, half);
    placed.push_back(Placed{&glyph, lambda, x, y, r, with_alpha(colour, a)});
  }

  // Labels once every disc is on the board, each at the nearest free place
  // to its glyph inside the band (clear of the aspect disc and the sign
  // ring) or else beyond the sign ring, inside the square; one that finds
  // none is left out rather than drawn over another.
  if (!opts.show_coordinates) return;
  const float fs = 0.016f * f.S * f.k;
  const float inner = f.radii.aspect + 1.0f;
  const float outer = f.radii.ring_90 - 1.0f;
  const float beyond = f.R + 2.0f;  // or outside the wheel, in the square's margin
  // The angle texts' spots are kept free here too.
  if (opts.show_angles) {
    const float fa = 0.022f * f.S * f.k;
    const std::pair<const char*, float> spots[4] = {
        {"Asc", model.angles[0]}, {"Desc", model.angles[2]}, {"MC", model.angles[1]}, {"IC", model.angles[3]}};
    for (const auto& [text, lon] : spots) {
      const auto [x, y] = f.point(lon, f.R + 0.025f * f.S);
      w.board.reservar(x, y, detail::label_half_width(text, fa), 0.62f * fa);
    }
  }
  for (const Placed& p : placed) {
    const std::string text = math::format_coord_compact(p.lambda);
    const float hw = detail::label_half_width(text, fs);
    const float hh = 0.62f * fs;
    const float phi = std::atan2(p.y - f.c, p.x - f.c);
    std::optional<std::pair<float, float>> best;
    float best_d2 = 0.0f;
    for (int step = -36; step <= 36; ++step) {
      const float theta = phi + static_cast<float>(step) * (detail::kPi / 180.0f);
      for (int k = -8; k <= 30; ++k) {
        const float rr = ring + 0.01f * static_cast<float>(k) * f.R;
        const float x = f.c + rr * std::cos(theta);
        const float y = f.c + rr * std::sin(theta);
        const float ax = std::fabs(x - f.c), ay = std::fabs(y - f.c);
        const float nearest = std::hypot(std::fmax(ax - hw, 0.0f), std::fmax(ay - hh, 0.0f));
        const bool in_band = std::hypot(ax + hw, ay + hh) <= outer && nearest >= inner;
        if (!in_band && nearest < beyond) continue;
        if (x - hw < 1.0f || x + hw > f.S - 1.0f || y - hh < 1.0f || y + hh > f.S - 1.0f) continue;
        const float d2 = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
        if (best && d2 >= best_d2) continue;
        if (!w.board.libre(x, y, hw, hh)) continue;
        best = std::pair{x, y};
        best_d2 = d2;
      }
    }
    if (!best) continue;
    const auto [x, y] = *best;
    w.board.reservar(x, y, hw, hh);
    if (std::sqrt(best_d2) > p.r + std::hypot(hw, hh) + 0.01f * f.S) {
      w.list.push_back(dashed({p.x, p.y}, {x, y}, with_alpha(p.colour, 0.45f * p.colour.a), 0.8f, 2.5f, 2.5f));
    }
    label_box(w, x, y, hw, hh, roles.background);
    w.list.push_back(DrawCommand::Text{.x = x, .y = y, .size = fs, .color = p.colour,
                                       .anchor = TextAnchor::Middle, .text = text});
  }
}

void topocentric_bodies(Work& w, const Frame& f, const Roles& roles, const RenderModel& model,
                        const CompositionOpts& opts) {
  const acomodo::Proyeccion proj = f.projection();
  const float fs = 0.016f * f.S * f.k;
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Bodies || layer.source != "topocentric") continue;
    for (const Glyph& glyph : layer.glyphs) {
      const Rgba colour = opts.palette.planet(glyph.key);
      const float lt = glyph.longitude;
      const auto lon_it = w.natal_lon.find(glyph.key);
      const auto placed_it = w.natal_placed.find(glyph.key);
      const bool has_natal = lon_it != w.natal_lon.end();

      // A topocentric place more than a quarter degree off its natal one is
      // linked to the natal glyph and dotted on the band's inner rim.
      if (has_natal && math::separation(lt, lon_it->second) > 0.25f) {
        const auto rim = f.point(lt, f.radii.ring_76a);
        if (placed_it != w.natal_placed.end()) {
          w.list.push_back(dashed(f.point(placed_it->second, f.radii.natal), rim,
                                  with_alpha(colour, 0.65f), 0.9f, 3.0f, 3.0f));
        }
        w.list.push_back(dot(rim.first, rim.second, 0.008f * f.S, colour));
      }

      const std::string text = math::format_coord_compact(lt);
      if (has_natal && math::format_coord_compact(lon_it->second) == text) continue;
      if (!w.drawn_texts.insert(text).second) continue;
      const float hw = detail::label_half_width(text, fs);
      const float hh = 0.62f * fs;
      // Radial step 0.054R: 0.45 of the band's width 0.12R.
      const acomodo::EtiquetaColocada at = w.board.colocar(
          acomodo::PedidoEtiqueta{.angulo = lt, .radio = f.radii.topocentric, .medio_ancho = hw,
                                  .medio_alto = hh, .paso_radial = 0.054f * f.R, .pasos = 2,
                                  .abanico = 5.0f, .umbral_guia = 0.055f * f.S, .un_lado = false},
          proj);
      if (at.guia) {
        w.list.push_back(dashed(f.point(lt, f.radii.topocentric), {at.x, at.y}, with_alpha(colour, 0.45f),
                                0.8f, 2.5f, 2.5f));
      }
      label_box(w, at.x, at.y, hw, hh, roles.background);
      w.list.push_back(DrawCommand::Text{.x = at.x, .y = at.y, .size = fs, .color = colour,
                                         .anchor = TextAnchor::Middle, .text = text});
    }
  }
}

void aspect_lines(Work& w, const Frame& f, const Roles& roles, const RenderModel& model,
                  const CompositionOpts& opts) {
  struct MonoStyle {
    std::string_view aspect;
    float m;
    std::optional<std::pair<float, float>> dash;
  };
  // Monochrome aspects tell apart by width and dash instead of colour.
  static const MonoStyle kMono[] = {{"conjunction", 1.2f, {}},
                                    {"sextile", 0.85f, std::pair{3.5f, 3.5f}},
                                    {"square", 1.1f, {}},
                                    {"trine", 1.0f, std::pair{7.0f, 4.0f}},
                                    {"opposition", 1.35f, {}}};
  static const MonoStyle kMonoOther{"", 0.7f, std::pair{1.5f, 3.0f}};

  const palette::Palette& pal = opts.palette;
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Aspects) continue;
    const auto* lines = std::get_if<Geometry::Lines>(&layer.geometry.value);
    if (lines == nullptr) continue;
    // A second chart's cross aspects stay inside the aspect disc like the
    // natal ones: from the natal glyph's place on the rim to the rim at the
    // other body's own longitude, which a mark in that body's colour holds,
    // straight under its glyph on the outer ring.
    const bool bi_wheel = second_chart_source(layer.source);
    const auto [ra, rb] = bi_wheel ? std::pair{f.radii.aspect, f.radii.aspect} : f.radii.aspect_endpoints(layer.source);
    // Ends meet the natal glyphs where they were spread to. The second body
    // of an overlay's line belongs to the other chart and shares only its key
    // with a natal body: that end stays at its own longitude.
    const bool natal_pair = layer.source == "natal";
    std::map<std::string, float> marks;  // the other chart's ends on the rim
    for (const LineSeg& seg : lines->segments) {
      if (!is_major(seg.aspect) && !opts.show_minor_aspects) continue;
      const auto ia = w.natal_placed.find(seg.body_a);
      const auto ib = natal_pair ? w.natal_placed.find(seg.body_b) : w.natal_placed.end();
      const float angle_a = ia != w.natal_placed.end() ? ia->second : seg.lon_a;
      const float angle_b = ib != w.natal_placed.end() ? ib->second : seg.lon_b;
      if (bi_wheel) marks.emplace(seg.body_b, seg.lon_b);
      const auto [x1, y1] = f.point(angle_a, ra);
      const auto [x2, y2] = f.point(angle_b, rb);

      const float sa = std::clamp(seg.strength, 0.0f, 1.0f);
      const float so = std::clamp(1.0f - seg.orb / 8.0f, 0.12f, 1.0f);
      const bool emphasised = !opts.focus || *opts.focus == seg.body_a || *opts.focus == seg.body_b;
      const float dim = emphasised ? 1.0f : kDim;
      const float width = 0.5f + 2.5f * so;

      DrawCommand::Line line{.x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .color = {}, .width = width, .dash = {}};
      if (!pal.mono) {
        const Rgba c = pal.aspect(seg.aspect);
        line.color = with_alpha(c, sa * (0.3f + 0.7f * so) * dim);
      } else {
        const MonoStyle* style = &kMonoOther;
        for (const MonoStyle& m : kMono) {
          if (m.aspect == seg.aspect) style = &m;
        }
        line.color = with_alpha(roles.ink, roles.ink.a * dim);
        line.width = std::fmax(width * style->m, 0.5f);
        line.dash = style->dash;
      }
      w.list.push_back(std::move(line));
    }
    for (const auto& [key, lon] : marks) {
      const auto [x, y] = f.point(lon, rb);
      w.list.push_back(dot(x, y, std::fmax(0.004f * f.S, 1.2f), pal.planet(key)));
    }
  }
}

void angles(Work& w, const Frame& f, const Roles& roles, const RenderModel& model) {
  const float axis = 0.96f * f.radii.ring_49;  // 0.4704 R: inside the aspect disc
  const auto& a = model.angles;                // ascendant, midheaven, descendant, imum coeli
  w.list.push_back(dashed(f.point(a[0], axis), f.point(a[2], axis), with_alpha(roles.angle, 0.35f), 0.8f,
                          4.0f, 4.0f));
  w.list.push_back(dashed(f.point(a[1], axis), f.point(a[3], axis), with_alpha(roles.angle, 0.35f), 0.8f,
                          4.0f, 4.0f));
  const float size = 0.022f * f.S * f.k;
  const float radius = f.R + 0.025f * f.S;
  const std::pair<const char*, float> texts[4] = {{"Asc", a[0]}, {"Desc", a[2]}, {"MC", a[1]}, {"IC", a[3]}};
  for (const auto& [text, lon] : texts) {
    auto [x, y] = f.point(lon, radius);
    // Beyond the ring the texts reach the square's edge: an axis near the
    // horizontal would put half of "Desc" outside the drawing, where the
    // canvas cuts it. Unless zoomed in (the wheel itself then outgrows the
    // square), a text is kept inside the square (its width taken as 0.6 of
    // its size a letter, as in the wheel's sans-serif).
    const float media = 0.3f * size * static_cast<float>(std::char_traits<char>::length(text)) + 1.0f;
    if (f.k <= 1.0f && f.S > 2.0f * media) x = std::clamp(x, media, f.S - media);
    if (f.k <= 1.0f && f.S > size + 2.0f) y = std::clamp(y, 0.5f * size + 1.0f, f.S - 0.5f * size - 1.0f);
    w.list.push_back(DrawCommand::Text{.x = x, .y = y, .size = size, .color = roles.angle,
                                       .anchor = TextAnchor::Middle, .text = text});
  }
}

}  // namespace

WheelDrawing compose_wheel_with_hits(const RenderModel& model, const CompositionOpts& opts) {
  const Frame f = Frame::of(model, opts);
  const Roles roles = Roles::of(opts.palette);
  const palette::Palette& pal = opts.palette;
  Work w;

  const std::set<std::string> focus = focus_set(model, opts);
  backdrop(w, f, roles, opts);
  zodiac(w, f, roles, model, opts);
  const Rgba house_ring = pal.mono ? roles.ink : pal.house_ring();
  houses(w, f, roles, model, opts, house_ring);
  if (opts.show_bodies) {
    bodies(w, f, roles, model, opts, focus);
    outer_ring(w, f, roles, model, opts);
    if (has_topocentric_houses(model)) topocentric_bodies(w, f, roles, model, opts);
  }
  if (opts.show_coordinates && !w.items.empty()) detail::coordinate_labels(w, model, opts, f, roles);
  aspect_lines(w, f, roles, model, opts);
  if (opts.show_angles) angles(w, f, roles, model);
  if (pal.mono) detail::monochrome_finish(w.list);

  return WheelDrawing{std::move(w.list), std::move(w.hits)};
}

std::vector<DrawCommand> compose_wheel(const RenderModel& model, const CompositionOpts& opts) {
  return compose_wheel_with_hits(model, opts).commands;
}

}  // namespace velmor_render::draw
