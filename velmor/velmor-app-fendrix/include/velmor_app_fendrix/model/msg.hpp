#pragma once
// velmor_app_fendrix::model::msg — the payload of every message, one small
// record a tag, grouped by the area of update that handles it. Knows no
// Model; model.hpp puts them into Msg in tag order.
//
//   Caja<T>           a value on the heap that deep-copies on copy, so a
//                     message carrying the whole shared settings stays small
//   shared results    AstroReady and StarsReady share what a worker built;
//                     RectReady shares the rectification jobs' answer, a
//                     record of rectify_ops known here by name only
//
// Rails travel as one byte: 0 the left one, any other value the right one.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "foreign_geocode/geocode.hpp"
#include "mivo_config/config.hpp"
#include "platform_base/stop.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/model/vocabulario.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"

namespace velmor_app_fendrix::astroview {
struct AstroState;
}
namespace velmor_app_fendrix::rectify_ops {
// The shared answer of one rectification job (sweep, cusp touches or
// triggers); defined with the operations that fill it.
struct RectResultado;
}  // namespace velmor_app_fendrix::rectify_ops

namespace velmor_app_fendrix::model {

// One owned value on the heap; a copy is a new value, never a shared one.
// Empty only when default-made or moved from; reading an empty box is a
// broken invariant.
template <class T>
class Caja {
 public:
  Caja() = default;
  explicit Caja(T valor) : p_(std::make_unique<T>(std::move(valor))) {}
  Caja(const Caja& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Caja& operator=(const Caja& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Caja(Caja&&) noexcept = default;
  Caja& operator=(Caja&&) noexcept = default;
  ~Caja() = default;

  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *comprobado(); }
  const T& operator*() const { return *comprobado(); }
  T* operator->() { return comprobado(); }
  const T* operator->() const { return comprobado(); }

 private:
  T* comprobado() const {
    if (!p_) platform_base::stop("model::Caja: read while empty");
    return p_.get();
  }
  std::unique_ptr<T> p_;
};

namespace msg {

using fendrix_entrada::KeyEvent;
using fendrix_widget_text_input::TextInputEvent;

// --- frame and background results ---------------------------------------------
struct ConfigChanged {
  Caja<mivo_config::MivoConfig> cfg;
};
struct WindowSize {
  float width = 0.0f, height = 0.0f;  // layout units
};
struct ChartFileChanged {};
struct HourTick {};
struct AnimTick {};
struct AstroReady {
  std::uint64_t gen = 0;
  // Not const: update moves the state out when it holds the last reference.
  std::shared_ptr<astroview::AstroState> state;
};
struct StarsReady {
  std::uint64_t gen = 0;
  std::shared_ptr<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>> estrellas;
};
struct Empty {};  // tag 120: nothing sends it, update ignores it
struct RectReady {
  std::shared_ptr<const rectify_ops::RectResultado> result;
};
struct PrintReady {
  std::expected<std::filesystem::path, std::string> result;  // the sheet written, or why not
};
// tag 123: the wheel or the bar over the dialog's rows, when they are taller
// than the window leaves the card
struct DialogScroll {
  float delta = 0.0f;
};

// --- chart view, graphic and chart settings ------------------------------------
struct TabActivate {
  std::size_t tab = 0;
};
struct TabClose {
  std::size_t tab = 0;
};
struct TileModeToggle {};
struct SphereDrag {
  float dx = 0.0f, dy = 0.0f;
};
struct SphereReset {};
struct SphereOrient {
  Quat orient{};
};
struct GraphicPan {
  float dx = 0.0f, dy = 0.0f;
};
struct GraphicZoom {
  float factor = 1.0f;
};
struct GraphicReset {};
struct DialRotate {
  float delta = 0.0f;
};
struct GraphicZoomAt {
  float zoom = 1.0f, pan_x = 0.0f, pan_y = 0.0f;
};
struct SkyNadirToggle {};
struct WheelPick {
  std::optional<std::string> key;  // none: the click hit no point
};
struct OverlayToggle {
  OverlayKind kind{};
};
struct HarmonicSet {
  std::uint32_t harmonic = 1;
};
struct HouseSystemPick {
  std::size_t index = 0;  // among the eight house systems
};
struct ThemeModePick {
  std::size_t mode = 0;  // 0 dark, 1 light, 2 print
};
struct PrintSheet {};
struct WheelOptionToggle {
  std::uint8_t option = 0;
};
struct ChartRotate {
  float degrees = 0.0f;
};
struct UseNowSet {
  bool on = false;
};
struct SheetMonoToggle {};
struct ChartViewPick {
  ChartView view{};
};

// --- menus, scrolling, panes and dock ---------------------------------------------
struct ToolsScroll {
  float delta = 0.0f;
};
struct MenuToggle {
  MenuKind menu{};
};
struct MenuPick {
  MenuKind menu{};
  std::size_t entry = 0;
};
struct MenuStep {
  std::int32_t step = 0;
};
struct MenuConfirm {};
struct AnimFrame {};
struct MenuClose {};
struct CtxOpen {
  float x = 0.0f, y = 0.0f;
};
struct CtxPick {
  std::size_t entry = 0;
};
struct CtxClose {};
struct PrintScroll {
  float delta = 0.0f;
};
struct NavResize {
  float delta = 0.0f;
};
struct ToolsResize {
  float delta = 0.0f;
};
struct SaveUi {};
struct PanelToggle {
  ToolPanel panel{};
};
struct DockClick {
  DockItem item{};
  std::uint8_t rail = 0;
};
struct DockMoveTo {
  std::uint8_t rail = 0;
  std::size_t item = 0;  // a DockItem value; anything from 5 on names none
};
struct Sidebar {
  std::uint8_t rail = 0;
  fendrix_widget_rag_sidebar::state::RagSidebarMsg ev;
};
struct DockActivate {
  std::uint32_t item = 0;  // a DockItem value
};

// --- library navigation ---------------------------------------------------------
struct NavToggle {
  std::string key;
};
struct NavClick {
  std::string key;
};
struct NavNewChart {
  std::string key;
};
struct NavNewGroup {};
struct NavDelete {};
struct NavCut {};
struct NavPaste {};
struct RenameStart {};
struct RenameKey {
  KeyEvent ev;
};
struct RenameField {
  TextInputEvent ev;
};
struct RenameCommit {};
struct RenameCancel {};
struct NavCtxOpen {
  std::string key;
};
struct NavCtxPick {
  std::size_t entry = 0;
};
struct NavScroll {
  float delta = 0.0f;
};
struct GroupImportRequest {};
struct GroupImportFrom {
  std::optional<std::filesystem::path> path;  // none: the chooser was cancelled
  std::optional<std::string> fallo{};         // the status text when the chooser failed
};
struct GroupExportRequest {};
struct GroupExportTo {
  std::optional<std::filesystem::path> path;
  std::optional<std::string> fallo{};
  // The group selected when the export was asked for, whose name the chooser
  // suggested: the one written, wherever the selection is by the answer.
  std::optional<std::pair<velmor_model::GroupId, std::string>> grupo{};
};
struct HoyAdd {};

// --- dialogs and city picker --------------------------------------------------------
struct ContactNew {};
struct ChartNew {};
struct DialogFocus {
  dialog::DialogField field{};
};
struct DialogFieldClick {
  dialog::DialogField field{};
  float x = 0.0f;
};
struct DialogInput {
  dialog::DialogField field{};
  TextInputEvent ev;
};
struct DialogKey {
  KeyEvent ev;
};
struct CityPick {
  std::size_t row = 0;
};
struct CityFieldClick {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
struct CityInput {
  TextInputEvent ev;
};
struct CityDebounce {
  std::uint64_t tecleos = 0;  // the keystroke count when the pause began
};
struct CityMenuClose {};
struct CityMenuHover {
  std::size_t row = 0;
};
struct CityMenuPick {
  std::size_t row = 0;
};
struct CitySearchOnline {};
struct CitySearchResult {
  std::expected<std::vector<foreign_geocode::Lugar>, std::string> result;
};
struct AltaFocus {
  std::uint8_t field = 0;  // a field of the new-city form
};
struct AltaInput {
  std::uint8_t field = 0;
  TextInputEvent ev;
};
struct AltaConfirm {};
struct AltaCancel {};
struct ContactPick {
  velmor_model::ContactId contact;
};
struct ChartKindPick {
  velmor_model::ChartKind kind{};
};
struct ChartKindToggle {};
struct CalendarToggle {};
struct CalendarPick {
  std::int32_t year = 0;
  std::uint32_t month = 1, day = 1;
};
struct CalendarMonth {
  std::int32_t year = 0;
  std::uint32_t month = 1;
};
struct DialogTimeStep {
  std::uint8_t unit = 0;
  std::int32_t steps = 0;
};
struct DialogConfirm {};
struct DialogCancel {};
struct Refresh {};  // a click that must not fall through the dialog's layer

// --- reading, narrative, statements and rectification -----------------------------
struct TimeShift {
  std::int64_t minutes = 0;
};
struct TimeReset {};
struct RectAgeAdd {};
struct RectAgeAdjust {
  std::size_t index = 0;
  double delta = 0.0;  // years
};
struct RectAgeRemove {
  std::size_t index = 0;
};
struct RectRun {};
struct RectApply {};
struct RectArcPick {
  bool naibod = true;  // false: Ptolemy
};
struct RectControlAge {
  double delta = 0.0;  // years
};
struct RectTriggers {};
struct CuspSelect {
  std::uint64_t cusp = 0;  // 0 to 11
};
struct ReadingCopy {};
struct NarrativeRequest {};
struct NarrativeResult {
  std::expected<std::string, std::string> result;  // the narrative, or why there is none
};
struct AfirmacionInput {
  TextInputEvent ev;
};
struct AfirmacionKey {
  KeyEvent ev;
};
struct AfirmacionBlur {};
struct AfirmacionSubmit {};
struct AfirmacionRemove {
  std::size_t index = 0;
};
struct RectToques {};
struct QuestionAnswer {
  std::uint8_t house = 1;   // 1 to 12
  std::uint8_t answer = 0;  // 1 yes, 2 no, 3 don't know
};
struct QuestionHouseToggle {
  std::uint8_t house = 1;
};

}  // namespace msg
}  // namespace velmor_app_fendrix::model
