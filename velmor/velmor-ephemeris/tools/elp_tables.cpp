// Writes the ELP/MPP02 series of data/elpmpp02_main.tsv and
// data/elpmpp02_pert.tsv as static C++ tables (see src/moon/tables.hpp).
//
//   elp_tables MAIN.tsv PERT.tsv OUT.cpp
//
// Checks on the way: column layout, coordinates in the order L, B, R,
// perturbation powers 0 … 3 in increasing order, multipliers within a
// signed byte, |A| non-increasing within each series, phases in (−π, π].
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tsv_reader.hpp"

namespace {

using tablegen::fail;

const char* const kCoords[] = {"L", "B", "R"};
const char* const kNames[] = {"Longitude", "Latitude", "Distance"};

int coord_index(const tablegen::Tsv& t, std::size_t row) {
  const std::string& c = t.rows[row][0];
  for (int i = 0; i < 3; ++i)
    if (c == kCoords[i]) return i;
  fail(tablegen::where(t, row) + ": unknown coordinate '" + c + "'");
}

std::string as_double(const std::string& s) {
  return s.find_first_of(".eE") == std::string::npos ? s + ".0" : s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: elp_tables MAIN.tsv PERT.tsv OUT.cpp");

  const auto main_tsv = tablegen::read_tsv(
      argv[1], {"coordinate", "iD", "iF", "il", "ilp", "A", "B1", "B2", "B3", "B4", "B5", "B6"});
  const auto pert_tsv = tablegen::read_tsv(
      argv[2], {"coordinate", "k", "iD", "iF", "il", "ilp", "iMe", "iVe", "iEMB", "iMa", "iJu", "iSa", "iUr",
                "iNe", "izeta", "A", "phi"});

  std::string out =
      "// Generated at build time by tools/elp_tables from data/elpmpp02_main.tsv and\n"
      "// data/elpmpp02_pert.tsv. Do not edit.\n"
      "#include \"moon/tables.hpp\"\n\n"
      "namespace velmor_ephemeris::moon::detail {\nnamespace {\n\n";

  // Main problem.
  std::vector<std::string> main_rows[3];
  int last = -1;
  double last_amp[3] = {INFINITY, INFINITY, INFINITY};
  for (std::size_t r = 0; r < main_tsv.rows.size(); ++r) {
    const int c = coord_index(main_tsv, r);
    if (c < last) fail(tablegen::where(main_tsv, r) + ": coordinates out of order");
    last = c;
    const double a = std::fabs(tablegen::real_value(main_tsv, r, 5));
    if (a > last_amp[c]) fail(tablegen::where(main_tsv, r) + ": amplitudes not in decreasing order");
    last_amp[c] = a;
    std::string row = "    {{";
    for (std::size_t j = 1; j <= 4; ++j) {
      row += std::to_string(tablegen::integer(main_tsv, r, j, -128, 127));
      row += j < 4 ? ", " : "}, ";
    }
    row += as_double(tablegen::real(main_tsv, r, 5)) + ", {";
    for (std::size_t j = 6; j <= 11; ++j) {
      row += as_double(tablegen::real(main_tsv, r, j));
      row += j < 11 ? ", " : "}},\n";
    }
    main_rows[c].push_back(std::move(row));
  }
  for (int c = 0; c < 3; ++c) {
    if (main_rows[c].empty()) fail(std::string("no main-problem rows for ") + kCoords[c]);
    out += "constexpr ElpMainTerm kMain" + std::string(kNames[c]) + "Terms[] = {\n";
    for (const auto& row : main_rows[c]) out += row;
    out += "};\n\n";
  }

  // Perturbations, grouped by power.
  std::vector<std::string> pert_rows[3][4];
  int last_key = -1;
  double last_pamp[3][4];
  for (auto& a : last_pamp)
    for (double& x : a) x = INFINITY;
  for (std::size_t r = 0; r < pert_tsv.rows.size(); ++r) {
    const int c = coord_index(pert_tsv, r);
    const int k = static_cast<int>(tablegen::integer(pert_tsv, r, 1, 0, 3));
    if (c * 4 + k < last_key) fail(tablegen::where(pert_tsv, r) + ": coordinates or powers out of order");
    last_key = c * 4 + k;
    const double a = tablegen::real_value(pert_tsv, r, 15);
    const double phi = tablegen::real_value(pert_tsv, r, 16);
    if (!(a > 0.0)) fail(tablegen::where(pert_tsv, r) + ": amplitude not positive");
    if (a > last_pamp[c][k]) fail(tablegen::where(pert_tsv, r) + ": amplitudes not in decreasing order");
    last_pamp[c][k] = a;
    if (!(phi > -std::numbers::pi && phi <= std::numbers::pi)) fail(tablegen::where(pert_tsv, r) + ": phase outside (-pi, pi]");
    std::string row = "    {{";
    for (std::size_t j = 2; j <= 14; ++j) {
      row += std::to_string(tablegen::integer(pert_tsv, r, j, -128, 127));
      row += j < 14 ? ", " : "}, ";
    }
    row += as_double(tablegen::real(pert_tsv, r, 15)) + ", " + as_double(tablegen::real(pert_tsv, r, 16)) + "},\n";
    pert_rows[c][k].push_back(std::move(row));
  }
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) {
      if (pert_rows[c][k].empty()) continue;
      out += "constexpr ElpPertTerm kPert" + std::string(kNames[c]) + "Terms" + std::to_string(k) + "[] = {\n";
      for (const auto& row : pert_rows[c][k]) out += row;
      out += "};\n\n";
    }

  out += "}  // namespace\n\n";
  for (int c = 0; c < 3; ++c)
    out += "constinit const ElpMainTable kMain" + std::string(kNames[c]) + "{kMain" + kNames[c] + "Terms};\n";
  out += "\n";
  for (int c = 0; c < 3; ++c) {
    out += "constinit const ElpPertTable kPert" + std::string(kNames[c]) + "{{\n";
    for (int k = 0; k < 4; ++k) {
      if (pert_rows[c][k].empty())
        out += "    ElpPertGroup{{}, " + std::to_string(k) + "},\n";
      else
        out += "    ElpPertGroup{kPert" + std::string(kNames[c]) + "Terms" + std::to_string(k) + ", " +
               std::to_string(k) + "},\n";
    }
    out += "}};\n";
  }
  out += "\n}  // namespace velmor_ephemeris::moon::detail\n";
  tablegen::write_file(argv[3], out);
  return 0;
}
