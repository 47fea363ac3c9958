// The three rectification jobs: what the main thread copies and starts, what
// the worker computes, and how the answer is applied when it comes back.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_render/tension.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::rectify_ops {

namespace {

namespace gc = velmor_render::gr_controles;
using velmor_engine::PipelineRequest;

// An answer counts while the origin it was started from still equals the current one. A sweep
// passes whatever the jog, since barrer does not use time_offset; touches and triggers were
// composed at one time_offset and lapse when it moves.
bool sigue_vigente(const model::Model& m, const RectResultado& r) {
  if (!mismo_origen(origen_actual(m), r.origen.de)) return false;
  return r.tipo() == Tipo::Barrido || m.time_offset == r.origen.time_offset;
}

// Returns a reference, so lanzar raises and al_terminar lowers the same flag. Triggers breaks out
// to the final return, which gives every path a value.
bool& bandera(model::RectBusy& busy, Tipo tipo) {
  switch (tipo) {
    case Tipo::Barrido:
      return busy.sweep;
    case Tipo::Toques:
      return busy.toques;
    case Tipo::Triggers:
      break;
  }
  return busy.triggers;
}

// Starts `trabajo(pedido)` on its own thread unless that kind is running.
template <class Pedido, class Trabajo>
void lanzar(model::Model& m, const Handle& h, Tipo tipo, Pedido pedido, Trabajo trabajo) {
  // The flag goes up before the thread starts, so a second request of the same kind is dropped,
  // not queued, until al_terminar lowers it.
  bool& ocupado = bandera(m.rect_busy, tipo);
  if (ocupado) return;
  ocupado = true;
  // The worker owns its request by value and hands back a message, so it never reads the Model
  // while the main thread changes it.
  h.spawn([p = std::move(pedido), trabajo]() -> model::Msg {
    return model::msg::RectReady{std::make_shared<const RectResultado>(trabajo(p))};
  });
}

// The bodies of every layer of the transit overlay, in layer order.
std::vector<velmor_render::tension::Cuerpo> cuerpos_en_transito(const velmor_render::RenderModel& render) {
  std::vector<velmor_render::tension::Cuerpo> out;
  for (const velmor_render::Layer& layer : render.layers) {
    if (layer.kind != velmor_render::LayerKind::Outer || layer.source != "transit") continue;
    for (const velmor_render::Glyph& g : layer.glyphs) out.push_back({g.key, g.longitude});
  }
  return out;
}

// On failure only the status changes; run_rectify has already cleared the previous sweep. On
// success the origin is stored with the sweep, and apply_rectify compares it again before writing
// the birth time.
void aplicar_barrido(model::Model& m, const model::RectOrigen& origen,
                     const std::expected<velmor_engine::Rectificacion, std::string>& r) {
  if (!r) {
    m.status = fmt::format("rectificar: {}", r.error());
    return;
  }
  model::RectSweep sweep;
  sweep.profile.reserve(r->curva.size());
  for (const velmor_engine::PuntoCurva& p : r->curva) sweep.profile.emplace_back(p.segundos, p.error);
  sweep.best_offset_s = r->mejor_segundos;
  sweep.best_error = r->mejor_valor;
  sweep.origen = origen;
  m.notice = fmt::format("Rectificación: {:+} s ({:+} min) · error {:.2f}", sweep.best_offset_s,
                         sweep.best_offset_s / 60, sweep.best_error);
  m.rect_sweep = std::move(sweep);
}

// A failure leaves the earlier touches in place. The notice needs both lists empty, so a single
// topocentric touch is enough to suppress it.
void aplicar_toques(model::Model& m, double edad, const std::expected<ToquesFH, std::string>& r) {
  if (!r) {
    m.status = fmt::format("tránsitos a los {:.1f}a: {}", edad, r.error());
    return;
  }
  m.toques = r->f;
  m.toques_topo = r->h;
  if (m.toques.empty() && m.toques_topo.empty()) {
    m.notice = fmt::format("Ningún lento toca una cúspide a los {:.1f} años", edad);
  }
}

// The two halves succeed or fail on their own: directions are stored even when the triggers
// failed, and the reverse.
void aplicar_disparos(model::Model& m, double edad, const Disparos& r) {
  if (r.triggers) {
    m.triggers = *r.triggers;
    if (m.triggers.empty()) m.notice = fmt::format("Sin triggers GR a los {:.1f} años", edad);
  } else {
    m.status = fmt::format("triggers GR: {}", r.triggers.error());
  }
  if (r.direcciones) {
    m.direcciones = *r.direcciones;
  } else {
    m.status = fmt::format("direcciones topocéntricas: {}", r.direcciones.error());
  }
}

}  // namespace

