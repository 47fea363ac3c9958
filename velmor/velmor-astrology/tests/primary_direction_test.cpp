// Focus: primary directions and the mundane (semi-arc) position, on hand-made
// charts whose RAMC, latitude and obliquity are set directly.
//  1. mundane position against swe_house_pos (Placidus) mapped to quadrants
//  2. mundane position at the four angles; NaN when circumpolar
//  3. RightAscension to the MC, 30° east of the meridian: 30 years, Ptolemy and Naibod
//  4. SemiArc from the rising point to the MC: the diurnal semi-arc
//  5. latitude 70°, declination 25°: circumpolar text under SemiArc only
//  6. a sextile gives +60° then −60°; conjunction and opposition one each
//  7. missing promissor and significator texts; labels; directed_longitude at 0 years
//  8. all_directions: conjunctions only, within the limit, sorted by years
//  9. every method: a body directed to its own place has arc 0
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_astrology/mundane.hpp"
#include "velmor_astrology/primary_direction.hpp"

namespace {

using namespace velmor_astrology::primary_direction;
using velmor_astrology::chart::Angle;
using velmor_astrology::chart::NatalChart;
using velmor_astrology::mundane::diurnal_semi_arc_rad;
using velmor_astrology::mundane::natal_mundane_position;
using velmor_astrology::placement::BodyPlacement;

constexpr double kDegPrimaryDirection = 0.017453292519943295;
constexpr double kPiPrimaryDirection = 3.141592653589793;

double reduce(double x) {
  double r = std::fmod(x, 2.0 * kPiPrimaryDirection);
  return r < 0.0 ? r + 2.0 * kPiPrimaryDirection : r;
}

// Right ascension and declination of an ecliptic point (λ, 0) by the
// textbook relation; used only to build fixtures.
void equatorial_of(double lon, double eps, double& ra, double& dec) {
  ra = reduce(std::atan2(std::sin(lon) * std::cos(eps), std::cos(lon)));
  dec = std::asin(std::sin(eps) * std::sin(lon));
}

BodyPlacement on_equator(Body body, double ra, double dec, double lon) {
  BodyPlacement p;
  p.body = body;
  p.right_ascension = ra;
  p.declination = dec;
  p.longitude = lon;
  return p;
}

BodyPlacement on_ecliptic(Body body, double lon, double eps) {
  BodyPlacement p;
  p.body = body;
  p.longitude = lon;
  equatorial_of(lon, eps, p.right_ascension, p.declination);
  return p;
}

NatalChart chart_at(double ramc_deg, double lat_deg, double eps_deg, std::vector<BodyPlacement> placements) {
  NatalChart c;
  c.sidereal_time = ramc_deg * kDegPrimaryDirection;
  c.birth.location.latitude = lat_deg * kDegPrimaryDirection;
  c.obliquity = eps_deg * kDegPrimaryDirection;
  const double ramc = c.sidereal_time;
  const double eps = c.obliquity;
  const double mc = reduce(std::atan2(std::sin(ramc), std::cos(ramc) * std::cos(eps)));
  c.midheaven = Angle::from_radians(mc);
  c.imum_coeli = Angle::from_radians(mc + kPiPrimaryDirection);
  // Ascendant of the horizon and ecliptic (Meeus eq. 14.2 form).
  const double phi = c.birth.location.latitude;
  const double asc =
      std::atan2(-std::cos(ramc), std::sin(eps) * std::tan(phi) + std::cos(eps) * std::sin(ramc));
  c.ascendant = Angle::from_radians(asc);
  c.descendant = Angle::from_radians(asc + kPiPrimaryDirection);
  c.placements = std::move(placements);
  return c;
}

TEST(Mundane, PositionAgreesWithSwissEphemerisPlacidus) {
  // swe_house_pos 'P' gives 1 at the ascendant, 10 at the MC, 7 at the
  // descendant, 4 at the IC, linear in each semi-arc; F = ((13 − h) mod 12)/3.
  // Measured worst 3.1e-9 over these rows (Swiss Ephemeris works in degrees
  // with its own conversions); limit 1e-8.
  struct Row {
    double armc_deg, lat_deg, eps_deg;
  };
  const Row rows[] = {{123.456, -12.05, 23.44}, {10.0, 51.5, 23.4393}, {300.25, 35.0, 23.44}, {200.0, -45.0, 23.45}};
  double worst = 0.0;
  for (const Row& r : rows) {
    for (double lon = 3.0; lon < 360.0; lon += 17.0) {
      double xpin[2] = {lon, 0.0};
      char serr[256] = {0};
      const double h = swe_house_pos(r.armc_deg, r.lat_deg, r.eps_deg, 'P', xpin, serr);
      const double expected = std::fmod(13.0 - h, 12.0) / 3.0;
      double ra = 0.0;
      double dec = 0.0;
      equatorial_of(lon * kDegPrimaryDirection, r.eps_deg * kDegPrimaryDirection, ra, dec);
      const double got = natal_mundane_position(r.armc_deg * kDegPrimaryDirection, ra, dec, r.lat_deg * kDegPrimaryDirection);
      const double d = std::remainder(got - expected, 4.0);
      worst = std::fmax(worst, std::fabs(d));
      EXPECT_NEAR(d, 0.0, 1e-8) << "armc " << r.armc_deg << " lat " << r.lat_deg << " lon " << lon << " h " << h;
    }
  }
  {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", worst);
    RecordProperty("worst_quadrant_difference", buf);
  }
}

TEST(Mundane, PositionAtTheAnglesAndCircumpolar) {
  const double phi = 40.0 * kDegPrimaryDirection;
  const double dec = 10.0 * kDegPrimaryDirection;
  const double dsa = diurnal_semi_arc_rad(dec, phi);
  const double ramc = 1.0;
  struct Row {
    const char* name;
    double ra;
    double expected;
  };
  const Row rows[] = {
      {"upper meridian", ramc, 1.0},
      {"lower meridian", ramc + kPiPrimaryDirection, 3.0},
      {"rising", ramc + dsa, 0.0},
      {"setting", ramc - dsa, 2.0},
  };
  for (const Row& r : rows) {
    const double got = natal_mundane_position(ramc, reduce(r.ra), dec, phi);
    EXPECT_NEAR(std::remainder(got - r.expected, 4.0), 0.0, 1e-12) << r.name;
  }
  EXPECT_TRUE(std::isnan(natal_mundane_position(ramc, ramc, 25.0 * kDegPrimaryDirection, 70.0 * kDegPrimaryDirection)));
}

TEST(PrimaryDirection, ArcsToTheMidheaven) {
  const double eps = 23.44;
  const double ramc = 100.0;
  const double phi = 40.0;
  // A promissor 30° of right ascension east of the meridian, on the ecliptic.
  const double ra_east = (ramc + 30.0) * kDegPrimaryDirection;
  const double lon_east = reduce(std::atan2(std::sin(ra_east), std::cos(ra_east) * std::cos(eps * kDegPrimaryDirection)));
  // A promissor of declination 10° exactly on the rising point (H = −DSA).
  const double dec_rise = 10.0 * kDegPrimaryDirection;
  const double dsa_rise = diurnal_semi_arc_rad(dec_rise, phi * kDegPrimaryDirection);
  struct Row {
    const char* name;
    BodyPlacement promissor;
    DirectionMethod method;
    bool naibod;
    double expected_arc_deg;
    double expected_years;
  };
  const Row rows[] = {
      // The arc is the difference of hour angles: 30°.
      {"RA, Ptolemy", on_ecliptic(Body::Mars, lon_east, eps * kDegPrimaryDirection), DirectionMethod::RightAscension, false, 30.0,
       30.0},
      {"RA, Naibod", on_ecliptic(Body::Mars, lon_east, eps * kDegPrimaryDirection), DirectionMethod::RightAscension, true, 30.0,
       30.0 / 0.9856473},
      // From the rising point to the upper meridian: the diurnal semi-arc.
      {"SemiArc, rising", on_equator(Body::Venus, reduce(ramc * kDegPrimaryDirection + dsa_rise), dec_rise, 0.0),
       DirectionMethod::SemiArc, false, dsa_rise / kDegPrimaryDirection, dsa_rise / kDegPrimaryDirection},
  };
  for (const Row& r : rows) {
    const NatalChart c = chart_at(ramc, phi, eps, {r.promissor});
    auto d = direct(c, r.promissor.body, Significator::Midheaven, r.method, r.naibod);
    ASSERT_TRUE(d.has_value()) << r.name << ": " << display(d.error());
    // 1e-9°: the MC's ecliptic point goes through atan2 twice on its way back
    // to RAMC (last-bit errors of order 1e-14 rad).
    EXPECT_NEAR(d->arc / kDegPrimaryDirection, r.expected_arc_deg, 1e-9) << r.name;
    EXPECT_NEAR(d->years, r.expected_years, 1e-9) << r.name;
    EXPECT_EQ(d->significator, Significator::Midheaven);
    EXPECT_EQ(d->promissor, r.promissor.body);
    EXPECT_EQ(d->naibod, r.naibod);
  }
}

TEST(PrimaryDirection, CircumpolarPromissor) {
  // tan 25° tan 70° = 1.28 > 1: never sets at latitude 70°.
  const NatalChart c = chart_at(50.0, 70.0, 23.44, {on_equator(Body::Sun, 1.0, 25.0 * kDegPrimaryDirection, 1.0)});
  struct Row {
    DirectionMethod method;
    bool fails;
  };
  const Row rows[] = {{DirectionMethod::SemiArc, true},
                      {DirectionMethod::RightAscension, false},
                      {DirectionMethod::ProportionalPole, false}};
  for (const Row& r : rows) {
    auto d = direct(c, Body::Sun, Significator::Ascendant, r.method, false);
    ASSERT_EQ(d.has_value(), !r.fails) << static_cast<int>(r.method);
    if (r.fails) {
      EXPECT_EQ(display(d.error()),
                "house system unavailable here: promissor is circumpolar at the observer's latitude — Placidus "
                "primary directions undefined");
    } else {
      EXPECT_FALSE(std::isnan(d->arc));
    }
  }
}

TEST(PrimaryDirection, AspectPointsInOrder) {
  const double eps = 23.44 * kDegPrimaryDirection;
  const BodyPlacement moon = on_ecliptic(Body::Moon, 200.0 * kDegPrimaryDirection, eps);
  const BodyPlacement sun = on_ecliptic(Body::Sun, 75.0 * kDegPrimaryDirection, eps);
  const NatalChart c = chart_at(100.0, 40.0, 23.44, {sun, moon});
  struct Row {
    AspectKind kind;
    std::vector<double> offsets_deg;
  };
  const Row rows[] = {{AspectKind::Sextile, {60.0, -60.0}},
                      {AspectKind::Conjunction, {0.0}},
                      {AspectKind::Opposition, {180.0}},
                      {AspectKind::Square, {90.0, -90.0}}};
  for (const Row& r : rows) {
    auto list = direct_to_aspect(c, Body::Moon, Significator::of(Body::Sun), r.kind, DirectionMethod::RightAscension,
                                 false);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), r.offsets_deg.size()) << static_cast<int>(r.kind);
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Under equal quadrants the arc is the promissor's RA minus the aspect point's.
      double ra_t = 0.0;
      double dec_t = 0.0;
      equatorial_of(reduce(sun.longitude + r.offsets_deg[i] * kDegPrimaryDirection), eps, ra_t, dec_t);
      const double expected = reduce(moon.right_ascension - ra_t);
      EXPECT_NEAR(std::remainder((*list)[i].arc - expected, 2.0 * kPiPrimaryDirection), 0.0, 1e-12)
          << static_cast<int>(r.kind) << " offset " << r.offsets_deg[i];
      EXPECT_EQ((*list)[i].aspect, r.kind);
    }
  }
}

