/*
 * Draws a world map crossed by the lines where each body culminates, rises or sets. A snapshot of
 * the chart, zoom, pan and ink goes in; planear turns it into a list of traces and labels, and
 * reproducir replays that list into the scene, so the geometry is settled before anything is
 * drawn. Traces are kept in map units, 320 by 160, and scaled on drawing, which is why line widths
 * are divided by the scale; labels are already in canvas coordinates. The order of the list is the
 * painting order: land, grid, natal lines, topocentric lines, then the birthplace.
 */
#include "velmor_app_fendrix/astrocarto.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <fmt/format.h>

#include "detail/astrocarto_plan.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_text/draw.hpp"
#include "kirvan_geo_core/basemap.hpp"
#include "platform_base/number_text.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"
#include "velmor_astrocartography/astrocartography.hpp"

namespace velmor_app_fendrix::astrocarto {

namespace {

namespace geo = platform_geometry;
namespace vs = platform_vector_scene;
using detail::Capa;
using detail::Plan;
using detail::Trazo;

// Colours are bytes, and the key must match the glyph key exactly, since color_de_cuerpo compares
// whole strings.
struct ColorCuerpo {
  std::string_view key;
  std::uint8_t r, g, b;
};
constexpr ColorCuerpo kColoresCuerpo[] = {
    {"sun", 255, 200, 60},    {"moon", 200, 210, 220},   {"mercury", 180, 180, 180}, {"venus", 120, 220, 130},
    {"mars", 230, 90, 90},    {"jupiter", 240, 170, 80}, {"saturn", 180, 150, 90},   {"uranus", 100, 220, 220},
    {"neptune", 100, 130, 230}, {"pluto", 170, 90, 130},
};

constexpr double kRadPorGrado = std::numbers::pi / 180.0;

// The ink at one alpha, in 255ths.
vs::Color tinta(const Mapa& m, std::uint8_t alpha) { return vs::Color::rgba8(m.ink[0], m.ink[1], m.ink[2], alpha); }

geo::Point punto(double lon, double lat) {
  const auto [x, y] = velmor_astrocartography::project_lon_lat(lon, lat);
  return {x, y};
}

// Builds a stroke-only trace: relleno stays unset, so reproducir skips the fill. An empty guion
// means a solid line. The body key is copied into the trace, so the plan does not depend on the
// caller's text.
Trazo trazo_linea(Capa capa, std::string_view cuerpo, geo::BezPath camino, vs::Color color, double ancho,
                  std::vector<double> guion = {}) {
  Trazo t;
  t.capa = capa;
  t.cuerpo = std::string(cuerpo);
  t.camino = std::move(camino);
  t.linea = color;
  t.ancho = ancho;
  t.guion = std::move(guion);
  return t;
}

// Reads y at longitude 0 and uses it across the full width, which holds because the projection
// gives a latitude the same y at every longitude. meridiano relies on the same property for x.
geo::BezPath paralelo(double lat) {
  const double y = punto(0.0, lat).y;
  geo::BezPath p;
  p.move_to({0.0, y});
  p.line_to({velmor_astrocartography::kMapWidth, y});
  return p;
}

geo::BezPath meridiano(double lon) {
  const double x = punto(lon, 0.0).x;
  geo::BezPath p;
  p.move_to({x, 0.0});
  p.line_to({x, velmor_astrocartography::kMapHeight});
  return p;
}

// Measures how far v/30 lies from its whole part: 60 gives 0 and passes, 45 gives 0.5 and fails.
// Truncating toward zero makes negative multiples work too, so -150 passes.
bool multiplo_de_30(double v) { return std::fabs(v / 30.0 - std::trunc(v / 30.0)) <= 0.000001; }

void tierra(Plan& plan, const Mapa& m, const kirvan_geo_core::tipos::MapData& mundo) {
  const vs::Color relleno = tinta(m, 38), borde = tinta(m, 150);
  for (const auto& poligono : mundo.polygons)
    for (const auto& anillo : poligono) {
      // Also protects the read of the first point below, which an empty ring does not have.
      if (anillo.size() < 2) continue;
      Trazo t;
      t.capa = Capa::Tierra;
      t.camino.move_to(punto(anillo[0][0], anillo[0][1]));
      for (std::size_t i = 1; i < anillo.size(); ++i) t.camino.line_to(punto(anillo[i][0], anillo[i][1]));
      t.camino.close_path();
      t.relleno = relleno;
      t.linea = borde;
      // The drawing transform multiplies widths by s, so dividing by s here leaves 0.6·k on the
      // canvas whatever the zoom.
      t.ancho = 0.6 * plan.k / plan.s;
      plan.trazos.push_back(std::move(t));
    }
}

void reticula(Plan& plan, const Mapa& m) {
  const double k = plan.k, s = plan.s;
  // Below a zoom of 2.5 the step is 0 and the minor grid is left out; the test on paso also keeps
  // the loops from running with a zero step.
  const int paso = m.zoom >= 5.0f ? 5 : m.zoom >= 2.5f ? 10 : 0;
  if (paso > 0) {
    const vs::Color c = tinta(m, 38);
    for (int lat = -85; lat <= 85; lat += paso)
      if (!multiplo_de_30(lat)) plan.trazos.push_back(trazo_linea(Capa::Menor, {}, paralelo(lat), c, 0.4 * k / s));
    // Multiples of 30 are left to the major grid. With a step of 10 this draws -170 and -160,
    // skips -150, and goes on with -140.
    for (int lon = -180; lon <= 180; lon += paso)
      if (!multiplo_de_30(lon)) plan.trazos.push_back(trazo_linea(Capa::Menor, {}, meridiano(lon), c, 0.4 * k / s));
  }
  const vs::Color c = tinta(m, 80);
  for (int lat = -60; lat <= 60; lat += 30)
    plan.trazos.push_back(trazo_linea(Capa::Mayor, {}, paralelo(lat), c, (lat == 0 ? 0.9 : 0.5) * k / s));
  // Starts at -150 because -180 and 180 are the same meridian, which the loop draws as 180.
  for (int lon = -150; lon <= 180; lon += 30)
    plan.trazos.push_back(trazo_linea(Capa::Mayor, {}, meridiano(lon), c, (lon == 0 ? 0.9 : 0.5) * k / s));
}

// One horizon curve, built latitude by latitude.
class Curva {
 public:
  // The point at (lon, lat), joined to the previous latitude's when it had one.
  void punto_en(double lon, double lat) {
    // With no previous point, at the start or after a gap, a new subpath begins, so no line is
    // drawn across latitudes without a horizon crossing.
    if (!previo_) {
      camino_.move_to(punto(lon, lat));
    } else {
      const auto [lon0, lat0] = *previo_;
      const double d = lon - lon0;
      if (std::fabs(d) > 180.0) {
        // The step wraps round the ±180° meridian: up to the edge it
        // crosses, and on from the opposite one at the same latitude.
        const double seguido = d > 0.0 ? lon - 360.0 : lon + 360.0;
        const double borde = d > 0.0 ? -180.0 : 180.0;
        // Going from (170, 10) to (-170, 13), d is -340, so seguido is 190 and borde 180; t is
        // 10/20 = 0.5 and the edge is met at latitude 11.5. The curve runs to (180, 11.5), jumps
        // to (-180, 11.5) and continues. Callers pass longitudes through reducir, so |d| stays
        // below 360 and the divisor cannot be zero.
        const double t = (borde - lon0) / (seguido - lon0);
        const double lat_borde = lat0 + t * (lat - lat0);
        camino_.line_to(punto(borde, lat_borde));
        camino_.move_to(punto(-borde, lat_borde));
      }
      camino_.line_to(punto(lon, lat));
    }
    previo_ = std::pair{lon, lat};
  }
  // Forgets only the last point; the path built so far is kept, and the next point opens a new
  // subpath.
  void hueco() { previo_.reset(); }
  // Moves the path out, so it is meant to be called once, when the curve is finished.
  geo::BezPath tomar() { return std::move(camino_); }

