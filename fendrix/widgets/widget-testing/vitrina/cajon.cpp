// Scene "cajon": a 300 × 600 dock drawer titled "Carta" at the left with a
// coloured body, over a real RagSidebarState that every message steps; the
// four-group layout popup at (320, 60); the "Dark" theme. Every sidebar
// message logs its name: "SetSearchOpen(true)", "SearchInput",
// "ClearSearch", "ToggleLayoutMenu", "SetAutoHide(true)", …; key presses
// go to the search box while it is open.
#include <string>
#include <variant>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_rag_sidebar/lib.hpp"
#include "fendrix_widget_rag_sidebar/state.hpp"
#include "fendrix_widget_rag_sidebar/unified.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_cajon {

namespace fl = fendrix_layout;
namespace rs = fendrix_widget_rag_sidebar;
using fendrix_compositor::Color;
using fendrix_compositor::share;
using rs::state::RagSidebarMsg;

// Gives the log text of a message. Alternatives without a branch here log "otro" but still step
// the state, since the name plays no part in aplicar.
std::string nombre(const RagSidebarMsg& m) {
  auto b = [](bool v) { return std::string(v ? "(true)" : "(false)"); };
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        namespace st = rs::state;
        // The branches must be `if constexpr`: the visitor is compiled once per alternative, and a
        // plain `if` would also compile v.value for those that have no such member.
        if constexpr (std::is_same_v<T, st::SetSearchOpen>) return "SetSearchOpen" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SearchInput>) return "SearchInput";
        else if constexpr (std::is_same_v<T, st::ClearSearch>) return "ClearSearch";
        else if constexpr (std::is_same_v<T, st::ToggleLayoutMenu>) return "ToggleLayoutMenu";
        else if constexpr (std::is_same_v<T, st::SetRailOutside>) return "SetRailOutside" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetFixed>) return "SetFixed" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetAutoHide>) return "SetAutoHide" + b(v.value);
        else if constexpr (std::is_same_v<T, st::SetTwoStep>) return "SetTwoStep" + b(v.value);
        else return "otro";
      },
      m);
}

class EscenaCajon;

// Declared ahead because tecla and vista call it, defined after the class because its step calls
// aplicar and so needs the complete type.
Mensaje paso(RagSidebarMsg m);

class EscenaCajon final : public Escena {
 public:
  explicit EscenaCajon(Argumentos) : pal_(rs::RagSidebarPalette::from_theme(fendrix_theme::Theme::default_())) {}

  // The one place where estado_ changes; vista and tecla are const and just read it.
  void aplicar(const RagSidebarMsg& m) { rs::state::update(estado_, m); }

  // As the application routes keys: presses go to the open search box,
  // whose own key handling edits it.
  std::optional<Mensaje> tecla(const fendrix_entrada::KeyEvent& k) const override {
    // Releases, and any key while the box is closed, give no message.
    if (!estado_.search_open || k.state != fendrix_entrada::KeyState::Pressed) return std::nullopt;
    // Wrapped in the same SearchInput that the drawer's on_search_event sends, so typed keys and
    // the box's own events reach the state by one path.
    return paso(rs::state::SearchInput{fendrix_widget_text_input::TextInputEvent{fendrix_widget_text_input::TextInputEvent::Key{k}}});
  }

  Vista vista() const override {
    Vista body;
    body.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    body.background = Color::rgba8(60, 90, 70);
    // Clearing and toggling carry no data, so their messages are made here once; search events and
    // opening go through callbacks because their value is known only when they happen. `.search`
    // points into estado_, so the scene has to outlive any use of that pointer.
    rs::RagDrawerSpec<Mensaje> d{
        .body = std::move(body),
        .header_extra = std::nullopt,
        .clear_msg = paso(rs::state::ClearSearch{}),
        .toggle_layout_msg = paso(rs::state::ToggleLayoutMenu{}),
        .on_search_event = share<Mensaje(fendrix_widget_text_input::TextInputEvent)>(
            [](fendrix_widget_text_input::TextInputEvent e) { return paso(rs::state::SearchInput{std::move(e)}); }),
        .on_search_open = share<Mensaje(bool)>([](bool v) { return paso(rs::state::SetSearchOpen{v}); }),
        .title = "Carta",
        .search_text = estado_.search_text,
        .switch_groups = {},
        .search = &estado_.search,
        .pulse_clock = 0.0,
        .compact = false,
        .search_open = estado_.search_open,
        .layout_highlight = false,
        .layout_menu_open = estado_.layout_menu_open,
        .controls_first = false};
    Vista cajon = rs::drawer_inner<Mensaje>(std::move(d), std::pair{300.0f, 600.0f}, pal_);
    cajon.style.position = fl::Position::Absolute;
    cajon.style.inset.left = fl::Dimension::length(0.0f);
    cajon.style.inset.top = fl::Dimension::length(0.0f);

    // The popup speaks in sidebar messages; this wraps each in paso, so its clicks are logged and
    // applied just like the drawer's.
    auto map = share<Mensaje(RagSidebarMsg)>([](RagSidebarMsg m) { return paso(std::move(m)); });
    Vista popup = rs::unified::rag_multiselect_view<Mensaje>(estado_, {true, true, true, true, false}, map, pal_);
    popup.style.position = fl::Position::Absolute;
    // The drawer spans x 0 to 300, which leaves a gap of 20 before the popup.
    popup.style.inset.left = fl::Dimension::length(320.0f);
    popup.style.inset.top = fl::Dimension::length(60.0f);

    Vista raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = fendrix_theme::Theme::default_().bg_app;
    raiz.children.push_back(std::move(cajon));
    raiz.children.push_back(std::move(popup));
    return raiz;
  }

 private:
  rs::RagSidebarPalette pal_;
  rs::state::RagSidebarState estado_;
};

Mensaje paso(RagSidebarMsg m) {
  // The name has to be taken before m is moved into the step below. SetAutoHide{true}, for
  // example, logs "SetAutoHide(true)" and the step then hands the same message to aplicar.
  std::string t = nombre(m);
  return con_paso<EscenaCajon>(std::move(t), [m = std::move(m)](EscenaCajon& e) { e.aplicar(m); });
}

VITRINA_ESCENA("cajon", EscenaCajon);

}  // namespace fendrix_widget_testing::vitrina::escena_cajon
