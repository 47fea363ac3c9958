#pragma once
// velmor_app_fendrix::rectify_ops — the work behind the rectification panel's
// buttons. The sweep, the cusp touches and the triggers are hundreds of chart
// computations or a whole composition each, so they run on a thread of their
// own and answer with RectReady; applying the best offset is quick and stays
// on the main thread.
//
//   run_rectify(m, h)       message 62: with no ages and no statements the
//                           error line "velmor-rect-needs-event" and nothing
//                           started; else the sweep of ±120 min of the chart
//                           with the ages, the statements and the arc key
//   compute_toques(m, h)    message 102: the transits at control_age against
//                           the natal (F) and topocentric (H) cusps of the
//                           chart on display
//   compute_triggers(m, h)  messages 66 and 64: the GR triggers of the primary
//                           directions at control_age, then the topocentric
//                           directions of the chart without the jog offset
//   al_terminar(m, r)       message 121: the kind's busy flag cleared, then
//                           the answer applied (below)
//   apply_rectify(m)        message 63: the best offset written into the time
//                           of day, days carried into the date; the chart file
//                           saved and every tab recomputed
//
//   barrer(p), tocar(p), disparar(p)   the workers' bodies, on any thread
//   truncar_saturado(v)     v truncated toward zero into the i64 range, NaN 0
//
// Facts:
//   1. The three starters copy everything their job reads (the chart, the jog
//      offset, the ages, the statements, the arc key, control_age and the
//      cusps on display), set their kind's flag of rect_busy and hand the job
//      to h.spawn; while the flag is set a second request does nothing.
//      They return at once: the window keeps drawing during the work.
//   2. A job never sees the model. It posts RectReady with a shared, read-only
//      RectResultado: its kind, where it started from and the engine's
//      answers, each either a value or the display text of the EngineError.
//   3. al_terminar applies an answer only while the chart on screen is still
//      the one the job started from (origen_actual: the tab's key, the
//      chart's id, birth data and settings, and rect_gen, which every tab
//      switch and chart change moves on) and, for touches and triggers, the
//      jog offset is the same; otherwise the notice kDescartado and nothing
//      else changes, so a sweep of another chart is never kept for this one.
//      A new sweep drops the one shown.
//   6. apply_rectify writes only a sweep whose origin is the chart on screen
//      (Model::poner_carta drops the results when it changes); a missing or
//      stale one changes nothing and puts "velmor-rect-needs-sweep" on the
//      error line.
//   4. Success and failure as the operations give them: the sweep's result
//      replaces rect_sweep and the notice "Rectificación: …", a failure the
//      error line "rectificar: …" with the earlier result kept; the touches
//      replace both lists ("tránsitos a los {:.1}a: …" on failure, both kept);
//      the triggers replace their list ("triggers GR: …" on failure, kept),
//      then the directions theirs ("direcciones topocéntricas: …", kept), the
//      later error replacing the earlier one.
//   5. The error line is Model::status, the status line Model::notice; an
//      operation replaces the line it writes and leaves the other as it was.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_corpus/semantica.hpp"
#include "velmor_engine/radix.hpp"
#include "velmor_engine/rectify.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/stored.hpp"
#include "velmor_render/gr.hpp"
#include "velmor_render/gr_controles.hpp"

namespace velmor_app_fendrix::rectify_ops {

using Handle = fendrix_ui::Handle<model::Msg>;

// Minutes on each side of the recorded birth time that the sweep explores.
inline constexpr std::int64_t kVentanaMinutos = 120;
// Orb of a slow transit on a cusp, degrees.
inline constexpr float kOrbeToque = 0.5f;
// Latest age of the topocentric directions, years.
inline constexpr double kLimiteDirecciones = 100.0;
inline constexpr std::string_view kDescartado = "Resultado descartado: la carta cambió durante el cálculo";

std::int64_t truncar_saturado(double v);

// "naibod" for the Naibod key, "ptolemy" otherwise (the engine's spelling).
std::string_view clave_de_arco(bool naibod);

// What a job started from, compared against the model when its answer comes.
struct Origen {
  model::RectOrigen de{};
  std::int64_t time_offset = 0;  // minutes
};

// The chart on screen as a rectification result records it.
model::RectOrigen origen_actual(const model::Model& m);
// Whether a result of `a` still holds for `b`: equal but for a NaN second,
// which equals itself here.
bool mismo_origen(const model::RectOrigen& a, const model::RectOrigen& b);

// The F (natal cusps) and H (topocentric cusps, ascensional) touch lists.
struct ToquesFH {
  std::vector<velmor_render::gr_controles::ToqueDeCuspide> f{};
  std::vector<velmor_render::gr_controles::ToqueDeCuspide> h{};
};

// The two answers of the triggers job, each with its own failure.
struct Disparos {
  std::expected<std::vector<velmor_render::gr::GrTrigger>, std::string> triggers{};
  std::expected<std::vector<velmor_engine::DireccionAgnostica>, std::string> direcciones{};
};

enum class Tipo : std::uint8_t { Barrido = 0, Toques = 1, Triggers = 2 };

struct RectResultado {
  Origen origen{};
  double edad = 0.0;  // the control age the touches or triggers were asked at, years
  // Indexed by Tipo.
  std::variant<std::expected<velmor_engine::Rectificacion, std::string>, std::expected<ToquesFH, std::string>,
               Disparos>
      que{};

  Tipo tipo() const { return static_cast<Tipo>(que.index()); }
};

// What each worker receives: its own copies, nothing shared with the model.
struct PedidoBarrido {
  velmor_model::Chart chart{};
  std::vector<double> edades{};  // years, in list order
  std::vector<velmor_corpus::semantica::Afirmacion> afirmaciones{};
  bool naibod = true;
  model::RectOrigen de{};  // the chart on screen when the job started
};
struct PedidoToques {
  velmor_model::Chart chart{};
  std::int64_t time_offset = 0;  // minutes
  double edad = 0.0;             // years
  std::vector<float> cuspides{};       // natal, empty when the chart on display has none
  std::vector<float> cuspides_topo{};  // topocentric, likewise
  model::RectOrigen de{};
};
struct PedidoTriggers {
  velmor_model::Chart chart{};
  std::int64_t time_offset = 0;  // minutes; the directions do not use it
  double edad = 0.0;             // years
  bool naibod = true;
  model::RectOrigen de{};
};

void run_rectify(model::Model& m, const Handle& h);
void compute_toques(model::Model& m, const Handle& h);
void compute_triggers(model::Model& m, const Handle& h);
void al_terminar(model::Model& m, const RectResultado& r);
void apply_rectify(model::Model& m);

RectResultado barrer(const PedidoBarrido& p);
RectResultado tocar(const PedidoToques& p);
RectResultado disparar(const PedidoTriggers& p);

}  // namespace velmor_app_fendrix::rectify_ops
