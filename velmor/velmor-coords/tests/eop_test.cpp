// Earth-orientation records, the finals2000A reader, the built-in rows and
// interpolation. Oracles: the IERS files themselves (finals2000A.txt here and
// the excerpts astropy ships for its own tests) and astropy's IERS-B
// interpolation, which also takes the leap second out of UT1−UTC.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <erfa.h>
#include <fmt/format.h>

#include "velmor_coords/eop.hpp"

namespace {

using velmor_coords::eop::EopProvider;
using velmor_coords::eop::interpolate::EopInterpolator;
using velmor_coords::eop::interpolate::InterpolationMethod;
using velmor_coords::eop::record::EopParameters;
using velmor_coords::eop::record::EopRecord;
using velmor_coords::errors::CoordErrorKind;
namespace parse = velmor_coords::eop::parse;
namespace bundled = velmor_coords::eop::bundled;

// Binary mode hands carriage returns and a byte-order mark to the parser unchanged. A file that
// cannot be opened is reported here without ending the test, and the caller then gets an empty
// string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dereferences the result unchecked, so callers must pass values that EopRecord::create accepts;
// refusals are tested by calling create itself.
EopRecord rec(double mjd, double xp, double yp = 0.0, double ut1 = 0.0, double lod = 0.0) {
  return *EopRecord::create(mjd, xp, yp, ut1, lod);
}

TEST(EopRecord, StoresScaledIntegers) {
  const EopRecord r = rec(59000, 0.1, 0.3, -0.2, 0.001);
  // Angles are held as whole steps of 1e-7″ and times as whole steps of 1e-7 s: 0.1″ becomes
  // 1000000 and an LOD of 0.001 s becomes 10000.
  EXPECT_EQ(r.xp, 1000000);
  EXPECT_EQ(r.yp, 3000000);
  EXPECT_EQ(r.ut1_utc, -2000000);
  EXPECT_EQ(r.lod, 10000);
  // Elements 2 and 3 turn to 1 below when CIP offsets and pole rates are attached. Element 5
  // differs with the source of the record: 3 for one made by create, 1 for a parsed finals row, 0
  // for a C04 row.
  EXPECT_EQ(r.flags, (velmor_coords::eop::record::Flags{1, 1, 0, 0, 1, 3}));
  const EopParameters p = r.decode(59000);
  // Compared exactly: decoding 1000000 steps must give back the very double 0.1, with no error
  // left by the scaling.
  EXPECT_EQ(p.xp, 0.1);
  EXPECT_EQ(p.ut1_utc, -0.2);
  EXPECT_FALSE(p.dx.has_value());

  const auto offsets = rec(59000, 0).with_cip_offsets(0.1234, -0.5);
  // CIP offsets come in milliarcseconds and are stored in steps of 1e-4 mas, so 0.1234 mas is
  // 1234.
  EXPECT_EQ(*offsets->dx, 1234);
  EXPECT_EQ(*offsets->dy, -5000);
  EXPECT_EQ(offsets->flags[2], 1);
  EXPECT_EQ(*rec(59000, 0).with_cip_offsets(5.0, -5.0)->dx, 50000);  // kept, not clamped to 16 bits
  // 1000 mas is the last value accepted, since 1000.5 is refused in the next test; the stored
  // −10000000 needs a field wider than 16 bits.
  EXPECT_EQ(*rec(59000, 0).with_cip_offsets(1000.0, -1000.0)->dy, -10000000);
  const auto rates = rec(59000, 0).with_pole_rates(0.00012345, -0.5);
  // 0.00012345″/day is 1234.5 steps of 1e-7″, a tie.
  EXPECT_EQ(*rates->xrt, 1235);  // half away from zero
  EXPECT_EQ(rates->flags[3], 1);
}

TEST(EopRecord, RefusesOutOfRange) {
  struct Case {
    std::expected<EopRecord, velmor_coords::errors::CoordError> result;
    const char* display;
  };
  // The results are computed while the table is built; the loop then checks that each one failed
  // and that its text names the quantity, the offending value and the unit.
  const Case cases[] = {
      {EopRecord::create(1, 6.5, 0, 0, 0), "Invalid coordinate: X polar motion out of range: 6.5 arcsec"},
      {EopRecord::create(1, 0, -7, 0, 0), "Invalid coordinate: Y polar motion out of range: -7 arcsec"},
      {EopRecord::create(1, 0, 0, 1.5, 0), "Invalid coordinate: UT1-UTC out of range: 1.5 sec"},
      {EopRecord::create(1, 0, 0, 0, 0.02), "Invalid coordinate: LOD out of range: 0.02 sec"},
      {EopRecord::create(std::nan(""), 0, 0, 0, 0), "Invalid coordinate: MJD must be finite: NaN"},
      // NaN passed every range test (fabs(NaN) > limit is false) and was stored as 0.
      {EopRecord::create(1, std::nan(""), 0, 0, 0), "Invalid coordinate: X polar motion out of range: NaN arcsec"},
      {EopRecord::create(1, 0, 0, -INFINITY, 0), "Invalid coordinate: UT1-UTC out of range: -inf sec"},
      {EopRecord::create(1, 0, 0, 0, std::nan("")), "Invalid coordinate: LOD out of range: NaN sec"},
      {rec(1, 0).with_cip_offsets(std::nan(""), 0), "Invalid coordinate: CIP dX out of range: NaN mas"},
      {rec(1, 0).with_pole_rates(0, std::nan("")), "Invalid coordinate: Pole rate yrt out of range: NaN arcsec/day"},
      {rec(1, 0).with_cip_offsets(1000.5, 0), "Invalid coordinate: CIP dX out of range: 1000.5 mas"},
      {rec(1, 0).with_cip_offsets(0, -1001), "Invalid coordinate: CIP dY out of range: -1001 mas"},
      {rec(1, 0).with_pole_rates(2, 0), "Invalid coordinate: Pole rate xrt out of range: 2 arcsec/day"},
      {rec(1, 0).with_pole_rates(0, 1.25), "Invalid coordinate: Pole rate yrt out of range: 1.25 arcsec/day"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.display;
    EXPECT_EQ(display(c.result.error()), c.display);
  }
  // The limits belong to the accepted range: 6″ of polar motion, 1 s of UT1−UTC and 0.01 s of LOD,
  // with either sign for the pole.
  EXPECT_TRUE(EopRecord::create(1, 6, -6, 1, 0.01).has_value());
}

TEST(EopParameters, SPrimeAndText) {
  EXPECT_EQ(velmor_coords::eop::record::s_prime_for_mjd(51544.5), 0.0);
  // MJD 88069.5 is 36525 days after MJD 51544.5 (J2000.0), exactly one Julian century, so the
  // linear drift of −47 µas per century gives −47 µas, or −2.2786e-10 rad.
  EXPECT_NEAR(velmor_coords::eop::record::s_prime_for_mjd(88069.5), -47e-6 * 4.84813681109536e-6, 1e-22);
  EXPECT_NEAR(velmor_coords::eop::record::s_prime_for_mjd(88069.5), -2.2786e-10, 1e-14);
  // One date before J2000.0, where s′ is positive, the zero itself and two later dates, all
  // compared with ERFA's routine.
  for (double mjd : {37665.0, 51544.5, 60310.25, 88069.5}) {
    EXPECT_NEAR(velmor_coords::eop::record::s_prime_for_mjd(mjd), eraSp00(2400000.5, mjd), 1e-24) << mjd;
  }
  const EopParameters p = rec(59000.25, 0.1, -0.3, 0.0123456789).decode(59000.25);
  // 59000.25 prints as 59000.2 because .25 is exact in binary and the tie goes to the even digit.
  // UT1−UTC was rounded on storage, 123456.789 steps becoming 123457, hence 0.0123457.
  EXPECT_EQ(display(p), "EOP(MJD=59000.2, xp=0.100000\", yp=-0.300000\", UT1-UTC=0.0123457s)");
}

TEST(FinalsParser, LinesAndColumns) {
  // Bulletin A columns of a real line (astropy's 2016-02 excerpt, first row).
  const std::string full =
      "16 2 1 57359.00 I -0.003225 0.000031  0.299494 0.000025  I 0.0262864 0.0000042  1.3154 0.0035  I    -0.094"
      "    0.119    -0.077    0.029";
  // The reader goes by byte columns, not by the spaces between fields: the MJD sits at [7, 15), xp
  // at [18, 27), and so on, so the spacing inside the literal matters.
  const auto r = parse::parse_finals_line(full);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mjd, 57359.0);
  EXPECT_EQ(r->xp, -32250);
  EXPECT_EQ(r->yp, 2994940);
  EXPECT_EQ(r->ut1_utc, 262864);
  // The file gives LOD in milliseconds: 1.3154 ms is 0.0013154 s, or 13154 steps of 1e-7 s.
  EXPECT_EQ(r->lod, 13154);  // 1.3154 ms
  // −0.094 mas is −940 steps of 1e-4 mas. The 0.119 that follows it in the line is skipped, and dY
  // is read from the −0.077.
  EXPECT_EQ(*r->dx, -940);
  EXPECT_EQ(*r->dy, -770);
  EXPECT_EQ(r->flags, (velmor_coords::eop::record::Flags{1, 1, 1, 0, 0, 1}));

  // LOD starts at byte 79, so a line cut to 79 bytes is the shortest valid row: it ends after the
  // UT1 columns, gets an LOD of 0 and has no CIP offsets. One byte less is refused.
  const auto short79 = parse::parse_finals_line(full.substr(0, 79));
  ASSERT_TRUE(short79);
  EXPECT_EQ(short79->lod, 0);
  EXPECT_FALSE(short79->dx);
  EXPECT_FALSE(parse::parse_finals_line(full.substr(0, 78)));
  std::string no_mjd = full;
  // Eight blanks for eight characters keep the other columns in place, so the blank date is the
  // one reason for the refusal.
  no_mjd.replace(7, 8, "        ");
  EXPECT_FALSE(parse::parse_finals_line(no_mjd));
  std::string split_char = full;
  split_char.replace(13, 3, "\xC2\xB0 ");  // a two-byte character across the MJD column's end
  EXPECT_FALSE(parse::parse_finals_line(split_char.substr(0, 15) + full.substr(16)));

  // A line that cannot be read is passed over, and the text as a whole fails when no record is
  // left. The two line endings, \n and \r\n, are both tried.
  const auto none = parse::parse_finals(no_mjd + "\n" + no_mjd + "\r\n");
  ASSERT_FALSE(none);
  EXPECT_EQ(display(none.error()), "Data parsing failed: No valid records found in finals2000A data");
  // The second row has no newline after it and must still be read; its LOD of 0 shows which of the
  // two rows survived.
  const auto crlf = parse::parse_finals(full + "\r\n" + full.substr(0, 79));
  ASSERT_TRUE(crlf);
  ASSERT_EQ(crlf->size(), 1u);  // one day: the later row stands
  EXPECT_EQ(crlf->front().lod, 0);
}

// "nan" in any field was read, passed the range tests and was stored as 0;
// MJDs far outside the series or between days were taken as rows.
TEST(FinalsParser, RowsThatNameNoDayOrHoldNoNumberAreRefused) {
  const std::string full =
      "16 2 1 57359.00 I -0.003225 0.000031  0.299494 0.000025  I 0.0262864 0.0000042  1.3154 0.0035  I    -0.094"
      "    0.119    -0.077    0.029";
  // Overwrites as many bytes as the field has and so keeps the length of the line. A field given
  // here must fill its column, for example nine characters for xp at [18, 27), or digits of the
  // old value would stay beside the new one.
  auto with = [&](std::size_t at, std::string_view field) {
    std::string line = full;
    line.replace(at, field.size(), field);
    return line;
  };
  struct Case {
    std::string line;
    const char* display;
  };
  // Two layers refuse these rows. Text that is no finite plain number, or a date that is no day of
  // the series, is a parsing error naming the columns or the date; an xp of −7 reads well as a
  // number and is refused by the range test of EopRecord, with that test's message.
  const Case cases[] = {
      {with(18, "      nan"), "Data parsing failed: xp columns [18, 27) hold no number"},
      {with(37, "     -inf"), "Data parsing failed: yp columns [37, 46) hold no number"},
      {with(58, "       nan"), "Data parsing failed: UT1-UTC columns [58, 68) hold no number"},
      {with(79, "    nan"), "Data parsing failed: LOD columns [79, 86) hold no number"},
      {with(97, "      nan"), "Data parsing failed: dX columns [97, 106) hold no number"},
      {with(116, "      inf"), "Data parsing failed: dY columns [116, 125) hold no number"},
      {with(18, "    1e300"), "Data parsing failed: xp columns [18, 27) hold no number"},
      {with(18, "   -7.000"), "Invalid coordinate: X polar motion out of range: -7 arcsec"},
      {with(7, "   nan  "), "Data parsing failed: MJD columns [7, 15) hold no number"},
      {with(7, "    12.0"), "Data parsing failed: MJD 12 outside 36934..88069"},
      {with(7, "99999.00"), "Data parsing failed: MJD 99999 outside 36934..88069"},
      {with(7, "57359.50"), "Data parsing failed: MJD 57359.5 is not a whole day"},
      {with(18, "    x.xxx"), "Data parsing failed: xp columns [18, 27) hold no number"},
      {full.substr(0, 60), "Data parsing failed: line of 60 bytes, shorter than the 79 of a row"},
  };
  for (const auto& c : cases) {
    const auto r = parse::parse_finals_line(c.line);
    ASSERT_FALSE(r) << c.line;
    EXPECT_EQ(display(r.error()), c.display) << c.line;
  }
  // The span's ends are rows.
  EXPECT_TRUE(parse::parse_finals_line(with(7, "36934.00")));
  // Both ends of 36934..88069 are inclusive, and their .00 passes the whole-day test that refuses
  // 57359.50.
  EXPECT_TRUE(parse::parse_finals_line(with(7, "88069.00")));
}

// A second row for a day already read stayed beside the first, and the
// Lagrange weights of two equal abscissas are 0/0: a NaN returned as a value.
TEST(FinalsParser, ARepeatedDayReplacesTheEarlierRow) {
  std::string text;
  // Six consecutive days, 57359 to 57364, enough for a five-point window. The widths in {:5} and
  // {:9.6f} keep the MJD and xp in their fixed columns.
  for (int day = 0; day < 6; ++day) {
    text += fmt::format("16 2 1 {:5}.00 I {:9.6f} 0.000031  0.299494 0.000025  I 0.0262864 0.0000042  1.3154 "
                        "0.0035  I    -0.094    0.119    -0.077    0.029\n",
                        57359 + day, 0.001 * day);
  }
  // A second row for the third day, 57361, with an xp of 0.5 where the first one had 0.002, so the
  // value found later tells which row was kept.
  const std::string revised = fmt::format("16 2 1 {:5}.00 I {:9.6f} 0.000031  0.299494 0.000025  I 0.0262864 "
                                          "0.0000042  1.3154 0.0035  I    -0.094    0.119    -0.077    0.029\n",
                                          57361, 0.5);
  auto provider = EopProvider::from_finals_str(text + revised);
  ASSERT_TRUE(provider);
  auto e = EopInterpolator::create(*parse::parse_finals(text + revised));
  // Seven rows went in and six days come out.
  ASSERT_EQ(e.records.size(), 6u);
  EXPECT_EQ(e.get(57361)->xp, 0.5);
  e.method = InterpolationMethod::Lagrange5;
  // Halfway between 57361 and 57362 the window takes in the repeated day, so a duplicate left in
  // the list would reach the weights.
  const auto between = e.get(57361.5);
  ASSERT_TRUE(between);
  EXPECT_TRUE(std::isfinite(between->xp));
  EXPECT_TRUE(std::isfinite(provider->get(57361.5)->xp));
}

// A byte-order mark before the first row hid its date columns by three bytes.
TEST(FinalsParser, AByteOrderMarkNoLongerDropsTheFirstRow) {
  const std::string row =
      "16 2 1 57359.00 I -0.003225 0.000031  0.299494 0.000025  I 0.0262864 0.0000042  1.3154 0.0035  I    -0.094"
      "    0.119    -0.077    0.029";
  const auto records = parse::parse_finals("\xEF\xBB\xBF" + row + "\n");
  ASSERT_TRUE(records) << display(records.error());
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().mjd, 57359.0);
}

