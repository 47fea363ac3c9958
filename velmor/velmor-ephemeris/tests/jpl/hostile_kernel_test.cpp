// Hostile kernels: truncations and corruptions of valid files must give
// values or error values, never a crash or a read outside the file. The
// mutated bytes are mapped with ReadOnlyMap::copy_of, whose guard page turns
// any read past the end into a fault; CI also runs this under ASan+UBSan.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "jpl/kernel_fixtures.hpp"

namespace {

using namespace jpl_fixtures;

// Opens the bytes and exercises everything a caller can reach: the summary
// walk, every kept segment at its ends, middle and beyond, and the words of
// its array. Returns how many calls gave a value.
std::size_t exercise(const Bytes& b) {
  std::size_t values = 0;
  auto daf = daf_of(b);
  if (!daf) {
    EXPECT_FALSE(display(daf.error()).empty());
    return 0;
  }
  auto it = daf->summaries();
  for (int guard = 0; guard < 100000; ++guard) {
    auto s = it.next();
    if (!s || !*s) break;
    ++values;
  }
  auto spk = SpkFile::from_daf(std::move(*daf));
  if (!spk) {
    EXPECT_FALSE(display(spk.error()).empty());
    return values;
  }
  for (const auto& seg : spk->segments()) {
    const double mid = 0.5 * seg.start_epoch + 0.5 * seg.end_epoch;
    for (const double et : {seg.start_epoch, seg.end_epoch, mid, seg.end_epoch + 1e6, 0.0}) {
      auto st = spk->compute_state(seg.target, seg.center, 2451545.0 + et / 86400.0);
      if (st) {
        ++values;
      } else {
        EXPECT_FALSE(display(st.error()).empty());
      }
    }
    const auto count = static_cast<std::uint64_t>(std::max<std::int64_t>(0, seg.end_address - seg.begin_address + 1));
    if (spk->daf().read_f64_array(seg.begin_address, count)) ++values;
  }
  return values;
}

// A valid kernel with every structure the reader walks: two summary records
// of two summaries each, type 2 segments of several records and a type 21
// segment.
Bytes rich_kernel(w::ByteOrder order) {
  const double d = 86400.0;
  std::vector<w::RawSegment> segs = {
      constant_type2(10, 0, -4 * d, 4 * d, -4 * d, 2 * d, {1, 2, 3, 4}),
      constant_type2(301, 3, -2 * d, 2 * d, -2 * d, d, {5, 6, 7, 8}),
      type21(2000001, 10, 3, 4, 4, 3),
  };
  w::Type2Segment cheb{399, 3, 1, -d, d, -d, 2 * d, {{0.0, d, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, {}};
  segs.push_back(w::to_raw(cheb));
  return w::kernel_bytes(segs, {.byte_order = order, .summaries_per_record = 2});
}

TEST(HostileKernel, ValidBasesWork) {
  // The unmutated bases answer: so the mutations below start from files that
  // reach every reading path.
  EXPECT_GT(exercise(read_bytes(kData / "de440s-j2000.bsp")), 50u);
  EXPECT_GT(exercise(rich_kernel(w::ByteOrder::Little)), 15u);
  EXPECT_GT(exercise(rich_kernel(w::ByteOrder::Big)), 15u);
}

TEST(HostileKernel, Truncations) {
  // Short of a record, then lengths from 1024 to the whole file in random
  // steps of 1 to 40 bytes (a fixed seed), so that cuts fall inside words,
  // summaries, records and trailers alike.
  std::mt19937_64 rng(7);
  for (const auto& base : {read_bytes(kData / "de440s-j2000.bsp"), rich_kernel(w::ByteOrder::Big)}) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{8}, std::size_t{1023}}) {
      EXPECT_EQ(exercise(Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n))), 0u);
    }
    for (std::size_t n = 1024; n < base.size(); n += 1 + rng() % 40) {
      exercise(Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n)));
    }
  }
}

