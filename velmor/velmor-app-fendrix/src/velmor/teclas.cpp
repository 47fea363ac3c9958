// The application's input hooks: keys to whichever field has the keyboard,
// then the dock's and the menus' shortcuts; the wheel to the central graphic.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "fendrix_entrada/entrada.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/dialog_ops.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/velmor.hpp"

namespace velmor_app_fendrix {

namespace velmor_teclas {

namespace fe = fendrix_entrada;
namespace ms = model::msg;
using model::Model;
using model::Msg;

constexpr std::size_t kMenus = 6;
constexpr float kPasoPan = 40.0f;
constexpr float kAcercar = 1.12f;
constexpr float kAlejar = 0.892f;
constexpr float kZoomMin = 0.25f, kZoomMax = 8.0f;
// The astro-cartography map's own units, drawn centred in its rectangle.
constexpr float kMapaW = 320.0f, kMapaH = 160.0f;

// The repeat flag is not looked at: a held Enter repeats its message.
bool pulsada(const fe::KeyEvent& k, fe::NamedKey n) {
  if (k.state != fe::KeyState::Pressed) return false;
  const auto* named = std::get_if<fe::Key::Named>(&k.key.valor);
  return named != nullptr && named->key == n;
}

// The text of a character key when it is exactly one byte.
std::optional<char> un_byte(const fe::KeyEvent& k) {
  const auto* c = std::get_if<fe::Key::Character>(&k.key.valor);
  if (c == nullptr || c->text.size() != 1) return std::nullopt;
  return c->text[0];
}

// The three fields that take every key while they have the keyboard.
template <class Confirmar, class Cancelar, class Tecla>
Msg del_campo(const fe::KeyEvent& k) {
  if (pulsada(k, fe::NamedKey::Enter)) return Confirmar{};
  if (pulsada(k, fe::NamedKey::Escape)) return Cancelar{};
  return Tecla{k};
}

std::optional<fe::ComandoDiente> comando_de_dock(const fe::KeyEvent& k) {
  const fe::Modifiers& mod = k.modifiers;
  if (!mod.ctrl || mod.alt || mod.meta) return std::nullopt;
  if (pulsada(k, fe::NamedKey::PageDown)) return fe::ComandoDiente::siguiente();
  if (pulsada(k, fe::NamedKey::PageUp)) return fe::ComandoDiente::anterior();
  const auto c = un_byte(k);
  if (!c || mod.shift || *c < '0' || *c > '9') return std::nullopt;
  if (*c == '0') return fe::ComandoDiente::ultimo();
  return fe::ComandoDiente::ir(static_cast<std::size_t>(*c - '1'));
}

// Always over the left rail; a value that is none or off the rail counts as
// its first item. None when the key is no dock shortcut (or the rail is
// empty); an empty message when it targets the item already shown.
std::optional<std::optional<Msg>> atajo_de_dock(const Model& m, const fe::KeyEvent& k) {
  const auto cmd = comando_de_dock(k);
  if (!cmd) return std::nullopt;
  const auto& rail = m.dock_left;
  const auto en = std::find(rail.begin(), rail.end(), m.dock_active_left);
  const std::size_t actual = en == rail.end() ? 0 : static_cast<std::size_t>(en - rail.begin());
  const auto destino = fe::destino_diente(*cmd, actual, rail.size());
  if (!destino) return std::nullopt;
  if (*destino == actual && m.drawer == model::kCajonIzquierdo) return std::optional<Msg>{};
  return std::optional<Msg>{ms::DockClick{rail[*destino], 0}};
}

// The first enabled entry of the six menus that shows "Ctrl+<letter>": a
// shortcut the menus show is picked as that entry, so it does what the
// entry does, and one they do not show does nothing.
std::optional<Msg> entrada_con_atajo(const Model& m, char letra) {
  const std::string atajo = std::string("Ctrl+") + static_cast<char>(letra - 'a' + 'A');
  for (std::size_t k = 0; k < kMenus; ++k) {
    const auto kind = static_cast<model::MenuKind>(k);
    const auto entradas = chrome::menu::menu_entries(kind, m);
    for (std::size_t i = 0; i < entradas.size(); ++i) {
      const auto& e = entradas[i];
      if (!e.separator && e.enabled && e.shortcut && *e.shortcut == atajo) return ms::MenuPick{kind, i};
    }
  }
  return std::nullopt;
}

std::optional<Msg> teclas_sin_menu(const Model& m, const fe::KeyEvent& k) {
  if (pulsada(k, fe::NamedKey::Escape)) {
    if (m.ctx_menu.state == 1) return ms::CtxClose{};
    return std::nullopt;
  }
  const auto c = un_byte(k);
  if (!k.modifiers.ctrl || !c) return std::nullopt;
  const char letra = (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
  if (letra == 'w') return ms::TabClose{m.active_tab};
  if (letra < 'a' || letra > 'z') return std::nullopt;
  return entrada_con_atajo(m, letra);
}

std::optional<Msg> teclas_de_menu(std::size_t abierto, const fe::KeyEvent& k) {
  if (pulsada(k, fe::NamedKey::Enter)) return ms::MenuConfirm{};
  if (pulsada(k, fe::NamedKey::Escape)) return ms::MenuClose{};
  if (pulsada(k, fe::NamedKey::ArrowUp)) return ms::MenuStep{-1};
  if (pulsada(k, fe::NamedKey::ArrowDown)) return ms::MenuStep{1};
  if (pulsada(k, fe::NamedKey::ArrowLeft))
    return ms::MenuToggle{static_cast<model::MenuKind>((abierto + kMenus - 1) % kMenus)};
  if (pulsada(k, fe::NamedKey::ArrowRight))
    return ms::MenuToggle{static_cast<model::MenuKind>((abierto + 1) % kMenus)};
  return std::nullopt;
}

// The rectangle a paint callback last stored; a slot that is missing or
// whose lock cannot be taken counts as empty.
std::optional<model::Rect4> leer_rect(const std::shared_ptr<model::Ranura<model::Rect4>>& slot) {
  if (!slot) return std::nullopt;
  try {
    return slot->leer();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

bool fuera(const model::Rect4& r, float x, float y) {
  return x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h;
}

// Keeps the map point under the pointer in place: the map is drawn at scale
// k = zoom × s with its top-left corner at c − (160 k, 80 k) + pan.
std::optional<Msg> zoom_en_mapa(const Model& m, const model::Rect4& r, float z, float x, float y) {
  float s = std::min(r.w / kMapaW, r.h / kMapaH);
  if (std::isnan(s)) s = r.w / kMapaW;
  const float k = m.zoom * s;
  if (!(s > 0.0f) || !(k > 0.0f)) return std::nullopt;
  const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
  const float ox = cx - kMapaW / 2.0f * k + m.pan[0], oy = cy - kMapaH / 2.0f * k + m.pan[1];
  const float ux = (x - ox) / k, uy = (y - oy) / k;
  const float k2 = z * s;
  return ms::GraphicZoomAt{z, x - cx - ux * k2 + kMapaW / 2.0f * k2, y - cy - uy * k2 + kMapaH / 2.0f * k2};
}

// A drawing centred on c + pan and scaled by the zoom.
Msg zoom_en_cielo(const Model& m, const model::Rect4& r, float z, float x, float y) {
  const float ratio = m.zoom > 0.0f ? z / m.zoom : 1.0f;
  const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
  return ms::GraphicZoomAt{z, (1.0f - ratio) * (x - cx) + ratio * m.pan[0],
                           (1.0f - ratio) * (y - cy) + ratio * m.pan[1]};
}

}  // namespace velmor_teclas

std::optional<model::Msg> Velmor::on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const {
  namespace vt = velmor_teclas;
  namespace ms = model::msg;
  // The dialog's keys go by what has its focus: a field, the city list, a button.
  if (m.dialog) return dialog_ops::dialog_key_message(m, k);
  if (m.afirmacion_focus) return vt::del_campo<ms::AfirmacionSubmit, ms::AfirmacionBlur, ms::AfirmacionKey>(k);
  if (m.renaming) return vt::del_campo<ms::RenameCommit, ms::RenameCancel, ms::RenameKey>(k);
  if (k.state != fendrix_entrada::KeyState::Pressed) return std::nullopt;
  if (auto dock = vt::atajo_de_dock(m, k)) return std::move(*dock);
  const auto abierto = static_cast<std::size_t>(m.open_menu);
  if (abierto >= vt::kMenus) return vt::teclas_sin_menu(m, k);
  return vt::teclas_de_menu(abierto, k);
}

std::optional<model::Msg> Velmor::on_wheel(const Model& m, float, float dy, float x, float y,
                                           fendrix_entrada::Modifiers mods) const {
  namespace vt = velmor_teclas;
  namespace ms = model::msg;
  if (const auto c = vt::leer_rect(m.center_rect); c && c->w > 0.5f && c->h > 0.5f && vt::fuera(*c, x, y))
    return std::nullopt;
  if (mods.ctrl) return ms::GraphicPan{0.0f, -vt::kPasoPan * dy};
  if (mods.alt) return ms::GraphicPan{-vt::kPasoPan * dy, 0.0f};
  const float f = dy < 0.0f ? vt::kAcercar : vt::kAlejar;
  const float z = std::clamp(f * m.zoom, vt::kZoomMin, vt::kZoomMax);
  if (m.chart_view == model::ChartView::Carto) {
    if (const auto r = vt::leer_rect(m.graphic_rect))
      if (auto msg = vt::zoom_en_mapa(m, *r, z, x, y)) return msg;
  } else if (m.chart_view == model::ChartView::Cielo) {
    if (const auto r = vt::leer_rect(m.graphic_rect)) return vt::zoom_en_cielo(m, *r, z, x, y);
  }
  return ms::GraphicZoom{f};
}

model::Msg Velmor::on_resize(float width, float height) const { return model::msg::WindowSize{width, height}; }

std::optional<model::Msg> Velmor::on_file_drop(const Model&, std::string) const { return std::nullopt; }

}  // namespace velmor_app_fendrix
