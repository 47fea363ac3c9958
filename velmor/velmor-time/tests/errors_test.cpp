// TimeError: display and debug texts of every kind, and the AstroError bridge.

#include <gtest/gtest.h>

#include "velmor_core/errors.hpp"
#include "velmor_time/errors.hpp"

namespace {

using velmor_time::TimeError;

// The display text puts a prefix for the kind before the raw message, while the debug text puts
// the message in quotes inside the kind's name and escapes it.
TEST(TimeError, DisplayAndDebugTexts) {
  struct Case {
    TimeError error;
    const char* display;
    const char* debug;
  };
  // Invalid date carries no message, so its debug text has no parentheses. The last row covers
  // escaping: display leaves the quotes and backslash alone, debug puts a backslash before each.
  const Case cases[] = {
      {TimeError::invalid_date(), "Invalid date", "InvalidDate"},
      {TimeError::conversion_error("Invalid month: 0"), "Conversion error: Invalid month: 0",
       "ConversionError(\"Invalid month: 0\")"},
      {TimeError::parse_error("Input too long"), "Parse error: Input too long", "ParseError(\"Input too long\")"},
      {TimeError::calculation_error("abc"), "Calculation error: abc", "CalculationError(\"abc\")"},
      {TimeError::invalid_epoch("say \"x\" \\ y"), "Invalid epoch: say \"x\" \\ y",
       "InvalidEpoch(\"say \\\"x\\\" \\\\ y\")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

TEST(TimeError, AnyAstroErrorBecomesCalculationErrorWithItsDisplayText) {
  using velmor_core::errors::AstroError;
  // Three differently built errors must all end as the same kind, so only the text still tells
  // them apart.
  const AstroError astro[] = {
      AstroError::math_error("location_validation", velmor_core::errors::MathErrorKind::InvalidInput, "bad"),
      AstroError::invalid_date(2024, 2, 30, "x"),
      AstroError::data_error("SPK", "read", "short"),
  };
  for (const auto& a : astro) {
    const TimeError t = TimeError::from_astro_error(a);
    EXPECT_EQ(t.kind, velmor_time::TimeErrorKind::CalculationError);
    // The message holds the source's display text without the "Calculation error: " prefix, which
    // display adds later.
    EXPECT_EQ(t.message, display(a));
  }
}

}  // namespace
