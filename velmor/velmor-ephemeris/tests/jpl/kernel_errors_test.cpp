// Every error text of the kernel readers, reached through a file or a call
// that shows it, and the debug forms of SpkError.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jpl/kernel_fixtures.hpp"
#include "velmor_ephemeris/jpl.hpp"

namespace {

using namespace jpl_fixtures;
using velmor_ephemeris::jpl::SpkError;

// One segment 10/0 over [−100, 100] s; its summary sits at byte 1048 of
// record 2, the integers from 1064 (target, center, frame, type, begin, end).
Bytes one_segment_kernel(const w::RawSegment& seg) { return w::kernel_bytes(std::vector{seg}); }
// The single record has MID −100 + 0.5 × 200 = 0 and RADIUS 100, so J2000 falls at its centre.
// Unedited, these bytes open and answer for 10/0, which means a refusal comes from the edit a case
// makes.
Bytes good_kernel() { return one_segment_kernel(constant_type2(10, 0, -100.0, 100.0, -100.0, 200.0, {5.0})); }

// The first error of opening the bytes and then asking for 10/0 (or the
// segment's own pair) at J2000.
SpkError first_error(const Bytes& b, std::int32_t target = 10, std::int32_t center = 0) {
  // The three stages run in the order a caller meets them: container, segment list, state. Each
  // returns at once on failure, so an expected text also shows that no earlier stage refused the
  // file first.
  auto daf = daf_of(b);
  if (!daf) return daf.error();
  auto spk = SpkFile::from_daf(std::move(*daf));
  if (!spk) return spk.error();
  auto st = spk->compute_state(target, center, 2451545.0);
  // Success is turned into an error that displays as "IO error: no error". No case expects that
  // text, so a corruption that goes unnoticed fails the comparison.
  if (st) return SpkError::io("no error");
  return st.error();
}

TEST(KernelErrors, TextsOfEachFailure) {
  struct Case {
    const char* what;
    // The call is deferred until the loop below runs it, and each one builds its own kernel, so an
    // edit cannot leak into another case.
    std::function<SpkError()> fail;
    std::string text;
  };
  const Case cases[] = {
      {"1023 bytes", [] { return first_error(Bytes(1023)); }, "Invalid SPK format: File too small for DAF"},
      {"old identification word",
       [] {
         auto b = good_kernel();
         std::memcpy(b.data(), "NAIF/DAF", 8);
         return first_error(b);
       },
       "Invalid SPK format: Invalid DAF signature: \"NAIF/DAF\""},
      {"signature with ill-formed UTF-8: FF alone and a truncated E2 82 each become U+FFFD",
       [] {
         auto b = good_kernel();
         std::memcpy(b.data(), "DAF\xFF\xE2\x82\0x", 8);
         return first_error(b);
       },
       "Invalid SPK format: Invalid DAF signature: \"DAF\xEF\xBF\xBD\xEF\xBF\xBD\\u{0}x\""},
      {"ND 0 in both byte orders",
       [] {
         auto b = good_kernel();
         // Zero reads the same after a byte swap, so neither order can bring ND into range.
         put_i32(b, 8, 0);
         return first_error(b);
       },
       "Invalid SPK format: Cannot determine endianness"},
      {"ND 101 (outside 1..100 both ways)",
       [] {
         auto b = good_kernel();
         // 101 is 0x65; swapped it reads 0x65000000 = 1694498816, so both readings lie outside the
         // range.
         put_i32(b, 8, 101);
         return first_error(b);
       },
       "Invalid SPK format: Cannot determine endianness"},
      {"FTP string after a text-mode transfer (CR LF → LF)",
       [] {
         auto b = good_kernel();
         // The byte is replaced, not removed, so the file keeps its length and everything after
         // the string stays at its offset.
         b[699 + 11] = std::byte{'\n'};  // the CR of the CR LF pair
         return first_error(b);
       },
       "Invalid SPK format: FTP corruption detected"},
      {"negative NI", [] {
         auto b = good_kernel();
         // ND at byte 8 is still 2, so the byte order is found and the check of NI is reached.
         put_i32(b, 12, -1);
         return first_error(b);
       },
       "Invalid SPK format: Invalid summary layout: NI = -1"},
      {"FWARD past the end of the file",
       [] {
         auto b = good_kernel();
         // Records count from 1 and take 1024 bytes, so 5 is the first number past the end.
         put_i32(b, 76, 5);  // the file has 4 records
         return first_error(b);
       },
       "Invalid SPK data: Summary record out of bounds"},
      {"negative FWARD",
       [] {
         auto b = good_kernel();
         put_i32(b, 76, -2);
         return first_error(b);
       },
       "Invalid SPK data: Summary record out of bounds"},
      {"NSUM larger than the file holds",
       [] {
         auto b = good_kernel();
         // NSUM is the third control word of record 2: 1024 + 16 = 1040. A summary takes 2 + 6/2 =
         // 5 words, so the 128 words less 3 control words hold 125 / 5 = 25.
         put_f64(b, 1040, 1000.0);
         return first_error(b);
       },
       "Invalid SPK data: Summary record 2 claims 1000 summaries, more than the 25 a record holds"},
      {"NEXT pointing back to its own record",
       [] {
         auto b = good_kernel();
         // NEXT is the first word of record 2, where 0 would end the chain. Pointing it at its own
         // record would keep a walk without a loop check going forever.
         put_f64(b, 1024, 2.0);
         return first_error(b);
       },
       "Invalid SPK data: Summary record chain loops back to record 2"},
      {"ND 1: a summary with one double",
       [] {
         auto b = good_kernel();
         // 1 is within 1..100, so the byte order is still found and the refusal is about the SPK
         // layout.
         put_i32(b, 8, 1);
         return first_error(b);
       },
       "Invalid SPK format: not an SPK kernel: ND = 1, NI = 6 (SPK has 2 and 6)"},
      {"NI 5: a summary with five integers",
       [] {
         auto b = good_kernel();
         put_i32(b, 12, 5);
         return first_error(b);
       },
       "Invalid SPK format: not an SPK kernel: ND = 2, NI = 5 (SPK has 2 and 6)"},
      {"segment end address past the file (trailer read)",
       [] {
         auto b = good_kernel();
         // The six integers start at 1064, so the end address is at 1064 + 5 × 4 = 1084. The begin
         // address stays 385.
         put_i32(b, 1084, 100000);
         return first_error(b);
       },
       "Invalid SPK data: segment 1 (body 10): its array [385, 100000] is not inside the file's 512 words"},
      {"RSIZE 2: no coefficients",
       [] {
         // With no coefficients the record is just MID and RADIUS, so RSIZE is 2, the smallest
         // value the layout check accepts. The failure is therefore about coefficients, unlike the
         // RSIZE 1 case below.
         w::Type2Segment s{10, 0, 1, -100.0, 100.0, -100.0, 200.0, {{0.0, 100.0, {}, {}, {}}}, {}};
         return first_error(one_segment_kernel(w::to_raw(s)));
       },
       "Invalid SPK data: Empty coefficient array"},
      {"RSIZE 1",
       [] {
         // The words are one record word, then INIT −100, INTLEN 200, RSIZE 1 and N 1. N × RSIZE +
         // 4 = 5 matches the array length, so RSIZE itself is what gets refused.
         w::RawSegment s{10, 0, 1, 2, -100.0, 100.0, {0.0, -100.0, 200.0, 1.0, 1.0}, {}};
         return first_error(one_segment_kernel(s));
       },
       "Invalid SPK data: segment 1 (body 10): RSIZE 1 is not a whole number of at least 2"},
      {"type 21 MAXDIM 26", [] { return first_error(one_segment_kernel(type21(301, 3, 26, 1, 1, 1)), 301, 3); },
       "Invalid SPK data: Type 21 MAXDIM = 26 out of valid range 1..=25"},
      {"type 21 MAXDIM 0", [] { return first_error(one_segment_kernel(type21(301, 3, 0, 1, 1, 1)), 301, 3); },
       "Invalid SPK data: Type 21 MAXDIM = 0 out of valid range 1..=25"},
      {"type 21 NUMREC 0", [] { return first_error(one_segment_kernel(type21(301, 3, 3, 0, 0, 3)), 301, 3); },
       "Invalid SPK data: Type 21 NUMREC = 0 \u2014 segment has no records"},
      {"type 21 NUMREC larger than the segment",
       [] { return first_error(one_segment_kernel(type21(301, 3, 3, 1000, 2, 3)), 301, 3); },
       "Invalid SPK data: Array range out of bounds"},
      {"a valid type 21 segment", [] { return first_error(one_segment_kernel(type21(301, 3, 3, 2, 2, 3)), 301, 3); },
       "Unsupported SPK type: 21"},
      {"a type 21 segment of MAXDIM 25 (the largest)",
       [] { return first_error(one_segment_kernel(type21(301, 3, 25, 3, 3, 25)), 301, 3); },
       "Unsupported SPK type: 21"},
      {"no segment for the pair", [] { return first_error(good_kernel(), 499, 4); },
       "No segment found for body 499 relative to 4 at JD 2451545"},
      {"missing file", [] { return SpkFile::open("/nonexistent/velmor/de440.bsp").error(); },
       "IO error: No such file or directory (os error 2)"},
  };
  // The type 21 cases rely on order too: a bad MAXDIM or NUMREC must be reported before the type
  // is called unsupported, which is the answer for a well-formed segment.
  for (const auto& c : cases) EXPECT_EQ(display(c.fail()), c.text) << c.what;
}

TEST(KernelErrors, ReadingTheLastWordSucceedsAndOneMoreFails) {
  auto daf = daf_of(good_kernel());
  ASSERT_TRUE(daf.has_value());
  // Taken from the file size so that the boundary cases follow the fixture: 4 records × 1024 / 8 =
  // 512.
  const auto words = static_cast<std::int64_t>(daf->bytes().size() / 8);  // 512
  struct Case {
    std::int64_t address;
    std::uint64_t count;
    bool ok;
  };
  // The last word read is address + count − 1, so {512, 2} reaches 513 and fails. The two extreme
  // rows need a range check that does not wrap when it adds the count or multiplies it by 8.
  const Case cases[] = {
      {words, 1, true},       // the last word
      {1, static_cast<std::uint64_t>(words), true},  // the whole file
      {words + 1, 1, false},  // one word past the end
      {words, 2, false},      // the last word and one more
      {0, 1, false},          // addresses start at 1
      {-5, 1, false},
      {1, UINT64_MAX, false},  // a count that would overflow a byte length
      {INT64_MAX, 1, false},
  };
  for (const auto& c : cases) {
    auto r = daf->read_f64_array(c.address, c.count);
    EXPECT_EQ(r.has_value(), c.ok) << c.address << " +" << c.count;
    if (!r) {
      // A bad address and a bad count share one text, so callers cannot tell them apart by it.
      EXPECT_EQ(display(r.error()), "Invalid SPK data: Array range out of bounds");
    }
  }
}

TEST(SpkError, DisplayAndDebugForms) {
  struct Case {
    SpkError error;
    const char* display;
    const char* debug;
  };
  // The two forms differ in more than the prefix. Debug escapes the quotes inside a message, and
  // it writes a whole epoch as 2451545.0 where display drops the fraction. A fractional epoch such
  // as 2451545.25 reads the same in both.
  const Case cases[] = {
      {SpkError::io("Permission denied (os error 13)"), "IO error: Permission denied (os error 13)",
       "Io(\"Permission denied (os error 13)\")"},
      {SpkError::invalid_format("Invalid DAF signature: \"NAIF/DAF\""),
       "Invalid SPK format: Invalid DAF signature: \"NAIF/DAF\"",
       "InvalidFormat(\"Invalid DAF signature: \\\"NAIF/DAF\\\"\")"},
      {SpkError::invalid_data("Array range out of bounds"), "Invalid SPK data: Array range out of bounds",
       "InvalidData(\"Array range out of bounds\")"},
      {SpkError::segment_not_found(301, 3, 2451545.25), "No segment found for body 301 relative to 3 at JD 2451545.25",
       "SegmentNotFound { body: 301, center: 3, epoch: 2451545.25 }"},
      {SpkError::segment_not_found(-10, 0, 2451545.0), "No segment found for body -10 relative to 0 at JD 2451545",
       "SegmentNotFound { body: -10, center: 0, epoch: 2451545.0 }"},
      {SpkError::unsupported_type(21), "Unsupported SPK type: 21", "UnsupportedType(21)"},
  };
  for (const auto& c : cases) {
    // The unqualified calls find the free functions; the table's members of the same names are
    // reached through c.
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

}  // namespace
