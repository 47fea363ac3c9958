#pragma once
// The chrome's demo application (test code): the real Model, built without
// start-up (no files, store or watchers), shown as the main window's body —
// an empty 30-high bar, the body row with the two dock sidebars round the
// central graphic area, a 22-high status text. The docks are hidden (their
// shown flags off) except in the library's scenes, so that every other scene
// keeps the central area as wide as the window. Each message is written as one line
// "msg <tag> <payload>"; only the window size, printing (the print
// button's job and its answer) and, in the rectification scenes, the
// statement field and the sweep change the model.
//
// VELMOR_DEMO_ESCENA picks the fixture, each chart computed by the engine:
//   "pestañas"  three tabs, the second active, the wheel
//   "rueda"     one tab (Lima 1990), the wheel        (the default)
//   "transitos", "sinastria", "ambos"   the Lima wheel with transits 36
//               years on, a synastry with a Cusco tab, or both (bi-wheels)
//   "mosaico"   three tabs in mosaic mode
//   "esfera"    one tab, the 2.5D sphere
//   "claro"     one tab, the wheel on the light palette
//   "carto"     one tab, the astro-cartography map
//   "armonica"  one tab with its topocentric overlay, the 5th harmonic wheel
//   "dial"      the same tab, the Uranian dial at rotation 0
//   "dial-sol"  the dial turned so that the natal Sun stands under the pointer
//   "hoja"      one tab, the print sheet's pane
//   "cielo"     one tab, the observer's sky of its place and instant with
//               2,000 synthetic catalogue stars
//   "cielo-nadir"       the same turned over to the nadir
//   "cielo-calculando"  the sky view before its astronomy state exists
//   "esfera3d"  one tab, the GPU celestial sphere
//   "sabana"    one tab, the chart sheet's relief over the built-in
//               distilled archetypes
//   "menu-archivo"      the wheel with the menu "Archivo" open, nothing selected
//   "menu-vista"        the menu "Vista" open in print mode
//   "menu-ayuda-chica"  the menu "Ayuda" open (the test makes the window small)
//   "ctx-rueda"         the wheel's context menu open at (500, 300)
//   "ctx-arbol"         the tree's context menu open on the contact "Ana" of
//                       the group "Familia"
//   "rectificador"      one tab with its topocentric overlay and the
//               rectification panel in a 360-wide right column: three events,
//               a sweep's profile, three triggers, three directions, three
//               statements
//   "rectificador-pie"  the same column showing the panel's foot (the
//               statements and their field)
//   "rectificador-vivo" three events and nothing computed; update runs the
//               sweep's operations for "Rectificar" and its answer, which
//               VELMOR_DEMO_RETRASO_MS holds back that long on the worker's
//               thread, as on a slower machine, so that the window's state
//               during a sweep lasts long enough to be seen
//
//   "analisis"  one tab, the wheel and, in a 360-wide right column, the
//               tools category "analisis" with every panel expanded
//   "sistema"   the same with the category "sistema", both panels expanded
//   "configuracion"  the category "sistema" with the settings panel alone
//               expanded (the rectification panel above it is far taller
//               than its estimate, so the settings would lie beyond the
//               scroll range)
//
//   "biblioteca"  both docks shown: on the left the library's tree, the root
//               group "Cartas" with the contacts "Ana" (two charts) and
//               "Beto" (one), everything expanded, nothing selected; on the
//               right the category "principal"
//   "angosta"   the same library (the test narrows the window)
//
// The rectification scenes feed the statement field: a press focuses it and
// the keys go to it while it holds the focus, as the application's update
// does; each change writes "afirmacion <text>".

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/view.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/chrome/dock.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/graficas/dial.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/chrome/rectificar.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/print.hpp"
#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_app_fendrix/update/lectura.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_chrome_demo {

namespace vm = velmor_app_fendrix::model;
using vm::Msg;

inline velmor_model::Chart carta(std::string label, int year, int month, int day, int hour, double lat, double lon) {
  velmor_model::Chart c;
  c.label = std::move(label);
  auto& b = c.birth_data;
  b.year = year;
  b.month = month;
  b.day = day;
  b.hour = hour;
  b.minute = 5;
  b.tz_offset_minutes = -300;
  b.latitude_deg = lat;
  b.longitude_deg = lon;
  c.config.house_system = velmor_model::HouseSystem::Placidus;
  return c;
}

