#pragma once
// velmor_app_fendrix::glyphs — small vector drawings as fixed square view
// nodes: chart glyphs (bodies, signs, aspects), 26 line icons and the
// coloured icons of contacts, groups and chart kinds.
//
//   cell<M>(cmds, s)                 an s × s node (shrink 0) whose canvas child
//                                    fills it and draws the s × s list one to one
//   icon_view<M>(kind, s, colour)    one of the IconKind drawings
//   view_icon_view<M>(view, s, colour)  the drawing of one of the central area's views
//   body_view<M>(key, s, colour)     the body glyph, or its abbreviation text in
//                                    a 1.3 s × s node for a key without a glyph
//   sign_view<M>, aspect_view_pal<M> sign and aspect glyphs centred, 0.82 s high
//   The body, sign and aspect glyphs are pictures named by what they draw
//   (format::nombre_cuerpo and its kin), so that a screen reader says "Sol"
//   where the eye reads the glyph.
//   contact_icon_view<M>, group_icon_view<M>, chart_kind_colored<M>
//
// Coordinates of the drawings are in half sizes h = s / 2 (centre (1, 1));
// the stroke is grosor(s) = min(3, max(1.1, 0.085 s)), a NaN size giving 1.1.
// The command lists are built by the functions of `detail`, which the views
// hand to the canvas unchanged.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "fendrix_text/typesetter.hpp"
#include "velmor_app_fendrix/format.hpp"
#include "velmor_canvas_fendrix/canvas.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"

namespace velmor_app_fendrix::glyphs {

using velmor_render::draw::DrawCommand;
using velmor_render::draw::Rgba;

enum class IconKind : std::uint8_t {
  Plus = 0,
  Pencil = 1,
  Scissors = 2,
  Clipboard = 3,
  Trash = 4,
  Cross = 5,
  Gear = 6,
  Star = 7,
  Refresh = 8,
  ChevronDown = 9,
  ChevronRight = 10,
  ArrowLeft = 11,
  ArrowRight = 12,
  ArrowUp = 13,
  ArrowDown = 14,
  Grid = 15,
  Window = 16,
  Folder = 17,
  FolderOpen = 18,
  Save = 19,
  Moon = 20,
  Triangle = 21,
  ZoomIn = 22,
  ZoomOut = 23,
  TriangleLeft = 24,
  ArrowRightAlt = 25,
};
inline constexpr std::size_t kIconKinds = 26;

namespace detail {

float grosor(float s);
std::vector<DrawCommand> icon_commands(IconKind kind, float s, Rgba color);
// The central area's nine views as small drawings, by view index (0 the
// wheel … 8 the page; past 8 the page).
std::vector<DrawCommand> view_icon_commands(std::size_t view, float s, Rgba color);
// The glyph key a body key is drawn with; none for the text fallback.
std::optional<std::string_view> body_glyph_key(std::string_view key);
std::vector<DrawCommand> body_commands(std::string_view glyph_key, float s, Rgba color);
// Font size of the abbreviation: min(12, max(9, 0.62 s)).
float body_text_size(float s);
std::vector<DrawCommand> sign_commands(std::string_view key, float s, Rgba color);
std::vector<DrawCommand> aspect_commands(std::string_view key, float s, const velmor_render::palette::Palette& pal);
std::vector<DrawCommand> contact_commands(float s);
std::vector<DrawCommand> group_commands(float s);
std::vector<DrawCommand> chart_kind_commands(velmor_model::ChartKind kind, float s);

inline platform_vector_scene::Color vista(Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace detail

template <class M>
fendrix_compositor::View<M> cell(std::vector<DrawCommand> commands, float size) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<M> lienzo = velmor_canvas_fendrix::canvas_view_ex<M>(
      std::move(commands), size, std::nullopt, velmor_canvas_fendrix::ViewParams{0.0f, 0.0f, 1.0f});
  lienzo.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  fendrix_compositor::View<M> nodo = fendrix_compositor::View<M>{}.with_children({});
  nodo.children.push_back(std::move(lienzo));
  nodo.style.size = {fl::Dimension::length(size), fl::Dimension::length(size)};
  nodo.style.flex_shrink = 0.0f;
  return nodo;
}

template <class M>
fendrix_compositor::View<M> icon_view(IconKind kind, float size, const Rgba& color) {
  return cell<M>(detail::icon_commands(kind, size, color), size);
}

template <class M>
fendrix_compositor::View<M> view_icon_view(std::size_t view, float size, const Rgba& color) {
  return cell<M>(detail::view_icon_commands(view, size, color), size);
}

namespace detail {
template <class M>
fendrix_compositor::View<M> named_picture(fendrix_compositor::View<M> v, std::string_view name) {
  return std::move(v).role(fendrix_compositor::Role::Image).aria_label(name);
}
}  // namespace detail

template <class M>
fendrix_compositor::View<M> body_view(std::string_view key, float size, const Rgba& color) {
  namespace fl = fendrix_layout;
  if (const auto g = detail::body_glyph_key(key))
    return detail::named_picture<M>(cell<M>(detail::body_commands(*g, size, color), size), format::nombre_cuerpo(key));
  fendrix_compositor::View<M> nodo =
      fendrix_compositor::View<M>{}.text_aligned(std::string(format::simbolo_cuerpo(key)), detail::body_text_size(size),
                                                 detail::vista(color), fendrix_text::TextAlign::Center);
  nodo.style.size = {fl::Dimension::length(1.3f * size), fl::Dimension::length(size)};
  nodo.style.flex_shrink = 0.0f;
  return detail::named_picture<M>(std::move(nodo), format::nombre_cuerpo(key));
}

template <class M>
fendrix_compositor::View<M> sign_view(std::string_view key, float size, const Rgba& color) {
  return detail::named_picture<M>(cell<M>(detail::sign_commands(key, size, color), size), format::nombre_signo(key));
}

template <class M>
fendrix_compositor::View<M> aspect_view_pal(std::string_view key, float size,
                                            const velmor_render::palette::Palette& palette) {
  return detail::named_picture<M>(cell<M>(detail::aspect_commands(key, size, palette), size), format::nombre_aspecto(key));
}

template <class M>
fendrix_compositor::View<M> contact_icon_view(float size) {
  return cell<M>(detail::contact_commands(size), size);
}

template <class M>
fendrix_compositor::View<M> group_icon_view(float size) {
  return cell<M>(detail::group_commands(size), size);
}

template <class M>
fendrix_compositor::View<M> chart_kind_colored(velmor_model::ChartKind kind, float size) {
  return cell<M>(detail::chart_kind_commands(kind, size), size);
}

}  // namespace velmor_app_fendrix::glyphs