// The whole finals2000A file: 19,955 dated rows with values; they must
// equal the built-in finals rows, which were read from the same file by an
// independent tool.
TEST(FinalsParser, WholeFileMatchesBuiltInRows) {
  const auto records = parse::parse_finals(read_file(std::string(VELMOR_TEST_DATA_DIR) + "/finals2000A.txt"));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 19955u);
  const auto rows = platform_iers_data::finals();
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(rows.size(), records->size());
  int beyond_16_bits = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const EopRecord& r = (*records)[i];
    ASSERT_EQ(r.mjd, rows[i].mjd);
    // 5e-8 is half a storage step of 1e-7, the largest error that rounding to the step can make.
    // For the offsets below, half of 1e-4 mas is 5e-5 in the same way.
    ASSERT_NEAR(r.xp_arcsec(), rows[i].xp, 5e-8);
    ASSERT_NEAR(r.ut1_utc_seconds(), rows[i].ut1_utc, 5e-8);
    ASSERT_NEAR(r.lod_seconds(), rows[i].lod, 5e-8);
    // Rows whose built-in offsets are both zero are not compared, so the optional offsets are
    // dereferenced just where the built-in series has a value.
    if (rows[i].dx != 0.0 || rows[i].dy != 0.0) {
      ASSERT_NEAR(*r.dx_mas(), rows[i].dx, 5e-5) << r.mjd;
      ASSERT_NEAR(*r.dy_mas(), rows[i].dy, 5e-5) << r.mjd;
      // Adds 1 when either offset is larger than 32767 steps of 1e-4 mas, the most that a signed
      // 16-bit integer holds.
      beyond_16_bits += std::fabs(rows[i].dx) > 3.2767 || std::fabs(rows[i].dy) > 3.2767;
    }
  }
  // Those rows were clamped to ±3.2767 mas by a 16-bit field.
  EXPECT_EQ(beyond_16_bits, 178);
}

