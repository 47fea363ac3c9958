/*
 * Pins the exact texts, kinds and exit codes that the error type, the angle validators and the
 * float comparison helpers produce. Errors are built through the AstroError factories or come back
 * from a validator inside std::expected, and are then compared as rendered text or field by field.
 * The comparison helpers report a failure by ending the process, so their failing paths run as
 * death tests. Wording, punctuation and rounding are part of what is checked, so a changed message
 * breaks a test here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmor_core/angle/core.hpp"
#include "velmor_core/angle/validate.hpp"
#include "velmor_core/errors.hpp"
#include "velmor_core/float_cmp.hpp"

namespace {

using velmor_core::errors::AstroError;
using velmor_core::errors::MathErrorKind;
namespace v = velmor_core::angle::validate;

TEST(AstroError, DisplayAndDebugTexts) {
  struct Case {
    AstroError error;
    const char* display;
    const char* debug;
  };
  // The display text carries the message raw, while the debug text quotes it and escapes quotes,
  // newlines and tabs but leaves characters such as ° and π alone. Month and day are padded to two
  // digits and the year is not, so year -44 gives -44-03-15.
  const Case cases[] = {
      {AstroError::math_error("validate_longitude", MathErrorKind::NotFinite, "Lon not finite"),
       "Math error in validate_longitude (NotFinite): Lon not finite",
       "MathError { operation: \"validate_longitude\", kind: NotFinite, message: \"Lon not finite\" }"},
      {AstroError::math_error("location_validation", MathErrorKind::InvalidInput, "Longitude must be finite"),
       "Math error in location_validation (InvalidInput): Longitude must be finite",
       "MathError { operation: \"location_validation\", kind: InvalidInput, message: \"Longitude must be finite\" }"},
      {AstroError::invalid_date(2024, 2, 30, "x"), "Invalid date 2024-02-30: x",
       "InvalidDate { year: 2024, month: 2, day: 30, message: \"x\" }"},
      {AstroError::invalid_date(-44, 3, 15, "Ides"), "Invalid date -44-03-15: Ides",
       "InvalidDate { year: -44, month: 3, day: 15, message: \"Ides\" }"},
      {AstroError::external_library_error("eraDat", -1, "bad year"), "External library error in eraDat: status -1 - bad year",
       "ExternalLibraryError { function: \"eraDat\", status_code: -1, message: \"bad year\" }"},
      {AstroError::data_error("SPK", "read", "say \"hi\"\n"), "Data error (SPK - read): say \"hi\"\n",
       "DataError { file_type: \"SPK\", operation: \"read\", message: \"say \\\"hi\\\"\\n\" }"},
      {AstroError::calculation_error("nutation", "45° π\t"), "Calculation error in nutation: 45° π\t",
       "CalculationError { context: \"nutation\", message: \"45° π\\t\" }"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

// Casting 0 to 6 ties each name to its enumerator's numeric value, so inserting or reordering
// enumerators fails here even if every name is still right.
TEST(MathErrorKind, NamesInOrder) {
  const char* names[] = {"Overflow", "Underflow", "PrecisionLoss", "DivisionByZero", "InvalidInput", "NotFinite", "OutOfRange"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(to_string(static_cast<MathErrorKind>(i)), names[i]);
}

struct Refusal {
  const char* operation;
  MathErrorKind kind;
  const char* message;
};

// An ASSERT leaves this helper alone, not the calling test, so later refusals are still checked.
// The first one must precede r.error(), which needs an expected without a value, and the second
// guards the dereferences of m.
void expect_refusal(const std::expected<double, AstroError>& r, const Refusal& want) {
  ASSERT_FALSE(r.has_value());
  const auto* m = r.error().as<velmor_core::errors::MathError>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->operation, want.operation);
  EXPECT_EQ(m->kind, want.kind);
  EXPECT_EQ(m->message, want.message);
}

TEST(AngleValidate, AcceptsAndReduces) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(*v::validate_declination(1.5707963267948966, false), 1.5707963267948966);
  EXPECT_EQ(*v::validate_declination(-1.5707963267948966, false), -1.5707963267948966);
  EXPECT_EQ(*v::validate_declination(3.0, true), 3.0);
  // A quarter turn below zero gains a full turn: -π/2 + 2π = 3π/2, about 4.712.
  EXPECT_DOUBLE_EQ(*v::validate_longitude(-1.5707963267948966, true), 4.71238898038469);
  // The reduced range is half open, so a full turn comes back as 0 and not as 2π.
  EXPECT_EQ(*v::validate_longitude(6.283185307179586, true), 0.0);
  EXPECT_EQ(*v::validate_longitude(7.0, true), 7.0 - 6.283185307179586);
  EXPECT_EQ(*v::validate_longitude(3.141592653589793, false), 3.141592653589793);
  // -0.0 == 0.0 holds, so signbit is needed to show that the sign of zero survives the reduction.
  const double neg_zero = *v::validate_right_ascension(-0.0);
  EXPECT_TRUE(neg_zero == 0.0 && std::signbit(neg_zero));
  EXPECT_EQ(*v::validate_right_ascension(-1.0), 6.283185307179586 - 1.0);

  // The next double above π/2 is already refused, so the limit has no tolerance. The message
  // rounds to two decimals and therefore shows 90.00°, the same as the limit itself.
  expect_refusal(v::validate_declination(std::nextafter(1.5707963267948966, 2.0), false),
                 {"validate_declination", MathErrorKind::OutOfRange, "Dec 90.00° out of range [-90°, +90°]"});
  expect_refusal(v::validate_declination(3.2, true),
                 {"validate_declination", MathErrorKind::OutOfRange, "Dec 183.35° out of range [-180°, +180°]"});
  // Latitude is refused under the declination validator's operation name and wording, so the error
  // text does not tell which of the two was called.
  expect_refusal(v::validate_latitude(std::nan("")),
                 {"validate_declination", MathErrorKind::NotFinite, "Dec not Finite"});
  expect_refusal(v::validate_longitude(inf, true), {"validate_longitude", MathErrorKind::NotFinite, "Lon not finite"});
  expect_refusal(v::validate_longitude(3.2, false), {"validate_longitude", MathErrorKind::OutOfRange, "Lon out of range"});
  expect_refusal(v::validate_right_ascension(std::nan("")),
                 {"validate_right_ascension", MathErrorKind::NotFinite, "RA Not Finite"});
}

TEST(Angle, DisplayInDegrees) {
  // 0.5 rad × 180/π = 28.6478898, printed with six decimals.
  EXPECT_EQ(display(velmor_core::angle::core::Angle{0.5}), "28.647890°");
  EXPECT_EQ(display(velmor_core::angle::core::Angle{-3.141592653589793}), "-180.000000°");
}

TEST(FloatCmp, PassesWithinTheDistance) {
  using namespace velmor_core::float_cmp;
  // Passes with a limit of 0 although ulp_distance counts 1 between the two zeros, so equal values
  // are accepted whatever their distance.
  assert_ulp_le(0.0, -0.0, 0, "zeros");
  assert_ulp_le(1.0, std::nextafter(1.0, 2.0), 1, "next");
  assert_float_eq(-2.0, std::nextafter(std::nextafter(-2.0, 0.0), 0.0), 2);
  // The two zeros count as separate steps. A span from -1 to 1 therefore includes one step for
  // crossing zero, and starting at -0.0 costs one more than starting at 0.0.
  EXPECT_EQ(ulp_distance(0.0, -0.0), 1u);
  EXPECT_EQ(ulp_distance(-1.0, 1.0), ulp_distance(-1.0, 0.0) + ulp_distance(0.0, 1.0));
  EXPECT_EQ(ulp_distance(-0.0, 1.0), ulp_distance(0.0, 1.0) + 1);
}

TEST(FloatCmpDeathTest, StopsWith101) {
  using namespace velmor_core::float_cmp;
  const double next = std::nextafter(1.0, 2.0);
  // EXPECT_EXIT runs the statement in a child process and matches its stderr against the pattern,
  // hence the escaped parentheses. The hexadecimal bit patterns show the single-ulp difference
  // that a shorter decimal print could hide.
  EXPECT_EXIT(assert_ulp_le(1.0, next, 0, "obliquity"), testing::ExitedWithCode(101),
              "errors_test.cpp:[0-9]+:\nobliquity: ULP=1 exceeds 0, a=1 \\(0x3ff0000000000000\\) "
              "b=1.0000000000000002 \\(0x3ff0000000000001\\)");
  // From 0.25 to 0.5 is one whole binade, 2^52 = 4503599627370496 steps. Without a label the line
  // starts directly with ULP.
  EXPECT_EXIT(assert_float_eq(0.5, 0.25, 3), testing::ExitedWithCode(101),
              "\nULP=4503599627370496 exceeds 3, a=0.5 \\(0x3fe0000000000000\\) b=0.25 \\(0x3fd0000000000000\\)");
  // Non-finite input is refused whatever the limit, and the labelled and unlabelled helpers word
  // it differently.
  EXPECT_EXIT(assert_float_eq(std::nan(""), std::nan(""), 100), testing::ExitedWithCode(101),
              "assertion failed: a.is_finite\\(\\) && b.is_finite\\(\\)");
  EXPECT_EXIT(assert_ulp_le(1.0, HUGE_VAL, 100, "ra"), testing::ExitedWithCode(101), "non-finite value in ra");
}

}  // namespace
