// States that were not states: records evaluated outside [−1, 1], with a
// RADIUS of 0 or NaN, with coefficients that are not numbers, or past their
// own segment; and files that are no SPK kernel at all. Each fixture is the
// one-record kernel below with one word changed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "jpl/kernel_fixtures.hpp"

namespace {

using namespace jpl_fixtures;

// Segment 10/0 over [−100, 100] s: one record (MID 0, RADIUS 100, x = 5,
// y = 10, z = −5) at words 385–389, then INIT, INTLEN, RSIZE, N at 390–393.
// Its summary's end epoch is the double at byte 1056.
Bytes kernel() { return w::kernel_bytes(std::vector{constant_type2(10, 0, -100.0, 100.0, -100.0, 200.0, {5.0})}); }

std::string outcome(const Bytes& b, double jd = 2451545.0) {
  auto spk = spk_of(b);
  if (!spk) return display(spk.error());
  auto st = spk->compute_state(10, 0, jd);
  if (!st) return display(st.error());
  return "x = " + std::to_string(st->position[0]);
}

TEST(SpkFaults, RecordsThatGiveNoStateAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::int64_t word;  // 1-based word set to `value`; 0: none
    double value;
    std::string want;
  };
  const std::string record = "Invalid SPK data: Type 2 record 0 of body 10: ";
  const Case cases[] = {
      {"intact", 0, 0.0, "x = 5.000000"},
      {"RADIUS 0 gave NaN states", 386, 0.0, record + "RADIUS 0"},
      {"RADIUS NaN", 386, nan, record + "a word that is not a finite number"},
      {"RADIUS negative", 386, -100.0, record + "RADIUS -100"},
      {"a coefficient NaN", 387, nan, record + "a word that is not a finite number"},
      {"MID infinite", 385, INFINITY, record + "a word that is not a finite number"},
      {"MID far off: s = 10", 385, -1000.0, record + "epoch outside the record (normalised time 10)"},
      {"a huge but finite coefficient stays a value", 387, 1.7e308, "x = " + std::to_string(1.7e308)},
  };
  for (const auto& c : cases) {
    Bytes b = kernel();
    if (c.word != 0) put_f64(b, word_at(c.word), c.value);
    EXPECT_EQ(outcome(b), c.want) << c.what;
  }
}

// At open: an end epoch beyond the records extrapolated to 1.5e25 km, N
// larger than the records read the trailer and the next segment as
// coefficients, INTLEN 0 put every epoch in record 0.
TEST(SpkFaults, SegmentLayoutsThatDisagreeWithTheirArrayAreRefusedAtOpen) {
  const std::string segment = "Invalid SPK data: segment 1 (body 10): ";
  struct Case {
    const char* what;
    std::size_t byte;
    double value;
    std::string want;
  };
  const Case cases[] = {
      {"end epoch beyond the records", 1056, 1e7, segment + "its epochs -100..10000000 reach past its records' -100..100"},
      {"start epoch before INIT", 1048, -1e3, segment + "its epochs -1000..100 reach past its records' -100..100"},
      {"N larger than the records", word_at(393), 3.0, segment + "N × RSIZE + 4 = 19 words, but the array has 9"},
      {"N not whole", word_at(393), 1.5, segment + "N 1.5 is not a whole number of records"},
      {"RSIZE larger than the record", word_at(392), 8.0, segment + "N × RSIZE + 4 = 12 words, but the array has 9"},
      {"INTLEN 0", word_at(391), 0.0, segment + "INTLEN 0 is not positive"},
      {"INTLEN NaN", word_at(391), std::numeric_limits<double>::quiet_NaN(), segment + "INTLEN NaN is not positive"},
      {"INIT infinite", word_at(390), -INFINITY, segment + "INIT -inf is not finite"},
      {"epochs reversed", 1048, 200.0, segment + "its epochs are not an interval"},
  };
  for (const auto& c : cases) {
    Bytes b = kernel();
    put_f64(b, c.byte, c.value);
    EXPECT_EQ(outcome(b), c.want) << c.what;
  }
}

TEST(SpkFaults, FilesThatAreNoSpkKernelAreRefused) {
  Bytes pck = kernel();
  std::memcpy(pck.data(), "DAF/PCK ", 8);
  EXPECT_EQ(outcome(pck), "Invalid SPK format: not an SPK kernel: identification word \"DAF/PCK \"");
  Bytes nd3 = kernel();
  put_i32(nd3, 8, 3);
  EXPECT_EQ(outcome(nd3), "Invalid SPK format: not an SPK kernel: ND = 3, NI = 6 (SPK has 2 and 6)");
  // NSUM beyond the 25 summaries of five words that a record holds.
  Bytes nsum = kernel();
  put_f64(nsum, 1040, 26.0);
  EXPECT_EQ(outcome(nsum), "Invalid SPK data: Summary record 2 claims 26 summaries, more than the 25 a record holds");
}

}  // namespace
