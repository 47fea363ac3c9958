/*
 * Turns a chart's render model and palette into the lines, sprites and coloured globe mesh of a
 * celestial sphere, and places the camera and the labels that go with them. Everything lives in
 * one ecliptic frame of radius 1 with +y at the ecliptic's north pole; equatorial positions are
 * rotated into it by the obliquity. sphere_geometry fills the vertex lists without touching the
 * GPU. camera_from_orient is the shared link between the drawn scene and project_point, so labels
 * follow the same view as the geometry.
 */
#include "velmor_app_fendrix/sphere_gpu.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "estrellas_brillantes.hpp"
#include "velmor_render/sky_data.hpp"
#include "velmor_render/sphere3d/earth.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_app_fendrix::sphere_gpu {

namespace {

using fendrix_3d::billboard::Billboard;
using fendrix_3d::lines::LineVertex;
using m3::Vec3;
using m3::Vec4;
using velmor_render::LayerKind;
using velmor_render::RenderModel;
using velmor_render::draw::Rgba;

// cos and sin of the obliquity 23.4393°.
constexpr float kEsfC = 0.917482078f;
constexpr float kEsfS = 0.39777711f;
constexpr float kEsfGrado = std::numbers::pi_v<float> / 180.0f;

// Longitude 0 points to +x and 90° to -z, so longitude grows counterclockwise seen from +y. The
// result has length 1, and callers scale it to move a mark off the sphere.
Vec3 esf_dir(float lon_deg, float lat_deg) {
  const float l = lon_deg * kEsfGrado, b = lat_deg * kEsfGrado;
  return {std::cos(b) * std::cos(l), std::sin(b), -std::cos(b) * std::sin(l)};
}

Vec4 esf_alfa(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

Billboard esf_sprite(Vec3 centro, float lado, Vec4 tinte) { return {centro, {lado, lado}, {0, 0}, {1, 1}, tinte}; }

void esf_segmento(std::vector<LineVertex>& out, Vec3 a, Vec3 b, Vec4 c) {
  out.push_back({a, c});
  out.push_back({b, c});
}

// Right ascension of the midheaven [deg] from its ecliptic longitude.
float esf_lst(const RenderModel& m) {
  // angles[1] is the midheaven. A point on the ecliptic has tan α = tan λ · cos ε, and atan2 keeps
  // the quadrant: 45° of longitude gives about 42.5° of right ascension.
  const float mc = m.angles[1] * kEsfGrado;
  return std::atan2(std::sin(mc) * kEsfC, std::cos(mc)) / kEsfGrado;
}

// The zenith has the observer's latitude as its declination and the midheaven's right ascension as
// its own.
Vec3 esf_cenit(const RenderModel& m) {
  const float lst = esf_lst(m) * kEsfGrado, phi = m.latitude * kEsfGrado;
  const Vec3 v{std::cos(phi) * std::cos(lst), std::sin(phi), -std::cos(phi) * std::sin(lst)};
  // The rotation of obliquity_rotation written out; the two must agree or the observer leaves the
  // place the globe is turned to.
  return {v.x, kEsfC * v.y + kEsfS * v.z, -kEsfS * v.y + kEsfC * v.z};
}

// Sprite size from magnitude, brighter being larger: magnitude 1 gives 0.040. The limits are
// reached at magnitude -1.5 (0.055) and 5 (0.016).
float esf_j(float mag) { return std::clamp(0.055f - 0.006f * (mag + 1.5f), 0.016f, 0.055f); }

// Even-odd test of (φ, L) against one closed ring of (latitude, longitude).
bool esf_dentro(std::span<const std::pair<float, float>> anillo, float phi, float lon) {
  // Longitudes are compared as plain numbers, so a ring has to stay within -180° to 180° without
  // crossing the seam. An empty ring contains nothing.
  bool in = false;
  for (std::size_t i = 0, n = anillo.size(); i < n; ++i) {
    const auto [pa, la] = anillo[i];
    // The modulo joins the last point to the first, so the ring need not repeat it.
    const auto [pb, lb] = anillo[(i + 1) % n];
    // An edge counts when its ends lie on different sides of phi, which also rules out pa == pb
    // and a division by zero. For an edge from (10, 0) to (20, 40) and phi = 15 the crossing is at
    // longitude 20, and a smaller lon flips the result.
    if ((pa > phi) != (pb > phi) && lon < lb + (phi - pb) * (la - lb) / (pa - pb)) in = !in;
  }
  return in;
}

// Colours each vertex of the unit sphere by finding which place on Earth it stands for, with the
// observer's meridian turned to the local sidereal angle.
void esf_globo(SphereGeom& g, const RenderModel& m) {
  auto [pos, idx] = fendrix_3d::mesh::uv_sphere(36, 72);
  g.earth_indices = std::move(idx);
  std::optional<Vec3> sol;
  for (const auto& l : m.layers) {
    if (l.kind != LayerKind::Bodies || l.source != "natal") continue;
    for (const auto& gl : l.glyphs)
      if (gl.key == "sun") {
        sol = esf_dir(gl.longitude, 0);
        break;
      }
    // The break above leaves just the glyph loop; this one keeps the first natal sun found.
    if (sol) break;
  }
  const float lst = esf_lst(m);
  g.earth_vertices.reserve(pos.size());
  for (const Vec3& p : pos) {
    // The inverse of the obliquity rotation, from the ecliptic frame back to the equatorial one,
    // where y gives latitude.
    const Vec3 u{p.x, kEsfC * p.y - kEsfS * p.z, kEsfS * p.y + kEsfC * p.z};
    const float phi = std::asin(std::clamp(u.y, -1.0f, 1.0f)) / kEsfGrado;
    const float a = std::atan2(-u.z, u.x) / kEsfGrado;
    // Right ascension minus sidereal angle is the offset from the observer's meridian. It is then
    // wrapped around ±180°: an offset of -270° at longitude 0 gives fmod(-90) = -90, then 270,
    // then 90° east.
    float w = std::fmod(a - lst + m.longitude + 180.0f, 360.0f);
    if (w < 0) w += 360.0f;
    const float lon = w - 180.0f;
    // Runs from 0.16 on the night side to 1.16 under the sun, hence the caps at 1 below. Without a
    // natal sun the globe is evenly lit.
    const float luz = sol ? std::max(0.0f, m3::dot(p, *sol)) + 0.16f : 0.7f;
    bool tierra = false;
    for (const auto& c : velmor_render::sphere3d::earth::CONTINENTS) tierra = tierra || esf_dentro(c.lat_lon, phi, lon);
    float r, gg, b, h;
    // Tested before land, so both caps are ice whether or not a continent lies there. The lower
    // bound on h keeps them visible at night.
    if (std::abs(phi) > 74.0f) {
      r = 0.88f, gg = 0.92f, b = 0.97f;
      h = std::max(luz, tierra ? 0.55f : 0.45f);
    } else if (tierra) {
      // Shifts land towards a warmer tone near the equator: k is 0.12 at latitude 0, 0.06 at 30°
      // and 0 from 60° on.
      const float k = 0.12f * (1.0f - std::min(std::abs(phi) / 60.0f, 1.0f));
      r = 0.22f + k, gg = 0.46f - 0.4f * k, b = 0.20f;
      h = std::max(luz, 0.55f);
    } else {
      r = 0.04f, gg = 0.15f, b = 0.33f;
      h = luz;
    }
    g.earth_vertices.push_back({p, {std::min(r * h, 1.0f), std::min(gg * h + 0.01f, 1.0f), std::min(b * h + 0.03f, 1.0f)}});
  }
}

}  // namespace

// Takes equatorial coordinates to ecliptic ones by a turn about x, the equinox direction both
// share. The celestial pole (0, 1, 0) becomes (0, 0.917, -0.398).
m3::Mat4 obliquity_rotation() {
  return m3::Mat4::from_cols({1, 0, 0, 0}, {0, kEsfC, -kEsfS, 0}, {0, kEsfS, kEsfC, 0}, {0, 0, 0, 1});
}

// Uses the same axes as esf_dir, with right ascension and declination in place of longitude and
// latitude, before t is applied.
m3::Vec3 eq_to_gpu(float ra_deg, float dec_deg, const m3::Mat4& t) {
  const float a = ra_deg * kEsfGrado, d = dec_deg * kEsfGrado;
  const m3::Vec4 r = t * m3::Vec4{std::cos(d) * std::cos(a), std::sin(d), -std::cos(d) * std::sin(a), 1.0f};
  return {r.x, r.y, r.z};
}

void push_circle(std::vector<LineVertex>& lines, std::uint32_t n, m3::Vec4 colour,
                 const std::function<m3::Vec3(std::uint32_t)>& point) {
  // point is called for 0 to n, n + 1 times, and the curve closes only if point(n) lands on
  // point(0). That lets the same loop draw open arcs such as the grid's meridians.
  Vec3 prev = point(0);
  for (std::uint32_t i = 1; i <= n; ++i) {
    const Vec3 p = point(i);
    esf_segmento(lines, prev, p, colour);
    prev = p;
  }
}

SphereGeom sphere_geometry(const RenderModel& m, const velmor_render::palette::Palette& pal) {
  namespace vs3 = velmor_render::sphere3d;
  SphereGeom g;
  const m3::Mat4 e = obliquity_rotation();
  // Just a capacity: the circles and ticks take 4608 vertices, and the figures and angles come on
  // top.
  g.lines.reserve(7588);
  const Vec4 rejilla{0.42f, 0.50f, 0.72f, 0.16f};
  // 1–2: the ecliptic grid.
  for (int j = 0; j < 12; ++j)
    push_circle(g.lines, 48, rejilla, [&](std::uint32_t k) { return esf_dir(30.0f * float(j), -90.0f + 3.75f * float(k)); });
  // 96 steps of 3.75° make a full turn. Latitude 0 is left out because the ecliptic itself is
  // drawn there further down.
  for (const float beta : {-60.0f, -30.0f, 30.0f, 60.0f})
    push_circle(g.lines, 96, rejilla, [&](std::uint32_t k) { return esf_dir(3.75f * float(k), beta); });
  // 3: constellation figures, then their 1.002 copies.
  for (const auto& c : vs3::layers::CONSTELLATIONS)
    for (const auto& pl : c.polylines) {
      for (const float escala : {1.0f, 1.002f}) {
        const Vec4 col{0.62f, 0.72f, 0.95f, escala == 1.0f ? 0.62f : 0.40f};
        // Starting at 1 means a polyline with no points or a single one adds no segment.
        for (std::size_t i = 1; i < pl.size(); ++i)
          esf_segmento(g.lines, escala * eq_to_gpu(pl[i - 1].first, pl[i - 1].second, e),
                   escala * eq_to_gpu(pl[i].first, pl[i].second, e), col);
      }
    }
  // 4–5: the ecliptic and the equator, three times each.
  for (const float r : {0.996f, 1.0f, 1.004f})
    push_circle(g.lines, 220, esf_alfa(pal.ring, 0.98f), [&](std::uint32_t k) { return r * esf_dir(360.0f * float(k) / 220.0f, 0); });
  // Three nearby radii give the circle more weight than a single stroke; 200 steps of 1.8° close
  // it.
  for (const float r : {0.997f, 1.0f, 1.003f})
    push_circle(g.lines, 200, esf_alfa(pal.uranus, 0.8f), [&](std::uint32_t k) { return r * eq_to_gpu(1.8f * float(k), 0, e); });
  // 6: zodiac ticks.
  for (int i = 0; i < 72; ++i) {
    const float l = 5.0f * float(i);
    const bool signo = i % 6 == 0, diez = i % 2 == 0;
    // Multiples of 30° are also multiples of 10°, so the sign test comes first: i = 6 reaches 10°
    // either side, i = 2 reaches 4° and i = 1 reaches 2.2°.
    const float gap = signo ? 10.0f : diez ? 4.0f : 2.2f, a = signo ? 0.7f : diez ? 0.5f : 0.32f;
    esf_segmento(g.lines, esf_dir(l, -gap), esf_dir(l, gap), esf_alfa(pal.ring, a));
    if (signo) esf_segmento(g.lines, esf_dir(l, 0), 1.07f * esf_dir(l, 0), esf_alfa(pal.ring, 0.8f));
  }
  // 7: the chart angles.
  for (const float a : m.angles) esf_segmento(g.lines, 0.9f * esf_dir(a, 0), 1.12f * esf_dir(a, 0), esf_alfa(pal.axis, 0.9f));

  // Sprites 1–4 of both lists.
  g.billboards.reserve(1000);
  g.glows.reserve(1200);
  const Vec4 brillo_const = pal.dark ? Vec4{1, 1, 1, 0.6f} : Vec4{0.22f, 0.28f, 0.42f, 0.6f};
  for (const auto& c : vs3::layers::CONSTELLATIONS)
    for (const auto& pl : c.polylines)
      for (const auto& [ra, dec] : pl) {
        const Vec3 p = eq_to_gpu(ra, dec, e);
        g.billboards.push_back(esf_sprite(p, 0.008f, {1, 1, 1, 1}));
        g.glows.push_back(esf_sprite(p, 0.022f, brillo_const));
      }
  // Wide, faint glows overlap into a band. Weight raises both size and alpha, up to 0.34 and 0.15
  // at weight 1.
  for (const auto& s : velmor_render::sky_data::galactic_equator(160))
    g.glows.push_back(esf_sprite(0.999f * eq_to_gpu(s.ra, s.dec, e), 0.22f + 0.12f * s.weight,
                             {0.62f, 0.66f, 0.85f, 0.05f + 0.10f * s.weight}));
  for (const auto& s : detail::kEstrellasBrillantes) {
    const Vec3 p = eq_to_gpu(s.ra, s.dec, e);
    const float j = esf_j(s.mag);
    g.billboards.push_back(esf_sprite(p, 0.8f * j, {1, 1, 1, 1}));
    const Vec3 t = s.mag < 0.5f ? Vec3{0.85f, 0.92f, 1.0f} : Vec3{1.0f, 0.96f, 0.88f};
    // At magnitude 1, j = 0.040 makes a dot of 0.032 and a glow of 0.104, with alpha 1.12 capped
    // to 1. Faint stars keep at least 0.45.
    g.glows.push_back(esf_sprite(p, 2.6f * j, {t.x, t.y, t.z, std::min(1.0f, std::max(0.45f, 1.25f - 0.13f * s.mag))}));
  }
  g.billboards.push_back(esf_sprite({0, 1, 0}, 0.03f, esf_alfa(pal.ring, 1.0f)));
  g.billboards.push_back(esf_sprite({0, -1, 0}, 0.03f, esf_alfa(pal.fallback, 0.9f)));
  for (const float a : m.angles) g.glows.push_back(esf_sprite(1.1f * esf_dir(a, 0), 0.06f, esf_alfa(pal.axis, 0.7f)));

  // 5–7: natal, topocentric and kind-5 glyphs, one pass in model order,
  // each glyph's glow before its billboard.
  for (const auto& l : m.layers) {
    const bool natal = l.kind == LayerKind::Bodies && l.source == "natal";
    const bool topo = l.kind == LayerKind::Bodies && l.source == "topocentric";
    const bool k5 = l.kind == LayerKind::Stars;
    if (!natal && !topo && !k5) continue;
    for (const auto& gl : l.glyphs) {
      // Glyphs are placed on the ecliptic itself, by longitude alone.
      const Vec3 d = esf_dir(gl.longitude, 0);
      if (k5) {
        g.glows.push_back(esf_sprite(d, 0.05f, {1.0f, 0.97f, 0.9f, 0.8f}));
        g.billboards.push_back(esf_sprite(d, 0.02f, {1, 1, 1, 1}));
        continue;
      }
      const Rgba c = pal.planet(gl.key);
      // Natal bodies stand at 1.03 and topocentric ones at 0.96, so the same planet in both layers
      // shows as two marks.
      if (natal) {
        g.glows.push_back(esf_sprite(1.03f * d, 0.16f, esf_alfa(c, 0.75f)));
        g.billboards.push_back(esf_sprite(1.03f * d, 0.07f, esf_alfa(c, 1.0f)));
      } else {
        g.glows.push_back(esf_sprite(0.96f * d, 0.08f, esf_alfa(c, 0.5f)));
        g.billboards.push_back(esf_sprite(0.96f * d, 0.045f, esf_alfa(c, 0.9f)));
      }
    }
  }
  // 8–9: the observer on the globe, the atmosphere.
  const Vec3 o = 0.2392f * esf_cenit(m);
  // 0.2392 is 1.04 times the globe's 0.23 model scale, which puts the observer just above the
  // surface; change the two together.
  g.billboards.push_back(esf_sprite(o, 0.02f, {1, 1, 1, 1}));
  g.glows.push_back(esf_sprite(o, 0.12f, {1.0f, 0.35f, 0.15f, 1.0f}));
  g.glows.push_back(esf_sprite(o, 0.05f, {1.0f, 0.9f, 0.6f, 1.0f}));
  g.glows.push_back(esf_sprite({0, 0, 0}, 0.621f, {0.35f, 0.62f, 1.0f, 0.9f}));

  esf_globo(g, m);
  return g;
}

// The camera moves by the inverse rotation while the sphere stays still, which looks the same as
// turning the sphere by q. q must be a unit quaternion for its conjugate to be its inverse; the
// identity puts the eye at (0, 0, distance).
fendrix_3d::camera::Camera3d camera_from_orient(const m3::Quat& q, float distance) {
  fendrix_3d::camera::Camera3d c;
  const m3::Quat inv = m3::conjugate(q);
  c.eye = m3::rotate(inv, {0, 0, distance});
  c.target = {0, 0, 0};
  c.up = m3::rotate(inv, {0, 1, 0});
  c.fov_y = 1.0471976f;
  c.near = 0.1f;
  c.far = 5000.0f;
  return c;
}

m3::Quat north_orient(const RenderModel& m) {
  // The result turns the zenith towards the viewer at +z with the ecliptic's north pole upwards.
  const Vec3 f = m3::normalize_or_zero(esf_cenit(m));
  constexpr float kR = std::numbers::sqrt2_v<float> / 2;
  if (std::abs(f.x) <= 1e-6f && std::abs(f.z) <= 1e-6f) {
    // The quarter turn about x that carries ±y to +z; for +y the sign the
    // application has always used.
    return f.y > 0 ? m3::Quat{-kR, 0, 0, -kR} : m3::Quat{-kR, 0, 0, kR};
  }
  // Removes from +y its part along f, leaving the nearest up direction at right angles to it: f =
  // (0, 0.6, 0.8) gives (0, 0.8, -0.6). With f along ±y nothing would be left to normalise, which
  // is why that case returned above.
  const Vec3 arriba = m3::normalize(Vec3{0, 1, 0} - f.y * f);
  return m3::rotation_between_pairs(f, arriba, {0, 0, 1}, {0, 1, 0});
}

std::vector<SphereLabel> sphere_labels(const RenderModel& m, const velmor_render::palette::Palette& pal) {
  static constexpr std::array<std::string_view, 12> kSignos{"aries", "taurus",      "gemini",    "cancer",
                                                             "leo",   "virgo",       "libra",     "scorpio",
                                                             "sagittarius", "capricorn", "aquarius", "pisces"};
  static constexpr std::array<std::string_view, 4> kAngulos{"Asc", "MC", "Dsc", "IC"};
  std::vector<SphereLabel> out;
  // Names sit in the middle of each 30° sign, so aries is at 15° and leo at 135°. Signs, angles
  // and bodies use the radii 1.18, 1.23 and 1.11 to keep apart.
  for (std::size_t i = 0; i < 12; ++i)
    out.push_back({Sign{kSignos[i]}, esf_alfa(pal.ring, 0.95f), 1.18f * esf_dir(30.0f * float(i) + 15.0f, 0), 22.0f});
  // kAngulos has to follow the order of m.angles.
  for (std::size_t i = 0; i < 4; ++i)
    out.push_back({Text{std::string(kAngulos[i])}, esf_alfa(pal.axis, 1.0f), 1.23f * esf_dir(m.angles[i], 0), 12.0f});
  for (const auto& l : m.layers) {
    if (l.kind != LayerKind::Bodies || l.source != "natal") continue;
    for (const auto& gl : l.glyphs) out.push_back({Body{gl.key}, {1, 1, 1, 1}, 1.11f * esf_dir(gl.longitude, 0), 20.0f});
  }
  return out;
}

std::optional<std::pair<float, float>> project_label(const m3::Vec3& p, const fendrix_compositor::PaintRect& r,
                                                     const m3::Quat& q, float distance) {
  // A point or an eye of no usable direction counts as direction zero: cosine 0, kept.
  const m3::Vec3 eye = camera_from_orient(q, distance).eye;
  // Hides labels on the far side of the sphere, with a margin: the limit of -0.05 lets one go
  // about 3° past the sideways position before it vanishes.
  if (m3::dot(m3::normalize_or_zero(p), m3::normalize_or_zero(eye)) < -0.05f) return std::nullopt;
  return project_point(p, r, q, distance);
}

std::optional<std::pair<float, float>> project_point(const m3::Vec3& p, const fendrix_compositor::PaintRect& r,
                                                     const m3::Quat& q, float distance) {
  if (!(r.w >= 1.0f) || !(r.h >= 1.0f)) return std::nullopt;
  const auto cam = camera_from_orient(q, distance);
  const m3::Vec4 clip = cam.view_proj(r.w / r.h) * m3::Vec4{p.x, p.y, p.z, 1.0f};
  // A point level with or behind the eye would divide by zero or come out mirrored; NaN is
  // rejected too.
  if (!(clip.w > 0.001f)) return std::nullopt;
  const float x = clip.x / clip.w, y = clip.y / clip.w;
  // The visible range is ±1; the extra 0.3 lets a label slide past the edge instead of vanishing
  // at it.
  if (!(std::abs(x) <= 1.3f) || !(std::abs(y) <= 1.3f)) return std::nullopt;
  // Clip y grows upwards and screen y downwards, hence the flip: (0, 0.5) in an 800 × 600
  // rectangle at the origin gives (400, 150).
  return std::pair{r.x + r.w * (x * 0.5f + 0.5f), r.y + r.h * (1.0f - (y * 0.5f + 0.5f))};
}

}  // namespace velmor_app_fendrix::sphere_gpu