 private:
  geo::BezPath camino_;
  std::optional<std::pair<double, double>> previo_;
};

std::optional<Plan> plan_vacio(const Mapa& m, fendrix_compositor::PaintRect r) {
  // The smaller ratio makes the whole map fit at zoom 1 without distortion. A 640 by 400 canvas
  // gives min(2, 2.5) = 2, and the 80 units left over in height are split, 40 above and 40 below.
  float sf = std::fmin(r.w / 320.0f, r.h / 160.0f);
  if (std::isnan(sf)) sf = r.w / 320.0f;
  sf *= m.zoom;
  // Written as a negated comparison so that NaN is refused along with zero, negative and infinite
  // scales.
  if (!std::isfinite(sf) || !(sf > 0.0f)) return std::nullopt;
  Plan p;
  p.s = sf;
  p.ox = r.x + (r.w - 320.0f * sf) / 2.0f + m.pan_x;
  p.oy = r.y + (r.h - 160.0f * sf) / 2.0f + m.pan_y;
  // Lets strokes thicken much more slowly than the map grows: a zoom of 10 gives k of about 1.41.
  p.k = std::pow(static_cast<double>(m.zoom), 0.15);
  p.tinta_rotulos = tinta(m, 210);
  return p;
}

// Positions are computed with the plan's scale and origin already applied, so labels follow pan
// and zoom while their text keeps its size.
void rotulos(Plan& p) {
  for (int lat = -60; lat <= 60; lat += 30) {
    std::string texto = lat == 0 ? "Ec." : fmt::format("{}°{}", std::abs(lat), lat > 0 ? "N" : "S");
    p.rotulos.push_back({std::move(texto), p.ox + 2.0 * p.s + 2.0, p.oy + punto(2.0, lat).y * p.s - 5.0});
  }
  // Labels appear only every 60 degrees, half as often as the major meridians. West is written O,
  // so -120 reads "120°O".
  for (int lon = -120; lon <= 120; lon += 60) {
    std::string texto = lon == 0 ? "0°" : fmt::format("{}°{}", std::abs(lon), lon > 0 ? "E" : "O");
    p.rotulos.push_back({std::move(texto), p.ox + punto(lon, -86.0).x * p.s + 2.0, p.oy + 158.0 * p.s - 5.0});
  }
}

}  // namespace

// A key not in the table gets a neutral grey, so an unknown body is still drawn.
fendrix_compositor::Color color_de_cuerpo(std::string_view key) {
  for (const ColorCuerpo& c : kColoresCuerpo)
    if (c.key == key) return vs::Color::rgba8(c.r, c.g, c.b);
  return vs::Color::rgba8(140, 140, 140);
}

// Returns Greenwich mean sidereal time in degrees, in [0, 360), by way of the Julian date. January
// and February count as months 13 and 14 of the previous year, which puts the leap day at the end
// of the counted year. For 2000-01-01 12:00 with no offset: y = 1999, m = 13, a = 19, bb = -13,
// the date comes to 2451545.0, d is 0 and the result is 280.46061837.
double gmst_nacimiento(const velmor_model::StoredBirthData& b) {
  double y = b.year, m = b.month;
  if (m < 3.0) {
    y -= 1.0;
    m += 12.0;
  }
  const double a = std::floor(y / 100.0);
  const double bb = 2.0 - a + std::floor(a / 4.0);
  // Converted to double before the subtraction, so an offset larger than the local time simply
  // goes negative: 01:00 at +120 minutes gives -60 minutes, an hour before midnight of that day.
  const double hora = b.hour, minuto = b.minute, desfase = b.tz_offset_minutes, dia = b.day;
  const double jd = std::floor(365.25 * (y + 4716.0)) + std::floor(30.6001 * (m + 1.0)) + dia + bb - 1524.5 +
                    (hora * 60.0 + minuto - desfase) / 60.0 / 24.0 + (b.second / 3600.0) / 24.0;
  const double d = jd - 2451545.0;
  const double t = d / 36525.0;
  double g = std::fmod(280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0, 360.0);
  // fmod keeps the sign of its argument, and dates before 2000 can make the sum negative.
  if (g < 0.0) g += 360.0;
  return g;
}

Mapa preparar(const velmor_model::Chart& chart, const velmor_render::RenderModel& render,
              const fendrix_theme::Theme& theme, float zoom, float pan_x, float pan_y) {
  Mapa m;
  for (const velmor_render::Layer& l : render.layers) {
    if (l.kind != velmor_render::LayerKind::Bodies) continue;
    // Body layers from any other source are ignored. Several layers with the same source add to
    // one list.
    std::vector<Cuerpo>* lista = l.source == "natal" ? &m.natal : l.source == "topocentric" ? &m.topocentric : nullptr;
    if (!lista) continue;
    for (const velmor_render::Glyph& g : l.glyphs) lista->push_back({g.key, g.longitude});
  }
  const velmor_model::StoredBirthData& b = chart.birth_data;
  m.gmst = gmst_nacimiento(b);
  m.lon = b.longitude_deg;
  m.lat = b.latitude_deg;
  // Keeps the scale above zero. fmax returns the other argument when one is NaN, so a NaN zoom
  // becomes 0.1 as well.
  m.zoom = std::fmax(zoom, 0.1f);
  m.pan_x = pan_x;
  m.pan_y = pan_y;
  const fendrix_compositor::Color c = theme.at(10);
  // The clamp comes before the cast because converting a float outside the byte's range is
  // undefined.
  auto ocho = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v * 255.0f), 0.0f, 255.0f)); };
  m.ink = {ocho(c.r), ocho(c.g), ocho(c.b)};
  return m;
}