TEST(FinalsParser, AstropyExcerpts) {
  struct Case {
    const char* file;
    std::size_t records;
    double first_mjd, xp, yp, ut1_utc;
  };
  const Case cases[] = {
      {"finals2000A-2016-02-30-test", 181, 57359, -0.003225, 0.299494, 0.0262864},
      {"finals2000A-2016-04-30-test", 180, 57419, -0.003225, 0.299494, 0.0262864},
      {"iers_a_excerpt", 60, 57048, 0.002902, 0.302160, -0.4867876},
  };
  for (const auto& c : cases) {
    const auto records = parse::parse_finals(read_file(std::string(VELMOR_ASTROPY_IERS_DIR) + "/tests/data/" + c.file));
    ASSERT_TRUE(records) << c.file;
    // The count guards against rows being dropped or added without notice; the values below check
    // the first row alone.
    EXPECT_EQ(records->size(), c.records) << c.file;
    const EopParameters first = records->front().decode(records->front().mjd);
    EXPECT_EQ(first.mjd, c.first_mjd);
    // Exact equality is fair here: the file's six or seven decimals are whole storage steps, for
    // example 0.302160″ is 3021600, so nothing is lost on the way in.
    EXPECT_EQ(first.xp, c.xp);
    EXPECT_EQ(first.yp, c.yp);
    EXPECT_EQ(first.ut1_utc, c.ut1_utc);
  }
}

