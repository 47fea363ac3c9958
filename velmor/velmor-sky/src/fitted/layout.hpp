#pragma once
// The layout of the Chebyshev tables fitted to the analytic theories at build
// time (tools/fit_tables.cpp writes them, fitted.cpp reads them): for each
// body, whole segments of `segment_days` from kFirstJd, each holding
// `coefficients` Chebyshev coefficients for each of its `axes` in turn (x,
// then y, then z for a position): on ICRS axes
// AU about the Sun for the planets and the Earth-Moon barycentre (VSOP2013),
// km about the Earth for the Moon (ELP/MPP02), AU about the barycentre for
// the Sun (SOFA epv00's series); for the time table the IAU 2006/2000A Δψ
// and Δε [rad], the geocentric TDB − TT [s] and the IAU 2006 series for
// s + XY/2 of the CIO locator [rad] (SOFA s06 without its − XY/2). The planets and the Moon are
// argued by TDB, the Sun and the time table by TT. Nothing else is stored:
// the blob is the segments of every table in this order, as native doubles.

#include <array>
#include <cstddef>
#include <cstdint>

#include "velmor_sky/fitted.hpp"

namespace velmor_sky::fitted {

struct Layout {
  Table table;
  std::uint32_t segment_days;
  std::uint32_t coefficients;
  std::uint32_t axes = 3;
};

inline constexpr std::uint32_t kSpanDays = 182622;

inline constexpr std::array<Layout, 12> kLayouts = {{
    {Table::Mercury, 32, 21},
    {Table::Venus, 64, 16},
    {Table::Emb, 64, 24},
    {Table::Mars, 64, 15},
    {Table::Jupiter, 64, 13},
    {Table::Saturn, 48, 14},
    {Table::Uranus, 64, 16},
    {Table::Neptune, 64, 17},
    {Table::Pluto, 64, 18},
    {Table::Moon, 12, 24},
    {Table::Sun, 64, 13},
    {Table::Time, 16, 24, 4},
}};

constexpr std::size_t segments(const Layout& l) { return (kSpanDays + l.segment_days - 1) / l.segment_days; }
constexpr std::size_t segment_doubles(const Layout& l) { return std::size_t{l.axes} * l.coefficients; }
constexpr std::size_t doubles(const Layout& l) { return segments(l) * segment_doubles(l); }

// Where each body's segments start in the blob, in doubles, and the total.
constexpr std::array<std::size_t, kLayouts.size() + 1> offsets() {
  std::array<std::size_t, kLayouts.size() + 1> out{};
  for (std::size_t i = 0; i < kLayouts.size(); ++i) out[i + 1] = out[i] + doubles(kLayouts[i]);
  return out;
}
inline constexpr auto kOffsets = offsets();

}  // namespace velmor_sky::fitted