inline vm::OpenTab pestana(velmor_model::Chart c, std::span<const velmor_engine::PipelineRequest> overlays = {},
                           velmor_engine::ComposeOptions opciones = {}) {
  vm::OpenTab t;
  auto r = velmor_engine::bridge::compute::compose(c, 0, overlays, opciones);
  if (r) t.render = std::move(*r);
  t.chart = std::move(c);
  return t;
}

inline bool rectificador(std::string_view nombre) { return nombre.starts_with("rectificador"); }

// The tools category a scene shows in its right column, if any.
inline std::optional<vm::ToolCat> herramientas(std::string_view nombre) {
  if (nombre == "analisis") return vm::ToolCat::Analisis;
  if (nombre == "sistema" || nombre == "configuracion") return vm::ToolCat::Sistema;
  return std::nullopt;
}

// The scenes that show the two docks.
inline bool con_docks(std::string_view nombre) { return nombre == "biblioteca" || nombre == "angosta"; }

// The library of the dock scenes: one root group, two contacts, three charts.
inline std::vector<velmor_app_fendrix::library::NavNode> biblioteca() {
  namespace lib = velmor_app_fendrix::library;
  const auto grupo = [](std::string key, std::string label) {
    return lib::NavNode{std::move(key), std::move(label), std::nullopt, std::nullopt, 0, lib::NavKind::Group, {}};
  };
  const auto contacto = [](std::string key, std::string label) {
    return lib::NavNode{std::move(key), std::move(label), "g:cartas", std::nullopt, 1, lib::NavKind::Contact, {}};
  };
  const auto carta = [](std::string id, std::string label, std::string contacto, velmor_model::ChartKind kind) {
    return lib::NavNode{"h:" + id, std::move(label), std::move(contacto), id, 2, lib::NavKind::Chart, kind};
  };
  return {grupo("g:cartas", "Cartas"),
          contacto("c:ana", "Ana"),
          carta("1", "Ana natal", "c:ana", velmor_model::ChartKind::Natal),
          carta("2", "Ana tránsito", "c:ana", velmor_model::ChartKind::Transit),
          contacto("c:beto", "Beto"),
          carta("3", "Beto natal", "c:beto", velmor_model::ChartKind::Natal)};
}

inline std::string escena() {
  const char* e = std::getenv("VELMOR_DEMO_ESCENA");
  return e ? e : "rueda";
}

// 2,000 stars spread evenly over the whole sphere (golden-angle azimuths,
// altitudes of equal area), magnitudes 1 to 8 scattered by a multiplicative
// step unrelated to the azimuths' (which would bunch the bright ones).
inline std::shared_ptr<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>> estrellas_sinteticas() {
  constexpr int kN = 2000;
  auto v = std::make_shared<std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>>();
  v->reserve(kN);
  for (int i = 0; i < kN; ++i) {
    const double z = 2.0 * (i + 0.5) / kN - 1.0;
    const double az = std::fmod(137.50776405003785 * i, 360.0);
    const double f = static_cast<double>((i * 7919) % 1000) / 1000.0;
    v->push_back({std::asin(z) * 180.0 / 3.141592653589793, az, static_cast<float>(1.0 + 7.0 * f)});
  }
  return v;
}

// The rectification panel's fixture: three events and, unless the scene
// computes them itself, a sweep whose error is least at -95 s, a few triggers
// and directions, and three statements about the person.
inline void panel_de_rectificacion(vm::Model& m, bool vivo) {
  m.rect_ages = {12.5, 24.0, 31.5};
  if (vivo) return;
  vm::RectSweep sweep;
  for (std::int64_t s = -7200; s <= 7200; s += 240) {
    const float d = static_cast<float>(s + 95) / 3600.0f;
    sweep.profile.emplace_back(s, 0.12f + d * d * 0.4f + 0.05f * static_cast<float>(std::sin(s / 700.0)));
  }
  sweep.best_offset_s = -95;
  sweep.best_error = 0.1234f;
  m.rect_sweep = std::move(sweep);
  m.triggers = {{"sun", "moon", 100.0f, 210.0f, 0.42f, velmor_render::gr::GrDirection::Direct, true},
                {"mars", "asc", 15.0f, 14.2f, 0.81f, velmor_render::gr::GrDirection::Converse, false},
                {"venus", "mc", 280.0f, 279.5f, 0.55f, velmor_render::gr::GrDirection::Direct, false}};
  m.direcciones = {{"saturn", "asc", "square", 24.1, 24.3},
                   {"jupiter", "mc", "trine", 31.2, 31.6},
                   {"moon", "sun", "conjunction", 12.4, 12.6}};
  namespace se = velmor_corpus::semantica;
  m.afirmaciones = {{"le fue mal con el dinero", {"dinero"}, se::kAdversa, 2},
                    {"tuvo muchos hermanos", {"hermanos"}, se::kFavorable, 3},
                    {"se casó joven", {"casó"}, se::kFavorable, 7}};
}

