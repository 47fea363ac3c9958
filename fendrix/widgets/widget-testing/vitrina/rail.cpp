// Scene "rail": dock rails 40 wide at the left and right window edges, five
// icon tabs each (y 0 to 210). Tab 1 is active under the published accent
// gradient, tab 2 tinted with a drop handler and a spring message, tab 0
// has a count of 100 and a context message, tab 3 a dot, tab 4 progress
// 0.5. Every message logs its text: "Activate(3)", "contexto(0)",
// "drop(0, 2)", "spring(2)", "rail(0)", "ToggleFixed".
#include <array>
#include <string>
#include <vector>

#include "fendrix_theme/acento.hpp"
#include "fendrix_widget_dock_rail/lib.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_rail {

namespace fl = fendrix_layout;
namespace dr = fendrix_widget_dock_rail;
using fendrix_compositor::Color;
using fendrix_compositor::share;

// Runs once for each rail, so every call of vista publishes the same gradient twice. The colours
// sit in a static array because a span owns nothing: the storage it points to outlives the call.
dr::DockRailPalette paleta() {
  static const std::array<Color, 5> kAcento = {Color::rgba8(110, 140, 220), Color::rgba8(140, 120, 220),
                                               Color::rgba8(170, 110, 210), Color::rgba8(140, 120, 220),
                                               Color::rgba8(110, 140, 220)};
  // Comes before relleno_activo below, so that the fill is asked for with the gradient already
  // published.
  fendrix_theme::publicar_acento_gradiente(std::span<const Color>(kAcento));
  dr::DockRailPalette p;
  p.bg = Color::rgba8(30, 34, 46);
  p.active_bg = Color::rgba8(58, 70, 104);
  p.hover_bg = Color::rgba8(36, 44, 60);
  p.accent = Color::rgba8(110, 140, 220);
  p.icon_muted = Color::rgba8(150, 158, 176);
  // Needs p.active_bg to be set already, as it is the argument. The result is an optional: when
  // empty, active_gradient is empty too.
  const std::optional<std::array<Color, 5>> relleno = fendrix_theme::relleno_activo(p.active_bg);
  p.active_gradient = relleno;
  return p;
}

// Builds one rail; derecha goes to the widget and also picks the inset at the end, and the two
// must agree. Both rails use ids 0 to 4, so a logged text does not tell which rail sent it.
Vista riel(bool derecha) {
  const dr::DockRailPalette pal = paleta();
  std::vector<dr::DockRailItem> tabs;
  // The id ties a tab to its icon, badge and context message below; a changed id must change in
  // all of them.
  for (std::uint64_t id = 0; id < 5; ++id) {
    dr::DockRailItem t;
    t.id = id;
    t.label = "Pestaña " + std::to_string(id);
    t.active = id == 1;
    t.tint = id == 2;
    if (id == 4) t.progress = std::pair{0.5f, pal.accent};
    tabs.push_back(t);
  }
  std::vector<std::pair<std::uint64_t, dr::IconFn<Mensaje>>> icons;
  for (std::uint64_t id = 0; id < 5; ++id) {
    // The icon is a plain square in the size and colour handed in, so it needs no font or image.
    icons.push_back({id, share<Vista(float, Color)>([](float size, Color c) {
                       Vista v;
                       v.style.size = {fl::Dimension::length(size), fl::Dimension::length(size)};
                       v.corner_radius = 4.0;
                       v.background = c;
                       return v;
                     })});
  }
  // The message is a variant: get_if gives null for anything but Activate, and that case logs
  // "sidebar".
  auto map = share<Mensaje(dr::RagSidebarMsg)>([](dr::RagSidebarMsg m) {
    const auto* a = std::get_if<fendrix_widget_rag_sidebar::state::Activate>(&m);
    return nota(a ? "Activate(" + std::to_string(a->id) + ")" : std::string("sidebar"));
  });
  dr::TabDrop<Mensaje> drop;
  drop.on_drop = share<std::optional<Mensaje>(std::uint64_t, std::uint64_t)>(
      [](std::uint64_t p, std::uint64_t id) -> std::optional<Mensaje> {
        // Other tabs answer with no message. Payload 0 on tab 2 logs "drop(0, 2)", payload first.
        if (id != 2) return std::nullopt;
        return nota("drop(" + std::to_string(p) + ", " + std::to_string(id) + ")");
      });
  drop.spring_msg = share<std::optional<Mensaje>(std::uint64_t)>([](std::uint64_t id) -> std::optional<Mensaje> {
    if (id != 2) return std::nullopt;
    return nota("spring(2)");
  });
  // The arguments go by position, the nullptr ones included. icons is moved from here and must not
  // be read afterwards.
  Vista v = dr::dock_rail_view_core_at<Mensaje>(
      tabs, 40.0f, derecha, pal, std::move(icons),
      {{0, dr::DockBadge{dr::DockBadge::Count{100}}}, {3, dr::DockBadge{dr::DockBadge::Dot{3}}}}, map,
      {{0, nota("contexto(0)")}}, nullptr,
      share<std::optional<Mensaje>(std::uint64_t)>([](std::uint64_t) -> std::optional<Mensaje> {
        return nota("ToggleFixed");
      }),
      nullptr, [](std::uint64_t p) -> std::optional<Mensaje> { return nota("rail(" + std::to_string(p) + ")"); },
      nullptr, drop);
  // The drops below the tabs land on the rail: it runs to y 300.
  v.style.size.height = fl::Dimension::length(300.0f);
  // Out of the flow, so neither rail pushes the other aside.
  v.style.position = fl::Position::Absolute;
  v.style.inset.top = fl::Dimension::length(0.0f);
  (derecha ? v.style.inset.right : v.style.inset.left) = fl::Dimension::length(0.0f);
  return v;
}

// Holds no state: its messages carry no step, so clicks and drops are logged but never alter the
// view.
class EscenaRail final : public Escena {
 public:
  explicit EscenaRail(Argumentos) {}
  Vista vista() const override {
    Vista raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(22, 26, 36);
    raiz.children.push_back(riel(false));
    raiz.children.push_back(riel(true));
    return raiz;
  }
};

VITRINA_ESCENA("rail", EscenaRail);

}  // namespace fendrix_widget_testing::vitrina::escena_rail
