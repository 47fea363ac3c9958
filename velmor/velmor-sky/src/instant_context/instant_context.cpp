#include "velmor_sky/instant_context.hpp"

#include "instant_context/detail.hpp"

#include <cmath>

#include "velmor_core/cio/locator.hpp"
#include "velmor_core/constants.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "velmor_core/precession/iau2006.hpp"
#include "velmor_sky/fitted.hpp"

namespace velmor_sky::instant_context {

namespace {

// The nutation series (and with it the sidereal time) serve this many Julian
// centuries of TT around J2000.0, as in the apparent-place context.
constexpr double kNutationCenturies = 20.0;

}  // namespace

namespace detail {

std::expected<InstantContext, SkyError> without_sidereal_time(const instant::Instant& at) {
  auto tt = at.tt();
  if (!tt) return std::unexpected(std::move(tt.error()));
  InstantContext c;
  c.at = at;
  c.tt = *tt;
  constexpr double days_per_century = velmor_core::constants::kDaysPerJulianCentury;
  const double t = ((tt->jd1() - velmor_core::constants::kJ2000) + tt->jd2()) / days_per_century;
  const auto time = fitted::time_state(tt->jd1(), tt->jd2());
  if (time) {
    c.nutation = {time->dpsi, time->deps, time->dpsi_rate * days_per_century, time->deps_rate * days_per_century};
    c.has_nutation = true;
    c.from_tables = true;
    c.tdb_minus_tt = time->tdb_minus_tt;
    // Kept until the sidereal time is asked for: s = (s + XY/2) − XY/2.
    c.cio_locator = time->cio_s_plus_xy_half;
  } else if (std::fabs(t) <= kNutationCenturies) {
    c.nutation = velmor_core::nutation::iau2006a::NutationIAU2006A::compute_with_rates(tt->jd1(), tt->jd2());
    c.has_nutation = true;
  }
  namespace p = velmor_core::precession::iau2006;
  // The matrix and its rate share their sines and cosines: a search forms
  // a context at every step, and the apparent places need both.
  const auto npb = p::PrecessionIAU2006::npb_matrix_with_rate_iau2006a(t, c.nutation.dpsi, c.nutation.deps,
                                                                      c.nutation.dpsi_rate, c.nutation.deps_rate);
  c.npb = npb.matrix;
  c.npb_rate = npb.rate;
  c.true_obliquity = p::mean_obliquity_iau2006(t) + c.nutation.deps;
  return c;
}

std::expected<void, SkyError> add_sidereal_time(InstantContext& c) {
  auto ut1 = c.at.ut1();
  if (!ut1) return std::unexpected(std::move(ut1.error()));
  c.ut1 = *ut1;
  if (!c.has_nutation) return {};
  // The CIP X, Y are the matrix's third row; s as SOFA s06 forms it.
  const double x = c.npb.get(2, 0);
  const double y = c.npb.get(2, 1);
  if (c.from_tables) {
    c.cio_locator -= x * y / 2.0;
  } else {
    const double t = ((c.tt.jd1() - velmor_core::constants::kJ2000) + c.tt.jd2()) /
                     velmor_core::constants::kDaysPerJulianCentury;
    const auto s = velmor_core::cio::locator::CioLocator{t}.calculate(x, y);
    if (!s) return std::unexpected(SkyError::ephemeris_text("CIO locator: " + velmor_core::errors::debug(s.error())));
    c.cio_locator = *s;
  }
  c.gast = velmor_time::sidereal::gast::GAST::from_ut1_npb_and_locator(*ut1, c.npb, c.cio_locator);
  return {};
}

}  // namespace detail

std::expected<InstantContext, SkyError> InstantContext::at_instant(const instant::Instant& at) {
  auto c = detail::without_sidereal_time(at);
  if (!c) return c;
  if (auto done = detail::add_sidereal_time(*c); !done) return std::unexpected(std::move(done.error()));
  return c;
}

}  // namespace velmor_sky::instant_context
