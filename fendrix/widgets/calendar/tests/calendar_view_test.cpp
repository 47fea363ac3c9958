// The calendar view on the headless frame: its boxes, texts, colours,
// accessible states and click messages.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fendrix_widget_calendar/calendar.hpp"
#include "fendrix_widget_testing/cuadro.hpp"

namespace fendrix_widget_calendar {
namespace {

namespace ch = std::chrono;
namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;
using fendrix_widget_testing::Busca;
using fendrix_widget_testing::Cuadro;
using Msg = std::string;

constexpr Fecha fecha(int y, unsigned m, unsigned d) { return Fecha{ch::year{y}, ch::month{m}, ch::day{d}}; }

// The dates are chosen to separate the states: the 5th is selected and marked, the 12th is only
// today, and the 20th is only marked. The callbacks write their arguments into the message, so a
// click can be checked by comparing strings.
CalendarSpec<Msg> marzo() {
  CalendarSpec<Msg> s;
  s.on_pick = fc::share<Msg(Fecha)>([](Fecha f) {
    return fmt::format("pick {}-{:02}-{:02}", int(f.year()), unsigned(f.month()), unsigned(f.day()));
  });
  s.on_nav = fc::share<Msg(std::int32_t, std::uint32_t)>(
      [](std::int32_t y, std::uint32_t m) { return fmt::format("nav {} {}", y, m); });
  s.anio = 2024;
  s.mes = 3;
  s.seleccion = fecha(2024, 3, 5);
  s.hoy = fecha(2024, 3, 12);
  s.marcas = {fecha(2024, 3, 5), fecha(2024, 3, 20)};
  return s;
}

// Turns on both the year and the decade buttons, the fullest header. Tests that need less switch
// one off again.
CalendarExt dialogo() {
  CalendarExt e;
  e.con_anios = true;
  e.con_decadas = true;
  return e;
}

// The accessible label of a March 2024 day button, used to find it, since the visible text is only
// the number.
std::string dia(unsigned d) { return fmt::format("{} de marzo de 2024", d); }

// The node of the first match; the test stops when there is none.
const Cuadro<Msg>::Nodo* nodo(const Cuadro<Msg>& c, const Busca& b) {
  const auto h = c.nodo(b);
  // Throwing lets callers dereference the result directly; the fatal gtest assertions cannot be
  // used in a function that returns a value.
  if (!h) throw std::runtime_error("no node " + b.que);
  return h->nodo;
}


TEST(CalendarView, BoxesAndHeaders) {
  const Cuadro<Msg> con(calendar_view_ext(marzo(), dialogo()), 400, 400);
  // The width is seven 32-wide columns plus 8 of padding on each side, 240. The height is 8 + 32
  // for years + 32 for months + 24 for weekdays + 6 * 32 for days + 8, which is 296.
  EXPECT_EQ(*con.rect_de(0), (fl::Rect{0, 0, 240, 296}));
  EXPECT_EQ(con.base().m.nodes[0].background, CalendarPalette{}.bg);
  EXPECT_EQ(con.base().m.nodes[0].corner_radius, 8.0);
  // The year row above the month row, each button 32 × 32, the labels filling the rest.
  EXPECT_EQ(*con.rect(Busca::etiqueta("Diez años atrás")), (fl::Rect{8, 8, 32, 32}));
  EXPECT_EQ(*con.rect(Busca::etiqueta("Año anterior")), (fl::Rect{40, 8, 32, 32}));
  // Four 32-wide buttons leave 224 - 128 = 96 for the year. The month row has only two, so its
  // label gets 224 - 64 = 160.
  EXPECT_EQ(*con.rect(Busca::texto("2024")), (fl::Rect{72, 8, 96, 32}));
  EXPECT_EQ(*con.rect(Busca::etiqueta("Diez años adelante")), (fl::Rect{200, 8, 32, 32}));
  EXPECT_EQ(*con.rect(Busca::etiqueta("Mes anterior")), (fl::Rect{8, 40, 32, 32}));
  EXPECT_EQ(*con.rect(Busca::texto("marzo")), (fl::Rect{40, 40, 160, 32}));
  EXPECT_EQ(*con.rect(Busca::etiqueta("Mes siguiente")), (fl::Rect{200, 40, 32, 32}));
  const auto tabla = con.nodo(Busca::rol(fc::Role::Table));
  ASSERT_TRUE(tabla);
  EXPECT_EQ(tabla->rect, (fl::Rect{8, 96, 224, 192}));
  EXPECT_EQ(*tabla->nodo->semantics->label, "Días del mes");
  // The row index starts at 0, so a match at 5 and none at 6 means exactly six rows, even though
  // March 2024 needs only five.
  EXPECT_TRUE(con.nodo(Busca::rol(fc::Role::Row, 5)));
  EXPECT_FALSE(con.nodo(Busca::rol(fc::Role::Row, 6))) << "six rows";
  // 1 March 2024 is a Friday: column 4 of the first row; the 31st ends the fifth row.
  EXPECT_EQ(*con.rect(Busca::etiqueta(dia(1))), (fl::Rect{8 + 4 * 32, 96, 32, 32}));
  EXPECT_EQ(*con.rect(Busca::etiqueta(dia(31))), (fl::Rect{8 + 6 * 32, 96 + 4 * 32, 32, 32}));
  for (const char* h : {"2024", "marzo"}) {
    const auto& n = *nodo(con, Busca::texto(h));
    EXPECT_EQ(n.semantics->role, fc::Role::Heading) << h;
    EXPECT_EQ(n.text->size, 14.0f);
    EXPECT_EQ(n.text->color, CalendarPalette{}.fg);
  }
  const auto& flecha = *nodo(con, Busca::etiqueta("Mes anterior"));
  EXPECT_EQ(flecha.text->text, "‹");
  EXPECT_EQ(flecha.text->size, 18.0f);
  EXPECT_EQ(flecha.text->color, CalendarPalette{}.fg_muted);
  EXPECT_EQ(flecha.hover_background, CalendarPalette{}.bg_hover);
  EXPECT_EQ(flecha.corner_radius, 6.0);
  EXPECT_EQ(flecha.rare().cursor, fc::Cursor::Pointer);

  // Without the year row the box loses 32 of height, 296 to 264, and the table moves up from 96 to
  // 64. The year then joins the month in a single heading.
  CalendarExt sin = dialogo();
  sin.con_anios = false;
  const Cuadro<Msg> solo(calendar_view_ext(marzo(), sin), 400, 400);
  EXPECT_EQ(*solo.rect_de(0), (fl::Rect{0, 0, 240, 264}));
  EXPECT_TRUE(solo.nodo(Busca::texto("marzo 2024")));
  EXPECT_FALSE(solo.nodo(Busca::etiqueta("Año anterior")));
  EXPECT_EQ(solo.rect(Busca::rol(fc::Role::Table))->y, 64.0f);

  // Dropping only the decade buttons keeps the year row, and its label takes over their 64 of
  // width: 96 + 64 = 160.
  CalendarExt sin_decadas = dialogo();
  sin_decadas.con_decadas = false;
  const Cuadro<Msg> anios(calendar_view_ext(marzo(), sin_decadas), 400, 400);
  EXPECT_FALSE(anios.nodo(Busca::etiqueta("Diez años atrás")));
  EXPECT_EQ(*anios.rect(Busca::texto("2024")), (fl::Rect{40, 8, 160, 32}));

  CalendarSpec<Msg> trece = marzo();
  // An invalid month must still build a view: the heading shows the placeholder dash and the grid
  // has no days. Buttons 0 and 1 are the month arrows, so there must be no button 2.
  trece.mes = 13;
  const Cuadro<Msg> fuera(calendar_view_ext(std::move(trece), sin), 400, 400);
  EXPECT_TRUE(fuera.nodo(Busca::texto("— 2024")));
  EXPECT_FALSE(fuera.nodo(Busca::rol(fc::Role::Button, 2))) << "no day buttons, only the two arrows";
}

TEST(CalendarView, WeekdayHeader) {
  const auto iniciales = [](bool domingo) {
    CalendarSpec<Msg> s = marzo();
    s.domingo_primero = domingo;
    const Cuadro<Msg> c(calendar_view_ext(std::move(s), dialogo()), 400, 400);
    // The seven initials sit in the 24-high row at y 72.
    std::string out;
    // The initials are recognised by their 11-point text, a size apart from the 13 of the days,
    // the 14 of the headings and the 18 of the arrows. Joining them in node order checks their
    // order as well.
    for (const auto& n : c.base().m.nodes)
      if (n.text && n.text->size == 11.0f) out += n.text->text;
    // "D" is the only initial that appears once here and changes column: it is first at x 8 with
    // Sunday first, and seventh at 8 + 6 * 32 = 200 with Monday first.
    const auto d = *c.nodo(Busca::texto("D"));
    EXPECT_EQ(d.rect, (fl::Rect{domingo ? 8.0f : 8.0f + 6 * 32, 72, 32, 24}));
    EXPECT_EQ(d.nodo->text->color, CalendarPalette{}.fg_muted);
    return out;
  };
  EXPECT_EQ(iniciales(false), "LMMJVSD");
  EXPECT_EQ(iniciales(true), "DLMMJVS");
}

TEST(CalendarView, DaysSelectionTodayAndMarks) {
  const CalendarPalette p;
  const Cuadro<Msg> c(calendar_view_ext(marzo(), dialogo()), 400, 400);
  // The 5th is both selected and marked, so it must have the selected fill and text colour and
  // also a painter for its dot.
  const auto& cinco = *nodo(c, Busca::etiqueta(dia(5)));
  EXPECT_EQ(cinco.text->text, "5");
  EXPECT_EQ(cinco.text->size, 13.0f);
  EXPECT_EQ(cinco.semantics->role, fc::Role::Button);
  EXPECT_EQ(cinco.semantics->checked, true);
  EXPECT_EQ(cinco.background, p.bg_selected);
  EXPECT_EQ(cinco.text->color, p.fg_selected);
  EXPECT_TRUE(cinco.painter) << "marked";
  // Today alone gives only a ring: no fill, no dot, and still the hover colour and pointer of an
  // ordinary day.
  const auto& doce = *nodo(c, Busca::etiqueta(dia(12)));
  EXPECT_EQ(doce.rare().border, (fc::Border{p.ring_today, 1.0}));
  EXPECT_EQ(doce.background, std::nullopt);
  EXPECT_EQ(doce.hover_background, p.bg_hover);
  EXPECT_EQ(doce.semantics->checked, false);
  EXPECT_FALSE(doce.painter);
  EXPECT_EQ(doce.text->color, p.fg);
  EXPECT_EQ(doce.rare().cursor, fc::Cursor::Pointer);

  // The mark dots in the painted scene: on the selected 5th in fg_selected,
  // on the 20th in mark, each at the cell's centre, 5.28 above its bottom.
  const auto r5 = *c.rect(Busca::etiqueta(dia(5))), r20 = *c.rect(Busca::etiqueta(dia(20)));
  int puntos = 0;
  for (const auto& k : c.comandos()) {
    if (k.kind != platform_vector_scene::CommandKind::Fill) continue;
    // The dots are picked out from the other fills by their width: a 32-high cell gives a radius
    // of 2.4, so a dot is 4.8 wide.
    const auto b = k.path.bounding_box();
    // The scene keeps f32 coordinates: 1e-4 px.
    if (std::abs(b.width() - 4.8) > 1e-4) continue;
    const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
    // The two marked days fall in different columns, the 5th on a Tuesday and the 20th on a
    // Wednesday, so the x of the centre is enough to tell the dots apart.
    const bool en5 = std::abs(cx - (r5.x + 16)) < 1e-4;
    EXPECT_TRUE(en5 || std::abs(cx - (r20.x + 16)) < 1e-4) << cx;
    EXPECT_NEAR((en5 ? r5.y : r20.y) + 32 - cy, 5.28, 1e-4);
    EXPECT_EQ(std::get<platform_vector_scene::Color>(*k.brush), en5 ? p.fg_selected : p.mark);
    ++puntos;
  }
  // Without this count the loop would also pass if no dot had been found.
  EXPECT_EQ(puntos, 2);

  // Clicks give the messages fixed when the view was built.
  EXPECT_EQ(c.clic(r20.x + 16, r20.y + 16), std::optional<Msg>("pick 2024-03-20"));
  // An arrow's message carries the month it leads to, not the one shown: one month back from March
  // is "2024 2", and ten years back keeps the month and gives "2014 3".
  const auto mes_ant = *c.rect(Busca::etiqueta("Mes anterior"));
  EXPECT_EQ(c.clic(mes_ant.x + 16, mes_ant.y + 16), std::optional<Msg>("nav 2024 2"));
  const auto diez = *c.rect(Busca::etiqueta("Diez años atrás"));
  EXPECT_EQ(c.clic(diez.x + 16, diez.y + 16), std::optional<Msg>("nav 2014 3"));
  const auto anio_sig = *c.rect(Busca::etiqueta("Año siguiente"));
  EXPECT_EQ(c.clic(anio_sig.x + 16, anio_sig.y + 16), std::optional<Msg>("nav 2025 3"));
  // The 1st is in column 4, so this point in column 0 of the first row belongs to no day and must
  // give no message.
  EXPECT_EQ(c.clic(10, 100), std::nullopt) << "an empty cell of the first row";

  // Selected and today at once: both the fill and the ring.
  CalendarSpec<Msg> s = marzo();
  // Today is moved onto the selected day to check that neither style replaces the other.
  s.hoy = fecha(2024, 3, 5);
  const Cuadro<Msg> hoy(calendar_view_ext(std::move(s), dialogo()), 400, 400);
  const auto& ambos = *nodo(hoy, Busca::etiqueta(dia(5)));
  EXPECT_EQ(ambos.background, p.bg_selected);
  EXPECT_EQ(ambos.rare().border, (fc::Border{p.ring_today, 1.0}));
}

TEST(CalendarView, LimitsDisableDaysAndArrows) {
  const CalendarPalette p;
  CalendarExt e = dialogo();
  // min falls inside the month shown, which splits its days into disabled and enabled. max is the
  // first day of the month that the decade arrow leads to, the last value of its kind that still
  // enables that arrow.
  e.limites.min = fecha(2024, 3, 10);
  e.limites.max = fecha(2034, 3, 1);
  const Cuadro<Msg> c(calendar_view_ext(marzo(), e), 400, 400);
  for (unsigned d = 1; d <= 31; ++d) {
    const auto h = *c.nodo(Busca::etiqueta(dia(d)));
    const bool fuera = d < 10;
    // Being out of limits decides the text colour before selection does: the 5th is selected but
    // lies before the 10th, so its text is muted.
    EXPECT_EQ(h.nodo->text->color, fuera ? p.fg_muted.with_alpha(0.45f) : d == 5 ? p.fg_selected : p.fg) << d;
    // An enabled day leaves `disabled` unset and does not set it to false, so the expected value
    // is nullopt.
    EXPECT_EQ(h.nodo->semantics->disabled, fuera ? std::optional(true) : std::nullopt) << d;
    EXPECT_EQ(h.nodo->on_click.has_value(), !fuera) << d;
    // A disabled day must lose the hover colour together with its click, so that it does not look
    // clickable.
    EXPECT_EQ(h.nodo->hover_background.has_value(), !fuera && d != 5) << d;
    if (fuera) {
      EXPECT_EQ(c.clic(h.rect.x + 16, h.rect.y + 16), std::nullopt) << d;
    }
  }
  EXPECT_EQ(nodo(c, Busca::etiqueta(dia(5)))->background, p.bg_selected) << "selected but out of limits";
  // February lies wholly before min; ten years on, March 2034 still has its 1st.
  struct Flecha {
    const char* label;
    bool activa;
  };
  // The arrows follow mes_habil for the month they lead to. The three backward ones reach months
  // that end before 10 March 2024; the forward ones reach April 2024, March 2025 and March 2034,
  // the last allowed only through its 1st.
  for (const Flecha& f : {Flecha{"Mes anterior", false}, {"Año anterior", false}, {"Diez años atrás", false},
                          {"Mes siguiente", true}, {"Año siguiente", true}, {"Diez años adelante", true}}) {
    const auto h = *c.nodo(Busca::etiqueta(f.label));
    EXPECT_EQ(h.nodo->on_click.has_value(), f.activa) << f.label;
    EXPECT_EQ(h.nodo->semantics->disabled, f.activa ? std::nullopt : std::optional(true)) << f.label;
    EXPECT_EQ(h.nodo->text->color, f.activa ? p.fg_muted : p.fg_muted.with_alpha(0.35f)) << f.label;
    EXPECT_EQ(h.nodo->hover_background.has_value(), f.activa) << f.label;
    if (!f.activa) {
      EXPECT_EQ(c.clic(h.rect.x + 16, h.rect.y + 16), std::nullopt) << f.label;
    }
  }
  // One day earlier than before, max no longer touches March 2034, so the decade arrow must switch
  // off.
  e.limites.max = fecha(2034, 2, 28);
  const Cuadro<Msg> d(calendar_view_ext(marzo(), e), 400, 400);
  EXPECT_FALSE(nodo(d, Busca::etiqueta("Diez años adelante"))->on_click) << "March 2034 wholly after max";
}

TEST(CalendarView, RangeBand) {
  const CalendarPalette p;
  CalendarExt e = dialogo();
  // The ends are given in reverse to check that the band is drawn from the 8th to the 14th
  // regardless of their order.
  e.rango = RangoSeleccion{fecha(2024, 3, 14), fecha(2024, 3, 8)};
  const Cuadro<Msg> c(calendar_view_ext(marzo(), e), 400, 400);
  for (unsigned d = 6; d <= 16; ++d) {
    const auto& n = *nodo(c, Busca::etiqueta(dia(d)));
    // Days 6, 7, 15 and 16 are included in the loop so that a band one day too long on either side
    // would fail.
    const bool extremo = d == 8 || d == 14, dentro = d > 8 && d < 14;
    // Days inside the band have square corners, so neighbouring cells join into one strip; the
    // ends keep the radius of 6 that ordinary days have.
    EXPECT_EQ(n.corner_radius, dentro ? 0.0 : 6.0) << d;
    EXPECT_EQ(n.background, extremo ? std::optional(p.bg_selected) : dentro ? std::optional(p.bg_range) : std::nullopt) << d;
    // Days inside the band are reported as checked too, not just the two ends.
    EXPECT_EQ(n.semantics->checked, extremo || dentro) << d;
    EXPECT_EQ(n.text->color, extremo ? p.fg_selected : p.fg) << d;
  }
  EXPECT_EQ(nodo(c, Busca::etiqueta(dia(5)))->background, std::nullopt) << "the selection is ignored in range mode";
  // An open range marks its one end.
  e.rango = RangoSeleccion{fecha(2024, 3, 14), std::nullopt};
  // With one end missing there is no band: the 14th is filled as an end and the 13th next to it
  // stays plain.
  const Cuadro<Msg> abierto(calendar_view_ext(marzo(), e), 400, 400);
  EXPECT_EQ(nodo(abierto, Busca::etiqueta(dia(14)))->background, p.bg_selected);
  EXPECT_EQ(nodo(abierto, Busca::etiqueta(dia(13)))->background, std::nullopt);
}

TEST(CalendarView, CallbacksRunWhileBuilding) {
  // The lambdas count through references to these locals, so the counts can be read right after
  // the build, before a click has happened.
  int picks = 0, navs = 0;
  CalendarSpec<Msg> s = marzo();
  s.on_pick = fc::share<Msg(Fecha)>([&](Fecha) { return Msg(std::to_string(++picks)); });
  s.on_nav = fc::share<Msg(std::int32_t, std::uint32_t)>([&](std::int32_t, std::uint32_t) { return Msg(std::to_string(++navs)); });
  CalendarExt e = dialogo();
  // The 10th to the 31st is 31 - 10 + 1 = 22 selectable days. With no max the three forward arrows
  // stay enabled and the three backward ones are off. The callbacks are therefore not run for
  // disabled days or arrows, and a callback with side effects would produce them on each build,
  // not on a click.
  e.limites.min = fecha(2024, 3, 10);
  const auto v = calendar_view_ext(std::move(s), std::move(e));
  EXPECT_EQ(picks, 22) << "the selectable days, 10 to 31";
  EXPECT_EQ(navs, 3) << "the enabled arrows";
}

}  // namespace
}  // namespace fendrix_widget_calendar