// Drops the fraction towards zero: 59.9 gives 59 and -0.5 gives 0. NaN becomes 0 and values out of
// range go to the nearest limit, because casting them directly is undefined behaviour.
std::int64_t truncar_saturado(double v) {
  if (v != v) return 0;
  // 2^63 is exact in a double; every double below it in magnitude converts.
  constexpr double kLimite = 9223372036854775808.0;
  // 2^63 is one past the largest i64, hence >= here; -2^63 is exactly the smallest i64, so the
  // next test is a strict < and lets it convert.
  if (v >= kLimite) return std::numeric_limits<std::int64_t>::max();
  if (v < -kLimite) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::string_view clave_de_arco(bool naibod) { return naibod ? "naibod" : "ptolemy"; }

// The snapshot that every job carries and every answer is checked against. An active_tab past the
// end is clamped to the last tab; with no tabs the model's own chart_key is used.
model::RectOrigen origen_actual(const model::Model& m) {
  const std::optional<std::string>& clave =
      m.tabs.empty() ? m.chart_key : m.tabs[std::min(m.active_tab, m.tabs.size() - 1)].key;
  return model::RectOrigen{clave, m.chart.id, m.chart.birth_data, m.chart.config, m.rect_gen};
}

bool mismo_origen(const model::RectOrigen& a, const model::RectOrigen& b) {
  // The second by its bits, so an unchanged NaN still counts as unchanged.
  if (std::bit_cast<std::uint64_t>(a.birth_data.second) != std::bit_cast<std::uint64_t>(b.birth_data.second))
    return false;
  // The seconds are known to be bit-equal here, so both copies get 0.0 before the member
  // comparison; otherwise a NaN second would make a chart differ from itself.
  model::RectOrigen x = a, y = b;
  x.birth_data.second = y.birth_data.second = 0.0;
  return x == y;
}

// Runs on the worker. Each age becomes one known event, and an engine error is turned into text so
// that al_terminar can show it. Offset and age are stored as 0 because the sweep has neither.
RectResultado barrer(const PedidoBarrido& p) {
  std::vector<velmor_engine::EventoConocido> eventos;
  eventos.reserve(p.edades.size());
  for (const double edad : p.edades) eventos.push_back({edad});
  auto r = velmor_engine::rectificar(p.chart, eventos, p.afirmaciones, kVentanaMinutos, clave_de_arco(p.naibod));
  RectResultado out{Origen{p.de, 0}, 0.0, {}};
  if (r) {
    // The expected type is spelled out so that the assignment picks the intended alternative of
    // que; al_terminar reads the sweep back by index 0.
    out.que = std::expected<velmor_engine::Rectificacion, std::string>(std::move(*r));
  } else {
    out.que = std::expected<velmor_engine::Rectificacion, std::string>(
        std::unexpected(velmor_engine::display(r.error())));
  }
  return out;
}

// Composes the chart with the transits at the given age, then tests the transiting bodies against
// both cusp lists with the same orb. If the composition fails, neither list is computed.
RectResultado tocar(const PedidoToques& p) {
  const std::vector<PipelineRequest> pedidos = {{PipelineRequest::Transit{p.edad}}};
  const auto render = velmor_engine::compose(p.chart, p.time_offset, pedidos);
  RectResultado out{Origen{p.de, p.time_offset}, p.edad, {}};
  if (!render) {
    out.que = std::expected<ToquesFH, std::string>(std::unexpected(velmor_engine::display(render.error())));
    return out;
  }
  const auto cuerpos = cuerpos_en_transito(*render);
  out.que = std::expected<ToquesFH, std::string>(ToquesFH{
      gc::toques_de_cuspide(cuerpos, p.cuspides, kOrbeToque, false),
      gc::toques_de_cuspide(cuerpos, p.cuspides_topo, kOrbeToque, true),
  });
  return out;
}

// Makes two independent engine calls and keeps a value or an error text for each, so one failure
// does not lose the other answer.
RectResultado disparar(const PedidoTriggers& p) {
  const std::vector<PipelineRequest> pedidos = {
      {PipelineRequest::PrimaryDirections{std::string(clave_de_arco(p.naibod)), p.edad}}};
  Disparos d;
  auto render = velmor_engine::compose(p.chart, p.time_offset, pedidos);
  if (render) {
    d.triggers = std::move(render->gr_triggers);
  } else {
    d.triggers = std::unexpected(velmor_engine::display(render.error()));
  }
  // The directions belong to the recorded birth time, not to the jog.
  auto dirs = velmor_engine::direcciones_topocentricas(p.chart, kLimiteDirecciones);
  if (dirs) {
    d.direcciones = std::move(*dirs);
  } else {
    d.direcciones = std::unexpected(velmor_engine::display(dirs.error()));
  }
  return RectResultado{Origen{p.de, p.time_offset}, p.edad, std::move(d)};
}

// One age or one statement is enough to sweep; only when both lists are empty is the request
// refused.
void run_rectify(model::Model& m, const Handle& h) {
  if (m.rect_ages.empty() && m.afirmaciones.empty()) {
    m.status = volka_localize::t("velmor-rect-needs-event");
    return;
  }
  // lanzar tests this flag too, but testing it first spares copying the chart and the lists for a
  // job that would not start.
  if (m.rect_busy.sweep) return;
  // The best offset shown belongs to the sweep before; it is not this one's.
  m.rect_sweep.reset();
  lanzar(m, h, Tipo::Barrido,
         PedidoBarrido{m.chart, m.rect_ages, m.afirmaciones, m.rect_naibod, origen_actual(m)}, barrer);
}

// The cusps are taken from the render here, before the thread starts. A render without them gives
// an empty list rather than an error.
void compute_toques(model::Model& m, const Handle& h) {
  if (m.rect_busy.toques) return;
  PedidoToques p{m.chart, m.time_offset, m.control_age,
                 velmor_render::tension::cuspides_de(m.render).value_or(std::vector<float>{}),
                 velmor_render::tension::cuspides_de_modulo(m.render, "topocentric").value_or(std::vector<float>{}),
                 origen_actual(m)};
  lanzar(m, h, Tipo::Toques, std::move(p), tocar);
}

void compute_triggers(model::Model& m, const Handle& h) {
  if (m.rect_busy.triggers) return;
  lanzar(m, h, Tipo::Triggers, PedidoTriggers{m.chart, m.time_offset, m.control_age, m.rect_naibod, origen_actual(m)}, disparar);
}

void al_terminar(model::Model& m, const RectResultado& r) {
  // Lowered before the validity check, so a discarded answer still frees its kind for another run.
  bandera(m.rect_busy, r.tipo()) = false;
  if (!sigue_vigente(m, r)) {
    m.notice = std::string(kDescartado);
    return;
  }
  // The index in each std::get must match the order of alternatives in que; a mismatch throws
  // std::bad_variant_access.
  switch (r.tipo()) {
    case Tipo::Barrido:
      aplicar_barrido(m, r.origen.de, std::get<0>(r.que));
      break;
    case Tipo::Toques:
      aplicar_toques(m, r.edad, std::get<1>(r.que));
      break;
    case Tipo::Triggers:
      aplicar_disparos(m, r.edad, std::get<2>(r.que));
      break;
  }
}

}  // namespace velmor_app_fendrix::rectify_ops
