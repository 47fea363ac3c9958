#pragma once
// A one-month calendar as a view tree, and the date arithmetic behind it.
// The widget keeps nothing: the caller passes the month on show, the
// selection, today, the marks, the limits and two callbacks every frame.
//
//   CalendarPalette            nine colours (dark defaults)
//   NombresCalendario          month names, weekday initials (Monday first),
//                              the six button labels and the day's label
//                              template; the defaults are the Spanish set
//     .nombre_del_dia(d, m, y) '5 de marzo de 2024'
//   Limites {min, max}         optional bounds; clamp(date), mes_habil(y, m)
//   RangoSeleccion             {desde, hasta}: open with desde alone, complete
//                              with both in either order; click, contiene,
//                              es_extremo, normalizado, dias, recortado
//   PasoFecha                  Dias, Semanas, Meses, Anios, BordeMes
//   CalendarSpec<M>, CalendarExt   what is on show, and the extended options
//   calendar_view_ext(pedido, ext)   the calendar: 240 × 264, or 296 with the year row
//   nav_button(glyph, label, target, palette, on_nav)   one 32 × 32 arrow
//   month_grid(y, m, sunday)   42 cells, six weeks in row order
//   shift_month(y, m, n)       (y, m) n months away
//   days_in_month(y, m)        0 outside 1–12 and outside <chrono>'s years
//   first_weekday(y, m), first_weekday_index(y, m, sunday)
//   nav_date(date, step), nav_date_limitada(date, step, limits)
//   pintar_marca(scene, cell, colour)   the mark dot
//
// Dates are <chrono>'s proleptic Gregorian year_month_day; years outside
// −32767…32767 are outside what it can represent, and such a month has no
// days. Sizes are logical pixels.
//
// The callbacks are called while the view is built, once for each enabled
// button and each selectable day: a click's message is fixed then.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_widget_calendar {

using fendrix_compositor::Color;
using Fecha = std::chrono::year_month_day;

struct CalendarPalette {
  Color bg = Color::rgba8(22, 26, 36);
  Color fg = Color::rgba8(214, 222, 232);
  Color fg_muted = Color::rgba8(140, 152, 170);
  Color bg_hover = Color::rgba8(36, 44, 60);
  Color bg_selected = Color::rgba8(110, 140, 220);
  Color fg_selected = Color::rgba8(14, 16, 22);
  Color ring_today = Color::rgba8(110, 140, 220);
  Color bg_range = Color::rgba8(110, 140, 220, 64);
  Color mark = Color::rgba8(110, 140, 220);
};

struct NombresCalendario {
  std::array<std::string, 12> meses{"enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
                                    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  std::array<std::string, 7> dias{"L", "M", "M", "J", "V", "S", "D"};  // Monday first
  std::string mes_anterior = "Mes anterior";
  std::string mes_siguiente = "Mes siguiente";
  std::string anio_anterior = "Año anterior";
  std::string anio_siguiente = "Año siguiente";
  std::string diez_atras = "Diez años atrás";
  std::string diez_adelante = "Diez años adelante";
  std::string plantilla_dia = "%d de %m de %y";

  // Every "%d" of the template becomes the day, then every "%m" the month's
  // name ("—" outside 1–12), then every "%y" the year.
  std::string nombre_del_dia(std::uint32_t dia, std::uint32_t mes, std::int32_t anio) const;
  // The month's name, "—" outside 1–12.
  const std::string& nombre_mes(std::uint32_t mes) const;
};

struct Limites {
  std::optional<Fecha> min;
  std::optional<Fecha> max;

  // Raised to min, then lowered to max, each when present.
  Fecha clamp(Fecha f) const;
  // Whether the month holds at least one day within the limits.
  bool mes_habil(std::int32_t anio, std::uint32_t mes) const;
  // Not before a present min and not after a present max.
  bool admite(Fecha f) const;
};

struct RangoSeleccion {
  std::optional<Fecha> desde;
  std::optional<Fecha> hasta;

