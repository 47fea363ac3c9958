// Scene "dock": the two dock sidebars of the window, left and right, each
// with the five teeth "Biblioteca", "Principal", "Análisis", "Astronomía"
// and "Sistema" (ids 0 to 4, icons of the icon set), passed as the
// application passes them: rail 40, pulse clock 0, no layout highlight, no
// header extra or footer, a rail drop and no tooth drop. The scene keeps the
// open tooth per edge itself (a click on the open tooth closes it, another
// opens it) and hands each sidebar a copy of its state with `active` set to
// it; every other sidebar message steps that edge's state. Nothing is open
// at the start; the "Dark" theme.
//
// Every message logs "<edge>: <message>", the edge "izquierda" or "derecha":
// "izquierda: Activate(2)", "derecha: ResizeBy(-20)", "izquierda:
// ToggleLayoutMenu", "derecha: RailHover(true)", …; a drop on a rail logs
// "<edge>: soltado(<id>)". The keys "i" and "d" send SetAutoHide(true) to the
// left and the right sidebar, "I" and "D" SetAutoHide(false).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_icons/paint.hpp"
#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "fmt/format.h"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_dock {

namespace fl = fendrix_layout;
namespace rs = fendrix_widget_rag_sidebar;
namespace st = fendrix_widget_rag_sidebar::state;
using fendrix_compositor::Color;
using fendrix_compositor::share;
using st::RagSidebarMsg;

std::string nombre(const RagSidebarMsg& m) {
  auto b = [](bool v) { return std::string(v ? "(true)" : "(false)"); };
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, st::Activate>) return fmt::format("Activate({})", v.id);
        else if constexpr (std::is_same_v<T, st::SetRailOutside>) return "SetRailOutside" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetFixed>) return "SetFixed" + b(v.value);
        else if constexpr (std::is_same_v<T, st::ToggleFixed>) return "ToggleFixed";
        else if constexpr (std::is_same_v<T, st::SetAutoHide>) return "SetAutoHide" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetTwoStep>) return "SetTwoStep" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetGlass>) return "SetGlass" + b(v.value);
        else if constexpr (std::is_same_v<T, st::ResizeBy>) return fmt::format("ResizeBy({})", v.delta);
        else if constexpr (std::is_same_v<T, st::ToggleLayoutMenu>) return "ToggleLayoutMenu";
        else if constexpr (std::is_same_v<T, st::SetSearchOpen>) return "SetSearchOpen" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetSearchText>) return "SetSearchText";
        else if constexpr (std::is_same_v<T, st::SearchInput>) return "SearchInput";
        else if constexpr (std::is_same_v<T, st::ClearSearch>) return "ClearSearch";
        else if constexpr (std::is_same_v<T, st::RailHover>) return "RailHover" + b(v.entered);
        else return "Leave";
      },
      m);
}

constexpr std::array<const char*, 2> kLado = {"izquierda", "derecha"};

struct Diente {
  const char* label;
  fendrix_icons::Icon icon;
};
const std::array<Diente, 5> kDientes = {{{"Biblioteca", fendrix_icons::Icon::folder},
                                         {"Principal", fendrix_icons::Icon::home},
                                         {"Análisis", fendrix_icons::Icon::star},
                                         {"Astronomía", fendrix_icons::Icon::moon},
                                         {"Sistema", fendrix_icons::Icon::settings}}};

class EscenaDock;
Mensaje paso(std::size_t lado, RagSidebarMsg m);

class EscenaDock final : public Escena {
 public:
  explicit EscenaDock(Argumentos)
      : tema_(fendrix_theme::Theme::default_()), pal_(rs::RagSidebarPalette::from_theme(tema_)) {}

  // As the application: an activation toggles the edge's open tooth, every
  // other message steps the edge's state.
  void aplicar(std::size_t lado, const RagSidebarMsg& m) {
    if (const auto* a = std::get_if<st::Activate>(&m)) {
      abierto_[lado] = abierto_[lado] == a->id ? std::nullopt : std::optional<std::uint64_t>(a->id);
      return;
    }
    st::update(estado_[lado], m);
  }

