#pragma once
// velmor_engine — chart views that stand beside the composition pipeline.
//
//   compute_mock(chart)                  the sign ring alone, from the record alone;
//                                        shown with the error text when a chart fails
//   render_ascensional(chart)            the ascensional radix as its own model
//                                        (source "ascensional": signs, houses, bodies)
//   combinaciones_ascensionales(chart)   the radix as corpus keys: per placement,
//                                        body·sign of its ascensional longitude,
//                                        then body@c of its radix house
//   direcciones_topocentricas(chart, y)  primary directions by proportional pole and
//                                        the Naibod key up to y years, by age
//   significator_key(i)                  "asc", "mc", "desc", "ic" for 22 … 25,
//                                        else the body's render key
//   direction_aspect_name(kind)          "conjunction" … "bi-quintile", "septile"
//
// The calculating calls return the chart computation's EngineError unchanged;
// compute_mock never fails and reads nothing but the record.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_astrology/aspect.hpp"
#include "velmor_corpus/combinacion.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace velmor_engine {

// One primary direction without the library's indices.
struct DireccionAgnostica {
  std::string promisor{};      // render key of the promissor
  std::string significador{};  // render key, or "asc", "mc", "desc", "ic"
  std::string aspecto{};       // hyphenated aspect name ("semi-square")
  double arco = 0.0;           // degrees
  double edad = 0.0;           // years

  bool operator==(const DireccionAgnostica&) const = default;
};

std::string_view significator_key(std::uint8_t index);
std::string_view direction_aspect_name(velmor_astrology::aspect::AspectKind kind);

velmor_render::RenderModel compute_mock(const velmor_model::Chart& chart);

std::expected<velmor_render::RenderModel, EngineError> render_ascensional(const velmor_model::Chart& chart);

std::expected<std::vector<velmor_corpus::CombinacionId>, EngineError> combinaciones_ascensionales(
    const velmor_model::Chart& chart);

// Sorted by age with a stable sort: equal ages (and NaN) keep the library's order.
std::expected<std::vector<DireccionAgnostica>, EngineError> direcciones_topocentricas(const velmor_model::Chart& chart,
                                                                                     double max_years);

}  // namespace velmor_engine
