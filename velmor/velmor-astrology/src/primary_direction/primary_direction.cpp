// Primary directions by four measures of the daily rotation. The semi-arc
// measure is Placidus's (Placidus de Titis, Primum Mobile, 1657); the others
// follow the classical constructions of the equatorial (Regiomontanus's
// "equal quadrants"), prime-vertical (Campanus) and proportional-pole
// measures. Every arc is the promissor's hour angle moved until it reaches the
// target's position under that measure.
#include "velmor_astrology/primary_direction.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "velmor_astrology/mundane.hpp"

namespace velmor_astrology::primary_direction {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = kPi / 180.0;

using mundane::hour_angle;

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: −π/2 becomes
// 3π/2.
double reduce(double x) {
  double r = std::fmod(x, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

// Wraps a position counted in quadrants, where 4 is a full circle; −0.5 becomes 3.5.
double modulo4(double x) {
  double r = std::fmod(x, 4.0);
  if (r < 0.0) r += 4.0;
  return r;
}

// Keeps asin from returning NaN when a point never rises or sets under the given pole; the
// ascensional difference then stops at ±π/2.
double clamp_unit(double x) { return std::clamp(x, -1.0, 1.0); }

// Right ascension and declination, both in radians.
struct Equatorial {
  double ra;
  double dec;
};

// An ecliptic point of latitude 0: sin δ = sin ε sin λ, tan α = cos ε tan λ.
Equatorial ecliptic_point(double longitude, double obliquity) {
  // atan2 with both terms keeps the quadrant, which the plain tangent formula would lose for
  // longitudes between 90° and 270°.
  return {reduce(std::atan2(std::sin(longitude) * std::cos(obliquity), std::cos(longitude))),
          std::asin(std::sin(obliquity) * std::sin(longitude))};
}

// Degrees of arc per year. Directions divide by it to get years, and directed_longitude multiplies
// by it to go back.
double rate(bool naibod) { return naibod ? kNaibodRate : kPtolemyRate; }

// The aspect points, in degrees from the significator, in the order they are
// directed: +A first, then −A.
struct Offsets {
  // Only the first count entries are meaningful; the 0.0 beside a single aspect is filler.
  double values[2];
  int count;
};

// Conjunction and opposition have one point because plus and minus the angle coincide there. A
// value outside the enumerators is treated as a conjunction.
Offsets offsets_of(AspectKind kind) {
  switch (kind) {
    case AspectKind::Conjunction: return {{0.0, 0.0}, 1};
    case AspectKind::Opposition: return {{180.0, 0.0}, 1};
    case AspectKind::Trine: return {{120.0, -120.0}, 2};
    case AspectKind::Square: return {{90.0, -90.0}, 2};
    case AspectKind::Sextile: return {{60.0, -60.0}, 2};
    case AspectKind::Quincunx: return {{150.0, -150.0}, 2};
    case AspectKind::SemiSextile: return {{30.0, -30.0}, 2};
    case AspectKind::SemiSquare: return {{45.0, -45.0}, 2};
    case AspectKind::Sesquiquadrate: return {{135.0, -135.0}, 2};
    case AspectKind::Quintile: return {{72.0, -72.0}, 2};
    case AspectKind::BiQuintile: return {{144.0, -144.0}, 2};
    case AspectKind::Septile: return {{51.42857142857143, -51.42857142857143}, 2};
  }
  return {{0.0, 0.0}, 1};
}

// The target's hour angle under the promissor's semi-arcs.
double semi_arc_arc(double ramc, double phi, const Equatorial& target, double dsa_p, double nsa_p, double h_p) {
  // The target's position is measured with its own semi-arcs: 0 rising, 1 upper meridian, 2
  // setting, 3 lower meridian. The branches below invert that scale with the promissor's
  // semi-arcs. With a diurnal arc of 100° and a nocturnal one of 80°, 1.5 gives 50°, 2.5 gives
  // 140° and 3.5 gives −140°. A target with no semi-arcs yields NaN, which falls to the last
  // branch and stays NaN.
  const double f = modulo4(mundane::natal_mundane_position(ramc, target.ra, target.dec, phi));
  double h;
  if (f <= 2.0) {
    h = (f - 1.0) * dsa_p;
  } else if (f <= 3.0) {
    h = (f - 2.0) * nsa_p + dsa_p;
  } else {
    h = (f - 3.0) * nsa_p - kPi;
  }
  return h - h_p;
}

// Quadrants here are equal, so scaling to quarters and back changes the target's hour angle by
// whole turns at most: −120° becomes 3.667 quadrants and then 240°. The arc therefore equals the
// promissor's right ascension minus the target's, up to full turns.
double right_ascension_arc(double ramc, const Equatorial& target, double h_p) {
  const double h_t = hour_angle(ramc, target.ra);
  const double q = modulo4(2.0 * h_t / kPi + 1.0);
  return (q - 1.0) * kHalfPi - h_p;
}

// Projects the target onto the prime vertical, then solves for the hour angle at which the
// promissor, keeping its declination, has the same projected angle. The result is NaN when the
// promissor never reaches that angle.
double prime_vertical_arc(double ramc, double phi, const Equatorial& target, double dec_p, double h_p) {
  const double h_t = hour_angle(ramc, target.ra);
  // The first argument is the component toward the zenith and the second the component toward the
  // east, so the angle is 0 at the east point, π/2 on the upper meridian and π at the west point.
  const double f = reduce(std::atan2(std::sin(target.dec) * std::sin(phi) + std::cos(phi) * std::cos(h_t) * std::cos(target.dec),
                                     -std::cos(target.dec) * std::sin(h_t)));
  const double q = modulo4(2.0 * f / kPi);
  const double a = q * kHalfPi;
  double h;
  // At a celestial pole the hour angle has no effect on position, and the tangent below would blow
  // up, so 0 stands in.
  if (std::fabs(std::cos(dec_p)) < 1e-15) {
    h = 0.0;
  } else {
    const double ca = std::cos(phi) * std::cos(a);
    const double r = std::sqrt(ca * ca + std::sin(a) * std::sin(a));
    // Here both arguments of the atan2 for b vanish, so no direction can be taken, and the
    // division by r has to be avoided.
    if (r < 1e-15) {
      h = 0.0;
    } else {
      // Equal projected angles reduce to cos(h − b) = k. Beyond ±1 there is no solution; otherwise
      // b + d and b − d both satisfy it.
      const double k = -std::tan(dec_p) * std::sin(phi) * std::cos(a) / r;
      if (std::fabs(k) > 1.0) {
        h = std::numeric_limits<double>::quiet_NaN();
      } else {
        const double b = std::atan2(std::sin(a), std::cos(phi) * std::cos(a));
        const double d = std::acos(k);
        const double h1 = b + d;
        const double h2 = b - d;
        // The equation cannot tell an angle from its opposite. The score is the promissor's
        // projection along the wanted direction, so the larger one marks the root on the right
        // side; a tie goes to b + d.
        const auto score = [&](double x) {
          return -std::cos(dec_p) * std::sin(x) * std::cos(a) +
                 (std::cos(dec_p) * std::cos(phi) * std::cos(x) + std::sin(dec_p) * std::sin(phi)) * std::sin(a);
        };
        h = score(h2) <= score(h1) ? h1 : h2;
      }
    }
  }
  return h - h_p;
}

// Measures both points under one pole, the target's, and returns the difference of their oblique
// ascensions or descensions.
double proportional_pole_arc(double ramc, double phi, const Equatorial& target, const Equatorial& promissor_point,
                             bool promissor_east) {
  const double md = hour_angle(ramc, target.ra);
  double m = std::fabs(md);
  // Distance is taken from the nearer meridian, upper or lower, so 120° counts as 60°.
  if (m > kHalfPi) m = kPi - m;
  // The pole grows from 0 on the meridian to the full latitude at 90° from it. Halfway, at 45°, a
  // latitude of 45° gives atan(0.5), about 26.6°.
  const double pole = std::atan(m / kHalfPi * std::tan(phi));
  const double ad_t = std::asin(clamp_unit(std::tan(target.dec) * std::tan(pole)));
  const double ad_p = std::asin(clamp_unit(std::tan(promissor_point.dec) * std::tan(pole)));
  // East of the meridian the ascensional difference is subtracted, west of it added. Each point
  // uses its own side, so the promissor may take the other sign.
  const double oa_t = md < 0.0 ? target.ra - ad_t : target.ra + ad_t;
  const double oa_p = promissor_east ? promissor_point.ra - ad_p : promissor_point.ra + ad_p;
  return oa_p - oa_t;
}

}  // namespace

// Values 22 to 25 are the four angles; any other value is read as a Body, here and in
// longitude_rad.
std::string_view Significator::label() const {
  switch (value_) {
    case 22: return "Ascendant";
    case 23: return "Midheaven";
    case 24: return "Descendant";
    case 25: return "Imum Coeli";
    default: return velmor_sky::body::display_name(static_cast<Body>(value_));
  }
}

// Empty only when the significator is a body the chart does not hold; the angles always have a
// longitude.
std::optional<double> Significator::longitude_rad(const chart::NatalChart& chart) const {
  switch (value_) {
    case 22: return chart.ascendant.longitude;
    case 23: return chart.midheaven.longitude;
    case 24: return chart.descendant.longitude;
    case 25: return chart.imum_coeli.longitude;
    default: {
      const placement::BodyPlacement* p = chart.placement(static_cast<Body>(value_));
      if (p == nullptr) return std::nullopt;
      return p->longitude;
    }
  }
}

std::optional<double> Significator::longitude_deg(const chart::NatalChart& chart) const {
  const std::optional<double> r = longitude_rad(chart);
  if (!r) return std::nullopt;
  return *r * kDegreesPerRadian;
}

// Returns one Direction per aspect point, in the order of offsets_of. It takes the placement
// directly, so the promissor need not be looked up in the chart, while a body used as significator
// must be there.
std::expected<std::vector<Direction>, AstrologyError> direct_to_aspect_with_placement(
    const chart::NatalChart& chart, const placement::BodyPlacement& promissor, Significator significator,
    AspectKind aspect, DirectionMethod method, bool naibod) {
  const double phi = chart.birth.location.latitude;
  const double eps = chart.obliquity;
  const double ramc = chart.sidereal_time;
  const double ayanamsha = chart.ayanamsha;

  const double dsa_p = mundane::diurnal_semi_arc_rad(promissor.declination, phi);
  const double nsa_p = mundane::nocturnal_semi_arc_rad(promissor.declination, phi);
  // Only the semi-arc method divides the promissor's day and night arcs, so the other methods go
  // on for a circumpolar promissor.
  if (method == DirectionMethod::SemiArc && (std::isnan(dsa_p) || std::isnan(nsa_p))) {
    return std::unexpected(AstrologyError::house_system_unavailable(
        "promissor is circumpolar at the observer's latitude — Placidus primary directions undefined"));
  }
  const double h_p = hour_angle(ramc, promissor.right_ascension);

  // The ayanamsha is added back before the conversion, because the obliquity formulas need
  // longitudes counted from the equinox. This zero-latitude point serves the proportional-pole
  // method only; the others use the promissor's stored right ascension or declination.
  const Equatorial promissor_point = ecliptic_point(reduce(promissor.longitude + ayanamsha), eps);
  const bool promissor_east = !(hour_angle(ramc, promissor_point.ra) >= 0.0);

  const placement::BodyPlacement* significator_placement = nullptr;
  double s = 0.0;
  if (const std::optional<Body> body = significator.body()) {
    significator_placement = chart.placement(*body);
    if (significator_placement == nullptr) {
      return std::unexpected(AstrologyError::body_unavailable("significator " +
                                                              std::string(velmor_sky::body::display_name(*body)) +
                                                              " not in chart"));
    }
    s = reduce(significator_placement->longitude + ayanamsha);
  } else {
    // The dereference relies on body() being empty only for the four angles, for which
    // longitude_rad always returns a value.
    s = reduce(*significator.longitude_rad(chart) + ayanamsha);
  }

  const double r = rate(naibod);
  const Offsets offsets = offsets_of(aspect);
  std::vector<Direction> out;
  out.reserve(static_cast<std::size_t>(offsets.count));
  for (int i = 0; i < offsets.count; ++i) {
    const double offset = offsets.values[i];
    const Equatorial on_ecliptic = ecliptic_point(reduce(s + offset * kRadiansPerDegree), eps);
    Equatorial target = on_ecliptic;
    // An exact conjunction with a body is directed to its true position, latitude included. Aspect
    // points and angles stay on the ecliptic.
    if (offset == 0.0 && significator_placement != nullptr) {
      target = {significator_placement->right_ascension, significator_placement->declination};
    }
    double arc = 0.0;
    switch (method) {
      case DirectionMethod::SemiArc: arc = semi_arc_arc(ramc, phi, target, dsa_p, nsa_p, h_p); break;
      case DirectionMethod::RightAscension: arc = right_ascension_arc(ramc, target, h_p); break;
      case DirectionMethod::PrimeVertical: arc = prime_vertical_arc(ramc, phi, target, promissor.declination, h_p); break;
      case DirectionMethod::ProportionalPole:
        // This method always takes the ecliptic point, even for a conjunction, to match the
        // promissor's own zero-latitude point.
        arc = proportional_pole_arc(ramc, phi, on_ecliptic, promissor_point, promissor_east);
        break;
    }
    // Arcs are counted forward only, so −10° becomes 350°, which at one degree a year would mean
    // 350 years. A NaN arc passes through into both arc and years.
    arc = reduce(arc);
    out.push_back(Direction{arc, arc * kDegreesPerRadian / r, significator, promissor.body, aspect, method, naibod});
  }
  return out;
}

std::expected<std::vector<Direction>, AstrologyError> direct_to_aspect(const chart::NatalChart& chart, Body promissor,
                                                                       Significator significator, AspectKind aspect,
                                                                       DirectionMethod method, bool naibod) {
  const placement::BodyPlacement* p = chart.placement(promissor);
  if (p == nullptr) {
    return std::unexpected(
        AstrologyError::body_unavailable(std::string(velmor_sky::body::display_name(promissor)) + " not in chart"));
  }
  return direct_to_aspect_with_placement(chart, *p, significator, aspect, method, naibod);
}

// Taking the front element is valid because a conjunction has exactly one aspect point.
std::expected<Direction, AstrologyError> direct(const chart::NatalChart& chart, Body promissor,
                                                Significator significator, DirectionMethod method, bool naibod) {
  auto list = direct_to_aspect(chart, promissor, significator, AspectKind::Conjunction, method, naibod);
  if (!list) return std::unexpected(std::move(list.error()));
  return list->front();
}

// The result follows the order of the angles array below, and one failing angle fails the whole
// call.
std::expected<std::array<Direction, 4>, AstrologyError> directions_to_angles(const chart::NatalChart& chart,
                                                                             Body promissor, DirectionMethod method,
                                                                             bool naibod) {
  std::array<Direction, 4> out{};
  const Significator angles[4] = {Significator::Ascendant, Significator::Midheaven, Significator::Descendant,
                                  Significator::ImumCoeli};
  for (std::size_t i = 0; i < 4; ++i) {
    auto d = direct(chart, promissor, angles[i], method, naibod);
    if (!d) return std::unexpected(std::move(d.error()));
    out[i] = *d;
  }
  return out;
}

// Directs each placement to the four angles and to every other placement. Unlike the
// single-direction calls it reports no errors: combinations that cannot be computed are left out.
std::vector<Direction> all_directions_with_aspects(const chart::NatalChart& chart, DirectionMethod method, bool naibod,
                                                   std::span<const AspectKind> aspects, double max_years) {
  const std::size_t n = chart.placements.size();
  std::vector<Direction> out;
  // An upper limit: each of n promissors meets fewer than n + 4 significators, with at most two
  // points per aspect. Ten placements and one aspect reserve 280.
  out.reserve(aspects.size() * n * (n + 4) * 2);
  const auto keep = [&](const placement::BodyPlacement& p, Significator s) {
    for (AspectKind kind : aspects) {
      auto list = direct_to_aspect_with_placement(chart, p, s, kind, method, naibod);
      if (!list) continue;
      for (const Direction& d : *list) {
        // NaN fails both comparisons, so undefined arcs are dropped here; the sort below depends
        // on that, since NaN would break its ordering. The limit max_years itself is included.
        if (d.years >= 0.0 && d.years <= max_years) out.push_back(d);
      }
    }
  };
  const Significator angles[4] = {Significator::Ascendant, Significator::Midheaven, Significator::Descendant,
                                  Significator::ImumCoeli};
  for (const placement::BodyPlacement& p : chart.placements) {
    for (Significator s : angles) keep(p, s);
    for (const placement::BodyPlacement& q : chart.placements) {
      if (q.body != p.body) keep(p, Significator::of(q.body));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Direction& a, const Direction& b) { return a.years < b.years; });
  return out;
}

std::vector<Direction> all_directions(const chart::NatalChart& chart, DirectionMethod method, bool naibod,
                                      double max_years) {
  const AspectKind conjunction[1] = {AspectKind::Conjunction};
  return all_directions_with_aspects(chart, method, naibod, conjunction, max_years);
}

// Turns years into an arc, shifts the right ascension by it with the declination unchanged, and
// converts the moved point to ecliptic longitude. Converse motion subtracts the arc. No ayanamsha
// is taken off, so the result is counted from the equinox.
double directed_longitude(double right_ascension, double declination, double years, bool converse, bool naibod,
                          double obliquity) {
  const double arc = years * rate(naibod) * kPi / 180.0;
  const double g = reduce(converse ? right_ascension - arc : right_ascension + arc);
  return reduce(std::atan2(std::sin(obliquity) * std::sin(declination) +
                               std::sin(g) * std::cos(obliquity) * std::cos(declination),
                           std::cos(g) * std::cos(declination)));
}

// Follows the same sign rule as proportional_pole_arc: subtract in the east, add from the meridian
// westward. The result is not reduced, so it can fall below 0 or above 2π.
double oblique_ascension_under_pole(double ramc, double right_ascension, double declination, double pole) {
  const double ad = std::asin(clamp_unit(std::tan(declination) * std::tan(pole)));
  return hour_angle(ramc, right_ascension) < 0.0 ? right_ascension - ad : right_ascension + ad;
}

}  // namespace velmor_astrology::primary_direction
