#pragma once
// velmor_coords::transforms — the frame interface.
//
// Every frame converts to and from the ICRS, so any two frames meet through it:
//   p.to_icrs(epoch)             → std::expected<ICRSPosition, CoordError>
//   F::from_icrs(icrs, epoch)    → std::expected<F, CoordError>
// The epoch (TT) is the instant at which a moving frame's orientation is
// evaluated; a frame fixed to the ICRS ignores it. The distance (the radius
// of a body-fixed frame) is carried across unchanged.
//
//   CoordinateFrame<F>           the concept every frame type satisfies
//   convert<To>(from, epoch)     from → ICRS → To at one epoch
#include <concepts>
#include <expected>

#include "velmor_coords/errors.hpp"
#include "velmor_coords/frames/icrs.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_coords::transforms {

using velmor_coords::errors::CoordError;
using velmor_coords::frames::icrs::ICRSPosition;
using velmor_time::scales::tt::TT;

template <typename F>
concept CoordinateFrame = requires(const F& position, const ICRSPosition& icrs, const TT& epoch) {
  { position.to_icrs(epoch) } -> std::same_as<std::expected<ICRSPosition, CoordError>>;
  { F::from_icrs(icrs, epoch) } -> std::same_as<std::expected<F, CoordError>>;
};

template <CoordinateFrame To, CoordinateFrame From>
std::expected<To, CoordError> convert(const From& from, const TT& epoch) {
  auto icrs = from.to_icrs(epoch);
  if (!icrs) return std::unexpected(icrs.error());
  return To::from_icrs(*icrs, epoch);
}

}  // namespace velmor_coords::transforms