  // An open range becomes complete, earlier end first; any other restarts
  // at the date.
  [[nodiscard]] RangoSeleccion click(Fecha f) const;
  bool contiene(Fecha f) const;
  bool es_extremo(Fecha f) const;
  // (earlier, later) of a complete range.
  std::optional<std::pair<Fecha, Fecha>> normalizado() const;
  // Days from end to end, both counted; 0 unless complete.
  std::int64_t dias() const;
  // The complete range cut to the limits; none when nothing is left.
  std::optional<std::pair<Fecha, Fecha>> recortado(const Limites& l) const;

  friend bool operator==(const RangoSeleccion&, const RangoSeleccion&) = default;
};

struct Dias {
  std::int32_t n = 0;
};
struct Semanas {
  std::int32_t n = 0;
};
struct Meses {
  std::int32_t n = 0;
};
struct Anios {
  std::int32_t n = 0;
};
struct BordeMes {
  bool ultimo = false;  // the month's last day; its first when false
};
using PasoFecha = std::variant<Dias, Semanas, Meses, Anios, BordeMes>;

template <class M>
struct CalendarSpec {
  std::vector<Fecha> marcas;
  fendrix_compositor::Shared<M(Fecha)> on_pick;
  fendrix_compositor::Shared<M(std::int32_t, std::uint32_t)> on_nav;
  CalendarPalette palette;
  std::int32_t anio = 0;
  std::uint32_t mes = 1;
  std::optional<Fecha> seleccion;
  std::optional<Fecha> hoy;
  bool domingo_primero = false;
};

struct CalendarExt {
  NombresCalendario nombres;
  Limites limites;
  std::optional<RangoSeleccion> rango;  // present: range mode
  bool con_anios = false;
  bool con_decadas = false;
};

struct Celda {
  bool del_mes = false;
  std::uint32_t dia = 0;  // 0 outside the month
  friend bool operator==(const Celda&, const Celda&) = default;
};

std::uint32_t days_in_month(std::int32_t anio, std::uint32_t mes);
std::optional<std::chrono::weekday> first_weekday(std::int32_t anio, std::uint32_t mes);
std::uint32_t first_weekday_index(std::int32_t anio, std::uint32_t mes, bool domingo_primero);
std::array<Celda, 42> month_grid(std::int32_t anio, std::uint32_t mes, bool domingo_primero);
// Floor division of a 64-bit month count: month 1 minus one is December of
// the year before. A year past the 32-bit range is held at its limit.
std::pair<std::int32_t, std::uint32_t> shift_month(std::int32_t anio, std::uint32_t mes, std::int32_t n);

// Past what <chrono> represents, the result is held at the nearest end of
// that range (−32767-01-01, 32767-12-31); a date that is not ok() comes back
// unchanged.
Fecha nav_date(Fecha f, PasoFecha paso);
Fecha nav_date_limitada(Fecha f, PasoFecha paso, const Limites& l);

// A dot of radius 0.075 · height within 1…2.5, centred 2.2 radii above the
// cell's bottom; nothing for an empty cell.
void pintar_marca(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect celda, Color color);

template <class M>
fendrix_compositor::View<M> nav_button(std::string glyph, std::string_view label,
                                       std::optional<std::pair<std::int32_t, std::uint32_t>> target,
                                       const CalendarPalette& p,
                                       const fendrix_compositor::Shared<M(std::int32_t, std::uint32_t)>& on_nav) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  fc::View<M> b = fc::View<M>{}
                      .with_text(std::move(glyph), 18.0f, target ? p.fg_muted : p.fg_muted.with_alpha(0.35f))
                      .role(fc::Role::Button)
                      .aria_label(label);
  b.style.size = {fl::Dimension::length(32.0f), fl::Dimension::length(32.0f)};
  b.style.flex_shrink = 0.0f;
  b.corner_radius = 6.0;
  if (!target) return std::move(b).aria_disabled(true);
  b.hover_background = p.bg_hover;
  b = std::move(b).cursor(fc::Cursor::Pointer);
  if (on_nav) b = std::move(b).with_on_click((*on_nav)(target->first, target->second));
  return b;
}

