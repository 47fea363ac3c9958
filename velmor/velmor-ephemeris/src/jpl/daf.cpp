/*
 * Opens a DAF container over a read-only map and decodes it on demand, copying out only the words
 * asked for. from_mmap settles the byte order and item counts once, and every later read depends
 * on them. A SummaryIterator then follows the linked summary records: next() hands out one summary
 * per call and uses enter() to move to the next record that holds some. Array reads are
 * independent of that walk and can be made in any order.
 */
#include "velmor_ephemeris/jpl/daf.hpp"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "jpl/detail.hpp"
#include "platform_base/debug_text.hpp"

namespace velmor_ephemeris::jpl::daf {

namespace {

using namespace detail;

// Bytes 699–726 of an intact file record. A text-mode transfer rewrites the
// CR/LF bytes and drops or changes the 8-bit ones, which this string exposes.
constexpr std::array<unsigned char, 28> kFtpString = {
    'F', 'T', 'P', 'S', 'T', 'R', ':', '\r', ':', '\n', ':', '\r', '\n', ':',
    '\r', 0x00, ':', 0x81, ':', 0x10, 0xCE, ':', 'E', 'N', 'D', 'F', 'T', 'P'};
// Zero-based byte offsets, all inside the first record, so the single length check in from_mmap
// covers every read made through them.
constexpr std::size_t kFtpOffset = 699;
constexpr std::size_t kNdOffset = 8;
constexpr std::size_t kNiOffset = 12;
constexpr std::size_t kFwardOffset = 76;

// UTF-8 with each maximal ill-formed subsequence replaced by U+FFFD (the
// Unicode "substitution of maximal subparts" practice, W3C/WHATWG encoding).
std::string utf8_lossy(std::span<const std::byte> in) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    std::size_t need = 0;
    // The narrower second-byte ranges below shut out overlong forms (E0, F0), surrogates (ED) and
    // values above U+10FFFF (F4).
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    // Counts the lead byte and the continuation bytes accepted so far, so a byte that does not fit
    // is looked at again as a new start. E2 82 41 gives one U+FFFD for the first two bytes, then
    // "A". Being at least 1, it also guarantees the loop advances.
    std::size_t len = 1;
    bool complete = need > 0;
    for (std::size_t k = 1; k <= need; ++k) {
      if (i + k >= in.size()) {
        complete = false;
        break;
      }
      const auto b = static_cast<unsigned char>(in[i + k]);
      const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (b < l || b > h) {
        complete = false;
        break;
      }
      ++len;
    }
    if (complete) {
      out.append(reinterpret_cast<const char*>(in.data() + i), len);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += len;
  }
  return out;
}

}  // namespace

// NI is widened to 64 bits before the rounding up, so the largest value cannot overflow. ND = 2
// and NI = 6 give SS = 2 + 3 = 5 words.
DafFile::DafFile(platform_mmap::ReadOnlyMap map, std::int32_t nd, std::int32_t ni, std::int32_t fward, bool swap)
    : map_(std::move(map)), nd_(nd), ni_(ni), ss_(nd + (static_cast<std::int64_t>(ni) + 1) / 2), fward_(fward),
      swap_(swap) {}

std::expected<DafFile, SpkError> DafFile::open(const std::filesystem::path& path) {
  auto map = platform_mmap::ReadOnlyMap::open(path);
  if (!map) return std::unexpected(SpkError::io(map.error().message));
  return from_mmap(std::move(*map));
}