TEST(BundledData, CombinedSeriesCoversItsSpan) {
  const auto combined = bundled::load_bundled_combined();
  ASSERT_TRUE(combined);
  // The C04 rows come first, 22248 days from 37665 to 59912, and finals rows fill the remaining
  // 1726 days from 59913 to 61638, so the two sources never overlap.
  ASSERT_EQ(combined->size(), 22248u + 1726u);
  EXPECT_EQ(combined->front().mjd, 37665.0);
  EXPECT_EQ(combined->back().mjd, 61638.0);
  // Element 5 tells the sources apart after the join: 0 at the C04 end and 1 at the finals end.
  EXPECT_EQ(combined->front().flags[5], 0);
  EXPECT_EQ(combined->back().flags[5], 1);
  // Steps of exactly one day leave no gap and no repeated day, also at the seam between the two
  // sources.
  for (std::size_t i = 1; i < combined->size(); ++i) ASSERT_EQ((*combined)[i].mjd, (*combined)[i - 1].mjd + 1.0);
  EXPECT_EQ(bundled::bundled_time_span(), (std::pair{37665.0, 61638.0}));
  const auto provider = EopProvider::bundled();
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->time_span(), (std::pair{37665.0, 61638.0}));
  EXPECT_EQ(EopProvider::bundled_c04()->time_span(), (std::pair{37665.0, 59912.0}));
  // Four C04 rows exceed ±3.2767 mas in their pole offsets; they load whole.
  const auto c04 = bundled::load_bundled_c04();
  ASSERT_TRUE(c04);
  EXPECT_EQ(c04->size(), 22248u);
}