namespace detail {

// A header label: grows to fill its row, 32 high, text 14 centred.
template <class M>
fendrix_compositor::View<M> cabecera(std::string texto, Color fg) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> t =
      fendrix_compositor::View<M>{}.with_text(std::move(texto), 14.0f, fg).role(fendrix_compositor::Role::Heading);
  t.style.size = {fl::Dimension::automatic(), fl::Dimension::length(32.0f)};
  t.style.flex_grow = 1.0f;
  t.style.flex_basis = fl::Dimension::length(0.0f);
  return t;
}

template <class M>
fendrix_compositor::View<M> caja(float w, float h, fendrix_layout::FlexDirection dir) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> v;
  v.style.size = {w < 0 ? fl::Dimension::percent(1.0f) : fl::Dimension::length(w), fl::Dimension::length(h)};
  v.style.flex_shrink = 0.0f;
  v.style.flex_direction = dir;
  v.style.align_items = fl::AlignItems::Center;
  return v;
}

// What one day of the grid shows.
struct Dia {
  Fecha fecha;
  bool seleccionable = false;
  bool seleccionado = false;
  bool en_rango = false;  // inside a range, not an end
  bool hoy = false;
  bool marcado = false;
};

Dia estado_dia(Fecha f, const std::optional<Fecha>& seleccion, const std::optional<Fecha>& hoy,
               const std::vector<Fecha>& marcas, const CalendarExt& ext);

template <class M>
fendrix_compositor::View<M> celda_dia(const Dia& d, const CalendarSpec<M>& pedido, const NombresCalendario& nombres) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  const CalendarPalette& p = pedido.palette;
  const unsigned dia = unsigned(d.fecha.day());
  const Color texto = !d.seleccionable ? p.fg_muted.with_alpha(0.45f) : d.seleccionado ? p.fg_selected : p.fg;
  fc::View<M> c = fc::View<M>{}
                      .with_text(std::to_string(dia), 13.0f, texto)
                      .role(fc::Role::Button)
                      .aria_label(nombres.nombre_del_dia(dia, unsigned(d.fecha.month()), int(d.fecha.year())))
                      .aria_checked(d.seleccionado || d.en_rango);
  c.style.size = {fl::Dimension::length(32.0f), fl::Dimension::length(32.0f)};
  c.style.flex_shrink = 0.0f;
  c.corner_radius = d.en_rango ? 0.0 : 6.0;
  if (d.seleccionado) c.background = p.bg_selected;
  else if (d.en_rango) c.background = p.bg_range;
  else if (d.seleccionable) c.hover_background = p.bg_hover;
  if (d.hoy) c = std::move(c).border(1.0, p.ring_today);
  if (d.marcado) {
    c = std::move(c).paint_with([color = d.seleccionado ? p.fg_selected : p.mark](
                                    platform_vector_scene::Scene& s, fendrix_text::Typesetter&, fc::PaintRect r) {
      pintar_marca(s, r, color);
    });
  }
  if (!d.seleccionable) return std::move(c).aria_disabled(true);
  c = std::move(c).cursor(fc::Cursor::Pointer);
  if (pedido.on_pick) c = std::move(c).with_on_click((*pedido.on_pick)(d.fecha));
  return c;
}

}  // namespace detail

