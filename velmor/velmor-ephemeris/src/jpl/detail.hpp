#pragma once
// Internals of the kernel readers: the texts of their InvalidData and
// InvalidFormat messages, byte-order aware reads, saturating conversions and
// overflow-checked word arithmetic. No compatibility is promised.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform_base/number_text.hpp"

namespace velmor_ephemeris::jpl::detail {

// Message texts, one table for both readers.
namespace text {
inline constexpr std::string_view kFileTooSmall = "File too small for DAF";
inline constexpr std::string_view kBadSignature = "Invalid DAF signature: {}";  // debug-quoted first 8 bytes
inline constexpr std::string_view kNoEndianness = "Cannot determine endianness";
inline constexpr std::string_view kFtpCorruption = "FTP corruption detected";
inline constexpr std::string_view kNegativeNi = "Invalid summary layout: NI = {}";
inline constexpr std::string_view kSummaryOutOfBounds = "Summary out of bounds";
inline constexpr std::string_view kSummaryRecordOutOfBounds = "Summary record out of bounds";
inline constexpr std::string_view kSummaryChainLoops = "Summary record chain loops back to record {}";
inline constexpr std::string_view kArrayOutOfBounds = "Array range out of bounds";
inline constexpr std::string_view kIncompleteSummary = "Incomplete SPK summary";
inline constexpr std::string_view kEmptyCoefficients = "Empty coefficient array";
inline constexpr std::string_view kInsufficientCoefficients = "Insufficient coefficients";
inline constexpr std::string_view kType2RecordTooSmall = "Type 2 RSIZE = {} is below the 2 words of MID and RADIUS";
inline constexpr std::string_view kType21MaxdimRange = "Type 21 MAXDIM = {} out of valid range 1..=25";
inline constexpr std::string_view kType21NoRecords = "Type 21 NUMREC = 0 \u2014 segment has no records";
inline constexpr std::string_view kNotSpk = "not an SPK kernel: {}";
inline constexpr std::string_view kNsumTooLarge = "Summary record {} claims {} summaries, more than the {} a record holds";
inline constexpr std::string_view kBadSegment = "segment {} (body {}): {}";
inline constexpr std::string_view kBadRecord = "Type 2 record {} of body {}: {}";
}  // namespace text

// A number from a file, for a message: the plain decimal while it is short,
// the exponent form past 1e15 (a hostile word must not make a long text).
inline std::string number_text(double x) {
  if (std::isfinite(x) && (std::fabs(x) >= 1e15 || (x != 0.0 && std::fabs(x) < 1e-6))) return fmt::format("{}", x);
  return platform_base::plain_decimal(x);
}

// Bytes per DAF record and per word.
inline constexpr std::size_t kRecordBytes = 1024;
inline constexpr std::size_t kWordBytes = 8;

// 32-bit integer at `offset` in the file's byte order. The caller has checked
// that offset + 4 lies inside `bytes`.
inline std::int32_t load_i32(std::span<const std::byte> bytes, std::size_t offset, bool swap) {
  std::uint32_t u = 0;
  std::memcpy(&u, bytes.data() + offset, sizeof u);
  if (swap) u = std::byteswap(u);
  return std::bit_cast<std::int32_t>(u);
}

// IEEE double at `offset` in the file's byte order; same precondition.
inline double load_f64(std::span<const std::byte> bytes, std::size_t offset, bool swap) {
  std::uint64_t u = 0;
  std::memcpy(&u, bytes.data() + offset, sizeof u);
  if (swap) u = std::byteswap(u);
  return std::bit_cast<double>(u);
}

// A double holding a count or an index, as an unsigned integer: truncated
// toward zero, negative values and NaN give 0, values from 2^64 on give the
// largest value. (A plain cast of an out-of-range double is undefined.)
inline std::uint64_t saturating_u64(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// base + index * stride as a word address, or nullopt when it overflows
// 64 bits (such an address lies outside every file).
inline std::optional<std::int64_t> word_address(std::int64_t base, std::uint64_t index, std::uint64_t stride) {
  std::uint64_t offset = 0;
  if (__builtin_mul_overflow(index, stride, &offset)) return std::nullopt;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  std::int64_t address = 0;
  if (__builtin_add_overflow(base, static_cast<std::int64_t>(offset), &address)) return std::nullopt;
  return address;
}

}  // namespace velmor_ephemeris::jpl::detail
