#pragma once
// velmor_app_fendrix::persist — the application's own files in the shared
// configuration directory (mivo_config::config_dir()):
//   "velmor-ui.json"     the window layout and settings (UiState)
//   "velmor-chart.json"  the current chart (ChartFile)
//   "velmor-charts/"     chart cards, one ChartFile each
//
//   load_ui_state()          the state, or UiState::default_() when there is
//                            no directory or file (silently) or the file does
//                            not read ("velmor · ui-state: no se pudo parsear
//                            \"…\": …" on standard error)
//   save_ui_state(state)     writes it; a float that is not finite is written
//                            as its default, so the file always reads back;
//                            a pending guardar_ui_pronto is written first
//   guardar_ui_pronto(state) the same write on the writer thread, kGuardadoUi
//                            after the first change not yet written: the
//                            changes of a slider's drag share one write per
//                            250 ms, and the last one always lands; the
//                            directory is the one of the moment of the call
//   vaciar_guardado_ui()     the pending write done now; returns when it is
//                            on disk. The program's end calls it, and
//                            load_ui_state does first
//   save_chart_to_disk(c)    writes ChartFile::from(c)
//   load_chart_from_disk()   a natal chart with fresh identifiers, or none
//   list_cards()             the card names, byte-wise sorted: entries whose
//                            extension is exactly "json" and whose stem is
//                            UTF-8, whatever their type
//   load_card(name)          the card "name.json" as a chart, or none
//   tomar_aviso()            the one pending notice for the status line, once
//   chart_file_is_own_write()  the chart file holds the bytes the last
//                            save_chart_to_disk wrote
//
// Group exchange files (main thread, where the store lives):
//   build_group_export(store, group, name, left_out)
//                            the group with its contacts, their charts and
//                            its subgroups, depth first in the store's order,
//                            each group once (a group met again below itself,
//                            which move_group allows, is left out there);
//                            or the text of the first listing that failed or
//                            held a row the store could not read, so an
//                            export never silently lacks part of the group.
//                            A combining chart (synastry, composite, Davison)
//                            carries its partner: its place in the file, or
//                            the chart itself with its contact's name when it
//                            lies outside the group. One without a partner
//                            (deleted: the store cleared the link), or whose
//                            partner is such a chart, is left out, its label
//                            added to *left_out in file order
//   write_group_file(path, file)   replace_whole: the old export stays whole
//                            when the write fails; "\"path\": system text"
//   read_group_file(path)    a regular file of at most 64 MiB; the quoted path,
//                            ": " and the system's or the reader's text
//   import_group_into(store, parent, file)
//                            all or nothing, in one store transaction: the
//                            group, each contact followed by its charts, then
//                            the subgroups; a chart whose partner comes later
//                            in the file after it; outside partners once
//                            each, in the imported group under a contact of
//                            their contact's name. A combining chart without
//                            a partner (a file from before partners were
//                            written), and a place of any chart's partner
//                            that names no other chart of the file, refuse
//                            the file before anything is written; a cycle
//                            of partners is refused naming a chart in it. Errors name the record: "grupo «A» ›
//                            «B», contacto «C», carta «D»: " and the store's
//                            display text
//
// Every file is read through platform_atomic_file::read_whole (regular files
// only: a FIFO cannot hang start-up, a directory reads as nothing) and written
// through replace_whole, so a crash mid-save leaves the old file or the new
// one. A save never replaces a file it cannot read as its record: that file
// is first renamed aside to "<name>.ilegible-yyyymmddThhmmssZ" (then "-2",
// "-3", … when taken), never over another file, with a line on standard error
// and a notice; when the rename fails nothing is written. The exact bytes
// "{}" in the chart file are the watcher's placeholder and are replaced
// without a notice.
//
// Main thread only, but for the interface-state writer thread: the notice
// slot is behind a lock; the last written chart bytes are a plain
// process-wide variable.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_app_fendrix/persist/registros.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"
#include "velmor_store/store.hpp"

namespace velmor_app_fendrix::persist {

inline constexpr std::string_view kUiFile = "velmor-ui.json";
inline constexpr std::string_view kChartFile = "velmor-chart.json";
inline constexpr std::string_view kCardsDir = "velmor-charts";

inline constexpr std::chrono::milliseconds kGuardadoUi{250};

UiState load_ui_state();
void save_ui_state(const UiState& state);
void guardar_ui_pronto(const UiState& state);
void vaciar_guardado_ui();

void save_chart_to_disk(const velmor_model::Chart& chart);
std::optional<velmor_model::Chart> load_chart_from_disk();

std::vector<std::string> list_cards();
std::optional<velmor_model::Chart> load_card(std::string_view name);

std::optional<std::string> tomar_aviso();
bool chart_file_is_own_write();

std::expected<GroupFile, std::string> build_group_export(const velmor_store::Store& store,
                                                         const velmor_model::GroupId& group, std::string_view name,
                                                         std::vector<std::string>* left_out = nullptr);
std::expected<void, std::string> write_group_file(const std::filesystem::path& path, const GroupFile& file);
std::expected<GroupFile, std::string> read_group_file(const std::filesystem::path& path);
std::expected<void, std::string> import_group_into(const velmor_store::Store& store,
                                                   const std::optional<velmor_model::GroupId>& parent,
                                                   const GroupFile& file);

}  // namespace velmor_app_fendrix::persist
