// Obliquity and ecliptic of date against ERFA (eraObl06, eraNut06a), the
// ayanamshas against Swiss Ephemeris swe_get_ayanamsa_ex, and the fixed values
// and edge cases of the rotation and the longitudes.

#include <erfa.h>
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>

#include "detail/sidereal.hpp"
#include "velmor_validation/sidereal.hpp"

namespace {

namespace s = velmor_validation::sidereal;
using s::Ayanamsha;
using s::TT;
using s::Vector3;

constexpr double kTwoPiSidereal = 6.283185307179586;
constexpr double kRadToArcsecSidereal = 206264.80624709636;

// true_obliquity_iau2006a = eraObl06 + Δε of eraNut06a (same model, same
// order of terms): difference measured at most 5.6e-17 rad (rounding),
// tolerance 1e-15 rad (0.2 µas).
TEST(Sidereal, TrueObliquityIsErfaObl06PlusNut06aDeps) {
  const double epochs[][2] = {{2451545.0, 0.0},       {2451545.0, 0.375},   {2415020.5, 0.25},
                              {2488069.5, -0.125},    {2305447.5, 0.0},     {2634166.5, 0.5},
                              {2451545.0 - 20 * 36525.0, 0.0}};
  for (const auto& e : epochs) {
    const TT tt(e[0], e[1]);
    double dpsi = 0.0, deps = 0.0;
    eraNut06a(e[0], e[1], &dpsi, &deps);
    const double want = eraObl06(e[0], e[1]) + deps;
    const auto got = s::true_obliquity_iau2006a(tt);
    ASSERT_TRUE(got.has_value()) << e[0] << " + " << e[1];
    EXPECT_NEAR(*got, want, 1e-15) << e[0] << " + " << e[1];
    EXPECT_NEAR(s::detail::mean_obliquity_iau2006(s::detail::centuries(tt)), eraObl06(e[0], e[1]), 1e-15);
  }
}

TEST(Sidereal, ValuesAtJ2000) {
  const TT j2000(2451545.0, 0.0);
  EXPECT_EQ(s::detail::mean_obliquity_iau2006(0.0), 84381.406 * 4.84813681109536e-6);
  EXPECT_EQ(s::lahiri_ayanamsha(j2000), 0.416317269591447);
}

TEST(Sidereal, FarEpochFallsBackOnTheMeanObliquity) {
  const TT far(2451545.0 + 25.0 * 36525.0, 0.0);
  const auto eps = s::true_obliquity_iau2006a(far);
  ASSERT_FALSE(eps.has_value());
  EXPECT_EQ(eps.error(),
            "nutation failed: InvalidEpoch(\"Epoch too far from J2000.0 for nutation model: 25.0 centuries\")");
  const double mean = s::detail::mean_obliquity_iau2006(25.0);
  const Vector3 pole = s::tet_equatorial_to_ecliptic_of_date({0.0, 0.0, 1.0}, far);
  EXPECT_EQ(pole.y, std::sin(mean));
  EXPECT_EQ(pole.z, std::cos(mean));
  // sidereal_longitude answers too: the equinox direction of date is at
  // λ = 0, so the result is 2π minus the ayanamsha.
  EXPECT_NEAR(s::sidereal_longitude(Ayanamsha::Lahiri, {1.0, 0.0, 0.0}, far),
              kTwoPiSidereal - std::fmod(s::lahiri_ayanamsha(far), kTwoPiSidereal), 1e-12);
}

TEST(Sidereal, RotationToTheEclipticOfDate) {
  const TT tt(2460000.5, 0.0);
  const double e = *s::true_obliquity_iau2006a(tt);
  const Vector3 x = s::tet_equatorial_to_ecliptic_of_date({2.5, 0.0, 0.0}, tt);
  EXPECT_EQ(x, (Vector3{2.5, 0.0, 0.0}));
  const Vector3 pole = s::tet_equatorial_to_ecliptic_of_date({0.0, 0.0, 1.0}, tt);
  EXPECT_EQ(pole.x, 0.0);
  EXPECT_EQ(pole.y, std::sin(e));
  EXPECT_EQ(pole.z, std::cos(e));
  // The ecliptic pole of date (0, −sin ε, cos ε) goes to +z.
  const Vector3 ep = s::tet_equatorial_to_ecliptic_of_date({0.0, -std::sin(e), std::cos(e)}, tt);
  EXPECT_NEAR(ep.z, 1.0, 1e-16);
}

TEST(Sidereal, EclipticLonLatEdges) {
  struct Row {
    Vector3 v;
    double lon, lat;
  } rows[] = {
      {{-1.0, -0.0, 0.0}, M_PI, 0.0},            // atan2 gives −π, 2π is added
      {{1.0, -1e-300, 0.0}, kTwoPiSidereal, 0.0},        // tiny negative value rounds to 2π
      {{0.0, 0.0, 0.0}, 0.0, 0.0},               // atan2(0, 0)
      {{0.0, 1.0, 1.0}, M_PI / 2.0, M_PI / 4.0},
  };
  for (const auto& r : rows) {
    const auto [lon, lat] = s::ecliptic_lon_lat(r.v);
    EXPECT_EQ(lon, r.lon) << r.v.x << "," << r.v.y << "," << r.v.z;
    EXPECT_NEAR(lat, r.lat, 1e-16);
  }
}

// A vector at tropical longitude λ of date (latitude 0) on true-equator axes.
Vector3 at_longitude(double lambda, double eps) {
  return {std::cos(lambda), std::sin(lambda) * std::cos(eps), std::sin(lambda) * std::sin(eps)};
}

TEST(Sidereal, SiderealLongitudeAtTheAyanamsha) {
  const TT tt(2451545.0, 0.0);
  const double eps = *s::true_obliquity_iau2006a(tt);
  const double a = s::lahiri_ayanamsha(tt);
  // 0 up to the rounding of the constructed vector (which may land on 2π − 1e-16).
  EXPECT_NEAR(std::remainder(s::lahiri_sidereal_longitude(at_longitude(a, eps), tt), kTwoPiSidereal), 0.0, 1e-15);
  const double below = s::lahiri_sidereal_longitude(at_longitude(a - 1e-9, eps), tt);
  EXPECT_NEAR(below, kTwoPiSidereal - 1e-9, 1e-14);
  EXPECT_LT(below, kTwoPiSidereal);
}

// The eight kinds against Swiss Ephemeris swe_get_ayanamsa_ex. At J2000.0
// the stored values are Swiss Ephemeris's true ayanamshas (nutation in
// longitude included): measured 1.1e-4″, tolerance 1e-3″. Away from J2000 the
// change since J2000 is the IAU 2006 precession in longitude, compared with
// the change of Swiss Ephemeris's mean ayanamsha (SEFLG_NONUT) over
// 1900–2100: measured 9e-4″ (0.038″ for De Luce, whose Swiss Ephemeris
// definition carries its own epoch), tolerances 2e-3″ and 0.05″.
TEST(Sidereal, AyanamshasAgreeWithSwissEphemeris) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const struct {
    Ayanamsha kind;
    int sidm;
  } kinds[] = {{Ayanamsha::Lahiri, SE_SIDM_LAHIRI},         {Ayanamsha::FaganBradley, SE_SIDM_FAGAN_BRADLEY},
               {Ayanamsha::DeLuce, SE_SIDM_DELUCE},         {Ayanamsha::Raman, SE_SIDM_RAMAN},
               {Ayanamsha::UshaShashi, SE_SIDM_USHASHASHI}, {Ayanamsha::Krishnamurti, SE_SIDM_KRISHNAMURTI},
               {Ayanamsha::DjwhalKhul, SE_SIDM_DJWHAL_KHUL}, {Ayanamsha::Yukteshwar, SE_SIDM_YUKTESHWAR}};
  const double j2000 = 2451545.0;
  for (const auto& k : kinds) {
    swe_set_sid_mode(k.sidm, 0, 0);
    char err[AS_MAXCH] = {};
    double swe_true = 0.0, swe_mean0 = 0.0;
    ASSERT_GE(swe_get_ayanamsa_ex(j2000, SEFLG_SWIEPH, &swe_true, err), 0) << err;
    ASSERT_GE(swe_get_ayanamsa_ex(j2000, SEFLG_SWIEPH | SEFLG_NONUT, &swe_mean0, err), 0) << err;
    const double ours0 = s::ayanamsha(k.kind, TT(j2000, 0.0)) * kRadToArcsecSidereal;
    EXPECT_NEAR(ours0, swe_true * 3600.0, 1e-3) << "kind " << static_cast<int>(k.kind);
    const double drift_tol = k.kind == Ayanamsha::DeLuce ? 0.05 : 2e-3;
    for (double year = 1900.0; year <= 2100.0; year += 10.0) {
      const double jd = j2000 + (year - 2000.0) * 365.25;
      double swe_mean = 0.0;
      ASSERT_GE(swe_get_ayanamsa_ex(jd, SEFLG_SWIEPH | SEFLG_NONUT, &swe_mean, err), 0) << err;
      const double ours = s::ayanamsha(k.kind, TT(jd, 0.0)) * kRadToArcsecSidereal;
      EXPECT_NEAR(ours - ours0, (swe_mean - swe_mean0) * 3600.0, drift_tol)
          << "kind " << static_cast<int>(k.kind) << " year " << year;
    }
  }
}

}  // namespace
