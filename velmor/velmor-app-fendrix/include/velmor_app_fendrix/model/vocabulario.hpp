#pragma once
// velmor_app_fendrix::model vocabularies: the closed sets the window layout is
// made of, the application's own settings, and the commands of the menus.
// Knows no Model: the dialogs, the chrome and the tiles include it alone.
//
//   ChartView (9) DockItem (5) ToolCat (4) ToolPanel (19) OverlayKind (11)
//   MenuKind (6)          one byte each; the value is the row of its table
//   k…Json, k…Label, …    the tables as data, indexed by the value
//   kPanelesDe[cat]       the panels of a category, in drawer order
//   to_request(kind, years, partner)
//                         an overlay as the engine's request; none for
//                         synastry and composite without a partner
//   same_chart(a, b)      one chart record twice (equal identifiers, not
//                         the empty one): no comparison between them
//   defaults_expanded()   the first panel of each category
//   anchor_x(menu)        84 px per menu title; 504 for every value above 4
//   GeoLoc, VelmorConfig  a named place; the twelve settings (active_theme())
//   default_dock_left/right, default_orient, orient_to_yaw_pitch,
//   orient_from_yaw_pitch the dock's rails and the sphere's orientation, in
//                         32-bit arithmetic with π/180 = 0.017453292 and
//                         180/π = 57.29578
//   MenuCmd (18 variants), NavAct (8 values)   what menu entries carry
//
// JSON: json_read / to_value for every type here. An enumeration is its name
// (exact, case-sensitive) or {"name": null}; anything that is neither a string
// nor an object is "invalid type: …, expected enum ChartView". Records read
// from an object or from an array of their values in key order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "platform_json/read.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_app_fendrix::model {

// --- enumerations ----------------------------------------------------------

enum class ChartView : std::uint8_t { Estandar, Uraniano, Armonica, Carto, Esfera25D, Esfera3D, Cielo, Sabana, Impresion };
enum class DockItem : std::uint8_t { Arbol, Principal, Analisis, Astronomia, Sistema };
enum class ToolCat : std::uint8_t { Principal, Analisis, Astronomia, Sistema };
enum class ToolPanel : std::uint8_t {
  Carta,
  Aspectos,
  AspectosTopo,
  Cuerpos,
  Cualidades,
  Uraniano,
  BoxGraph,
  Lotes,
  EstrellasFijas,
  PuntosMedios,
  Corpus,
  Cielo,
  OrtoOcaso,
  Sundial,
  Mareas,
  Eclipses,
  Efemerides,
  Rectificador,
  Configuracion,
};
enum class OverlayKind : std::uint8_t {
  Transit,
  Progression,
  SolarArc,
  Uranian,
  Lots,
  FixedStars,
  Midpoints,
  Topocentric,
  Synastry,
  Composite,
  SolarReturn,
};
enum class MenuKind : std::uint8_t { Archivo, Editar, Vista, Capas, Armonico, Ayuda };

// The byte the model keeps for "none" where it holds an optional value.
inline constexpr std::uint8_t kSinDockItem = 5;
inline constexpr std::uint8_t kSinToolCat = 4;
inline constexpr std::uint8_t kSinMenu = 6;

// --- tables ----------------------------------------------------------------

inline constexpr std::array<std::string_view, 9> kChartViewJson = {
    "estandar", "uraniano", "armonica", "carto", "esfera25-d", "esfera3d", "cielo", "sabana", "impresion"};
inline constexpr std::array<std::string_view, 9> kChartViewLabel = {
    "Estándar", "Dial 90°", "Armónica", "Astrocarto", "2.5D", "3D", "Cielo", "Sábana", "Hoja"};

inline constexpr std::array<std::string_view, 5> kDockItemJson = {"arbol", "principal", "analisis", "astronomia",
                                                                  "sistema"};
inline constexpr std::array<std::string_view, 5> kDockItemLabel = {"Biblioteca", "Principal", "Análisis",
                                                                   "Astronomía", "Sistema"};
inline constexpr std::array<std::string_view, 5> kDockItemIcon = {"folder", "tools", "tools", "astro", "settings"};

inline constexpr std::array<std::string_view, 4> kToolCatJson = {"principal", "analisis", "astronomia", "sistema"};
inline constexpr std::array<std::string_view, 4> kToolCatLabel = {"Principal", "Análisis", "Astronomía", "Sistema"};

