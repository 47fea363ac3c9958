// Writes the cubic-spline ΔT reconstruction of data/deltat/s15-2020.tsv as a
// static C++ table (see src/delta_t/spline.hpp).
//
//   delta_t_table s15-2020.tsv OUT.cpp
//
// Checks on the way: the column layout, whole years in increasing order with
// each segment starting where the last one ended, and consecutive segments
// joining to within 0.001 s (the table's own rounding).
#include <cmath>
#include <string>

#include "tsv_reader.hpp"

namespace {

using tablegen::fail;

std::string as_double(const std::string& s) {
  return s.find_first_of(".eE") == std::string::npos ? s + ".0" : s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: delta_t_table s15-2020.tsv OUT.cpp");
  const auto tsv = tablegen::read_tsv(argv[1], {"year_from", "year_to", "a0", "a1", "a2", "a3"});
  if (tsv.rows.empty()) fail(std::string(argv[1]) + ": no segments");
  std::string rows;
  long long last_to = 0;
  double last_end = 0.0;
  for (std::size_t r = 0; r < tsv.rows.size(); ++r) {
    const long long from = tablegen::integer(tsv, r, 0, -10000, 10000);
    const long long to = tablegen::integer(tsv, r, 1, -10000, 10000);
    if (to <= from) fail(tablegen::where(tsv, r) + ": empty segment");
    if (r > 0 && from != last_to) fail(tablegen::where(tsv, r) + ": segment does not start where the last ended");
    double a[4];
    for (std::size_t k = 0; k < 4; ++k) a[k] = tablegen::real_value(tsv, r, 2 + k);
    if (r > 0 && std::fabs(a[0] - last_end) > 0.0010000001)
      fail(tablegen::where(tsv, r) + ": step of " + std::to_string(a[0] - last_end) + " s at the join");
    last_to = to;
    last_end = a[0] + a[1] + a[2] + a[3];
    rows += "    {" + std::to_string(from) + ".0, " + std::to_string(to) + ".0, {";
    for (std::size_t k = 0; k < 4; ++k) rows += as_double(tablegen::real(tsv, r, 2 + k)) + (k < 3 ? ", " : "}},\n");
  }
  std::string out =
      "// Generated at build time by tools/delta_t_table from data/deltat/s15-2020.tsv. Do not edit.\n"
      "#include \"delta_t/spline.hpp\"\n\n"
      "namespace velmor_validation::delta_t::detail {\n\n"
      "constinit const std::array<SplineSegment, " +
      std::to_string(tsv.rows.size()) + "> kSpline = {{\n" + rows +
      "}};\n\n}  // namespace velmor_validation::delta_t::detail\n";
  tablegen::write_file(argv[2], out);
  return 0;
}
