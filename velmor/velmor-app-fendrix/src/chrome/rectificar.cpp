// The rectification panel, top to bottom as the user works through it: the
// jog and arc key, the events and the sweep, the triggers and directions,
// controls A to H, the statements.
#include "velmor_app_fendrix/chrome/rectificar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>

#include <fmt/format.h>

#include "fendrix_layout/style.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_widget_segmented/segmented.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_geometry/bez_path.hpp"
#include "platform_geometry/stroke.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_app_fendrix/corpus_propio.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_render/tension.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::chrome::rectificar {

namespace {

namespace fl = fendrix_layout;
namespace ms = model::msg;
namespace gc = velmor_render::gr_controles;
namespace tension = velmor_render::tension;
using fendrix_text::TextAlign;
using fendrix_theme::Theme;
using Color = fendrix_theme::Color;

// A table row whose cells include mini buttons: as high as the buttons (22),
// not the table's 20, so that they stand inside it.
Vista fila_con_botones(std::vector<Vista> celdas) {
  Vista fila = view::cells_row<Msg>(std::move(celdas));
  fila.style.size.height = fl::Dimension::length(22.0f);
  return fila;
}

// The panel's lists are bounded so that a long one never dominates a frame.
constexpr std::size_t kMaxTriggers = 24;
constexpr std::size_t kMaxDirecciones = 40;
constexpr std::size_t kMaxVectores = 8;
constexpr std::size_t kMaxToques = 8;

// Shared base for the panel's rows: full width, a fixed height, and no shrinking, so a tall panel
// cannot squash its rows. Callers that need another height overwrite style.size.height afterwards,
// as the statement field does.
Vista fila(std::vector<Vista> kids, float alto) {
  Vista v = Vista{}.with_children(std::move(kids));
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(alto)};
  v.style.gap.width = fl::LengthPercentage::length(4.0f);
  v.style.flex_shrink = 0.0f;
  v.style.align_items = fl::AlignItems::Center;
  return v;
}
// Rows of buttons get 26, which leaves 2 above and below a 22-high mini button once it is centred.
Vista fila_botones(std::vector<Vista> kids) { return fila(std::move(kids), 26.0f); }
Vista fila_lista(std::vector<Vista> kids) { return fila(std::move(kids), 20.0f); }

Vista etiqueta(std::string texto, const Theme& th) { return view::section_label<Msg>(std::move(texto), th); }
Vista envuelta(std::string texto, float size, Color c) { return view::line_wrap<Msg>(std::move(texto), size, c); }
Vista celda(std::string texto, float w, float size, Color c, TextAlign a = TextAlign::Start) {
  return view::txt_cell<Msg>(std::move(texto), w, size, c, a);
}
Vista glifo(std::string_view key, float size, Color c) {
  return glyphs::body_view<Msg>(key, size, view::rgba_de(c));
}

std::int64_t redondeado(double v) { return rectify_ops::truncar_saturado(std::round(v)); }

// --- 1–8: jog, arc key, events, the sweep --------------------------------------

void jog_y_clave(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  out.push_back(etiqueta(fmt::format("Jog de hora — offset {:+} min", m.time_offset), th));
  std::vector<Vista> jog;
  // Each step sends a signed number of minutes. Controls A and C send the same TimeShift message
  // with minutes they have worked out, so a change to its unit or sign affects them too.
  for (const std::int64_t d : {-60, -10, -1, 1, 10, 60}) {
    jog.push_back(mini_btn(fmt::format("{:+}", d), ms::TimeShift{d}, true, th));
  }
  jog.push_back(mini_btn("0", ms::TimeReset{}, true, th));
  out.push_back(fila_botones(std::move(jog)));

  out.push_back(etiqueta(volka_localize::t("velmor-arc-year-key"), th));
  static constexpr std::array<std::string_view, 2> kClaves = {"Naibod", "Ptolomeo"};
  const fendrix_widget_segmented::SegmentedPalette pal{th.bg_button, th.bg_panel, th.fg_text, th.fg_muted,
                                                       th.bg_row_hover};
  // The segment index stands for a bool in both directions: true is drawn as segment 0, and
  // picking segment 0 sends true. The order of kClaves has to match, or the highlighted key would
  // be the opposite of the one in use.
  out.push_back(fendrix_widget_segmented::segmented_view<Msg>(
      kClaves, m.rect_naibod ? 0 : 1, [](std::size_t i) { return Msg{ms::RectArcPick{i == 0}}; }, pal));
}

