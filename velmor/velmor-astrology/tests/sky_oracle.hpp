#pragma once
// Swiss Ephemeris (DE431 files) beside the analytic sky session, for the tests
// of the searches in time: both read UT1, with Swiss Ephemeris given the
// session's own ΔT so that the two time lines agree.
#include <cmath>

#include <gtest/gtest.h>
#include <swephexp.h>

#include "chart_fixture.hpp"
#include "velmor_sky/instant.hpp"
#include "velmor_sky/session.hpp"

namespace sky_oracle {

// One constant for both fixtures, so that tests reading either can share a unit.
using chart_fixture::kDeg;
inline constexpr double kRadToArcsec = 206264.80624709636;

inline const velmor_sky::session::EphemerisSession& session() {
  static const auto s = *velmor_sky::session::EphemerisSession::open({});
  return s;
}

// UT1 Julian date of an instant; also hands its ΔT to Swiss Ephemeris.
inline double ut1_jd(const velmor_sky::instant::Instant& t) {
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  const auto tt = t.tt();
  const auto ut1 = t.ut1();
  swe_set_delta_t_userdef((tt->jd1() - ut1->jd1()) + (tt->jd2() - ut1->jd2()));
  return ut1->jd1() + ut1->jd2();
}

inline double seconds_apart(double jd_a, double jd_b) { return std::fabs(jd_a - jd_b) * 86400.0; }

inline double arcsec_apart(double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)) * kRadToArcsec; }

inline double longitude(velmor_sky::body::Body body, const velmor_sky::instant::Instant& t) {
  return session().body_apparent(body, t, std::nullopt)->longitude;
}

}  // namespace sky_oracle
