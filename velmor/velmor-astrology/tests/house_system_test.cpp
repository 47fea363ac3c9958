// Focus: the house-system layer over the reference cusps: Whole Sign built
// here, the dispatch to the seven other systems, refusals and containment.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "velmor_astrology/house_system.hpp"

namespace {

using velmor_astrology::house_system::Houses;
using velmor_astrology::house_system::HouseSystem;

constexpr double kDegHouseSystem = 0.017453292519943295;
constexpr double kEps = 23.44 * kDegHouseSystem;

// With ε = 0 and φ = 0 the ecliptic is the equator and the Ascendant is θ + 90°,
// which places it exactly where a case wants it.
struct CuspCase {
  const char* name;
  HouseSystem system;
  double theta_deg;
  std::vector<double> expected_cusps_deg;  // house 1 … 12
};

TEST(HouseSystem, CuspsOfTheBuiltInAndEqualSystems) {
  const std::vector<CuspCase> cases = {
      // 1. Ascendant 15° Leo (135°): sign cusps from 120°, the twelfth at 90°.
      {"whole sign, Asc 135", HouseSystem::WholeSign, 45.0, {120, 150, 180, 210, 240, 270, 300, 330, 0, 30, 60, 90}},
      // 2. Ascendant 350°: the second cusp wraps to 20°.
      {"equal, Asc 350", HouseSystem::Equal, 260.0, {350, 20, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320}},
      // 3. Ascendant 0° exactly: whole sign starts at Aries.
      {"whole sign, Asc 0", HouseSystem::WholeSign, 270.0, {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}},
  };
  for (const CuspCase& c : cases) {
    auto h = Houses::compute(c.system, c.theta_deg * kDegHouseSystem, 0.0, 0.0);
    ASSERT_TRUE(h.has_value()) << c.name;
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_NEAR(h->cusps[i] / kDegHouseSystem, c.expected_cusps_deg[i], 1e-9) << c.name << " cusp " << i + 1;
    }
    EXPECT_EQ(h->system, c.system) << c.name;
  }
  auto ws = Houses::compute(HouseSystem::WholeSign, 45.0 * kDegHouseSystem, 0.0, 0.0);
  EXPECT_NEAR(ws->ascendant / kDegHouseSystem, 135.0, 1e-12);  // the Ascendant itself, not the sign start
}

// Each system against swe_houses_armc with its letter: catches a wrong
// mapping of the enumeration. Tolerance 1e-8°: the reference cusps agree with
// Swiss Ephemeris to that level (their own tests).
TEST(HouseSystem, DispatchAgreesWithSwissEphemeris) {
  struct Row {
    HouseSystem system;
    int letter;
  };
  const Row rows[] = {{HouseSystem::WholeSign, 'W'},  {HouseSystem::Equal, 'E'},    {HouseSystem::Porphyry, 'O'},
                      {HouseSystem::Placidus, 'P'},   {HouseSystem::Koch, 'K'},     {HouseSystem::Regiomontanus, 'R'},
                      {HouseSystem::Campanus, 'C'},   {HouseSystem::Topocentric, 'T'}};
  const double armc = 123.456;
  const double lat = -12.05;
  for (const Row& r : rows) {
    double cusps[13];
    double ascmc[10];
    ASSERT_EQ(swe_houses_armc(armc, lat, 23.44, r.letter, cusps, ascmc), OK);
    auto h = Houses::compute(r.system, armc * kDegHouseSystem, lat * kDegHouseSystem, kEps);
    ASSERT_TRUE(h.has_value()) << static_cast<char>(r.letter);
    for (int i = 0; i < 12; ++i) {
      const double d = std::remainder(h->cusps[i] / kDegHouseSystem - cusps[i + 1], 360.0);
      EXPECT_NEAR(d, 0.0, 1e-8) << static_cast<char>(r.letter) << " cusp " << i + 1;
    }
    EXPECT_NEAR(std::remainder(h->ascendant / kDegHouseSystem - ascmc[0], 360.0), 0.0, 1e-8);
    EXPECT_NEAR(std::remainder(h->midheaven / kDegHouseSystem - ascmc[1], 360.0), 0.0, 1e-8);
  }
}

TEST(HouseSystem, RefusalsNameTheReason) {
  struct Row {
    HouseSystem system;
    double lat_deg;
    const char* expected;  // empty: succeeds
  };
  const Row rows[] = {
      {HouseSystem::Placidus, 67.0, "house system unavailable here: Placidus undefined inside the polar circle"},
      {HouseSystem::Placidus, 66.0, ""},  // 66 < 90 − 23.44
      {HouseSystem::Koch, -70.0, "house system unavailable here: Koch undefined inside the polar circle"},
      {HouseSystem::Topocentric, 70.0, "house system unavailable here: Polich-Page undefined inside the polar circle"},
      {HouseSystem::WholeSign, 70.0, ""},
      {HouseSystem::Regiomontanus, 80.0, ""},
      {HouseSystem::Campanus, 89.9, ""},
  };
  for (const Row& r : rows) {
    auto h = Houses::compute(r.system, 1.0, r.lat_deg * kDegHouseSystem, kEps);
    if (std::string(r.expected).empty()) {
      EXPECT_TRUE(h.has_value()) << r.lat_deg;
    } else {
      ASSERT_FALSE(h.has_value()) << r.lat_deg;
      EXPECT_EQ(velmor_astrology::error::display(h.error()), r.expected);
    }
  }
}

TEST(HouseSystem, ContainmentOnCuspsThatWrap) {
  Houses h;
  const double cusps_deg[12] = {350, 20, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320};
  for (int i = 0; i < 12; ++i) h.cusps[static_cast<std::size_t>(i)] = cusps_deg[i] * kDegHouseSystem;
  struct Row {
    double lon_deg;
    int house;
  };
  const Row rows[] = {
      {355.0, 1}, {10.0, 1}, {20.0, 2},  // a cusp opens its own house
      {-10.0, 1},                        // read as 350°
      {350.0, 1}, {349.999, 12}, {725.0, 1},
  };
  for (const Row& r : rows) EXPECT_EQ(h.house_containing(r.lon_deg * kDegHouseSystem), r.house) << r.lon_deg;
  Houses degenerate;  // twelve cusps at 0: every house empty
  EXPECT_EQ(degenerate.house_containing(1.0), 12);
}

}  // namespace
