#pragma once
// Text helpers of the runtime shared by selection and the frame.
//
//   resolve_layout_builders(rt, width, height, ts)
//                                              the application's view (watchdog-
//                                              timed) with every layout builder
//                                              expanded for the size its node got
//                                              in a first layout pass
//   build_selectable_layout(ts, text_spec, width)   the node's text laid out again
//                                              with its own settings, wrapping
//                                              at `width`
//   pintar_seleccion(scene, ts, text_spec, rect, start, end)
//                                              one filled rectangle per selected
//                                              line, at the node's origin, in
//                                              RGBA (86, 148, 246, 80)

#include <cstddef>

#include "fendrix_compositor/layout_builder.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_ui::eventloop::helpers {

inline constexpr platform_vector_scene::Color kColorSeleccion = platform_vector_scene::Color::rgba8(86, 148, 246, 80);

template <class Rt>
fendrix_compositor::View<typename Rt::Msg> resolve_layout_builders(Rt& rt, float width, float height,
                                                                  fendrix_text::Typesetter& ts) {
  return fendrix_compositor::layout_builder::resolve_layout_builders<typename Rt::Msg>(
      [&] { return vigia::aplicar_view(rt.app(), *rt.state->model); }, width, height, ts);
}

fendrix_text::PlainLayout build_selectable_layout(fendrix_text::Typesetter& ts, const fendrix_compositor::TextSpec& text_spec,
                                                  float width);

// Returns how many rectangles were filled.
std::size_t pintar_seleccion(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                             const fendrix_compositor::TextSpec& text_spec, const fendrix_layout::Rect& rect,
                             std::size_t start, std::size_t end);

}  // namespace fendrix_ui::eventloop::helpers
