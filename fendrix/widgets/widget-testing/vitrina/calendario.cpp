// Scenes "calendario" and "calendario-rango": a 240-wide calendar at (40, 40)
// on a (14, 16, 22) window.
//   calendario         as the new-chart dialog shows it: Monday first, no
//                      limits, no range, the year row with the ten-year
//                      jumps, the Spanish names; March 2024 with the 5th
//                      selected, today the 12th, marks on the 5th and 20th.
//                      Messages only log: "pick 2024-03-20", "nav 2024 2".
//   calendario-rango   March 2024 in range mode, the range 12–18, limits
//                      10 March 2024 to 30 June 2025, today the 12th, a mark
//                      on the 15th; a pick logs "rango <date>" and clicks the
//                      range, a navigation logs "nav <y> <m>" and shows that
//                      month.
// Grid cells start at (48, 136), 32 × 32, Monday in the first column.
#include <chrono>
#include <string>

#include <fmt/format.h>

#include "fendrix_widget_calendar/calendar.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_calendario {

namespace ch = std::chrono;
namespace fl = fendrix_layout;
namespace fc = fendrix_compositor;
namespace wc = fendrix_widget_calendar;
using fendrix_compositor::Color;

constexpr wc::Fecha dia_de_marzo(unsigned d) { return wc::Fecha{ch::year{2024}, ch::March, ch::day{d}}; }

std::string iso(wc::Fecha f) { return fmt::format("{}-{:02}-{:02}", int(f.year()), unsigned(f.month()), unsigned(f.day())); }

Vista en_ventana(Vista calendario) {
  calendario.style.position = fl::Position::Absolute;
  calendario.style.inset.left = fl::Dimension::length(40.0f);
  calendario.style.inset.top = fl::Dimension::length(40.0f);
  Vista raiz = Vista{}.with_children({});
  raiz.children.push_back(std::move(calendario));
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  raiz.background = Color::rgba8(14, 16, 22);
  return raiz;
}

class EscenaCalendario final : public Escena {
 public:
  explicit EscenaCalendario(Argumentos) {}

  Vista vista() const override {
    wc::CalendarSpec<Mensaje> s;
    s.marcas = {dia_de_marzo(5), dia_de_marzo(20)};
    s.on_pick = fc::share<Mensaje(wc::Fecha)>([](wc::Fecha f) { return nota("pick " + iso(f)); });
    s.on_nav = fc::share<Mensaje(std::int32_t, std::uint32_t)>(
        [](std::int32_t y, std::uint32_t m) { return nota(fmt::format("nav {} {}", y, m)); });
    s.anio = 2024;
    s.mes = 3;
    s.seleccion = dia_de_marzo(5);
    s.hoy = dia_de_marzo(12);
    wc::CalendarExt e;
    e.con_anios = true;
    e.con_decadas = true;
    return en_ventana(wc::calendar_view_ext(std::move(s), std::move(e)));
  }
};

VITRINA_ESCENA("calendario", EscenaCalendario);

class EscenaCalendarioRango final : public Escena {
 public:
  explicit EscenaCalendarioRango(Argumentos) {}

  Vista vista() const override {
    wc::CalendarSpec<Mensaje> s;
    s.marcas = {dia_de_marzo(15)};
    s.on_pick = fc::share<Mensaje(wc::Fecha)>([](wc::Fecha f) {
      return con_paso<EscenaCalendarioRango>("rango " + iso(f),
                                             [f](EscenaCalendarioRango& e) { e.rango_ = e.rango_.click(f); });
    });
    s.on_nav = fc::share<Mensaje(std::int32_t, std::uint32_t)>([](std::int32_t y, std::uint32_t m) {
      return con_paso<EscenaCalendarioRango>(fmt::format("nav {} {}", y, m), [y, m](EscenaCalendarioRango& e) {
        e.anio_ = y;
        e.mes_ = m;
      });
    });
    s.anio = anio_;
    s.mes = mes_;
    s.hoy = dia_de_marzo(12);
    wc::CalendarExt e;
    e.limites = {dia_de_marzo(10), wc::Fecha{ch::year{2025}, ch::June, ch::day{30}}};
    e.rango = rango_;
    e.con_anios = true;
    e.con_decadas = true;
    return en_ventana(wc::calendar_view_ext(std::move(s), std::move(e)));
  }

 private:
  std::int32_t anio_ = 2024;
  std::uint32_t mes_ = 3;
  wc::RangoSeleccion rango_{dia_de_marzo(12), dia_de_marzo(18)};
};

VITRINA_ESCENA("calendario-rango", EscenaCalendarioRango);

}  // namespace fendrix_widget_testing::vitrina::escena_calendario
