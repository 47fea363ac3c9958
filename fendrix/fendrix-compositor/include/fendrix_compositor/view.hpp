#pragma once
// The node of the declarative view tree, generic over the application's
// message type M, and its builders.
//
//   View<M>          the common node: style, click message, children, text,
//                    painter, semantics, rare block, alpha, radius, colours,
//                    over-layer and clip flags
//   ViewRare<M>      the rarely used settings, one allocation made on the
//                    first rare-field builder (raro())
//   TextSpec         a node's text and its style
//   Shared<F>        a reference-counted, thread-safe callable
//   censo_rec        counts the nodes of a tree and those with a rare block
//
// Protocol: a tree is built fresh every frame by chained builders, each of
// which takes the node by value (&&) and returns it, so no node is shared
// while it is built; mounting then moves every field out. The builders of
// the four fields whose names they would share are spelled with_children,
// with_text, with_alpha and with_on_click. Callables, image
// data, the drag payload, the external accessible tree and accessible texts
// are shared: copying or moving them never copies the closure or the data.
// Messages are owned; an absent message is an empty std::optional<M>.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fendrix_compositor/mask.hpp"
#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/semantics.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/style.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_text {
class Typesetter;
}
namespace fendrix_wire_escena::accesible {
struct ArbolAccesible;
}
namespace platform_gpu {
class Device;
class Queue;
class CommandEncoder;
class TextureView;
}  // namespace platform_gpu

namespace fendrix_compositor {

template <class F>
using Shared = std::shared_ptr<const std::function<F>>;

// A new shared callable holding `f`.
template <class F, class C>
Shared<F> share(C&& f) {
  return std::make_shared<const std::function<F>>(std::forward<C>(f));
}

// What a GPU painter draws with: the GPU interface's objects of the frame.
struct GpuTarget {
  platform_gpu::Device* device = nullptr;
  platform_gpu::Queue* queue = nullptr;
  platform_gpu::CommandEncoder* encoder = nullptr;
  platform_gpu::TextureView* view = nullptr;
  // Target pixels per layout unit: the rectangle and frame size a GPU
  // painter gets are in pixels; sizes it gives in layout units scale by it.
  float scale = 1.0f;
};

using Painter = void(platform_vector_scene::Scene&, fendrix_text::Typesetter&, PaintRect);
using GpuPainter = void(const GpuTarget&, PaintRect, std::uint32_t width, std::uint32_t height);

struct TextSpec {
  std::string text;
  std::optional<std::string> family;
  // Coloured byte ranges (start, end, colour): drawn through the coloured
  // layout without a width limit, never measured.
  std::optional<std::vector<std::tuple<std::size_t, std::size_t, Color>>> runs;
  std::optional<std::vector<fendrix_text::TextSpan>> spans;
  std::string features;
  std::string variations;
  std::optional<std::size_t> max_lines;
  Color color;
  float size = 0.0f;
  float weight = 400.0f;
  float line_height = 1.2f;
  float letter_spacing = 0.0f;
  float word_spacing = 0.0f;
  float font_width = 100.0f;
  bool italic = false;
  bool ellipsis = false;
  bool underline = false;
  bool strikethrough = false;
  bool nowrap = false;
  bool wrap_anywhere = false;
  fendrix_text::TextAlign align = fendrix_text::TextAlign::Center;

  // The string, size and colour, every other field at its default.
  static TextSpec of(std::string text, float size, Color color) {
    TextSpec t;
    t.text = std::move(text);
    t.size = size;
    t.color = color;
    return t;
  }
};

template <class M>
struct View;

template <class M>
struct MemoNode {
  Shared<View<M>()> builder;  // taken out by memo splicing
  std::uint64_t key = 0;
  std::uint64_t version = 0;
};

template <class M>
struct ViewRare {
  // Decoration and geometry.
  std::optional<Border> border;
  std::optional<Shadow> shadow;
  std::optional<std::array<double, 4>> corner_radii;  // top-left, top-right, bottom-right, bottom-left
  std::optional<platform_vector_scene::Gradient> gradient;
  bool gradient_absolute = false;
  std::optional<Color> drop_background;
  std::optional<platform_vector_scene::ImageBrush> image;
  ImageFit image_fit = kNoImageFit;
  std::vector<FilterOp> filters;
  std::optional<float> backdrop_blur;
  std::optional<platform_vector_scene::BlendMode> blend;  // absent: plain source-over (compose value 14)
  std::optional<Sticky> sticky;
  std::optional<platform_geometry::Affine> transform;
  std::optional<std::array<double, 2>> translate_fraction;
  std::optional<std::array<double, 4>> transform_origin;  // pixel offset x, y, then fraction x, y
  Cursor cursor = kNoCursor;

