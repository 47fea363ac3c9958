// Dates and times read from typed text, and written back.
#include "fendrix_widget_datetime_picker/datetime_picker.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace fendrix_widget_datetime_picker {
namespace {

namespace ch = std::chrono;

// Day and month are both at most 12, so a parser that swapped them would give the valid date 3 May
// and fail the comparison.
constexpr ch::year_month_day kCinco{ch::year{2024}, ch::March, ch::day{5}};

TEST(ParsearFecha, TypedTexts) {
  // An empty esperada means the text must be refused.
  struct Caso {
    const char* texto;
    std::optional<ch::year_month_day> esperada;
  };
  // The refused rows stop at different stages. '24-03-05' has no outer piece of four bytes, and
  // the sign makes '+2024' five. '2024-03' and '2024-03-05-01' fail the count of three,
  // '2024-03-x5' fails in leer_entero, and '2024-02-30' gets as far as ok().
  const Caso casos[] = {
      {"2024-03-05", kCinco},
      {"2024/3/5", kCinco},
      {"2024.03.05", kCinco},
      {" 2024 - 3 - 5 ", kCinco},
      {"2024--03-05", kCinco},
      {"-2024-03-05", kCinco},  // a leading minus is one more separator
      {"5/3/2024", kCinco},     // day first: only the third piece is four bytes
      {"05-03-2024", kCinco},
      {"\u00a02024\u2003/3/5\u3000", kCinco},  // Unicode white space trims too
      {"2024-02-29", ch::year_month_day{ch::year{2024}, ch::February, ch::day{29}}},
      {"+999-01-02", ch::year_month_day{ch::year{999}, ch::January, ch::day{2}}},  // the sign counts in the four
      {"24-03-05", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-03", std::nullopt},
      {"2024-03-05-01", std::nullopt},
      {"2024-03-x5", std::nullopt},
      {"+2024-03-05", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      // A day kept in an unsigned char would read 257 as 1; a year in a
      // short would wrap 40000 into range.
      {"2024-03-257", std::nullopt},
      {"40000-01-01", std::nullopt},
      {"01-01-40000", std::nullopt},
      {"2024-03-+", std::nullopt},  // a sign alone
      {"2024-03-+-5", std::nullopt},
      {"2024-03-99999999999", std::nullopt},  // past 32 bits
      {"2024-03-٥", std::nullopt},            // digits are ASCII only
  };
  // EXPECT lets the remaining rows run after a failure, and the quotes make blank texts visible in
  // the message.
  for (const Caso& c : casos) EXPECT_EQ(parsear_fecha(c.texto), c.esperada) << "'" << c.texto << "'";
}

TEST(FormatearFecha, ThreeForms) {
  EXPECT_EQ(formatear_fecha(kCinco, FormatoFecha::Iso), "2024-03-05");
  EXPECT_EQ(formatear_fecha(kCinco, FormatoFecha::DiaMesAnio), "05/03/2024");
  EXPECT_EQ(formatear_fecha(kCinco, FormatoFecha::Larga), "5 de marzo de 2024");
  // Built directly, because the parser takes a leading minus as a separator and cannot produce a
  // negative year.
  const ch::year_month_day menos5{ch::year{-5}, ch::January, ch::day{1}};
  EXPECT_EQ(formatear_fecha(menos5, FormatoFecha::Iso), "-005-01-01");
  EXPECT_EQ(formatear_fecha(menos5, FormatoFecha::DiaMesAnio), "01/01/-005");
  EXPECT_EQ(formatear_fecha({ch::year{2024}, ch::December, ch::day{31}}, FormatoFecha::Larga), "31 de diciembre de 2024");
  // Month 13 makes a date that is not ok(); the formatter still has to write something, and the
  // dash stands in for the name.
  EXPECT_EQ(formatear_fecha({ch::year{2024}, ch::month{13}, ch::day{5}}, FormatoFecha::Larga), "5 de — de 2024");
  // What is written reads back.
  for (const auto f : {FormatoFecha::Iso, FormatoFecha::DiaMesAnio})
    EXPECT_EQ(parsear_fecha(formatear_fecha(kCinco, f)), kCinco);
}

TEST(HoraParsear, TypedTexts) {
  struct Caso {
    const char* texto;
    std::optional<Hora> esperada;
  };
  // '9 30' is four bytes without a separator, so it is cut into '9 ' and '30', and the space makes
  // the hour unreadable. '930' has three bytes, a width with no reading. '-0:-5' passes on the
  // hour, as minus zero is 0, and fails on the minute.
  const Caso casos[] = {
      {"9", Hora{9, 0}},
      {"23:59", Hora{23, 59}},
      {"12am", Hora{0, 0}},
      {"12 PM", Hora{12, 0}},
      {"1 pm", Hora{13, 0}},
      {"9:30 pm", Hora{21, 30}},
      {"21.15", Hora{21, 15}},
      {"7h45", Hora{7, 45}},
      {"0930", Hora{9, 30}},
      {"9:", Hora{9, 0}},
      {"9H", Hora{9, 0}},
      {" 07 : 05 ", Hora{7, 5}},
      {"-0:00", Hora{0, 0}},  // a minus zero reads as 0
      {"24:00", std::nullopt},
      {"9:60", std::nullopt},
      {"0 am", std::nullopt},
      {"13pm", std::nullopt},
      {":30", std::nullopt},
      {"pm", std::nullopt},
      {"9 a.m.", std::nullopt},
      {"930", std::nullopt},
      {"9 30", std::nullopt},
      {"1é3", std::nullopt},  // four bytes, but byte 2 sits inside "é"
      {"-0:-5", std::nullopt},
      {"", std::nullopt},
      {"+9:+5", Hora{9, 5}},
      {"9:99999999999", std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(Hora::parsear(c.texto), c.esperada) << "'" << c.texto << "'";
}

TEST(Hora, WrapMoveAndTwelveHourClock) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // 25 · 60 = 1500 minutes, and 1500 − 1440 = 60, which is 01:00.
  EXPECT_EQ(Hora::envolviendo(25, 0), (Hora{1, 0}));
  EXPECT_EQ(Hora::envolviendo(0, -1), (Hora{23, 59}));
  EXPECT_EQ(Hora::envolviendo(-24, 0), (Hora{0, 0}));
  EXPECT_EQ(Hora::envolviendo(kMax, 0), (Hora{7, 0}));  // 2147483647 mod 24 = 7, no i32 overflow
  // −2147483648 h −2147483648 min: −2^31 · 61 ≡ 832 (mod 1440), 13:52, no overflow.
  EXPECT_EQ(Hora::envolviendo(kMin, kMin), (Hora{13, 52}));

  // The result is 10:22 and not 10:15: the step is added to the current minute, with no snapping
  // to its multiples.
  EXPECT_EQ((Hora{10, 7}).mover(CampoHora::Minutos, 1, 15), (Hora{10, 22}));
  // 23:50 is minute 1430; adding 15 gives 1445, which wraps to 5. Minutes therefore carry into the
  // hour and past midnight.
  EXPECT_EQ((Hora{23, 50}).mover(CampoHora::Minutos, 1, 15), (Hora{0, 5}));
  // Moving hours ignores the step of 15 and keeps the minute.
  EXPECT_EQ((Hora{0, 30}).mover(CampoHora::Horas, -1, 15), (Hora{23, 30}));
  EXPECT_EQ((Hora{10, 7}).mover(CampoHora::Minutos, -2, 0), (Hora{10, 5})) << "step 0 counts as 1";
  EXPECT_EQ((Hora{10, 7}).mover(CampoHora::Horas, kMax, 1), (Hora{17, 7})) << "i32 max hours ≡ 7 (mod 24)";

  EXPECT_EQ(Hora::desde_12(12, false, 0), (Hora{0, 0}));
  EXPECT_EQ(Hora::desde_12(12, true, 5), (Hora{12, 5}));
  EXPECT_EQ(Hora::desde_12(11, true, 59), (Hora{23, 59}));
  // The three refusals lie just outside each limit: hour 0, hour 13 and minute 60.
  EXPECT_EQ(Hora::desde_12(0, false, 0), std::nullopt);
  EXPECT_EQ(Hora::desde_12(13, true, 0), std::nullopt);
  EXPECT_EQ(Hora::desde_12(5, false, 60), std::nullopt);

  // Hours 0 and 12 both have remainder 0 by 12 and must print as 12, told apart only by the AM or
  // PM.
  EXPECT_EQ((Hora{0, 0}).formatear(true), "12:00 AM");
  EXPECT_EQ((Hora{13, 7}).formatear(true), "1:07 PM");
  EXPECT_EQ((Hora{12, 30}).formatear(true), "12:30 PM");
  EXPECT_EQ((Hora{9, 5}).formatear(true), "9:05 AM");
  EXPECT_EQ((Hora{9, 5}).formatear(false), "09:05");
  EXPECT_EQ((Hora{23, 59}).formatear(false), "23:59");
  // Every time of day survives both forms.
  for (int t = 0; t < 1440; ++t) {
    // Passing t as minutes with zero hours yields each of the day's 1440 times once.
    const Hora h = Hora::envolviendo(0, t);
    // ASSERT ends the test at the first mismatch, so one broken rule does not print hundreds of
    // failures; t names the minute.
    ASSERT_EQ(Hora::parsear(h.formatear(false)), h) << t;
    ASSERT_EQ(Hora::parsear(h.formatear(true)), h) << t;
  }
}

TEST(MinutosOfrecidos, Steps) {
  using V = std::vector<std::uint8_t>;
  EXPECT_EQ(minutos_ofrecidos(15), (V{0, 15, 30, 45}));
  // 7 does not divide 60, so the list ends at 56, and 63 is left out instead of wrapping round to
  // 3.
  EXPECT_EQ(minutos_ofrecidos(7), (V{0, 7, 14, 21, 28, 35, 42, 49, 56}));
  // From a step of 60 upwards only minute 0 is left, so the list is never empty.
  EXPECT_EQ(minutos_ofrecidos(60), (V{0}));
  EXPECT_EQ(minutos_ofrecidos(200), (V{0}));
  EXPECT_EQ(minutos_ofrecidos(59), (V{0, 59}));
  for (const std::uint8_t s : {0, 1}) {
    const V v = minutos_ofrecidos(s);
    // The size must be asserted before the loop, which would otherwise index past the end of a
    // shorter list.
    ASSERT_EQ(v.size(), 60u) << int(s);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(v[i], i);
  }
}

TEST(PickerPalette, DefaultsInOrder) {
  const PickerPalette p;
  // Written in the order of the struct's fields, as campos below must be too, because the two are
  // compared by position.
  const Color esperados[] = {Color::rgba8(16, 20, 28),   Color::rgba8(22, 26, 36),   Color::rgba8(36, 44, 60),
                             Color::rgba8(110, 140, 220), Color::rgba8(214, 222, 232), Color::rgba8(14, 16, 22),
                             Color::rgba8(95, 105, 122),  Color::rgba8(46, 54, 70),    Color::rgba8(0, 0, 0, 64),
                             Color::rgba8(110, 140, 220)};
  // A colour added to the palette changes its size and stops the build here until both lists
  // include it.
  static_assert(sizeof(PickerPalette) == sizeof(esperados));
  const Color campos[] = {p.bg_field, p.bg, p.bg_hover, p.bg_selected, p.fg, p.fg_selected, p.fg_muted, p.border,
                          p.shadow, p.border_focus};
  // The message gives the position counted from 1.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(campos[i], esperados[i]) << i + 1;
}

}  // namespace
}  // namespace fendrix_widget_datetime_picker