// The model of one scene.
inline vm::Model modelo(std::string_view nombre) {
  vm::Model m;
  m.tabs.clear();
  const bool dial = nombre == "dial" || nombre == "dial-sol";
  const bool topo = dial || nombre == "armonica" || rectificador(nombre);
  std::vector<velmor_engine::PipelineRequest> overlays;
  if (topo) overlays.push_back({velmor_engine::PipelineRequest::Topocentric{}});
  // The bi-wheels: transits 36 years on, a synastry with the Cusco chart, or both.
  const bool transitos = nombre == "transitos" || nombre == "ambos";
  const bool sinastria = nombre == "sinastria" || nombre == "ambos";
  const velmor_model::Chart cusco = carta("Cusco 1985", 1985, 7, 2, 14, -13.5319, -71.9675);
  if (transitos) overlays.push_back({velmor_engine::PipelineRequest::Transit{36.0}});
  if (sinastria) overlays.push_back({velmor_engine::PipelineRequest::Synastry{cusco}});
  if (transitos) m.overlays.push_back(vm::OverlayKind::Transit);
  if (sinastria) m.overlays.push_back(vm::OverlayKind::Synastry);
  velmor_engine::ComposeOptions opciones;
  if (nombre == "armonica") {
    m.harmonic = 5;
    opciones.harmonic = 5;
  }
  m.tabs.push_back(pestana(carta("Lima 1990", 1990, 3, 15, 7, -12.0464, -77.0428), overlays, opciones));
  if (sinastria) {
    m.tabs.push_back(pestana(cusco));
    m.partner_tab = 1;
  }
  if (nombre == "pestañas" || nombre == "mosaico") {
    m.tabs.push_back(pestana(carta("Cusco 1985", 1985, 7, 2, 14, -13.5319, -71.9675)));
    m.tabs.push_back(pestana(carta("Arequipa 2001", 2001, 11, 23, 22, -16.409, -71.5375)));
  }
  m.active_tab = nombre == "pestañas" ? 1 : 0;
  m.tile_mode = nombre == "mosaico";
  if (nombre == "esfera") m.chart_view = vm::ChartView::Esfera25D;
  if (nombre == "claro") m.cfg.theme_dark = false;
  if (nombre == "carto") m.chart_view = vm::ChartView::Carto;
  if (nombre == "armonica") m.chart_view = vm::ChartView::Armonica;
  if (dial) m.chart_view = vm::ChartView::Uraniano;
  if (nombre.starts_with("cielo")) m.chart_view = vm::ChartView::Cielo;
  if (nombre == "cielo" || nombre == "cielo-nadir") {
    m.astro = velmor_app_fendrix::astroview::compute_astro(m.tabs[0].chart, false);
    m.estrellas = estrellas_sinteticas();
    m.sky_nadir = nombre == "cielo-nadir";
  }
  if (nombre == "dial-sol")
    for (const auto& [clave, lon] : velmor_app_fendrix::chrome::graficas::natal_body_lons(m.tabs[0].render))
      if (clave == "sun") m.dial_rot = velmor_app_fendrix::chrome::graficas::dial::detail::wrap90(lon);
  if (nombre == "hoja") m.chart_view = vm::ChartView::Impresion;
  if (nombre == "esfera3d") m.chart_view = vm::ChartView::Esfera3D;
  if (nombre == "sabana") {
    m.chart_view = vm::ChartView::Sabana;
    m.corpus.arquetipos = velmor_corpus::destilar::arquetipos_destilados();
  }
  if (nombre == "menu-archivo") m.open_menu = vm::MenuKind::Archivo;
  if (nombre == "menu-vista") {
    m.open_menu = vm::MenuKind::Vista;
    m.cfg.print_mode = true;
  }
  if (nombre == "menu-ayuda-chica") m.open_menu = vm::MenuKind::Ayuda;
  if (nombre == "ctx-rueda") m.ctx_menu = {1, 500.0f, 300.0f};
  if (nombre == "ctx-arbol") {
    namespace lib = velmor_app_fendrix::library;
    m.nav.resize(2);
    m.nav[0].key = "g:familia";
    m.nav[0].label = "Familia";
    m.nav[1].key = "c:ana";
    m.nav[1].label = "Ana";
    m.nav[1].parent = "g:familia";
    m.nav[1].depth = 1;
    m.nav[1].kind = lib::NavKind::Contact;
    m.expanded = {"g:familia"};
    m.selected = m.nav_ctx_key = "c:ana";
  }
  if (rectificador(nombre)) panel_de_rectificacion(m, nombre == "rectificador-vivo");
  m.nav_open = m.tools_open = con_docks(nombre);
  if (con_docks(nombre)) {
    m.nav = biblioteca();
    m.expanded = {"g:cartas", "c:ana", "c:beto"};
  }
  if (const auto cat = herramientas(nombre)) {
    m.tool_cat = *cat;
    const auto paneles = vm::kPanelesDe[static_cast<std::size_t>(*cat)];
    m.expanded_panels.assign(paneles.begin(), paneles.end());
    if (nombre == "configuracion") m.expanded_panels = {vm::ToolPanel::Configuracion};
  }
  m.theme = m.cfg.active_theme();
  m.chart = m.tabs[m.active_tab].chart;
  m.render = m.tabs[m.active_tab].render;
  return m;
}

