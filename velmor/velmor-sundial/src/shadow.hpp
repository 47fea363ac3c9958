#pragma once
// The gnomon's shadow from the Sun's place: none at or below 1° of altitude,
// where the shadow runs off any dial.
#include <optional>
#include <utility>

#include "velmor_skywatch/skywatch.hpp"

namespace velmor_sundial::detail {

// (azimuth the shadow points to, length per unit of gnomon height).
std::pair<std::optional<double>, std::optional<double>> shadow_of(const velmor_skywatch::SkyPosition& sun);

}  // namespace velmor_sundial::detail
