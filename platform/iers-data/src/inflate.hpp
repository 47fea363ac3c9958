#pragma once
// Internal: the inflate-and-parse step behind c04()/finals(), open to the
// benchmark so that it can be measured on every iteration.
#include <vector>

#include "platform_iers_data/iers_data.hpp"

namespace platform_iers_data::detail {

enum class Series { C04, Finals };
std::vector<Row> inflate_series(Series series);

}  // namespace platform_iers_data::detail
