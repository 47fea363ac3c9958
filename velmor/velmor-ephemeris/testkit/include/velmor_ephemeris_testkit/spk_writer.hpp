#pragma once
// velmor_ephemeris_testkit::spk_writer — writes small SPK kernels (DAF files)
// for tests: type 2 segments from Chebyshev records, or any segment given as
// raw words, in little- or big-endian byte order. Test support only; link the
// target velmor_ephemeris_testkit from a test executable, in the library's
// cmake fragment:
//   if(TARGET velmor_x_tests)
//     target_link_libraries(velmor_x_tests PRIVATE velmor_ephemeris_testkit)
//   endif()
//
//   RawSegment                 one array and the summary that describes it
//   Type2Segment / Type2Record type 2 Chebyshev records (MID, RADIUS, X, Y, Z)
//   to_raw(type2)              lays out the records and the trailer INIT, INTLEN, RSIZE, N
//   fit_type2(...)             fits records to a position function (Chebyshev interpolation)
//   kernel_bytes(segments, o)  the whole file as bytes
//   write_kernel(path, ...)    the same, written to a file
//
// File layout written (NAIF "DAF Required Reading"): record 1 the file record
// ("DAF/SPK ", ND = 2, NI = 6, FWARD = 2, LOCFMT "LTL-IEEE" or "BIG-IEEE",
// the FTP validation string); then, for each group of at most
// `summaries_per_record` segments, a summary record and its name record
// (records 2 and 3, 4 and 5, ...), chained through NEXT/PREV; then the arrays,
// one after another from the first word of the next record, padded with zero
// words to a whole record. A kernel without segments has one empty summary
// record. The words are written exactly as given: reading them back gives the
// same doubles bit for bit.
//
// Example:
//   auto seg = fit_type2(301, 3, -86400.0, 86400.0, 4 * 86400.0, 13, moon_km);
//   auto bytes = kernel_bytes(std::vector{to_raw(seg)}, {.byte_order = ByteOrder::Big});

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace velmor_ephemeris_testkit::spk_writer {

enum class ByteOrder { Little, Big };

struct RawSegment {
  std::int32_t target = 0;
  std::int32_t center = 0;
  std::int32_t frame = 1;  // 1 = J2000 in NAIF numbering
  std::int32_t data_type = 2;
  double start_et = 0.0;  // TDB seconds past J2000
  double end_et = 0.0;    // TDB seconds past J2000
  std::vector<double> words;  // the array as it will be stored
  std::string name;           // segment name, at most 40 characters kept
};

struct Type2Record {
  double mid = 0.0;     // seconds past J2000
  double radius = 0.0;  // seconds
  std::vector<double> x, y, z;  // km; the three of equal length n ≥ 0
};

struct Type2Segment {
  std::int32_t target = 0;
  std::int32_t center = 0;
  std::int32_t frame = 1;
  double start_et = 0.0;
  double end_et = 0.0;
  double init = 0.0;    // start of the first record, seconds past J2000
  double intlen = 0.0;  // record length, seconds
  std::vector<Type2Record> records;  // every record with the same n
  std::string name;
};

struct KernelOptions {
  ByteOrder byte_order = ByteOrder::Little;
  std::size_t summaries_per_record = 25;  // 1 to 25 (125 words / 5-word summaries)
  std::string internal_name = "velmor test kernel";
};

// RSIZE = 2 + 3n words per record, then INIT, INTLEN, RSIZE, N. Records of
// different lengths stop the process (a misuse of this test helper).
RawSegment to_raw(const Type2Segment& segment);

// Position of the target relative to the centre, km, at TDB seconds past J2000.
using PositionFunction = std::function<std::array<double, 3>(double et)>;

// Records of length intlen from start_et until end_et is covered
// (N = ⌈(end − start) / intlen⌉, INIT = start_et, MID at each record's middle,
// RADIUS = intlen / 2), each the Chebyshev interpolant of `coefficients` terms
// through the Chebyshev nodes of the first kind (Press et al., Numerical
// Recipes, chebft). The segment's epochs are start_et and end_et.
Type2Segment fit_type2(std::int32_t target, std::int32_t center, double start_et, double end_et, double intlen,
                       std::size_t coefficients, const PositionFunction& position_km);

std::vector<std::byte> kernel_bytes(std::span<const RawSegment> segments, const KernelOptions& options = {});

// An error text when the file cannot be written.
std::expected<void, std::string> write_kernel(const std::filesystem::path& path, std::span<const RawSegment> segments,
                                              const KernelOptions& options = {});

}  // namespace velmor_ephemeris_testkit::spk_writer