inline constexpr std::array<std::string_view, 19> kToolPanelJson = {
    "carta",       "aspectos",      "aspectos-topo", "cuerpos", "cualidades", "uraniano",   "box-graph",
    "lotes",       "estrellas-fijas", "puntos-medios", "corpus", "cielo",     "orto-ocaso", "sundial",
    "mareas",      "eclipses",      "efemerides",    "rectificador", "configuracion"};
inline constexpr std::array<std::string_view, 19> kToolPanelTitle = {
    "Datos de la carta", "Aspectos (geo · topo)", "Aspectos (geo · topo)", "Cuerpos",        "Cualidades",
    "Uraniano",          "Aspectario",            "Lotes",                 "Estrellas fijas", "Puntos medios",
    "Interpretación",    "Cielo (alt/az)",        "Orto y ocaso",          "Reloj de sol",    "Mareas",
    "Eclipses",          "Efemérides",            "Rectificador de hora",  "Configuración"};

namespace detail {
using P = ToolPanel;
inline constexpr std::array<ToolPanel, 3> kPanelesPrincipal = {P::Carta, P::Aspectos, P::Cuerpos};
inline constexpr std::array<ToolPanel, 7> kPanelesAnalisis = {P::Cualidades,     P::Uraniano,     P::BoxGraph, P::Lotes,
                                                              P::EstrellasFijas, P::PuntosMedios, P::Corpus};
inline constexpr std::array<ToolPanel, 6> kPanelesAstronomia = {P::Cielo,  P::OrtoOcaso, P::Sundial,
                                                                P::Mareas, P::Eclipses,  P::Efemerides};
inline constexpr std::array<ToolPanel, 2> kPanelesSistema = {P::Rectificador, P::Configuracion};
}  // namespace detail

// The panels of each category, in drawer order; "aspectos-topo" is in none.
inline constexpr std::array<std::span<const ToolPanel>, 4> kPanelesDe = {
    detail::kPanelesPrincipal, detail::kPanelesAnalisis, detail::kPanelesAstronomia, detail::kPanelesSistema};

inline constexpr std::array<std::string_view, 11> kOverlayKindJson = {
    "transit",  "progression", "solar_arc", "uranian",   "lots",        "fixed_stars",
    "midpoints", "topocentric", "synastry", "composite", "solar_return"};
inline constexpr std::array<std::string_view, 11> kOverlayKindLabel = {
    "Tránsitos",     "Progresiones",  "Arco solar",   "Uraniano",
    "Lotes",         "Estrellas fijas", "Puntos medios", "Topocéntrico",
    "Sinastría (con otra carta)", "Compuesta (con otra carta)", "Revolución solar"};

inline constexpr std::array<std::string_view, 6> kMenuKindTitle = {"Archivo",  "Editar",   "Vista",
                                                                   "Capas",    "Armónico", "Ayuda"};

inline constexpr std::string_view json_name(ChartView v) { return kChartViewJson[static_cast<std::size_t>(v)]; }
inline constexpr std::string_view json_name(DockItem v) { return kDockItemJson[static_cast<std::size_t>(v)]; }
inline constexpr std::string_view json_name(ToolCat v) { return kToolCatJson[static_cast<std::size_t>(v)]; }
inline constexpr std::string_view json_name(ToolPanel v) { return kToolPanelJson[static_cast<std::size_t>(v)]; }
inline constexpr std::string_view json_name(OverlayKind v) { return kOverlayKindJson[static_cast<std::size_t>(v)]; }

// --- operations of the enumerations ----------------------------------------

// The partner is copied into the request when one is used.
std::optional<velmor_engine::PipelineRequest> to_request(OverlayKind kind, double years,
                                                         const velmor_model::Chart* partner);
// A chart is never compared with itself.
inline bool same_chart(const velmor_model::Chart& a, const velmor_model::Chart& b) {
  return a.id == b.id && a.id != velmor_model::ChartId{};
}
std::vector<ToolPanel> defaults_expanded();
float anchor_x(MenuKind menu);

std::vector<DockItem> default_dock_left();
std::vector<DockItem> default_dock_right();

// --- places and settings ---------------------------------------------------

struct GeoLoc {
  std::string label;
  double lat = 0.0;  // degrees, north positive
  double lon = 0.0;  // degrees, east positive
  bool operator==(const GeoLoc&) const = default;
};

struct VelmorConfig {
  bool theme_dark = true;
  bool print_mode = false;  // wins over theme_dark
  bool sheet_mono = false;
  bool minor_aspects = false;
  bool coord_labels = true;
  bool dial_3d = true;
  bool asc_cross = true;
  bool radix_ascensional = false;
  float rot_offset_deg = 0.0f;
  bool use_now = false;
  std::optional<GeoLoc> user_location;
  std::vector<GeoLoc> hoy_locations;

