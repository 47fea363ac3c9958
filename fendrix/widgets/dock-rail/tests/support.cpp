/*
 * Builds a fixed pair of mirrored rails and turns a view tree into a painted scene. The rails
 * share one palette and one set of tabs, so their two sides differ only in the edge they are built
 * for. Painting goes through mounting, measuring and layout before the scene is filled, and each
 * step uses the result of the one before.
 */
#include "support.hpp"

#include <array>

#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_theme/acento.hpp"

namespace fendrix_widget_dock_rail::testing_support {

namespace {

using fendrix_layout::Dimension;

// Each tab shows a different state: 0 has the count badge and context message, 1 is active, 2 is
// tinted and accepts drops, 3 has a dot, and 4 has a half-full progress bar.
View<std::string> rail(bool right) {
  const DockRailPalette pal = gallery_palette();
  std::vector<DockRailItem> tabs;
  for (std::uint64_t id = 0; id < 5; ++id) {
    DockRailItem t;
    t.id = id;
    t.label = "Pestaña " + std::to_string(id);
    t.active = id == 1;
    t.tint = id == 2;
    if (id == 4) t.progress = std::pair{0.5f, pal.accent};
    tabs.push_back(t);
  }
  std::vector<std::pair<std::uint64_t, IconFn<std::string>>> icons;
  for (std::uint64_t id = 0; id < 5; ++id) {
    icons.push_back({id, fendrix_compositor::share<View<std::string>(float, Color)>([](float size, Color c) {
                       View<std::string> v;
                       // A plain square in the colour it is given, so the icon's colour can be
                       // seen without any artwork.
                       v.style.size = {Dimension::length(size), Dimension::length(size)};
                       v.corner_radius = 4.0;
                       v.background = c;
                       return v;
                     })});
  }
  auto map = fendrix_compositor::share<std::string(RagSidebarMsg)>([](RagSidebarMsg m) {
    const auto* a = std::get_if<fendrix_widget_rag_sidebar::state::Activate>(&m);
    return a ? "Activate(" + std::to_string(a->id) + ")" : std::string("sidebar");
  });
  TabDrop<std::string> drop;
  drop.on_drop = fendrix_compositor::share<std::optional<std::string>(std::uint64_t, std::uint64_t)>(
      [](std::uint64_t p, std::uint64_t id) -> std::optional<std::string> {
        // Only tab 2 answers a drop or a spring; the other tabs return nothing for both.
        if (id != 2) return std::nullopt;
        return "drop(" + std::to_string(p) + ", " + std::to_string(id) + ")";
      });
  drop.spring_msg = fendrix_compositor::share<std::optional<std::string>(std::uint64_t)>(
      [](std::uint64_t id) -> std::optional<std::string> {
        if (id != 2) return std::nullopt;
        return "spring(2)";
      });
  return dock_rail_view_core_at<std::string>(
      tabs, 40.0f, right, pal, std::move(icons),
      {{0, DockBadge{DockBadge::Count{100}}}, {3, DockBadge{DockBadge::Dot{3}}}}, map,
      {{0, std::string("context(0)")}}, nullptr,
      fendrix_compositor::share<std::optional<std::string>(std::uint64_t)>(
          [](std::uint64_t) -> std::optional<std::string> { return "ToggleFixed"; }),
      nullptr, [](std::uint64_t p) -> std::optional<std::string> { return "rail(" + std::to_string(p) + ")"; },
      nullptr, drop);
}

}  // namespace

DockRailPalette gallery_palette() {
  DockRailPalette p;
  p.bg = Color::rgba8(30, 34, 46);
  p.active_bg = Color::rgba8(58, 70, 104);
  p.hover_bg = Color::rgba8(36, 44, 60);
  p.accent = Color::rgba8(110, 140, 220);
  p.icon_muted = Color::rgba8(150, 158, 176);
  // The stops read the same from either end, so the gradient starts and finishes on the same
  // colour.
  p.active_gradient = std::array{Color::rgba8(70, 84, 130), Color::rgba8(78, 80, 136), Color::rgba8(86, 76, 140),
                                 Color::rgba8(78, 80, 136), Color::rgba8(70, 84, 130)};
  return p;
}

View<std::string> gallery_rails() {
  View<std::string> root;
  root.style.size = {Dimension::length(kFrameW), Dimension::length(kFrameH)};
  // Pushes the two rails to opposite ends: in a frame 400 wide the right one, 40 wide, starts at x
  // 360.
  root.style.justify_content = fendrix_layout::JustifyContent::SpaceBetween;
  root.style.align_items = fendrix_layout::AlignItems::Start;
  root.background = Color::rgba8(22, 26, 36);
  root.children.push_back(rail(false));
  root.children.push_back(rail(true));
  return root;
}

void paint_frame(Frame& f, fendrix_text::Typesetter& ts, View<std::string> root) {
  // Order matters: the tree is emptied before mounting fills it, and the measurer needs the
  // mounted nodes.
  f.tree.clear();
  auto m = fendrix_compositor::render::montaje::mount(f.tree, std::move(root));
  fendrix_compositor::render::medicion::LeafMeasure<std::string> measure(m, ts, true);
  // The old layout is moved in for reuse and then replaced by the result.
  f.layout = *f.tree.compute_with_measure_reciclando(m.root, kFrameW, kFrameH, measure, std::move(f.layout));
  // Without the reset, a second call would paint over the commands of the first.
  f.scene.reset();
  fendrix_compositor::render::rango::paint_range(f.scene, m, f.layout, ts, std::nullopt, std::nullopt, 0,
                                                 m.nodes.size(), platform_geometry::Affine::identity());
}

}  // namespace fendrix_widget_dock_rail::testing_support