void eventos_y_barrido(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  out.push_back(etiqueta("Eventos conocidos (edad)", th));
  // The buttons carry the position in rect_ages, not the age itself, so two events with the same
  // age can still be edited and removed separately. The index holds only for the list this row was
  // built from.
  for (std::size_t i = 0; i < m.rect_ages.size(); ++i) {
    std::vector<Vista> f;
    f.push_back(view::line<Msg>(fmt::format("{:.1f} a", m.rect_ages[i]), 12.0f, th.fg_text));
    f.back().style.size.width = fl::Dimension::automatic();
    // The first pair is spelled out so that the element type of the list can be deduced; the
    // braces after it convert to that type. The label and the amount sent are separate values and
    // have to be changed together.
    for (const auto& [texto, d] : {std::pair{"-1", -1.0}, {"+1", 1.0}, {"-0.1", -0.1}, {"+0.1", 0.1}}) {
      f.push_back(mini_btn(texto, ms::RectAgeAdjust{i, d}, true, th));
    }
    f.push_back(mini_btn("quitar", ms::RectAgeRemove{i}, true, th));
    out.push_back(fila_botones(std::move(f)));
  }
  // The sweep runs with events or statements alone; one at a time.
  const bool barriendo = m.rect_busy.sweep;
  const bool puede = !m.rect_ages.empty() || !m.afirmaciones.empty();
  std::vector<Vista> f;
  f.push_back(mini_btn("+ evento", ms::RectAgeAdd{}, true, th));
  f.push_back(mini_btn(barriendo ? "Rectificando…" : "Rectificar", ms::RectRun{}, puede && !barriendo, th));
  out.push_back(fila_botones(std::move(f)));

  // Without a sweep result the section ends here, so the apply button and the curve exist only
  // when there is a best offset to show. An older result stays on view while a new sweep is
  // running, because only the run button looks at the busy flag.
  if (!m.rect_sweep) return;
  out.push_back(view::line<Msg>(detail::linea_mejor(m.rect_sweep->best_offset_s, m.rect_sweep->best_error), 11.0f,
                                th.accent));
  std::vector<Vista> aplicar;
  aplicar.push_back(mini_btn(volka_localize::t("velmor-apply-to-birth"), ms::RectApply{}, true, th));
  out.push_back(fila_botones(std::move(aplicar)));
  out.push_back(detail::profile_curve(*m.rect_sweep, th));
}

// --- 9–12: triggers and directions ---------------------------------------------

void triggers_y_direcciones(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  // control_age is shared: the trigger button here and the button of controls F and H both work at
  // this age, and these four steps are the panel's way of moving it.
  out.push_back(etiqueta(fmt::format("Triggers GR — edad {:.1f} a", m.control_age), th));
  std::vector<Vista> f;
  for (const auto& [texto, d] : {std::pair{"-5", -5.0}, {"-1", -1.0}, {"+1", 1.0}, {"+5", 5.0}}) {
    f.push_back(mini_btn(texto, ms::RectControlAge{d}, true, th));
  }
  f.push_back(mini_btn(volka_localize::t("velmor-see-triggers"), ms::RectTriggers{}, !m.rect_busy.triggers, th));
  out.push_back(fila_botones(std::move(f)));

  // Only the first entries are drawn, in the order the model holds them, so which triggers are
  // visible depends on how that list was sorted beforehand.
  for (std::size_t i = 0; i < std::min(m.triggers.size(), kMaxTriggers); ++i) {
    const velmor_render::gr::GrTrigger& t = m.triggers[i];
    const Color c = t.convergent ? th.accent : th.fg_text;
    std::vector<Vista> r;
    r.push_back(glifo(t.directed, 15.0f, c));
    r.push_back(celda(t.direction == velmor_render::gr::GrDirection::Direct ? "D" : "C", 14.0f, 11.0f, th.fg_muted));
    r.push_back(glifo(t.natal, 15.0f, c));
    r.push_back(celda(fmt::format("{:.2f}°", t.orb), 52.0f, 11.0f, th.fg_muted));
    // The cell is added even when it has no text, so every row has the same columns. Convergence
    // is also shown by the accent colour on both glyphs.
    r.push_back(celda(t.convergent ? "convergencia" : "", 80.0f, 10.0f, th.accent));
    out.push_back(fila_lista(std::move(r)));
  }

  if (m.direcciones.empty()) return;
  // The heading gives the full number of directions while the loop below stops at kMaxDirecciones:
  // with 75 of them it says 75 and 40 rows follow.
  out.push_back(etiqueta(fmt::format("Direcciones primarias topocéntricas ({})", m.direcciones.size()), th));
  for (std::size_t i = 0; i < std::min(m.direcciones.size(), kMaxDirecciones); ++i) {
    const velmor_engine::DireccionAgnostica& d = m.direcciones[i];
    std::vector<Vista> r;
    r.push_back(glifo(d.promisor, 15.0f, th.fg_text));
    r.push_back(celda(d.aspecto, 84.0f, 10.0f, th.fg_muted));
    r.push_back(glifo(d.significador, 15.0f, th.fg_text));
    r.push_back(celda(fmt::format("{:.1f} a", d.edad), 48.0f, 11.0f, th.accent));
    out.push_back(fila_lista(std::move(r)));
  }
}

// --- 13: control A ---------------------------------------------------------------

