// The frame of every message and the common steps that follow its handler.

#include "velmor_app_fendrix/update.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "velmor_app_fendrix/dientes.hpp"
#include "velmor_app_fendrix/estrellas_catalogo.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/trabajos.hpp"
#include "velmor_app_fendrix/update/grupos.hpp"

namespace velmor_app_fendrix::update {

namespace {

template <class P>
concept ConManejador = requires(model::Model& m, P&& p, const Handle& h) {
  { manejar(m, std::move(p), h) } -> std::same_as<Paso>;
};

template <class P>
Paso despachar(model::Model& m, P&& p, const Handle& h) {
  if constexpr (ConManejador<P>) {
    return manejar(m, std::move(p), h);
  } else {
    return Paso::Sigue;  // a message without a handler changes nothing (sin_manejador)
  }
}

template <std::size_t... I>
constexpr std::array<bool, sizeof...(I)> tabla_sin_manejador(std::index_sequence<I...>) {
  return {!ConManejador<std::variant_alternative_t<I, model::Msg::variant>>...};
}
constexpr auto kSinManejador = tabla_sin_manejador(std::make_index_sequence<std::variant_size_v<model::Msg::variant>>{});

// The messages that leave a notice standing: they arrive on their own (the
// ticks, the watchers, the jobs' results, the window's size, our own saves,
// the opening menu's frames), not because the user moved on.
template <class... T>
constexpr bool es_uno_de(std::size_t tag) {
  return ((tag == model::tag_de<T>()) || ...);
}
bool conserva_aviso(std::size_t tag) {
  return es_uno_de<msg::ConfigChanged, msg::MenuToggle, msg::AnimFrame, msg::AstroReady, msg::StarsReady,
                   msg::AnimTick, msg::HourTick, msg::Refresh, msg::SaveUi, msg::ChartFileChanged, msg::WindowSize,
                   msg::RectReady, msg::PrintReady, msg::NarrativeResult, msg::CitySearchResult, msg::CityDebounce,
                   msg::Empty>(tag);
}

}  // namespace

bool sin_manejador(std::size_t tag) { return tag >= kSinManejador.size() || kSinManejador[tag]; }

model::Model update(model::Model m, model::Msg msg, Handle& h) {
  const auto ahora = std::chrono::steady_clock::now();
  // A notice that goes changes what is shown, whatever the message.
  bool aviso_quitado = false;
  if (!conserva_aviso(msg.index()) || (m.notice_desde && ahora - *m.notice_desde >= kAvisoDura)) {
    aviso_quitado = m.notice.has_value();
    m.notice.reset();
    m.notice_desde.reset();
  }
  // Copied only while a notice stands, which is seldom.
  const std::optional<std::string> aviso = m.notice;
  const Paso paso = std::visit([&](auto&& p) { return despachar(m, std::move(p), h); },
                               static_cast<model::Msg::variant&>(msg));
  if (m.notice != aviso) m.notice_desde = m.notice ? std::optional(ahora) : std::nullopt;
  if (paso == Paso::Guarda) save_ui(m);
  m.cambio_visible = paso != Paso::Quieto || aviso_quitado || m.notice != aviso;
  // A file of ours found unreadable (and set aside) during this message is
  // said on the status line, where the user sees it.
  if (auto aviso = persist::tomar_aviso()) {
    m.status = std::move(*aviso);
    m.cambio_visible = true;
  }
  if (paso == Paso::Vuelve) return m;
  paso_astro(m, h);
  paso_estrellas(m, h);
  reportar_dientes(m, ofrecer_al_host);
  registrar_dock_abierto(m);
  return m;
}

void paso_astro(model::Model& m, const Handle& h) {
  if (!m.astro_dirty) return;
  m.astro_dirty = false;
  ++m.astro_gen;
  // A chart whose month cannot be converted gets no job; the panel keeps
  // what it shows.
  trabajos::lanzar_astro(h, m.chart, m.cfg.use_now, m.astro_gen);
}

void paso_estrellas(model::Model& m, const Handle& h) {
  if (!m.estrellas_dirty) return;
  m.estrellas_dirty = false;
  if (!estrellas_catalogo::hay_catalogo()) return;
  ++m.estrellas_gen;
  if (!m.astro) {
    // The stars need the astronomy state's sidereal time: try again after
    // the next message, by then AstroReady may have come.
    m.estrellas_dirty = true;
    return;
  }
  trabajos::lanzar_estrellas(h, m.estrellas_gen, m.astro->lst_deg, m.astro->lat_deg);
}

void reportar_dientes(model::Model& m, Ofrecer ofrecer) {
  if (same_teeth(m.host_teeth, m.dock_left, m.dock_right)) return;
  m.host_teeth = model::dientes_de(m.dock_left, m.dock_right);
  if (m.host_connected) ofrecer(m, hosted_teeth(m.dock_left, m.dock_right));
}

void ofrecer_al_host(model::Model& m, std::vector<drun_host::HostedTooth> teeth) {
  if (m.host) m.host->update(std::move(teeth));
}

void registrar_dock_abierto(model::Model& m) {
  std::optional<std::uint32_t> abierto;
  if (m.drawer == model::kCajonIzquierdo || m.drawer == model::kCajonDerecho) {
    if (const auto item = m.dock_active(m.drawer)) abierto = static_cast<std::uint32_t>(*item);
  }
  if (abierto != m.open_dock_item) m.open_dock_item = abierto;
}

}  // namespace velmor_app_fendrix::update
