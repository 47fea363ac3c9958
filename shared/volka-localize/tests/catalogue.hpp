#pragma once
// The message table of tests/data/messages.tsv: every id the application
// looks up, its es-PE texts ([dos] and [uno]; equal for plain rows), its
// en-US text and its argument names.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

struct Row {
  std::string id, es_dos, es_uno, en;
  std::vector<std::string> args;
  bool select() const { return !args.empty() && args[0] == "quienes"; }
};

inline std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string piece;
  std::istringstream in(s);
  while (std::getline(in, piece, sep)) out.push_back(piece);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

inline std::vector<Row> table() {
  std::ifstream in(std::filesystem::path(VELMOR_TEST_DATA_DIR) / "messages.tsv");
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto cells = split(line, '\t');
    if (cells.size() < 4) continue;
    Row r{cells[0], cells[1], cells[2], cells[3], {}};
    if (cells.size() > 4 && !cells[4].empty()) r.args = split(cells[4], ',');
    rows.push_back(std::move(r));
  }
  return rows;
}

// A distinct sample value for each argument name.
inline std::string sample(const std::string& name) { return "‹" + name + "›"; }

// A text with each "{ $name }" replaced by the sample value of name.
inline std::string filled(std::string text) {
  for (std::size_t at = text.find("{ $"); at != std::string::npos; at = text.find("{ $", at)) {
    const std::size_t end = text.find(" }", at);
    const std::string name = text.substr(at + 3, end - at - 3);
    const std::string value = sample(name);
    text.replace(at, end + 2 - at, value);
    at += value.size();
  }
  return text;
}

}  // namespace test_support
