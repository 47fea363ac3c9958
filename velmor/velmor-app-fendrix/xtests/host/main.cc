// The dialogs' real-window host (test code): the application's model with a
// new-chart dialog open, its city row (the label cell, the city field 120 px
// wide) and the city drop-down as the overlay, over a stand-in update that
// opens, types into, hovers, picks from and closes the picker the way the
// application's update does. The x-tests start it under their X server.
#include <dlfcn.h>

#include <cstdio>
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
#include "fendrix_widget_text_editor_core/clipboard.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/dialog_ciudad.hpp"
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

  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>&) const {
    if (const auto* c = std::get_if<model::msg::CityFieldClick>(&msg)) {
      m.dialog_field = dialog::DialogField::City;
      m.dialog_input = {};
      m.dialog_input.set_text(m.dialog ? m.dialog->field(dialog::DialogField::City) : std::string());
      m.city_picker.abierto = true;
      if (c->width > 0.5f) m.city_picker.ancla = {c->x, c->y, c->width, c->height};
      m.city_picker.resaltada = dc::kSinFila;
    } else if (auto* i = std::get_if<model::msg::CityInput>(&msg)) {
      escribir(m, i->ev);
    } else if (auto* k = std::get_if<model::msg::DialogKey>(&msg)) {
      if (m.dialog_field == dialog::DialogField::City)
        escribir(m, fendrix_widget_text_input::TextInputEvent{fendrix_widget_text_input::TextInputEvent::Key{k->ev}});
    } else if (std::holds_alternative<model::msg::CityMenuClose>(msg) ||
               std::holds_alternative<model::msg::DialogCancel>(msg)) {
      m.city_picker.cerrar();
    } else if (const auto* h = std::get_if<model::msg::CityMenuHover>(&msg)) {
      m.city_picker.resaltada = h->row;
    } else if (const auto* p = std::get_if<model::msg::CityMenuPick>(&msg)) {
      elegir(m, p->row);
    }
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
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(fila));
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
    return Msg(model::msg::DialogKey{k});
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float w, float h) const { return Msg(model::msg::WindowSize{w, h}); }

 private:
  static void escribir(Model& m, const fendrix_widget_text_input::TextInputEvent& ev) {
    fendrix_widget_text_editor_core::clipboard::NullClipboard cb;
    m.dialog_input.handle(ev, cb);
    if (m.dialog) m.dialog->set_field(dialog::DialogField::City, m.dialog_input.text());
    if (!m.city_picker.abierto) {
      m.city_picker.abierto = true;
      m.city_picker.resaltada = dc::kSinFila;
    }
  }
  // An atlas or recent row fills the form and is remembered; the others
  // belong to the application's own handling.
  static void elegir(Model& m, std::size_t row) {
    const dc::FilasActuales f = dc::filas_actuales(m);
    if (row >= f.filas.size() || !m.dialog) return;
    const dc::FilaCiudad fila = f.filas[row];
    std::optional<dc::Reciente> r;
    if (fila.tipo == dc::FilaCiudad::Tipo::Atlas && fila.indice < f.atlas.size()) {
      const velmor_cities::City& c = f.atlas[fila.indice];
      r = dc::Reciente{c.label(), std::string(c.tz), c.lat, c.lon};
    } else if (fila.tipo == dc::FilaCiudad::Tipo::Reciente && fila.indice < m.city_picker.recientes.size()) {
      r = m.city_picker.recientes[fila.indice];
    }
    if (!r) return;
    m.dialog->set_field(dialog::DialogField::City, r->nombre);
    dc::recordar_y_guardar(m, *r);
    m.dialog_field = dialog::DialogField::Label;
    m.city_picker.cerrar();
  }
};

}  // namespace velmor_app_fendrix::host

int main() {
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  using H = velmor_app_fendrix::host::Host;
  static_assert(fendrix_ui::App<H>);
  fendrix_ui::run<H>(H{});
}