  // The built-in "Print", else "Dark", else "Light"; reads the two flags only.
  fendrix_theme::Theme active_theme() const;
  bool operator==(const VelmorConfig&) const = default;
};

// --- the sphere's orientation ----------------------------------------------

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  bool operator==(const Quat&) const = default;
};

struct YawPitch {
  float yaw = 0.0f;    // degrees, (−180, 180]
  float pitch = 0.0f;  // degrees, [−90, 90]
  bool operator==(const YawPitch&) const = default;
};

// (−0.4617486, −0, −0, 0.8870108): −55° about x, what yaw 0 and pitch −55 give.
Quat default_orient();
YawPitch orient_to_yaw_pitch(const Quat& q);
Quat orient_from_yaw_pitch(float yaw_deg, float pitch_deg);

// --- commands of the menus -------------------------------------------------

struct MenuCmd {
  struct Separator {
    bool operator==(const Separator&) const = default;
  };
  struct NewExample {
    bool operator==(const NewExample&) const = default;
  };
  struct SaveToLibrary {
    bool operator==(const SaveToLibrary&) const = default;
  };
  struct Duplicate {
    bool operator==(const Duplicate&) const = default;
  };
  struct ReloadFromDisk {
    bool operator==(const ReloadFromDisk&) const = default;
  };
  struct DeleteSelection {
    bool operator==(const DeleteSelection&) const = default;
  };
  struct SetView {
    ChartView view{};
    bool operator==(const SetView&) const = default;
  };
  struct OpenToolCat {
    ToolCat cat{};
    bool operator==(const OpenToolCat&) const = default;
  };
  struct ToggleNav {
    bool operator==(const ToggleNav&) const = default;
  };
  struct ToggleTools {
    bool operator==(const ToggleTools&) const = default;
  };
  struct ToggleOverlay {
    OverlayKind kind{};
    bool operator==(const ToggleOverlay&) const = default;
  };
  struct Compare {
    std::optional<std::size_t> tab;  // none: no comparison
    bool operator==(const Compare&) const = default;
  };
  struct SetHarmonic {
    std::uint32_t harmonic = 1;
    bool operator==(const SetHarmonic&) const = default;
  };
  struct SetThemeMode {
    std::uint8_t mode = 0;  // 0 dark, 1 light, 2 print
    bool operator==(const SetThemeMode&) const = default;
  };
  struct Print {
    bool operator==(const Print&) const = default;
  };
  struct About {
    bool operator==(const About&) const = default;
  };
  struct ToggleWheelOption {
    std::uint8_t option = 0;  // 0 to 4
    bool operator==(const ToggleWheelOption&) const = default;
  };
  struct ClearWheelPick {
    bool operator==(const ClearWheelPick&) const = default;
  };

  std::variant<Separator, NewExample, SaveToLibrary, Duplicate, ReloadFromDisk, DeleteSelection, SetView,
               OpenToolCat, ToggleNav, ToggleTools, ToggleOverlay, Compare, SetHarmonic, SetThemeMode, Print, About,
               ToggleWheelOption, ClearWheelPick>
      value;

  std::size_t index() const { return value.index(); }
  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }
  bool operator==(const MenuCmd&) const = default;
};

// The action of an entry of the navigation tree's context menu. The chrome's
// separator rows carry the byte 8 (kNavActNinguna), which names no action.
enum class NavAct : std::uint8_t { NewGroup, NewContact, NewChart, Rename, Cut, Paste, Duplicate, Delete };
inline constexpr NavAct kNavActNinguna = static_cast<NavAct>(8);

// --- JSON ------------------------------------------------------------------

platform_json::Result json_read(const platform_json::Value& v, ChartView& out);
platform_json::Result json_read(const platform_json::Value& v, DockItem& out);
platform_json::Result json_read(const platform_json::Value& v, ToolCat& out);
platform_json::Result json_read(const platform_json::Value& v, ToolPanel& out);
platform_json::Result json_read(const platform_json::Value& v, OverlayKind& out);
platform_json::Result json_read(const platform_json::Value& v, GeoLoc& out);
platform_json::Result json_read(const platform_json::Value& v, VelmorConfig& out);

platform_json::Value to_value(ChartView v);
platform_json::Value to_value(DockItem v);
platform_json::Value to_value(ToolCat v);
platform_json::Value to_value(ToolPanel v);
platform_json::Value to_value(OverlayKind v);
platform_json::Value to_value(const GeoLoc& g);
platform_json::Value to_value(const VelmorConfig& c);

}  // namespace velmor_app_fendrix::model
