#include "velmor_catalog/query/escritura.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

namespace velmor_catalog::query::escritura {

namespace {

// One xorshift64* draw: a double in [0, 1) from the top 53 bits of the output.
double draw(std::uint64_t& s) {
  s ^= s >> 12;
  s ^= s << 25;
  s ^= s >> 27;
  const std::uint64_t out = s * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(out >> 11) * 0x1.0p-53;
}

template <class T>
void put(std::array<std::uint8_t, 56>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);  // the host is little-endian (catalog.cpp)
}

}  // namespace

std::vector<catalog::StarRecord> cielo_sintetico(std::uint32_t count, std::uint64_t seed) {
  std::vector<catalog::StarRecord> stars;
  stars.reserve(count);
  std::uint64_t s = seed | 1u;  // xorshift never leaves the zero state
  for (std::uint32_t i = 1; i <= count && i != 0; ++i) {
    const double u1 = draw(s);
    const double u2 = draw(s);
    const double u3 = draw(s);
    catalog::StarRecord r{};
    r.id = i;
    r.dec = std::asin(2.0 * u1 - 1.0) * (180.0 / std::numbers::pi);
    r.ra = 360.0 * u2;
    r.mag = static_cast<float>(u3 * u3 * u3) * 16.0f + 2.0f;
    stars.push_back(r);
  }
  return stars;
}

std::array<std::uint8_t, 56> bytes_de(const catalog::StarRecord& r) {
  std::array<std::uint8_t, 56> out{};
  put(out, 0, r.id);
  put(out, 8, r.ra);
  put(out, 16, r.dec);
  put(out, 24, r.pm_ra);
  put(out, 32, r.pm_dec);
  put(out, 40, r.aux_value);
  put(out, 48, r.mag);
  put(out, 52, r.aux_code);
  return out;  // bytes 54 and 55 stay 0
}

}  // namespace velmor_catalog::query::escritura