TEST(EopInterpolator, Lookups) {
  // The records are given out of order, so the span and the lookups below also test that create
  // sorts them. Day 60008 stands six days after its neighbour to open a gap that is too wide.
  EopInterpolator e = EopInterpolator::create({rec(60002, 0.3, 0.3), rec(60000, 0.1, 0.2, 0.0, 0.001),
                                               rec(60001, 0.2, 0.4, 0.0, 0.003), rec(60008, 0.4)});
  EXPECT_EQ(e.time_span(), (std::pair{60000.0, 60008.0}));
  const auto exact = e.get(60001);
  EXPECT_EQ(exact->xp, 0.2);
  EXPECT_EQ(exact->mjd, 60001);
  // Halfway between 60000 and 60001 the result is the mean of the two rows: xp (0.1 + 0.2) / 2 and
  // LOD (0.001 + 0.003) / 2. Four records are too few for Lagrange5, so this is the default linear
  // method.
  const auto mid = e.get(60000.5);
  EXPECT_NEAR(mid->xp, 0.15, 1e-15);
  EXPECT_NEAR(mid->yp, 0.3, 1e-15);
  EXPECT_NEAR(mid->lod, 0.002, 1e-15);

  struct Case {
    double mjd;
    const char* display;
  };
  // 60004 falls between 60002 and 60008, a gap of 6 days against a limit of 5. Dates outside the
  // span are refused, not extrapolated, and 60009.25 prints as 60009.2 because the tie goes to the
  // even digit.
  const Case refusals[] = {
      {60004, "Data not available: Gap of 6.0 days exceeds maximum interpolation gap of 5.0 days"},
      {59999, "Data not available: MJD 59999.0 is before first available record (MJD 60000.0)"},
      {60009.25, "Data not available: MJD 60009.2 is after last available record (MJD 60008.0)"},
      {std::nan(""), "Invalid coordinate: MJD must be finite: NaN"},
  };
  for (const auto& c : refusals) EXPECT_EQ(display(e.get(c.mjd).error()), c.display);
  EopInterpolator five = EopInterpolator::create({rec(1, 0.1), rec(6, 0.2)});
  EXPECT_TRUE(five.get(3).has_value());  // a gap equal to the limit passes

  // An interpolator may be built with no records and then fails at the lookup, whereas a provider
  // refuses the empty list when it is made.
  EXPECT_EQ(display(EopInterpolator::create({}).get(1).error()),
            "Data not available: No EOP records available for interpolation");
  EXPECT_EQ(display(EopProvider::from_records({}).error()),
            "Data not available: Cannot create EopProvider with empty records");
}

