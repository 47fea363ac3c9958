// Every screen of the window, laid out headless at 1200 × 860, 900 × 650 and
// at scale 2, checked from what it paints (the widget kit's screen check):
// the nine views, each tool category with its panels open and scrolled to
// its foot, the library tree with a long name, the dialogs with the city
// drop-down, the calendar and the kind list open (and all of them at once,
// scrolled to the top and to the foot), and every menu. Each
// screen is also saved as a picture (the CPU raster of the frame; the GPU
// canvases' own images are not in it).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "fendrix_widget_testing/revision.hpp"
#include "velmor_app_fendrix/arranque.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/corpus_propio.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/velmor.hpp"
#include "volka_localize/localize.hpp"

namespace pantalla_revision_prueba {

namespace vm = velmor_app_fendrix::model;
namespace fwt = fendrix_widget_testing;
namespace rev = fendrix_widget_testing::revision;
namespace lib = velmor_app_fendrix::library;
using velmor_app_fendrix::Velmor;
using Cuadro = fwt::Cuadro<vm::Msg>;

// A window size in logical pixels and its scale.
struct Tamano {
  float ancho, alto, escala;
  std::string nombre() const {
    return std::to_string(int(ancho)) + "x" + std::to_string(int(alto)) + (escala != 1.0f ? "@2" : "");
  }
};
const Tamano kTamanos[] = {{1200, 860, 1}, {900, 650, 1}, {1200, 860, 2}};

lib::NavNode pr_nodo(std::string key, std::string label, std::optional<std::string> parent, std::size_t depth,
                     lib::NavKind kind) {
  lib::NavNode n;
  n.key = std::move(key);
  n.label = std::move(label);
  n.parent = std::move(parent);
  n.depth = depth;
  n.kind = kind;
  if (kind == lib::NavKind::Chart) {
    n.chart_id = n.key.substr(2);
    n.chart_kind = velmor_model::ChartKind::Natal;
  }
  return n;
}

// What every screen shares, computed once: the example chart and its
// render, its sky, the start-up corpus.
struct Comun {
  std::vector<vm::OpenTab> tabs;
  velmor_render::RenderModel render;
  std::optional<velmor_app_fendrix::astroview::AstroState> astro;
  velmor_corpus::Corpus corpus;
};
const Comun& pr_comun() {
  static const Comun c = [] {
    vm::Model b;
    b.chart = velmor_app_fendrix::engine::sample_chart();
    b.tabs.at(0).chart = b.chart;
    velmor_app_fendrix::update::recompute_chart(b);
    auto corpus = velmor_corpus::Corpus::desde_ron(velmor_app_fendrix::arranque::kPlantillaCorpus);
    return Comun{b.tabs, b.render, velmor_app_fendrix::astroview::compute_astro(b.chart, false),
                 velmor_app_fendrix::corpus_propio::con_vocabulario(corpus ? std::move(*corpus) : velmor_corpus::Corpus{})};
  }();
  return c;
}

// The shared parts in a fresh model, and a library whose contact has a
// long name.
vm::Model pr_base() {
  const Comun& c = pr_comun();
  vm::Model m;
  m.tabs = c.tabs;
  m.chart = c.tabs.at(0).chart;
  m.render = c.render;
  m.astro = c.astro;
  m.corpus = c.corpus;
  m.estrellas_dirty = false;
  using K = lib::NavKind;
  m.nav = {pr_nodo("g:1", "Familia", {}, 0, K::Group),
           pr_nodo("c:1", "María Fernanda de los Ángeles Villanueva Quispe", "g:1", 1, K::Contact),
           pr_nodo("h:1", "Natal de María Fernanda de los Ángeles (Arequipa)", "c:1", 2, K::Chart),
           pr_nodo("c:2", "Luis", "g:1", 1, K::Contact), pr_nodo("h:2", "natal Luis", "c:2", 2, K::Chart)};
  m.expanded = {"g:1", "c:1"};
  return m;
}

struct Pantalla {
  std::string nombre;
  std::function<void(vm::Model&)> preparar;
};

void pr_categoria(vm::Model& m, vm::ToolCat cat) {
  const auto n = static_cast<std::uint8_t>(cat);
  m.dock_active_right = static_cast<vm::DockItem>(n + 1);
  m.tool_cat = cat;
  m.drawer = vm::kCajonDerecho;
  m.expanded_panels.assign(vm::kPanelesDe[n].begin(), vm::kPanelesDe[n].end());
}

std::vector<Pantalla> pantallas() {
  std::vector<Pantalla> out;
  static const char* kVistas[] = {"estandar", "uraniano", "armonica", "carto", "esfera25", "esfera3d",
                                  "cielo",    "sabana",   "impresion"};
  for (std::uint8_t v = 0; v < 9; ++v)
    out.push_back({std::string("vista-") + kVistas[v], [v](vm::Model& m) { m.chart_view = static_cast<vm::ChartView>(v); }});
  static const char* kCats[] = {"principal", "analisis", "astronomia", "sistema"};
  for (std::uint8_t c = 0; c < 4; ++c) {
    const auto cat = static_cast<vm::ToolCat>(c);
    out.push_back({std::string("herramientas-") + kCats[c], [cat](vm::Model& m) { pr_categoria(m, cat); }});
    out.push_back({std::string("herramientas-") + kCats[c] + "-pie", [cat](vm::Model& m) {
                     pr_categoria(m, cat);
                     m.tools_scroll = std::max(0.0f, velmor_app_fendrix::tools::tools_scroll_h(cat, m) -
                                                         velmor_app_fendrix::tools::detail::viewport_h(m.window_size[1]));
                   }});
  }
  out.push_back({"biblioteca", [](vm::Model& m) {
                   m.dock_active_left = vm::DockItem::Arbol;
                   m.drawer = vm::kCajonIzquierdo;
                   m.selected = "c:1";
                 }});
  namespace dlg = velmor_app_fendrix::dialog;
  out.push_back({"dialogo-contacto", [](vm::Model& m) {
                   m.dialog = dlg::Dialog(dlg::NewContact{});
                   m.dialog_field = dlg::DialogField::ContactName;
                 }});
  const auto carta = [](bool ciudad, bool calendario, bool tipo) {
    return [=](vm::Model& m) {
      dlg::NewChartForm f;
      f.name = "María Fernanda de los Ángeles Villanueva Quispe";
      f.label = "Natal";
      f.date = "1990-03-15";
      f.time = "07:05";
      f.city = "Lima";
      f.cal_open = calendario;
      f.kind_open = tipo;
      m.dialog = dlg::Dialog(std::move(f));
      m.dialog_field = ciudad ? dlg::DialogField::City : dlg::DialogField::Label;
      m.city_picker.abierto = ciudad;
      m.city_picker.ultima_consulta = "Lima";
    };
  };
  out.push_back({"dialogo-carta-ciudad", carta(true, false, false)});
  out.push_back({"dialogo-carta-calendario", carta(false, true, false)});
  out.push_back({"dialogo-carta-tipo", carta(false, false, true)});
  // Every list of the form open at once: taller than any of the windows.
  out.push_back({"dialogo-carta-todo", [carta](vm::Model& m) {
                   carta(false, true, true)(m);
                   m.dialog_field = dlg::DialogField::Contact;
                 }});
  out.push_back({"dialogo-carta-todo-pie", [carta](vm::Model& m) {
                   carta(false, true, true)(m);
                   m.dialog_field = dlg::DialogField::Contact;
                   m.dialog_scroll = 1e6f;
                 }});
  out.push_back({"dialogo-hoy-ciudad", [](vm::Model& m) {
                   dlg::HoyLocForm f;
                   f.label = "Casa";
                   f.city = "Lima";
                   m.dialog = dlg::Dialog(std::move(f));
                   m.dialog_field = dlg::DialogField::City;
                   m.city_picker.abierto = true;
                   m.city_picker.ultima_consulta = "Lima";
                 }});
  static const char* kMenus[] = {"archivo", "editar", "vista", "capas", "armonico", "ayuda"};
  for (std::uint8_t k = 0; k < 6; ++k)
    out.push_back({std::string("menu-") + kMenus[k], [k](vm::Model& m) { m.open_menu = static_cast<vm::MenuKind>(k); }});
  return out;
}

// The children of node i of a layer, in order.
std::vector<std::size_t> pr_hijos(const Cuadro::Capa& capa, std::size_t i) {
  std::vector<std::size_t> v;
  for (std::size_t j = i + 1; j < capa.m.nodes[i].subtree_end; j = capa.m.nodes[j].subtree_end) v.push_back(j);
  return v;
}

// The frame of one screen, its layout builders resolved as the runtime
// resolves them; the city drop-down anchored under the dialog's city field,
// found in a first layout, as the update anchors it.
struct Marco {
  vm::Model m;
  std::unique_ptr<Cuadro> c;
  void montar(const Tamano& t) {
    const Velmor app;
    c = std::make_unique<Cuadro>([&] { return app.view(m); }, t.ancho, t.alto, app.view_overlay(m));
  }
  Marco(const Pantalla& p, const Tamano& t) : m(pr_base()) {
    m.window_size = {t.ancho, t.alto};
    p.preparar(m);
    montar(t);
    if (m.city_picker.abierto) {
      if (const auto campo = c->rect(fwt::Busca::etiqueta("Ciudad"))) {
        m.city_picker.ancla = {campo->x, campo->y, campo->w, campo->h};
        montar(t);
      } else {
        ADD_FAILURE() << p.nombre << ": no city field to anchor the drop-down under";
      }
    }
  }
};

class PantallaRevision : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(volka_localize::set_locale("es-PE")); }
};

TEST_F(PantallaRevision, EveryScreenAtEverySize) {
  for (const Tamano& t : kTamanos) {
    for (const Pantalla& p : pantallas()) {
      const std::string donde = p.nombre + " " + t.nombre();
      SCOPED_TRACE(donde);
      const Marco marco(p, t);
      const auto partes = pr_hijos(marco.c->base(), 0);
      ASSERT_EQ(partes.size(), 3u) << "menu bar, body, status line";
      const rev::Opciones op{t.escala, {partes[0], partes[2]}};
      for (const auto& f : rev::revisar(*marco.c, op, t.ancho, t.alto)) ADD_FAILURE() << donde << ": " << rev::describir(f);
      if (t.escala == 1.0f)
        fwt::guardar_png(marco.c->pixeles(marco.m.theme.bg_app), "velmor_pantalla_" + p.nombre + "_" + t.nombre());
    }
  }
}

}  // namespace pantalla_revision_prueba
