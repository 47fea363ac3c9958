/*
 * Passes a two-part Julian date to the nutation model chosen by kind and returns that model's
 * result unchanged.
 */
#include "velmor_core/nutation/types.hpp"

#include "velmor_core/nutation/iau2000a.hpp"
#include "velmor_core/nutation/iau2000b.hpp"
#include "velmor_core/nutation/iau2006a.hpp"
#include "platform_base/stop.hpp"

namespace velmor_core::nutation::types {

std::expected<NutationAngles, AstroError> NutationModel::compute(double jd1, double jd2) const {
  switch (kind) {
    case Kind::IAU2000A: return iau2000a::NutationIAU2000A::compute(jd1, jd2);
    case Kind::IAU2000B: return iau2000b::NutationIAU2000B::compute(jd1, jd2);
    case Kind::IAU2006A: return iau2006a::NutationIAU2006A::compute(jd1, jd2);
  }
  // Reached only if kind matches none of the cases; without a default label, compilers can warn
  // about an unhandled enumerator.
  platform_base::stop("NutationModel: selector holds no model");
}

}  // namespace velmor_core::nutation::types