TEST(EopInterpolator, OptionalValuesAndExtend) {
  EopInterpolator e = EopInterpolator::create({*rec(1, 0.1).with_cip_offsets(0.2, 0.3), rec(2, 0.2)});
  // Day 2 has no offsets, so between the days there is nothing to interpolate to and dx stays
  // empty; the exact day 1 still returns its own 0.2.
  EXPECT_FALSE(e.get(1.5)->dx.has_value());
  EXPECT_NEAR(*e.get(1)->dx, 0.2, 1e-15);
  // This rule is the reverse of the parser's, where a later row replaces an earlier one: records
  // passed to extend fill in new days and leave the known ones alone.
  e.extend({rec(2, 0.5), rec(3, 0.3)});
  ASSERT_EQ(e.records.size(), 3u);
  EXPECT_EQ(e.get(2)->xp, 0.2);  // the existing day wins
  EXPECT_EQ(e.get(3)->xp, 0.3);
}

TEST(EopInterpolator, LagrangeWindowAndExactness) {
  std::vector<EopRecord> rows;
  // A polynomial of degree four, the highest that five points reproduce exactly. Its argument
  // counts days from 60000, and the factor 1e-3 keeps xp far inside the 6″ limit.
  auto poly = [](double m) { return 1e-3 * (0.5 + 0.2 * m - 0.03 * m * m + 0.004 * m * m * m - 0.0002 * m * m * m * m); };
  for (int i = 0; i < 10; ++i) rows.push_back(rec(60000 + i, poly(i), 0.0));
  EopInterpolator e = EopInterpolator::create(rows);
  e.method = InterpolationMethod::Lagrange5;
  // Near the first record the window is records 0..4; a quartic is exact.
  for (double x : {60000.4, 60003.7, 60008.9}) {
    // The three dates lie near the start, in the middle and near the end, so the window must also
    // be shifted inwards at both ends of the ten records.
    const auto p = e.get(x);
    ASSERT_TRUE(p);
    // A stored value is off by at most 5e-8″, and for five evenly spaced points the weights sum in
    // magnitude to at most about 2.2, which gives about 1.1e-7″.
    EXPECT_NEAR(p->xp, poly(x - 60000), 2e-7) << x;  // 1e-7″ storage rounding dominates
  }
  // 2.5 lies well inside the span, so the number of records is the reason for the refusal, and the
  // method does not fall back to a linear result.
  EopInterpolator four = EopInterpolator::create({rec(1, 0), rec(2, 0), rec(3, 0), rec(4, 0)});
  four.method = InterpolationMethod::Lagrange5;
  EXPECT_EQ(display(four.get(2.5).error()), "Invalid coordinate: Not enough records for 5-point Lagrange interpolation");
}

