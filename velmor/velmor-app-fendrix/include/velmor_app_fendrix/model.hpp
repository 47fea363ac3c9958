#pragma once
// velmor_app_fendrix::model — the application's one state record and its
// one message type.
//
//   Msg      a flat variant of the payload records of model/msg.hpp; the
//            variant index is the message's tag (0..119, then 120 the empty
//            value that nothing sends, then RectReady 121, PrintReady 122 and
//            DialogScroll 123), so an alternative is only ever added at the
//            end. Copyable: the view tree and the runtime keep copies.
//            Msg::ToolsScroll(d) and the other ten constructors are plain
//            functions a widget can hold
//   Model    every field in the order of the areas below, each with its start
//            value as an initialiser, so Model{} needs no window, files, store
//            or watchers; start-up fills the rest. Moves, never copies
//   layout operations (members): toggle_nav, toggle_panel, panel_expanded,
//            dock_active, dock_move, nudge_nav, nudge_tools, node,
//            selected_node, active_house_system
//
// "None" in one byte, as the interface-state file and the messages carry it:
// open_menu kMenuNinguno (6), dock_active_* kDockNinguno (5), drawer
// kSinCajon (2), menu_hover kSinEntrada (all bits). A dock value that is
// none or not on its rail reads as the rail's first item.

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "drun_host/host.hpp"
#include "fendrix_clipboard/system_clipboard.hpp"
#include "fendrix_lottie/lottie.hpp"
#include "fendrix_motion/motion.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_scroll/scroll.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "mivo_config/watch.hpp"
#include "platform_file_watch/watch.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model/msg.hpp"
#include "velmor_app_fendrix/model/ranura.hpp"
#include "velmor_app_fendrix/model/vocabulario.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"
#include "velmor_corpus/corpus.hpp"
#include "velmor_corpus/semantica.hpp"
#include "velmor_engine/radix.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/stored.hpp"
#include "velmor_render/gr.hpp"
#include "velmor_render/gr_controles.hpp"
#include "velmor_render/render_model.hpp"
#include "velmor_store/store.hpp"

// The GPU scenes' slots: the model holds them and never looks inside. Each
// is the one its scene's paint takes (sphere_gpu.hpp, sabana_gpu.hpp); the
// model's constructor makes them, empty.
namespace velmor_app_fendrix::sphere_gpu {
struct SlotState;
}
namespace velmor_app_fendrix::sabana_gpu {
struct SlotState;
}

