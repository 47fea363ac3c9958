// Our parser and bundle against the Fluent project's own (@fluent/syntax,
// @fluent/bundle) on the fixtures of tests/data/fixtures, their CRLF forms,
// and a seeded batch of mutations.

#include <gtest/gtest.h>

#include <random>

#include "platform_fluent/bundle.hpp"
#include "reference.hpp"

namespace pf = platform_fluent;
namespace pj = platform_json;
using namespace test_support;

namespace {

// Directory iteration has no specified order. Sorting fixes which fixture each index means, and
// the seeded mutations rely on that to be repeatable.
std::vector<std::filesystem::path> fixtures() {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VELMOR_TEST_DATA_DIR) / "fixtures")) {
    out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Gives each test its own temporary directory and removes it with everything in it afterwards.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
    // string, and it holds the real path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "fluent-ref-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// Formats by locale, then message in source order, then argument set. Results are compared by
// position, so this nesting must match the order in which the reference lists its formats.
FileSummary ours(const std::string& text, const std::vector<std::string>& locales,
                 const std::vector<std::vector<pf::Arg>>& sets) {
  FileSummary s;
  // Parsed once and shared, so the bundles of all locales hold the same resource.
  auto resource = std::make_shared<const pf::Resource>(pf::parse(text));
  s.entries = our_entries(*resource);
  for (const std::string& locale : locales) {
    pf::Bundle bundle = pf::Bundle::create(*pf::parse_language_id(locale));
    bundle.add_resource(resource, false);
    for (const auto& e : s.entries) {
      if (e.type != "Message") continue;
      const pf::Message* m = bundle.get_message(e.id);
      // A message can consist of attributes alone; it has no value to format and adds no summary.
      if (m == nullptr || !m->value) continue;
      for (std::size_t set = 0; set < sets.size(); ++set) {
        std::vector<pf::FormatError> errors;
        const std::string out = bundle.format(*m->value, sets[set], errors);
        s.formats.push_back({e.id, locale, set, out, errors.size()});
      }
    }
  }
  return s;
}

}  // namespace

using AgainstReference = Scratch;

TEST_F(AgainstReference, FixturesAndTheirCrlfFormsGiveTheSameEntriesAndTexts) {
  const auto args_json = pj::parse(read_text(std::filesystem::path(VELMOR_TEST_DATA_DIR) / "args.json"));
  ASSERT_TRUE(args_json.has_value());
  const auto sets = argument_sets(*args_json);
  std::vector<std::filesystem::path> files = fixtures();
  ASSERT_GE(files.size(), 5u);
  // Taken before the loop, which appends to `files`; with the live size the loop would convert its
  // own output and never end.
  const std::size_t lf_files = files.size();
  for (std::size_t i = 0; i < lf_files; ++i) {
    std::string text = read_text(files[i]);
    std::string crlf;
    // Each LF becomes CR LF and other bytes are copied, so "a\nb" turns into "a\r\nb".
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto p = dir_ / (files[i].stem().string() + "-crlf.ftl");
    std::ofstream(p, std::ios::binary) << crlf;
    files.push_back(p);
  }
  const std::vector<std::string> locales = {"es-PE", "en-US"};
  const auto expected = reference(files, "es-PE,en-US", dir_);
  // The loop below indexes both lists with the same i, so a short reference result has to stop the
  // test here.
  ASSERT_EQ(expected.size(), files.size());
  std::size_t compared = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileSummary got = ours(read_text(files[i]), locales, sets);
    EXPECT_EQ(got.entries, expected[i].entries) << files[i];
    ASSERT_EQ(got.formats.size(), expected[i].formats.size()) << files[i];
    for (std::size_t k = 0; k < got.formats.size(); ++k) {
      EXPECT_EQ(got.formats[k], expected[i].formats[k]) << files[i];
      ++compared;
    }
  }
  // Guards against passing on nothing, for example if both sides produced no formats at all.
  EXPECT_GT(compared, 1000u);
}

// Seeded edits of the fixtures produce many slightly broken files, where the two parsers must
// agree on which entries survive and where junk begins.
TEST_F(AgainstReference, MutatedFixturesGiveTheSameEntries) {
  std::mt19937 rng(77);
  const char alphabet[] = "{}[]*.=-#$\" \n\\(),:abzAZ09_\r";
  std::vector<std::string> sources;
  for (const auto& f : fixtures()) sources.push_back(read_text(f));
  std::vector<std::filesystem::path> files;
  std::vector<std::string> texts;
  for (int i = 0; i < 250; ++i) {
    // Fixtures are taken in turn: with 5 of them, mutation 7 starts from the one at index 2.
    std::string text = sources[static_cast<std::size_t>(i) % sources.size()];
    // Makes one to six edits, each overwriting a byte, inserting one, or erasing up to three. The
    // empty check comes first because the position is drawn modulo the size, which must not be
    // zero.
    for (int e = 1 + static_cast<int>(rng() % 6); e > 0 && !text.empty(); --e) {
      const std::size_t at = rng() % text.size();
      // The array ends in a NUL that is not part of the alphabet, hence the minus one.
      const char c = alphabet[rng() % (sizeof alphabet - 1)];
      switch (rng() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
        default: text.erase(at, 1 + rng() % 3); break;
      }
    }
    const auto p = dir_ / fmt::format("m{}.ftl", i);
    std::ofstream(p, std::ios::binary) << text;
    files.push_back(p);
    texts.push_back(std::move(text));
  }
  // "-" asks for entries only, since this test formats nothing.
  const auto expected = reference(files, "-", dir_);
  ASSERT_EQ(expected.size(), files.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto got = our_entries(pf::parse(texts[i]));
    if (got != expected[i].entries) {
      ++mismatches;
      EXPECT_EQ(got, expected[i].entries) << files[i] << "\n" << texts[i];
      // Stops after the fourth mismatch, so that one parser difference does not flood the output
      // with whole files.
      if (mismatches > 3) break;
    }
  }
}