// Oracle: astropy's IERS-B table on the same C04 source, which interpolates
// UT1−UTC with the leap second taken out (its `_interpolate` rounds the
// one-second step away). The built-in C04 rows are astropy's file, so the
// agreement is to rounding of the 1e-7 s storage.
TEST(EopInterpolator, Ut1AcrossLeapSecondsMatchesAstropy) {
  // Leap seconds took effect at the start of 56109, 57204 and 57754. The dates in 57203 and 57753
  // lie in the day before a step, where plain interpolation would spread the one-second jump over
  // the day and be wrong by 0.5 s at noon; the others lie after a step or far from one.
  const double mjds[] = {57203.25, 57203.5, 57203.9, 57753.5, 57753.75, 57754.5, 56109.5, 58000.3};
  std::string list;
  // to_string writes six decimals, which is exact enough for these dates, and Python accepts the
  // comma left at the end of the list.
  for (double m : mjds) list += std::to_string(m) + ",";
  // The shell sees the script between double quotes, so the Python code uses single quotes inside.
  // repr prints enough digits to read back the same double.
  const std::string script =
      std::string(VELMOR_ORACLE_PYTHON) +
      " -c \"from astropy.utils.iers import IERS_B\n"
      "import numpy as np\n"
      "t=IERS_B.open('" VELMOR_ASTROPY_IERS_DIR "/data/eopc04_IAU2000.62-now')\n"
      "m=np.array([" + list + "])\n"
      "print(' '.join(repr(float(v)) for v in t.ut1_utc(m+2400000.5,0.0).value))\"";
  FILE* pipe = popen(script.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[4096] = {};
  // Reads one byte less than the buffer holds, ample for eight numbers, and n then sets the length
  // of the string.
  const std::size_t n = fread(buf, 1, sizeof buf - 1, pipe);
  // pclose waits for the script and returns its status, so a missing interpreter, package or data
  // file fails here and not as a puzzling number below.
  ASSERT_EQ(pclose(pipe), 0) << "astropy oracle failed";
  std::istringstream out(std::string(buf, n));
  const auto provider = EopProvider::bundled_c04();
  ASSERT_TRUE(provider);
  for (double m : mjds) {
    double want = 0.0;
    // The script prints its values in the order of mjds, so this loop must walk the same list in
    // step with the stream.
    ASSERT_TRUE(out >> want) << m;
    const auto p = provider->get(m);
    ASSERT_TRUE(p) << m;
    EXPECT_NEAR(p->ut1_utc, want, 1e-9) << "MJD " << m;
  }
}

}  // namespace

