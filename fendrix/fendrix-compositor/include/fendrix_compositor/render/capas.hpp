#pragma once
// What is painted outside the frame scene: the over scene's bounding box and
// painters, the GPU painters.
//
//   OverBox                        an over bounding box by its corners
//   over_bbox(m, layout)           the over content's extent, shadows included, grown by 8 px
//   paint_over_layers_at(scene, m, layout, ts, hovered, drop, ox, oy)
//                                  each outermost over-layer subtree, moved by −offset
//   paint_over_at(scene, m, layout, ts, ox, oy)   each over painter, its rectangle less the offset
//   has_over_painter(m), has_gpu_painter(m)
//   paint_gpu(m, layout, target, w, h)            each GPU painter with its rectangle
//                                  in target pixels (the layout's times target.scale)
//   debug_over_enabled()           FENDRIX_DEBUG_OVER set to any valid UTF-8, read once
//
// Nodes without a layout rectangle are passed over.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_compositor::render::capas {

struct OverBox {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  friend constexpr bool operator==(const OverBox&, const OverBox&) = default;
};

// The extent of one rectangle, grown where its shadow reaches (3 × blur +
// spread beyond the offset rectangle).
OverBox node_extent(const fendrix_layout::Rect& r, const std::optional<Shadow>& shadow);

template <class M>
std::optional<OverBox> over_bbox(const montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout& layout) {
  std::optional<OverBox> box;
  auto add = [&](const montaje::MountedNode<M>& n) {
    const auto r = layout.get(n.layout_node);
    if (!r) return;
    const OverBox e = node_extent(*r, n.rare().shadow);
    if (!box) {
      box = e;
      return;
    }
    box = OverBox{std::min(box->x0, e.x0), std::min(box->y0, e.y0), std::max(box->x1, e.x1), std::max(box->y1, e.y1)};
  };
  const std::size_t count = m.nodes.size();
  for (std::size_t i = 0; i < count;) {
    const auto& n = m.nodes[i];
    if (n.over_layer) {
      const std::size_t end = std::min(count, n.subtree_end);
      for (std::size_t j = i; j < end; ++j) add(m.nodes[j]);
      i = std::max(i + 1, n.subtree_end);
      continue;
    }
    if (n.rare().over_painter) add(n);
    ++i;
  }
  if (!box) return std::nullopt;
  return OverBox{box->x0 - 8.0f, box->y0 - 8.0f, box->x1 + 8.0f, box->y1 + 8.0f};
}

// "Some(Rect { x: 10.0, … })" or "None": the rectangle as the debug lines
// show it.
std::string debug_rect(const std::optional<fendrix_layout::Rect>& r);

// Paints each outermost over-layer subtree with one paint_range call under
// translate(−ox, −oy); `log` (standard error when debug_over_enabled())
// gets a line per subtree and a total line.
template <class M>
bool paint_over_layers_logged(platform_vector_scene::Scene& scene, const montaje::Mounted<M>& m,
                              const fendrix_layout::ComputedLayout& layout, fendrix_text::Typesetter& ts,
                              std::optional<std::size_t> hovered, std::optional<std::size_t> drop_target, float ox,
                              float oy, std::FILE* log) {
  const platform_geometry::Affine base = platform_geometry::Affine::translate(-double(ox), -double(oy));
  std::size_t painted = 0;
  const std::size_t count = m.nodes.size();
  for (std::size_t i = 0; i < count;) {
    const auto& n = m.nodes[i];
    if (!n.over_layer) {
      ++i;
      continue;
    }
    const std::size_t end = std::min(count, n.subtree_end);
    if (log != nullptr) {
      std::fprintf(log, "[over] capa #%zu idx=%zu subtree_end=%zu rect=%s\n", painted, i, n.subtree_end,
                   debug_rect(layout.get(n.layout_node)).c_str());
    }
    rango::paint_range(scene, m, layout, ts, hovered, drop_target, i, end, base);
    ++painted;
    i = std::max(i + 1, end);
  }
  if (log != nullptr) std::fprintf(log, "[over] total capas over pintadas: %zu (nodos=%zu)\n", painted, count);
  return painted > 0;
}

bool debug_over_enabled();

template <class M>
bool paint_over_layers_at(platform_vector_scene::Scene& scene, const montaje::Mounted<M>& m,
                          const fendrix_layout::ComputedLayout& layout, fendrix_text::Typesetter& ts,
                          std::optional<std::size_t> hovered, std::optional<std::size_t> drop_target, float ox,
                          float oy) {
  return paint_over_layers_logged(scene, m, layout, ts, hovered, drop_target, ox, oy,
                                  debug_over_enabled() ? stderr : nullptr);
}

template <class M>
bool paint_over_at(platform_vector_scene::Scene& scene, const montaje::Mounted<M>& m,
                   const fendrix_layout::ComputedLayout& layout, fendrix_text::Typesetter& ts, float ox, float oy) {
  bool called = false;
  for (const auto& n : m.nodes) {
    if (!n.rare().over_painter) continue;
    const auto r = layout.get(n.layout_node);
    if (!r) continue;
    (*n.rare().over_painter)(scene, ts, PaintRect{r->x - ox, r->y - oy, r->w, r->h});
    called = true;
  }
  return called;
}

template <class M>
bool has_over_painter(const montaje::Mounted<M>& m) {
  for (const auto& n : m.nodes) {
    if (n.over_layer || n.rare().over_painter) return true;
  }
  return false;
}

template <class M>
bool has_gpu_painter(const montaje::Mounted<M>& m) {
  for (const auto& n : m.nodes) {
    if (n.rare().gpu_painter) return true;
  }
  return false;
}

template <class M>
bool paint_gpu(const montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout& layout, const GpuTarget& target,
               std::uint32_t width, std::uint32_t height) {
  bool called = false;
  for (const auto& n : m.nodes) {
    if (!n.rare().gpu_painter) continue;
    const auto r = layout.get(n.layout_node);
    if (!r) continue;
    const float s = target.scale;
    (*n.rare().gpu_painter)(target, PaintRect{r->x * s, r->y * s, r->w * s, r->h * s}, width, height);
    called = true;
  }
  return called;
}

// The switch's reading of FENDRIX_DEBUG_OVER (nullptr: unset).
bool debug_over_switch(const char* value);
bool debug_over_enabled();

}  // namespace fendrix_compositor::render::capas