void control_a(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  // Asks for a sign, then compares it with the chart. It ends in one of three ways: the choice
  // matches the Sun, it matches the rising sign, or it differs and a time shift is offered. The
  // early returns keep these apart, so their order matters.
  out.push_back(etiqueta(volka_localize::t("velmor-control-a"), th));
  out.push_back(envuelta(volka_localize::t("velmor-control-a-pregunta"), 10.5f, th.fg_muted));
  for (Vista& r : detail::control_a_rows(m.rect_cusp, th)) out.push_back(std::move(r));
  const std::optional<float> sol = detail::sol_natal(m.render);
  // A verdict needs both a chosen sign and a natal Sun. The range test comes before the narrowing
  // below, since an index such as 256 would otherwise become 0 and be judged as the first sign.
  if (!m.rect_cusp || *m.rect_cusp > 11 || !sol) return;
  const auto signo = static_cast<std::uint8_t>(*m.rect_cusp);
  const std::string nombre(detail::nombre_signo(signo));
  const float asc = m.render.angles[0];
  const gc::VeredictoFisonomia v = gc::control_fisonomia(signo, asc, *sol);
  // The match with the Sun is tested before the plain match, so when both flags are set the user
  // sees the Sun message and not the confirmation.
  if (v.coincide_sol) {
    out.push_back(envuelta(volka_localize::t_args("velmor-control-a-sol", {{"signo", nombre}}), 10.5f,
                           th.fg_destructive));
    return;
  }
  if (v.coincide) {
    out.push_back(envuelta(volka_localize::t_args("velmor-control-a-coincide", {{"signo", nombre}}), 10.5f, th.accent));
    return;
  }
  out.push_back(envuelta(volka_localize::t_args("velmor-control-a-difiere",
                                                {{"rasgos", nombre}, {"actual", std::string(detail::nombre_signo(
                                                                                    v.signo_casa1))}}),
                         10.5f, th.fg_text));
  const std::optional<float> minutos = gc::minutos_hasta_signo(asc, signo);
  // When no shift can be computed the text above still stands; only the button and the notes about
  // it are left out.
  if (!minutos) return;
  const std::int64_t n = redondeado(*minutos);
  std::vector<Vista> f;
  // The button is disabled when the shift rounds to nothing: 0.4 minutes gives 0, and sending it
  // would change nothing.
  f.push_back(mini_btn(fmt::format("{:+} min", n), ms::TimeShift{n}, n != 0, th));
  out.push_back(fila_botones(std::move(f)));
  // |n| as a double: the magnitude of i64's minimum does not fit an i64.
  const double abs_n = std::fabs(static_cast<double>(n));
  // A large shift gets an extra line in hours but the button stays usable: 150 minutes reads as
  // 2.5, while exactly 120 adds no line.
  if (abs_n > 120.0) {
    out.push_back(envuelta(volka_localize::t_args("velmor-control-a-lejos", {{"horas", fmt::format("{:.1f}", abs_n / 60.0)}}),
                           10.0f, th.fg_destructive));
  }
  out.push_back(envuelta(volka_localize::t("velmor-control-a-estimado"), 9.5f, th.fg_muted));
}

// --- 14: control B -----------------------------------------------------------------

void control_b(std::vector<Vista>& out, const model::Model& m, std::span<const float> cusps, const Theme& th) {
  // Rebuilds the questionnaire from the cusps each time, lays the stored answers over it, then
  // takes the verdict. The model keeps only the answers; which signs and questions belong to a
  // house follows from the current cusps.
  gc::CuestionarioB q = gc::cuestionario_b(cusps, corpus_propio::preguntas_por_casa());
  // Answers are matched to houses by position, so rect_answers has to follow the order of q.casas.
  // The double bound copes with either list being shorter; houses beyond the answers keep the
  // value the questionnaire gave them.
  for (std::size_t k = 0; k < q.casas.size() && k < m.rect_answers.size(); ++k) {
    q.casas[k].respuesta = static_cast<gc::Respuesta>(m.rect_answers[k]);
  }
  // The verdict must come after the loop above, otherwise it would be computed on a questionnaire
  // without the user's answers.
  const gc::VeredictoB v = gc::veredicto_b(q);
  out.push_back(etiqueta(volka_localize::t("velmor-control-b"), th));
  out.push_back(envuelta(volka_localize::t_args("velmor-control-b-comportamientos", {{"n", fmt::format("{}", q.cantidad)}}),
                         10.5f, q.cantidad > 12 ? th.accent : th.fg_muted));
  for (Vista& r : detail::control_b_rows_con(q, m.rect_house, th)) out.push_back(std::move(r));
  switch (v.diagnostico) {
    case gc::DiagnosticoB::SinDatos:
      out.push_back(envuelta(volka_localize::t("velmor-control-b-sin-datos"), 11.0f, th.fg_muted));
      break;
    case gc::DiagnosticoB::Pasa:
      out.push_back(envuelta(volka_localize::t("velmor-control-b-pasa"), 11.0f, th.accent));
      break;
    case gc::DiagnosticoB::Faltan:
      out.push_back(envuelta(volka_localize::t("velmor-control-b-faltan"), 11.0f, th.fg_text));
      break;
    case gc::DiagnosticoB::Hora:
      out.push_back(envuelta(volka_localize::t("velmor-control-b-hora"), 11.0f, th.fg_destructive));
      break;
  }
  if (!v.fallan.empty()) {
    std::string casas;
    // The separator is chosen while casas still has its old content, so the first house gets none:
    // 3, 7 and 10 become "3, 7, 10".
    for (const std::uint8_t c : v.fallan) casas += (casas.empty() ? "" : ", ") + fmt::format("{}", c);
    out.push_back(envuelta(volka_localize::t_args("velmor-control-b-fallan", {{"casas", casas}}), 10.0f, th.fg_muted));
  }
}

// --- 15: controls C and D ------------------------------------------------------------

std::string intencion(const std::optional<std::pair<std::string, float>>& p) {
  // A missing neighbour shows as a dash, so the arrow in control D keeps something on both sides.
  return p ? fmt::format("{} ({:.1f}°)", p->first, p->second) : std::string("—");
}

