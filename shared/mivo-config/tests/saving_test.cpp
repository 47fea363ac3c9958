// Saving against real files: bytes as Python writes them, atomic
// replacement under concurrent readers and a killed writer, the refusals
// that keep unreadable files, and credentials kept out of texts.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "config_home.hpp"
#include "mivo_config/layers.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_log/log.hpp"
#include "record_gen.hpp"
#include "run_command.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;
using Saving = test_support::ConfigHome;

namespace {

// Checks what saving leaves on disk, in a directory supplied by ConfigHome, for the user and
// context layers and the separate credentials file. Some tests compare bytes or load the files
// again; two fork a process that saves in a loop while the parent reads or kills it; others put
// broken files in place first and expect the save to refuse. parses tells whether a file is
// complete JSON at that moment. It counts a failed read as not parsing, so a moment without the
// file would be noticed too.
bool parses(const std::filesystem::path& p) {
  auto bytes = platform_atomic_file::read_whole(p);
  return bytes && pj::parse(*bytes).has_value();
}

}  // namespace

TEST_F(Saving, WrittenBytesEqualPythonsSortedPrettyDump) {
  // The fixed seed makes the twelve generated records the same on every run, so a failure can be
  // repeated.
  std::mt19937_64 rng(102);
  std::vector<mc::MivoConfig> configs = {mc::MivoConfig::defaults(), test_support::filled()};
  for (int i = 0; i < 12; ++i) configs.push_back(test_support::generated(rng));
  const auto copies = root_ / "written";
  std::filesystem::create_directories(copies);
  int n = 0;
  for (std::size_t i = 0; i < configs.size(); ++i) {
    // Every third record goes to the context layer, the others to the user layer, so all of the
    // file kinds are written.
    ASSERT_TRUE(configs[i].save_to(i % 3 == 2 ? mc::Layer::Context : mc::Layer::User).has_value());
    for (const char* name : {"config.json", "credenciales.json", "context.json"}) {
      // Copies get consecutive numbers because the next save may replace the originals and the
      // script walks from 0 to n - 1. A file left by an earlier save is simply copied again.
      if (exists(name)) std::filesystem::copy_file(file(name), copies / fmt::format("{}.json", n++));
    }
  }
  // Python parses each copy and dumps it again with sorted keys, an indent of two and non-ASCII
  // characters unescaped. The result must match byte for byte, which also rules out a final
  // newline.
  const std::string script = R"PY(
import json, pathlib, sys
d = pathlib.Path(sys.argv[1])
for i in range(int(sys.argv[2])):
    b = (d / f"{i}.json").read_bytes().decode("utf-8")
    again = json.dumps(json.loads(b), indent=2, sort_keys=True, ensure_ascii=False)
    assert again == b, (i, b, again)
print("ok")
)PY";
  std::ofstream(root_ / "check.py") << script;
  EXPECT_EQ(test_support::run(fmt::format("{} {} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (root_ / "check.py").string(),
                            copies.string(), n)),
            "ok\n");
}

TEST_F(Saving, ReadersNeverSeeAPartialFileWhileAnotherProcessSaves) {
  // The file must exist before the child starts, or the parent's first reads would count as bad.
  ASSERT_TRUE(mc::MivoConfig::defaults().save().has_value());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    mc::MivoConfig c = test_support::filled();
    bool ok = true;
    for (int i = 0; i < 500 && ok; ++i) {
      // The changing values make successive saves differ, in the credentials as well as in the
      // settings.
      c.lang = i % 2 ? "en-US" : "qu-PE";
      c.ai.llm.api_key = i % 3 ? "" : "k";
      ok = c.save().has_value();
    }
    // Leaves at once, so the child never reaches the fixture's cleanup of the directory that the
    // parent is still reading.
    std::_Exit(ok ? 0 : 1);
  }
  int reads = 0, bad = 0, status = 0;
  // With WNOHANG the call returns 0 while the child runs, so the parent reads without pause; the
  // call that ends the loop also fills in status.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    ++reads;
    if (!parses(file("config.json"))) ++bad;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  // Without a fair number of reads, zero bad ones would prove little.
  EXPECT_GT(reads, 10);
}

TEST_F(Saving, AWriterKilledMidwayLeavesAParsableFile) {
  ASSERT_TRUE(mc::MivoConfig::defaults().save().has_value());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    mc::MivoConfig c = test_support::filled();
    for (int i = 0;; ++i) {
      c.theme_drift_hours = static_cast<std::uint32_t>(i);
      (void)c.save();
    }
  }
  // Kill it only once it has replaced the defaults at least once, however
  // slowly a loaded or instrumented machine starts it; then mid-stream.
  const auto saved_once = [&] {
    // filled() sets lang to qu-PE where the defaults have es-PE, so this value shows that a save
    // by the child has landed.
    const auto loaded = mc::MivoConfig::load_layer(mc::Layer::User);
    return loaded && loaded->lang == "qu-PE";
  };
  for (int waited_ms = 0; !saved_once() && waited_ms < 20000; waited_ms += 5) ::usleep(5 * 1000);
  ::usleep(50 * 1000);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(parses(file("config.json")));
  const auto loaded = mc::MivoConfig::load_layer(mc::Layer::User);
  ASSERT_TRUE(loaded.has_value());
  // Whichever save the kill interrupted, the file must hold one of the child's complete records,
  // and they all carry this language.
  EXPECT_EQ(loaded->lang, "qu-PE");
}

