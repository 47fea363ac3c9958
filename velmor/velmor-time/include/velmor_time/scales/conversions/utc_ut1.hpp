#pragma once
// velmor_time::scales::conversions::utc_ut1 — UTC and UT1 for a given UT1−UTC.
//
//   ToUT1WithDUT1 / ToUTCWithDUT1 / ToUTCViaTAI    the conversions a scale offers
//   adjust_dut1_for_leap_second(a, b, dut1)        DUT1 [s] as SOFA ut1utc ramps
//                                                  it across a leap-second day

#include <concepts>
#include <expected>

#include "velmor_time/errors.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_time::scales::conversions::utc_ut1 {

template <class T>
concept ToUT1WithDUT1 = requires(const T& v, double dut1) {
  { v.to_ut1_with_dut1(dut1) } -> std::same_as<std::expected<ut1::UT1, TimeError>>;
};
template <class T>
concept ToUTCWithDUT1 = requires(const T& v, double dut1) {
  { v.to_utc_with_dut1(dut1) } -> std::same_as<std::expected<utc::UTC, TimeError>>;
};
template <class T>
concept ToUTCViaTAI = requires(const T& v, double dut1) {
  { v.to_utc_via_tai_with_dut1(dut1) } -> std::same_as<std::expected<utc::UTC, TimeError>>;
};

// The UT1 parts in big-first order (larger magnitude first) and UT1−UTC [s];
// the result is unchanged when no leap second lies within a few days.
std::expected<double, TimeError> adjust_dut1_for_leap_second(double ut1_big, double ut1_small, double dut1_seconds);

}  // namespace velmor_time::scales::conversions::utc_ut1