void pintar(const Mapa& mapa, kirvan_geo_core::tipos::RectCell* rect_cell, platform_vector_scene::Scene& scene,
            fendrix_text::Typesetter& ts, fendrix_compositor::PaintRect rect) {
  // Written before anything is drawn: the wheel handler zooms about the
  // rectangle even when nothing could be drawn in it.
  if (rect_cell) rect_cell->store({rect.x, rect.y, rect.w, rect.h});
  const auto plan = detail::planear(mapa, rect, kirvan_geo_core::basemap::world_base());
  if (!plan) {
    // The painter's own once-flag: a degenerate canvas is said once per
    // process, however many frames it lasts.
    static std::atomic<bool> UNA_VEZ{false};
    // exchange sets the flag and returns its old value in one step, so even with concurrent
    // painters just one of them writes the notice.
    if (!UNA_VEZ.exchange(true))
      fendrix_hal::aviso::escribir("velmor · astrocarto: lienzo degenerado ({}x{}) — no se dibuja",
                                   platform_base::plain_decimal_f32(rect.w), platform_base::plain_decimal_f32(rect.h));
    return;
  }
  detail::reproducir(*plan, scene, ts);
}

namespace detail {

// Brings an angle into (-180, 180]: 190 becomes -170, and -180 becomes 180. Curva's wrap handling
// depends on this range.
double reducir(double lon) {
  double r = std::fmod(lon, 360.0);
  if (r < 0.0) r += 360.0;
  if (r > 180.0) r -= 360.0;
  return r;
}

// Adds one body's lines from its right ascension alpha and declination delta, in degrees. The body
// culminates where local sidereal time equals alpha, hence at longitude alpha - gmst. A natal body
// also gets the opposite meridian, 180 degrees away; a topocentric one does not.
void lineas(Plan& plan, std::string_view key, double alpha, double delta, double gmst, bool topocentrica) {
  const double k = plan.k, s = plan.s;
  const vs::Color color = color_de_cuerpo(key);
  const double mc = reducir(alpha - gmst);
  if (topocentrica) {
    plan.trazos.push_back(trazo_linea(Capa::TopoMC, key, meridiano(mc), color, 1.2 * k / s, {2.0 * k, 3.0 * k}));
  } else {
    plan.trazos.push_back(trazo_linea(Capa::NatalMC, key, meridiano(mc), color, 1.5 * k / s));
    plan.trazos.push_back(
        trazo_linea(Capa::NatalIC, key, meridiano(reducir(mc + 180.0)), color, 1.1 * k / s, {4.0 * k, 4.0 * k}));
  }
  // Close to a pole the tangent grows without bound, so the horizon curves are left out; the
  // meridians above have already been added. The negated form refuses NaN too.
  if (!(std::fabs(delta) < 89.9)) return;
  Curva sube, baja;
  const double tan_d = std::tan(delta * kRadPorGrado);
  for (int lat = -85; lat <= 83; lat += 3) {
    // The cosine of the hour angle at which the body meets the horizon. Outside [-1, 1] it stays
    // above or below all day at that latitude: with delta 23.4, latitude 65 gives about -0.93 and
    // has a crossing, while 68 gives about -1.07 and leaves a gap in both curves.
    const double c = -std::tan(lat * kRadPorGrado) * tan_d;
    if (!(std::fabs(c) <= 1.0)) {
      sube.hueco();
      baja.hueco();
      continue;
    }
    // h is between 0 and 180. The body rises h before culminating and sets h after, so the rising
    // point lies h degrees west of the culmination meridian and the setting point h east; with
    // delta 0, both are 90 away.
    const double h = std::acos(c) / kRadPorGrado;
    sube.punto_en(reducir(alpha - h - gmst), lat);
    baja.punto_en(reducir(alpha + h - gmst), lat);
  }
  const double ancho = (topocentrica ? 1.2 : 0.9) * k / s;
  std::vector<double> guion;
  if (topocentrica) guion = {2.0 * k, 3.0 * k};
  plan.trazos.push_back(trazo_linea(topocentrica ? Capa::TopoAsc : Capa::NatalAsc, key, sube.tomar(), color, ancho, guion));
  plan.trazos.push_back(trazo_linea(topocentrica ? Capa::TopoDesc : Capa::NatalDesc, key, baja.tomar(), color, ancho, guion));
}

std::optional<Plan> planear(const Mapa& mapa, fendrix_compositor::PaintRect rect,
                            const kirvan_geo_core::tipos::MapData& mundo) {
  std::optional<Plan> plan = plan_vacio(mapa, rect);
  if (!plan) return plan;
  tierra(*plan, mapa, mundo);
  reticula(*plan, mapa);
  // Natal bodies go first, so topocentric lines are painted over them.
  for (const auto& [natal, lista] : {std::pair{true, &mapa.natal}, std::pair{false, &mapa.topocentric}})
    for (const Cuerpo& c : *lista) {
      const auto [alpha, delta] = velmor_astrocartography::ecliptic_to_equatorial(c.longitude);
      lineas(*plan, c.key, alpha, delta, mapa.gmst, !natal);
    }
  Trazo lugar;
  lugar.capa = Capa::Lugar;
  // Radius and flattening tolerance are divided by s, so on the canvas the dot measures 3·k and
  // its outline is within a tenth of a unit at any zoom.
  lugar.camino = geo::Circle{punto(mapa.lon, mapa.lat), 3.0 * plan->k / plan->s}.to_path(0.1 / plan->s);
  lugar.relleno = vs::Color::rgba8(255, 255, 255, 230);
  plan->trazos.push_back(std::move(lugar));
  rotulos(*plan);
  return plan;
}

void reproducir(const Plan& plan, platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts) {
  const geo::Affine xf{plan.s, 0.0, 0.0, plan.s, plan.ox, plan.oy};
  for (const Trazo& t : plan.trazos) {
    // The fill goes before the stroke so that the land's border is not half covered by its own
    // fill.
    if (t.relleno) scene.fill(vs::Fill::NonZero, xf, *t.relleno, std::nullopt, t.camino);
    if (t.linea) {
      geo::Stroke estilo = geo::Stroke::of_width(t.ancho);
      estilo.join = geo::Join::Round;
      estilo.miter_limit = 4.0;
      estilo.with_caps(geo::Cap::Round);
      estilo.dash_pattern = t.guion;
      estilo.dash_offset = 0.0;
      scene.stroke(estilo, xf, *t.linea, std::nullopt, t.camino);
    }
  }
  // Labels come after every trace and are drawn without xf, because their coordinates already
  // include it.
  for (const detail::Rotulo& r : plan.rotulos) {
    fendrix_text::TextBlock b;
    b.text = r.texto;
    b.size = kTamRotulo;
    b.line_height = 1.0f;
    b.color = plan.tinta_rotulos;
    const fendrix_text::PlainLayout layout = fendrix_text::layout_block(ts, b);
    fendrix_text::draw_layout(scene, layout, plan.tinta_rotulos, r.x, r.y);
  }
}

}  // namespace detail

}  // namespace velmor_app_fendrix::astrocarto