void controles_c_d(std::vector<Vista>& out, std::span<const gc::Cuerpo> cuerpos, std::span<const float> cusps,
                   const Theme& th) {
  out.push_back(etiqueta(volka_localize::t("velmor-control-c"), th));
  // Bodies close to a cusp could belong to either of two houses. Each gets a row with the two
  // candidates, its distance to the cusp and a button that moves the time towards the neighbouring
  // house.
  const std::vector<gc::Dudoso> dudosos = gc::dudosos_de_casa(cuerpos, cusps, 1.5f);
  if (dudosos.empty()) out.push_back(envuelta(volka_localize::t("velmor-control-c-ninguno"), 10.5f, th.fg_muted));
  for (const gc::Dudoso& d : dudosos) {
    // The result is never 0, so this button can stay enabled without a check, unlike the one in
    // control A.
    const std::int64_t mins = detail::minutos_control_c(d);
    std::vector<Vista> r;
    r.push_back(celda(fmt::format("{} · casa {} o {}", d.cuerpo, d.casa, d.casa_vecina), 150.0f, 11.0f, th.fg_text));
    r.push_back(celda(fmt::format("{:.2f}°", d.distancia), 44.0f, 10.0f, th.fg_muted, TextAlign::End));
    r.push_back(mini_btn(fmt::format("{:+} min", mins), ms::TimeShift{mins}, true, th));
    out.push_back(fila_con_botones(std::move(r)));
  }

  out.push_back(etiqueta(volka_localize::t("velmor-control-d"), th));
  for (const gc::IntencionEjecucion& ie : gc::intencion_y_ejecucion(cuerpos, cusps)) {
    std::vector<Vista> r;
    r.push_back(celda(fmt::format("{}", ie.casa), 22.0f, 11.0f, th.fg_muted, TextAlign::End));
    r.push_back(celda(intencion(ie.antes), 112.0f, 10.0f, th.fg_text));
    r.push_back(celda("→", 16.0f, 10.0f, th.fg_muted, TextAlign::Center));
    r.push_back(celda(intencion(ie.despues), 112.0f, 10.0f, th.fg_text));
    out.push_back(view::cells_row<Msg>(std::move(r)));
  }
}

// --- 16: control E ---------------------------------------------------------------------

void control_e(std::vector<Vista>& out, std::span<const float> cusps, const std::optional<std::vector<float>>& topo,
               const Theme& th) {
  out.push_back(etiqueta(volka_localize::t("velmor-control-e"), th));
  // The same analysis runs on two sets of cusps. The entries are spans that own nothing, so cusps
  // and topo must outlive the loop; the second is empty when there are no topocentric cusps.
  const std::array<std::pair<std::string_view, std::optional<std::span<const float>>>, 2> dims = {
      std::pair{std::string_view("velmor-control-e-ecliptico"), std::optional<std::span<const float>>(cusps)},
      std::pair{std::string_view("velmor-control-e-ascensional"),
                topo ? std::optional<std::span<const float>>(*topo) : std::nullopt},
  };
  for (const auto& [id, cs] : dims) {
    // Only the second entry can be empty. It leaves a note in place of its summary and rows, so
    // the user sees that it was not evaluated rather than that nothing was found.
    if (!cs) {
      out.push_back(envuelta(volka_localize::t("velmor-control-e-sin-ascensional"), 10.0f, th.fg_muted));
      continue;
    }
    // The first group holds the vectors with eje set, the second the rest. Both are counted in the
    // summary, but only the first is listed below.
    const auto [fuera, dentro] = detail::control_e_rows(gc::vectores_entre_cuspides(*cs, 2.0f));
    out.push_back(envuelta(volka_localize::t_args("velmor-control-e-resumen",
                                                  {{"dim", volka_localize::t(id)},
                                                   {"fuera", fmt::format("{}", fuera.size())},
                                                   {"dentro", fmt::format("{}", dentro.size())}}),
                           10.5f, th.fg_text));
    for (std::size_t i = 0; i < std::min(fuera.size(), kMaxVectores); ++i) {
      const gc::VectorEntreCuspides& v = fuera[i];
      std::vector<Vista> r;
      r.push_back(celda(fmt::format("casas {} — {}", v.casa_a, v.casa_b), 110.0f, 10.0f, th.fg_text));
      r.push_back(celda(fmt::format("{}°", v.angulo), 34.0f, 10.0f, th.accent, TextAlign::End));
      r.push_back(celda(fmt::format("±{:.2f}°", v.orbe), 46.0f, 10.0f, th.fg_muted, TextAlign::End));
      out.push_back(view::cells_row<Msg>(std::move(r)));
    }
  }
}

// --- 17: controls F and H ----------------------------------------------------------------

