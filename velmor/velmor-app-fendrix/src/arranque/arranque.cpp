// Start-up in its one order: each step may lean on the ones before it (the
// theme on the saved settings, the first computation on the chart, the seed
// on the computed chart), and every step that can fail has its fall-back, so
// the program always opens with something to show.

#include "velmor_app_fendrix/arranque.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <variant>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "drun_host/host.hpp"
#include "fendrix_lottie/lottie.hpp"
#include "mivo_config/config.hpp"
#include "mivo_config/layers.hpp"
#include "mivo_config/watch.hpp"
#include "mivo_config_fendrix/bridge.hpp"
#include "velmor_app_fendrix/corpus_propio.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/dientes.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/persist/vigia.hpp"
#include "velmor_app_fendrix/trabajos.hpp"
#include "velmor_cities/cities.hpp"
#include "velmor_corpus/corpus.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::arranque {

namespace {

// The notices of this start, in the order they arose, for the status line.
void anotar(std::vector<std::string>& avisos, std::optional<std::string> aviso) {
  // A step that raised no notice adds nothing, so callers can pass its result on unchecked.
  if (aviso) avisos.push_back(std::move(*aviso));
}

// The callback keeps its own copy of the handle and only posts a message; it doesn't touch the
// model. If the watcher can't start, the error goes to stderr and the program runs without one.
std::optional<mivo_config::ConfigWatcher> vigilar_ajustes(const Handle& h) {
  auto vigia = mivo_config::ConfigWatcher::spawn([h](mivo_config::MivoConfig cfg) {
    h.post(model::msg::ConfigChanged{model::Caja<mivo_config::MivoConfig>(std::move(cfg))});
  });
  if (!vigia) {
    fmt::print(stderr, "velmor · mivo-config watcher: {}\n", mivo_config::display(vigia.error()));
    return std::nullopt;
  }
  return std::move(*vigia);
}

// Three sources in turn: the user's own corpus, the built-in template, then an empty corpus if the
// template doesn't parse. Each passes through con_vocabulario, so later code gets the same kind of
// corpus from any of them.
velmor_corpus::Corpus corpus_de_arranque() {
  if (auto propio = corpus_propio::cargar()) return corpus_propio::con_vocabulario(std::move(*propio));
  auto plantilla = velmor_corpus::Corpus::desde_ron(kPlantillaCorpus);
  return corpus_propio::con_vocabulario(plantilla ? std::move(*plantilla) : velmor_corpus::Corpus{});
}

// Needs the docks already restored by aplicar_estado, because the teeth are taken from them. A
// connection is tried only when the sidebar is delegated; otherwise host stays empty and
// host_connected is false. The teeth are recorded in either case.
void conectar_host(model::Model& m, const Handle& h) {
  m.delegate_sidebar = drun_host::delegate_sidebar_default(kVariableHost);
  if (m.delegate_sidebar) {
    m.host = drun_host::client_stub::HostClient::connect(
        kIdAplicacion, kTituloHost, hosted_teeth(m.dock_left, m.dock_right), [h](drun_host::ShellMsg msg) {
          // Of the host's messages only Activate is passed on; the others are dropped here.
          if (const auto* activar = std::get_if<drun_host::shell_msg::Activate>(&msg)) {
            h.post(model::msg::DockActivate{activar->id});
          }
        });
  }
  m.host_connected = m.host.has_value();
  m.host_teeth = model::dientes_de(m.dock_left, m.dock_right);
}

// An empty rail is a valid saved state, and front() on it would be undefined, hence the explicit
// "none" item.
model::DockItem primero_de(const std::vector<model::DockItem>& rail) {
  return rail.empty() ? model::kDockNinguno : rail.front();
}

void aplicar_estado(model::Model& m, persist::UiState ui) {
  m.overlays = std::move(ui.overlays);
  m.harmonic = ui.harmonic;
  m.cfg = std::move(ui.cfg);
  m.nav_w = ui.nav_w;
  m.tools_w = ui.tools_w;
  m.nav_open = ui.nav_open;
  m.tools_open = ui.tools_open;
  m.chart_view = ui.chart_view;
  m.tool_cat = ui.tool_cat;
  m.expanded_panels = std::move(ui.expanded_panels);
  m.tile_mode = ui.tile_mode;
  m.dock_left = std::move(ui.dock_left);
  m.dock_right = std::move(ui.dock_right);
  m.sky_nadir = ui.sky_nadir;
  m.sphere_orient = model::orient_from_yaw_pitch(ui.sphere_yaw, ui.sphere_pitch);
  // These four are derived, not saved, and must follow the assignments above: they read the
  // model's docks and widths, and the docks in ui have been moved from by now.
  m.dock_active_left = primero_de(m.dock_left);
  m.dock_active_right = primero_de(m.dock_right);
  m.left_sidebar = model::sidebar_de_ancho(m.nav_w);
  m.right_sidebar = model::sidebar_de_ancho(m.tools_w);
}

// Needs the settings, and the store if there is one, already in the model. Without a store the
// tree holds just the nodes from hoy_nodes.
void construir_arbol(model::Model& m) {
  m.nav = library::hoy_nodes(m.cfg.user_location ? std::optional<std::string>(m.cfg.user_location->label)
                                                  : std::nullopt,
                             m.cfg.hoy_locations);
  if (m.store) {
    library::walk_groups(*m.store, std::nullopt, std::nullopt, 0, m.nav);
    library::add_contacts(*m.store, std::nullopt, std::nullopt, 0, m.nav);
  }
  // Taken once the tree is complete, so that containers added from the store also start expanded.
  const auto claves = library::container_keys(m.nav);
  m.expanded = std::set<std::string>(claves.begin(), claves.end());
}

}  // namespace

