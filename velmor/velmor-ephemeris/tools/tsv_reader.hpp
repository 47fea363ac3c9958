#pragma once
// Strict reading of the tab-separated series files for the table generators:
// one header line naming the columns, then rows of exactly as many fields.
// Numbers are checked to parse completely and are then written to the
// generated source as the very text of the file, so the compiler reads the
// same shortest round-trip decimal and gets the bit-identical double.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tablegen {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "table generator: %s\n", what.c_str());
  std::exit(1);
}

struct Tsv {
  std::string path;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> lines;  // file line of each row, for messages
};

inline std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

inline Tsv read_tsv(const std::string& path, const std::vector<std::string>& expected_header) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open " + path);
  Tsv t;
  t.path = path;
  std::string line;
  std::size_t n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') fail(path + ":" + std::to_string(n) + ": CR line end");
    if (n == 1) {
      t.header = split_tabs(line);
      if (t.header != expected_header) fail(path + ": unexpected header line");
      continue;
    }
    if (line.empty()) fail(path + ":" + std::to_string(n) + ": empty line");
    auto fields = split_tabs(line);
    if (fields.size() != expected_header.size())
      fail(path + ":" + std::to_string(n) + ": " + std::to_string(fields.size()) + " fields, expected " +
           std::to_string(expected_header.size()));
    t.rows.push_back(std::move(fields));
    t.lines.push_back(n);
  }
  if (n == 0) fail(path + ": empty file");
  return t;
}

inline std::string where(const Tsv& t, std::size_t row) { return t.path + ":" + std::to_string(t.lines[row]); }

// A finite decimal, returned as its text.
inline const std::string& real(const Tsv& t, std::size_t row, std::size_t col) {
  const std::string& s = t.rows[row][col];
  double v = 0.0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size() || !std::isfinite(v))
    fail(where(t, row) + ": column " + t.header[col] + ": not a finite number: '" + s + "'");
  return s;
}

inline double real_value(const Tsv& t, std::size_t row, std::size_t col) {
  const std::string& s = real(t, row, col);
  double v = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

inline long long integer(const Tsv& t, std::size_t row, std::size_t col, long long lo, long long hi) {
  const std::string& s = t.rows[row][col];
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size())
    fail(where(t, row) + ": column " + t.header[col] + ": not an integer: '" + s + "'");
  if (v < lo || v > hi) fail(where(t, row) + ": column " + t.header[col] + ": out of range: " + s);
  return v;
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) fail("cannot write " + path);
  out << text;
  if (!out.good()) fail("write failed: " + path);
}

}  // namespace tablegen
