/*
 * Fits Chebyshev records to a position function and lays segments out as a DAF/SPK file. fit_type2
 * samples the function, to_raw flattens the records into the words of a type 2 array, kernel_bytes
 * places all arrays behind their summary and name records, and write_kernel puts the bytes on
 * disk. Word addresses count from 1 in units of 8 bytes, while the Image offsets count bytes from
 * 0. Unusable arguments end in platform_base::stop; only file errors come back as a result.
 */
#include "velmor_ephemeris_testkit/spk_writer.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

#include "platform_base/stop.hpp"

namespace velmor_ephemeris_testkit::spk_writer {

namespace {

constexpr std::size_t kRecordBytes = 1024;
constexpr std::size_t kRecordWords = 128;
constexpr std::int32_t kNd = 2;
constexpr std::int32_t kNi = 6;
// 2 doubles and 6 integers packed in pairs make 5 words, 40 bytes. A segment name gets the same 40
// bytes in the name record.
constexpr std::size_t kSummaryWords = 5;  // ND + ⌈NI / 2⌉
constexpr std::size_t kNameChars = 8 * kSummaryWords;

// The FTP validation string of the file record (NAIF DAF Required Reading).
constexpr unsigned char kFtpString[28] = {'F', 'T', 'P', 'S', 'T', 'R', ':', '\r', ':', '\n', ':', '\r', '\n', ':',
                                          '\r', 0x00, ':', 0x81, ':', 0x10, 0xCE, ':', 'E', 'N', 'D', 'F', 'T', 'P'};

// The file as one zero-filled buffer, so bytes that are not written stay 0. Numbers are swapped
// for big-endian output, which takes the host as little-endian. Offsets are not checked: callers
// must stay within the records asked for.
class Image {
 public:
  Image(std::size_t records, bool big) : bytes_(records * kRecordBytes), big_(big) {}

  void put_i32(std::size_t offset, std::int32_t v) {
    auto u = std::bit_cast<std::uint32_t>(v);
    if (big_) u = std::byteswap(u);
    std::memcpy(bytes_.data() + offset, &u, sizeof u);
  }
  void put_f64(std::size_t offset, double v) {
    auto u = std::bit_cast<std::uint64_t>(v);
    if (big_) u = std::byteswap(u);
    std::memcpy(bytes_.data() + offset, &u, sizeof u);
  }
  void put_text(std::size_t offset, std::string_view text, std::size_t width) {
    // Text longer than the width is cut, shorter text is padded with blanks.
    for (std::size_t k = 0; k < width; ++k) {
      bytes_[offset + k] = static_cast<std::byte>(k < text.size() ? text[k] : ' ');
    }
  }
  void put_raw(std::size_t offset, const unsigned char* data, std::size_t n) { std::memcpy(bytes_.data() + offset, data, n); }

  std::vector<std::byte> take() { return std::move(bytes_); }

 private:
  std::vector<std::byte> bytes_;
  bool big_;
};

std::int32_t address_i32(std::size_t address) {
  if (address > static_cast<std::size_t>(INT32_MAX)) platform_base::stop("test kernel too large for 32-bit addresses");
  return static_cast<std::int32_t>(address);
}

}  // namespace

RawSegment to_raw(const Type2Segment& s) {
  const std::size_t n = s.records.empty() ? 0 : s.records.front().x.size();
  // MID and RADIUS come before the three coefficient sets: 13 coefficients give 41 words per
  // record. The first record sets n, and the others must match it, since a reader finds record i
  // by multiplying with this size.
  const std::size_t rsize = 2 + 3 * n;
  RawSegment raw{s.target, s.center, s.frame, 2, s.start_et, s.end_et, {}, s.name};
  raw.words.reserve(s.records.size() * rsize + 4);
  for (const auto& r : s.records) {
    if (r.x.size() != n || r.y.size() != n || r.z.size() != n) {
      platform_base::stop("Type2Segment records need the same number of coefficients per coordinate");
    }
    raw.words.push_back(r.mid);
    raw.words.push_back(r.radius);
    raw.words.insert(raw.words.end(), r.x.begin(), r.x.end());
    raw.words.insert(raw.words.end(), r.y.begin(), r.y.end());
    raw.words.insert(raw.words.end(), r.z.begin(), r.z.end());
  }
  // The trailer INIT, INTLEN, RSIZE, N closes the array; a reader takes it from the last four
  // words, so it must stay at the end and in this order.
  raw.words.push_back(s.init);
  raw.words.push_back(s.intlen);
  raw.words.push_back(static_cast<double>(rsize));
  raw.words.push_back(static_cast<double>(s.records.size()));
  return raw;
}

Type2Segment fit_type2(std::int32_t target, std::int32_t center, double start_et, double end_et, double intlen,
                       std::size_t coefficients, const PositionFunction& position_km) {
  // Written as negated comparisons so that NaN is refused too.
  if (!(intlen > 0.0) || !(end_et >= start_et) || coefficients == 0) {
    platform_base::stop("fit_type2 needs intlen > 0, end ≥ start and at least one coefficient");
  }
  Type2Segment seg{target, center, 1, start_et, end_et, start_et, intlen, {}, {}};
  // Rounded up so that the records cover the whole span: 40 days at 16 days each give 3 records. A
  // span of length zero still gets one.
  const auto count = static_cast<std::size_t>(std::max(1.0, std::ceil((end_et - start_et) / intlen)));
  const std::size_t n = coefficients;
  std::vector<std::array<double, 3>> samples(n);
  for (std::size_t i = 0; i < count; ++i) {
    Type2Record r;
    r.radius = intlen / 2.0;
    // Taken from the index instead of adding intlen up, so rounding does not build up over many
    // records.
    r.mid = start_et + (static_cast<double>(i) + 0.5) * intlen;
    // Node j at s_j = cos(π (j + ½) / n); c_k = (2/n) Σ_j f(s_j) cos(π k (j + ½) / n), c_0 halved.
    for (std::size_t j = 0; j < n; ++j) {
      const double s = std::cos(std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(n));
      // s runs from near +1 down to near −1 and never touches the ends, so the samples go
      // backwards in time and lie inside the record.
      samples[j] = position_km(r.mid + s * r.radius);
    }
    std::vector<double>* axes[3] = {&r.x, &r.y, &r.z};
    for (std::size_t a = 0; a < 3; ++a) {
      axes[a]->assign(n, 0.0);
      // Example with n = 2 and samples 3 and 1: c_0 = 2 is their mean, c_1 = (3 − 1) · 0.70711 =
      // 1.41421. At the first node, s = 0.70711, the series gives 2 + 1 = 3 again.
      for (std::size_t k = 0; k < n; ++k) {
        double sum = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
          sum += samples[j][a] * std::cos(std::numbers::pi * static_cast<double>(k) * (static_cast<double>(j) + 0.5) /
                                          static_cast<double>(n));
        }
        (*axes[a])[k] = (k == 0 ? 1.0 : 2.0) * sum / static_cast<double>(n);
      }
    }
    seg.records.push_back(std::move(r));
  }
  return seg;
}