void controles_f_h(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  out.push_back(etiqueta(volka_localize::t("velmor-control-fh"), th));
  std::vector<Vista> f;
  f.push_back(mini_btn(volka_localize::t_args("velmor-control-fh-calcular", {{"edad", fmt::format("{:.1f}", m.control_age)}}),
                       ms::RectToques{}, !m.rect_busy.toques, th));
  out.push_back(fila_botones(std::move(f)));
  // The hint appears only when both lists are empty. If just one has touches, both titles are
  // drawn and the other reads 0.
  if (m.toques.empty() && m.toques_topo.empty()) {
    out.push_back(envuelta(volka_localize::t("velmor-control-fh-vacio"), 10.0f, th.fg_muted));
    return;
  }
  // The pairs hold pointers into the model, so neither list is copied just to be drawn.
  for (const auto& [id, lista] : {std::pair{"velmor-control-f-titulo", &m.toques}, {"velmor-control-h-titulo", &m.toques_topo}}) {
    out.push_back(envuelta(volka_localize::t_args(id, {{"n", fmt::format("{}", lista->size())}}), 10.5f, th.fg_text));
    for (std::size_t i = 0; i < std::min(lista->size(), kMaxToques); ++i) {
      const gc::ToqueDeCuspide& t = (*lista)[i];
      std::vector<Vista> r;
      r.push_back(celda(t.cuerpo, 84.0f, 11.0f, th.fg_text));
      r.push_back(celda(fmt::format("casa {}", t.cuspide), 58.0f, 10.0f, th.fg_muted));
      r.push_back(celda(fmt::format("{}°", t.angulo), 34.0f, 10.0f, th.accent, TextAlign::End));
      r.push_back(celda(fmt::format("±{:.2f}°", t.orbe), 46.0f, 10.0f, th.fg_muted, TextAlign::End));
      out.push_back(view::cells_row<Msg>(std::move(r)));
    }
  }
}

// --- 18: statements ------------------------------------------------------------------------

enum class Juicio : std::uint8_t { Favor, Contra, Muda };

// Compares what a statement claims about a house with the score the chart gives that house. The
// statement counts as mute when there are no cusps or the score is too weak to decide, and
// otherwise as for or against.
Juicio juzgar(const velmor_corpus::semantica::Afirmacion& a, const std::optional<std::vector<float>>& cusps,
              std::span<const gc::Cuerpo> cuerpos, const velmor_render::RenderModel& render) {
  if (!cusps) return Juicio::Muda;
  const float s = tension::estado_de_casa(a.casa, *cusps, cuerpos, render.aspect_summary).puntaje;
  // Written as a negated test so that a NaN score also ends up mute; a plain "less than 1" would
  // let it through and count it as against. A score of 0.9 is mute, while 1.0 and -1.0 already
  // decide.
  if (!(std::fabs(s) >= 1.0f)) return Juicio::Muda;
  // A favourable statement needs a score of at least 1 and an adverse one at most -1. With a score
  // of -1.4 an adverse statement counts as for and a favourable one as against.
  const bool a_favor = (a.valencia == velmor_corpus::semantica::kFavorable && s >= 1.0f) ||
                       (a.valencia == velmor_corpus::semantica::kAdversa && s <= -1.0f);
  return a_favor ? Juicio::Favor : Juicio::Contra;
}

void afirmaciones(std::vector<Vista>& out, const model::Model& m, const Theme& th) {
  out.push_back(etiqueta(volka_localize::t("velmor-afirmaciones"), th));
  out.push_back(envuelta(volka_localize::t("velmor-afirmaciones-ayuda"), 10.5f, th.fg_muted));
  fendrix_widget_text_input::TextInputPalette pal;
  pal.bg = th.bg_input;
  pal.bg_focus = th.bg_input_focus;
  pal.border = th.border;
  pal.border_focus = th.border_focus;
  pal.text = th.fg_text;
  pal.placeholder = th.fg_placeholder;
  pal.caret = th.fg_text;
  pal.selection = th.bg_selected;
  using Sink = fendrix_widget_text_input::InputSink<Msg>;
  // Built once and reused on every call. That works because the lambda captures nothing: each
  // event becomes a message and no state of a particular frame is held.
  static const Sink kSink{Sink::Events{fendrix_compositor::share<Msg(fendrix_widget_text_input::TextInputEvent)>(
      [](fendrix_widget_text_input::TextInputEvent ev) { return Msg::AfirmacionInput(std::move(ev)); })}};
  Vista campo = fendrix_widget_text_input::build_input<Msg>(
      m.afirmacion_input, volka_localize::t("velmor-afirmacion-placeholder"), m.afirmacion_focus, pal, kSink, true)
                      .aria_label(volka_localize::t("velmor-a11y-statement"));
  // The field takes the width left over by the add button and gives way first in a narrow panel,
  // since mini buttons do not shrink.
  campo.style.flex_grow = 1.0f;
  campo.style.flex_shrink = 1.0f;
  std::vector<Vista> f;
  f.push_back(std::move(campo));
  // The label is only a symbol, so a spoken name is passed for assistive technology; the remove
  // button below does the same.
  f.push_back(mini_btn("＋", ms::AfirmacionSubmit{}, true, th, volka_localize::t("velmor-a11y-statement-add")));
  Vista fila_campo = fila_botones(std::move(f));
  // The field is 34 high; the row grows to hold it.
  fila_campo.style.size.height = fl::Dimension::automatic();
  // The minimum keeps this row at least as high as the other button rows once its height follows
  // its content.
  fila_campo.style.min_size.height = fl::Dimension::length(26.0f);
  out.push_back(std::move(fila_campo));
  if (m.afirmacion_error) out.push_back(envuelta(*m.afirmacion_error, 10.0f, th.fg_destructive));

  // Cusps and bodies are read once for the whole list. Without cusps the statements are still
  // listed and can be removed, but each one is judged mute.
  const auto cusps = tension::cuspides_de(m.render);
  const auto cuerpos = tension::cuerpos_de(m.render);
  std::size_t favor = 0, contra = 0, mudas = 0;
  for (std::size_t i = 0; i < m.afirmaciones.size(); ++i) {
    const auto& a = m.afirmaciones[i];
    const Juicio j = juzgar(a, cusps, cuerpos, m.render);
    (j == Juicio::Favor ? favor : j == Juicio::Contra ? contra : mudas) += 1;
    std::vector<Vista> r;
    r.push_back(j == Juicio::Favor    ? celda("✓", 16.0f, 11.5f, th.accent, TextAlign::Center)
                : j == Juicio::Contra ? celda("✗", 16.0f, 11.5f, th.fg_destructive, TextAlign::Center)
                                      : celda("·", 16.0f, 11.5f, th.fg_muted, TextAlign::Center));
    r.push_back(view::texto_en_fila<Msg>(fmt::format("{}  · casa {}", a.texto, a.casa), 10.5f, th.fg_text));
    // Removal goes by position in the list, so two statements with the same text remain distinct.
    r.push_back(mini_btn("✕", ms::AfirmacionRemove{i}, true, th, volka_localize::t("velmor-a11y-statement-remove")));
    out.push_back(fila_botones(std::move(r)));
    if (!a.palabras.empty()) {
      std::string claves;
      for (const std::string& p : a.palabras) claves += (claves.empty() ? "" : " · ") + p;
      out.push_back(envuelta("      " + claves, 9.5f, th.fg_muted));
    }
  }
  if (m.afirmaciones.empty()) return;
  // The three counts add up to the number of statements. The line turns to the warning colour only
  // when those against outnumber those in favour; a tie keeps the normal colour.
  out.push_back(envuelta(volka_localize::t_args("velmor-afirmaciones-resumen", {{"favor", fmt::format("{}", favor)},
                                                                                {"contra", fmt::format("{}", contra)},
                                                                                {"mudas", fmt::format("{}", mudas)}}),
                         11.0f, favor < contra ? th.fg_destructive : th.fg_text));
  if (mudas > 0) out.push_back(envuelta(volka_localize::t("velmor-afirmaciones-mudas"), 9.5f, th.fg_muted));
}

