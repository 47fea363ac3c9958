// What the records write, read by Python's json module, and seeded generated
// records through write and read.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mivo_config/config.hpp"
#include "run_command.hpp"
#include "record_gen.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;

TEST(RecordsAgainstPython, WrittenDocumentsReadWithKeysSortedAtEveryLevel) {
  std::mt19937_64 rng(73);
  std::vector<std::string> docs = {pj::to_pretty(mc::MivoConfig::defaults()), pj::to_pretty(test_support::filled())};
  for (int i = 0; i < 20; ++i) docs.push_back(pj::to_pretty(test_support::generated(rng)));

  // The process id keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("mivo-records-{}", ::getpid());
  std::filesystem::create_directories(dir);
  // Each stream is a temporary, closed at the end of its statement, so the documents are complete
  // before Python opens them.
  for (std::size_t i = 0; i < docs.size(); ++i) std::ofstream(dir / fmt::format("{}.json", i)) << docs[i];
  // Python calls the hook for each object, inner ones first, with its pairs in written order,
  // before a dict could hide a repeated or misplaced key. It sorts strings by code point, which is
  // also the order of their UTF-8 bytes, so keys such as "Ñandú" and "😀" can be checked as well.
  const std::string script = R"PY(
import json, pathlib, sys
d = pathlib.Path(sys.argv[1])
def sorted_pairs(pairs):
    keys = [k for k, _ in pairs]
    assert keys == sorted(keys), keys
    return dict(pairs)
for i in range(int(sys.argv[2])):
    doc = json.loads((d / f"{i}.json").read_text(encoding="utf-8"), object_pairs_hook=sorted_pairs)
    assert len(doc) == 30, len(doc)
    assert isinstance(doc["plova_opacidad"], int)
print("ok")
)PY";
  std::ofstream(dir / "check.py") << script;
  // Standard error is joined to the output, so a failed assertion shows its traceback in the
  // comparison.
  EXPECT_EQ(test_support::run(fmt::format("{} {} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (dir / "check.py").string(), dir.string(),
                            docs.size())),
            "ok\n");
  std::filesystem::remove_all(dir);
}

TEST(RecordsRoundTrip, GeneratedRecordsSurviveWriteAndRead) {
  std::mt19937_64 rng(20260105);
  for (int i = 0; i < 200; ++i) {
    const mc::MivoConfig c = test_support::generated(rng);
    const auto pretty = mc::MivoConfig::from_json_text(pj::to_pretty(c));
    ASSERT_TRUE(pretty.has_value()) << pj::display(pretty.error());
    EXPECT_EQ(*pretty, c);
    // The same record goes through the value tree without text, which tells a fault in the fields
    // from one in writing or parsing.
    EXPECT_EQ(mc::MivoConfig::from_json(mc::to_value(c)), c);
  }
  EXPECT_EQ(mc::MivoConfig::from_json(mc::to_value(test_support::filled())), test_support::filled());
}
