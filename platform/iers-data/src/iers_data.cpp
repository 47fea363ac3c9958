#include "platform_iers_data/iers_data.hpp"

#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "inflate.hpp"
#include "platform_base/stop.hpp"

namespace platform_iers_data {

namespace detail {
extern const unsigned char kC04[];
extern const std::size_t kC04_size;
extern const std::size_t kC04_raw_size;
extern const unsigned char kFinals[];
extern const std::size_t kFinals_size;
extern const std::size_t kFinals_raw_size;
extern const double kC04_first_mjd;
extern const double kC04_last_mjd;
extern const bool kC04_empty;
extern const double kFinals_first_mjd;
extern const double kFinals_last_mjd;
extern const bool kFinals_empty;
}  // namespace detail

namespace {

// The packed data is ours and checked by the tests; a row that does not read
// is a broken build, not a user error.
std::vector<Row> inflate(const unsigned char* packed, std::size_t packed_size, std::size_t raw_size) {
  std::string text(raw_size, '\0');
  const std::size_t n = ZSTD_decompress(text.data(), text.size(), packed, packed_size);
  if (ZSTD_isError(n) || n != raw_size) platform_base::stop("built-in IERS data does not inflate");
  std::vector<Row> rows;
  rows.reserve(raw_size / 40);
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.empty()) continue;
    double v[7];
    const char* p = line.data();
    const char* end = line.data() + line.size();
    for (int k = 0; k < 7; ++k) {
      const auto r = std::from_chars(p, end, v[k]);
      if (r.ec != std::errc{}) platform_base::stop("built-in IERS row does not read");
      p = r.ptr;
      if (k < 6) {
        if (p == end || *p != '\t') platform_base::stop("built-in IERS row has too few columns");
        ++p;
      }
    }
    rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
  }
  return rows;
}

}  // namespace

std::vector<Row> detail::inflate_series(detail::Series series) {
  return series == detail::Series::C04 ? inflate(detail::kC04, detail::kC04_size, detail::kC04_raw_size)
                                       : inflate(detail::kFinals, detail::kFinals_size, detail::kFinals_raw_size);
}

std::span<const Row> c04() {
  static const std::vector<Row> rows = detail::inflate_series(detail::Series::C04);
  return rows;
}

std::span<const Row> finals() {
  static const std::vector<Row> rows = detail::inflate_series(detail::Series::Finals);
  return rows;
}

// From the packer's record of the first and last rows: asking for the span
// inflates nothing (a chart's instant asks for it, and must not pay for the
// rows it never reads).
std::pair<double, double> time_span() {
  if (detail::kC04_empty && detail::kFinals_empty) return {0.0, 0.0};
  if (detail::kC04_empty) return {detail::kFinals_first_mjd, detail::kFinals_last_mjd};
  if (detail::kFinals_empty) return {detail::kC04_first_mjd, detail::kC04_last_mjd};
  return {std::min(detail::kC04_first_mjd, detail::kFinals_first_mjd),
          std::max(detail::kC04_last_mjd, detail::kFinals_last_mjd)};
}

}  // namespace platform_iers_data
