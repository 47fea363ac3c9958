// The dialogs' real-window host (test code): the application's model over a
// library in the SQLite file VELMOR_HOST_DB names. Its window shows a
// "Nueva carta" button and the status line; the dialog and the city
// drop-down are the overlay, stacked as the application stacks them. Its
// update hands the dialogs' messages to the application's own handlers; the
// confirm gets stand-ins for the rest of the application: the navigation is
// the store's contacts, and loading a chart writes "cargar <id>" on standard
// output. The searches go to whatever geocoder DORVENKA_NOMINATIM_URL names.
//
// With the argument "ciudad" it shows instead a new-chart dialog's city row
// alone (the label cell, the city field 120 px wide) and the new-city rows
// below it: the scene of the city picker's own x-test.
//
// The x-tests start it under their X server.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "fendrix_compositor/view.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
#include "velmor_app_fendrix/dialog_ciudad/alta.hpp"
#include "velmor_app_fendrix/dialog_ciudad/busqueda.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/dialog_ciudad/filas.hpp"
#include "velmor_app_fendrix/dialog_ciudad/vista.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/update/dialogos.hpp"
#include "velmor_store/store.hpp"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

namespace velmor_app_fendrix::host {

namespace fl = fendrix_layout;
namespace dc = dialog_ciudad;
using model::Model;
using model::Msg;
using Vista = fendrix_compositor::View<Msg>;

inline constexpr float kAnchoCampo = 120.0f;
inline constexpr float kAnchoAlta = 400.0f;
inline constexpr float kMargen = 24.0f;

// The overlay's layer over the whole window: an absolute node with all
// insets 0 holding the view, so that two of them stack in order.
Vista apilado(Vista v) {
  Vista capa = Vista{}.with_children({});
  capa.children.push_back(std::move(v));
  capa.style.position = fl::Position::Absolute;
  capa.style.inset = fl::Edges<fl::Dimension>::all(fl::Dimension::length(0.0f));
  return capa;
}

// What a confirmed form calls in the rest of the application, as stand-ins.
dialog_ops::AppOps operaciones() {
  return {
      [](Model& m) {
        m.nav.clear();
        if (m.store) library::add_contacts(*m.store, std::nullopt, std::nullopt, 0, m.nav);
      },
      // The chart becomes the current one, as the application's loading
      // makes it: the next new-chart form is seeded from it.
      [](Model& m, const std::string& id) {
        std::printf("cargar %s\n", id.c_str());
        std::fflush(stdout);
        const auto chart_id = velmor_model::ChartId::from_str(id);
        if (!m.store || !chart_id) return;
        if (auto chart = m.store->get_chart(*chart_id)) m.chart = std::move(*chart);
      },
      [](Model&, const std::string&, const model::GeoLoc&) {},
      [](Model&) {},
  };
}

struct Host {
  using Model = model::Model;
  using Msg = model::Msg;

  bool solo_ciudad = false;

  Model init(fendrix_ui::Handle<Msg>&) {
    Model m;
    m.city_picker.recientes = dc::cargar_recientes();
    if (solo_ciudad) {
      dialog::NewChartForm f;
      f.label = "Carta de prueba";
      m.dialog = dialog::Dialog(f);
      m.dialog_field = dialog::DialogField::Label;
    }
    if (const char* db = std::getenv("VELMOR_HOST_DB")) {
      if (auto store = velmor_store::Store::open(db)) {
        m.store = std::move(*store);
      } else {
        std::fprintf(stderr, "host: no library at %s\n", db);
      }
    }
    operaciones().refresh_nav(m);
    return m;
  }

  // The dialogs' messages through the application's own handlers, but the
  // confirm, which gets the stand-ins.
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) const {
    m = manejar(std::move(m), std::move(msg), h);
    contar(m);
    return m;
  }

  Model manejar(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) const {
    namespace mm = model::msg;
    std::visit(
        [&]<class T>(T& v) {
          if constexpr (std::is_same_v<T, mm::ChartNew>) {
            dialog_ops::open_chart_dialog(m);
          } else if constexpr (std::is_same_v<T, mm::DialogConfirm>) {
            dialog_ops::dialog_confirm(m, operaciones());
          } else if constexpr (std::is_same_v<T, mm::WindowSize>) {
            m.window_size = {v.width, v.height};
          } else if constexpr (requires { update::manejar(m, std::move(v), h); }) {
            (void)update::manejar(m, std::move(v), h);
          }
        },
        msg);
    return m;
  }

  Vista view(const Model& m) const { return solo_ciudad ? fila_de_ciudad(m) : ventana(m); }

