#pragma once
// velmor_app_fendrix::update — the one place where the application's state
// changes, and the helpers its handlers and the menu commands share. Main
// thread only.
//
//   update(m, msg, h)      the frame of every message, in order:
//                          1. `notice` cleared by the user's acts; the
//                             messages that come on their own (conserva_aviso:
//                             ticks, watchers, job results, saves) keep it
//                             until kAvisoDura has passed since it was set
//                          2. the handler of the message's payload, one
//                             std::visit (the groups of update/grupos.hpp)
//                          3. save_ui when the handler says so
//                          4. a pending notice of the application's files
//                             (persist::tomar_aviso) becomes `status`
//                          5. the common steps, unless the handler asked to
//                             return at once: astronomy job, stars job,
//                             hosted-teeth report, open dock item
//                          The model moves through, never copied
//   sin_manejador(tag)     whether the frame has no handler for the tag yet
//                          (such a message does only what the frame does)
//
// The common steps, one function each:
//   paso_astro(m, h)       astro_dirty: cleared, astro_gen + 1, the job of
//                          trabajos::lanzar_astro on `chart` and use_now
//   paso_estrellas(m, h)   estrellas_dirty: cleared; without a catalogue
//                          that is all; else estrellas_gen + 1 and, with no
//                          astronomy state yet, the flag set again; else the
//                          stars job at the state's LST and latitude
//   reportar_dientes(m, ofrecer)
//                          compares host_teeth with the rails' numbers
//                          without building anything; when they differ the
//                          numbers become host_teeth and, with a host
//                          connected, the teeth go to `ofrecer`
//   ofrecer_al_host(m, t)  HostClient::update on the kept client
//   registrar_dock_abierto(m)
//                          open_dock_item: none without an open drawer,
//                          else the drawer's rail's active item, or its first
//                          one when the active one is none or off the rail
//
// The helpers take the model by mutable reference; what they leave is in the
// model (and, for save_ui, in "velmor-ui.json"):
//
//   recompute_chart(m)     every tab through engine::compute with the model's
//                          options and one partner (the chart of partner_tab
//                          when it names a tab); render and status from the
//                          target tab (active_tab, or the last one). With no
//                          tab, `chart` itself. Writes no file
//   save_ui(m)             the layout and settings as a UiState, the sphere's
//                          orientation as yaw and pitch, to guardar_ui_pronto
//                          (written off this thread, at most every 250 ms)
//   apply_overlay(m, k)    drops k's first occurrence, or appends it; recomputes
//   set_theme_mode(m, n)   1 light, 2 print (theme_dark kept), else dark; then
//                          the theme the settings name. No recomputation
//   toggle_wheel(m, o)     0 minor aspects, 1 coordinate labels, 2 3D dial,
//                          3 ascendant cross, 4 ascensional radix; 0 and 4
//                          recompute. Other values change nothing
//   do_imprimir(m, h)      print::imprimir_en_hilo: the sheet printed on a
//                          worker that answers with PrintReady
//   recargar_de_disco(m)   the current-chart file's chart on screen
//                          (Model::poner_carta), everything recomputed, both
//                          jobs asked for; false, and nothing changed, without
//                          a chart
//   apply_cmd(m, cmd, h)   runs a menu entry's command (below); never looks at
//                          the entry's enabled flag
//
// The commands (apply_cmd). "notice" is cleared by the next message,
// "status" stays:
//   NewExample        the example chart in a new keyless tab, computed with
//                     the current options and activated; notice
//                     "velmor-example-opened"
//   SaveToLibrary     a chart selected: `chart` overwrites the library chart
//                     the active tab was opened from, or, for a tab from no
//                     library chart, the selected one (notice "Carta
//                     guardada: {}"); a selected contact gets `chart` as a
//                     new natal chart, which is selected, shown under the
//                     unfolded contact and bound to the active tab (notice
//                     "Carta creada: {}"). Nothing or a group selected, or,
//                     on a tab from no library chart, the node it found
//                     selected when it was activated: status
//                     "velmor-save-pick"; no store: status
//                     "velmor-save-no-library"; the today keys: nothing; a
//                     store failure (a chart deleted meanwhile among them):
//                     status "guardar: {}"
//   Duplicate, DeleteSelection   nav_ops::do_duplicar / delete_selected
//   ReloadFromDisk    recargar_de_disco whoever wrote the file; notice
//                     "velmor-chart-reloaded" when it read a chart
//   SetView, ToggleNav, ToggleTools, ClearWheelPick   the field set or inverted
//   OpenToolCat (c)   the item c + 1 made active on the left rail when it is
//                     there, else moved to the right rail (dock_move);
//                     tools_open
//   ToggleOverlay, SetThemeMode, ToggleWheelOption
//                     apply_overlay / set_theme_mode / toggle_wheel
//   Compare (t)       partner_tab := t; recomputes
//   SetHarmonic (n)   recomputes only for another harmonic
//   Print             do_imprimir
//   About             notice: the one-line description of the program

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drun_host/messages.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/update/paso.hpp"

namespace velmor_app_fendrix::update {

// How long a notice outlives the messages that come on their own.
inline constexpr std::chrono::seconds kAvisoDura{6};

model::Model update(model::Model m, model::Msg msg, Handle& h);
bool sin_manejador(std::size_t tag);

using Ofrecer = void (*)(model::Model& m, std::vector<drun_host::HostedTooth> teeth);

void paso_astro(model::Model& m, const Handle& h);
void paso_estrellas(model::Model& m, const Handle& h);
void reportar_dientes(model::Model& m, Ofrecer ofrecer);
void ofrecer_al_host(model::Model& m, std::vector<drun_host::HostedTooth> teeth);
void registrar_dock_abierto(model::Model& m);

void recompute_chart(model::Model& m);
void save_ui(model::Model& m);
void apply_overlay(model::Model& m, model::OverlayKind kind);
void set_theme_mode(model::Model& m, std::uint32_t mode);
void toggle_wheel(model::Model& m, std::uint8_t option);
void do_imprimir(model::Model& m, const Handle& h);
bool recargar_de_disco(model::Model& m);
void apply_cmd(model::Model& m, const model::MenuCmd& cmd, const Handle& h);

}  // namespace velmor_app_fendrix::update
