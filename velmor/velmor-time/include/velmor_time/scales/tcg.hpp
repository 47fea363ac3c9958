#pragma once
// velmor_time::scales::tcg — Geocentric Coordinate Time.
//
//   TCG(jd1, jd2)                 two parts as given; no calendar constructor
//   to_tai()                      via TT (IAU 2000 B1.9); always succeeds

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::tcg {

class TCG {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit TCG(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit TCG(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const TCG&) const = default;

  std::expected<tai::TAI, TimeError> to_tai() const;

 private:
  julian::JulianDate jd_;
};

// "TCG JD 2451545.000000000"
std::string display(const TCG& value);

}  // namespace velmor_time::scales::tcg

#include "velmor_time/scales/tai.hpp"