// The profile's painter: its own copy of everything it draws.
struct PintorPerfil {
  std::vector<std::pair<float, float>> puntos;  // (offset s, error)
  float marcador = 0.0f;                         // the best offset, s
  Color color_marcador;
  Color color_curva;

  // Finds the range of offsets and errors, maps both into the rectangle with a margin of 4 on each
  // side, then draws the marker and the curve over it.
  void operator()(platform_vector_scene::Scene& scene, fendrix_text::Typesetter&, fendrix_compositor::PaintRect r) const {
    namespace geo = platform_geometry;
    // A single point makes no curve, so nothing is painted, not even the marker. The test also
    // protects the reads of puntos[0] below.
    if (puntos.size() < 2) return;
    auto [xmin, xmax] = std::pair{puntos[0].first, puntos[0].first};
    auto [emin, emax] = std::pair{puntos[0].second, puntos[0].second};
    for (const auto& [x, e] : puntos) {
      xmin = std::min(xmin, x), xmax = std::max(xmax, x);
      emin = std::min(emin, e), emax = std::max(emax, e);
    }
    // Lower bounds for the divisors: a profile with equal errors, or with one repeated offset,
    // would otherwise divide by zero. The size is bounded too, so a rectangle narrower than the
    // margins never gives a negative scale.
    const float rx = std::max(xmax - xmin, 1.0f), re = std::max(emax - emin, 1e-6f);
    const float ancho = std::max(r.w - 8.0f, 1.0f), alto = std::max(r.h - 8.0f, 1.0f);
    // For offsets from -600 to 600 in a rectangle 208 wide, ancho is 200, so offset 0 lands at 600
    // / 1200 * 200 + 4 = 104, the middle.
    auto px = [&](float x) { return static_cast<double>((x - xmin) / rx * ancho + r.x + 4.0f); };
    // The lowest error maps to r.y + 4 and the highest to the far end, so the best fit lies at the
    // r.y edge of the box.
    auto py = [&](float e) { return static_cast<double>((e - emin) / re * alto + r.y + 4.0f); };
    geo::Stroke trazo = geo::Stroke::of_width(1.5);
    trazo.join = geo::Join::Round;
    trazo.miter_limit = 4.0;
    trazo.with_caps(geo::Cap::Round);
    geo::BezPath linea;
    // The marker runs the full height, ignoring the margin, and uses the same px as the curve,
    // which puts it exactly on the offset it marks. It does not widen the range, so it relies on
    // the best offset lying within the profile.
    linea.move_to({px(marcador), static_cast<double>(r.y)});
    linea.line_to({px(marcador), static_cast<double>(r.y + r.h)});
    scene.stroke(trazo, geo::Affine::identity(), color_marcador, std::nullopt, linea);
    trazo.width = 1.2;
    geo::BezPath curva;
    curva.move_to({px(puntos[0].first), py(puntos[0].second)});
    for (std::size_t i = 1; i < puntos.size(); ++i) curva.line_to({px(puntos[i].first), py(puntos[i].second)});
    scene.stroke(trazo, geo::Affine::identity(), color_curva, std::nullopt, curva);
  }
};

}  // namespace