namespace velmor_app_fendrix::model {

// --- the message ---------------------------------------------------------------

struct Msg : std::variant<
                 // 0..9
                 msg::ConfigChanged, msg::TabActivate, msg::TabClose, msg::TileModeToggle, msg::SphereDrag,
                 msg::SphereReset, msg::SphereOrient, msg::GraphicPan, msg::GraphicZoom, msg::GraphicReset,
                 // 10..19
                 msg::DialRotate, msg::GraphicZoomAt, msg::SkyNadirToggle, msg::WindowSize, msg::ToolsScroll,
                 msg::NavToggle, msg::NavClick, msg::NavNewChart, msg::NavNewGroup, msg::NavDelete,
                 // 20..29
                 msg::NavCut, msg::NavPaste, msg::RenameStart, msg::RenameKey, msg::RenameField, msg::RenameCommit,
                 msg::RenameCancel, msg::ChartFileChanged, msg::WheelPick, msg::OverlayToggle,
                 // 30..39
                 msg::HarmonicSet, msg::HouseSystemPick, msg::ThemeModePick, msg::PrintSheet, msg::WheelOptionToggle,
                 msg::ChartRotate, msg::UseNowSet, msg::MenuToggle, msg::MenuPick, msg::MenuStep,
                 // 40..49
                 msg::MenuConfirm, msg::AnimFrame, msg::MenuClose, msg::CtxOpen, msg::CtxPick, msg::CtxClose,
                 msg::NavCtxOpen, msg::NavCtxPick, msg::NavScroll, msg::PrintScroll,
                 // 50..59
                 msg::GroupImportRequest, msg::GroupImportFrom, msg::GroupExportRequest, msg::GroupExportTo,
                 msg::HourTick, msg::AnimTick, msg::HoyAdd, msg::TimeShift, msg::TimeReset, msg::RectAgeAdd,
                 // 60..69
                 msg::RectAgeAdjust, msg::RectAgeRemove, msg::RectRun, msg::RectApply, msg::RectArcPick,
                 msg::RectControlAge, msg::RectTriggers, msg::ContactNew, msg::ChartNew, msg::DialogFocus,
                 // 70..79
                 msg::DialogFieldClick, msg::DialogInput, msg::DialogKey, msg::SheetMonoToggle, msg::CityPick,
                 msg::CityFieldClick, msg::CityInput, msg::CityDebounce, msg::CityMenuClose, msg::CityMenuHover,
                 // 80..89
                 msg::CityMenuPick, msg::CitySearchOnline, msg::CitySearchResult, msg::AltaFocus, msg::AltaInput,
                 msg::AltaConfirm, msg::AltaCancel, msg::ContactPick, msg::ChartKindPick, msg::ChartKindToggle,
                 // 90..99
                 msg::CalendarToggle, msg::CalendarPick, msg::CalendarMonth, msg::CuspSelect, msg::ReadingCopy,
                 msg::NarrativeRequest, msg::NarrativeResult, msg::AfirmacionInput, msg::AfirmacionKey,
                 msg::AfirmacionBlur,
                 // 100..109
                 msg::AfirmacionSubmit, msg::AfirmacionRemove, msg::RectToques, msg::QuestionAnswer,
                 msg::QuestionHouseToggle, msg::DialogTimeStep, msg::DialogConfirm, msg::DialogCancel, msg::Refresh,
                 msg::NavResize,
                 // 110..119
                 msg::ToolsResize, msg::SaveUi, msg::PanelToggle, msg::DockClick, msg::DockMoveTo, msg::Sidebar,
                 msg::DockActivate, msg::ChartViewPick, msg::AstroReady, msg::StarsReady,
                 // 120: the empty value; then what came after the table, at its end
                 msg::Empty, msg::RectReady, msg::PrintReady, msg::DialogScroll> {
  using variant::variant;

  // The constructors that widgets hold as callbacks.
  static Msg ToolsScroll(float delta) { return msg::ToolsScroll{delta}; }
  static Msg RenameField(fendrix_widget_text_input::TextInputEvent ev) { return msg::RenameField{std::move(ev)}; }
  static Msg CtxPick(std::size_t entry) { return msg::CtxPick{entry}; }
  static Msg NavCtxPick(std::size_t entry) { return msg::NavCtxPick{entry}; }
  static Msg NavScroll(float delta) { return msg::NavScroll{delta}; }
  static Msg PrintScroll(float delta) { return msg::PrintScroll{delta}; }
  static Msg DialogScroll(float delta) { return msg::DialogScroll{delta}; }
  static Msg CityInput(fendrix_widget_text_input::TextInputEvent ev) { return msg::CityInput{std::move(ev)}; }
  static Msg CityMenuHover(std::size_t row) { return msg::CityMenuHover{row}; }
  static Msg CityMenuPick(std::size_t row) { return msg::CityMenuPick{row}; }
  static Msg AfirmacionInput(fendrix_widget_text_input::TextInputEvent ev) {
    return msg::AfirmacionInput{std::move(ev)};
  }
};

inline constexpr std::size_t kTagVacio = 120;

// The tag of payload P: its index among Msg's alternatives.
template <class P, std::size_t I = 0>
consteval std::size_t tag_de() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Msg::variant>, P>) {
    return I;
  } else {
    return tag_de<P, I + 1>();
  }
}

static_assert(std::variant_size_v<Msg::variant> == 124);
static_assert(std::copyable<Msg>);
static_assert(tag_de<msg::ConfigChanged>() == 0 && tag_de<msg::NavNewChart>() == 17 && tag_de<msg::HoyAdd>() == 56);
static_assert(tag_de<msg::ContactNew>() == 67 && tag_de<msg::DialogKey>() == 72 && tag_de<msg::CityMenuPick>() == 80);
static_assert(tag_de<msg::CalendarMonth>() == 92 && tag_de<msg::ReadingCopy>() == 94 &&
              tag_de<msg::NarrativeResult>() == 96);
static_assert(tag_de<msg::DialogTimeStep>() == 105 && tag_de<msg::Refresh>() == 108 &&
              tag_de<msg::StarsReady>() == 119);
static_assert(tag_de<msg::Empty>() == kTagVacio && tag_de<msg::RectReady>() == 121 &&
              tag_de<msg::PrintReady>() == 122 && tag_de<msg::DialogScroll>() == 123);