TEST(HostileKernel, RandomCorruptions) {
  // Deterministic: a fixed seed. Half the mutations hit the file and summary
  // records, where the structure is; the rest anywhere. Words get the values
  // that break naive readers: NaN, ±∞, negatives, huge counts, 32-bit extremes.
  std::mt19937_64 rng(20260101);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -1.0, 0.0, 1.0,
                             2.0, 1e300, -1e300, 1e19, 4.5e15, 0.5};
  const std::int32_t ints[] = {0, 1, -1, 2, 3, INT32_MAX, INT32_MIN, 1000000, -1000000};
  const Bytes bases[] = {read_bytes(kData / "de440s-j2000.bsp"), read_bytes(kData / "mar097-j2000.bsp"),
                         rich_kernel(w::ByteOrder::Little), rich_kernel(w::ByteOrder::Big)};
  for (const auto& base : bases) {
    for (int round = 0; round < 400; ++round) {
      Bytes b = base;
      const int edits = 1 + static_cast<int>(rng() % 6);
      for (int e = 0; e < edits; ++e) {
        const std::size_t span = rng() % 2 ? std::min<std::size_t>(b.size(), 3 * 1024) : b.size();
        const std::size_t at = (rng() % (span / 4)) * 4;
        switch (rng() % 4) {
          case 0: b[at] = static_cast<std::byte>(rng()); break;
          case 1: put_i32(b, at, ints[rng() % std::size(ints)], rng() % 2); break;
          default:
            if (at + 8 <= b.size()) put_f64(b, at & ~std::size_t{7}, specials[rng() % std::size(specials)], rng() % 2);
        }
      }
      exercise(b);
    }
  }
}

// Seeded structure-aware mutations of the rich kernel: 100,000 files with
// words of the file record, the summary records and the arrays set to the
// values that break readers, integers to 32-bit extremes, or cut short. Each
// is refused with a text of 1 to 200 bytes, or opens; then every state it
// gives is finite and bounded by its segment's words (|Tₖ(s)| ≤ 1 on [−1, 1],
// so no coordinate exceeds the sum of the coefficients' magnitudes), and
// every refused request has such a text too.
TEST(HostileKernel, HundredThousandMutationsGiveCheckedStatesOrTexts) {
  std::mt19937_64 rng(20261217);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, -1.0, 0.0, 1.0,
                             2.0, 3.0, 5.0, 1e300, -1e300, 1e19, 0.5, 86400.0, -172800.0};
  const std::int32_t ints[] = {0, 1, -1, 2, 3, 21, 385, 512, INT32_MAX, INT32_MIN};
  const Bytes base = rich_kernel(w::ByteOrder::Little);
  const auto short_text = [](const SpkError& e) {
    const std::string t = display(e);
    return !t.empty() && t.size() <= 200;
  };
  int opened = 0;
  for (int round = 0; round < 100000; ++round) {
    Bytes b = base;
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      // Two thirds of the edits hit the file record and summary records (the
      // first five records hold them), the rest the arrays.
      const std::size_t span = rng() % 3 ? std::min<std::size_t>(b.size(), 5 * 1024) : b.size();
      const std::size_t at = (rng() % (span / 8)) * 8;
      switch (rng() % 4) {
        case 0: put_i32(b, at + 4 * (rng() % 2), ints[rng() % std::size(ints)]); break;
        case 1: b.resize(at + rng() % 8); break;
        default: put_f64(b, at, specials[rng() % std::size(specials)]); break;
      }
      if (b.size() < 8) break;
    }
    auto spk = spk_of(b);
    if (!spk) {
      ASSERT_TRUE(short_text(spk.error())) << display(spk.error());
      continue;
    }
    ++opened;
    for (const auto& seg : spk->segments()) {
      double bound = 0.0;
      const auto words = spk->daf().read_f64_array(seg.begin_address, static_cast<std::uint64_t>(
                                                                           seg.end_address - seg.begin_address + 1));
      ASSERT_TRUE(words.has_value());  // the layout was checked at open
      for (const double w : *words) bound += std::isfinite(w) ? std::fabs(w) : 0.0;
      for (const double et : {seg.start_epoch, seg.end_epoch, 0.5 * seg.start_epoch + 0.5 * seg.end_epoch}) {
        const auto st = spk->compute_state(seg.target, seg.center, 2451545.0 + et / 86400.0);
        if (!st) {
          ASSERT_TRUE(short_text(st.error())) << display(st.error());
          continue;
        }
        for (const double x : st->position) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= bound) << x;
        for (const double v : st->velocity) ASSERT_TRUE(std::isfinite(v));
      }
    }
  }
  EXPECT_GT(opened, 10000);
}

}  // namespace