// The panel's small button. Callers express "not now" through enabled and need no guard around the
// message: a disabled button is built without a click handler.
Vista mini_btn(std::string label, Msg message, bool enabled, const Theme& theme, std::optional<std::string> name) {
  // The accessible name falls back to the label and has to be taken here, before the label is
  // moved into the view on the next line.
  std::string nombre = name ? std::move(*name) : label;
  Vista b = Vista{}.text_aligned(std::move(label), 11.0f, enabled ? theme.fg_text : theme.fg_muted, TextAlign::Center);
  b.style.size.height = fl::Dimension::length(22.0f);
  b.style.padding.left = fl::LengthPercentage::length(6.0f);
  b.style.padding.right = fl::LengthPercentage::length(6.0f);
  b.style.padding.top = fl::LengthPercentage::length(0.0f);
  b.style.padding.bottom = fl::LengthPercentage::length(0.0f);
  b.style.flex_shrink = 0.0f;
  b.style.align_items = fl::AlignItems::Center;
  b.style.justify_content = fl::JustifyContent::Center;
  b.background = theme.bg_panel;
  b.corner_radius = 4.0;
  b = std::move(b).role(fendrix_compositor::Role::Button).aria_label(std::move(nombre)).aria_disabled(!enabled);
  // Leaves before hover and click are attached, so a disabled button looks inert and sends
  // nothing, while its role, name and disabled state are already set for assistive technology.
  if (!enabled) return b;
  b.hover_background = theme.bg_row_hover;
  return std::move(b).with_on_click(std::move(message));
}

// Builds the whole panel from the model alone. Each section appends to the same vector, so the
// order of the calls is the order on screen.
Vista rectify_view(const model::Model& m, const Theme& theme) {
  std::vector<Vista> out;
  jog_y_clave(out, m, theme);
  eventos_y_barrido(out, m, theme);
  triggers_y_direcciones(out, m, theme);
  control_a(out, m, theme);
  // Controls B to E compare things with house cusps and are left out when the chart has none. The
  // other sections do not need them here and are always called.
  const auto cusps = tension::cuspides_de(m.render);
  if (cusps) {
    control_b(out, m, *cusps, theme);
    const auto cuerpos = detail::cuerpos_natales(m.render);
    // The sections take the bodies and cusps as spans, so both are kept in named locals for the
    // length of the calls.
    if (!cuerpos.empty()) controles_c_d(out, cuerpos, *cusps, theme);
    // The topocentric cusps are a temporary bound to a reference parameter. It lives until the
    // call returns, which is enough because control_e puts only finished text into the views.
    control_e(out, *cusps, tension::cuspides_de_modulo(m.render, "topocentric"), theme);
  }
  controles_f_h(out, m, theme);
  afirmaciones(out, m, theme);
  return view::tile_container<Msg>(std::move(out));
}

namespace detail {

// Index 0 to 11 in zodiac order; anything beyond gives "?" rather than reading past the table. The
// view points at static text, so callers may keep it.
std::string_view nombre_signo(std::size_t index) {
  static constexpr std::array<std::string_view, 12> kNombres = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                                                "Li", "Sc", "Sg", "Cp", "Aq", "Pi"};
  return index < kNombres.size() ? kNombres[index] : "?";
}

// Collects the bodies of every natal layer of that kind, in drawing order. Other sources are
// skipped, so bodies from another chart in the same render are not tested against the natal
// houses.
std::vector<gc::Cuerpo> cuerpos_natales(const velmor_render::RenderModel& render) {
  std::vector<gc::Cuerpo> out;
  for (const velmor_render::Layer& l : render.layers) {
    if (l.kind != velmor_render::LayerKind::Bodies || l.source != "natal") continue;
    for (const velmor_render::Glyph& g : l.glyphs) out.emplace_back(g.key, g.longitude);
  }
  return out;
}

std::optional<float> sol_natal(const velmor_render::RenderModel& render) {
  for (const velmor_render::Layer& l : render.layers) {
    if (l.kind != velmor_render::LayerKind::Bodies || l.source != "natal") continue;
    for (const velmor_render::Glyph& g : l.glyphs) {
      if (g.key == "sun") return g.longitude;
    }
    // The search ends at the first natal bodies layer even if it has no Sun; later layers are not
    // consulted. Control A then shows its buttons without a verdict.
    return std::nullopt;
  }
  return std::nullopt;
}

// Two rows of six signs, starting at 0 and 6, each button carrying its zodiac index.
std::vector<Vista> control_a_rows(std::optional<std::size_t> face, const Theme& theme) {
  std::vector<Vista> filas;
  for (std::size_t fila0 : {0u, 6u}) {
    std::vector<Vista> f;
    for (std::size_t i = fila0; i < fila0 + 6; ++i) {
      // The chosen sign is the disabled one, which both marks it and stops it being sent again.
      // With nothing chosen the comparison is true for each index, so all twelve can be pressed.
      f.push_back(mini_btn(std::string(nombre_signo(i)), ms::CuspSelect{i}, face != i, theme));
    }
    filas.push_back(fila_botones(std::move(f)));
  }
  return filas;
}

