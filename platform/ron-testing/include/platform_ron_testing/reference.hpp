#pragma once
// Test support: the committed answers of the format's reference reader and
// writer (ron 0.7.1, made by platform/ron/tests/generate_fixtures.sh), and
// the differences from it that are deliberate.
//
//   read_fixture(path)          the records of a fixture file: tag ("D", "A",
//                               "P1" …) and text, escapes resolved
//   in_shared_alphabet(s)       characters both writers put alike: printable
//                               ASCII but the apostrophe, tab, line feed, "·"
//                               and the Spanish letters and marks
//   deliberate_difference(doc, ours, reference)
//                               why we answer otherwise on a document, or
//                               nullptr when the difference is a fault

#include <string>
#include <string_view>
#include <vector>

#include "platform_ron/value.hpp"

namespace platform_ron_testing {

struct Record {
  std::string tag;
  std::string text;
};

std::vector<Record> read_fixture(const std::string& path);

bool in_shared_alphabet(std::string_view s);

// `ours` is our error, or nullptr when we read the document; `reference` the
// reference's answer ("OK …" or "ERR …").
const char* deliberate_difference(const std::string& doc, const platform_ron::Error* ours, std::string_view reference);

}  // namespace platform_ron_testing
