#pragma once
// The repaint-boundary cache: stable subtrees marked with a boundary key are
// recorded once as scene fragments and appended again while their content
// hashes the same.
//
//   Hasher                     fixed-seed 64-bit hasher, every value one word
//   hash_color(c, h)           a colour's four components
//   boundary_hash(nodes, layout, s, e, ox, oy)   what painting draws of [s, e), rectangles relative to (ox, oy)
//   CachedBoundary             a fragment (origin at the boundary's corner) and its hash
//   RepaintCache               fragments by key, the keys seen this frame, hits and misses
//   paint_cached(scene, m, layout, ts, hovered, drop, cache)   the whole node list
//   opens_for_descendants(n)   a layer, transform or clip around its subtree
//   paints_live(n)             content that can change without the view changing
//
// The hash takes in every node field painting reads, and the two inputs that
// depend on where the boundary sits: the origin when a node's gradient is
// in layout pixels, and each sticky node's shift. So a fragment that hits
// draws what live painting would.
//
// Painting of the stretches between boundaries never starts at an over-layer
// node: those subtrees belong to the over scene alone.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_compositor/render/transformacion.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_compositor::render::cache {

class Hasher {
 public:
  void word(std::uint64_t v);
  void f32(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    word(b);
  }
  void f64(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    word(b);
  }
  void flag(bool v) { word(v ? 1 : 0); }
  // The bytes, then a 0xFF terminator.
  void text(std::string_view s);
  std::uint64_t finish() const;

 private:
  std::uint64_t state_ = 0x2d358dccaa6c78a5ull;
  std::uint64_t count_ = 0;
};

void hash_color(const Color& c, Hasher& h);

// Keys of the cache's tables, each table with a seed of its own.
struct SeededKeyHash {
  SeededKeyHash();
  std::size_t operator()(std::uint64_t key) const;
  std::uint64_t seed;
};

struct CachedBoundary {
  platform_vector_scene::Scene escena;
  std::uint64_t huella = 0;
};

struct RepaintCache {
  std::unordered_map<std::uint64_t, CachedBoundary, SeededKeyHash> entradas;
  std::unordered_set<std::uint64_t, SeededKeyHash> vistos;
  std::uint64_t aciertos = 0;
  std::uint64_t fallos = 0;

  static RepaintCache nuevo() { return {}; }
  void begin_frame() { vistos.clear(); }
  // Keeps exactly the fragments seen this frame.
  void gc();
  void clear() {
    entradas.clear();
    vistos.clear();
  }
};

namespace detail {

void hash_gradient(const platform_vector_scene::Gradient& g, Hasher& h);
void hash_image(const platform_vector_scene::ImageBrush& b, Hasher& h);
// The text's fields, the ones the boundary's own identity names first.
void hash_text(const TextSpec& t, Hasher& h);
void hash_shadow(const Shadow& s, Hasher& h);
void hash_filter(const FilterOp& f, Hasher& h);
void hash_clip_point(const ClipPoint& p, Hasher& h);
void hash_clip_radius(const ClipRadius& r, Hasher& h);

template <class T, class F>
void optional_of(const std::optional<T>& v, Hasher& h, F&& feed) {
  h.flag(v.has_value());
  if (v) feed(*v);
}

template <std::size_t N>
void f32s(const std::array<float, N>& a, Hasher& h) {
  for (float v : a) h.f32(v);
}
template <std::size_t N>
void f64s(const std::array<double, N>& a, Hasher& h) {
  for (double v : a) h.f64(v);
}

}  // namespace detail

template <class M>
bool opens_for_descendants(const montaje::MountedNode<M>& n) {
  const ViewRare<M>& r = n.rare();
  return n.clip_children || n.alpha || r.blend || r.transform || r.translate_fraction || r.mask || r.sticky ||
         n.over_layer || r.clip_inset || r.clip_ellipse || r.clip_polygon || r.clip_path || r.clip_box_inset;
}

template <class M>
bool paints_live(const montaje::MountedNode<M>& n) {
  const ViewRare<M>& r = n.rare();
  return n.painter || r.gpu_painter || r.over_painter || r.mask || r.anim || r.ripple || r.hero;
}

