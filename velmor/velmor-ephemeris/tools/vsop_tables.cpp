// Writes the VSOP2013 series of data/vsop2013.tsv as static C++ tables, one
// source per body (see src/planets/tables.hpp).
//
//   vsop_tables VSOP2013.tsv OUTDIR
//
// writes OUTDIR/vsop2013_<body>.cpp for the nine bodies: the terms as
// published and, in the same order, each term's phase folded into
// c0 + c1·T (src/planets/arguments.hpp). Checks on the way:
// column layout, bodies and variables in the published order, powers 0, 1, …
// without gaps, amplitudes non-increasing within a series, multipliers within
// 32 bits.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "planets/arguments.hpp"
#include "tsv_reader.hpp"

namespace {

using tablegen::fail;

const char* const kBodies[] = {"mercury", "venus", "emb", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"};
const char* const kTypeNames[] = {"Mercury", "Venus", "Emb", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
const char* const kVariables[] = {"a", "lambda", "k", "h", "q", "p"};

int index_of(const tablegen::Tsv& t, std::size_t row, std::size_t col, const char* const* names, int n) {
  for (int i = 0; i < n; ++i)
    if (t.rows[row][col] == names[i]) return i;
  fail(tablegen::where(t, row) + ": unknown " + t.header[col] + " '" + t.rows[row][col] + "'");
}

std::string as_double(const std::string& s) {
  return s.find_first_of(".eE") == std::string::npos ? s + ".0" : s;
}

// The shortest decimal that reads back to the same double.
std::string exact(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return as_double(std::string(buf, r.ptr));
}

struct Series {
  int variable;
  int power;
  std::size_t first;
  std::size_t count;
  double max_c0 = 0.0;  // the largest |c0| and |c1| of its terms
  double max_c1 = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: vsop_tables VSOP2013.tsv OUTDIR");
  std::vector<std::string> header{"body", "variable", "power"};
  for (int j = 1; j <= 17; ++j) header.push_back("i" + std::to_string(j));
  header.push_back("S");
  header.push_back("C");
  const auto tsv = tablegen::read_tsv(argv[1], header);
  const std::string outdir = argv[2];

  std::vector<std::string> terms[9];
  std::vector<std::string> phases[9];
  std::vector<Series> series[9];
  int last_body = -1, last_var = -1, last_power = -1;
  double last_amp = 0.0;
  for (std::size_t r = 0; r < tsv.rows.size(); ++r) {
    const int b = index_of(tsv, r, 0, kBodies, 9);
    const int v = index_of(tsv, r, 1, kVariables, 6);
    const int p = static_cast<int>(tablegen::integer(tsv, r, 2, 0, 20));
    const double s = tablegen::real_value(tsv, r, 20);
    const double c = tablegen::real_value(tsv, r, 21);
    const double amp = std::sqrt(s * s + c * c);
    const bool same_series = b == last_body && v == last_var && p == last_power;
    if (!same_series) {
      const bool next_power = b == last_body && v == last_var && p == last_power + 1;
      const bool next_var = b == last_body && v == last_var + 1 && p == 0;
      const bool next_body = b == last_body + 1 && v == 0 && p == 0;
      if (!(next_power || next_var || next_body))
        fail(tablegen::where(tsv, r) + ": bodies, variables or powers out of order");
      if (next_var || next_body) {
        if (last_body >= 0 && last_var != 5 && next_body) fail(tablegen::where(tsv, r) + ": a body lacks variables");
      }
      series[b].push_back({v, p, terms[b].size(), 0});
    } else if (amp > last_amp) {
      fail(tablegen::where(tsv, r) + ": amplitudes not in decreasing order");
    }
    last_body = b;
    last_var = v;
    last_power = p;
    last_amp = amp;

    std::string row = "    {{";
    // The phase c0 + c1·T of the term: Σ iⱼ λⱼ(0) and Σ iⱼ nⱼ, j in order.
    double c0 = 0.0, c1 = 0.0;
    for (std::size_t j = 3; j < 20; ++j) {
      const long long m = tablegen::integer(tsv, r, j, -2147483647LL, 2147483647LL);
      row += std::to_string(m);
      row += j < 19 ? "," : "}, ";
      if (m != 0) {
        c0 += static_cast<double>(m) * velmor_ephemeris::planets::detail::kArgConstant[j - 3];
        c1 += static_cast<double>(m) * velmor_ephemeris::planets::detail::kArgRate[j - 3];
      }
    }
    series[b].back().max_c0 = std::max(series[b].back().max_c0, std::fabs(c0));
    series[b].back().max_c1 = std::max(series[b].back().max_c1, std::fabs(c1));
    phases[b].push_back("    {" + exact(c0) + ", " + exact(c1) + ", " + as_double(tablegen::real(tsv, r, 20)) + ", " +
                        as_double(tablegen::real(tsv, r, 21)) + "},\n");
    row += as_double(tablegen::real(tsv, r, 20)) + ", " + as_double(tablegen::real(tsv, r, 21)) + "},\n";
    terms[b].push_back(std::move(row));
    ++series[b].back().count;
  }
  if (last_body != 8 || last_var != 5) fail(std::string(argv[1]) + ": the file ends before Pluto's last variable");

  for (int b = 0; b < 9; ++b) {
    std::string out =
        "// Generated at build time by tools/vsop_tables from data/vsop2013.tsv. Do not edit.\n"
        "#include \"planets/tables.hpp\"\n\n"
        "namespace velmor_ephemeris::planets::detail {\nnamespace {\n\n"
        "constexpr Vsop2013Term kTerms[] = {\n";
    for (const auto& row : terms[b]) out += row;
    out += "};\n\nconstexpr PhaseTerm kPhases[] = {\n";
    for (const auto& row : phases[b]) out += row;
    out += "};\n\nconstexpr Vsop2013Series kSeries[] = {\n";
    for (const auto& s : series[b])
      out += "    {std::span<const Vsop2013Term>(kTerms + " + std::to_string(s.first) + ", " + std::to_string(s.count) +
             "), " + std::to_string(s.power) + "},  // " + kVariables[s.variable] + " T^" + std::to_string(s.power) +
             "\n";
    out += "};\n\nconstexpr PhaseSeries kPhaseSeries[] = {\n";
    for (const auto& s : series[b])
      out += "    {std::span<const PhaseTerm>(kPhases + " + std::to_string(s.first) + ", " + std::to_string(s.count) +
             "), " + std::to_string(s.power) + ", " + exact(s.max_c0) + ", " + exact(s.max_c1) + "},\n";
    out += "};\n\n}  // namespace\n\nconstinit const BodyTables k" + std::string(kTypeNames[b]) + "Tables{{\n";
    std::size_t at = 0;
    for (int v = 0; v < 6; ++v) {
      std::size_t n = 0;
      while (at + n < series[b].size() && series[b][at + n].variable == v) ++n;
      if (n == 0) fail(std::string(kBodies[b]) + ": variable " + kVariables[v] + " has no series");
      out += "    std::span<const Vsop2013Series>(kSeries + " + std::to_string(at) + ", " + std::to_string(n) +
             "),\n";
      at += n;
    }
    out += "}, {\n";
    at = 0;
    for (int v = 0; v < 6; ++v) {
      std::size_t n = 0;
      while (at + n < series[b].size() && series[b][at + n].variable == v) ++n;
      out += "    std::span<const PhaseSeries>(kPhaseSeries + " + std::to_string(at) + ", " + std::to_string(n) +
             "),\n";
      at += n;
    }
    out += "}};\n\n}  // namespace velmor_ephemeris::planets::detail\n";
    tablegen::write_file(outdir + "/vsop2013_" + kBodies[b] + ".cpp", out);
  }
  return 0;
}
