// DafFile and SummaryIterator: what is read back from written and real
// files, both byte orders, and the shapes of summary chains.
#include <gtest/gtest.h>

#include <limits>

#include "jpl/kernel_fixtures.hpp"

namespace {

using namespace jpl_fixtures;
using velmor_ephemeris::jpl::daf::DafSummary;

// All summaries, or the first error's text.
std::expected<std::vector<DafSummary>, std::string> all_summaries(const DafFile& daf) {
  std::vector<DafSummary> out;
  auto it = daf.summaries();
  for (;;) {
    // next() has three outcomes: an error, an empty optional at the end of the chain, or a
    // summary. An error drops the summaries gathered so far.
    auto s = it.next();
    if (!s) return std::unexpected(display(s.error()));
    if (!*s) return out;
    out.push_back(std::move(**s));
  }
}

std::vector<w::RawSegment> five_segments() {
  std::vector<w::RawSegment> segs;
  for (int i = 0; i < 5; ++i) {
    // Target, center and coefficients differ from segment to segment, so swapped or repeated
    // entries show up in the comparison. The sixth argument, 20 i + 1, stays positive for i = 0,
    // where the two bounds coincide.
    auto s = constant_type2(100 + i, i, -10.0 * i, 10.0 * i, -10.0 * i, 20.0 * i + 1, {1.0 * i, 2.0 * i});
    segs.push_back(s);
  }
  return segs;
}

DafSummary expected_summary(const w::RawSegment& s, std::int32_t begin) {
  // Mirrors the order in which kernel_bytes packs a summary: two doubles, then six integers, the
  // last being the inclusive end address.
  return {{s.start_et, s.end_et},
          {s.target, s.center, s.frame, s.data_type, begin, begin + static_cast<std::int32_t>(s.words.size()) - 1}};
}

TEST(DafFile, SummariesAndWordsReadBackInBothByteOrdersAndChainShapes) {
  // Written with 1, 2 and 25 summaries per record: chains of 5, 3 and 1
  // summary records, each summary record followed by its name record.
  struct Case {
    w::ByteOrder order;
    std::size_t per_record;
    std::int32_t first_array;  // word address after 1 + 2 × records
  };
  // Five segments at 25 per record need one pair of summary and name records, so 3 records precede
  // the data and it starts at 385. At 2 per record it is 3 pairs and 897, at 1 per record 5 pairs
  // and 1409.
  const Case cases[] = {
      {w::ByteOrder::Little, 25, 3 * 128 + 1}, {w::ByteOrder::Big, 25, 3 * 128 + 1},
      {w::ByteOrder::Little, 2, 7 * 128 + 1},  {w::ByteOrder::Big, 1, 11 * 128 + 1},
  };
  const auto segs = five_segments();
  for (const auto& c : cases) {
    const auto bytes = w::kernel_bytes(segs, {.byte_order = c.order, .summaries_per_record = c.per_record});
    auto daf = daf_of(bytes);
    ASSERT_TRUE(daf.has_value()) << display(daf.error());
    // Swapped is relative to the host, so this expects a little-endian one.
    EXPECT_EQ(daf->byte_swapped(), c.order == w::ByteOrder::Big);
    EXPECT_EQ(daf->nd(), 2);
    EXPECT_EQ(daf->ni(), 6);
    EXPECT_EQ(daf->summary_words(), 5);
    auto sums = all_summaries(*daf);
    ASSERT_TRUE(sums.has_value()) << sums.error();
    ASSERT_EQ(sums->size(), segs.size());
    // Arrays lie back to back in segment order whatever the chain looks like, so each begin
    // follows from the word counts before it.
    std::int32_t begin = c.first_array;
    for (std::size_t i = 0; i < segs.size(); ++i) {
      EXPECT_EQ((*sums)[i], expected_summary(segs[i], begin)) << i;
      // Reading through the address checks that it points at the right data, which comparing
      // summaries alone would not show.
      auto words = daf->read_f64_array(begin, segs[i].words.size());
      ASSERT_TRUE(words.has_value());
      EXPECT_EQ(*words, segs[i].words) << i;  // bit for bit, in host order
      begin += static_cast<std::int32_t>(segs[i].words.size());
    }
  }
}

TEST(DafFile, RealKernelsFileRecords) {
  // Facts from the data README (read with jplephem): both little-endian,
  // ND 2, NI 6, FWARD 3; 14 and 7 summaries.
  struct Case {
    const char* file;
    std::size_t summaries;
  };
  for (const auto& c : {Case{"de440s-j2000.bsp", 14}, Case{"mar097-j2000.bsp", 7}}) {
    auto daf = DafFile::open(kData / c.file);
    ASSERT_TRUE(daf.has_value()) << display(daf.error());
    EXPECT_FALSE(daf->byte_swapped());
    // Here the chain starts at record 3, while the testkit's writer starts it at record 2, so the
    // reader has to follow FWARD and not assume a place.
    EXPECT_EQ(daf->fward(), 3);
    auto sums = all_summaries(*daf);
    ASSERT_TRUE(sums.has_value()) << sums.error();
    EXPECT_EQ(sums->size(), c.summaries) << c.file;
  }
}

TEST(SummaryIterator, ChainEdgeCases) {
  // Two summary records of 2 + 1 summaries (records 2 and 4): NEXT of record
  // 2 sits at byte 1024, NSUM at 1040; record 4 at 3072 / 3088.
  auto segs = five_segments();
  // Three segments at two per record are the smallest chain with a full first record and a partly
  // filled second one.
  segs.resize(3);
  const auto base = w::kernel_bytes(segs, {.summaries_per_record = 2});
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
    std::size_t summaries;  // when the iteration ends normally
    // A null pointer marks a case that must end normally; with a text set, the summaries count is
    // not looked at.
    const char* error;      // else its text
  };
  const Case cases[] = {
      {"as written", [](Bytes&) {}, 3, nullptr},
      {"FWARD 0: no summaries", [](Bytes& b) { put_i32(b, 76, 0); }, 0, nullptr},
      {"FWARD to the second record", [](Bytes& b) { put_i32(b, 76, 4); }, 1, nullptr},
      {"NSUM 0 with a NEXT: the record is passed over", [](Bytes& b) { put_f64(b, 1040, 0.0); }, 1, nullptr},
      {"NEXT and NSUM 0: the chain ends at once", [](Bytes& b) {
         // With NEXT cleared as well, nothing leads on to record 4, so its one summary is not
         // reached; with NSUM alone cleared it still is.
         put_f64(b, 1024, 0.0);
         put_f64(b, 1040, 0.0);
       }, 0, nullptr},
      {"NSUM NaN counts as 0", [](Bytes& b) { put_f64(b, 1040, nan); }, 1, nullptr},
      {"NSUM −3 counts as 0", [](Bytes& b) { put_f64(b, 1040, -3.0); }, 1, nullptr},
      {"NEXT NaN ends the chain after this record", [](Bytes& b) { put_f64(b, 1024, nan); }, 2, nullptr},
      {"NSUM 2.9 is truncated to 2", [](Bytes& b) { put_f64(b, 1040, 2.9); }, 3, nullptr},
      {"second record points back to the first", [](Bytes& b) { put_f64(b, 3072, 2.0); }, 0,
       "Invalid SPK data: Summary record chain loops back to record 2"},
      {"empty record pointing to itself", [](Bytes& b) {
         // With NSUM 0 this record yields no summary, so a reader without a loop check would
         // circle inside a single next() call and never return.
         put_f64(b, 1024, 2.0);
         put_f64(b, 1040, 0.0);
       }, 0, "Invalid SPK data: Summary record chain loops back to record 2"},
      {"NEXT 1e300 saturates and lies past the file", [](Bytes& b) { put_f64(b, 1024, 1e300); }, 0,
       "Invalid SPK data: Summary record out of bounds"},
  };
  for (const auto& c : cases) {
    // Each case patches its own copy, so changes do not add up.
    Bytes b = base;
    c.patch(b);
    auto daf = daf_of(b);
    // Opening must succeed even for the broken chains: their errors come from next(), not from
    // reading the file record.
    ASSERT_TRUE(daf.has_value()) << c.what;
    auto sums = all_summaries(*daf);
    if (c.error) {
      ASSERT_FALSE(sums.has_value()) << c.what;
      EXPECT_EQ(sums.error(), c.error) << c.what;
    } else {
      ASSERT_TRUE(sums.has_value()) << c.what << ": " << sums.error();
      EXPECT_EQ(sums->size(), c.summaries) << c.what;
    }
  }
}

TEST(SummaryIterator, StaysAtTheEndAfterAnError) {
  auto b = w::kernel_bytes(five_segments());
  // Byte 1040 is 1024 + 16, the NSUM of record 2.
  put_f64(b, 1040, 1000.0);  // NSUM far past what a record holds: refused on entering it
  auto daf = daf_of(b);
  ASSERT_TRUE(daf.has_value());
  auto it = daf->summaries();
  std::size_t good = 0;
  for (;;) {
    auto s = it.next();
    if (!s) {
      EXPECT_EQ(display(s.error()),
                "Invalid SPK data: Summary record 2 claims 1000 summaries, more than the 25 a record holds");
      break;
    }
    // An early end fails the test here; without this check the loop would go on for ever, since
    // next() keeps returning an empty optional.
    ASSERT_TRUE(s->has_value());
    ++good;
  }
  // The count is checked before the first summary is handed out, so none of the five that are
  // really there comes through.
  EXPECT_EQ(good, 0u);
  // After the error next() reports a normal end, not the error again, so a loop that skips errors
  // still finishes.
  auto after = it.next();
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(after->has_value());
}

}  // namespace