// A statement field event in a word, a key with its text.
inline std::string evento_de_campo(const fendrix_widget_text_input::TextInputEvent& ev) {
  using E = fendrix_widget_text_input::TextInputEvent;
  if (const auto* k = std::get_if<E::Key>(&ev.valor)) return "tecla " + k->evento.text.value_or("-");
  if (std::holds_alternative<E::PointerDown>(ev.valor)) return "pulsar";
  if (std::holds_alternative<E::PointerDrag>(ev.valor)) return "arrastrar";
  if (std::holds_alternative<E::PointerUp>(ev.valor)) return "soltar";
  return "otro";
}

// "<tag> <payload>" of a message; payloads the chrome sends are written out.
inline std::string linea(const Msg& msg) {
  namespace ms = vm::msg;
  std::string out = fmt::format("msg {}", msg.index());
  std::visit(
      [&out](const auto& p) {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, ms::TabActivate> || std::is_same_v<P, ms::TabClose>) {
          out += fmt::format(" {}", p.tab);
        } else if constexpr (std::is_same_v<P, ms::SphereDrag> || std::is_same_v<P, ms::GraphicPan>) {
          out += fmt::format(" {} {}", p.dx, p.dy);
        } else if constexpr (std::is_same_v<P, ms::PrintScroll> || std::is_same_v<P, ms::ToolsScroll>) {
          out += fmt::format(" {}", p.delta);
        } else if constexpr (std::is_same_v<P, ms::GraphicZoom>) {
          out += fmt::format(" {}", p.factor);
        } else if constexpr (std::is_same_v<P, ms::DialRotate>) {
          out += fmt::format(" {}", p.delta);
        } else if constexpr (std::is_same_v<P, ms::SphereOrient>) {
          out += fmt::format(" {} {} {} {}", p.orient.x, p.orient.y, p.orient.z, p.orient.w);
        } else if constexpr (std::is_same_v<P, ms::WheelPick>) {
          out += fmt::format(" {}", p.key ? *p.key : std::string("-"));
        } else if constexpr (std::is_same_v<P, ms::MenuPick>) {
          out += fmt::format(" {} {}", static_cast<int>(p.menu), p.entry);
        } else if constexpr (std::is_same_v<P, ms::CtxPick> || std::is_same_v<P, ms::NavCtxPick>) {
          out += fmt::format(" {}", p.entry);
        } else if constexpr (std::is_same_v<P, ms::CtxOpen>) {
          out += fmt::format(" {} {}", p.x, p.y);
        } else if constexpr (std::is_same_v<P, ms::ChartViewPick>) {
          out += fmt::format(" {}", static_cast<int>(p.view));
        } else if constexpr (std::is_same_v<P, ms::PanelToggle>) {
          out += fmt::format(" {}", vm::json_name(p.panel));
        } else if constexpr (std::is_same_v<P, ms::ThemeModePick>) {
          out += fmt::format(" {}", p.mode);
        } else if constexpr (std::is_same_v<P, ms::WheelOptionToggle>) {
          out += fmt::format(" {}", p.option);
        } else if constexpr (std::is_same_v<P, ms::WindowSize>) {
          out += fmt::format(" {} {}", p.width, p.height);
        } else if constexpr (std::is_same_v<P, ms::TimeShift>) {
          out += fmt::format(" {}", p.minutes);
        } else if constexpr (std::is_same_v<P, ms::RectArcPick>) {
          out += fmt::format(" {}", p.naibod ? 1 : 0);
        } else if constexpr (std::is_same_v<P, ms::QuestionAnswer>) {
          out += fmt::format(" {} {}", p.house, p.answer);
        } else if constexpr (std::is_same_v<P, ms::QuestionHouseToggle>) {
          out += fmt::format(" {}", p.house);
        } else if constexpr (std::is_same_v<P, ms::CuspSelect>) {
          out += fmt::format(" {}", p.cusp);
        } else if constexpr (std::is_same_v<P, ms::RectAgeAdjust>) {
          out += fmt::format(" {} {}", p.index, p.delta);
        } else if constexpr (std::is_same_v<P, ms::AfirmacionRemove> || std::is_same_v<P, ms::RectAgeRemove>) {
          out += fmt::format(" {}", p.index);
        } else if constexpr (std::is_same_v<P, ms::AfirmacionInput>) {
          out += " " + evento_de_campo(p.ev);
        } else if constexpr (std::is_same_v<P, ms::NavClick> || std::is_same_v<P, ms::NavToggle> ||
                             std::is_same_v<P, ms::NavCtxOpen> || std::is_same_v<P, ms::NavNewChart>) {
          out += " " + p.key;
        } else if constexpr (std::is_same_v<P, ms::NavScroll>) {
          out += fmt::format(" {}", p.delta);
        } else if constexpr (std::is_same_v<P, ms::DockClick>) {
          out += fmt::format(" {} {}", static_cast<int>(p.item), p.rail);
        } else if constexpr (std::is_same_v<P, ms::DockMoveTo>) {
          out += fmt::format(" {} {}", p.rail, p.item);
        }
      },
      static_cast<const Msg::variant&>(msg));
  return out;
}

