// Focus: topocentric ecliptic places against Swiss Ephemeris.
//  1. parallax shift (topocentric minus geocentric) of the Moon and the Sun
//     against swe_calc with SEFLG_TOPOCTR at sea level
//  2. distance 0 or 60 au: the input, reduced; latitude 90°: RA unchanged
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_astrology/topocentric.hpp"

namespace {

using velmor_astrology::topocentric::topocentric_ecliptic;

constexpr double kDegTopocentric = 0.017453292519943295;
constexpr double kArcsec = kDegTopocentric / 3600.0;
constexpr double kPiTopocentric = 3.141592653589793;

TEST(Topocentric, ParallaxAgreesWithSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  struct Row {
    const char* name;
    int body;
    double jd_ut;
    double lon_deg, lat_deg;  // observer, east and north positive
    double limit_arcsec;      // see below
  };
  // The model's observer sits on a sphere at its geographic latitude; Swiss
  // Ephemeris puts it on the WGS84 ellipsoid (geocentric latitude up to 11.5′
  // smaller, radius up to 0.34 % shorter) and adds diurnal aberration (up to
  // 0.32″). For the Moon (parallax up to 61′) the difference of the shifts is
  // measured at 12.7″ at worst over these rows, limit 15″; for the Sun (8.8″,
  // aberration dominating) at 0.29″, limit 0.5″.
  const Row rows[] = {
      {"Moon, Lima 1990", SE_MOON, 2447939.2, -77.0428, -12.0464, 15.0},
      {"Moon, Oslo 2024", SE_MOON, 2460400.65, 10.75, 59.91, 15.0},
      {"Moon, Quito 2001", SE_MOON, 2451990.9, -78.5, -0.2, 15.0},
      {"Moon, Cape Town 2015", SE_MOON, 2457100.3, 18.42, -33.92, 15.0},
      {"Moon, Reykjavik 1975", SE_MOON, 2442500.45, -21.9, 64.1, 15.0},
      {"Sun, Lima 1990", SE_SUN, 2447939.2, -77.0428, -12.0464, 0.5},
      {"Sun, Oslo 2024", SE_SUN, 2460400.65, 10.75, 59.91, 0.5},
      {"Sun, Sydney 2010", SE_SUN, 2455300.1, 151.2, -33.87, 0.5},
  };
  double worst_moon = 0.0;
  double worst_sun = 0.0;
  for (const Row& r : rows) {
    char serr[AS_MAXCH] = {0};
    const double jd_et = r.jd_ut + swe_deltat(r.jd_ut);
    double geo[6];
    double topo[6];
    double nut[6];
    ASSERT_GE(swe_calc(jd_et, r.body, SEFLG_SWIEPH, geo, serr), 0) << serr;
    swe_set_topo(r.lon_deg, r.lat_deg, 0.0);
    ASSERT_GE(swe_calc(jd_et, r.body, SEFLG_SWIEPH | SEFLG_TOPOCTR, topo, serr), 0) << serr;
    ASSERT_GE(swe_calc(jd_et, SE_ECL_NUT, 0, nut, serr), 0) << serr;
    const double lst_deg = swe_sidtime(r.jd_ut) * 15.0 + r.lon_deg;  // apparent

    auto [lon, lat] = topocentric_ecliptic(geo[0] * kDegTopocentric, geo[1] * kDegTopocentric, geo[2], r.lat_deg * kDegTopocentric, lst_deg * kDegTopocentric,
                                           nut[0] * kDegTopocentric);
    const double ours_dlon = std::remainder(lon / kDegTopocentric - geo[0], 360.0) * 3600.0;
    const double swe_dlon = std::remainder(topo[0] - geo[0], 360.0) * 3600.0;
    const double ours_dlat = (lat / kDegTopocentric - geo[1]) * 3600.0;
    const double swe_dlat = (topo[1] - geo[1]) * 3600.0;
    const double err = std::fmax(std::fabs(ours_dlon - swe_dlon), std::fabs(ours_dlat - swe_dlat));
    (r.body == SE_MOON ? worst_moon : worst_sun) = std::fmax(r.body == SE_MOON ? worst_moon : worst_sun, err);
    EXPECT_NEAR(ours_dlon, swe_dlon, r.limit_arcsec) << r.name << " (longitude shift, arcsec)";
    EXPECT_NEAR(ours_dlat, swe_dlat, r.limit_arcsec) << r.name << " (latitude shift, arcsec)";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "moon %.3g sun %.3g arcsec", worst_moon, worst_sun);
  RecordProperty("worst_shift_difference", buf);
}

TEST(Topocentric, NoCorrectionOutsideTheDistanceRange) {
  struct Row {
    double distance_au;
  };
  const Row rows[] = {{0.0}, {-1.0}, {60.0}};
  for (const Row& r : rows) {
    auto [lon, lat] = topocentric_ecliptic(-0.5, 0.1, r.distance_au, 0.7, 1.0, 0.409);
    EXPECT_DOUBLE_EQ(lon, 2.0 * kPiTopocentric - 0.5) << r.distance_au;
    EXPECT_EQ(lat, 0.1) << r.distance_au;
  }
}

TEST(Topocentric, PoleObserverCorrectsOnlyDeclination) {
  // At φ = 90° cos φ vanishes, so Δα = 0: the RA of the result is the input's.
  const double eps = 23.44 * kDegTopocentric;
  const double lon0 = 1.2;
  const double lat0 = 0.05;
  auto [lon, lat] = topocentric_ecliptic(lon0, lat0, 0.00257, kPiTopocentric / 2.0, 0.3, eps);
  const auto ra_of = [eps](double l, double b) {
    return std::atan2(std::sin(l) * std::cos(eps) - std::tan(b) * std::sin(eps), std::cos(l));
  };
  EXPECT_NEAR(std::remainder(ra_of(lon, lat) - ra_of(lon0, lat0), 2.0 * kPiTopocentric), 0.0, 1e-12);
  EXPECT_GT(std::fabs(lat - lat0), 10.0 * kArcsec);  // the declination did move
}

}  // namespace