template <class M>
std::uint64_t boundary_hash(const std::vector<montaje::MountedNode<M>>& nodes,
                            const fendrix_layout::ComputedLayout& layout, std::size_t s, std::size_t e, float ox,
                            float oy) {
  using detail::optional_of;
  Hasher h;
  h.word(e - s);
  // The clip viewports inside the range, for the sticky shifts.
  struct Port {
    std::size_t end;
    pintado::Viewport v;
  };
  std::vector<Port> ports;
  for (std::size_t i = s; i < e; ++i) {
    const montaje::MountedNode<M>& n = nodes[i];
    const ViewRare<M>& r = n.rare();
    while (!ports.empty() && ports.back().end <= i) ports.pop_back();
    const std::optional<fendrix_layout::Rect> lr = layout.get(n.layout_node);
    if (lr) {
      h.f32(lr->x - ox);
      h.f32(lr->y - oy);
      h.f32(lr->w);
      h.f32(lr->h);
    } else {
      h.word(0xFFFFFFFFu);
    }
    optional_of(n.background, h, [&](const Color& c) { hash_color(c, h); });
    h.f64(n.corner_radius);
    optional_of(r.corner_radii, h, [&](const auto& a) { detail::f64s(a, h); });
    optional_of(r.border, h, [&](const Border& b) {
      h.f64(b.width);
      hash_color(b.color, h);
    });
    optional_of(r.shadow, h, [&](const Shadow& sh) { detail::hash_shadow(sh, h); });
    optional_of(n.alpha, h, [&](float a) { h.f32(a); });
    h.flag(n.clip_children);
    optional_of(r.transform, h, [&](const platform_geometry::Affine& t) { detail::f64s(t.coeffs(), h); });
    optional_of(r.translate_fraction, h, [&](const auto& f) { detail::f64s(f, h); });
    if (r.gradient) {
      detail::hash_gradient(*r.gradient, h);
      h.flag(r.gradient_absolute);
    }
    if (r.image) {
      detail::hash_image(*r.image, h);
      h.flag(r.image_fit != kNoImageFit);
      h.word(std::uint64_t(r.image_fit));
    }
    if (n.text) detail::hash_text(*n.text, h);
    // Everything else painting reads.
    optional_of(n.hover_background, h, [&](const Color& c) { hash_color(c, h); });
    optional_of(r.drop_background, h, [&](const Color& c) { hash_color(c, h); });
    optional_of(r.blend, h, [&](const platform_vector_scene::BlendMode& b) {
      h.word(std::uint64_t(b.mix));
      h.word(std::uint64_t(b.compose));
    });
    optional_of(r.sticky, h, [&](const Sticky& st) {
      for (const auto& side : {st.top, st.right, st.bottom, st.left}) optional_of(side, h, [&](float v) { h.f32(v); });
      // The shift depends on where the node sits in its viewport.
      if (lr) {
        const auto d = pintado::sticky_offset(st, {lr->x, lr->y, lr->w, lr->h},
                                              ports.empty() ? pintado::Viewport{} : ports.back().v);
        h.f32(d[0]);
        h.f32(d[1]);
      }
    });
    optional_of(r.transform_origin, h, [&](const auto& o) { detail::f64s(o, h); });
    h.flag(n.over_layer);
    h.word(r.filters.size());
    for (const FilterOp& f : r.filters) detail::hash_filter(f, h);
    optional_of(r.backdrop_blur, h, [&](float v) { h.f32(v); });
    optional_of(r.clip_box_inset, h, [&](const auto& a) { detail::f32s(a, h); });
    optional_of(r.clip_inset, h, [&](const auto& a) { detail::f32s(a, h); });
    optional_of(r.clip_ellipse, h, [&](const ClipEllipse& c) {
      detail::hash_clip_point(c.centre, h);
      detail::hash_clip_radius(c.rx, h);
      detail::hash_clip_radius(c.ry, h);
    });
    optional_of(r.clip_polygon, h, [&](const std::vector<ClipPoint>& ps) {
      h.word(ps.size());
      for (const ClipPoint& p : ps) detail::hash_clip_point(p, h);
    });
    h.word(std::uint64_t(r.clip_polygon_fill));
    optional_of(r.clip_path, h, [&](const std::string& p) { h.text(p); });
    h.word(std::uint64_t(r.clip_path_fill));
    optional_of(r.mask_placement, h, [&](const MaskPlacement& p) {
      optional_of(p.layer_inset, h, [&](const auto& a) { detail::f32s(a, h); });
      optional_of(p.draw_inset, h, [&](const auto& a) { detail::f32s(a, h); });
      for (const MaskLength& l : {p.pos_x, p.pos_y, p.size_w, p.size_h}) {
        h.word(l.kind);
        h.f32(l.value);
      }
      h.flag(p.repeat_x);
      h.flag(p.repeat_y);
      h.flag(p.alpha_mask);
    });
    // A gradient in layout pixels does not move with the fragment.
    if (r.gradient && r.gradient_absolute) {
      h.f32(ox);
      h.f32(oy);
    }
    if (n.clip_children && lr) ports.push_back({n.subtree_end, {lr->x, lr->y, lr->x + lr->w, lr->y + lr->h}});
  }
  return h.finish();
}

