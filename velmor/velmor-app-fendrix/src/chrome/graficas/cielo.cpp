/*
 * Draws the local sky as a flat disc, either the half above the horizon or the half below it, with
 * a button to switch between them. Positions go from right ascension and declination to altitude
 * and azimuth, then to a point on the disc; whatever lies in the other half projects to nothing
 * and is left out. SkyPainter paints the grid, figures, bright stars, bodies and labels into the
 * vector scene, while StarPainter sends the star list through a GPU batch. Both derive their disc
 * from sky_disc with the same zoom, pan and half, which keeps the two drawings aligned.
 */
#include "velmor_app_fendrix/chrome/graficas/cielo.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "fendrix_layout/style.hpp"
#include "fendrix_text/draw.hpp"
#include "mordet_render/color.hpp"
#include "mordet_render/gpu_canvas.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"
#include "../../sphere_gpu/estrellas_brillantes.hpp"
#include "velmor_app_fendrix/format.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_render/colocar.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::graficas {

namespace {
// The same 26 stars the GPU sphere shows.
constexpr std::array<BrightStar, 26> sk_brillantes() {
  std::array<BrightStar, 26> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto& e = sphere_gpu::detail::kEstrellasBrillantes[i];
    out[i] = {e.nombre, e.ra, e.dec, e.mag};
  }
  return out;
}
}  // namespace

// constinit makes the copy happen at compile time, so a source table with fewer than 26 entries
// would stop the build instead of being read past its end. It also means the array is ready before
// any dynamic initialisation runs.
constinit const std::array<BrightStar, 26> BRIGHT_STARS = sk_brillantes();