// --- records the model keeps ---------------------------------------------------

// One open chart tab: where its chart came from (a library chart's identifier,
// a today key, none for an unsaved copy), the chart, its last render model.
struct OpenTab {
  std::optional<std::string> key{};
  velmor_model::Chart chart{};
  velmor_render::RenderModel render{};
};

// What a rectification result was computed from: the library key of the tab
// it ran on (none for a keyless tab), that chart's id, birth data and
// settings, and the generation of the chart shown (Model::rect_gen), which
// every tab switch and every change of the chart's data moves on.
struct RectOrigen {
  std::optional<std::string> tab_key{};
  velmor_model::ChartId chart_id{};
  velmor_model::StoredBirthData birth_data{};
  velmor_model::StoredChartConfig config{};
  std::uint64_t gen = 0;
  bool operator==(const RectOrigen&) const = default;
};

// The last run of the birth-time sweep: (offset s, error) over the window,
// the best offset and its error, and what it was computed from.
struct RectSweep {
  std::vector<std::pair<std::int64_t, float>> profile{};
  std::int64_t best_offset_s = 0;
  float best_error = 0.0f;
  RectOrigen origen{};
  bool operator==(const RectSweep&) const = default;
};

// Which rectification jobs are running; a second request of a running kind
// does nothing.
struct RectBusy {
  bool sweep = false;
  bool toques = false;
  bool triggers = false;
  bool operator==(const RectBusy&) const = default;
};

// The chart context menu: state 0 closed, 1 open, and where it opened.
struct CtxMenu {
  std::uint32_t state = 0;
  float x = 0.0f, y = 0.0f;
  bool operator==(const CtxMenu&) const = default;
};

inline constexpr MenuKind kMenuNinguno{kSinMenu};
inline constexpr DockItem kDockNinguno{kSinDockItem};
inline constexpr std::uint8_t kCajonIzquierdo = 0;
inline constexpr std::uint8_t kCajonDerecho = 1;
inline constexpr std::uint8_t kSinCajon = 2;
inline constexpr std::size_t kSinEntrada = std::numeric_limits<std::size_t>::max();

// Bounds of the two panes' widths, logical pixels.
inline constexpr float kNavMinW = 160.0f, kNavMaxW = 460.0f;
inline constexpr float kToolsMinW = 240.0f, kToolsMaxW = 620.0f;

// The start values the interface state file gives when it is absent.
inline constexpr float kNavWInicial = 232.0f;
inline constexpr float kToolsWInicial = 360.0f;
inline constexpr float kYawInicial = 26.0f;
inline constexpr float kPitchInicial = -64.0f;

// A dock sidebar's default state with its drawer as wide as its pane.
fendrix_widget_rag_sidebar::state::RagSidebarState sidebar_de_ancho(float width);
// The menu tween at rest: begun a second ago, 1 ms long, linear, 1 to 1.
fendrix_motion::Tween<float> tween_quieto();
// The numbers of the hosted teeth: each item of the left rail, then the right.
std::vector<std::uint32_t> dientes_de(const std::vector<DockItem>& left, const std::vector<DockItem>& right);

// --- the model -------------------------------------------------------------------

struct Model {
  Model();
  ~Model();
  Model(Model&&) noexcept;
  Model& operator=(Model&&) noexcept;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // --- the current chart and its computation ---
  velmor_model::Chart chart{};
  std::vector<OverlayKind> overlays{OverlayKind::Topocentric};  // saved
  velmor_render::RenderModel render{};
  std::optional<astroview::AstroState> astro{};
  std::uint64_t astro_gen = 1;
  bool astro_dirty = false;
  std::shared_ptr<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>> estrellas{};  // null: none
  std::uint64_t estrellas_gen = 0;
  bool estrellas_dirty = true;
  velmor_corpus::Corpus corpus{};
  VelmorConfig cfg{};  // saved
  std::optional<std::string> status{};  // the error line, shown as "error: …"; stays until replaced
  std::optional<std::string> notice{};  // the status line; cleared by the user's next act
  // When update last saw `notice` change; none for a notice set elsewhere,
  // which only the user's next act clears.
  std::optional<std::chrono::steady_clock::time_point> notice_desde{};
  std::vector<OpenTab> tabs = std::vector<OpenTab>(1);
  std::size_t active_tab = 0;
  std::optional<std::size_t> partner_tab{};
  std::optional<std::string> chart_key{};
  std::optional<std::string> wheel_pick{};