std::expected<DafFile, SpkError> DafFile::from_mmap(platform_mmap::ReadOnlyMap map) {
  const auto bytes = map.bytes();
  if (bytes.size() < kRecordBytes) return std::unexpected(SpkError::invalid_format(text::kFileTooSmall));
  if (std::memcmp(bytes.data(), "DAF/", 4) != 0) {
    const std::string shown = platform_base::debug_quote(utf8_lossy(bytes.first(8)));
    return std::unexpected(SpkError::invalid_format(fmt::format(fmt::runtime(text::kBadSignature), shown)));
  }
  // ND serves as the byte-order probe because its valid range is small: a big-endian 2 read as
  // little-endian is 33,554,432, which fails the test, and the swapped read gives 2. NI and FWARD
  // can be read only after this is settled.
  bool swap = false;
  std::int32_t nd = load_i32(bytes, kNdOffset, false);
  if (nd < 1 || nd > 100) {
    nd = load_i32(bytes, kNdOffset, true);
    if (nd < 1 || nd > 100) return std::unexpected(SpkError::invalid_format(text::kNoEndianness));
    swap = true;
  }
  if (std::memcmp(bytes.data() + kFtpOffset, kFtpString.data(), kFtpString.size()) != 0) {
    return std::unexpected(SpkError::invalid_format(text::kFtpCorruption));
  }
  const std::int32_t ni = load_i32(bytes, kNiOffset, swap);
  const std::int32_t fward = load_i32(bytes, kFwardOffset, swap);
  if (ni < 0) return std::unexpected(SpkError::invalid_format(fmt::format(fmt::runtime(text::kNegativeNi), ni)));
  return DafFile(std::move(map), nd, ni, fward, swap);
}

// The iterator keeps a pointer to this object, so the DafFile must outlive it and stay at the same
// address.
SummaryIterator DafFile::summaries() const { return SummaryIterator(*this); }

std::expected<std::vector<double>, SpkError> DafFile::read_f64_array(std::int64_t address,
                                                                     std::uint64_t count) const {
  const auto bytes = map_.bytes();
  // Whole words only; a partial word at the end of the file cannot be addressed. Testing count >
  // words first keeps words − count from wrapping. In a 128-word file, address 127 with count 2
  // passes (126 ≤ 126), while address 128 fails.
  const std::uint64_t words = bytes.size() / kWordBytes;
  // [(address − 1), (address − 1 + count)) in words must lie in [0, words).
  if (address < 1 || count > words || static_cast<std::uint64_t>(address - 1) > words - count) {
    return std::unexpected(SpkError::invalid_data(text::kArrayOutOfBounds));
  }
  std::vector<double> out(count);
  const std::size_t first = static_cast<std::size_t>(address - 1) * kWordBytes;
  for (std::size_t k = 0; k < count; ++k) out[k] = load_f64(bytes, first + k * kWordBytes, swap_);
  return out;
}

// Record must be at least 1, because record − 1 is used as an offset; next() filters out zero
// before both calls.
std::expected<bool, SpkError> SummaryIterator::enter(std::uint64_t record) {
  const auto bytes = file_->map_.bytes();
  const std::uint64_t records_in_file = bytes.size() / kRecordBytes;
  // One extra slot lets the 1-based record number index directly. The marks last for the
  // iterator's whole life, so the walk ends after at most as many records as the file has.
  if (visited_.empty()) visited_.assign(records_in_file + 1, false);
  for (;;) {
    // The whole record must lie in the file: record × 1024 ≤ length.
    if (record > records_in_file) return std::unexpected(SpkError::invalid_data(text::kSummaryRecordOutOfBounds));
    if (visited_[record]) {
      return std::unexpected(SpkError::invalid_data(fmt::format(fmt::runtime(text::kSummaryChainLoops), record)));
    }
    visited_[record] = true;
    const std::size_t start = (record - 1) * kRecordBytes;
    const std::uint64_t next = saturating_u64(load_f64(bytes, start, file_->swap_));
    const std::uint64_t nsum = saturating_u64(load_f64(bytes, start + 2 * kWordBytes, file_->swap_));
    // Only NEXT and NSUM both zero end the chain here. A last record that still holds summaries
    // has NEXT = 0 too, and is served before next() sees that zero. It also means the skip below
    // never continues with record 0.
    if (next == 0 && nsum == 0) return false;
    // A summary record holds its three control words and then summaries only.
    const std::uint64_t fits = (kRecordBytes / kWordBytes - 3) / static_cast<std::uint64_t>(file_->ss_ > 0 ? file_->ss_ : 1);
    if (nsum > fits) {
      return std::unexpected(
          SpkError::invalid_data(fmt::format(fmt::runtime(text::kNsumTooLarge), record, nsum, fits)));
    }
    if (nsum == 0) {
      record = next;
      continue;
    }
    // The position is stored only after all checks pass, and nsum_ is then at least 1.
    record_ = record;
    next_ = next;
    nsum_ = nsum;
    index_ = 0;
    return true;
  }
}