// The rectification panel in a 360-wide right column, clipped to it; the
// panel's foot at the column's bottom when `pie`.
inline fendrix_compositor::View<Msg> columna_rectificador(const vm::Model& m, bool pie) {
  namespace fl = fendrix_layout;
  using V = fendrix_compositor::View<Msg>;
  V panel = velmor_app_fendrix::chrome::rectificar::rectify_view(m, m.theme);
  panel.style.flex_shrink = 0.0f;
  V col = V{}.with_children({});
  col.children.push_back(std::move(panel));
  col.style.flex_direction = fl::FlexDirection::Column;
  col.style.justify_content = pie ? fl::JustifyContent::End : fl::JustifyContent::Start;
  col.style.size = {fl::Dimension::length(m.tools_w), fl::Dimension::percent(1.0f)};
  col.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};
  col.style.flex_shrink = 0.0f;
  col.clip_children = true;
  col.background = m.theme.bg_panel;
  return col;
}

// The body: the bar, the left dock, the centre (and the scene's right
// column), the right dock, the status line.
inline fendrix_compositor::View<Msg> cuerpo(const vm::Model& m, std::string_view nombre = {}) {
  namespace fl = fendrix_layout;
  using V = fendrix_compositor::View<Msg>;
  const auto& theme = m.theme;
  V barra;
  barra.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(30.0f)};
  barra.style.flex_shrink = 0.0f;
  barra.background = theme.bg_panel;

  namespace dk = velmor_app_fendrix::chrome::dock;
  V fila = V{}.with_children({});
  if (auto izquierda = dk::dock_sidebar(0, m, theme)) fila.children.push_back(std::move(*izquierda));
  fila.children.push_back(velmor_app_fendrix::chrome::graficas::center_view(m, theme));
  if (rectificador(nombre)) fila.children.push_back(columna_rectificador(m, nombre == "rectificador-pie"));
  if (const auto cat = herramientas(nombre)) {
    V columna = V{}.with_children({});
    columna.children.push_back(velmor_app_fendrix::tools::dock_tool_content(*cat, m, theme));
    columna.style.flex_direction = fl::FlexDirection::Column;
    columna.style.size = {fl::Dimension::length(m.tools_w), fl::Dimension::percent(1.0f)};
    columna.style.flex_shrink = 0.0f;
    fila.children.push_back(std::move(columna));
  }
  if (auto derecha = dk::dock_sidebar(1, m, theme)) fila.children.push_back(std::move(*derecha));
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(0.0f)};
  fila.style.flex_grow = 1.0f;
  fila.style.min_size = {fl::Dimension::length(0.0f), fl::Dimension::length(0.0f)};

  std::string estado = m.status ? "error: " + *m.status : m.notice.value_or("");
  V pie = V{}.with_text(std::move(estado), 11.0f, theme.fg_muted);
  pie.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(22.0f)};
  pie.style.padding.left = fl::LengthPercentage::length(8.0f);
  pie.style.align_items = fl::AlignItems::Center;
  pie.style.flex_shrink = 0.0f;
  pie.background = theme.bg_panel_alt;

  V raiz = V{}.with_children({});
  raiz.children.push_back(std::move(barra));
  raiz.children.push_back(std::move(fila));
  raiz.children.push_back(std::move(pie));
  raiz.style.flex_direction = fl::FlexDirection::Column;
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  raiz.background = theme.bg_app;
  return raiz;
}

