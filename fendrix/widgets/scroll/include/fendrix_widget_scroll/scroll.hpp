#pragma once
// A vertical scroll area: a fixed-height viewport clipping a taller content
// view, moved by an offset that the caller keeps, with a thin bar at the
// right edge. Stateless: every frame the caller passes offset, content and
// viewport heights; every message carries a pixel delta to add to the
// offset (positive toward the end), which the caller clamps with
// clamp_offset.
//
//   ScrollPalette        look and wheel step (dark defaults)
//   ScrollBinding<M>     what cuerpo_scrolleable needs from its caller
//   AltoVisible          a shared cell holding one height (float bits)
//   TamanoVisible        two such cells: width, height
//   ThumbGeometry        (length, top, drag ratio) of the thumb
//   scroll_y             the area: root, content holder, track, thumb
//   cuerpo_scrolleable   the same inside a growing column body
//   clamp_offset, thumb_geometry, max_offset
//   fling_step, approach, pull_progress, collapsed_height,
//   collapse_fraction, thumb_autohide_alpha   scroll physics
//
// Tree of scroll_y: the root (100 % wide, viewport high, clipping, the wheel
// handler, and the pixel move by which keyboard focus brings a node into
// view, sent as `make` of the move) holds the content holder (absolute, left 0, right 0, top =
// −offset) and, only when the content overflows, the track (absolute at the
// right edge over the content, role slider "Barra de desplazamiento", page
// clicks) with the thumb as its only child (absolute, rounded, hover colour,
// drag handler). No width is reserved for the bar.
//
// Handlers use the offset of the frame they were built in: a second wheel
// event before the next frame is computed against the same offset.

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "platform_vector_scene/paint.hpp"

namespace fendrix_widget_scroll {

using fendrix_compositor::Color;

struct ScrollPalette {
  Color track = Color::rgba8(18, 22, 30);
  Color thumb = Color::rgba8(46, 54, 70);  // its alpha multiplied by thumb_alpha
  Color thumb_hover = Color::rgba8(110, 140, 220);
  float bar_width = 10.0f;
  float line_px = 48.0f;      // pixels per wheel line
  float thumb_alpha = 0.55f;  // clamped to 0..1 where it is used
};

template <class M>
struct ScrollBinding {
  fendrix_compositor::Shared<M(float)> on_scroll;  // pixel delta → message
  float offset = 0.0f;
  float viewport = 0.0f;
};

// A height shared between the paint pass and the model: copies share the
// cell; relaxed whole-word loads and stores, so other threads may read it
// but get no ordering against other data. A new cell holds 0.
class AltoVisible {
 public:
  AltoVisible() : cell_(std::make_shared<std::atomic<std::uint32_t>>(0u)) {}
  float px() const;
  // Stores max(height, 0); a NaN stores 0.
  void escribir(float height) const;

 private:
  std::shared_ptr<std::atomic<std::uint32_t>> cell_;
};

// Width and height, each its own shared cell.
class TamanoVisible {
 public:
  std::pair<float, float> px() const { return {ancho_.px(), alto_.px()}; }
  void escribir(float width, float height) const {
    ancho_.escribir(width);
    alto_.escribir(height);
  }

