// The handlers of the messages from timers, watchers, the window and the
// worker threads.

#include <string>
#include <utility>

#include "mivo_config_fendrix/bridge.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/marco.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::update {

Paso manejar(model::Model& m, msg::ConfigChanged&& p, const Handle&) {
  const mivo_config::MivoConfig& cfg = *p.cfg;
  if (!m.cfg.print_mode) m.theme = mivo_config_fendrix::theme_from_mivo(cfg, m.theme);
  if (cfg.lang != volka_localize::current_locale()) {
    // A language the catalogue does not know leaves the current one.
    (void)volka_localize::set_locale(cfg.lang);
  }
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::WindowSize&& p, const Handle&) {
  m.window_size = {p.width, p.height};
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::ChartFileChanged&&, const Handle&) {
  // The watcher sees our own saves too (activating a tab writes the current
  // chart): reading those back would swap the tab's library chart for a
  // keyless natal copy of itself.
  if (persist::chart_file_is_own_write()) return Paso::Sigue;
  recargar_de_disco(m);
  return Paso::Sigue;
}

Paso manejar(model::Model&, msg::AnimFrame&&, const Handle&) { return Paso::Sigue; }
Paso manejar(model::Model&, msg::Refresh&&, const Handle&) { return Paso::Sigue; }
Paso manejar(model::Model&, msg::Empty&&, const Handle&) { return Paso::Sigue; }

Paso manejar(model::Model& m, msg::HourTick&&, const Handle&) {
  if (!m.hoy_key) return Paso::Quieto;
  const std::string key = *m.hoy_key;
  const model::GeoLoc* lugar = nullptr;
  if (key == library::kHoyUserKey) {
    if (m.cfg.user_location) lugar = &*m.cfg.user_location;
  } else if (const auto n = library::parse_hoy_loc_key(key); n && *n < m.cfg.hoy_locations.size()) {
    lugar = &m.cfg.hoy_locations[*n];
  }
  if (lugar == nullptr) return Paso::Sigue;
  // Copies: opening the chart may touch the settings the place lives in.
  const model::GeoLoc copia = *lugar;
  nav_ops::open_hoy_chart(m, key, copia.label, copia.lat, copia.lon);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::AnimTick&&, const Handle&) {
  if (!m.vacio_visible->lleno()) return Paso::Quieto;
  m.empty_anim_t += kPasoAnimacion;
  if (m.empty_anim) {
    const auto [primero, ultimo] = m.empty_anim->frames();
    const double tramo = ultimo - primero;
    const double rate = m.empty_anim->frame_rate();
    const double duracion = (tramo > 0.0 && rate > 0.0) ? tramo / rate : 0.0;
    if (duracion > 0.0 && static_cast<double>(m.empty_anim_t) > duracion) {
      m.empty_anim_t = static_cast<float>(static_cast<double>(m.empty_anim_t) - duracion);
    }
  }
  return Paso::Sigue;
}

Paso manejar(model::Model&, msg::SaveUi&&, const Handle&) { return Paso::Guarda; }

Paso manejar(model::Model& m, msg::AstroReady&& p, const Handle&) {
  astroview::recibir_astro(m.astro, m.astro_gen, p.gen, std::move(p.state));
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::StarsReady&& p, const Handle&) {
  if (p.gen == m.estrellas_gen) m.estrellas = std::move(p.estrellas);
  return Paso::Sigue;
}

}  // namespace velmor_app_fendrix::update
