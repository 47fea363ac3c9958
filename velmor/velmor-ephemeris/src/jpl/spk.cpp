#include "velmor_ephemeris/jpl/spk.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "jpl/detail.hpp"
#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "velmor_ephemeris/jpl/chebyshev.hpp"

namespace velmor_ephemeris::jpl::spk {

namespace {

using namespace detail;

constexpr double kJ2000 = 2451545.0;        // JD of J2000.0 (TDB)
constexpr double kSecondsPerDay = 86400.0;
constexpr std::uint64_t kMaxType21Dim = 25;  // SPICE MAXTRM for type 21
// How far past ±1 a normalised time may lie: the rounding of MID ± RADIUS.
constexpr double kEdgeSlack = 1e-9;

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
  // The record lies inside its own segment, before the trailer.
  if (!address || *address + static_cast<std::int64_t>(rsize) - 1 > seg.end_address - 4) {
    return std::unexpected(out_of_bounds());
  }
  auto record = daf.read_f64_array(*address, rsize);
  if (!record) return std::unexpected(record.error());
  const std::span<const double> r = *record;
  const auto refuse = [&](std::string_view why) {
    return std::unexpected(SpkError::invalid_data(fmt::format(fmt::runtime(text::kBadRecord), index, seg.target, why)));
  };
  for (const double w : r) {
    if (!std::isfinite(w)) return refuse("a word that is not a finite number");
  }
  const double mid = r[0];
  const double radius = r[1];
  if (!(radius > 0.0)) return refuse(fmt::format("RADIUS {}", number_text(radius)));
  const double s = (et - mid) / radius;
  // A Chebyshev series holds only on [−1, 1]; past it the sum grows like a
  // polynomial of its degree (1.5e25 km from a segment whose end lay beyond
  // its records). The slack covers the rounding of MID ± RADIUS at the edges.
  if (!(std::fabs(s) <= 1.0 + kEdgeSlack)) {
    return refuse(fmt::format("epoch outside the record (normalised time {})", number_text(s)));
  }
  const std::size_t n = (rsize - 2) / 3;
  auto pv = chebyshev::evaluate_position_velocity(r.subspan(2, n), r.subspan(2 + n, n), r.subspan(2 + 2 * n, n), n, s,
                                                  radius);
  if (!pv) return std::unexpected(pv.error());
  const auto& v = *pv;
  for (const double x : v) {
    if (!std::isfinite(x)) return refuse("a state that is not finite");
  }
  return SpkState{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
}

// A whole number in [lo, 2^53] held by a double.
bool whole(double x, double lo) { return x >= lo && x <= 9007199254740992.0 && x == std::floor(x); }

// The segment's array lies in the file; for type 2 its trailer is a layout
// that its own length confirms, and its epochs lie within its records. Only
// the trailer is read: coefficients are checked when a request reads them.
std::expected<void, SpkError> check_layout(const daf::DafFile& daf, const SpkSegment& seg, std::size_t number) {
  const auto refuse = [&](const std::string& why) {
    return std::unexpected(
        SpkError::invalid_data(fmt::format(fmt::runtime(text::kBadSegment), number, seg.target, why)));
  };
  const auto words = static_cast<std::int64_t>(daf.bytes().size() / kWordBytes);
  if (seg.begin_address < 1 || seg.end_address < seg.begin_address || seg.end_address > words) {
    return refuse(fmt::format("its array [{}, {}] is not inside the file's {} words", seg.begin_address,
                              seg.end_address, words));
  }
  if (!std::isfinite(seg.start_epoch) || !std::isfinite(seg.end_epoch) || seg.start_epoch > seg.end_epoch) {
    return refuse("its epochs are not an interval");
  }
  if (seg.data_type != 2) return {};
  const std::int64_t length = seg.end_address - seg.begin_address + 1;
  if (length < 4) return refuse(fmt::format("{} words hold no type 2 trailer", length));
  auto trailer = daf.read_f64_array(seg.end_address - 3, 4);
  if (!trailer) return std::unexpected(trailer.error());
  const double init = (*trailer)[0], intlen = (*trailer)[1], rsize = (*trailer)[2], count = (*trailer)[3];
  const auto num = [](double x) { return number_text(x); };
  if (!std::isfinite(init)) return refuse("INIT " + num(init) + " is not finite");
  if (!(intlen > 0.0) || !std::isfinite(intlen)) return refuse("INTLEN " + num(intlen) + " is not positive");
  if (!whole(rsize, 2.0)) return refuse("RSIZE " + num(rsize) + " is not a whole number of at least 2");
  if (!whole(count, 1.0)) return refuse("N " + num(count) + " is not a whole number of records");
  if (rsize * count + 4.0 != static_cast<double>(length)) {
    return refuse(fmt::format("N × RSIZE + 4 = {} words, but the array has {}", num(rsize * count + 4.0),
                              length));
  }
  const double last = init + count * intlen;
  const double slack = 1e-3 + 1e-12 * std::fabs(last);
  if (seg.start_epoch < init - slack || seg.end_epoch > last + slack) {
    return refuse(fmt::format("its epochs {}..{} reach past its records' {}..{}", num(seg.start_epoch),
                              num(seg.end_epoch), num(init), num(last)));
  }
  return {};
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
  auto segments = read_segments(daf);
  if (!segments) return std::unexpected(segments.error());
  return SpkFile(std::move(daf), std::move(segments->first), std::move(segments->second));
}

std::expected<std::vector<SpkSegment>, SpkError> SpkFile::load_segments(const daf::DafFile& daf) {
  auto segments = read_segments(daf);
  if (!segments) return std::unexpected(segments.error());
  return std::move(segments->first);
}

std::expected<std::pair<std::vector<SpkSegment>, std::vector<SpkSegment>>, SpkError> SpkFile::read_segments(
    const daf::DafFile& daf) {
  // An SPK file says so in its identification word and has summaries of two
  // epochs and six integers; any other DAF would be read as nonsense states.
  const auto head = daf.bytes().first(7);
  if (std::memcmp(head.data(), "DAF/SPK", 7) != 0) {
    const std::string shown(reinterpret_cast<const char*>(daf.bytes().data()), 8);
    return std::unexpected(SpkError::invalid_format(
        fmt::format(fmt::runtime(text::kNotSpk), "identification word " + platform_base::debug_quote(shown))));
  }
  if (daf.nd() != 2 || daf.ni() != 6) {
    return std::unexpected(SpkError::invalid_format(
        fmt::format(fmt::runtime(text::kNotSpk), fmt::format("ND = {}, NI = {} (SPK has 2 and 6)", daf.nd(), daf.ni()))));
  }
  std::vector<SpkSegment> kept, others;
  auto it = daf.summaries();
  for (std::size_t number = 1;; ++number) {
    auto next = it.next();
    if (!next) return std::unexpected(next.error());
    if (!next->has_value()) return std::pair{std::move(kept), std::move(others)};
    auto seg = SpkSegment::from_summary(**next);
    if (!seg) return std::unexpected(seg.error());
    if (seg->data_type == 2 || seg->data_type == 21) {
      if (auto layout = check_layout(daf, *seg, number); !layout) return std::unexpected(layout.error());
      kept.push_back(*seg);
    } else {
      others.push_back(*seg);
    }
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
  if (!seg) {
    // Say so when the body is there, but only in a type this reader does not evaluate.
    const double et = (jd - kJ2000) * kSecondsPerDay;
    for (const auto& other : others_) {
      if (other.target == target && other.center == center && other.start_epoch <= et && et <= other.end_epoch) {
        return std::unexpected(SpkError::unsupported_segment(other.data_type, target, center));
      }
    }
    return std::unexpected(SpkError::segment_not_found(target, center, jd));
  }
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
