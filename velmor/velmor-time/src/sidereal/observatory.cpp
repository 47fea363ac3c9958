/*
 * Ties one place on Earth to one instant, held as a UT1 and TT pair, and derives the sidereal
 * times and hour angles seen from there. The sidereal times are computed afresh from the stored
 * values on each call, and errors from the sidereal classes pass through unchanged. A separate
 * lookup turns a site name into a Location that can be used for such a context.
 */
#include "velmor_time/sidereal/observatory.hpp"

#include <array>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"

namespace velmor_time::sidereal::observatory {

namespace {

constexpr double kRadToDeg = 57.29577951308232;

struct Site {
  std::string_view name;
  double latitude_deg;   // geodetic, north positive
  double longitude_deg;  // east positive
  double height_m;       // above the WGS84 ellipsoid
};

// Named sites; "greenwich" is Location::greenwich() and not listed here.
constexpr std::array<Site, 4> kSites = {{
    {"vlt", -24.6275, -70.4044, 2635.0},          // ESO Very Large Telescope, Cerro Paranal
    {"keck", 19.8283, -155.4783, 4145.0},         // W. M. Keck Observatory, Mauna Kea
    {"mauna_kea", 19.8283, -155.4783, 4145.0},
    {"palomar", 33.3563, -116.865, 1712.0},       // Palomar Observatory
}};

}  // namespace

std::expected<Location, TimeError> ObservatoryContext::observatory_location(std::string_view name) {
  if (name == "greenwich") return Location::greenwich();
  // Names match exactly, including case, so "VLT" is not found and ends in the error below.
  for (const Site& site : kSites) {
    if (site.name == name) {
      const auto where = Location::from_degrees(site.latitude_deg, site.longitude_deg, site.height_m);
      if (!where) return std::unexpected(TimeError::from_astro_error(where.error()));
      return *where;
    }
  }
  return std::unexpected(TimeError::calculation_error("Unknown observatory: " + std::string(name)));
}

std::expected<gmst::GMST, TimeError> ObservatoryContext::gmst() const { return gmst::GMST::from_ut1_and_tt(ut1_, tt_); }
std::expected<gast::GAST, TimeError> ObservatoryContext::gast() const { return gast::GAST::from_ut1_and_tt(ut1_, tt_); }
std::expected<lmst::LMST, TimeError> ObservatoryContext::lmst() const {
  return lmst::LMST::from_ut1_tt_and_location(ut1_, tt_, location_);
}
std::expected<last::LAST, TimeError> ObservatoryContext::last() const {
  return last::LAST::from_ut1_tt_and_location(ut1_, tt_, location_);
}

// Stops at the first failure, in the order GMST, GAST, LMST, LAST, so a result holds four values
// for the same instant and place.
std::expected<SiderealTimes, TimeError> ObservatoryContext::all_sidereal_times() const {
  const auto g = gmst();
  if (!g) return std::unexpected(g.error());
  const auto a = gast();
  if (!a) return std::unexpected(a.error());
  const auto l = lmst();
  if (!l) return std::unexpected(l.error());
  const auto la = last();
  if (!la) return std::unexpected(la.error());
  return SiderealTimes{*g, *a, *l, *la};
}

std::expected<double, TimeError> ObservatoryContext::hour_angle_to_target(double right_ascension_hours) const {
  const auto la = last();
  if (!la) return std::unexpected(la.error());
  // Local apparent sidereal time minus right ascension, both in hours and not wrapped: LAST 2 h
  // and right ascension 23 h give -21 h, the same direction as 3 h.
  return la->hours() - right_ascension_hours;
}

std::string ObservatoryContext::info() const {
  // Each date is summed into one double for the text, which near JD 2.45 million resolves about 40
  // µs; the stored pair is finer.
  return fmt::format("Observatory at ({:.4f}°, {:.4f}°, {:.0f}m) - UT1: {}, TT: {}", location_.latitude * kRadToDeg,
                     location_.longitude * kRadToDeg, location_.height,
                     platform_base::plain_decimal(ut1_.jd1() + ut1_.jd2()),
                     platform_base::plain_decimal(tt_.jd1() + tt_.jd2()));
}

std::string display(const ObservatoryContext& context) { return context.info(); }

}  // namespace velmor_time::sidereal::observatory