std::vector<std::byte> kernel_bytes(std::span<const RawSegment> segments, const KernelOptions& options) {
  const std::size_t per = options.summaries_per_record;
  // A record of 128 words has 3 control words, which leaves room for 125 / 5 = 25 summaries.
  if (per < 1 || per > 25) platform_base::stop("summaries_per_record must lie in 1..=25");
  // Without segments there is still one summary record, with NSUM 0, for FWARD and BWARD to point
  // at.
  const std::size_t groups = segments.empty() ? 1 : (segments.size() + per - 1) / per;
  std::size_t data_words = 0;
  for (const auto& s : segments) data_words += s.words.size();
  const std::size_t data_records = (data_words + kRecordWords - 1) / kRecordWords;
  // Record 1 is the file record, then come pairs of summary and name records. Five segments at 2
  // per record make 3 pairs, so data starts at record 8, word address 7 · 128 + 1 = 897.
  const std::size_t first_data_record = 2 + 2 * groups;
  Image img(first_data_record - 1 + data_records, options.byte_order == ByteOrder::Big);

  // File record.
  img.put_text(0, "DAF/SPK", 8);
  img.put_i32(8, kNd);
  img.put_i32(12, kNi);
  img.put_text(16, options.internal_name, 60);
  const std::size_t first_data_address = (first_data_record - 1) * kRecordWords + 1;
  img.put_i32(76, 2);                                                     // FWARD
  img.put_i32(80, address_i32(2 * groups));                               // BWARD: last summary record
  img.put_i32(84, address_i32(first_data_address + data_words));          // FREE
  img.put_text(88, options.byte_order == ByteOrder::Big ? "BIG-IEEE" : "LTL-IEEE", 8);
  img.put_raw(699, kFtpString, sizeof kFtpString);

  // Summary and name records, then the arrays.
  std::size_t address = first_data_address;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t record = 2 + 2 * g;
    const std::size_t at = (record - 1) * kRecordBytes;
    const std::size_t first = g * per;
    // The last group takes what is left: 5 segments at 2 per record give 2, 2 and 1. The inner min
    // keeps the unsigned difference from going below zero.
    const std::size_t nsum = std::min(per, segments.size() - std::min(segments.size(), first));
    img.put_f64(at, g + 1 < groups ? static_cast<double>(record + 2) : 0.0);  // NEXT
    img.put_f64(at + 8, g > 0 ? static_cast<double>(record - 2) : 0.0);       // PREV
    img.put_f64(at + 16, static_cast<double>(nsum));                         // NSUM
    img.put_text(at + kRecordBytes, "", kRecordBytes);                       // blank name record
    for (std::size_t k = 0; k < nsum; ++k) {
      const RawSegment& s = segments[first + k];
      // 24 bytes skip NEXT, PREV and NSUM.
      const std::size_t sum_at = at + 24 + k * kSummaryWords * 8;
      img.put_f64(sum_at, s.start_et);
      img.put_f64(sum_at + 8, s.end_et);
      img.put_i32(sum_at + 16, s.target);
      img.put_i32(sum_at + 20, s.center);
      img.put_i32(sum_at + 24, s.frame);
      img.put_i32(sum_at + 28, s.data_type);
      img.put_i32(sum_at + 32, address_i32(address));
      // The end address is inclusive: 45 words from 897 end at 941.
      img.put_i32(sum_at + 36, address_i32(address + s.words.size() - 1));
      img.put_text(at + kRecordBytes + k * kNameChars, s.name.substr(0, kNameChars), kNameChars);
      // Address 897 becomes byte 7168, the start of record 8. Arrays follow one another without
      // padding to record bounds.
      for (std::size_t w = 0; w < s.words.size(); ++w) img.put_f64((address - 1 + w) * 8, s.words[w]);
      address += s.words.size();
    }
  }
  return img.take();
}

std::expected<void, std::string> write_kernel(const std::filesystem::path& path, std::span<const RawSegment> segments,
                                              const KernelOptions& options) {
  const auto bytes = kernel_bytes(segments, options);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected("cannot create " + path.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; the check has to come after it.
  out.close();
  if (!out) return std::unexpected("cannot write " + path.string());
  return {};
}

}  // namespace velmor_ephemeris_testkit::spk_writer
