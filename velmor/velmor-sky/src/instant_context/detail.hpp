#pragma once
// The instant's context in two steps (internal): the session forms the
// sidereal time (UT1, the CIO locator, GAST) only when something at the
// instant asks for it, so a root-finding step on a body's longitude pays
// for the nutation and the matrix alone.
#include <expected>

#include "velmor_sky/instant_context.hpp"

namespace velmor_sky::instant_context::detail {

// Everything but ut1, cio_locator and gast.
std::expected<InstantContext, SkyError> without_sidereal_time(const instant::Instant& at);
// Fills ut1, cio_locator and gast of a context from without_sidereal_time, once.
std::expected<void, SkyError> add_sidereal_time(InstantContext& context);

}  // namespace velmor_sky::instant_context::detail
