/*
 * Computes the shortened nutation model: the leading luni-solar terms with arguments linear in
 * time, plus two constant offsets in place of the planetary series. It yields angles in radians
 * without rates, and its compute has no error path.
 */
#include "velmor_core/nutation/iau2000b.hpp"

#include <cmath>

#include "detail/fundamental_args.hpp"
#include "nutation/detail/series.hpp"

namespace velmor_core::nutation::iau2000b {

namespace {

namespace fa = velmor_core::detail;
using namespace velmor_core::nutation::detail;

constexpr double kUnitToRad = 4.84813681109536e-13;  // 0.1 µas
// The planetary terms as fixed offsets: −0.135 mas and +0.388 mas.
constexpr double kPlanetaryDpsi = -6.544984694978736e-10;
constexpr double kPlanetaryDeps = 1.881077082705e-9;

// Delaunay arguments with their constant and linear terms only (Simon et al. 1994).
double linear(double c0, double c1, double t) { return std::fmod(c0 + c1 * t, fa::kTurnArcsec) * fa::kArcsecToRad; }

}  // namespace

std::expected<NutationAngles, AstroError> NutationIAU2000B::compute(double jd1, double jd2) {
  const double t = ((jd1 - 2451545.0) + jd2) / 36525.0;
  // Each argument is reduced by a full turn while still in arcseconds, then converted. At t = 0
  // this one is 485868.249036″, about 134.963°.
  const double el = linear(485868.249036, 1717915923.2178, t);
  const double elp = linear(1287104.79305, 129596581.0481, t);
  const double f = linear(335779.526232, 1739527262.8478, t);
  const double d = linear(1072260.70369, 1602961601.2090, t);
  const double om = linear(450160.398036, -6962890.5431, t);

  double dp = 0.0;
  double de = 0.0;
  // Takes rows 76 down to 0 of the table shared with the 2000A model, so the order of the table's
  // rows is part of this model: moving a row across that limit changes the result.
  for (std::size_t i = kLunisolar2000BCount; i-- > 0;) {
    const LunisolarTerm& x = kLunisolarTerms[i];
    const double arg = std::fmod(static_cast<double>(x.nl) * el + static_cast<double>(x.nlp) * elp +
                                     static_cast<double>(x.nf) * f + static_cast<double>(x.nd) * d +
                                     static_cast<double>(x.nom) * om,
                                 fa::kTwoPi);
    const double s = std::sin(arg);
    const double c = std::cos(arg);
    dp += (x.sp + x.spt * t) * s + x.cp * c;
    de += (x.ce + x.cet * t) * c + x.se * s;
  }
  return NutationAngles{dp * kUnitToRad + kPlanetaryDpsi, de * kUnitToRad + kPlanetaryDeps};
}

}  // namespace velmor_core::nutation::iau2000b