 private:
  AltoVisible ancho_, alto_;
};

struct ThumbGeometry {
  float length = 0.0f;
  float top = 0.0f;    // from the top of the track
  float ratio = 0.0f;  // content pixels per pixel of thumb travel
  friend bool operator==(const ThumbGeometry&, const ThumbGeometry&) = default;
};

// max(content − viewport, 0).
float max_offset(float content, float viewport);
// min(max_offset, max(offset, 0)).
float clamp_offset(float offset, float content, float viewport);
ThumbGeometry thumb_geometry(float offset, float content, float viewport);

// Exponential decay of a fling over `elapsed` seconds: (new velocity,
// distance travelled); decay held to 1e-6..1.
std::pair<float, float> fling_step(float velocity, float elapsed, float decay);
// One easing step toward `target`; snaps to it when within 0.5.
float approach(float current, float target, float factor);
float pull_progress(float pull, float threshold);
// expanded − max(scroll, 0), held to collapsed..expanded. With collapsed >
// expanded (no valid range) the result is `expanded`.
float collapsed_height(float scroll, float expanded, float collapsed);
float collapse_fraction(float scroll, float expanded, float collapsed);
// 1 up to 1.2 s idle, then linearly to 0 at 1.6 s.
float thumb_autohide_alpha(float idle_seconds);

namespace detail {

// Moves a pixel delta into lines of the wheel: what one handler consumed
// and what it hands outward.
struct WheelStep {
  float consumed = 0.0f;
  float rest_lines = 0.0f;
};
WheelStep wheel_step(float dy_lines, float offset, float max_offset, float line_px);
// −0.9 × viewport above the thumb, +0.9 × viewport below it, 0 on it.
float page_step(float y, const ThumbGeometry& g, float viewport);

namespace fc = fendrix_compositor;
namespace fl = fendrix_layout;

template <class M>
fc::View<M> scroll_tree(float offset, float content, float viewport, fc::View<M>&& content_view,
                        const ScrollPalette& p, const fc::Shared<M(float)>& make) {
  const float max = max_offset(content, viewport);
  std::vector<fc::View<M>> kids;
  kids.reserve(max > 0.0f ? 2 : 1);

  fc::View<M> holder;
  holder.style.position = fl::Position::Absolute;
  holder.style.inset.left = fl::Dimension::length(0.0f);
  holder.style.inset.right = fl::Dimension::length(0.0f);
  holder.style.inset.top = fl::Dimension::length(-offset);
  holder.children.push_back(std::move(content_view));
  kids.push_back(std::move(holder));

  if (max > 0.0f) {
    const ThumbGeometry g = thumb_geometry(offset, content, viewport);
    fc::View<M> thumb;
    thumb.style.position = fl::Position::Absolute;
    thumb.style.inset.right = fl::Dimension::length(0.0f);
    thumb.style.inset.top = fl::Dimension::length(g.top);
    thumb.style.size = {fl::Dimension::length(p.bar_width), fl::Dimension::length(g.length)};
    thumb.corner_radius = double(p.bar_width) * 0.5;
    Color c = p.thumb;
    c.a *= std::clamp(p.thumb_alpha, 0.0f, 1.0f);
    thumb.background = c;
    thumb.hover_background = p.thumb_hover;
    thumb = std::move(thumb).draggable(
        [make, ratio = g.ratio](fc::DragPhase phase, float, float dy) -> std::optional<M> {
          if (phase != fc::DragPhase::Move) return std::nullopt;
          return (*make)(dy * ratio);
        });

    fc::View<M> track;
    track.style.position = fl::Position::Absolute;
    track.style.inset.right = fl::Dimension::length(0.0f);
    track.style.inset.top = fl::Dimension::length(0.0f);
    track.style.inset.bottom = fl::Dimension::length(0.0f);
    track.style.size.width = fl::Dimension::length(p.bar_width);
    track.background = p.track;
    track.children.push_back(std::move(thumb));
    // One label text for every frame's track.
    static const fc::semantics::SharedText kEtiqueta = std::make_shared<const std::string>("Barra de desplazamiento");
    track.semantics.emplace().label = kEtiqueta;
    kids.push_back(std::move(track)
                       .role(fc::Role::Slider)
                       .on_click_at([make, g, viewport](float, float y, float, float) -> std::optional<M> {
                         const float step = page_step(y, g, viewport);
                         if (step == 0.0f) return std::nullopt;
                         return (*make)(step);
                       }));
  }

  fc::View<M> root;
  root.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(viewport)};
  root.clip_children = true;
  root.children = std::move(kids);
  root = std::move(root).on_scroll_by([make](float dy) -> std::optional<M> { return (*make)(dy); });
  return std::move(root).on_scroll(
      [make, offset, max, line = p.line_px](float dx, float dy) -> std::tuple<std::optional<M>, float, float> {
        const WheelStep s = wheel_step(dy, offset, max, line);
        if (std::abs(s.consumed) > FLT_EPSILON) return {(*make)(s.consumed), dx, s.rest_lines};
        return {std::nullopt, dx, s.rest_lines};
      });
}

}  // namespace detail

// The scroll area around `content_view` (moved in, never copied or
// measured): `make` turns a pixel delta into the caller's message. The
// offset is used as given (callers clamp it first).
template <class M, class F>
fendrix_compositor::View<M> scroll_y(float offset, float content, float viewport,
                                     fendrix_compositor::View<M> content_view, const ScrollPalette& palette, F make) {
  const auto shared = fendrix_compositor::share<M(float)>(std::move(make));
  return detail::scroll_tree(offset, content, viewport, std::move(content_view), palette, shared);
}

// The area inside a body that grows to its column's free height (width
// 100 %, grow 1, basis 0, minimum height 0). The offset is max(offset, 0),
// or 0 without a viewport. With `alto`, painting writes the body's height
// into it, which the caller reads for the next frame's viewport.
template <class M>
fendrix_compositor::View<M> cuerpo_scrolleable(fendrix_compositor::View<M> content_view, float content,
                                               const ScrollBinding<M>& binding, std::optional<AltoVisible> alto,
                                               const ScrollPalette& palette) {
  namespace fl = fendrix_layout;
  const float offset = binding.viewport > 0.0f ? std::max(binding.offset, 0.0f) : 0.0f;
  fendrix_compositor::View<M> body;
  body.style.size.width = fl::Dimension::percent(1.0f);
  body.style.flex_grow = 1.0f;
  body.style.flex_basis = fl::Dimension::length(0.0f);
  body.style.min_size.height = fl::Dimension::length(0.0f);
  body.style.flex_direction = fl::FlexDirection::Column;
  body.children.push_back(
      detail::scroll_tree(offset, content, binding.viewport, std::move(content_view), palette, binding.on_scroll));
  if (alto) {
    body = std::move(body).paint_with([cell = std::move(*alto)](platform_vector_scene::Scene&, fendrix_text::Typesetter&,
                                                                fendrix_compositor::PaintRect r) { cell.escribir(r.h); });
  }
  return body;
}

}  // namespace fendrix_widget_scroll
