#pragma once
// velmor_ephemeris::jpl::spk — states of bodies from a JPL SPK kernel (a DAF
// file with ND = 2, NI = 6; NAIF "SPK Required Reading").
//
//   SpkFile::open(path)                      DafFile::open, then load_segments
//   SpkFile::from_daf(daf)                   the same for a DafFile already open
//   SpkFile::load_segments(daf)              every type 2 and type 21 summary, in file order
//   SpkFile::find_segment(target, center, jd)  first segment covering et, both ends inclusive
//   SpkFile::compute_state(target, center, jd)     position km, velocity km/s
//   SpkFile::compute_position(target, center, jd)  position km
//   SpkSegment::from_summary(summary)        one summary as a segment
//
// Times: jd is a TDB Julian date as one double; et = (jd − 2451545.0) × 86400
// TDB seconds past J2000. States are on the segment's own axes (its frame code
// is carried, never applied) and relative to its centre.
//
// Type 2 (Chebyshev position coefficients): record index ⌊(et − INIT) / INTLEN⌋,
// limited to the last record, so an exact record boundary takes the later
// record except at the segment's end; the record's own MID and RADIUS give the
// normalised time. Type 21 (extended modified difference arrays): the record
// is located and checked, then the request fails with UnsupportedType 21.
// Nothing is cached: each request reads one trailer and one record from the
// mapping into short-lived lists.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "velmor_ephemeris/jpl.hpp"
#include "velmor_ephemeris/jpl/daf.hpp"

namespace velmor_ephemeris::jpl::spk {

struct SpkSegment {
  double start_epoch = 0.0;  // TDB seconds past J2000
  double end_epoch = 0.0;    // TDB seconds past J2000
  std::int64_t begin_address = 0;  // 1-based word address of the array's first word
  std::int64_t end_address = 0;    // and of its last word
  std::int32_t target = 0;
  std::int32_t center = 0;
  std::int32_t frame = 0;
  std::int32_t data_type = 0;

  // Doubles 1–2 are the epochs; integers 1–6 target, centre, frame, type,
  // begin, end. InvalidData "Incomplete SPK summary" with fewer than 2 doubles
  // or 6 integers.
  static std::expected<SpkSegment, SpkError> from_summary(const daf::DafSummary& summary);

  bool operator==(const SpkSegment&) const = default;
};

struct SpkState {
  std::array<double, 3> position{};  // km
  std::array<double, 3> velocity{};  // km/s
};

class SpkFile {
 public:
  static std::expected<SpkFile, SpkError> open(const std::filesystem::path& path);
  static std::expected<SpkFile, SpkError> from_daf(daf::DafFile daf);

  // InvalidFormat "not an SPK kernel: …" unless the identification word
  // begins "DAF/SPK" and ND = 2, NI = 6. Summaries of types other than 2 and
  // 21 are skipped (and named when a request finds only them); the first
  // iterator or summary error ends the walk. Each kept segment's layout is
  // checked here (InvalidData "segment N (body B): …"): its array inside the
  // file, its epochs an interval and, for type 2, a trailer with finite INIT,
  // INTLEN > 0, whole RSIZE ≥ 2 and N ≥ 1, N × RSIZE + 4 equal to the array's
  // length and the epochs within INIT … INIT + N × INTLEN.
  static std::expected<std::vector<SpkSegment>, SpkError> load_segments(const daf::DafFile& daf);

  std::optional<SpkSegment> find_segment(std::int32_t target, std::int32_t center, double jd) const;

  // SegmentNotFound when no segment covers jd (UnsupportedType with the body
  // when only a segment of another type does); type 2 read and Chebyshev
  // errors unchanged, and InvalidData "Type 2 record I of body B: …" for a
  // record holding a non-finite word or RADIUS ≤ 0, an epoch whose normalised
  // time lies outside [−1, 1] (1e-9 of slack), or a state that is not finite;
  // UnsupportedType for type 21 (after its checks).
  std::expected<SpkState, SpkError> compute_state(std::int32_t target, std::int32_t center, double jd) const;
  std::expected<std::array<double, 3>, SpkError> compute_position(std::int32_t target, std::int32_t center,
                                                                  double jd) const;

  std::span<const SpkSegment> segments() const { return segments_; }
  const daf::DafFile& daf() const { return daf_; }

 private:
  SpkFile(daf::DafFile daf, std::vector<SpkSegment> segments, std::vector<SpkSegment> others)
      : daf_(std::move(daf)), segments_(std::move(segments)), others_(std::move(others)) {}
  // The kept segments (checked) and those of other types, in file order.
  static std::expected<std::pair<std::vector<SpkSegment>, std::vector<SpkSegment>>, SpkError> read_segments(
      const daf::DafFile& daf);

  daf::DafFile daf_;
  std::vector<SpkSegment> segments_;
  std::vector<SpkSegment> others_;  // types not evaluated: named in errors only
};

}  // namespace velmor_ephemeris::jpl::spk