TEST(PrimaryDirection, TextsLabelsAndLongitudes) {
  const NatalChart c = chart_at(100.0, 40.0, 23.44, {on_ecliptic(Body::Sun, 75.0 * kDegPrimaryDirection, 23.44 * kDegPrimaryDirection)});
  auto missing_promissor = direct(c, Body::Saturn, Significator::Ascendant, DirectionMethod::SemiArc, false);
  ASSERT_FALSE(missing_promissor.has_value());
  EXPECT_EQ(display(missing_promissor.error()), "body could not be computed: Saturn not in chart");
  auto missing_significator = direct(c, Body::Sun, Significator::of(Body::MeanNode), DirectionMethod::SemiArc, false);
  ASSERT_FALSE(missing_significator.has_value());
  EXPECT_EQ(display(missing_significator.error()), "body could not be computed: significator Mean Node not in chart");

  EXPECT_EQ(Significator::from_value(25)->label(), "Imum Coeli");
  EXPECT_EQ(Significator::of(Body::MeanNode).label(), "Mean Node");
  EXPECT_FALSE(Significator::from_value(26).has_value());
  EXPECT_FALSE(Significator::of(Body::Moon).longitude_rad(c).has_value());
  EXPECT_NEAR(*Significator::of(Body::Sun).longitude_deg(c), 75.0, 1e-12);

  // 0 years: the ecliptic longitude of the point itself.
  const BodyPlacement& sun = c.placements[0];
  EXPECT_NEAR(directed_longitude(sun.right_ascension, sun.declination, 0.0, false, true, c.obliquity) / kDegPrimaryDirection, 75.0,
              1e-12);
}

