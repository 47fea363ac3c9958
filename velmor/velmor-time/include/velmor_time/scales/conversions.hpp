#pragma once
// velmor_time::scales::conversions — which scale converts into which.
//
//   ToTAI   to_tai()   UTC, TT, TCG
//   ToUTC   to_utc()   TAI
//   ToTT    to_tt()    TAI (TDB offers it too, but always refuses: TT from TDB
//                      needs an observer, see tt_tdb::ToTTFromTDB)
//   ToTCG   to_tcg()   TAI
// Each is a concept over the scale values: a conversion not listed does not
// compile (TDB has no to_tai, GPS and TCB convert into nothing). The UT1 and
// TDB conversions are in conversions/utc_ut1.hpp and conversions/tt_tdb.hpp.

#include <concepts>
#include <expected>

#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tai.hpp"
#include "velmor_time/scales/tcg.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/utc.hpp"

namespace velmor_time::scales::conversions {

template <class T>
concept ToTAI = requires(const T& v) {
  { v.to_tai() } -> std::same_as<std::expected<tai::TAI, TimeError>>;
};
template <class T>
concept ToUTC = requires(const T& v) {
  { v.to_utc() } -> std::same_as<std::expected<utc::UTC, TimeError>>;
};
template <class T>
concept ToTT = requires(const T& v) {
  { v.to_tt() } -> std::same_as<std::expected<tt::TT, TimeError>>;
};
template <class T>
concept ToTCG = requires(const T& v) {
  { v.to_tcg() } -> std::same_as<std::expected<tcg::TCG, TimeError>>;
};

}  // namespace velmor_time::scales::conversions
