/*
 * Sets the scroll wheel policy from the user's settings and keeps it current while they change.
 * sembrar_politica_rueda does this once per process: it asks whether the desktop session already
 * handles the wheel, then leaves the work to sembrar_con. The settings come in through Ajustes as
 * two callables, so the logic does not depend on where they are stored.
 */
#include "fendrix_ui/rueda.hpp"

#include <cstdlib>
#include <mutex>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_ui/entorno.hpp"
#include "mivo_config/watch.hpp"

namespace fendrix_ui::rueda {

namespace {

// Compares the whole word after trimming ASCII whitespace, ignoring ASCII case: " TESVAR " matches
// and "tesvar2" does not.
bool es_palabra_de_sesion(std::string_view s) {
  constexpr std::string_view kPalabra = "tesvar";
  while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r'))) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))) s.remove_suffix(1);
  if (s.size() != kPalabra.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPalabra[i]) return false;
  }
  return true;
}

// The running watcher; an exit handler drops it while the settings
// library's statics still exist.
std::shared_ptr<void>& vigilante() {
  static std::shared_ptr<void> cell;
  return cell;
}

}  // namespace

// Goes through a colon-separated list: in "foo:Tesvar" the first item fails and the second
// matches. An unset value gives false.
bool sesion_aplica(std::optional<std::string_view> valor) {
  if (!valor) return false;
  std::string_view s = *valor;
  for (;;) {
    const std::size_t corte = s.find(':');
    if (es_palabra_de_sesion(s.substr(0, corte))) return true;
    if (corte == std::string_view::npos) return false;
    s.remove_prefix(corte + 1);
  }
}

bool la_sesion_ya_aplica_la_rueda() {
  const auto v = entorno::leer("XDG_CURRENT_DESKTOP");
  return v ? sesion_aplica(std::string_view(*v)) : false;
}

std::pair<bool, bool> de_config(const mivo_config::MivoConfig& c) {
  return {c.entrada.raton_natural(), c.entrada.touchpad_natural()};
}

std::shared_ptr<void> sembrar_con(const Ajustes& ajustes, bool sesion_propia) {
  // When the session handles the wheel, both flags are switched off and no watcher starts, so
  // later settings changes have no effect here.
  if (sesion_propia) {
    fendrix_entrada::fijar_politica_rueda(false, false);
    return nullptr;
  }
  const auto [raton, touchpad] = de_config(ajustes.cargar());
  fendrix_entrada::fijar_politica_rueda(raton, touchpad);
  // The callback captures nothing, so it can outlive ajustes.
  return ajustes.vigilar([](mivo_config::MivoConfig c) {
    const auto [r, t] = de_config(c);
    fendrix_entrada::fijar_politica_rueda(r, t);
  });
}

Ajustes ajustes_reales() {
  return Ajustes{
      [] { return mivo_config::MivoConfig::load(); },
      [](AlRecargar cb) -> std::shared_ptr<void> {
        auto w = mivo_config::ConfigWatcher::spawn(std::move(cb));
        // Without a watcher, the policy from the first load stays in force.
        if (!w) return nullptr;
        return std::make_shared<mivo_config::ConfigWatcher>(std::move(*w));
      },
  };
}

void sembrar_politica_rueda() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] {
    // This call builds the static cell before atexit registers the handler. Exit work runs in
    // reverse order, so the handler still finds the cell alive.
    std::shared_ptr<void>& cell = vigilante();
    cell = sembrar_con(ajustes_reales(), la_sesion_ya_aplica_la_rueda());
    if (cell) std::atexit([] { vigilante().reset(); });
  });
}

}  // namespace fendrix_ui::rueda
