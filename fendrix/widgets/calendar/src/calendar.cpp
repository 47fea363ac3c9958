/*
 * Date arithmetic for a month calendar, plus its limits, range selection, day labels, per-day
 * state and mark dot. Month functions treat an invalid month, or a year outside the representable
 * span, as having zero days, and month_grid and mes_habil build on that zero. Steps run on 64-bit
 * day numbers or a month index and are held at the ends of the span. nav_date computes a step and
 * nav_date_limitada then applies the limits, while estado_dia combines limits, range, selection,
 * today and marks for one date. Nothing is remembered between calls.
 */
#include "fendrix_widget_calendar/calendar.hpp"

#include <algorithm>
#include <limits>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"

namespace fendrix_widget_calendar {

namespace {

namespace ch = std::chrono;

// The years year_month_day holds (libstdc++ keeps a year in a short, so
// year{40000} would wrap into a year that passes ok()).
constexpr std::int32_t kAnioMin = -32767;
constexpr std::int32_t kAnioMax = 32767;

bool anio_representable(std::int64_t anio) { return anio >= kAnioMin && anio <= kAnioMax; }

// Day numbers since 1970-01-01 of the first and last representable dates.
constexpr std::int64_t kDiaMin = ch::sys_days{ch::year{kAnioMin} / ch::January / 1}.time_since_epoch().count();
constexpr std::int64_t kDiaMax = ch::sys_days{ch::year{kAnioMax} / ch::December / 31}.time_since_epoch().count();

// The clamp comes before the conversion to a calendar date, because a day number beyond the span
// would give a year that ch::year cannot hold.
Fecha desde_dias(std::int64_t n) {
  return Fecha{ch::sys_days{ch::days{std::clamp(n, kDiaMin, kDiaMax)}}};
}

std::int64_t dias_de(Fecha f) { return ch::sys_days{f}.time_since_epoch().count(); }

std::int32_t saturado_i32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The day `dia` of (anio, mes), lowered to the month's length; a month
// beyond the representable years gives the nearest end of the range.
Fecha en_mes(std::int32_t anio, std::uint32_t mes, unsigned dia) {
  if (anio < kAnioMin) return desde_dias(kDiaMin);
  if (anio > kAnioMax) return desde_dias(kDiaMax);
  const unsigned tope = days_in_month(anio, mes);
  return Fecha{ch::year{anio}, ch::month{mes}, ch::day{std::min(dia, tope)}};
}

// The search resumes after the inserted text, so a replacement that itself contains `que` is not
// expanded again and the loop ends. `que` must not be empty, since an empty pattern matches at
// each position.
void reemplazar(std::string& s, std::string_view que, const std::string& por) {
  for (std::size_t i = s.find(que); i != std::string::npos; i = s.find(que, i + por.size())) s.replace(i, que.size(), por);
}

// nombre_mes returns this by reference, so it has to be an object that outlives the call, not a
// temporary.
const std::string kSinNombre = "—";

}  // namespace

// ---- names ----

const std::string& NombresCalendario::nombre_mes(std::uint32_t mes) const {
  return mes >= 1 && mes <= 12 ? meses[mes - 1] : kSinNombre;
}

// Each pass scans the whole string, so the order matters: a month name containing "%d" is left
// alone, but one containing "%y" has it replaced by the year.
std::string NombresCalendario::nombre_del_dia(std::uint32_t dia, std::uint32_t mes, std::int32_t anio) const {
  std::string s = plantilla_dia;
  reemplazar(s, "%d", std::to_string(dia));
  reemplazar(s, "%m", nombre_mes(mes));
  reemplazar(s, "%y", std::to_string(anio));
  return s;
}

// ---- month arithmetic ----

std::uint32_t days_in_month(std::int32_t anio, std::uint32_t mes) {
  // The year is checked before ch::year is built from it. Zero is the signal for "no such month"
  // that the callers test.
  if (mes < 1 || mes > 12 || !anio_representable(anio)) return 0;
  return unsigned(ch::year_month_day_last{ch::year{anio}, ch::month_day_last{ch::month{mes}}}.day());
}

std::optional<ch::weekday> first_weekday(std::int32_t anio, std::uint32_t mes) {
  if (days_in_month(anio, mes) == 0) return std::nullopt;
  return ch::weekday{ch::sys_days{ch::year{anio} / ch::month{mes} / 1}};
}

// c_encoding counts Sunday as 0 and iso_encoding counts Monday as 1, so a Friday gives 5 with
// Sunday first and 5 - 1 = 4 with Monday first. An invalid month also gives 0, so only
// days_in_month or first_weekday tells it from a month starting in the first column.
std::uint32_t first_weekday_index(std::int32_t anio, std::uint32_t mes, bool domingo_primero) {
  const auto w = first_weekday(anio, mes);
  if (!w) return 0;
  return domingo_primero ? w->c_encoding() : w->iso_encoding() - 1;
}

std::array<Celda, 42> month_grid(std::int32_t anio, std::uint32_t mes, bool domingo_primero) {
  std::array<Celda, 42> out{};
  const std::uint32_t primero = first_weekday_index(anio, mes, domingo_primero);
  const std::uint32_t n = days_in_month(anio, mes);
  // The largest index is 6 + 31 - 1 = 36, inside the 42 cells. With n at 0 the grid stays blank.
  for (std::uint32_t d = 1; d <= n; ++d) out[primero + d - 1] = {true, d};
  return out;
}

std::pair<std::int32_t, std::uint32_t> shift_month(std::int32_t anio, std::uint32_t mes, std::int32_t n) {
  // |t| < 2^31 · 12 + 2^32 + 2^31: well inside 64 bits.
  const std::int64_t t = std::int64_t{anio} * 12 + (std::int64_t{mes} - 1) + n;
  // t counts months from January of year 0. Division truncates toward zero, so a negative
  // remainder needs correcting: January of year 0 minus one month has t = -1, giving y = 0 and r =
  // -1, which becomes December of year -1.
  std::int64_t y = t / 12, r = t % 12;
  if (r < 0) {
    r += 12;
    --y;
  }
  // Only the year saturates; the month is still the one computed from t.
  return {saturado_i32(y), static_cast<std::uint32_t>(r + 1)};
}

Fecha nav_date(Fecha f, PasoFecha paso) {
  if (!f.ok()) return f;
  const auto meses = [&](std::int32_t n) {
    const auto [y, m] = shift_month(int(f.year()), unsigned(f.month()), n);
    // The original day is kept where the month allows it: 31 January 2024 plus one month becomes
    // 29 February.
    return en_mes(y, m, unsigned(f.day()));
  };
  return std::visit(
      [&]<class P>(const P& p) -> Fecha {
        // Day and week steps are summed in 64 bits. Years become months, so 29 February 2024 plus
        // one year is 12 months on, 28 February 2025. Saturating n * 12 does not alter the result,
        // as such a step already lands far past the span and en_mes holds it at an end.
        if constexpr (std::is_same_v<P, Dias>) return desde_dias(dias_de(f) + p.n);
        else if constexpr (std::is_same_v<P, Semanas>) return desde_dias(dias_de(f) + std::int64_t{p.n} * 7);
        else if constexpr (std::is_same_v<P, Meses>) return meses(p.n);
        else if constexpr (std::is_same_v<P, Anios>) return meses(saturado_i32(std::int64_t{p.n} * 12));
        else return Fecha{f.year(), f.month(), p.ultimo ? ch::day{days_in_month(int(f.year()), unsigned(f.month()))} : ch::day{1}};
      },
      paso);
}

Fecha nav_date_limitada(Fecha f, PasoFecha paso, const Limites& l) { return l.clamp(nav_date(f, paso)); }

// ---- limits and ranges ----

Fecha Limites::clamp(Fecha f) const {
  // max is applied last, so it wins if min lies after it. An unset end does not constrain.
  if (min && f < *min) f = *min;
  if (max && *max < f) f = *max;
  return f;
}

bool Limites::admite(Fecha f) const { return !(min && f < *min) && !(max && *max < f); }

// Compares the month's own first and last days with the limits, so a partly covered month still
// counts: a max of 1 May leaves May enabled.
bool Limites::mes_habil(std::int32_t anio, std::uint32_t mes) const {
  const std::uint32_t n = days_in_month(anio, mes);
  if (n == 0) return false;
  const Fecha primero{ch::year{anio}, ch::month{mes}, ch::day{1}};
  const Fecha ultimo{ch::year{anio}, ch::month{mes}, ch::day{n}};
  if (min && ultimo < *min) return false;
  return !max || !(*max < primero);
}

// The first click opens a range, the second closes it in date order, and a third starts again. The
// result is a new value; this one is unchanged.
RangoSeleccion RangoSeleccion::click(Fecha f) const {
  if (desde && !hasta) return {std::min(*desde, f), std::max(*desde, f)};
  return {f, std::nullopt};
}

std::optional<std::pair<Fecha, Fecha>> RangoSeleccion::normalizado() const {
  if (!desde || !hasta) return std::nullopt;
  return std::pair{std::min(*desde, *hasta), std::max(*desde, *hasta)};
}

// With one end open, only that end is contained, because an unset optional never equals a date.
bool RangoSeleccion::contiene(Fecha f) const {
  if (const auto r = normalizado()) return !(f < r->first) && !(r->second < f);
  return desde == f || hasta == f;
}

bool RangoSeleccion::es_extremo(Fecha f) const { return desde == f || hasta == f; }

std::int64_t RangoSeleccion::dias() const {
  const auto r = normalizado();
  // Both ends count: 5 to 10 March is 10 - 5 + 1 = 6 days. An incomplete range gives 0.
  return r ? dias_de(r->second) - dias_de(r->first) + 1 : 0;
}

std::optional<std::pair<Fecha, Fecha>> RangoSeleccion::recortado(const Limites& l) const {
  auto r = normalizado();
  if (!r) return std::nullopt;
  if (l.min) r->first = std::max(r->first, *l.min);
  if (l.max) r->second = std::min(r->second, *l.max);
  // A range wholly outside the limits comes out with crossed ends: 5 to 10 March with min 11 March
  // becomes 11 to 10.
  if (r->second < r->first) return std::nullopt;
  return r;
}

// ---- drawing ----

void pintar_marca(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect c, Color color) {
  // Written as a negated comparison so that NaN sizes are rejected along with zero and negative
  // ones.
  if (!(c.w > 0.0f) || !(c.h > 0.0f)) return;
  // A 32-high cell gives a radius of 2.4, a 10-high one is raised from 0.75 to 1, and a 100-high
  // one is lowered from 7.5 to 2.5.
  const double r = std::clamp(0.075 * double(c.h), 1.0, 2.5);
  const platform_geometry::Circle punto{{double(c.x) + double(c.w) / 2.0, double(c.y) + double(c.h) - 2.2 * r}, r};
  scene.fill(platform_vector_scene::Fill::NonZero, platform_geometry::Affine::identity(), color, std::nullopt, punto);
}

namespace detail {

Dia estado_dia(Fecha f, const std::optional<Fecha>& seleccion, const std::optional<Fecha>& hoy,
               const std::vector<Fecha>& marcas, const CalendarExt& ext) {
  Dia d{f};
  d.seleccionable = ext.limites.admite(f);
  // In range mode `seleccion` is not consulted. The ends are excluded from en_rango, so a day is
  // never both seleccionado and en_rango.
  if (ext.rango) {
    d.seleccionado = ext.rango->es_extremo(f);
    d.en_rango = !d.seleccionado && ext.rango->contiene(f);
  } else {
    d.seleccionado = seleccion == f;
  }
  d.hoy = hoy == f;
  d.marcado = std::ranges::find(marcas, f) != marcas.end();
  return d;
}

}  // namespace detail

}  // namespace fendrix_widget_calendar