template <class M>
void paint_cached(platform_vector_scene::Scene& scene, const montaje::Mounted<M>& m,
                  const fendrix_layout::ComputedLayout& layout, fendrix_text::Typesetter& ts,
                  std::optional<std::size_t> hovered, std::optional<std::size_t> drop_target, RepaintCache& cache) {
  using platform_geometry::Affine;
  const std::size_t count = m.nodes.size();
  // A stretch between boundaries; one that would start at an over-layer
  // node starts after its subtree instead.
  auto stretch = [&](std::size_t from, std::size_t to) {
    while (from < to && m.nodes[from].over_layer) from = std::max(from + 1, m.nodes[from].subtree_end);
    if (from < to) rango::paint_range(scene, m, layout, ts, hovered, drop_target, from, to, Affine::identity());
  };
  cache.begin_frame();
  struct Found {
    std::size_t s, e;
    std::uint64_t key;
  };
  std::vector<Found> found;
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < count; ++i) {
    const montaje::MountedNode<M>& n = m.nodes[i];
    while (!open.empty() && open.back() <= i) open.pop_back();
    if (open.empty() && n.rare().repaint_boundary && !n.over_layer) {
      found.push_back({i, n.subtree_end, *n.rare().repaint_boundary});
    }
    if (opens_for_descendants(n)) open.push_back(n.subtree_end);
  }
  if (found.empty()) {
    cache.gc();
    stretch(0, count);
    return;
  }
  std::size_t painted = 0;
  for (const Found& b : found) {
    if (b.s < painted) continue;
    if (painted < b.s) stretch(painted, b.s);
    const auto corner = layout.get(m.nodes[b.s].layout_node);
    const float ox = corner ? corner->x : 0.0f, oy = corner ? corner->y : 0.0f;
    bool live =
        (hovered && *hovered >= b.s && *hovered < b.e) || (drop_target && *drop_target >= b.s && *drop_target < b.e);
    for (std::size_t i = b.s; i < b.e && !live; ++i) live = paints_live(m.nodes[i]);
    if (live) {
      rango::paint_range(scene, m, layout, ts, hovered, drop_target, b.s, b.e, Affine::identity());
      painted = b.e;
      continue;
    }
    const std::uint64_t h = boundary_hash(m.nodes, layout, b.s, b.e, ox, oy);
    auto it = cache.entradas.find(b.key);
    if (it != cache.entradas.end() && it->second.huella == h) {
      ++cache.aciertos;
    } else {
      ++cache.fallos;
      CachedBoundary fresh;
      rango::paint_range(fresh.escena, m, layout, ts, hovered, drop_target, b.s, b.e,
                         Affine::translate(-double(ox), -double(oy)));
      fresh.huella = h;
      it = cache.entradas.insert_or_assign(b.key, std::move(fresh)).first;
    }
    cache.vistos.insert(b.key);
    scene.append(it->second.escena, Affine::translate(ox, oy));
    painted = b.e;
  }
  if (painted < count) stretch(painted, count);
  cache.gc();
}

}  // namespace fendrix_compositor::render::cache