namespace {

namespace sk_fl = fendrix_layout;
namespace sk_fc = fendrix_compositor;
namespace sk_geo = platform_geometry;
namespace sk_vs = platform_vector_scene;

// Multiply degrees by this to get radians; dividing by it goes back.
constexpr double kSkRad = std::numbers::pi / 180.0;

// Result in [0, 360): -15 becomes 345. A negative value too small to change 360 when added would
// give 360 itself, which the last line turns into 0.
double sk_norm360(double x) {
  double r = std::fmod(x, 360.0);
  if (r < 0.0) r += 360.0;
  return r >= 360.0 ? 0.0 : r;
}

// An 8-bit colour.
sk_vs::Color sk_rgb8(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}
// A snapped theme colour at the 8-bit alpha a.
sk_vs::Color sk_alfa(const Color& c, int a) { return {c.r, c.g, c.b, static_cast<float>(a) / 255.0f}; }
sk_vs::Color sk_propio(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// A palette colour in 8 bits, at the 8-bit alpha a or its own.
sk_vs::Color sk_paleta(const velmor_render::draw::Rgba& c, std::optional<int> a = std::nullopt) {
  // Alpha is brought into range before quantising; when `a` is given, it replaces the palette's
  // alpha altogether.
  const auto q = mordet_render::color::quantize({c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)});
  return {q.r, q.g, q.b, a ? static_cast<float>(*a) / 255.0f : q.a};
}

// Round caps matter here because polylines are drawn as separate segments: the caps fill the notch
// where two of them meet at an angle.
sk_geo::Stroke sk_trazo(double width) {
  sk_geo::Stroke s = sk_geo::Stroke::of_width(width);
  s.join = sk_geo::Join::Round;
  s.start_cap = s.end_cap = sk_geo::Cap::Round;
  s.miter_limit = 4.0;
  return s;
}

void sk_disco(sk_vs::Scene& scene, double x, double y, double r, sk_vs::Color c) {
  scene.fill(sk_vs::Fill::NonZero, sk_geo::Affine::identity(), c, std::nullopt, sk_geo::Circle{{x, y}, r});
}
void sk_circulo(sk_vs::Scene& scene, double x, double y, double r, double width, sk_vs::Color c) {
  scene.stroke(sk_trazo(width), sk_geo::Affine::identity(), c, std::nullopt, sk_geo::Circle{{x, y}, r});
}
void sk_linea(sk_vs::Scene& scene, double x0, double y0, double x1, double y1, double width, sk_vs::Color c) {
  scene.stroke(sk_trazo(width), sk_geo::Affine::identity(), c, std::nullopt, sk_geo::Line{{x0, y0}, {x1, y1}});
}

// Left-aligned text with its box's corner at (x, y).
void sk_texto(sk_vs::Scene& scene, fendrix_text::Typesetter& ts, double x, double y, std::string_view text, float size,
              sk_vs::Color c) {
  fendrix_text::TextBlock b;
  b.text = text;
  b.size = size;
  b.color = c;
  fendrix_text::draw_layout(scene, fendrix_text::layout_block(ts, b), c, x, y);
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). "30°" is four bytes but
// counts as 3.
std::size_t sk_caracteres(std::string_view s) {
  std::size_t n = 0;
  for (const unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

// Disc radius in units of u, for drawing and for label placement alike. A key outside the table
// gets 1.2.
float sk_factor(std::string_view key) {
  struct Par {
    std::string_view key;
    float k;
  };
  static constexpr std::array<Par, 10> kFactores = {{{"sun", 2.7f},
                                                     {"moon", 2.4f},
                                                     {"mercury", 1.05f},
                                                     {"venus", 1.8f},
                                                     {"mars", 1.4f},
                                                     {"jupiter", 1.9f},
                                                     {"saturn", 1.6f},
                                                     {"uranus", 1.1f},
                                                     {"neptune", 1.1f},
                                                     {"pluto", 0.85f}}};
  for (const Par& p : kFactores)
    if (p.key == key) return p.k;
  return 1.2f;
}

// Painted from the halo up: a faint disc of 1.9 r, the solid disc, then its rim. The extra marks
// for Saturn and the Sun come last and so lie over the disc.
void sk_cuerpo(sk_vs::Scene& scene, const detail::SkyBody& b, detail::SkyPoint p, double u,
               const velmor_render::palette::Palette& palette) {
  const double r = sk_factor(b.key) * u;
  const auto planeta = palette.planet(b.key);
  sk_disco(scene, p.x, p.y, 1.9 * r, sk_paleta(planeta, 45));
  sk_disco(scene, p.x, p.y, r, sk_paleta(planeta));
  sk_circulo(scene, p.x, p.y, r, 1.0, sk_paleta(planeta, 229));
  if (b.key == "saturn") {
    // Transforms apply from right to left: the circle is flattened to 0.42 of its height, tilted
    // by -0.5 radians, then moved to the body. Another order would shear the ring or shift it away
    // from the body.
    const sk_geo::Affine xf =
        sk_geo::Affine::translate(p.x, p.y) * sk_geo::Affine::rotate(-0.5) * sk_geo::Affine::scale(1.0, 0.42);
    scene.stroke(sk_trazo(1.0), xf, sk_paleta(planeta, 229), std::nullopt, sk_geo::Circle{{0.0, 0.0}, 1.7 * r});
  }
  if (b.key == "sun") {
    // Eight rays at 45-degree steps, from 1.4 r to 2.2 r, so they begin inside the halo and end
    // just outside it.
    for (int j = 0; j < 8; ++j) {
      const double t = j * std::numbers::pi / 4.0;
      sk_linea(scene, p.x + 1.4 * r * std::cos(t), p.y + 1.4 * r * std::sin(t), p.x + 2.2 * r * std::cos(t),
               p.y + 2.2 * r * std::sin(t), 1.0, sk_paleta(planeta, 216));
    }
  }
}

// The disc's radius of a body as sk_cuerpo draws it (its halo 1.9 times that).
double sk_radio(const detail::SkyBody& b, double u) { return sk_factor(b.key) * u; }

}  // namespace

namespace detail {

// Takes and returns degrees. The hour angle is sidereal time minus right ascension; atan2 then
// measures azimuth from the south, and adding 180 makes it run from north through east. For a body
// on the meridian at declination 0, seen from latitude 40, atan2 gives 0, so the azimuth is 180
// and the altitude 50.
Horizontal equatorial_to_horizontal(double ra, double dec, double lst, double lat) {
  const double h = sk_norm360(lst - ra) * kSkRad;
  const double d = dec * kSkRad, f = lat * kSkRad;
  // Rounding can push the sum slightly past 1 near the zenith, and asin would then return NaN; the
  // clamp prevents that.
  const double s = std::clamp(std::sin(d) * std::sin(f) + std::cos(d) * std::cos(f) * std::cos(h), -1.0, 1.0);
  const double az = std::atan2(std::sin(h), std::sin(f) * std::cos(h) - std::tan(d) * std::cos(f)) / kSkRad + 180.0;
  return {std::asin(s) / kSkRad, sk_norm360(az)};
}

// For points on the ecliptic itself, with latitude 0. The longitude is in degrees but the
// obliquity in radians. Longitude 90 gives right ascension 90 and a declination equal to the
// obliquity.
Equatorial ecliptic_to_equatorial(double lon, double eps_rad) {
  const double l = lon * kSkRad;
  return {sk_norm360(std::atan2(std::cos(eps_rad) * std::sin(l), std::cos(l)) / kSkRad),
          std::asin(std::sin(eps_rad) * std::sin(l)) / kSkRad};
}

// Pan moves the centre and zoom scales just the radius, so zooming leaves the disc's centre in
// place. An 800 by 600 rect at zoom 1 gives a radius of 252. Pan must be in the same units as the
// rect.
SkyDisc sky_disc(sk_fc::PaintRect rect, double zoom, std::array<float, 2> pan, bool nadir) {
  return {rect.x + rect.w / 2.0 + pan[0], rect.y + rect.h / 2.0 + pan[1],
          std::min(rect.w, rect.h) * 0.42 * zoom, nadir};
}

// Distance from the centre is linear in altitude: 90 falls on the centre, 45 halfway out, and
// values near 0 close to the rim. North is up and east to the right. The negated test turns away
// NaN as well as the horizon and what lies below it.
std::optional<SkyPoint> zenith_projection(double alt, double az, const SkyDisc& d) {
  if (!(alt > 0.0)) return std::nullopt;
  const double rho = (90.0 - alt) * d.r / 90.0, a = az * kSkRad;
  return SkyPoint{d.cx + rho * std::sin(a), d.cy - rho * std::cos(a)};
}

// The lower half, with -90 at the centre; an altitude of -30 lands at two thirds of the radius.
// East is on the left here, the mirror image of the zenith view. An altitude of exactly 0 belongs
// to neither half.
std::optional<SkyPoint> nadir_projection(double alt, double az, const SkyDisc& d) {
  if (!(alt < 0.0)) return std::nullopt;
  const double rho = (alt + 90.0) * d.r / 90.0, a = az * kSkRad;
  return SkyPoint{d.cx - rho * std::sin(a), d.cy - rho * std::cos(a)};
}

std::optional<SkyPoint> sky_project(double alt, double az, const SkyDisc& d) {
  return d.nadir ? nadir_projection(alt, az, d) : zenith_projection(alt, az, d);
}

std::optional<SkyPoint> sky_project(const Equatorial& p, const SkyFrame& f) {
  const Horizontal h = equatorial_to_horizontal(p.ra, p.dec, f.lst, f.lat);
  return sky_project(h.alt, h.az, f.disc);
}

// From -80 to 80 degrees in steps of 10, 17 points, stopping short of the poles, where the twelve
// lines would crowd together.
std::vector<Equatorial> hour_circle_points(double ra) {
  std::vector<Equatorial> out;
  out.reserve(17);
  for (int k = -8; k <= 8; ++k) out.push_back({ra, 10.0 * k});
  return out;
}

// 73 points for 72 steps: the last, at 360, repeats the first so that the polyline closes.
std::vector<Equatorial> declination_circle_points(double dec) {
  std::vector<Equatorial> out;
  out.reserve(73);
  for (int k = 0; k <= 72; ++k) out.push_back({5.0 * k, dec});
  return out;
}

// One point every 2 degrees of longitude; the 181st coincides with the first and closes the curve.
std::vector<Equatorial> ecliptic_points(double eps_rad) {
  std::vector<Equatorial> out;
  out.reserve(181);
  for (int i = 0; i <= 180; ++i) out.push_back(ecliptic_to_equatorial(2.0 * i, eps_rad));
  return out;
}

// Here (x, y) is the centre of the label, unlike sk_texto, which takes a corner. The box is one
// full type size wide per character, which gives the centred text room without measuring it.
void sky_label(sk_vs::Scene& scene, fendrix_text::Typesetter& ts, double x, double y, std::string_view text,
               float size, sk_vs::Color colour) {
  const float w = static_cast<float>(sk_caracteres(text)) * size;
  fendrix_text::TextBlock b;
  b.text = text;
  b.size = size;
  b.color = colour;
  b.max_width = w;
  b.align = fendrix_text::TextAlign::Center;
  fendrix_text::draw_layout(scene, fendrix_text::layout_block(ts, b), colour, x - w / 2.0, y - size / 2.0);
}

// A segment is drawn when both its ends are visible. Storing a hidden point as an empty `prev`
// breaks the line there, so the two visible parts of a circle aren't joined across the disc. A
// line that crosses the horizon ends at its last visible sample, a little short of the rim.
void sky_polyline(sk_vs::Scene& scene, const SkyFrame& frame, std::span<const Equatorial> points, double width,
                  sk_vs::Color colour) {
  std::optional<SkyPoint> prev;
  for (const Equatorial& e : points) {
    const auto p = sky_project(e, frame);
    if (p && prev) sk_linea(scene, prev->x, prev->y, p->x, p->y, width, colour);
    prev = p;
  }
}

std::vector<SkyBody> sky_bodies(const astroview::AstroState& s) {
  std::vector<SkyBody> out;
  out.reserve(s.cielo.size());
  for (const auto& [body, pos] : s.cielo) out.push_back({std::string(astroview::clave_cuerpo(body)), pos.alt_deg, pos.az_deg});
  return out;
}

// Paints back to front: sky, grid, ecliptic, figures, stars, horizon marks, bodies, then names and
// caption. The rect is handed to the slot first, when there is one, so it holds the area of the
// latest paint.
void SkyPainter::operator()(sk_vs::Scene& scene, fendrix_text::Typesetter& ts, sk_fc::PaintRect rect) const {
  if (slot) slot->poner(model::Rect4{rect.x, rect.y, rect.w, rect.h});
  // The node's corner radius is 3; its own drawing stays inside it too.
  const sk_geo::RoundedRect borde{{rect.x, rect.y, double(rect.x) + rect.w, double(rect.y) + rect.h},
                                  sk_geo::RoundedRectRadii::uniform(3.0)};
  // Clips what follows to the rounded box, which matters once zoom or pan takes the disc past its
  // edges. It must be matched by the pop_layer at the end.
  scene.push_layer(sk_vs::BlendMode{}, 1.0f, sk_geo::Affine::identity(), borde);

  const SkyFrame f{sky_disc(rect, zoom, pan, nadir), lst, lat};
  const SkyDisc& d = f.disc;
  sk_disco(scene, d.cx, d.cy, d.r, dark ? sk_rgb8(7, 9, 16, 255) : sk_rgb8(232, 238, 246, 255));

  // An hour circle here runs from pole to pole, half a great circle, so twelve at 30-degree steps
  // go all the way round.
  for (int i = 0; i < 12; ++i) sky_polyline(scene, f, hour_circle_points(30.0 * i), 0.5, sk_alfa(fg_muted, 35));
  for (const double dec : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
    // The celestial equator gets a wider and stronger line than the other parallels.
    const bool ecuador = dec == 0.0;
    sky_polyline(scene, f, declination_circle_points(dec), ecuador ? 0.7 : 0.5, sk_alfa(fg_muted, ecuador ? 56 : 35));
  }
  sky_polyline(scene, f, ecliptic_points(kSkyObliquityRad), 1.1, sk_rgb8(237, 188, 91, 140));

  // The dot grows with the disc but keeps a minimum of 0.7, which applies while the radius is
  // under 200.
  const double punto = std::max(0.0035 * d.r, 0.7);
  const sk_vs::Color c_punto = dark ? sk_rgb8(198, 209, 242, 127) : sk_rgb8(51, 61, 86, 127);
  std::vector<std::optional<SkyPoint>> vistos;
  for (const auto& figura : CONSTELLATION_FIGURES) {
    for (const auto& linea : figura.polylines) {
      // One buffer serves every polyline. Hidden vertices stay in it as empty entries, so that
      // neighbours in the buffer are neighbours in the figure and no line jumps over a gap. Lines
      // go first and dots after, on top of them.
      vistos.clear();
      for (const auto& [ra, dec] : linea) vistos.push_back(sky_project(Equatorial{ra, dec}, f));
      for (std::size_t i = 1; i < vistos.size(); ++i)
        if (vistos[i - 1] && vistos[i])
          sk_linea(scene, vistos[i - 1]->x, vistos[i - 1]->y, vistos[i]->x, vistos[i]->y, 0.6, sk_alfa(fg_muted, 86));
      for (const auto& p : vistos)
        if (p) sk_disco(scene, p->x, p->y, punto, c_punto);
    }
  }

  // The bright stars' names wait for the bodies': theirs are placed first.
  struct NombreDeEstrella {
    std::string_view nombre;
    double x, y;
  };
  std::vector<NombreDeEstrella> estrellas_con_nombre;
  for (const BrightStar& s : BRIGHT_STARS) {
    const auto p = sky_project(Equatorial{s.ra, s.dec}, f);
    if (!p) continue;
    // Maps magnitude, where lower is brighter, to a brightness from about 0.18 to 1. Magnitude
    // -1.6 or less gives 1, and from about 1.39 up the 0.12 floor applies. Magnitude 0 gives 1.8 /
    // 3.4 = 0.53, raised to 0.8 about 0.60, hence an alpha near 0.82 and a radius near 0.0138 of
    // the disc's.
    const double b = std::pow(std::min(1.0, std::max(0.12, (1.8 - s.mag) / 3.4)), 0.8);
    const double alfa = std::clamp(0.55 + 0.45 * b, 0.0, 1.0);
    const double r = (0.006 + 0.013 * b) * d.r;
    const auto color = [&](double a) {
      const int a8 = static_cast<int>(std::lround(a * 255.0));
      return dark ? sk_rgb8(219, 229, 255, a8) : sk_rgb8(25, 33, 56, a8);
    };
    sk_disco(scene, p->x, p->y, r, color(alfa));
    // Stars brighter than 0.6 also get a cross of light, and those brighter than 1.0 a name. The
    // stored y is the wished centre of that name, 6 units above the star's edge.
    if (s.mag < 0.6f) {
      const sk_vs::Color cruz = color(std::clamp(0.6 * alfa, 0.0, 1.0));
      sk_linea(scene, p->x - 2.6 * r, p->y, p->x + 2.6 * r, p->y, 0.8, cruz);
      sk_linea(scene, p->x, p->y - 2.6 * r, p->x, p->y + 2.6 * r, 0.8, cruz);
    }
    if (s.mag < 1.0f) estrellas_con_nombre.push_back({s.name, p->x, p->y - r - 6.0});
  }

  sk_circulo(scene, d.cx, d.cy, d.r, 1.4, sk_alfa(border, 229));
  for (const int alt : {30, 60}) {
    // Uses the projection's linear scale, so the 30 and 60 degree circles lie at two thirds and
    // one third of the radius. In the nadir view they mark the same angles below the horizon. The
    // text is raised by 4.25, half its size, to centre it on the circle's top.
    const double rr = d.r * (90.0 - alt) / 90.0;
    sk_circulo(scene, d.cx, d.cy, rr, 0.6, sk_alfa(border, 127));
    sk_texto(scene, ts, d.cx + 3.0, d.cy - rr - 4.25, fmt::format("{}°", alt), 8.5f, sk_alfa(fg_muted, 178));
  }
  sk_linea(scene, d.cx - d.r, d.cy, d.cx + d.r, d.cy, 0.6, sk_alfa(border, 127));
  sk_linea(scene, d.cx, d.cy - d.r, d.cx, d.cy + d.r, 0.6, sk_alfa(border, 127));

  static constexpr std::array<std::pair<std::string_view, double>, 4> kRumbos = {
      {{"N", 0.0}, {"E", 90.0}, {"S", 180.0}, {"O", 270.0}}};
  for (const auto& [letra, az] : kRumbos) {
    // East and west change sides in the nadir view, as they do in nadir_projection; without this
    // sign the letters would contradict the sky.
    const double a = az * kSkRad, lado = nadir ? -1.0 : 1.0;
    const SkyPoint q{d.cx + lado * d.r * std::sin(a), d.cy - d.r * std::cos(a)};
    // Pushes the letter 6 percent of the radius outside the rim, along the line from the centre.
    sky_label(scene, ts, d.cx + 1.06 * (q.x - d.cx), d.cy + 1.06 * (q.y - d.cy), letra, 13.0f, sk_propio(fg_muted));
  }

  const double u = 0.011 * d.r;
  // The pointers refer to elements of `bodies`, which isn't changed while painting, so they stay
  // valid until the labels are done.
  std::vector<std::pair<SkyPoint, const SkyBody*>> vistos_cuerpos;
  for (const SkyBody& b : bodies)
    if (const auto p = sky_project(b.alt, b.az, d)) {
      sk_cuerpo(scene, b, *p, u, palette);
      vistos_cuerpos.emplace_back(*p, &b);
    }
  // Each name above its body, moved where two would touch (bodies close in
  // the sky: Mercury by the Sun) and kept clear of every body's disc; then
  // the bright stars' names, clear of those.
  std::vector<velmor_render::colocar::Caja> discos, deseos;
  std::vector<std::string> nombres;
  for (const auto& [p, b] : vistos_cuerpos) {
    const double r = sk_radio(*b, u);
    // The obstacle is the bare disc, without the halo. The wished name box is 10 high with its
    // centre 7 above the disc, hence the 7 and the 5 taken from its top.
    discos.push_back({p.x - r, p.y - r, 2.0 * r, 2.0 * r});
    nombres.emplace_back(format::simbolo_cuerpo(b->key));
    const double w = fendrix_text::text_width_with(ts, nombres.back(), 10.0f) + 2.0;
    deseos.push_back({p.x - w / 2.0, p.y - r - 7.0 - 5.0, w, 10.0});
  }
  // Marks where body names end and star names begin. `nombres` and `deseos` must grow together,
  // because the placed boxes are matched to their text by index.
  const std::size_t de_cuerpos = deseos.size();
  for (const auto& e : estrellas_con_nombre) {
    nombres.emplace_back(e.nombre);
    const double w = fendrix_text::text_width_with(ts, e.nombre, 9.0f) + 2.0;
    deseos.push_back({e.x - w / 2.0, e.y - 4.5, w, 9.0});
  }
  const auto puestos = velmor_render::colocar::colocar_cajas(deseos, {rect.x, rect.y, rect.w, rect.h}, 2.0, discos);
  for (std::size_t i = 0; i < puestos.size(); ++i) {
    // A name without a place is left out rather than drawn over something else.
    if (!puestos[i]) continue;
    const double cx = puestos[i]->x + puestos[i]->w / 2.0, cy = puestos[i]->y + puestos[i]->h / 2.0;
    if (i < de_cuerpos)
      sky_label(scene, ts, cx, cy, nombres[i], 10.0f, sk_propio(fg_text));
    else
      sky_label(scene, ts, cx, cy, nombres[i], 9.0f, sk_alfa(fg_muted, 216));
  }

  // The caption names the half on view and is centred 10 above the bottom edge: 4.75 is half its
  // type size. It stays put under pan and zoom because it hangs from the rect, not the disc.
  sk_texto(scene, ts, rect.x + 8.0, rect.y + rect.h - 10.0 - 4.75,
           volka_localize::t(nadir ? "velmor-nadir" : "velmor-zenith"), 9.5f, sk_alfa(fg_muted, 216));
  scene.pop_layer();
}

// Copies what painting needs out of the model and theme. With no astro state the bodies stay empty
// and the sidereal time and latitude keep their initial values; sky_canvas returns before that
// case can arise.
SkyPainter sky_painter(const model::Model& m, const fendrix_theme::Theme& theme) {
  SkyPainter p;
  if (m.astro) {
    p.bodies = sky_bodies(*m.astro);
    p.lst = m.astro->lst_deg;
    p.lat = m.astro->lat_deg;
  }
  p.slot = m.graphic_rect;
  p.zoom = m.zoom;
  p.fg_muted = rgba_of(theme.fg_muted);
  p.border = rgba_of(theme.border);
  p.fg_text = rgba_of(theme.fg_text);
  p.palette = graphics_palette(m);
  p.pan = m.pan;
  p.nadir = m.sky_nadir;
  p.dark = m.cfg.theme_dark;
  return p;
}

// Limits the GPU stars to the canvas box, cut to the target. The near edges round up to an even
// pixel and the far ones down, so the result doesn't reach outside the rect: x 101 with width 200
// gives 102 to 301, 199 pixels. A box with no area left returns nothing.
std::optional<fendrix_raster::gpu::ScissorRect> star_scissor(sk_fc::PaintRect rect, std::uint32_t width,
                                                             std::uint32_t height) {
  auto hasta = [](double v, std::uint32_t limite) { return std::clamp(v, 0.0, static_cast<double>(limite)); };
  const double x0 = std::ceil(hasta(rect.x, width) / 2.0) * 2.0, y0 = std::ceil(hasta(rect.y, height) / 2.0) * 2.0;
  const double x1 = std::floor(hasta(double(rect.x) + rect.w, width));
  const double y1 = std::floor(hasta(double(rect.y) + rect.h, height));
  if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
  return fendrix_raster::gpu::ScissorRect{static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
                                          static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)};
}

std::size_t fill_star_batch(fendrix_raster::gpu::GpuBatch& batch, const SkyDisc& disc,
                            std::span<const velmor_canvas_fendrix::estrellas::EstrellaHorizontal> stars,
                            float escala) {
  // The storage is counted in bytes, so the reservation is stars times bytes per rect on top of
  // what the batch already holds.
  batch.rects.reserve(batch.rects.size() + stars.size() * fendrix_raster::gpu::kRectBytes);
  mordet_render::gpu_canvas::GpuSceneCanvas canvas(batch);
  return velmor_canvas_fendrix::estrellas::pintar_estrellas(canvas, {disc.cx, disc.cy, disc.r, disc.nadir}, stars,
                                                            9.0f, escala);
}

void StarPainter::operator()(const sk_fc::GpuTarget& target, sk_fc::PaintRect rect, std::uint32_t width,
                             std::uint32_t height) const {
  // The checks run from cheap to costly: no stars, an incomplete target or an empty scissor end
  // the call before pipelines are asked for, and without pipelines nothing is drawn.
  if (!stars || stars->empty()) return;
  if (!target.device || !target.queue || !target.encoder || !target.view) return;
  const auto recorte = star_scissor(rect, width, height);
  if (!recorte) return;
  const float k = target.scale;
  // The rect is in window pixels while pan is kept unscaled, so pan is multiplied by the target's
  // scale: a pan of 10 at scale 2 is 20 pixels. Zoom is a ratio and needs no scaling. Skipping
  // this would let the stars drift away from the figures on dense screens.
  const SkyDisc d = sky_disc(rect, zoom, {pan[0] * k, pan[1] * k}, nadir);
  auto pipelines = pipelines_estrellas(*target.device);
  if (!pipelines) return;
  fendrix_raster::gpu::GpuBatch batch(std::move(pipelines));
  batch.scissor = recorte;
  fill_star_batch(batch, d, *stars, k);
  // The batch holds window pixels: the flush's extent is the whole target's.
  fendrix_raster::gpu::flush(std::move(batch), *target.device, *target.queue, *target.encoder, *target.view,
                             static_cast<float>(width), static_cast<float>(height), platform_gpu::LoadOp::load());
}

// Takes the same zoom, pan and half as sky_painter; a difference in any of them would separate the
// GPU stars from the vector sky.
StarPainter star_painter(const model::Model& m) { return {m.estrellas, m.zoom, m.pan, m.sky_nadir}; }

}  // namespace detail

// Until the astro state exists this shows a single line of text, since the painters would have no
// time or place to project from. Afterwards it stacks the button row and the canvas.
Vista sky_canvas(const model::Model& m, const fendrix_theme::Theme& theme, float size, bool fill) {
  if (!m.astro) {
    std::vector<Vista> filas;
    filas.push_back(view::line<Msg>(volka_localize::t("velmor-sky-computing"), 12.0f, theme.fg_muted));
    return view::tile_container<Msg>(std::move(filas));
  }
  Vista lienzo;
  lienzo.style.display = sk_fl::Display::Flex;
  lienzo.style.size = {sk_fl::Dimension::percent(1.0f), sk_fl::Dimension::percent(1.0f)};
  // A zero minimum lets the canvas shrink with its container instead of holding its content size.
  lienzo.style.min_size = {sk_fl::Dimension::length(0.0f), sk_fl::Dimension::length(0.0f)};
  lienzo.style.flex_grow = 1.0f;
  lienzo.corner_radius = 3.0;
  lienzo.clip_children = true;
  lienzo.background = canvas_background(m);
  lienzo = std::move(lienzo)
               .draggable_at([](sk_fc::DragPhase fase, float dx, float dy, float, float) -> std::optional<Msg> {
                 // Just movement produces a message, and it carries the step dx, dy; the pointer
                 // position in the last two arguments is ignored.
                 if (fase != sk_fc::DragPhase::Move) return std::nullopt;
                 return model::msg::GraphicPan{dx, dy};
               })
               .paint_with(detail::sky_painter(m, theme))
               .gpu_paint_with(detail::star_painter(m));

  Vista boton =
      Vista{}.with_text(volka_localize::t(m.sky_nadir ? "velmor-see-zenith" : "velmor-see-nadir"), 11.0f, theme.fg_text);
  boton.style.size = {sk_fl::Dimension::automatic(), sk_fl::Dimension::length(24.0f)};
  boton.style.padding = {sk_fl::LengthPercentage::length(10.0f), sk_fl::LengthPercentage::length(10.0f),
                         sk_fl::LengthPercentage::length(0.0f), sk_fl::LengthPercentage::length(0.0f)};
  boton.style.flex_shrink = 0.0f;
  boton.style.align_items = sk_fl::AlignItems::Center;
  boton.style.justify_content = sk_fl::JustifyContent::Center;
  boton.corner_radius = 4.0;
  boton.background = theme.bg_panel;
  boton.hover_background = theme.bg_row_hover;
  boton = std::move(boton).role(sk_fc::Role::Button).with_on_click(model::msg::SkyNadirToggle{});

  Vista fila = Vista{}.with_children({});
  fila.children.push_back(std::move(boton));
  // The row is 26 high for a 24 button, and it may not shrink, so a short window takes its height
  // from the canvas.
  fila.style.size = {sk_fl::Dimension::automatic(), sk_fl::Dimension::length(26.0f)};
  fila.style.gap = {sk_fl::LengthPercentage::length(6.0f), sk_fl::LengthPercentage::length(6.0f)};
  fila.style.align_items = sk_fl::AlignItems::Center;
  fila.style.flex_shrink = 0.0f;
  return canvas_column(std::move(fila), std::move(lienzo), size, fill);
}

}  // namespace velmor_app_fendrix::chrome::graficas