  std::optional<Vista> view_overlay(const Model& m) const {
    std::optional<Vista> capa = solo_ciudad ? std::nullopt : dialog::dialog_overlay(m, m.theme);
    std::optional<Vista> menu = dc::city_dropdown(m, m.theme);
    if (!capa || !menu) return capa ? std::move(capa) : std::move(menu);
    Vista pila = Vista{}.with_children({});
    pila.children.push_back(apilado(std::move(*capa)));
    pila.children.push_back(apilado(std::move(*menu)));
    pila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    return pila;
  }

  // The application's own dialog keys.
  std::optional<Msg> on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const {
    if (!m.dialog) return std::nullopt;
    return dialog_ops::dialog_key_message(m, k);
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float w, float h) const { return Msg(model::msg::WindowSize{w, h}); }

 private:
  // What the x-tests read back that the pixels cannot say: the status line's
  // text and the new-chart form's fields, each written on standard output as
  // it changes.
  static std::string linea_de_estado(const Model& m) {
    return m.status ? "error: " + *m.status : m.notice.value_or("");
  }
  static std::string campos(const Model& m) {
    const auto* f = m.dialog ? std::get_if<dialog::NewChartForm>(&*m.dialog) : nullptr;
    if (f == nullptr) return "ninguno";
    return "fecha=" + f->date + " hora=" + f->time + " tipo=" + std::to_string(f->kind) + " contacto=" + f->name +
           " lugar=" + f->place;
  }
  void contar(const Model& m) const {
    for (auto [antes, ahora, rotulo] : {std::tuple{&estado_, linea_de_estado(m), "estado"},
                                        std::tuple{&formulario_, campos(m), "formulario"}}) {
      if (*antes == ahora) continue;
      *antes = ahora;
      std::printf("%s: %s\n", rotulo, ahora.c_str());
      std::fflush(stdout);
    }
  }
  mutable std::string estado_{};
  mutable std::string formulario_{};

  // The window under the dialog: the panel colour the backdrop dims, the
  // button that opens a new chart and the status line.
  static Vista ventana(const Model& m) {
    const fendrix_theme::Theme& tema = m.theme;
    Vista boton = Vista{}.with_text("Nueva carta", 12.0f, tema.fg_text).with_on_click(Msg(model::msg::ChartNew{}));
    boton.style.size = {fl::Dimension::length(120.0f), fl::Dimension::length(28.0f)};
    boton.style.align_items = fl::AlignItems::Center;
    boton.style.justify_content = fl::JustifyContent::Center;
    boton.background = tema.bg_button;
    boton.hover_background = tema.bg_button_hover;
    boton.corner_radius = 5.0;
    const bool error = m.status.has_value();
    Vista estado = Vista{}.text_aligned(error ? "error: " + *m.status : m.notice.value_or(""), 11.0f,
                                        error ? tema.fg_destructive : tema.fg_muted, fendrix_text::TextAlign::Start);
    estado.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(22.0f)};
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(boton));
    raiz.children.push_back(std::move(estado));
    raiz.style.flex_direction = fl::FlexDirection::Column;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(kMargen));
    raiz.style.gap.height = fl::LengthPercentage::length(8.0f);
    raiz.background = tema.bg_panel;
    return raiz;
  }

  static Vista fila_de_ciudad(const Model& m) {
    const fendrix_theme::Theme& tema = m.theme;
    Vista rotulo = Vista{}.text_aligned("Ciudad", 11.0f, tema.fg_muted, fendrix_text::TextAlign::Start);
    rotulo.style.size = {fl::Dimension::length(92.0f), fl::Dimension::length(26.0f)};
    rotulo.style.align_items = fl::AlignItems::Center;
    Vista campo = Vista{}.with_children({});
    campo.children.push_back(dc::city_combo(m, tema));
    campo.style.size = {fl::Dimension::length(kAnchoCampo), fl::Dimension::length(28.0f)};
    campo.style.align_items = fl::AlignItems::Center;
    Vista fila = Vista{}.with_children({});
    fila.children.push_back(std::move(rotulo));
    fila.children.push_back(std::move(campo));
    fila.style.gap.width = fl::LengthPercentage::length(8.0f);
    fila.style.align_items = fl::AlignItems::Center;
    Vista alta = Vista{}.with_children(dc::city_alta_rows(m, tema));
    alta.style.flex_direction = fl::FlexDirection::Column;
    alta.style.size.width = fl::Dimension::length(kAnchoAlta);
    alta.style.gap.height = fl::LengthPercentage::length(4.0f);
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(fila));
    raiz.children.push_back(std::move(alta));
    raiz.style.flex_direction = fl::FlexDirection::Column;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(kMargen));
    raiz.background = tema.bg_app;
    return raiz;
  }
};

}  // namespace velmor_app_fendrix::host

int main(int argc, char** argv) {
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  using H = velmor_app_fendrix::host::Host;
  static_assert(fendrix_ui::App<H>);
  H host;
  host.solo_ciudad = argc > 1 && std::string_view(argv[1]) == "ciudad";
  fendrix_ui::run<H>(std::move(host));
}
