/*
 * Checks the angle parser against tables of accepted texts, refused texts with their exact
 * messages, and values computed by ERFA. The tables fix how units are chosen: an h mark, a colon
 * form or a bare number means hours of 15° each, while a degree sign or d means degrees. Refusals
 * from parse_angle carry the parse_dms message even when the text is marked in hours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <erfa.h>

#include "velmor_core/angle/format.hpp"

namespace {

using velmor_core::angle::format::parse_angle;
using velmor_core::angle::format::parse_hms;

TEST(ParseAngle, AcceptedTexts) {
  struct Case {
    const char* text;
    double radians;
  };
  // "12h30m" is 12.5 · 15° = 187.5°, or 3.27249 rad. "30m" gives the same value as "30": 30 · 15°
  // = 450°, or 7.85398 rad, which also shows that angles are not wrapped to one turn.
  const Case cases[] = {
      {"12h30m", 3.2724923474893677},
      {"12h30m15.5s", 3.2736195392979477},
      {"12\u02B030\u1D50", 3.2724923474893677},
      {"12:30", 3.2724923474893677},
      {"  12 h 30 m  ", 3.2724923474893677},
      {"-45°30'", -0.7941248096574199},
      {"45d", 0.7853981633974483},
      {"30m", 7.853981633974483},
      {"30", 7.853981633974483},
      {"400d", 400.0 * 0.017453292519943295},
      {"5h-0m", 5.0 * 15.0 * 0.017453292519943295},
      {"+5", 5.0 * 15.0 * 0.017453292519943295},
      {"-5", -5.0 * 15.0 * 0.017453292519943295},
      {"1.5e1h", 15.0 * 15.0 * 0.017453292519943295},
      {".5", 0.5 * 15.0 * 0.017453292519943295},
  };
  for (const auto& c : cases) {
    const auto r = parse_angle(c.text);
    ASSERT_TRUE(r.has_value()) << c.text << ": " << display(r.error());
    // Exact equality, so a parser change that alters only the rounding of the last bit fails here.
    EXPECT_EQ(*r, c.radians) << c.text;
  }
  // Negative zero compares equal to 0.0, so only signbit shows that the minus sign was kept.
  const double neg_zero = *parse_angle("-0");
  EXPECT_TRUE(neg_zero == 0.0 && std::signbit(neg_zero));
}

// "+-5" read as +5 hours, and "nan" or "inf" came back as a NaN or infinite
// angle. A second sign and every non-finite number are refused now.
TEST(ParseAngle, ContradictorySignsAndNonFiniteNumbersAreRefused) {
  struct Case {
    const char* text;
    const char* component;  // the parse_dms message
  };
  // The message names the component that failed: "1:nan" breaks at the second, hence arcminutes.
  // "1e400" is beyond the range of a double, while "1e308h" is finite as a number and overflows
  // only when multiplied by 15.
  const Case cases[] = {
      {"+-5", "Invalid degrees"},       {"-+5", "Invalid degrees"},      {"--5", "Invalid degrees"},
      {"+ -5", "Invalid degrees"},      {"inf", "Invalid degrees"},      {"-Infinity", "Invalid degrees"},
      {"NaN", "Invalid degrees"},       {"1e400", "Invalid degrees"},    {"1:nan", "Invalid arcminutes"},
      {"1:2:inf", "Invalid arcseconds"}, {"1e308h", "Invalid degrees"},  {"nan°", "Invalid degrees"},
  };
  for (const auto& c : cases) {
    const auto r = parse_angle(c.text);
    ASSERT_FALSE(r.has_value()) << c.text << " gave " << *r;
    EXPECT_EQ(display(r.error()), std::string("Math error in parse_dms (InvalidInput): ") + c.component) << c.text;
  }
  // The largest finite angles still read: hours that stay finite times 15.
  EXPECT_TRUE(std::isfinite(*parse_angle("1e306h")));
  // Degrees take no factor of 15, so a number refused as hours is still accepted here.
  EXPECT_TRUE(std::isfinite(*parse_angle("1e308d")));
}

TEST(ParseAngle, RefusedTexts) {
  struct Case {
    const char* text;
    const char* display;
  };
  // Several rows sit next to an accepted form: "5h-1m" is refused though "5h-0m" is read, and the
  // prime U+2032 is refused though the ASCII apostrophe is read. The value 60 is outside the range
  // for both arcminutes and arcseconds.
  const Case cases[] = {
      {"12.5:30", "Math error in parse_dms (InvalidInput): Cannot mix fractional degrees with arcminutes/arcseconds"},
      {"10:60", "Math error in parse_dms (InvalidInput): Arcminutes must be in range [0, 60)"},
      {"1:2:3:4", "Math error in parse_dms (InvalidInput): Too many components (max 3: degrees, arcminutes, arcseconds)"},
      {"", "Math error in parse_dms (InvalidInput): Empty string"},
      {"   ", "Math error in parse_dms (InvalidInput): Empty string"},
      {"-", "Math error in parse_dms (InvalidInput): Empty string"},
      {"::", "Math error in parse_dms (InvalidInput): Empty string"},
      {"45°30\u2032", "Math error in parse_dms (InvalidInput): Invalid arcminutes"},
      {"5h-1m", "Math error in parse_dms (InvalidInput): Invalid degrees"},
      {"1:2:x", "Math error in parse_dms (InvalidInput): Invalid arcseconds"},
      {"1:2:60", "Math error in parse_dms (InvalidInput): Arcseconds must be in range [0, 60)"},
      {"1 000", "Math error in parse_dms (InvalidInput): Invalid degrees"},
      {"0x10", "Math error in parse_dms (InvalidInput): Invalid degrees"},
      {".", "Math error in parse_dms (InvalidInput): Invalid degrees"},
  };
  for (const auto& c : cases) {
    const auto r = parse_angle(c.text);
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(display(r.error()), c.display) << c.text;
  }
  // parse_hms called directly reports under its own name and speaks of hours and minutes; it does
  // not fall back to degrees for a text with a degree sign.
  EXPECT_EQ(display(parse_hms("-45°30'").error()), "Math error in parse_hms (InvalidInput): Invalid hours");
  EXPECT_EQ(display(parse_hms("1h60m").error()), "Math error in parse_hms (InvalidInput): Minutes must be in range [0, 60)");
}

// eraTf2a and eraAf2a sum the same components in another order; 1e-15 rad.
TEST(ParseAngle, AgreesWithErfa) {
  // The sign is held apart from the integer a because "-0°1'" has a zero first component, and an
  // int cannot hold a negative zero.
  struct Case {
    const char* text;
    char sign;
    int a, b;
    double c;
    bool hours;
  };
  const Case cases[] = {
      {"12h30m15.5s", '+', 12, 30, 15.5, true},  {"23:59:59.999", '+', 23, 59, 59.999, true},
      {"-45°30'12\"", '-', 45, 30, 12.0, false}, {"-0°1'", '-', 0, 1, 0.0, false},
      {"359d59m59.9s", '+', 359, 59, 59.9, false},  // d is no hours separator: read as degrees
  };
  // hours selects the ERFA routine and must match the unit the parser picks from the text; a wrong
  // flag would put the expected value off by a factor of 15.
  for (const auto& c : cases) {
    double want = 0.0;
    if (c.hours) {
      ASSERT_EQ(eraTf2a(c.sign, c.a, c.b, c.c, &want), 0);
    } else {
      ASSERT_GE(eraAf2a(c.sign, c.a, c.b, c.c, &want), 0);
    }
    const auto got = parse_angle(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_NEAR(*got, want, 1e-15) << c.text;
  }
}

}  // namespace