namespace {

// Against eraEra00. UT1 is first formed as one double near 2.4e6 days, whose
// spacing (4.7e-10 d) costs up to ~3e-9 rad against a two-part date.
TEST(EopParameters, EarthRotationAngle) {
  // MJD 51544.5 with UT1−UTC at 0 is J2000.0 in UT1, where the angle is the constant term of its
  // definition, 0.7790572732640 of a turn or 4.89496 rad.
  EopParameters p = rec(51544.5, 0.0).decode(51544.5);
  const auto era = p.compute_era();
  ASSERT_TRUE(era);
  EXPECT_NEAR(*era, 4.894961212823756, 1e-12);
  // The fields are changed in place, and compute_era must read them at the call instead of keeping
  // the earlier result.
  p.mjd = 60000.25;
  p.ut1_utc = -0.3;
  // Forms UT1 as a single double and then splits it without further rounding, so ERFA receives the
  // same rounded instant and the limit can be 1e-15. The last check gives ERFA the unrounded
  // two-part date and has to allow for the lost digits.
  const double g = -0.3 / 86400.0 + (60000.25 + 2400000.5);
  EXPECT_NEAR(*p.compute_era(), eraEra00(std::floor(g), g - std::floor(g)), 1e-15);
  EXPECT_NEAR(*p.compute_era(), eraEra00(2400000.5, 60000.25 - 0.3 / 86400.0), 5e-9);
}

}  // namespace
