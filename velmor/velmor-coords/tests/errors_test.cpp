/*
 * Pins the exact wording of CoordError in its two text forms. A table pairs errors built by the
 * factory functions with the strings that display and debug must return, and one loop compares
 * them, so a changed word, quote or bracket fails the test.
 */
#include <gtest/gtest.h>

#include "velmor_coords/errors.hpp"

namespace {

using velmor_coords::errors::CoordError;

TEST(CoordError, DisplayAndDebugTexts) {
  struct Case {
    CoordError error;
    std::string display;
    std::string debug;
  };
  // The time row builds its expected text from velmor_time's own display and debug, so only the
  // wrapping is fixed here, while the core row spells out the nested message in full.
  // External_library joins its two arguments, "lib" and "bad", into "lib: bad" in both forms.
  const Case cases[] = {
      {CoordError::invalid_coordinate("Zero vector"), "Invalid coordinate: Zero vector", "InvalidCoordinate(\"Zero vector\")"},
      {CoordError::from_time(velmor_time::TimeError::invalid_epoch("far")),
       "Epoch conversion failed: " + velmor_time::display(velmor_time::TimeError::invalid_epoch("far")),
       "EpochConversion(" + velmor_time::debug(velmor_time::TimeError::invalid_epoch("far")) + ")"},
      {CoordError::from_core(velmor_core::errors::AstroError::math_error(
           "validate_declination", velmor_core::errors::MathErrorKind::NotFinite, "Dec not Finite")),
       "Core astronomical calculation failed: Math error in validate_declination (NotFinite): Dec not Finite",
       "CoreCalculation(\"Math error in validate_declination (NotFinite): Dec not Finite\")"},
      {CoordError::invalid_distance("d"), "Invalid distance: d", "InvalidDistance(\"d\")"},
      {CoordError::observer_required(), "Observer location required for topocentric coordinates", "ObserverRequired"},
      {CoordError::not_supported("x"), "Coordinate operation not supported: x", "NotSupported(\"x\")"},
      {CoordError::data_parsing("p"), "Data parsing failed: p", "DataParsing(\"p\")"},
      {CoordError::data_unavailable("u"), "Data not available: u", "DataUnavailable(\"u\")"},
      {CoordError::external_library("lib", "bad"), "External error: lib: bad", "External(\"lib: bad\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

}  // namespace
