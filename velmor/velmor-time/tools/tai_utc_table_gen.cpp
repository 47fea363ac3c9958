// Turns data/tai-utc.tsv (year, month, TAI−UTC, reference MJD, rate; the
// last two empty from 1972 on) into the C++ table of
// src/scales/detail/tai_utc_table.hpp. The numbers are copied as text, so the
// compiler reads exactly the published decimals.
//
//   tai_utc_table_gen <in.tsv> <out.cpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tai_utc_table_gen <in.tsv> <out.cpp>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream rows;
  std::string line;
  int count = 0;
  int drift = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto f = split_tabs(line);
    while (f.size() < 5) f.emplace_back();
    if (f.size() != 5 || f[0].empty() || f[1].empty() || f[2].empty()) {
      std::cerr << argv[1] << ": bad row " << count + 1 << ": " << line << "\n";
      return 1;
    }
    const bool has_drift = !f[3].empty();
    if (has_drift != !f[4].empty() || (has_drift && drift != count)) {
      std::cerr << argv[1] << ": drift columns out of place in row " << count + 1 << "\n";
      return 1;
    }
    if (has_drift) ++drift;
    rows << "    {" << f[0] << ", " << f[1] << ", " << f[2] << ", " << (has_drift ? f[3] : "0") << ".0, "
         << (has_drift ? f[4] : "0.0") << "},\n";
    ++count;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from data/tai-utc.tsv by tools/tai_utc_table_gen.cpp; do not edit.\n"
      << "#include \"scales/detail/tai_utc_table.hpp\"\n\n"
      << "namespace velmor_time::scales::detail {\n\n"
      << "static_assert(kTaiUtcRows == " << count << ", \"row count of data/tai-utc.tsv\");\n"
      << "static_assert(kDriftRows == " << drift << ", \"drift rows of data/tai-utc.tsv\");\n\n"
      << "const std::array<TaiUtcRow, kTaiUtcRows> kTaiUtcTable = {{\n"
      << rows.str() << "}};\n\n"
      << "}  // namespace velmor_time::scales::detail\n";
  return out ? 0 : 1;
}
