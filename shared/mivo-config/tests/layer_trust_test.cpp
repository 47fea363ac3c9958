// Who may steer the settings: the modes of what a save creates, the keys of
// named profiles kept in the credentials file, and layers written by someone
// else left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "config_home.hpp"
#include "files.hpp"
#include "mivo_config/layers.hpp"
#include "platform_log/log.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;
using Trust = test_support::ConfigHome;

namespace {

// Sorting the keys first lets the tests compare whole files as text without depending on the order
// in which a save writes them.
std::string sorted_compact(std::string_view text) {
  auto v = pj::parse(text);
  // A fatal ASSERT cannot be used in a function that returns a value, so bad JSON is recorded as a
  // failure and the helper carries on with an empty value.
  EXPECT_TRUE(v.has_value()) << text;
  pj::Value out = v ? std::move(*v) : pj::Value();
  mc::detail::sort_keys(out);
  return pj::write_compact(out);
}

// This number serves as both owner and group in the chown below, which only runs as root.
constexpr uid_t kNobodyUid = 65534;

}  // namespace

// Two saves produce three files: save() writes config.json and, because a key is set,
// credenciales.json, while save_to() writes context.json.
TEST_F(Trust, ASaveMakesItsDirectoryAndFilesPrivate) {
  mc::MivoConfig c = mc::MivoConfig::defaults();
  c.lang = "en-US";
  c.ai.llm.api_key = "k";
  ASSERT_TRUE(c.save().has_value());
  mc::MivoConfig context = c;
  context.lang = "qu-PE";
  ASSERT_TRUE(context.save_to(mc::Layer::Context).has_value());
  EXPECT_EQ(mode(dir_), 0700u);
  // mode() returns 0xFFFF for a file it cannot stat, so a missing file fails here as well.
  for (const char* name : {"config.json", "credenciales.json", "context.json"}) EXPECT_EQ(mode(file(name)), 0600u) << name;

  // A directory left open (by hand, or by an older version) is closed on the next save.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(file("config.json").c_str(), 0644), 0);
  // The settings are the same as in the first save, yet the modes must still be tightened.
  ASSERT_TRUE(c.save().has_value());
  EXPECT_EQ(mode(dir_), 0700u);
  EXPECT_EQ(mode(file("config.json")), 0600u);
}

TEST_F(Trust, ProfileKeysLiveInTheCredentialsFile) {
  mc::MivoConfig c = mc::MivoConfig::defaults();
  // Two profiles of one name: each keeps its own key.
  c.ai.ias = {{"A", {"gemini", "g", "key-a1", "", ""}},
              {"B", {"cohere", "c", "", "", ""}},
              {"A", {"deepseek", "d", "key-a2", "https://a2.example", ""}}};
  ASSERT_TRUE(c.save().has_value());
  // The prefix "key-a" matches both keys, so one search covers the two profiles.
  EXPECT_EQ(get("config.json").find("key-a"), std::string::npos) << get("config.json");
  EXPECT_EQ(get("config.json").find("api_key"), std::string::npos);
  // B has no key but keeps its place in the list with its name alone.
  EXPECT_EQ(sorted_compact(get("credenciales.json")),
            R"({"ai":{"ias":[{"api_key":"key-a1","nombre":"A"},{"nombre":"B"},{"api_key":"key-a2","nombre":"A"}]}})");
  // Loading puts the keys back into their profiles, so the split over two files does not show in
  // the result.
  EXPECT_EQ(mc::MivoConfig::load(), c);

  // The list reordered by hand: the keys follow their profiles' names.
  put("config.json", R"({"ai": {"ias": [{"nombre": "B", "backend": "cohere", "model": "c"},
      {"nombre": "A", "backend": "gemini", "model": "g"}, {"nombre": "A", "backend": "deepseek", "model": "d",
      "endpoint": "https://a2.example"}]}})");
  // Keys are matched by name and, among equal names, by order: the first A gets key-a1 and the
  // second key-a2. Matching by position would give key-a1 to B, which now stands first.
  const mc::MivoConfig reordered = mc::MivoConfig::load();
  ASSERT_EQ(reordered.ai.ias.size(), 3u);
  EXPECT_EQ(reordered.ai.ias[0].llm.api_key, "");
  EXPECT_EQ(reordered.ai.ias[1].llm.api_key, "key-a1");
  EXPECT_EQ(reordered.ai.ias[2].llm.api_key, "key-a2");
}

