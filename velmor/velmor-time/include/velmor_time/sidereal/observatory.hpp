#pragma once
// velmor_time::sidereal::observatory — the sidereal times of one instant and place.
//
//   ObservatoryContext(ut1, tt, location)   holds references: it must not
//                                           outlive them (temporaries refused)
//   observatory_location(name)              "vlt", "keck", "mauna_kea",
//                                           "palomar", "greenwich"; exact case
//   gmst(), gast(), lmst(), last()          as the sidereal types compute them
//   all_sidereal_times()                    the four, or the first TimeError
//   hour_angle_to_target(ra_hours)          LAST − RA [h], not reduced
//   info(), display(ctx)                    "Observatory at (… °, … °, … m) - UT1: …, TT: …"

#include <expected>
#include <string>
#include <string_view>

#include "velmor_core/location/core.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_time/scales/tt.hpp"
#include "velmor_time/scales/ut1.hpp"
#include "velmor_time/sidereal/gast.hpp"
#include "velmor_time/sidereal/gmst.hpp"
#include "velmor_time/sidereal/last.hpp"
#include "velmor_time/sidereal/lmst.hpp"

namespace velmor_time::sidereal::observatory {

using velmor_core::location::core::Location;

struct SiderealTimes {
  gmst::GMST gmst;
  gast::GAST gast;
  lmst::LMST lmst;
  last::LAST last;
};

class ObservatoryContext {
 public:
  ObservatoryContext(const scales::ut1::UT1& ut1, const scales::tt::TT& tt, const Location& where)
      : ut1_(ut1), tt_(tt), location_(where) {}
  // The context keeps references: a temporary would dangle.
  ObservatoryContext(const scales::ut1::UT1&&, const scales::tt::TT&, const Location&) = delete;
  ObservatoryContext(const scales::ut1::UT1&, const scales::tt::TT&&, const Location&) = delete;
  ObservatoryContext(const scales::ut1::UT1&, const scales::tt::TT&, const Location&&) = delete;

  // CalculationError "Unknown observatory: Keck" for any other name.
  static std::expected<Location, TimeError> observatory_location(std::string_view name);

  std::expected<gmst::GMST, TimeError> gmst() const;
  std::expected<gast::GAST, TimeError> gast() const;
  std::expected<lmst::LMST, TimeError> lmst() const;
  std::expected<last::LAST, TimeError> last() const;
  std::expected<SiderealTimes, TimeError> all_sidereal_times() const;
  // Hours; negative or beyond 24 as the difference falls (1 h − 23 h = −22 h).
  std::expected<double, TimeError> hour_angle_to_target(double right_ascension_hours) const;
  std::string info() const;

 private:
  const scales::ut1::UT1& ut1_;
  const scales::tt::TT& tt_;
  const Location& location_;
};

std::string display(const ObservatoryContext& context);

}  // namespace velmor_time::sidereal::observatory
