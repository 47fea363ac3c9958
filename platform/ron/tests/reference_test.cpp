// Against the format's reference reader and writer, ron 0.7.1: its answers
// to seeded corpus-shaped documents and a few thousand mutations of them,
// committed in data/ by generate_fixtures.sh.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_shape.hpp"
#include "platform_ron/read.hpp"
#include "platform_ron/write.hpp"
#include "platform_ron_testing/reference.hpp"

namespace {

using platform_ron_testing::deliberate_difference;
using platform_ron_testing::in_shared_alphabet;

std::vector<std::pair<std::string, std::string>> records(const char* file) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& r : platform_ron_testing::read_fixture(std::string(VELMOR_TEST_DATA_DIR) + "/" + file)) {
    out.emplace_back(std::move(r.tag), std::move(r.text));
  }
  return out;
}

bool in_shared_alphabet(const shape::Corpus& c) {
  for (const auto& a : c.arquetipos) {
    if (!in_shared_alphabet(a.nombre)) return false;
    for (const auto& [k, v] : a.perfil) {
      if (!in_shared_alphabet(k)) return false;
    }
  }
  for (const auto& p : c.pasajes) {
    if (!in_shared_alphabet(p.combinacion) || !in_shared_alphabet(p.texto) || !in_shared_alphabet(p.fuente)) return false;
    for (const auto& [k, v] : p.perfil) {
      if (!in_shared_alphabet(k)) return false;
    }
  }
  return true;
}

TEST(Reference, SameAnswersAsTheReferenceReader) {
  const auto recs = records("reference_read.txt");
  ASSERT_GT(recs.size(), 4000u);  // document and answer lines of 2,064 documents
  std::map<std::string, int> differences;
  int compared_bytes = 0, accepted = 0;
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    ASSERT_EQ(recs[i].first, "D");
    const std::string& doc = recs[i].second;
    const std::string& answer = recs[i + 1].second;
    const bool reference_ok = answer.starts_with("OK ");
    const std::string reference_text = answer.substr(answer.find(' ') + 1);
    const auto ours = platform_ron::from_text<shape::Corpus>(doc);
    if (ours.has_value() != reference_ok) {
      const char* why = deliberate_difference(doc, ours ? nullptr : &ours.error(), answer);
      ASSERT_NE(why, nullptr) << "document " << i / 2 << ":\n" << doc << "\nours: "
                              << (ours ? "read" : platform_ron::display(ours.error())) << "\nreference: " << answer;
      ++differences[why];
      continue;
    }
    if (!ours) continue;
    ++accepted;
    const auto again = platform_ron::from_text<shape::Corpus>(reference_text);
    ASSERT_TRUE(again.has_value()) << reference_text;
    ASSERT_EQ(*ours, *again) << "document " << i / 2 << ":\n" << doc << "\nreference wrote: " << reference_text;
    if (in_shared_alphabet(*ours)) {
      ++compared_bytes;
      EXPECT_EQ(platform_ron::write_compact(shape::to_value(*ours)).value_or("refused"), reference_text) << doc;
    }
  }
  // Measured with the committed fixtures: 368 documents read by both, 176 of
  // them written byte for byte alike; 135 deliberate differences in four
  // classes (beyond f32 38, comment bytes 33, nesting 58, \b and \f 6).
  EXPECT_GE(accepted, 350);
  EXPECT_GE(compared_bytes, 150);
  EXPECT_EQ(differences.size(), 4u);
}

TEST(Reference, PrettyOutputByteForByte) {
  const auto recs = records("reference_pretty.txt");
  ASSERT_GT(recs.size(), 200u);
  std::optional<shape::Corpus> current;
  int compared = 0;
  for (const auto& [tag, text] : recs) {
    if (tag == "D") {
      auto c = platform_ron::from_text<shape::Corpus>(text);
      current.reset();
      if (!c && deliberate_difference(text, &c.error(), "OK")) continue;
      ASSERT_TRUE(c.has_value()) << text << "\n" << platform_ron::display(c.error());
      // Strings outside the shared alphabet are written differently on
      // purpose (the reference escapes the apostrophe).
      if (in_shared_alphabet(*c)) current = *c;
      continue;
    }
    if (!current) continue;
    const std::size_t depth = static_cast<std::size_t>(tag[1] - '0');
    platform_ron::PrettyConfig config;
    config.depth_limit = depth;
    ASSERT_EQ(platform_ron::write_pretty(shape::to_value(*current), config).value_or("refused"), text) << "depth " << depth;
    ++compared;
  }
  EXPECT_GE(compared, 250);  // 270 with the committed fixtures
}

}  // namespace