std::expected<std::optional<DafSummary>, SpkError> SummaryIterator::next() {
  // Every failure goes through here, so done_ is set and a caller that carries on after an error
  // gets the end of the chain.
  auto fail = [this](SpkError e) -> std::expected<std::optional<DafSummary>, SpkError> {
    done_ = true;
    return std::unexpected(std::move(e));
  };
  if (done_) return std::nullopt;
  if (!started_) {
    started_ = true;
    const std::int32_t fward = file_->fward_;
    // A zero FWARD means there are no summary records, which is an empty result and not an error.
    if (fward == 0) {
      done_ = true;
      return std::nullopt;
    }
    if (fward < 0) return fail(SpkError::invalid_data(text::kSummaryRecordOutOfBounds));
    auto entered = enter(static_cast<std::uint64_t>(fward));
    if (!entered) return fail(entered.error());
    if (!*entered) {
      done_ = true;
      return std::nullopt;
    }
  }
  // Also true for a record just used up. A successful enter() resets index_ to 0 with nsum_ above
  // 0, so one pass is enough to leave the loop.
  while (index_ >= nsum_) {
    if (next_ == 0) {
      done_ = true;
      return std::nullopt;
    }
    auto entered = enter(next_);
    if (!entered) return fail(entered.error());
    if (!*entered) {
      done_ = true;
      return std::nullopt;
    }
  }
  const auto bytes = file_->map_.bytes();
  const auto ss_bytes = static_cast<std::uint64_t>(file_->ss_) * kWordBytes;
  // Offset of summary index_ = (record − 1) × 1024 + 24 + index × SS × 8; it
  // and the SS words after it must lie in the file. index_ grows by one per
  // summary, so the product cannot overflow before this check fails.
  std::uint64_t offset = 0;
  // Record 2, index 1 and SS = 5 give 40 + 1024 + 24 = byte 1088. Comparing with bytes.size() −
  // offset, after offset itself is checked, avoids a sum that could wrap.
  if (__builtin_mul_overflow(index_, ss_bytes, &offset) ||
      __builtin_add_overflow(offset, (record_ - 1) * kRecordBytes + 3 * kWordBytes, &offset) ||
      offset > bytes.size() || ss_bytes > bytes.size() - offset) {
    return fail(SpkError::invalid_data(text::kSummaryOutOfBounds));
  }
  ++index_;
  DafSummary s;
  // Sized only after the range check, so ND and NI cannot ask for more items than the file's bytes
  // hold.
  s.doubles.resize(static_cast<std::size_t>(file_->nd_));
  s.integers.resize(static_cast<std::size_t>(file_->ni_));
  for (std::size_t k = 0; k < s.doubles.size(); ++k) {
    s.doubles[k] = load_f64(bytes, offset + k * kWordBytes, file_->swap_);
  }
  // The integers follow the doubles directly, four bytes each: ND = 2, NI = 6 take 16 + 24 = 40
  // bytes, exactly five words. With an odd NI the last half word is left unread.
  const std::size_t ints = offset + s.doubles.size() * kWordBytes;
  for (std::size_t k = 0; k < s.integers.size(); ++k) s.integers[k] = load_i32(bytes, ints + k * 4, file_->swap_);
  return s;
}

}  // namespace velmor_ephemeris::jpl::daf