  // Clipping and masking of the children (read when clip_children is set).
  std::optional<std::array<float, 4>> clip_box_inset;  // top, right, bottom, left
  std::optional<std::array<float, 4>> clip_inset;
  std::optional<ClipEllipse> clip_ellipse;
  std::optional<std::vector<ClipPoint>> clip_polygon;
  platform_vector_scene::Fill clip_polygon_fill = platform_vector_scene::Fill::NonZero;
  std::optional<std::string> clip_path;  // SVG path data; text that does not parse clips nothing
  platform_vector_scene::Fill clip_path_fill = platform_vector_scene::Fill::NonZero;
  std::optional<platform_vector_scene::ImageBrush> mask;
  std::vector<std::pair<platform_vector_scene::ImageBrush, MaskCompose>> extra_masks;
  std::optional<MaskPlacement> mask_placement;

  // Messages.
  std::optional<M> on_right_click;
  std::optional<M> on_middle_click;
  std::optional<M> extra_msg;  // nothing reads it
  std::optional<M> on_pointer_enter;
  std::optional<M> on_pointer_leave;
  std::optional<M> on_double_tap;
  std::optional<M> on_long_press;
  // Sent once when a drag payload has rested over this drop target for more
  // than 0.55 s.
  std::optional<M> on_drag_rest;

  // Shared callables.
  Shared<GpuPainter> gpu_painter;
  Shared<Painter> over_painter;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_click_at;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_click_screen;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_right_click_at;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_right_click_screen;
  Shared<std::optional<M>(DragPhase, float dx, float dy)> draggable;
  Shared<std::optional<M>(DragPhase, float dx, float dy, float x, float y)> draggable_at;
  Shared<std::optional<M>(DragPhase, float dx, float dy, float vx, float vy)> draggable_screen;
  Shared<std::optional<M>(std::uint64_t value)> on_drop;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_pointer_move;
  Shared<std::optional<M>(float dx, float dy)> on_wheel;
  Shared<std::tuple<std::optional<M>, float, float>(float dx, float dy)> on_scroll;
  // A scroll area moved by a vertical pixel delta (positive toward the end).
  Shared<std::optional<M>(float dy)> on_scroll_by;
  Shared<std::optional<M>(std::uint8_t phase, float factor, float x, float y)> on_scale;
  Shared<std::optional<M>(std::uint8_t phase, float angle, float x, float y)> on_rotate;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_double_tap_at;
  Shared<std::optional<M>(float x, float y, float w, float h)> on_long_press_at;
  Shared<View<M>(float width, float height)> layout_builder;
  Shared<std::optional<M>(std::uint32_t index)> on_external_action;

  // Identity, animation and other data.
  std::optional<std::uint64_t> user_id;  // nothing reads it
  std::optional<std::uint64_t> focus_key;
  std::optional<std::uint64_t> selectable;
  std::optional<std::uint64_t> repaint_boundary;
  std::optional<std::uint64_t> geometry_key;
  std::optional<SizeAnimSpec> size_anim;
  std::optional<HeroSpec> hero;
  std::optional<AnimSpec> anim;
  std::optional<RippleSpec> ripple;
  std::optional<MemoNode<M>> memo;
  std::optional<IntrinsicSize> intrinsic_size;
  std::shared_ptr<const CargaArrastre> drag_payload;
  std::optional<std::uint64_t> drag_value;  // what on_drop receives from a drag started here
  std::shared_ptr<const fendrix_wire_escena::accesible::ArbolAccesible> external_tree;
  std::optional<std::string> tooltip;
  bool double_tap_exclusive = false;
};

template <class M>
struct View {
  fendrix_layout::Style style;
  std::optional<M> on_click;
  std::vector<View> children;
  std::optional<TextSpec> text;
  Shared<Painter> painter;
  std::optional<semantics::SemanticsSpec> semantics;
  std::unique_ptr<ViewRare<M>> rare;
  std::optional<float> alpha;
  double corner_radius = 0.0;
  std::optional<Color> background;
  std::optional<Color> hover_background;
  bool over_layer = false;
  bool clip_children = false;