struct ChromeDemo {
  using Model = vm::Model;
  using Msg = vm::Msg;

  std::string nombre = escena();

  // The handle whose workers post their answers VELMOR_DEMO_RETRASO_MS late,
  // waiting on their own threads.
  static fendrix_ui::Handle<Msg> con_retraso(const fendrix_ui::Handle<Msg>& h) {
    const char* e = std::getenv("VELMOR_DEMO_RETRASO_MS");
    const long ms = e ? std::strtol(e, nullptr, 10) : 0;
    if (ms <= 0) return h;
    return fendrix_ui::Handle<Msg>::lifteado(std::make_shared<const std::function<void(Msg)>>([h, ms](Msg r) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      h.post(std::move(r));
    }));
  }

  Model init(fendrix_ui::Handle<Msg>&) { return modelo(nombre); }
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) {
    namespace ms = vm::msg;
    fendrix_hal::aviso::escribir("{}", linea(msg));
    if (const auto* w = std::get_if<ms::WindowSize>(&msg)) m.window_size = {w->width, w->height};
    if (std::holds_alternative<ms::PrintSheet>(msg)) velmor_app_fendrix::print::imprimir_en_hilo(m, h);
    if (const auto* p = std::get_if<ms::PrintReady>(&msg)) velmor_app_fendrix::print::al_imprimir(m, p->result);
    if (!rectificador(nombre)) return m;
    if (auto* a = std::get_if<ms::AfirmacionInput>(&msg)) {
      const std::string antes = m.afirmacion_input.text();
      velmor_app_fendrix::update::manejar(m, std::move(*a), h);
      if (m.afirmacion_input.text() != antes) fendrix_hal::aviso::escribir("afirmacion {}", m.afirmacion_input.text());
    }
    if (nombre != "rectificador-vivo") return m;
    // The sweep's two halves as the application's update runs them.
    if (std::holds_alternative<ms::RectRun>(msg)) velmor_app_fendrix::rectify_ops::run_rectify(m, con_retraso(h));
    if (const auto* r = std::get_if<ms::RectReady>(&msg); r && r->result)
      velmor_app_fendrix::rectify_ops::al_terminar(m, *r->result);
    return m;
  }
  fendrix_compositor::View<Msg> view(const Model& m) const { return cuerpo(m, nombre); }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model& m) const {
    // The dock's layout-options popup before the menus, as the application's overlay offers them.
    if (auto popup = velmor_app_fendrix::chrome::dock::dock_multiselect_overlay(m)) return popup;
    return velmor_app_fendrix::chrome::menu::overlay_view(m, m.theme);
  }
  // Keys go to the statement field while it holds the focus; the runtime has
  // no focus of its own to send them there.
  std::optional<Msg> on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const {
    if (!rectificador(nombre) || !m.afirmacion_focus) return std::nullopt;
    return Msg::AfirmacionInput(fendrix_widget_text_input::TextInputEvent{fendrix_widget_text_input::TextInputEvent::Key{k}});
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float width, float height) const { return vm::msg::WindowSize{width, height}; }
};

}  // namespace velmor_chrome_demo