// The model is built as a local and returned by value, so the callbacks set up here capture a copy
// of the handle and never a reference to m.
model::Model arrancar(Handle& h, std::span<const std::string> args) {
  model::Model m;
  std::vector<std::string> avisos;

  // Loaded once and used twice: for the language here and for the theme further down.
  const auto ajustes = mivo_config::MivoConfig::load();
  (void)volka_localize::set_locale(ajustes.lang);  // an unknown locale leaves the current one
  // The list's own failures are told by cargar_propias; start-up goes on without them.
  if (const auto dir = mivo_config::config_dir()) (void)velmor_cities::cargar_propias(*dir / "velmor-cities.tsv");
  m.config_watcher = vigilar_ajustes(h);

  // Without a readable chart the sample takes its place and is written to disk at once, before the
  // chart watcher is started. Either way carta holds a value below.
  auto carta = persist::load_chart_from_disk();
  if (!carta) {
    carta = engine::sample_chart();
    persist::save_chart_to_disk(*carta);
  }
  m.chart = std::move(*carta);
  // A file set aside says so at once: the next one read may leave its own.
  anotar(avisos, persist::tomar_aviso());

  aplicar_estado(m, persist::load_ui_state());
  anotar(avisos, persist::tomar_aviso());
  // Must come after aplicar_estado, which sets chart_view from the saved state and would undo this
  // choice.
  for (const auto& arg : args) {
    if (arg == kArgumentoCielo) {
      m.chart_view = model::ChartView::Esfera3D;
      break;
    }
  }

  // Print mode uses the active theme alone; otherwise the shared settings are applied, with the
  // active theme handed in beside them.
  m.theme = m.cfg.print_mode ? m.cfg.active_theme()
                             : mivo_config_fendrix::theme_from_mivo(ajustes, m.cfg.active_theme());

  // Depends on the chart, overlays, harmonic and settings restored above. Only render is moved out
  // afterwards; the error stays in primero until the status line is put together.
  auto primero = engine::compute(m.chart, m.overlays, nullptr, m.harmonic, m.cfg.minor_aspects, 0,
                                 m.cfg.radix_ascensional);
  m.render = std::move(primero.render);
  trabajos::lanzar_astro(h, m.chart, m.cfg.use_now, m.astro_gen);

  m.corpus = corpus_de_arranque();
  m.chart_watcher = persist::spawn_chart_watcher(h);

  auto abierto = library::open_store();
  m.store = std::move(abierto.store);
  // Seeding comes before construir_arbol, so that what it adds is in the first tree.
  if (m.store) library::ensure_seed(*m.store, m.chart);
  if (abierto.error) avisos.push_back(fmt::format("biblioteca: {}", *abierto.error));
  construir_arbol(m);

  trabajos::iniciar_tic_horario(h);
  // The animation tick is started only if there is an animation to drive; a parse error goes to
  // stderr, not to the status line.
  if (auto anim = fendrix_lottie::LottieAsset::from_str(kAnimacionVacia)) {
    m.empty_anim = std::move(*anim);
    trabajos::iniciar_tic_animacion(h);
  } else {
    fmt::print(stderr, "velmor · lottie estado-vacío: {}\n", fendrix_lottie::display(anim.error()));
  }

  // The tab takes copies of the chart and its render, so both must be final here. Exactly one tab
  // exists, which makes index 0 valid.
  m.tabs.assign(1, model::OpenTab{std::nullopt, m.chart, m.render});
  m.active_tab = 0;
  conectar_host(m, h);
  m.city_picker = dialog_ciudad::CityPicker{};
  m.city_picker.recientes = dialog_ciudad::cargar_recientes();

  // The computation's own error first: it is what the user sees drawn.
  std::vector<std::string> linea;
  // An error E with notices A and B reads "E · A · B"; with none of them the status is left
  // untouched.
  if (primero.error) linea.push_back(std::move(*primero.error));
  linea.insert(linea.end(), std::make_move_iterator(avisos.begin()), std::make_move_iterator(avisos.end()));
  if (!linea.empty()) m.status = fmt::format("{}", fmt::join(linea, " · "));
  return m;
}

// The arguments come NUL-terminated, so "velmor\0x\0" gives "velmor" and "x". The program's own
// name is the first entry, and an empty argument is kept as an empty string. If the file can't be
// read the list is empty.
std::vector<std::string> argumentos_del_proceso() {
  // A file of the proc system says it is empty until read: read it through.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  std::string_view resto(bytes);
  while (!resto.empty()) {
    const auto fin = resto.find('\0');
    args.emplace_back(resto.substr(0, fin));
    // A last piece without its NUL has already been added whole; going on would make fin + 1 wrap
    // round to 0 and the loop would never end.
    if (fin == std::string_view::npos) break;
    resto.remove_prefix(fin + 1);
  }
  return args;
}

}  // namespace velmor_app_fendrix::arranque