  // The rare block, created with every default on first use.
  ViewRare<M>& raro() {
    if (!rare) rare = std::make_unique<ViewRare<M>>();
    return *rare;
  }
  // The rare block's defaults stand in when the node has none.
  const ViewRare<M>& rare_or_default() const {
    static const ViewRare<M> defaults;
    return rare ? *rare : defaults;
  }

  // ---- builders on the node's own fields ----
  View with_children(std::vector<View> kids) && {
    children.clear();
    children = std::move(kids);
    return std::move(*this);
  }
  View with_text(std::string s, float size, Color color) && {
    text = TextSpec::of(std::move(s), size, color);
    return std::move(*this);
  }
  View text_aligned(std::string s, float size, Color color, fendrix_text::TextAlign align) && {
    text = TextSpec::of(std::move(s), size, color);
    text->align = align;
    return std::move(*this);
  }
  // A line limit with an ellipsis (0 counts as 1); nothing without text.
  View ellipsis(std::size_t lines) && {
    if (text) {
      text->max_lines = lines == 0 ? 1 : lines;
      text->ellipsis = true;
    }
    return std::move(*this);
  }
  // Clamped to 0..1; a NaN stays NaN.
  View with_alpha(float a) && {
    alpha = std::isnan(a) ? a : std::fmin(std::fmax(a, 0.0f), 1.0f);
    return std::move(*this);
  }
  View with_on_click(M m) && {
    on_click = std::move(m);
    return std::move(*this);
  }
  template <class F>
  View paint_with(F&& f) && {
    painter = share<Painter>(std::forward<F>(f));
    return std::move(*this);
  }
  View role(Role r) && {
    sem().role = r;
    return std::move(*this);
  }
  View aria_label(std::string_view s) && {
    sem().label = std::make_shared<const std::string>(s);
    return std::move(*this);
  }
  View aria_value(std::string s) && {
    sem().value = std::make_shared<const std::string>(std::move(s));
    return std::move(*this);
  }
  View aria_checked(bool v) && {
    sem().checked = v;
    return std::move(*this);
  }
  View aria_pressed(bool v) && {
    sem().pressed = v;
    return std::move(*this);
  }
  View aria_expanded(bool v) && {
    sem().expanded = v;
    return std::move(*this);
  }
  View aria_disabled(bool v) && {
    sem().disabled = v;
    return std::move(*this);
  }
  View aria_selected(bool v) && {
    sem().selected = v;
    return std::move(*this);
  }

