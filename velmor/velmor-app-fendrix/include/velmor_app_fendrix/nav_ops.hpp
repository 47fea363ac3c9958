#pragma once
// velmor_app_fendrix::nav_ops — the chart tabs above the central area, the
// navigation tree's operations and the group export and import. Main thread,
// inside update; every operation takes the model by mutable reference.
//
// Tabs. A key is open in at most one tab; keyless tabs may repeat, and there
// is always at least one tab.
//
//   compute_render(m, chart)   engine::compute with the model's options and
//                              partner (partner_tab's chart when it names a
//                              tab); the error text is dropped
//   activate_tab(m, i)         makes tab i current: chart (Model::poner_carta),
//                              chart_key and the selected node ("h:" + id, or
//                              the today key; a keyless tab keeps the one it
//                              finds, as seleccion_al_activar), the current-
//                              chart file written, every tab recomputed, the
//                              astronomy and stars marked dirty; another tab
//                              than the active one drops the rectification
//                              results. i past the end does nothing
//   close_chart_tab(m, i)      removes tab i and activates its neighbour; the
//                              only tab becomes a keyless copy of the current
//                              chart; the active tab's results stay unless it
//                              was the one closed
//   do_cargar(m, id)           the library chart id: its tab when open, else a
//                              new tab from the store; on any failure status
//                              "no se pudo cargar carta: {id}", followed by
//                              " · " and the store's reason when it gave one
//                              (a row that no longer decodes, a chart gone)
//   open_hoy_chart(m, key, label, lat, lon)
//                              the chart of this moment at the place, in the
//                              key's tab (refreshed in place) and current;
//                              no file written, nothing else recomputed
//   open_add_hoy(m)            the form that adds a today location
//
// The tree. Each operation that changes the library ends with refresh_nav;
// without a store, those that need it change nothing (nav_click and
// start_rename need none). Store errors of create, rename and move go to
// status; deletions ignore theirs.
//   refresh_nav(m)             nav := the today branch, then the library
//   nav_click(m, key)          selects it; a group or contact folds or unfolds,
//                              a today chart opens (or the form that sets the
//                              user's own place, when there is none), a
//                              library chart opens in its tab
//   start_rename / commit_rename
//                              the label into rename_input; the text stored
//                              exactly as typed, none when only white space;
//                              a chart's open tabs take the new label
//   new_group(m)               "Grupo nuevo" under the selected group (else at
//                              the top level), its rename field open
//   delete_selected(m)         the node and everything under it, unasked, in
//                              one store transaction; the tabs of the charts
//                              deleted close; a failure deletes nothing and
//                              says why on the status line
//   paste_node(m)              the cut group or contact under the selected
//                              group, or at the top level; never a group into
//                              its own subtree (the store checks no cycles)
//   do_duplicar(m)             the current chart copied into the selected
//                              contact (or the selected chart's contact)
//   selected_group(m)          the group at or above the selected node
//
// Group files. The first half of each flow only asks for a path: its worker
// (handle.spawn) owns the chooser's arguments and nothing else, and posts
// GroupExportTo or GroupImportFrom. The export's answer carries the group
// selected when it was asked for; the import starts again from the model as
// it is then, the selection included.
//   request_export_group(m, handle)   save dialog, "<label>.json" suggested
//   do_export_group_to(m, path, group)  that group written to path (its
//                                     current name; gone: the status says so);
//                                     combining charts left out for want of
//                                     a partner are named on the status line:
//                                     "Grupo «G» exportado; sin su pareja, no
//                                     se exportó: «ps»"
//   request_import_group(store, handle)   open dialog
//   do_import_group_from(m, path)     the file imported under the selected
//                                     group (or at the top level); every
//                                     container of the new tree expanded

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::nav_ops {

velmor_render::RenderModel compute_render(const model::Model& m, const velmor_model::Chart& chart);
void activate_tab(model::Model& m, std::size_t index);
void close_chart_tab(model::Model& m, std::size_t index);
// Closes every tab of these library charts at once; the current tab, when it
// stays, stays current without a recomputation.
void close_tabs_of_charts(model::Model& m, std::span<const velmor_model::ChartId> charts);
void do_cargar(model::Model& m, std::string_view chart_id);
void open_hoy_chart(model::Model& m, std::string_view hoy_key, std::string label, double latitude_deg,
                    double longitude_deg);
void open_add_hoy(model::Model& m);

void refresh_nav(model::Model& m);
void nav_click(model::Model& m, std::string_view key);
void start_rename(model::Model& m, std::string_view key);
void commit_rename(model::Model& m);
void new_group(model::Model& m);
void delete_selected(model::Model& m);
void paste_node(model::Model& m);
void do_duplicar(model::Model& m);
std::optional<std::pair<velmor_model::GroupId, std::string>> selected_group(const model::Model& m);

using Handle = fendrix_ui::Handle<model::Msg>;
void request_export_group(model::Model& m, const Handle& handle);
void do_export_group_to(model::Model& m, const std::filesystem::path& path,
                        const std::optional<std::pair<velmor_model::GroupId, std::string>>& group);
void request_import_group(const std::optional<velmor_store::Store>& store, const Handle& handle);
void do_import_group_from(model::Model& m, const std::filesystem::path& path);

}  // namespace velmor_app_fendrix::nav_ops
