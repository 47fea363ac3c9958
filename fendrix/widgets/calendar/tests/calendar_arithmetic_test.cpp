// The calendar's date arithmetic, limits, ranges, names and mark dot.
#include <gtest/gtest.h>

#include <limits>

#include "fendrix_widget_calendar/calendar.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace fendrix_widget_calendar {
namespace {

namespace ch = std::chrono;
namespace vs = platform_vector_scene;

// Does not check the date, which lets the tests build ones that do not exist, such as 30 February
// 2023.
constexpr Fecha F(int y, unsigned m, unsigned d) { return Fecha{ch::year{y}, ch::month{m}, ch::day{d}}; }
constexpr auto kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr auto kI32Min = std::numeric_limits<std::int32_t>::min();

TEST(CalendarArithmetic, MonthsAndWeekdays) {
  struct Dim {
    std::int32_t y;
    std::uint32_t m, esperado;
  };
  // 1900 and 2000 separate the century rules: a century year is a leap year only when divisible by
  // 400. The 32767 and -32767 rows are the last years accepted on each side.
  for (const Dim& c : {Dim{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2024, 4, 30}, {2024, 12, 31},
                       {2024, 0, 0}, {2024, 13, 0}, {32767, 12, 31}, {-32767, 1, 31},
                       // Years the dates library cannot hold have no days.
                       {40000, 1, 0}, {-32768, 1, 0}, {kI32Max, 1, 0}})
    EXPECT_EQ(days_in_month(c.y, c.m), c.esperado) << c.y << "-" << c.m;

  struct Shift {
    std::int32_t y;
    std::uint32_t m;
    std::int32_t n;
    std::pair<std::int32_t, std::uint32_t> esperado;
  };
  // The row {-1, 1, -13} has t = -12 - 13 = -25, which truncates to year -2 with remainder -1 and
  // is corrected to December of -3. In the kI32Max row the year saturates but the month comes from
  // the full sum: 2147483647 leaves 7 modulo 12, and 7 + 11 = 18 leaves 6, which is July. Months 0
  // and 13 roll into the neighbouring year instead of being rejected.
  for (const Shift& c : {Shift{2024, 1, -1, {2023, 12}}, {2024, 1, -120, {2014, 1}}, {2024, 12, 1, {2025, 1}},
                         {2024, 3, 0, {2024, 3}}, {0, 1, -1, {-1, 12}}, {-1, 1, -13, {-3, 12}},
                         {2024, 13, 0, {2025, 1}}, {2024, 0, 0, {2023, 12}},
                         {kI32Max, 12, kI32Max, {kI32Max, 7}},  // the year held at its limit
                         {kI32Min, 1, kI32Min, {kI32Min, 5}}})
    EXPECT_EQ(shift_month(c.y, c.m, c.n), c.esperado) << c.y << "-" << c.m << " by " << c.n;

  // Monday first, then Sunday first: March 2024 starts on a Friday,
  // September 2024 on a Sunday.
  EXPECT_EQ(first_weekday_index(2024, 3, false), 4u);
  EXPECT_EQ(first_weekday_index(2024, 3, true), 5u);
  EXPECT_EQ(first_weekday_index(2024, 9, false), 6u);
  EXPECT_EQ(first_weekday_index(2024, 9, true), 0u);
  EXPECT_EQ(first_weekday_index(2024, 4, false), 0u) << "1 April 2024 is a Monday";
  // An invalid month returns the same 0 as the Monday start just above. The nullopt checks below
  // cover the function that does tell the two apart.
  EXPECT_EQ(first_weekday_index(2024, 13, false), 0u);
  EXPECT_EQ(first_weekday(2024, 3), ch::Friday);
  EXPECT_EQ(first_weekday(2024, 0), std::nullopt);
  EXPECT_EQ(first_weekday(40000, 1), std::nullopt);
}

TEST(CalendarArithmetic, MonthGrid) {
  // February 2015 starts on a Sunday and has 28 days: four full weeks.
  const auto g = month_grid(2015, 2, true);
  // With Sunday first the offset is 0, so the days fill cells 0 to 27 and the last 14 cells must
  // stay blank with day 0.
  for (std::size_t i = 0; i < 42; ++i) {
    EXPECT_EQ(g[i].del_mes, i < 28) << i;
    EXPECT_EQ(g[i].dia, i < 28 ? i + 1 : 0u) << i;
  }
  // With Monday first the same Sunday falls in column 6, so the 1st is in cell 6 and the 28th in
  // cell 6 + 27 = 33, with blanks on both sides.
  const auto lunes = month_grid(2015, 2, false);
  EXPECT_FALSE(lunes[5].del_mes);
  EXPECT_EQ(lunes[6], (Celda{true, 1}));
  EXPECT_EQ(lunes[33], (Celda{true, 28}));
  EXPECT_FALSE(lunes[34].del_mes);
  // March 2024, Monday first: the 31st ends the fifth row (cell 34).
  EXPECT_EQ(month_grid(2024, 3, false)[34], (Celda{true, 31}));
  for (const Celda& c : month_grid(2024, 13, false)) EXPECT_EQ(c, Celda{});
}

TEST(CalendarArithmetic, NavDate) {
  struct Caso {
    Fecha desde;
    PasoFecha paso;
    Fecha esperada;
    const char* que;
  };
  // Each row is one step from a start date. Thirteen months back from January 2024 is index 24288
  // - 13 = 24275, which is 2022 * 12 + 11, December 2022. One week after 30 December crosses the
  // year end to 6 January. The saturating rows expect the exact first or last representable date,
  // not the original day and month moved to the limit year.
  const Caso casos[] = {
      {F(2024, 1, 31), Meses{1}, F(2024, 2, 29), "31 January + 1 month"},
      {F(2024, 2, 29), Anios{1}, F(2025, 2, 28), "29 February + 1 year"},
      {F(2024, 3, 31), Meses{-1}, F(2024, 2, 29), ""},
      {F(2024, 1, 15), Meses{-13}, F(2022, 12, 15), ""},
      {F(2024, 2, 28), Dias{2}, F(2024, 3, 1), "leap day crossed"},
      {F(2024, 3, 1), Dias{-1}, F(2024, 2, 29), ""},
      {F(2024, 12, 30), Semanas{1}, F(2025, 1, 6), ""},
      {F(2024, 2, 10), BordeMes{true}, F(2024, 2, 29), ""},
      {F(2024, 2, 10), BordeMes{false}, F(2024, 2, 1), ""},
      // Past the dates library's range: held at its ends; the products
      // n · 12 and n · 7 are taken without overflow (UBSan).
      {F(2024, 2, 10), Anios{kI32Max}, F(32767, 12, 31), "years saturate"},
      {F(2024, 2, 10), Anios{kI32Min}, F(-32767, 1, 1), ""},
      {F(2024, 2, 10), Meses{kI32Max}, F(32767, 12, 31), ""},
      {F(2024, 2, 10), Semanas{kI32Max}, F(32767, 12, 31), "weeks in 64 bits"},
      {F(2024, 2, 10), Dias{kI32Min}, F(-32767, 1, 1), ""},
      {F(32767, 12, 31), Dias{1}, F(32767, 12, 31), ""},
      {F(2023, 2, 30), Dias{1}, F(2023, 2, 30), "a date that is not ok() comes back"},
  };
  // The index of the variant alternative is printed too, because several rows have no description.
  for (const Caso& c : casos) EXPECT_EQ(nav_date(c.desde, c.paso), c.esperada) << c.que << " " << c.paso.index();
  const Limites l{F(2024, 3, 10), F(2024, 3, 20)};
  // The step is taken first and then limited: 15 - 10 gives 5 March, raised to 10 March, and 15 +
  // 7 gives 22 March, lowered to 20 March.
  EXPECT_EQ(nav_date_limitada(F(2024, 3, 15), Dias{-10}, l), F(2024, 3, 10));
  EXPECT_EQ(nav_date_limitada(F(2024, 3, 15), Semanas{1}, l), F(2024, 3, 20));
  EXPECT_EQ(nav_date_limitada(F(2024, 3, 15), Dias{1}, l), F(2024, 3, 16));
}

TEST(CalendarLimits, ClampAndMonths) {
  const Limites l{F(2024, 3, 10), F(2024, 5, 1)};
  EXPECT_EQ(l.clamp(F(2024, 1, 1)), F(2024, 3, 10));
  EXPECT_EQ(l.clamp(F(2024, 6, 1)), F(2024, 5, 1));
  EXPECT_EQ(l.clamp(F(2024, 4, 1)), F(2024, 4, 1));
  // With neither end set, even a date in year 1 passes through unchanged.
  EXPECT_EQ(Limites{}.clamp(F(1, 1, 1)), F(1, 1, 1));
  struct Mes {
    std::int32_t y;
    std::uint32_t m;
    bool habil;
  };
  for (const Mes& c : {Mes{2024, 2, false} /* wholly before min */, {2024, 3, true} /* min inside */, {2024, 4, true},
                       {2024, 5, true} /* max on the first */, {2024, 6, false}, {2024, 13, false}, {2024, 0, false}})
    EXPECT_EQ(l.mes_habil(c.y, c.m), c.habil) << c.y << "-" << c.m;
  EXPECT_TRUE(Limites{}.mes_habil(2024, 2));
  // Without limits a month is still refused when it has no days, whether because of its year or
  // its month number.
  EXPECT_FALSE(Limites{}.mes_habil(40000, 1));
  EXPECT_FALSE(Limites{}.mes_habil(2024, 13));
}

TEST(CalendarRange, ClicksAndQueries) {
  const RangoSeleccion vacio;
  // click returns a new range, so vacio and r10 stay as they were and are reused below as starting
  // points.
  const RangoSeleccion r10 = vacio.click(F(2024, 3, 10));
  EXPECT_EQ(r10, (RangoSeleccion{F(2024, 3, 10), std::nullopt}));
  // The second click falls before the first, so the ends are swapped into date order.
  const RangoSeleccion r5 = r10.click(F(2024, 3, 5));
  EXPECT_EQ(r5, (RangoSeleccion{F(2024, 3, 5), F(2024, 3, 10)}));
  EXPECT_EQ(r5.click(F(2024, 3, 20)), (RangoSeleccion{F(2024, 3, 20), std::nullopt}));
  EXPECT_EQ(r10.click(F(2024, 3, 10)), (RangoSeleccion{F(2024, 3, 10), F(2024, 3, 10)})) << "a one-day range";
  EXPECT_EQ((RangoSeleccion{std::nullopt, F(2024, 3, 10)}).click(F(2024, 3, 12)),
            (RangoSeleccion{F(2024, 3, 12), std::nullopt}))
      << "hasta alone is not open: it restarts";

  // Counts both ends, 5 to 10 March. The open r10 has no length yet and gives 0.
  EXPECT_EQ(r5.dias(), 6);
  EXPECT_EQ(r10.dias(), 0);
  // 2024 is a leap year, so 1 January to 31 December inclusive is 366 days.
  EXPECT_EQ((RangoSeleccion{F(2024, 12, 31), F(2024, 1, 1)}).dias(), 366) << "either order";
  EXPECT_EQ((RangoSeleccion{F(2024, 12, 31), F(2024, 1, 1)}).normalizado(), std::pair(F(2024, 1, 1), F(2024, 12, 31)));
  EXPECT_EQ(r10.normalizado(), std::nullopt);

  // The ends are stored in reverse. contiene must order them first, while es_extremo compares with
  // each end directly and needs no order.
  const RangoSeleccion inverso{F(2024, 3, 10), F(2024, 3, 5)};
  for (unsigned d = 1; d <= 12; ++d) {
    EXPECT_EQ(inverso.contiene(F(2024, 3, d)), d >= 5 && d <= 10) << d;
    EXPECT_EQ(inverso.es_extremo(F(2024, 3, d)), d == 5 || d == 10) << d;
    EXPECT_EQ(r10.contiene(F(2024, 3, d)), d == 10) << d;
  }

  // Clipping gives 11 March to 10 March, crossed ends, which must come back as no range and not as
  // a reversed one.
  EXPECT_EQ(r5.recortado({F(2024, 3, 11), std::nullopt}), std::nullopt) << "min after the range's end";
  EXPECT_EQ(r5.recortado({F(2024, 3, 7), F(2024, 3, 8)}), std::pair(F(2024, 3, 7), F(2024, 3, 8)));
  EXPECT_EQ(r5.recortado({}), std::pair(F(2024, 3, 5), F(2024, 3, 10)));
  EXPECT_EQ(r10.recortado({}), std::nullopt);
}

TEST(CalendarNames, DayLabels) {
  const NombresCalendario es;
  EXPECT_EQ(es.nombre_del_dia(5, 3, 2024), "5 de marzo de 2024");
  // Month 13 has no name, so the placeholder dash takes its place and the rest of the label is
  // still filled in.
  EXPECT_EQ(es.nombre_del_dia(5, 13, 2024), "5 de — de 2024");
  EXPECT_EQ(es.nombre_del_dia(31, 12, -44), "31 de diciembre de -44");
  NombresCalendario en = es;
  en.meses[2] = "March %d";  // a name holding "%d" stays as it is: days are replaced first
  // "%y" appears twice to check that each occurrence is replaced, not just the first.
  en.plantilla_dia = "%m %d, %y (%y)";
  EXPECT_EQ(en.nombre_del_dia(5, 3, 2024), "March %d 5, 2024 (2024)");
  en.plantilla_dia = "%y-%m-%d";
  en.meses[2] = "%y";  // and years after months
  // The template goes from "%y-%m-5" to "%y-%y-5" and then to "2024-2024-5".
  EXPECT_EQ(en.nombre_del_dia(5, 3, 2024), "2024-2024-5");
}

TEST(CalendarMark, DotInTheDecodedScene) {
  struct Caso {
    fendrix_compositor::PaintRect celda;
    double radio;
  };
  const vs::Color c = vs::Color::rgba8(110, 140, 220);
  // The radius is 0.075 of the height, held between 1 and 2.5: 32 gives 2.4, 10 gives 0.75 raised
  // to 1, 100 gives 7.5 lowered to 2.5, and 5 gives 0.375 raised to 1. The first cell is off the
  // origin so that a missing x or y offset would show.
  for (const Caso& k : {Caso{{10, 20, 32, 32}, 2.4}, {{0, 0, 32, 10}, 1.0}, {{0, 0, 100, 100}, 2.5}, {{0, 0, 32, 5}, 1.0}}) {
    vs::Scene s;
    pintar_marca(s, k.celda, c);
    // Decoding the encoded scene checks what was really recorded, and the count of one shows that
    // nothing besides the dot was drawn.
    const auto cs = vs::decode(s.encoding());
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].kind, vs::CommandKind::Fill);
    EXPECT_EQ(cs[0].fill_rule, vs::Fill::NonZero);
    EXPECT_EQ(cs[0].transform, platform_geometry::Affine::identity());
    EXPECT_EQ(std::get<vs::Color>(*cs[0].brush), c);
    const auto caja = cs[0].path.bounding_box();
    // The circle is checked through its bounding box: half the width is the radius and the middle
    // of the box is the centre.
    const double bottom = k.celda.y + k.celda.h;
    EXPECT_NEAR(caja.width() / 2, k.radio, 1e-5) << k.celda.h;  // f32 coordinates
    EXPECT_NEAR((caja.x0 + caja.x1) / 2, k.celda.x + k.celda.w / 2, 1e-4);
    EXPECT_NEAR(bottom - (caja.y0 + caja.y1) / 2, 2.2 * k.radio, 1e-4) << "5.28 for a 32-high cell";
  }
  // Zero width, zero height and negative width must each record no command at all.
  for (const fendrix_compositor::PaintRect vacia : {fendrix_compositor::PaintRect{0, 0, 0, 32}, {0, 0, 32, 0}, {0, 0, -1, 32}}) {
    vs::Scene s;
    pintar_marca(s, vacia, c);
    EXPECT_TRUE(vs::decode(s.encoding()).empty());
  }
}

}  // namespace
}  // namespace fendrix_widget_calendar