  // --- library and navigation ---
  std::optional<velmor_store::Store> store{};  // copies share one connection
  std::vector<library::NavNode> nav{};
  std::set<std::string> expanded{};
  std::optional<std::string> selected{};
  std::optional<std::string> renaming{};
  fendrix_widget_text_input::TextInputState rename_input{};
  std::optional<std::string> cut_key{};
  std::optional<std::string> nav_ctx_key{};
  std::optional<std::string> hoy_key{};
  // The selection as the active tab found it when it was activated; a tab
  // that holds no library chart never saves into it (a click in the tree
  // clears it).
  std::optional<std::string> seleccion_al_activar{};

  // --- GPU slots and painted rectangles ---
  std::shared_ptr<sphere_gpu::SlotState> sphere_gpu{};  // sphere_gpu::slot(), made by the constructor
  std::shared_ptr<sabana_gpu::SlotState> sabana_gpu{};  // sabana_gpu::slot(), likewise
  std::shared_ptr<Ranura<Rect4>> graphic_rect = nueva<Rect4>();
  std::shared_ptr<Ranura<Rect4>> center_rect = nueva<Rect4>();

  // --- dock and layout ---
  std::vector<ToolPanel> expanded_panels = defaults_expanded();  // saved
  std::vector<DockItem> dock_left = default_dock_left();         // saved
  std::vector<DockItem> dock_right = default_dock_right();       // saved
  DockItem dock_active_left = DockItem::Arbol;
  DockItem dock_active_right = DockItem::Principal;
  std::uint8_t drawer = kSinCajon;
  std::optional<std::uint32_t> open_dock_item{};
  fendrix_widget_rag_sidebar::state::RagSidebarState left_sidebar = sidebar_de_ancho(kNavWInicial);
  fendrix_widget_rag_sidebar::state::RagSidebarState right_sidebar = sidebar_de_ancho(kToolsWInicial);
  std::optional<fendrix_lottie::LottieAsset> empty_anim{};
  float empty_anim_t = 0.0f;  // seconds
  // Filled while the last view built the empty state (the aspects tile with
  // no aspect): the animation's tick moves nothing while it is not shown.
  std::shared_ptr<Ranura<bool>> vacio_visible = nueva<bool>();
  // Whether the last update changed what the view shows; when not, the
  // runtime draws no frame for it.
  bool cambio_visible = true;

  // --- reading, statements and rectification ---
  std::vector<double> rect_ages{};  // years
  std::optional<RectSweep> rect_sweep{};
  std::array<std::uint8_t, 12> rect_answers{};  // houses 1..12; 0 unanswered
  std::vector<velmor_corpus::semantica::Afirmacion> afirmaciones{};
  std::optional<std::string> relato{};
  std::optional<std::string> relato_error{};
  bool relato_busy = false;
  fendrix_widget_text_input::TextInputState afirmacion_input{};
  bool afirmacion_focus = false;
  std::optional<std::string> afirmacion_error{};
  std::vector<velmor_render::gr_controles::ToqueDeCuspide> toques{};
  std::vector<velmor_render::gr_controles::ToqueDeCuspide> toques_topo{};
  double control_age = 30.0;  // years
  std::vector<velmor_render::gr::GrTrigger> triggers{};
  std::vector<velmor_engine::DireccionAgnostica> direcciones{};
  bool rect_naibod = true;  // false: Ptolemy
  std::optional<std::size_t> rect_cusp{};
  std::optional<std::uint8_t> rect_house{};
  RectBusy rect_busy{};     // the rectification jobs under way
  std::uint64_t rect_gen = 0;  // moved on by olvidar_rectificacion
  bool print_busy = false;  // the printing job under way

  // --- dialogs and text fields ---
  std::optional<dialog::Dialog> dialog{};
  fendrix_widget_text_input::TextInputState dialog_input{};
  dialog::DialogField dialog_field = dialog::DialogField::ContactName;
  float dialog_scroll = 0.0f;  // of the rows, while they are taller than the card may be
  std::optional<float> dialog_top{};  // the card's top edge, kept from its opening
  dialog_ciudad::CityPicker city_picker{};
  // Where the dialog's city field was last painted: the list opens under it
  // however the field got the focus.
  std::shared_ptr<Ranura<Rect4>> city_field_rect = nueva<Rect4>();
  fendrix_widget_text_input::TextInputState alta_input{};
  std::uint8_t alta_field = 0;

