#include "velmor_ephemeris/jpl/spk.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "jpl/detail.hpp"
#include "velmor_ephemeris/jpl/chebyshev.hpp"

namespace velmor_ephemeris::jpl::spk {

namespace {

using namespace detail;

constexpr double kJ2000 = 2451545.0;        // JD of J2000.0 (TDB)
constexpr double kSecondsPerDay = 86400.0;
constexpr std::uint64_t kMaxType21Dim = 25;  // SPICE MAXTRM for type 21

SpkError out_of_bounds() { return SpkError::invalid_data(text::kArrayOutOfBounds); }

// Type 2, NAIF SPKE02: records [MID, RADIUS, X(n), Y(n), Z(n)] of RSIZE
// words, then INIT, INTLEN, RSIZE, N.
std::expected<SpkState, SpkError> type2_state(const daf::DafFile& daf, const SpkSegment& seg, double et) {
  auto trailer = daf.read_f64_array(seg.end_address - 3, 4);
  if (!trailer) return std::unexpected(trailer.error());
  const double init = (*trailer)[0];
  const double intlen = (*trailer)[1];
  const std::uint64_t rsize = saturating_u64((*trailer)[2]);
  const std::uint64_t count = saturating_u64((*trailer)[3]);
  if (rsize < 2) {
    return std::unexpected(SpkError::invalid_data(fmt::format(fmt::runtime(text::kType2RecordTooSmall), rsize)));
  }
  std::uint64_t index = saturating_u64(std::floor((et - init) / intlen));
  if (count > 0) index = std::min(index, count - 1);
  const auto address = word_address(seg.begin_address, index, rsize);
  if (!address) return std::unexpected(out_of_bounds());
  auto record = daf.read_f64_array(*address, rsize);
  if (!record) return std::unexpected(record.error());
  const std::span<const double> r = *record;
  const double mid = r[0];
  const double radius = r[1];
  const double s = (et - mid) / radius;
  const std::size_t n = (rsize - 2) / 3;
  auto pv = chebyshev::evaluate_position_velocity(r.subspan(2, n), r.subspan(2 + n, n), r.subspan(2 + 2 * n, n), n, s,
                                                  radius);
  if (!pv) return std::unexpected(pv.error());
  const auto& v = *pv;
  return SpkState{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
}

// Type 21, NAIF SPKR21: records of DLSIZE = 4 MAXDIM + 11 words, then NUMREC
// final epochs, then MAXDIM and NUMREC. Located and checked only.
std::expected<SpkState, SpkError> type21_state(const daf::DafFile& daf, const SpkSegment& seg, double et) {
  auto tail = daf.read_f64_array(seg.end_address - 1, 2);
  if (!tail) return std::unexpected(tail.error());
  const std::uint64_t maxdim = saturating_u64((*tail)[0]);
  const std::uint64_t numrec = saturating_u64((*tail)[1]);
  if (maxdim < 1 || maxdim > kMaxType21Dim) {
    return std::unexpected(SpkError::invalid_data(fmt::format(fmt::runtime(text::kType21MaxdimRange), maxdim)));
  }
  if (numrec == 0) return std::unexpected(SpkError::invalid_data(text::kType21NoRecords));
  // The epochs occupy words end − 1 − NUMREC … end − 2.
  std::int64_t epochs_at = 0;
  if (numrec > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
      __builtin_sub_overflow(seg.end_address - 1, static_cast<std::int64_t>(numrec), &epochs_at)) {
    return std::unexpected(out_of_bounds());
  }
  auto epochs = daf.read_f64_array(epochs_at, numrec);
  if (!epochs) return std::unexpected(epochs.error());
  const auto below = std::lower_bound(epochs->begin(), epochs->end(), et);  // epochs strictly less than et
  const std::uint64_t index = std::min<std::uint64_t>(static_cast<std::uint64_t>(below - epochs->begin()), numrec - 1);
  const std::uint64_t dlsize = 4 * maxdim + 11;
  const auto address = word_address(seg.begin_address, index, dlsize);
  if (!address) return std::unexpected(out_of_bounds());
  auto record = daf.read_f64_array(*address, dlsize);
  if (!record) return std::unexpected(record.error());
  // Fields: TL, G(MAXDIM), reference position (3) and velocity (3),
  // DT(MAXDIM, 3), KQMAX1, KQ(3). Evaluating the difference lines (SPICE
  // SPKE21) is not offered.
  return std::unexpected(SpkError::unsupported_type(21));
}

}  // namespace

std::expected<SpkSegment, SpkError> SpkSegment::from_summary(const daf::DafSummary& s) {
  if (s.doubles.size() < 2 || s.integers.size() < 6) {
    return std::unexpected(SpkError::invalid_data(text::kIncompleteSummary));
  }
  SpkSegment seg;
  seg.start_epoch = s.doubles[0];
  seg.end_epoch = s.doubles[1];
  seg.target = s.integers[0];
  seg.center = s.integers[1];
  seg.frame = s.integers[2];
  seg.data_type = s.integers[3];
  seg.begin_address = s.integers[4];
  seg.end_address = s.integers[5];
  return seg;
}

std::expected<SpkFile, SpkError> SpkFile::open(const std::filesystem::path& path) {
  auto daf = daf::DafFile::open(path);
  if (!daf) return std::unexpected(daf.error());
  return from_daf(std::move(*daf));
}

std::expected<SpkFile, SpkError> SpkFile::from_daf(daf::DafFile daf) {
  auto segments = load_segments(daf);
  if (!segments) return std::unexpected(segments.error());
  return SpkFile(std::move(daf), std::move(*segments));
}

std::expected<std::vector<SpkSegment>, SpkError> SpkFile::load_segments(const daf::DafFile& daf) {
  std::vector<SpkSegment> out;
  auto it = daf.summaries();
  for (;;) {
    auto next = it.next();
    if (!next) return std::unexpected(next.error());
    if (!next->has_value()) return out;
    auto seg = SpkSegment::from_summary(**next);
    if (!seg) return std::unexpected(seg.error());
    if (seg->data_type == 2 || seg->data_type == 21) out.push_back(*seg);
  }
}

std::optional<SpkSegment> SpkFile::find_segment(std::int32_t target, std::int32_t center, double jd) const {
  const double et = (jd - kJ2000) * kSecondsPerDay;
  for (const auto& seg : segments_) {
    if (seg.target == target && seg.center == center && seg.start_epoch <= et && et <= seg.end_epoch) return seg;
  }
  return std::nullopt;
}

std::expected<SpkState, SpkError> SpkFile::compute_state(std::int32_t target, std::int32_t center, double jd) const {
  const auto seg = find_segment(target, center, jd);
  if (!seg) return std::unexpected(SpkError::segment_not_found(target, center, jd));
  const double et = (jd - kJ2000) * kSecondsPerDay;
  switch (seg->data_type) {
    case 2: return type2_state(daf_, *seg, et);
    case 21: return type21_state(daf_, *seg, et);
    default: return std::unexpected(SpkError::unsupported_type(seg->data_type));
  }
}

std::expected<std::array<double, 3>, SpkError> SpkFile::compute_position(std::int32_t target, std::int32_t center,
                                                                         double jd) const {
  auto state = compute_state(target, center, jd);
  if (!state) return std::unexpected(state.error());
  return state->position;
}

}  // namespace velmor_ephemeris::jpl::spk
