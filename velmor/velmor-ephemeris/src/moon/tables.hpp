#pragma once
// The built-in ELP/MPP02 series, written at build time by tools/elp_tables
// from data/elpmpp02_main.tsv and data/elpmpp02_pert.tsv. Each main table is
// in decreasing |A|; each perturbation table holds its groups k = 0 … 3 in
// that order, empty groups included.

#include "velmor_ephemeris/moon.hpp"

namespace velmor_ephemeris::moon::detail {

extern const ElpMainTable kMainLongitude;
extern const ElpMainTable kMainLatitude;
extern const ElpMainTable kMainDistance;

extern const ElpPertTable kPertLongitude;
extern const ElpPertTable kPertLatitude;
extern const ElpPertTable kPertDistance;

}  // namespace velmor_ephemeris::moon::detail
