// The dialogs' real-window host (test code): the application's model with a
// new-chart dialog open, its city row (the label cell, the city field 120 px
// wide), the new-city form's rows below it and the city drop-down as the
// overlay. Its update hands the picker's and the form's messages to the
// dialogs' operations as the application's update does; the searches go to
// whatever geocoder DORVENKA_NOMINATIM_URL names. The x-tests start it under
// their X server.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <functional>
#include <optional>
#include <string>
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
#include "velmor_app_fendrix/model.hpp"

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

struct Host {
  using Model = model::Model;
  using Msg = model::Msg;

  Model init(fendrix_ui::Handle<Msg>&) {
    Model m;
    dialog::NewChartForm f;
    f.label = "Carta de prueba";
    m.dialog = dialog::Dialog(f);
    m.dialog_field = dialog::DialogField::Label;
    m.city_picker.recientes = dc::cargar_recientes();
    return m;
  }

  // The city picker's and the new-city form's messages, routed to the
  // dialogs' own operations as the application's update routes them.
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) const {
    namespace mm = model::msg;
    std::visit(
        [&]<class T>(T& v) {
          if constexpr (std::is_same_v<T, mm::DialogKey>) {
            if (dialog_ops::dialog_key(m, v.ev)) dc::tecleo(m, h);
          } else if constexpr (std::is_same_v<T, mm::CityFieldClick>) {
            dc::abrir_selector(m, v.x, v.y, v.width, v.height);
          } else if constexpr (std::is_same_v<T, mm::CityInput>) {
            dc::entrada_ciudad(m, v.ev);
          } else if constexpr (std::is_same_v<T, mm::CityDebounce>) {
            dc::reposo(m, v.tecleos, h);
          } else if constexpr (std::is_same_v<T, mm::CityMenuClose>) {
            m.city_picker.cerrar();
          } else if constexpr (std::is_same_v<T, mm::CityMenuHover>) {
            dc::resaltar(m, v.row);
          } else if constexpr (std::is_same_v<T, mm::CityMenuPick>) {
            if (const auto i = dc::menu_pick(m, v.row, h)) {
              dialog_ops::dialog_pick_city(m, *i);
              m.city_picker.cerrar();
            }
          } else if constexpr (std::is_same_v<T, mm::CityPick>) {
            dialog_ops::dialog_pick_city(m, v.row);
          } else if constexpr (std::is_same_v<T, mm::CitySearchOnline>) {
            dc::buscar_en_mapa(m, h);
          } else if constexpr (std::is_same_v<T, mm::CitySearchResult>) {
            dc::mapa_listo(m, std::move(v.result));
          } else if constexpr (std::is_same_v<T, mm::AltaFocus>) {
            if (const auto f = campo_alta(v.field)) dc::alta_focus(m, *f);
          } else if constexpr (std::is_same_v<T, mm::AltaInput>) {
            if (const auto f = campo_alta(v.field)) dc::alta_input(m, *f, v.ev);
          } else if constexpr (std::is_same_v<T, mm::AltaConfirm>) {
            dc::alta_confirmar(m);
          } else if constexpr (std::is_same_v<T, mm::AltaCancel>) {
            dc::alta_cancel(m);
          } else if constexpr (std::is_same_v<T, mm::DialogCancel>) {
            m.dialog.reset();
            m.city_picker.cerrar();
          } else if constexpr (std::is_same_v<T, mm::WindowSize>) {
            m.window_size = {v.width, v.height};
          }
        },
        msg);
    return m;
  }

  Vista view(const Model& m) const {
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
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(24.0f));
    raiz.background = tema.bg_app;
    return raiz;
  }
  std::optional<Vista> view_overlay(const Model& m) const { return dc::city_dropdown(m, m.theme); }

  std::optional<Msg> on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const {
    if (!m.dialog || k.state != fendrix_entrada::KeyState::Pressed) return std::nullopt;
    if (const auto* n = std::get_if<fendrix_entrada::Key::Named>(&k.key.valor)) {
      if (n->key == fendrix_entrada::NamedKey::Enter) return Msg(model::msg::DialogConfirm{});
      if (n->key == fendrix_entrada::NamedKey::Escape) return Msg(model::msg::DialogCancel{});
    }
    // While the new-city form is open the keys edit its field; the runtime
    // has no focus of its own to send them there.
    if (m.city_picker.alta) {
      return Msg(model::msg::AltaInput{m.alta_field, fendrix_widget_text_input::TextInputEvent{
                                                         fendrix_widget_text_input::TextInputEvent::Key{k}}});
    }
    return Msg(model::msg::DialogKey{k});
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float w, float h) const { return Msg(model::msg::WindowSize{w, h}); }

 private:
  static std::optional<dc::CampoAlta> campo_alta(std::uint8_t f) {
    if (f > static_cast<std::uint8_t>(dc::CampoAlta::Zona)) return std::nullopt;
    return static_cast<dc::CampoAlta>(f);
  }
};

}  // namespace velmor_app_fendrix::host

int main() {
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  using H = velmor_app_fendrix::host::Host;
  static_assert(fendrix_ui::App<H>);
  fendrix_ui::run<H>(H{});
}
