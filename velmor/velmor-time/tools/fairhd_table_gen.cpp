// Turns data/fairhd.tsv (amplitude [s], frequency [rad/millennium], phase
// [rad], 787 rows) into the definition of velmor_time::constants::FAIRHD.
// The numbers are copied as text, so the compiler reads the file's decimals.
//
//   fairhd_table_gen <in.tsv> <out.cpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fairhd_table_gen <in.tsv> <out.cpp>\n";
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
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string a, f, p, extra;
    if (!std::getline(fields, a, '\t') || !std::getline(fields, f, '\t') || !std::getline(fields, p, '\t') ||
        std::getline(fields, extra, '\t') || a.empty() || f.empty() || p.empty()) {
      std::cerr << argv[1] << ": row " << count + 1 << " does not have three fields: " << line << "\n";
      return 1;
    }
    rows << "    {" << a << ", " << f << ", " << p << "},\n";
    ++count;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from data/fairhd.tsv by tools/fairhd_table_gen.cpp; do not edit.\n"
      << "#include \"velmor_time/constants.hpp\"\n\n"
      << "namespace velmor_time::constants {\n\n"
      << "static_assert(kFairhdRows == " << count << ", \"row count of data/fairhd.tsv\");\n\n"
      << "const std::array<std::array<double, 3>, kFairhdRows> FAIRHD = {{\n"
      << rows.str() << "}};\n\n"
      << "}  // namespace velmor_time::constants\n";
  return out ? 0 : 1;
}
