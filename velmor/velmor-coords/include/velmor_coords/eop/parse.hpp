#pragma once
// velmor_coords::eop::parse — the IERS finals2000A fixed-column text.
//
//   parse_finals_line(line)  Bulletin A values of one line, or why it is refused
//                            (DataParsing for the line's shape, the record's
//                            InvalidCoordinate for its values)
//   parse_finals(text)       every readable line, stably sorted by MJD, one
//                            record per day (a later row for a day replaces the
//                            earlier); refused lines are skipped; none at all is
//                            a DataParsing error. A leading byte-order mark is
//                            skipped.
// A row's MJD must be a whole day within 1960-01-01 … 2100-01-01 (MJD 36934 …
// 88069). Fields are fixed-point decimals ([+-]digits[.digits]): "nan", "inf"
// or an exponent in any field, the optional LOD, dX and dY included, refuses
// the line (blank optional fields are 0).
// Columns (bytes, end exclusive): MJD [7,15), xp [18,27) ″, yp [37,46) ″,
// UT1−UTC [58,68) s, LOD [79,86) ms, dX [97,106) mas, dY [116,125) mas
// (IERS finals2000A format description, readme.finals2000A).

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "velmor_coords/eop/record.hpp"

namespace velmor_coords::eop::parse {

using velmor_coords::eop::record::EopRecord;
using velmor_coords::errors::CoordError;

std::expected<EopRecord, CoordError> parse_finals_line(std::string_view line);
std::expected<std::vector<EopRecord>, CoordError> parse_finals(std::string_view text);

}  // namespace velmor_coords::eop::parse
