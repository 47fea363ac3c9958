#pragma once
// The apparent place of a body from heliocentric ephemerides (internal): the
// analytic back end's pipeline, written over where its states come from so
// that the same steps can be fed other states (a kernel's, in the tests).
//
// A Source answers, for one instant t (TDB), on ICRS axes about the
// solar-system barycentre [AU, AU/day]:
//   observer()          the geocentre at t
//   sun()               the Sun at t
//   body(id, offset)    the body id (10, 301, 1, 2, 4–9) at t + offset days
// each as std::expected<velmor_coords::apparent::State, SkyError>.

#include <cstdint>
#include <expected>
#include <optional>

#include "velmor_coords/apparent.hpp"
#include "velmor_sky/error.hpp"
#include "velmor_time/scales/tt.hpp"

namespace velmor_sky::session::detail {

namespace ap = velmor_coords::apparent;

// The context at the source's instant, filled from its observer and Sun;
// the nutation given, or else the series'.
template <class Source>
std::expected<ap::ApparentContext, SkyError> analytic_context(Source& source, const velmor_time::scales::tt::TT& tt,
                                                              const ap::NutationRates* nutation = nullptr) {
  const auto observer = source.observer();
  if (!observer) return std::unexpected(observer.error());
  const auto sun = source.sun();
  if (!sun) return std::unexpected(sun.error());
  if (nutation != nullptr) return ap::ApparentContext::create({tt, *observer, *sun}, *nutation);
  return ap::ApparentContext::create({tt, *observer, *sun});
}

// The same with the nutation (or none), the matrix of the instant and its
// rate per Julian century given.
template <class Source>
std::expected<ap::ApparentContext, SkyError> analytic_context(Source& source, const velmor_time::scales::tt::TT& tt,
                                                              const std::optional<ap::NutationRates>& nutation,
                                                              const ap::RotationMatrix3& npb,
                                                              const ap::RotationMatrix3& npb_rate) {
  const auto observer = source.observer();
  if (!observer) return std::unexpected(observer.error());
  const auto sun = source.sun();
  if (!sun) return std::unexpected(sun.error());
  return ap::ApparentContext::create({tt, *observer, *sun}, nutation, npb, npb_rate);
}

// One body through a context filled from the same source.
template <class Source>
std::expected<ap::Place, SkyError> analytic_body(Source& source, const ap::ApparentContext& context, std::int32_t id) {
  const ap::EpochGeometry& g = context.geometry();
  const auto em = ap::emission(g.observer, g.sun, [&](double offset) { return source.body(id, offset); });
  if (!em) return std::unexpected(em.error());
  return context.body(*em);
}

template <class Source>
std::expected<ap::Place, SkyError> analytic_place(Source& source, std::int32_t id,
                                                  const velmor_time::scales::tt::TT& tt) {
  const auto context = analytic_context(source, tt);
  if (!context) return std::unexpected(context.error());
  return analytic_body(source, *context, id);
}

}  // namespace velmor_sky::session::detail
