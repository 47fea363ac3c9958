// Build-time generator of the nutation and CIO-locator series tables.
//
//   velmor_core_series_tables <data dir> <output .cpp>
//
// Reads the three text tables of data/ (see data/README.md) and writes one
// C++ source defining them as constant arrays. Every row is checked for its
// field count and every number for its syntax and range, and the row counts
// must be exactly the published ones: any mismatch fails the build rather
// than compiling a damaged series. Numbers are copied as written, so the
// compiler's correctly rounded decimal conversion fixes each coefficient.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "series_tables: " << where << ": " << what << '\n';
  std::exit(1);
}

using Row = std::vector<std::string>;

// Non-comment lines split on blanks, with their line numbers.
struct Line {
  int number;
  Row fields;
};

std::vector<Line> read_lines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot open");
  std::vector<Line> out;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    Row row;
    for (std::string f; fields >> f;) row.push_back(f);
    if (!row.empty()) out.push_back({number, row});
  }
  return out;
}

std::string at(const std::string& path, int line) { return path + ":" + std::to_string(line); }

// An integer multiplier or coefficient within [lo, hi], as written.
std::string integer(const std::string& token, long lo, long hi, const std::string& where) {
  long v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc{} || end != token.data() + token.size()) fail(where, "not an integer: " + token);
  if (v < lo || v > hi) fail(where, "out of range: " + token);
  return token;
}

// A decimal coefficient, as written; `suffix` scales it in the literal.
std::string decimal(const std::string& token, const std::string& suffix, const std::string& where) {
  double v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc{} || end != token.data() + token.size()) fail(where, "not a number: " + token);
  if (token.find_first_of(".eE") == std::string::npos) return token + ".0" + suffix;
  return token + suffix;
}

void lunisolar(const std::string& path, std::ostream& out) {
  const auto lines = read_lines(path);
  if (lines.size() != 678) fail(path, "expected 678 rows, found " + std::to_string(lines.size()));
  out << "const std::array<LunisolarTerm, kLunisolarCount> kLunisolarTerms = {{\n";
  for (const auto& [n, row] : lines) {
    const auto where = at(path, n);
    if (row.size() != 11) fail(where, "expected 11 fields");
    out << "    {";
    for (int i = 0; i < 5; ++i) out << integer(row[i], -127, 127, where) << ", ";
    for (int i = 5; i < 11; ++i) out << decimal(row[i], "", where) << (i < 10 ? ", " : "");
    out << "},\n";
  }
  out << "}};\n\n";
}

void planetary(const std::string& path, std::ostream& out) {
  const auto lines = read_lines(path);
  if (lines.size() != 687) fail(path, "expected 687 rows, found " + std::to_string(lines.size()));
  out << "const std::array<PlanetaryTerm, kPlanetaryCount> kPlanetaryTerms = {{\n";
  for (const auto& [n, row] : lines) {
    const auto where = at(path, n);
    if (row.size() != 17) fail(where, "expected 17 fields");
    out << "    {{";
    for (int i = 0; i < 13; ++i) out << integer(row[i], -127, 127, where) << (i < 12 ? ", " : "}, ");
    for (int i = 13; i < 17; ++i)
      out << integer(row[i], -2147483647L, 2147483647L, where) << (i < 16 ? ", " : "");
    out << "},\n";
  }
  out << "}};\n\n";
}

void cio_locator(const std::string& path, std::ostream& out) {
  static constexpr int kCounts[5] = {33, 3, 25, 4, 1};
  const auto lines = read_lines(path);
  std::size_t i = 0;
  for (int power = 0; power < 5; ++power) {
    if (i >= lines.size()) fail(path, "missing the power " + std::to_string(power) + " table");
    const auto& head = lines[i++];
    const auto where = at(path, head.number);
    if (head.fields.size() != 3 || head.fields[0] != "power" || head.fields[1] != std::to_string(power) ||
        head.fields[2] != std::to_string(kCounts[power]))
      fail(where, "expected \"power " + std::to_string(power) + " " + std::to_string(kCounts[power]) + "\"");
    out << "const std::array<CioTerm, " << kCounts[power] << "> kCioTerms" << power << " = {{\n";
    for (int k = 0; k < kCounts[power]; ++k, ++i) {
      if (i >= lines.size()) fail(path, "table of power " + std::to_string(power) + " is short");
      const auto& [n, row] = lines[i];
      const auto w = at(path, n);
      if (row.size() != 10) fail(w, "expected 10 fields");
      out << "    {{";
      for (int j = 0; j < 8; ++j) out << integer(row[j], -127, 127, w) << (j < 7 ? ", " : "}, ");
      // Microarcseconds in the file, arcseconds in the table.
      out << decimal(row[8], "e-6", w) << ", " << decimal(row[9], "e-6", w) << "},\n";
    }
    out << "}};\n\n";
  }
  if (i != lines.size()) fail(path, "rows after the last table");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmor_core_series_tables <data dir> <output .cpp>\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::ostringstream out;
  out << "// Generated at build time by tools/series_tables.cpp from the tables of\n"
         "// data/ (see data/README.md). Do not edit.\n\n"
         "#include \"cio/detail/s06_series.hpp\"\n"
         "#include \"nutation/detail/series.hpp\"\n\n"
         "namespace velmor_core::nutation::detail {\n\n";
  lunisolar(dir + "/nutation_lunisolar.txt", out);
  planetary(dir + "/nutation_planetary.txt", out);
  out << "}  // namespace velmor_core::nutation::detail\n\n"
         "namespace velmor_core::cio::detail {\n\n";
  cio_locator(dir + "/cio_locator_s06.txt", out);
  out << "}  // namespace velmor_core::cio::detail\n";

  // Written whole or not at all, so a failed run leaves no half table behind.
  const std::string target = argv[2];
  const std::string temp = target + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) fail(temp, "cannot write");
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) fail(target, "cannot replace");
  return 0;
}