  // --- application host and watchers ---
  std::vector<std::uint32_t> host_teeth = dientes_de(default_dock_left(), default_dock_right());
  bool delegate_sidebar = false;
  bool host_connected = false;
  std::optional<drun_host::client_stub::HostClient> host{};
  std::optional<mivo_config::ConfigWatcher> config_watcher{};
  std::optional<platform_file_watch::Watcher> chart_watcher{};

  // --- theme, menus and the graphic ---
  fendrix_theme::Theme theme = VelmorConfig{}.active_theme();
  fendrix_motion::Tween<float> menu_anim = tween_quieto();
  MenuKind open_menu = kMenuNinguno;
  std::size_t menu_hover = kSinEntrada;
  CtxMenu ctx_menu{};
  std::uint32_t harmonic = 1;  // saved
  std::int64_t time_offset = 0;  // minutes
  float zoom = 1.0f;
  std::array<float, 2> pan{};  // logical pixels
  float dial_rot = 0.0f;       // degrees, [0, 90)
  std::array<float, 2> window_size{1200.0f, 860.0f};  // layout units
  Quat sphere_orient = orient_from_yaw_pitch(kYawInicial, kPitchInicial);  // saved as yaw and pitch
  float nav_w = kNavWInicial;      // saved
  float tools_w = kToolsWInicial;  // saved
  float tools_scroll = 0.0f;
  // Each tools category's column height as the last painted frame laid it
  // out. The row estimate falls short of the tall tiles (the rectification
  // panel, the settings), so the scroll range takes the larger of the two;
  // copies of the model share the cells.
  std::array<fendrix_widget_scroll::AltoVisible, 4> tools_alto{};
  float nav_scroll = 0.0f;
  float print_scroll = 0.0f;
  bool nav_open = true;    // saved
  bool tools_open = true;  // saved
  bool tile_mode = false;  // saved
  bool sky_nadir = false;  // saved
  ChartView chart_view = ChartView::Estandar;  // saved
  ToolCat tool_cat = ToolCat::Principal;       // saved
  fendrix_clipboard::SystemClipboard clipboard = fendrix_clipboard::SystemClipboard::create();

  // --- layout operations ---
  void toggle_nav(std::string key);
  void toggle_panel(ToolPanel panel);
  bool panel_expanded(ToolPanel panel) const;
  // Rail 0 is the left one, any other value the right one.
  std::optional<DockItem> dock_active(std::uint8_t rail) const;
  void dock_move(DockItem item, std::uint8_t rail);
  void nudge_nav(float delta);
  void nudge_tools(float delta);
  const library::NavNode* node(std::string_view key) const;
  const library::NavNode* selected_node() const;
  velmor_model::HouseSystem active_house_system() const;

  // --- the chart on screen ---
  // The chart of tab i replaced (with no tab open, the current chart). When
  // i is the active tab (read as active_house_system reads it), the current
  // chart takes it too: the chart on screen, the one saved and the one
  // recomputed stay one chart. A new id, birth data or settings drop the
  // rectification results (olvidar_rectificacion); a new label keeps them.
  // An index past the tabs changes nothing. Keys, render models and files
  // are the caller's.
  void poner_carta_en(std::size_t i, velmor_model::Chart c);
  // The same for the active tab.
  void poner_carta(velmor_model::Chart c);
  // The sweep, the cusp touches, the triggers and the directions dropped, and
  // rect_gen moved on, so a job still running answers for a chart no longer
  // shown.
  void olvidar_rectificacion();
};

}  // namespace velmor_app_fendrix::model

namespace velmor_app_fendrix::view {

// The tiles' messages, one line a member.
template <>
struct TileMessages<model::Msg> {
  using Msg = model::Msg;
  static Msg reading_copy() { return model::msg::ReadingCopy{}; }
  static Msg narrative_request() { return model::msg::NarrativeRequest{}; }
  static Msg graphic_pan(float dx, float dy) { return model::msg::GraphicPan{dx, dy}; }
  static Msg astro_ready(std::uint64_t generation, std::shared_ptr<astroview::AstroState> state) {
    return model::msg::AstroReady{generation, std::move(state)};
  }
};

}  // namespace velmor_app_fendrix::view
