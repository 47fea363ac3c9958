/*
 * Exports library groups to JSON files and imports them back, each in two halves. A request
 * function runs the file chooser on a worker, whose answer returns as a message with the path or a
 * failure text. The matching do_ function then takes the path and works on the store and the
 * model. The export message also carries the group picked at the start, since the selection may
 * change while the chooser is open.
 */
#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "filechooser_detalle.hpp"
#include "velmor_app_fendrix/filechooser.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::nav_ops {

namespace {

constexpr std::string_view kFiltro = "JSON:json";

// An unset or empty HOME makes the chooser start at the root.
std::string carpeta_inicial() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

// The chooser's outcome as the message's path and, when it could not start
// or answered with nothing usable, the status text that says so.
template <class M>
M respuesta_del_selector(const filechooser::detail::Resultado& r) {
  using filechooser::detail::Desenlace;
  // Stays empty for any other outcome. The path is passed on as it came in every case, so a
  // message can hold neither a path nor a failure.
  std::optional<std::string> fallo;
  if (r.desenlace == Desenlace::SinPrograma) fallo = volka_localize::t("velmor-filechooser-not-started");
  if (r.desenlace == Desenlace::SinLugar)
    fallo = volka_localize::t_args("velmor-filechooser-no-answer-dir", {{"razon", r.razon}});
  if (r.desenlace == Desenlace::SinRespuesta) fallo = volka_localize::t("velmor-filechooser-failed");
  return M{r.ruta, std::move(fallo)};
}

}  // namespace

void request_export_group(model::Model& m, const Handle& handle) {
  if (!m.store) return;
  const auto group = selected_group(m);
  if (!group) {
    m.status = volka_localize::t("velmor-pick-group-export");
    return;
  }
  std::string name = group->second;
  // Either slash in a group name would read as a folder in the suggested file name: "Casa/2024"
  // becomes "Casa_2024.json".
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  name += ".json";
  // The worker holds the chooser's arguments only: no store, no model.
  handle.spawn([folder = carpeta_inicial(), name = std::move(name), group = *group]() -> model::Msg {
    auto answer = respuesta_del_selector<model::msg::GroupExportTo>(
        filechooser::detail::ejecutar(true, folder, "Exportar grupo", name, std::string(kFiltro)));
    // Captured before the chooser opened, so the export concerns the group that was selected then.
    answer.grupo = group;
    return answer;
  });
}

void do_export_group_to(model::Model& m, const std::filesystem::path& path,
                        const std::optional<std::pair<velmor_model::GroupId, std::string>>& group) {
  if (!m.store) return;
  if (!group) {
    m.status = volka_localize::t("velmor-pick-group-export");
    return;
  }
  // The group named when the export was asked for, under its name of now: it
  // may have been renamed, or deleted, while the chooser was open.
  auto groups = m.store->list_all_groups();
  if (!groups) {
    m.status = fmt::format("exportar: {}", velmor_store::display(groups.error()));
    return;
  }
  const auto it = std::find_if(groups->rows.begin(), groups->rows.end(),
                               [&](const velmor_model::Group& g) { return g.id == group->first; });
  if (it == groups->rows.end()) {
    m.status = fmt::format("exportar: el grupo «{}» ya no está en la biblioteca", group->second);
    return;
  }
  // Collects the labels of charts left out because their partner is not in the export. They do not
  // make it fail; the notice at the end names them.
  std::vector<std::string> sin_pareja;
  auto file = persist::build_group_export(*m.store, it->id, it->name, &sin_pareja);
  if (!file) {
    m.status = fmt::format("exportar: {}", file.error());
    return;
  }
  // Reached only with a complete export in hand, so a failed build never touches a file already at
  // that path.
  if (auto written = persist::write_group_file(path, *file); !written) {
    m.status = fmt::format("exportar: {}", written.error());
    return;
  }
  if (sin_pareja.empty()) {
    m.notice = fmt::format("Grupo exportado a {}", path.string());
    return;
  }
  std::string nombres;
  // Labels A and B come out as «A», «B»: the separator is skipped while nombres is still empty.
  for (const std::string& label : sin_pareja) nombres += fmt::format("{}«{}»", nombres.empty() ? "" : ", ", label);
  m.notice = fmt::format("Grupo «{}» exportado; sin su pareja, no se {}: {}", it->name,
                         sin_pareja.size() == 1 ? "exportó" : "exportaron", nombres);
}

// Takes the store only to check that there is one; the worker gets nothing but the start folder.
void request_import_group(const std::optional<velmor_store::Store>& store, const Handle& handle) {
  if (!store) return;
  handle.spawn([folder = carpeta_inicial()]() -> model::Msg {
    return respuesta_del_selector<model::msg::GroupImportFrom>(
        filechooser::detail::ejecutar(false, folder, "Importar grupo", std::nullopt, std::string(kFiltro)));
  });
}

void do_import_group_from(model::Model& m, const std::filesystem::path& path) {
  if (!m.store) return;
  std::optional<velmor_model::GroupId> target;
  // The selection is read now, not when the chooser was opened. With no group selected, target
  // stays empty and the import still goes ahead.
  if (const auto group = selected_group(m)) target = group->first;
  // The file is read in full before the store is touched, so an unreadable one changes nothing in
  // the library.
  auto file = persist::read_group_file(path);
  if (!file) {
    m.status = fmt::format("importar: {}", file.error());
    return;
  }
  if (auto imported = persist::import_group_into(*m.store, target, *file); !imported) {
    m.status = fmt::format("importar: {}", imported.error());
    return;
  }
  refresh_nav(m);
  // Taken after refresh_nav, so that the keys include the imported containers. The set is
  // replaced, not extended: containers the user had closed open again.
  const auto keys = library::container_keys(m.nav);
  m.expanded = std::set<std::string>(keys.begin(), keys.end());
  m.notice = fmt::format("Grupo «{}» importado", file->name);
}

}  // namespace velmor_app_fendrix::nav_ops