TEST_F(Saving, AFailedRenameLeavesNoTemporaryBehind) {
  // A directory that is not empty stands under the file's name, and a file cannot be renamed over
  // it.
  std::filesystem::create_directories(file("config.json") / "ocupado");
  const auto saved = mc::MivoConfig::defaults().save();
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().kind, mc::ConfigError::Kind::Io);
  // The save is refused up front; the rename itself, forced, cleans up too.
  const auto replaced = platform_atomic_file::replace_whole(file("config.json"), "{}");
  ASSERT_FALSE(replaced.has_value());
  EXPECT_EQ(names(), std::vector<std::string>{"config.json"});
}

TEST_F(Saving, FilesThatDoNotReadAreNeverReplaced) {
  struct Case {
    const char* name;
    const char* bytes;
    mc::ConfigError::Kind kind;
  };
  const Case cases[] = {
      {"config.json", R"({"lang": "en-US", )", mc::ConfigError::Kind::Json},
      {"config.json", R"({"lang": 5, "theme_variant": "dark"})", mc::ConfigError::Kind::Json},
      {"credenciales.json", R"({"ai": {"llm": {"api_key": "k")", mc::ConfigError::Kind::Json},
      {"context.json", "[true, 1]", mc::ConfigError::Kind::Json},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_);
    put(c.name, c.bytes);
    // context.json belongs to the context layer; the other two files are both checked when the
    // user layer is saved.
    const mc::Layer layer = std::string(c.name) == "context.json" ? mc::Layer::Context : mc::Layer::User;
    const auto saved = mc::MivoConfig::defaults().save_to(layer);
    ASSERT_FALSE(saved.has_value()) << c.bytes;
    EXPECT_EQ(saved.error().kind, c.kind) << c.bytes;
    EXPECT_NE(mc::display(saved.error()).find(file(c.name).string()), std::string::npos) << mc::display(saved.error());
    EXPECT_EQ(get(c.name), c.bytes);
    // No second file may appear either: with broken credentials, config.json must not be written,
    // so the refusal has to come before the first write.
    EXPECT_EQ(names(), std::vector<std::string>{c.name});
  }
  // Unreadable: no permission to read the user file.
  if (::geteuid() != 0) {
    std::filesystem::remove_all(dir_);
    // Mode 0200 allows writing but not reading, so the save must refuse although it could write.
    // Root reads regardless of the mode, hence the condition above, and the mode is restored
    // before the bytes are compared.
    put("config.json", R"({"lang": "en-US"})");
    ::chmod(file("config.json").c_str(), 0200);
    const auto saved = mc::MivoConfig::defaults().save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, mc::ConfigError::Kind::Io);
    ::chmod(file("config.json").c_str(), 0600);
    EXPECT_EQ(get("config.json"), R"({"lang": "en-US"})");
  }
}

TEST_F(Saving, CredentialsAreWrittenOwnerOnlyWhateverTheOldBits) {
  put("credenciales.json", R"({"ai": {"llm": {"api_key": "old"}}})");
  // Starts from a file that others can read, so a save that kept the old mode would end at 0644.
  ASSERT_EQ(::chmod(file("credenciales.json").c_str(), 0644), 0);
  mc::MivoConfig c = mc::MivoConfig::defaults();
  c.ai.llm.api_key = "new";
  ASSERT_TRUE(c.save().has_value());
  EXPECT_EQ(mode(file("credenciales.json")), 0600u);
  EXPECT_EQ(mc::MivoConfig::load().ai.llm.api_key, "new");
}

TEST_F(Saving, MisplacedSecretsNeverReachEventsOrErrors) {
  const std::string marker = "sk-MARKER-7f3a";
  // Each text breaks at or just after the marker: a string where a number belongs, a string never
  // closed, and a raw control character. Those are the places where an error message might quote
  // its input.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"config.json", R"({"theme_drift_hours": ")" + marker + R"("})"},
      {"context.json", R"({"lang": ")" + marker + "\n"},
      {"credenciales.json", R"({"ai": {"llm": {"api_key": ")" + marker + "\x01\"}}}"},
  };
  std::string seen;
  for (const auto& [name, bytes] : files) {
    std::filesystem::remove_all(dir_);
    put(name, bytes);
    // The capture has to exist before the loads, since their failures are reported as events.
    platform_log::Capture capture;
    (void)mc::MivoConfig::load();
    (void)mc::MivoConfig::load_layer(mc::Layer::User);
    (void)mc::MivoConfig::load_layer(mc::Layer::Context);
    for (mc::Layer layer : {mc::Layer::User, mc::Layer::Context}) {
      const auto saved = mc::MivoConfig::defaults().save_to(layer);
      if (!saved) seen += mc::display(saved.error()) + mc::debug(saved.error()) + "\n";
    }
    for (const auto& e : capture.events()) {
      seen += e.message;
      for (const auto& f : e.fields) seen += " " + f.name + "=" + f.value;
      seen += "\n";
    }
  }
  EXPECT_EQ(seen.find("MARKER"), std::string::npos) << seen;
  // These two matches prove that errors and events were really collected; otherwise the absence of
  // the marker would mean nothing.
  EXPECT_NE(seen.find("invalid type: string, expected u32"), std::string::npos) << seen;
  EXPECT_NE(seen.find("mivo-config: parse failed"), std::string::npos) << seen;
}
