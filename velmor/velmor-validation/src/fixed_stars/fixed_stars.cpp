// The bright-star table and the apparent place of a star.

#include "velmor_validation/fixed_stars.hpp"

#include <cmath>

#include "../detail/apparent_chain.hpp"
#include "velmor_core/constants.hpp"

namespace velmor_validation::fixed_stars {

// name, Bayer, RA [deg], Dec [deg], μα cos δ, μδ [mas/yr], parallax [mas],
// radial velocity [km/s], V.
const std::array<BrightStar, 26> BRIGHT_STARS = {{
    {"Sirius", "alCMa", 101.2871553333, -16.7161158611, -546.01, -1223.07, 379.21, -5.5, -1.46},
    {"Canopus", "alCar", 95.9879578333, -52.6956613889, 19.93, 23.24, 10.55, 20.3, -0.74},
    {"Rigil Kentaurus", "alCen", 219.90085, -60.8356194444, -3608.0, 686.0, 742.0, -22.3, -0.1},
    {"Arcturus", "alBoo", 213.9153002917, 19.1824091667, -1093.39, -2000.06, 88.83, -5.19, -0.05},
    {"Vega", "alLyr", 279.2347347917, 38.7836889444, 200.94, 286.23, 130.23, -20.6, 0.03},
    {"Capella", "alAur", 79.1723279583, 45.9979914722, 75.25, -426.89, 76.2, 29.19, 0.08},
    {"Rigel", "beOri", 78.6344670833, -8.2016383611, 1.31, 0.5, 3.78, 17.8, 0.13},
    {"Procyon", "alCMi", 114.8254979167, 5.2249875556, -714.59, -1036.8, 284.56, -3.2, 0.37},
    {"Betelgeuse", "alOri", 88.792939, 7.407064, 27.54, 11.3, 6.55, 21.91, 0.42},
    {"Achernar", "alEri", 24.4285228333, -57.2367528056, 87.0, -38.24, 23.39, 18.6, 0.46},
    {"Hadar", "beCen", 210.955855625, -60.3730351667, -33.27, -23.16, 8.32, 5.9, 0.6},
    {"Altair", "alAql", 297.6958272917, 8.8683211944, 536.23, 385.29, 194.95, -26.6, 0.76},
    {"Acrux", "alCru", 186.6495634167, -63.0990928611, -35.83, -14.86, 10.13, 11.9, 0.81},
    {"Aldebaran", "alTau", 68.9801627917, 16.5093023611, 63.45, -188.94, 48.94, 54.26, 0.86},
    {"Antares", "alSco", 247.3519154167, -26.4320026111, -12.11, -23.3, 5.89, -3.5, 0.91},
    {"Spica", "alVir", 201.298247375, -11.1613194722, -42.35, -30.67, 13.06, 1.0, 0.97},
    {"Pollux", "beGem", 116.3289577917, 28.0261988889, -626.55, -45.8, 96.54, 3.23, 1.14},
    {"Fomalhaut", "alPsA", 344.4126927083, -29.6222370278, 328.95, -164.67, 129.81, 6.5, 1.16},
    {"Deneb", "alCyg", 310.35797975, 45.2803388056, 2.01, 1.85, 2.31, -4.9, 1.25},
    {"Mimosa", "beCru", 191.9302865417, -59.688772, -42.97, -16.18, 11.71, 10.3, 1.25},
    {"Regulus", "alLeo", 152.0929624583, 11.9672087778, -248.73, 5.59, 41.13, 5.9, 1.4},
    {"Adara", "epCMa", 104.6564531667, -28.9720861667, 3.24, 1.33, 8.05, 27.3, 1.5},
    {"Castor", "alGem", 113.649471625, 31.8882822222, -191.45, -145.19, 64.12, 5.4, 1.58},
    {"Shaula", "laSco", 263.4021671667, -37.1038235556, -8.53, -30.8, 5.71, -3.0, 1.62},
    {"Bellatrix", "gaOri", 81.2827635417, 6.3497032778, -8.11, -12.88, 12.92, 18.2, 1.64},
    {"Elnath", "beTau", 81.5729713333, 28.6074517222, 22.76, -173.58, 24.36, 9.2, 1.65},
}};

namespace {

using velmor_core::constants::kDegToRad;
using velmor_core::matrix::vector3::Vector3;
// One milliarcsecond in radians, π / (180 · 3600 · 1000).
constexpr double kMasToRad = 4.8481368110953594e-9;
// Used with distance in parsecs = 1000 / parallax in mas.
constexpr double kParsecKm = 30856775814913.67;
constexpr double kJulianYearDays = 365.25;

}  // namespace

// Compares the name column alone, ignoring ASCII case, so "sirius" is found while the Bayer form
// "alCMa" gives std::nullopt. The whole string must match, spaces included. The entry is returned
// as a copy.
std::optional<BrightStar> by_name(std::string_view name) {
  for (const auto& s : BRIGHT_STARS)
    if (detail::ascii_iequals(s.name, name)) return s;
  return std::nullopt;
}

// Moves the catalogue place to the date, shifts it to the Earth's viewpoint, and leaves the
// remaining apparent-place steps to the context. jd_tdb drives the proper motion and the kernel,
// tt the context, so both must mean the same instant. The star's radial velocity is not used.
std::expected<std::pair<double, double>, OracleError> apparent_ecliptic_of_date(const BrightStar& star,
                                                                                const SpkFile& kernel, const TT& tt,
                                                                                double jd_tdb) {
  const auto context = detail::kernel_context(kernel, tt, jd_tdb);
  if (!context) return std::unexpected(context.error());
  const auto& g = context->geometry();
  // Proper motion, linear in the angles, from J2000.0.
  const double years = (jd_tdb - 2451545.0) / kJulianYearDays;
  // The catalogue declination is kept apart from the moved one, because the right ascension step
  // below needs the cosine at the catalogue epoch.
  const double dec0 = star.dec_deg * kDegToRad;
  const double dec = dec0 + star.pm_dec_mas_yr * kMasToRad * years;
  // The table holds μα cos δ, so dividing by cos δ recovers the change of the angle itself. For
  // Sirius, −546.01 / 0.9577 is about −570.1 mas per year in right ascension.
  const double ra = star.ra_deg * kDegToRad + star.pm_ra_mas_yr * kMasToRad * years / std::cos(dec0);
  Vector3 p{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  // A parallax of zero or less gives no usable distance; the star is then treated as infinitely
  // far and p stays the catalogue direction moved by proper motion.
  if (star.parallax_mas > 0.0) {
    // The star seen from the Earth rather than the barycentre.
    const double distance_au = 1000.0 / star.parallax_mas * kParsecKm / oracle::kAuKm;
    // The offset is the observer's position relative to the Sun, in AU like distance_au. For
    // Sirius, 1000 / 379.21 = 2.637 pc is about 544000 AU, so an offset of 1 AU turns the
    // direction by at most about 0.38″.
    p = p * distance_au - (g.observer.position - g.sun.position);
    // Restores unit length, so the context receives a unit vector with or without a parallax.
    p = p / norm(p);
  }
  return detail::ecliptic_angles(context->star(p));
}

}  // namespace velmor_validation::fixed_stars