// One row per house with its signs, three answers and a toggle, followed by the questions if the
// house is open. It reads the answers from q, so control_b has to fill them in before calling it.
std::vector<Vista> control_b_rows_con(const gc::CuestionarioB& q, std::optional<std::uint8_t> open_house,
                                      const Theme& theme) {
  std::vector<Vista> out;
  for (const gc::CasaInterrogada& c : q.casas) {
    std::string signos;
    for (const std::uint8_t s : c.signos) signos += (signos.empty() ? "" : " · ") + std::string(nombre_signo(s));
    const auto respuesta = static_cast<std::uint8_t>(c.respuesta);
    // The numbers are the ones the buttons below send: 1 for yes, 2 for no, 3 for unsure. Unsure
    // and unanswered share the muted colour; they differ in that the "?" button is disabled once
    // chosen.
    const Color color = respuesta == 1 ? theme.accent : respuesta == 2 ? theme.fg_destructive : theme.fg_muted;
    // An empty open_house equals no house, so then every house is drawn closed.
    const bool abierta = open_house == c.casa;
    std::vector<Vista> r;
    r.push_back(view::txt_cell<Msg>(fmt::format("{}. {}", c.casa, signos), 118.0f, 11.0f, color, TextAlign::Start));
    for (const auto& [texto, valor] : {std::pair{"sí", std::uint8_t{1}}, {"no", std::uint8_t{2}}, {"?", std::uint8_t{3}}}) {
      r.push_back(mini_btn(texto, ms::QuestionAnswer{c.casa, valor}, respuesta != valor, theme,
                           valor == 3 ? std::optional(volka_localize::t("velmor-a11y-unsure")) : std::nullopt));
    }
    const std::string casa = fmt::format("{}", c.casa);
    // A house without questions gets a disabled toggle, since opening it would show nothing. The
    // spoken name describes the action, to open or to close, and includes the house number because
    // the arrows look alike in each row.
    r.push_back(mini_btn(abierta ? "▾" : "▸", ms::QuestionHouseToggle{c.casa}, !c.preguntas.empty(), theme,
                         volka_localize::t_args(abierta ? "velmor-a11y-house-close" : "velmor-a11y-house-open",
                                                {{"casa", casa}})));
    out.push_back(fila_con_botones(std::move(r)));
    if (!abierta) continue;
    for (const std::string& p : c.preguntas) out.push_back(envuelta("· " + p, 10.0f, theme.fg_muted));
  }
  return out;
}

// Splits the vectors by their eje flag into copies, keeping the incoming order within each group.
// Control E shows the first entries of the first group, so that order decides which ones are seen.
std::pair<std::vector<gc::VectorEntreCuspides>, std::vector<gc::VectorEntreCuspides>> control_e_rows(
    const std::vector<gc::VectorEntreCuspides>& vectors) {
  std::pair<std::vector<gc::VectorEntreCuspides>, std::vector<gc::VectorEntreCuspides>> out;
  for (const gc::VectorEntreCuspides& v : vectors) (v.eje ? out.first : out.second).push_back(v);
  return out;
}

std::int64_t minutos_control_c(const gc::Dudoso& d) {
  // Four minutes per degree, as the sky turns 360 degrees in 1440 minutes. A distance of 1.2
  // degrees gives 4.8 and so 5 minutes; 0.1 gives 0.4, which rounds to 0 and is raised to 1 so
  // that the button always moves the time.
  const std::int64_t m = std::max<std::int64_t>(redondeado(static_cast<double>(d.distancia) * 4.0), 1);
  // Earlier when the neighbour is the previous house, 12 being the one before
  // 1: a smaller number, except across the 12 ↔ 1 wrap.
  const bool anterior =
      (d.casa == 1 && d.casa_vecina == 12) || (d.casa_vecina < d.casa && !(d.casa == 12 && d.casa_vecina == 1));
  // The sign gives the direction: at 5 minutes, from house 5 to 4 or from 1 to 12 is -5, and from
  // 12 to 1 is +5.
  return anterior ? -m : m;
}

std::string linea_mejor(std::int64_t best_s, float error) {
  // |s| mod 60 without negating the i64 minimum.
  const std::int64_t resto = best_s % 60 < 0 ? -(best_s % 60) : best_s % 60;
  // Division truncates towards zero, so minutes and remainder fit together for negative offsets as
  // well: -90 reads as -90 s, then -1 min 30 s, and 125 as +125 s, then +2 min 05 s.
  return fmt::format("mejor: {:+} s  ({:+} min {:02} s)  ·  error {:.3f}", best_s, best_s / 60, resto, error);
}

Vista profile_curve(const model::RectSweep& sweep, const Theme& theme) {
  PintorPerfil p;
  p.puntos.reserve(sweep.profile.size());
  for (const auto& [s, e] : sweep.profile) p.puntos.emplace_back(static_cast<float>(s), e);
  // Converted to float like the offsets of the points, so the marker falls on the same position as
  // the point it belongs to.
  p.marcador = static_cast<float>(sweep.best_offset_s);
  p.color_marcador = theme.accent;
  p.color_curva = theme.fg_muted;
  Vista v;
  v.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(56.0f)};
  v.style.flex_shrink = 0.0f;
  v.background = theme.bg_panel_alt;
  v.corner_radius = 3.0;
  // The painter is moved into the view and runs later, when the scene is painted; by then the
  // sweep it was built from may have been replaced.
  return std::move(v).paint_with(std::move(p));
}

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::rectificar
