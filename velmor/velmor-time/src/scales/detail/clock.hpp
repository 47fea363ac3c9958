#pragma once
// The step of UTC::now after reading the clock, apart so that tests can feed
// it any reading (a clock before 1970 among them).

#include <chrono>

#include "velmor_time/scales/utc.hpp"

namespace velmor_time::scales::detail {

// `since_epoch`: time since 1970-01-01 00:00:00 UTC, every day 86400 s
// (POSIX time: leap seconds are not counted). A negative reading counts as 0.
utc::UTC utc_from_unix_time(std::chrono::nanoseconds since_epoch);

}  // namespace velmor_time::scales::detail
