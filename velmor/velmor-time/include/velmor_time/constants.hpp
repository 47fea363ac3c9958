#pragma once
// velmor_time::constants — built-in tables of the time library.
//
//   FAIRHD   787 rows (amplitude [s], frequency [rad per Julian millennium],
//            phase [rad]) of the Fairhead & Bretagnon (1990) TDB−TT series,
//            row for row the table of IAU SOFA dtdb. Rows 1–474 multiply t⁰,
//            475–679 t¹, 680–764 t², 765–784 t³, 785–787 t⁴.

#include <array>
#include <cstddef>

namespace velmor_time::constants {

inline constexpr std::size_t kFairhdRows = 787;
extern const std::array<std::array<double, 3>, kFairhdRows> FAIRHD;

}  // namespace velmor_time::constants
