#pragma once
// The process-wide wheel direction policy, seeded once from the shared
// settings and kept in step with them by a settings watcher.
//
//   sembrar_politica_rueda()       at most once per process (run calls it
//                                  before the event loop exists)
//   sembrar_con(ajustes)           the seeding itself over a settings seam
//   la_sesion_ya_aplica_la_rueda() the desktop session turns the wheel itself
//   sesion_aplica(valor)           the same test on a given XDG_CURRENT_DESKTOP
//   de_config(settings)            (mouse natural, touchpad natural)
//
// Facts:
//   1. Under a session that applies the direction itself both cells are
//      set to classic and the settings are neither read nor watched.
//   2. Otherwise the cells come from the settings' `entrada` section, and a
//      watcher sets them again from every reloaded settings object.
//   3. A watcher that cannot start is ignored; the seeded policy stays.
//   4. The watcher of sembrar_politica_rueda lives until exit and is stopped
//      by an exit handler, before the static objects it uses are destroyed.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "mivo_config/config.hpp"

namespace fendrix_ui::rueda {

using AlRecargar = std::function<void(mivo_config::MivoConfig)>;

// What the seeding needs of the settings library.
struct Ajustes {
  std::function<mivo_config::MivoConfig()> cargar;
  // Starts a watcher calling back with each reloaded settings object; the
  // returned token keeps it running, none when it could not start.
  std::function<std::shared_ptr<void>(AlRecargar)> vigilar;
};

// MivoConfig::load and ConfigWatcher::spawn.
Ajustes ajustes_reales();

bool sesion_aplica(std::optional<std::string_view> xdg_current_desktop);
bool la_sesion_ya_aplica_la_rueda();
std::pair<bool, bool> de_config(const mivo_config::MivoConfig& settings);

// Seeds the cells through `ajustes`; the watcher's token, if one started.
std::shared_ptr<void> sembrar_con(const Ajustes& ajustes, bool sesion_propia);

void sembrar_politica_rueda();

}  // namespace fendrix_ui::rueda