template <class M>
fendrix_compositor::View<M> calendar_view_ext(CalendarSpec<M> pedido, CalendarExt ext) {
  namespace fl = fendrix_layout;
  namespace fc = fendrix_compositor;
  using V = fc::View<M>;
  const CalendarPalette& p = pedido.palette;
  const NombresCalendario& nombres = ext.nombres;
  const std::int32_t anio = pedido.anio;
  const std::uint32_t mes = pedido.mes;

  auto boton = [&](const char* glyph, const std::string& label, std::int32_t meses) {
    std::optional<std::pair<std::int32_t, std::uint32_t>> target = shift_month(anio, mes, meses);
    if (!ext.limites.mes_habil(target->first, target->second)) target.reset();
    return nav_button<M>(glyph, label, target, p, pedido.on_nav);
  };

  // 1–3: the navigation rows.
  V fila_mes = detail::caja<M>(-1.0f, 32.0f, fl::FlexDirection::Row);
  fila_mes.children.push_back(boton("‹", nombres.mes_anterior, -1));
  fila_mes.children.push_back(detail::cabecera<M>(
      ext.con_anios ? nombres.nombre_mes(mes) : fmt::format("{} {}", nombres.nombre_mes(mes), anio), p.fg));
  fila_mes.children.push_back(boton("›", nombres.mes_siguiente, 1));
  V navegacion;
  if (ext.con_anios) {
    V fila_anio = detail::caja<M>(-1.0f, 32.0f, fl::FlexDirection::Row);
    if (ext.con_decadas) fila_anio.children.push_back(boton("⟪", nombres.diez_atras, -120));
    fila_anio.children.push_back(boton("«", nombres.anio_anterior, -12));
    fila_anio.children.push_back(detail::cabecera<M>(std::to_string(anio), p.fg));
    fila_anio.children.push_back(boton("»", nombres.anio_siguiente, 12));
    if (ext.con_decadas) fila_anio.children.push_back(boton("⟫", nombres.diez_adelante, 120));
    navegacion = detail::caja<M>(-1.0f, 64.0f, fl::FlexDirection::Column);
    navegacion.children.push_back(std::move(fila_anio));
    navegacion.children.push_back(std::move(fila_mes));
  } else {
    navegacion = std::move(fila_mes);
  }

  // 5: the weekday initials.
  V semana = detail::caja<M>(224.0f, 24.0f, fl::FlexDirection::Row);
  for (std::size_t i = 0; i < 7; ++i) {
    const std::size_t k = pedido.domingo_primero ? (i + 6) % 7 : i;
    V d = V{}.with_text(nombres.dias[k], 11.0f, p.fg_muted);
    d.style.size = {fl::Dimension::length(32.0f), fl::Dimension::length(24.0f)};
    d.style.flex_shrink = 0.0f;
    semana.children.push_back(std::move(d));
  }

  // 6: six weeks of seven cells.
  V tabla = detail::caja<M>(224.0f, 192.0f, fl::FlexDirection::Column).role(fc::Role::Table).aria_label("Días del mes");
  const auto celdas = month_grid(anio, mes, pedido.domingo_primero);
  for (std::size_t fila = 0; fila < 6; ++fila) {
    V f = detail::caja<M>(224.0f, 32.0f, fl::FlexDirection::Row).role(fc::Role::Row);
    for (std::size_t col = 0; col < 7; ++col) {
      const Celda& c = celdas[fila * 7 + col];
      if (!c.del_mes) {
        V vacia;
        vacia.style.size = {fl::Dimension::length(32.0f), fl::Dimension::length(32.0f)};
        vacia.style.flex_shrink = 0.0f;
        f.children.push_back(std::move(vacia));
        continue;
      }
      const Fecha fecha{std::chrono::year{anio}, std::chrono::month{mes}, std::chrono::day{c.dia}};
      f.children.push_back(
          detail::celda_dia(detail::estado_dia(fecha, pedido.seleccion, pedido.hoy, pedido.marcas, ext), pedido, nombres));
    }
    tabla.children.push_back(std::move(f));
  }

  // 7: the calendar.
  V cal;
  cal.style.flex_direction = fl::FlexDirection::Column;
  cal.style.size = {fl::Dimension::length(240.0f), fl::Dimension::length(ext.con_anios ? 296.0f : 264.0f)};
  cal.style.flex_shrink = 0.0f;
  cal.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(8.0f));
  cal.background = p.bg;
  cal.corner_radius = 8.0;
  cal.children.reserve(3);
  cal.children.push_back(std::move(navegacion));
  cal.children.push_back(std::move(semana));
  cal.children.push_back(std::move(tabla));
  return cal;
}

}  // namespace fendrix_widget_calendar