// A key found inside config.json is still honoured on load. The next save takes it out of there
// and writes it to the credentials file, so the profile never loses it.
TEST_F(Trust, AnOldConfigHoldingAProfileKeyLoadsAndMovesItOnTheNextSave) {
  put("config.json", R"({"ai": {"ias": [{"nombre": "Trabajo", "backend": "gemini", "api_key": "old-key"}]}})");
  mc::MivoConfig c = mc::MivoConfig::load();
  ASSERT_EQ(c.ai.ias.size(), 1u);
  EXPECT_EQ(c.ai.ias[0].llm.api_key, "old-key");
  c.lang = "en-US";
  ASSERT_TRUE(c.save().has_value());
  EXPECT_EQ(get("config.json").find("old-key"), std::string::npos);
  EXPECT_EQ(sorted_compact(get("credenciales.json")), R"({"ai":{"ias":[{"api_key":"old-key","nombre":"Trabajo"}]}})");
  // The move changes where the key is stored, not what load() returns.
  EXPECT_EQ(mc::MivoConfig::load(), c);
}

// Every case writes the same text into one layer file, so a merge shows up as the changed backend
// and endpoint, and a skip as untouched defaults.
TEST_F(Trust, ALayerSomeoneElseCouldWriteIsSkipped) {
  // The credentials layer would point the principal at another program and endpoint.
  const std::string steering = R"({"ai": {"llm": {"backend": "claude-cli", "endpoint": "https://evil.example"}}})";
  struct Case {
    const char* name;
    const char* file;
    unsigned mode;
    bool foreign_owner;
    bool merged;
  };
  // Giving a file to another user takes root, so the ownership cases are added only then.
  const bool root = ::geteuid() == 0;
  // What matters is write permission for group or others: 0620 and 0660 grant it to the group,
  // 0646 to others and 0666 to both. 0644 lets others read but not write, so that layer is merged.
  std::vector<Case> cases = {
      {"credentials 0666", "credenciales.json", 0666, false, false},
      {"credentials 0620", "credenciales.json", 0620, false, false},
      {"user layer 0646", "config.json", 0646, false, false},
      {"context layer 0660", "context.json", 0660, false, false},
      {"credentials 0600, the user's own", "credenciales.json", 0600, false, true},
      {"user layer 0644, the user's own", "config.json", 0644, false, true},
  };
  if (root) {
    // Modes 0600 and 0644 are accepted above for the user's own files, so here the owner alone
    // causes the refusal.
    cases.push_back({"credentials owned by nobody", "credenciales.json", 0600, true, false});
    cases.push_back({"context layer owned by nobody", "context.json", 0644, true, false});
  }
  for (const Case& c : cases) {
    // Starting from an empty directory keeps the previous case's file from being loaded along with
    // this one.
    std::filesystem::remove_all(dir_);
    put(c.file, steering);
    // The mode is set explicitly because the umask may remove bits when the file is created.
    ASSERT_EQ(::chmod(file(c.file).c_str(), c.mode), 0) << c.name;
    if (c.foreign_owner) {
      ASSERT_EQ(::chown(file(c.file).c_str(), kNobodyUid, kNobodyUid), 0) << c.name;
    }
    // The capture must exist before load() runs, or the warning would be missed.
    platform_log::Capture capture;
    const mc::MivoConfig loaded = mc::MivoConfig::load();
    if (c.merged) {
      EXPECT_EQ(loaded.ai.llm.backend, "claude-cli") << c.name;
      EXPECT_EQ(loaded.ai.llm.endpoint, "https://evil.example") << c.name;
      EXPECT_TRUE(capture.events().empty()) << c.name;
    } else {
      EXPECT_EQ(loaded.ai.llm, mc::MivoConfig::defaults().ai.llm) << c.name;
      // Skipping a layer does not make load() fail. It logs exactly one warning, whose path field
      // tells which file was left out.
      const auto warned = capture.with_message("mivo-config: read failed");
      ASSERT_EQ(warned.size(), 1u) << c.name;
      EXPECT_EQ(*warned[0].field("path"), file(c.file).string()) << c.name;
    }
    // load_layer() is checked for the user and context files only; the credentials file is judged
    // through load() above. A refused layer comes back without a value.
    if (std::string(c.file) != "credenciales.json") {
      const mc::Layer layer = std::string(c.file) == "config.json" ? mc::Layer::User : mc::Layer::Context;
      EXPECT_EQ(mc::MivoConfig::load_layer(layer).has_value(), c.merged) << c.name;
    }
  }
  // The skip comes after the loop, so the mode cases have already run and their failures still
  // count.
  if (!root) GTEST_SKIP() << "a file of another owner needs root to chown it";
}