  // ---- builders on the rare block ----
  template <class F>
  View on_click_at(F&& f) && {
    raro().on_click_at = share<std::optional<M>(float, float, float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  template <class F>
  View on_click_screen(F&& f) && {
    raro().on_click_screen = share<std::optional<M>(float, float, float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  View on_right_click(M m) && {
    raro().on_right_click = std::move(m);
    return std::move(*this);
  }
  template <class F>
  View on_right_click_at(F&& f) && {
    raro().on_right_click_at = share<std::optional<M>(float, float, float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  View on_middle_click(M m) && {
    raro().on_middle_click = std::move(m);
    return std::move(*this);
  }
  View on_double_tap(M m) && {
    raro().on_double_tap = std::move(m);
    return std::move(*this);
  }
  View on_pointer_enter(M m) && {
    raro().on_pointer_enter = std::move(m);
    return std::move(*this);
  }
  View on_pointer_leave(M m) && {
    raro().on_pointer_leave = std::move(m);
    return std::move(*this);
  }
  template <class F>
  View draggable(F&& f) && {
    raro().draggable = share<std::optional<M>(DragPhase, float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  template <class F>
  View draggable_at(F&& f) && {
    raro().draggable_at = share<std::optional<M>(DragPhase, float, float, float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  template <class F>
  View paint_over(F&& f) && {
    raro().over_painter = share<Painter>(std::forward<F>(f));
    return std::move(*this);
  }
  template <class F>
  View gpu_paint_with(F&& f) && {
    raro().gpu_painter = share<GpuPainter>(std::forward<F>(f));
    return std::move(*this);
  }
  View image(platform_vector_scene::ImageBrush brush) && {
    raro().image = std::move(brush);
    return std::move(*this);
  }
  View tooltip(std::string s) && {
    raro().tooltip = std::move(s);
    return std::move(*this);
  }
  View border(double width, Color color) && {
    raro().border = Border{color, width};
    return std::move(*this);
  }
  View shadow(Shadow s) && {
    raro().shadow = s;
    return std::move(*this);
  }
  View cursor(Cursor c) && {
    raro().cursor = c;
    return std::move(*this);
  }
  // A memoised subtree: `builder` makes the node's subtree, rebuilt only
  // when `version` or the node's laid-out size changes; the node's own
  // children are not mounted.
  template <class F>
  View memo(std::uint64_t key, std::uint64_t version, F&& builder) && {
    raro().memo = MemoNode<M>{share<View()>(std::forward<F>(builder)), key, version};
    return std::move(*this);
  }
  View repaint_boundary(std::uint64_t key) && {
    raro().repaint_boundary = key;
    return std::move(*this);
  }
  // The wheel handler of a scroll area: (dx, dy) in lines, positive toward
  // the end; it answers its message and the rest it did not use.
  template <class F>
  View on_scroll(F&& f) && {
    raro().on_scroll = share<std::tuple<std::optional<M>, float, float>(float, float)>(std::forward<F>(f));
    return std::move(*this);
  }
  // How a scroll area moves by a vertical pixel delta, positive toward the
  // end: what brings a node that takes keyboard focus into its viewport.
  template <class F>
  View on_scroll_by(F&& f) && {
    raro().on_scroll_by = share<std::optional<M>(float)>(std::forward<F>(f));
    return std::move(*this);
  }
  // What a drop target's on_drop receives from a drag started on this node.
  View drag_value(std::uint64_t value) && {
    raro().drag_value = value;
    return std::move(*this);
  }
  template <class F>
  View on_drop(F&& f) && {
    raro().on_drop = share<std::optional<M>(std::uint64_t)>(std::forward<F>(f));
    return std::move(*this);
  }
  // The background while a drag payload is over this drop target.
  View drop_background(Color c) && {
    raro().drop_background = c;
    return std::move(*this);
  }
  View on_drag_rest(M m) && {
    raro().on_drag_rest = std::move(m);
    return std::move(*this);
  }
  // Top-left, top-right, bottom-right, bottom-left; in place of the radius.
  View corner_radii(std::array<double, 4> radii) && {
    raro().corner_radii = radii;
    return std::move(*this);
  }
  // A gradient fill in place of the background; its points are in the unit
  // square of the node's box, or in window coordinates when `absolute`.
  View gradient(platform_vector_scene::Gradient g, bool absolute = false) && {
    raro().gradient = std::move(g);
    raro().gradient_absolute = absolute;
    return std::move(*this);
  }
  View backdrop_blur(float sigma) && {
    raro().backdrop_blur = sigma;
    return std::move(*this);
  }

 private:
  semantics::SemanticsSpec& sem() {
    if (!semantics) semantics.emplace();
    return *semantics;
  }
};

// Adds every node of `v`'s tree to `nodes` and every node with a rare block
// to `with_rare` (depth first, a node before its children).
template <class M>
void censo_rec(const View<M>& v, std::uint64_t& nodes, std::uint64_t& with_rare) {
  ++nodes;
  if (v.rare) ++with_rare;
  for (const View<M>& c : v.children) censo_rec(c, nodes, with_rare);
}

}  // namespace fendrix_compositor