TEST(PrimaryDirection, AllDirectionsAreConjunctionsSortedWithinTheLimit) {
  const double eps = 23.44 * kDegPrimaryDirection;
  const NatalChart c = chart_at(100.0, 40.0, 23.44,
                                {on_ecliptic(Body::Sun, 75.0 * kDegPrimaryDirection, eps), on_ecliptic(Body::Moon, 200.0 * kDegPrimaryDirection, eps),
                                 on_ecliptic(Body::Mars, 310.0 * kDegPrimaryDirection, eps)});
  const double limit = 120.0;
  const std::vector<Direction> all = all_directions(c, DirectionMethod::ProportionalPole, true, limit);
  ASSERT_FALSE(all.empty());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].aspect, AspectKind::Conjunction);
    EXPECT_GE(all[i].years, 0.0);
    EXPECT_LE(all[i].years, limit);
    if (i > 0) {
      EXPECT_LE(all[i - 1].years, all[i].years);
    }
  }
  // 3 promissors × (4 angles + 2 other bodies) pairs, before the limit.
  EXPECT_EQ(all_directions(c, DirectionMethod::ProportionalPole, true, 1e9).size(), 18u);
}

// A promissor that already stands at the significator's place needs no
// rotation: each measure must give arc 0 (mod 2π) in every quadrant. Catches a
// wrong branch or candidate in any of the four constructions.
TEST(PrimaryDirection, EveryMethodGivesZeroToItsOwnPlace) {
  const double eps = 23.44 * kDegPrimaryDirection;
  const DirectionMethod methods[] = {DirectionMethod::SemiArc, DirectionMethod::RightAscension,
                                     DirectionMethod::PrimeVertical, DirectionMethod::ProportionalPole};
  struct Row {
    double ramc_deg, lat_deg, lon_deg;
  };
  // Longitudes east and west of the meridian, above and below the horizon.
  const Row rows[] = {{100.0, 40.0, 130.0}, {100.0, 40.0, 60.0}, {100.0, 40.0, 250.0},
                      {100.0, 40.0, 330.0}, {10.0, -33.0, 200.0}, {275.0, 55.0, 15.0}};
  for (const Row& r : rows) {
    const NatalChart c = chart_at(r.ramc_deg, r.lat_deg, 23.44, {on_ecliptic(Body::Sun, r.lon_deg * kDegPrimaryDirection, eps)});
    for (DirectionMethod m : methods) {
      auto d = direct(c, Body::Sun, Significator::of(Body::Sun), m, false);
      ASSERT_TRUE(d.has_value()) << display(d.error());
      // 1e-9 rad: the prime-vertical solution goes through atan2, acos and asin.
      EXPECT_NEAR(std::remainder(d->arc, 2.0 * kPiPrimaryDirection), 0.0, 1e-9)
          << "method " << static_cast<int>(m) << " ramc " << r.ramc_deg << " lat " << r.lat_deg << " lon " << r.lon_deg;
    }
  }
}

}  // namespace