  std::optional<Mensaje> tecla(const fendrix_entrada::KeyEvent& k) const override {
    if (k.state != fendrix_entrada::KeyState::Pressed || !k.text) return std::nullopt;
    const std::string& t = *k.text;
    if (t == "i" || t == "d" || t == "I" || t == "D") {
      const bool on = t == "i" || t == "d";
      return paso(t == "i" || t == "I" ? 0 : 1, st::SetAutoHide{on});
    }
    return std::nullopt;
  }

  Vista vista() const override {
    Vista centro;
    centro.style.size = {fl::Dimension::length(0.0f), fl::Dimension::percent(1.0f)};
    centro.style.flex_grow = 1.0f;
    Vista raiz;
    raiz.style.flex_direction = fl::FlexDirection::Row;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = tema_.bg_app;
    raiz.children.push_back(lado(0));
    raiz.children.push_back(std::move(centro));
    raiz.children.push_back(lado(1));
    return raiz;
  }

 private:
  Vista cuerpo(std::uint64_t id) const {
    Vista col;
    col.style.flex_direction = fl::FlexDirection::Column;
    col.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::automatic()};
    col.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(10.0f));
    col.style.gap.height = fl::LengthPercentage::length(6.0f);
    for (int i = 1; i <= 6; ++i) {
      Vista fila = Vista{}.text_aligned(fmt::format("{} · elemento {}", kDientes[id % 5].label, i), 13.0f, pal_.text,
                                        fendrix_text::TextAlign::Start);
      fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(20.0f)};
      col.children.push_back(std::move(fila));
    }
    return col;
  }

  Vista lado(std::size_t lado) const {
    rs::unified::RagSidebarProps<Mensaje> p;
    p.body = abierto_[lado] ? cuerpo(*abierto_[lado]) : Vista{};
    p.map = share<Mensaje(RagSidebarMsg)>([lado](RagSidebarMsg m) { return paso(lado, std::move(m)); });
    p.on_rail_drop = share<Mensaje(std::uint64_t)>(
        [lado](std::uint64_t id) { return nota(fmt::format("{}: soltado({})", kLado[lado], id)); });
    p.pulse_clock = 0.0;
    p.rail_width = 40.0f;
    p.layout_highlight = false;
    for (std::uint64_t id = 0; id < kDientes.size(); ++id) {
      rs::unified::RagTooth<Mensaje> t;
      t.id = id;
      t.label = kDientes[id].label;
      t.icon = share<Vista(float, Color)>([icon = kDientes[id].icon](float size, Color c) {
        Vista v = fendrix_icons::icon_view<Mensaje>(icon, c, 1.9f);
        v.style.size = {fl::Dimension::length(size), fl::Dimension::length(size)};
        return v;
      });
      p.teeth.push_back(std::move(t));
    }
    st::RagSidebarState copia = estado_[lado];
    copia.active = abierto_[lado];
    // The view reads the state through the drawer while it is built only.
    return rs::unified::rag_sidebar_view<Mensaje>(copia, std::move(p), lado == 1, pal_);
  }

  fendrix_theme::Theme tema_;
  rs::RagSidebarPalette pal_;
  std::array<st::RagSidebarState, 2> estado_;
  std::array<std::optional<std::uint64_t>, 2> abierto_;
};

Mensaje paso(std::size_t lado, RagSidebarMsg m) {
  std::string t = fmt::format("{}: {}", kLado[lado], nombre(m));
  return con_paso<EscenaDock>(std::move(t), [lado, m = std::move(m)](EscenaDock& e) { e.aplicar(lado, m); });
}

VITRINA_ESCENA("dock", EscenaDock);

}  // namespace fendrix_widget_testing::vitrina::escena_dock
