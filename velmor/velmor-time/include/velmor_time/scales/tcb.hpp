#pragma once
// velmor_time::scales::tcb — Barycentric Coordinate Time.
//
//   TCB(jd1, jd2)                 two parts as given; TCB takes part in no
//                                 conversion

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "velmor_time/errors.hpp"
#include "velmor_time/julian.hpp"
#include "velmor_time/scales/fwd.hpp"

namespace velmor_time::scales::tcb {

class TCB {
 public:
  // Any two parts, kept as given (days).
  constexpr explicit TCB(double jd1, double jd2) noexcept : jd_{jd1, jd2} {}
  constexpr explicit TCB(julian::JulianDate jd) noexcept : jd_(jd) {}

  constexpr julian::JulianDate julian_date() const noexcept { return jd_; }
  constexpr double jd1() const noexcept { return jd_.jd1; }
  constexpr double jd2() const noexcept { return jd_.jd2; }
  bool operator==(const TCB&) const = default;

 private:
  julian::JulianDate jd_;
};

// "TCB JD 2451545.000000000"
std::string display(const TCB& value);

}  // namespace velmor_time::scales::tcb
