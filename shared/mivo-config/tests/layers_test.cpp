// The layered settings files: merging, loading, saving, and the JSON
// operations under them.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "config_home.hpp"
#include "files.hpp"
#include "mivo_config/layers.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_log/log.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "record_gen.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;
using test_support::ConfigHome;

namespace {

// A text that fails to parse is reported as a test failure and replaced by a default Value, so the
// caller can go on. Keys are sorted because the comparisons below are made on text, where member
// order would otherwise count.
pj::Value json(std::string_view text) {
  auto v = pj::parse(text);
  EXPECT_TRUE(v.has_value()) << text;
  pj::Value out = v ? std::move(*v) : pj::Value();
  mc::detail::sort_keys(out);
  return out;
}

std::string compact(const pj::Value& v) { return pj::write_compact(v); }

std::optional<std::string> no_home() { return std::nullopt; }

}  // namespace

using Layers = ConfigHome;

TEST_F(Layers, PathsLiveInTheMivoDirectoryOfTheConfigHome) {
  EXPECT_EQ(mc::config_dir(), dir_);
  EXPECT_EQ(mc::MivoConfig::path(), dir_ / "config.json");
  EXPECT_EQ(mc::MivoConfig::path_for(mc::Layer::User), dir_ / "config.json");
  EXPECT_EQ(mc::MivoConfig::path_for(mc::Layer::Context), dir_ / "context.json");
  // The defaults are not a file, so this layer has no path.
  EXPECT_EQ(mc::MivoConfig::path_for(mc::Layer::Defaults), std::nullopt);
  EXPECT_EQ(mc::credentials_path(), dir_ / "credenciales.json");
}

TEST_F(Layers, LoadingEdgeCases) {
  struct Case {
    const char* what;
    const char* user;        // nullptr: no file
    const char* credentials;
    const char* context;
    std::function<void(const mc::MivoConfig&)> check;
    // Counts only the "parse failed" message. The lang of 5 is well-formed JSON of the wrong type:
    // load() falls back to the defaults without that message, so its count stays 0.
    int parse_warnings = 0;
  };
  const mc::MivoConfig defaults = mc::MivoConfig::defaults();
  const std::vector<Case> cases = {
      {"no files", nullptr, nullptr, nullptr, [&](const mc::MivoConfig& c) { EXPECT_EQ(c, defaults); }},
      {"the user file over the defaults", R"({"lang": "en-US"})", nullptr, nullptr,
       [](const mc::MivoConfig& c) {
         EXPECT_EQ(c.lang, "en-US");
         EXPECT_EQ(c.wallpaper_kind, "remoto");
         EXPECT_EQ(c.ai.llm.backend, "deepseek");
       }},
      {"the context wins over the user", R"({"lang": "en-US"})", nullptr, R"({"lang": "qu-PE"})",
       [](const mc::MivoConfig& c) { EXPECT_EQ(c.lang, "qu-PE"); }},
      {"maps merge by key, lists are replaced", R"({"palette": {"bg_app": "#000000"}})", nullptr,
       R"({"palette": {"fg_text": "#FFFFFF"}, "accents": ["#010203"]})",
       [](const mc::MivoConfig& c) {
         // One key comes from each file, so the two objects were joined rather than one replacing
         // the other.
         EXPECT_EQ(c.palette, (std::map<std::string, std::string>{{"bg_app", "#000000"}, {"fg_text", "#FFFFFF"}}));
         // A list from a higher layer replaces the lower one whole; its elements are never joined.
         EXPECT_EQ(c.accents, std::vector<std::string>{"#010203"});
       }},
      {"an invalid user file is skipped", R"({"lang": )", nullptr, R"({"lang": "qu-PE"})",
       [](const mc::MivoConfig& c) { EXPECT_EQ(c.lang, "qu-PE"); }, 1},
      {"a context of null gives the defaults", R"({"lang": "en-US"})", nullptr, "null",
       [&](const mc::MivoConfig& c) { EXPECT_EQ(c, defaults); }},
      {"a user lang of 5 gives the defaults", R"({"lang": 5})", nullptr, R"({"theme_drift": false})",
       [&](const mc::MivoConfig& c) { EXPECT_EQ(c, defaults); }},
      {"a credential reaches the AI section", nullptr, R"({"ai": {"llm": {"api_key": "k-1"}}})", nullptr,
       [](const mc::MivoConfig& c) {
         EXPECT_EQ(c.ai.llm.api_key, "k-1");
         // The credentials file holds only ai.llm.api_key. The backend still being the default
         // shows that nested objects merge at every depth.
         EXPECT_EQ(c.ai.llm.backend, "deepseek");
       }},
  };
  for (const Case& c : cases) {
    // Files from the previous case would otherwise be read as layers of this one. The case without
    // files therefore also runs without the directory.
    std::filesystem::remove_all(dir_);
    if (c.user) put("config.json", c.user);
    if (c.credentials) put("credenciales.json", c.credentials);
    if (c.context) put("context.json", c.context);
    // Opened after the files are written and just before the load, so the events counted belong to
    // this case.
    platform_log::Capture capture;
    c.check(mc::MivoConfig::load());
    EXPECT_EQ(capture.with_message("mivo-config: parse failed").size(), static_cast<std::size_t>(c.parse_warnings))
        << c.what;
    for (const auto& e : capture.events()) EXPECT_EQ(e.target, "mivo_config");
    // The check functions do not know which case they serve, so its name is added here.
    // HasFailure() stays true for the rest of the test, so going on would blame every later case
    // too; hence the break.
    if (!HasFailure()) continue;
    ADD_FAILURE() << c.what;
    break;
  }
}

TEST_F(Layers, LoadLayerReadsOneFileAtItsMissingKeyDefaults) {
  put("config.json", R"({"lang": "en-US"})");
  const auto user = mc::MivoConfig::load_layer(mc::Layer::User);
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->lang, "en-US");
  // load() gives "remoto" here because it starts from the defaults. A layer read alone has nothing
  // beneath it, so a key missing from the file leaves the field empty.
  EXPECT_EQ(user->wallpaper_kind, "");
  EXPECT_EQ(mc::MivoConfig::load_layer(mc::Layer::Context), std::nullopt);
  EXPECT_EQ(mc::MivoConfig::load_layer(mc::Layer::Defaults), std::nullopt);
  // A record can also be read from an array of its fields in order. The array is therefore
  // accepted and its first element, the integer 1 at column 2, is what fails against a string
  // field.
  put("context.json", "[1]");
  platform_log::Capture capture;
  EXPECT_EQ(mc::MivoConfig::load_layer(mc::Layer::Context), std::nullopt);
  const auto events = capture.with_message("mivo-config: parse failed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(*events[0].field("path"), file("context.json").string());
  EXPECT_EQ(*events[0].field("error"), "invalid type: integer `1`, expected a string in struct MivoConfig at line 1 column 2");
}

TEST_F(Layers, UnreadableFilesWarnAndAreSkipped) {
  // Reading a directory as a file fails even for root, whom permission bits would not stop.
  std::filesystem::create_directories(file("config.json"));  // a directory where the file should be
  put("context.json", R"({"lang": "qu-PE"})");
  platform_log::Capture capture;
  EXPECT_EQ(mc::MivoConfig::load().lang, "qu-PE");
  const auto events = capture.with_message("mivo-config: read failed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(*events[0].field("path"), file("config.json").string());
  // The wording comes from the system, so only its presence is checked.
  EXPECT_FALSE(events[0].field("error")->empty());
}

TEST_F(Layers, DeCasaReadsAnotherHomeSilently) {
  const auto other = root_ / "otra";
  std::filesystem::create_directories(other / ".config" / "mivo");
  std::ofstream(other / ".config" / "mivo" / "config.json") << R"({"lang": "en-US"})";
  platform_log::Capture capture;
  const mc::MivoConfig there = mc::MivoConfig::de_casa(other);
  EXPECT_EQ(there.lang, "en-US");
  EXPECT_EQ(there.wallpaper_kind, "");  // read alone, as a layer
  // A home without a settings file gives the full defaults, unlike a file with missing keys, which
  // leaves those fields empty as above.
  EXPECT_EQ(mc::MivoConfig::de_casa(root_ / "nadie"), mc::MivoConfig::defaults());
  // Broken JSON also ends in the full defaults. The capture spans all three reads, so this failure
  // must not be logged either, whereas load() warns about it.
  std::ofstream(other / ".config" / "mivo" / "config.json") << "{";
  EXPECT_EQ(mc::MivoConfig::de_casa(other), mc::MivoConfig::defaults());
  EXPECT_TRUE(capture.events().empty());
}

TEST_F(Layers, SavingTheDefaultsWritesAnEmptyObjectAndDropsTheCredentials) {
  // A leftover key would be merged back by the next load, so saving a record without secrets has
  // to remove the file rather than leave it alone.
  put("credenciales.json", R"({"ai": {"llm": {"api_key": "old"}}})");
  const auto saved = mc::MivoConfig::defaults().save();
  ASSERT_TRUE(saved.has_value()) << mc::display(saved.error());
  EXPECT_EQ(*saved, file("config.json"));
  // The user file records only what differs from the defaults, and here nothing does.
  EXPECT_EQ(get("config.json"), "{}");
  EXPECT_FALSE(exists("credenciales.json"));
  EXPECT_EQ(names(), std::vector<std::string>{"config.json"});
}

TEST_F(Layers, SecretsGoToTheCredentialsFileOnly) {
  mc::MivoConfig c = mc::MivoConfig::defaults();
  c.ai.llm.api_key = "sk-principal";
  // The inner values are backend, model, api_key, endpoint and alcance, in that order.
  c.ai.ias = {{"Trabajo", {"gemini", "g", "g-key", "", ""}}};
  ASSERT_TRUE(c.save().has_value());
  // The named profile's key goes beside the principal's, out of "config.json".
  EXPECT_EQ(compact(json(get("credenciales.json"))),
            R"({"ai":{"ias":[{"api_key":"g-key","nombre":"Trabajo"}],"llm":{"api_key":"sk-principal"}}})");
  const pj::Value user = json(get("config.json"));
  // Lists are not compared element by element, so a profile is written whole, empty fields
  // included, with only its key taken out. The nombre is kept in both files and ties each key to
  // its profile.
  EXPECT_EQ(compact(user),
            R"({"ai":{"ias":[{"alcance":"","backend":"gemini","endpoint":"","model":"g","nombre":"Trabajo"}]}})");
  EXPECT_EQ(mode(file("credenciales.json")), 0600u);
  // Loading must join the two files again: the key "g-key" has to return to the profile "Trabajo"
  // without losing the fields kept in the user file.
  EXPECT_EQ(mc::MivoConfig::load(), c);

  // The key is the only difference from the defaults. Moving it out empties "llm" and then "ai",
  // and both empty objects must go too.
  mc::MivoConfig only_key = mc::MivoConfig::defaults();
  only_key.ai.llm.api_key = "k";
  ASSERT_TRUE(only_key.save().has_value());
  EXPECT_EQ(get("config.json"), "{}");  // no "ai" key left at all
}

TEST_F(Layers, ContextSavesRecordOnlyWhatDiffersFromTheLayersBelow) {
  mc::MivoConfig user = mc::MivoConfig::defaults();
  user.lang = "en-US";
  user.palette = {{"bg_app", "#000000"}};
  ASSERT_TRUE(user.save().has_value());
  // The context starts as a copy of the user record, so its lang equals the layer below and is not
  // written; only theme_drift is.
  mc::MivoConfig context = user;
  context.theme_drift = false;
  context.palette.clear();  // cannot remove what the user layer holds
  const auto saved = context.save_to(mc::Layer::Context);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, file("context.json"));
  EXPECT_EQ(get("context.json"), "{\n  \"theme_drift\": false\n}");
  const mc::MivoConfig loaded = mc::MivoConfig::load();
  EXPECT_FALSE(loaded.theme_drift);
  // A key missing from the context is not a difference, so the cleared palette recorded nothing
  // and "bg_app" comes back from the user file.
  EXPECT_EQ(loaded.palette.size(), 1u);
  EXPECT_EQ(loaded.lang, "en-US");
}

TEST_F(Layers, NoDirectoryOrTheDefaultsLayerGiveNoConfigDir) {
  const auto defaults = mc::MivoConfig::defaults().save_to(mc::Layer::Defaults);
  ASSERT_FALSE(defaults.has_value());
  EXPECT_EQ(defaults.error().kind, mc::ConfigError::Kind::NoConfigDir);
  // The refusal comes before any directory is created.
  EXPECT_FALSE(std::filesystem::exists(dir_));

  ::unsetenv("HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  // With both variables unset, the home could still be found in the passwd database, so that
  // lookup is replaced by one that finds nothing.
  platform_xdg::detail::set_passwd_home(no_home);
  EXPECT_EQ(mc::config_dir(), std::nullopt);
  const auto saved = mc::MivoConfig::defaults().save();
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), mc::ConfigError::no_config_dir());
  // Saving without a directory is an error, but loading is not: it gives the defaults.
  EXPECT_EQ(mc::MivoConfig::load(), mc::MivoConfig::defaults());
  EXPECT_EQ(mc::MivoConfig::load_layer(mc::Layer::User), std::nullopt);
  // The replacement is set outside the fixture's own members and would stay in force for later
  // tests, so it is cleared here.
  platform_xdg::detail::set_passwd_home(nullptr);
}

TEST_F(Layers, TheDirectoryIsCreatedPrivate) {
  ASSERT_TRUE(mc::MivoConfig::defaults().save().has_value());
  EXPECT_EQ(mode(dir_), 0700u);
  EXPECT_EQ(mode(dir_.parent_path()), 0700u);
}

TEST(ConfigErrorText, OneTextPerKind) {
  // The text shown is the second argument; the message of the error code itself does not appear.
  EXPECT_EQ(mc::display(mc::ConfigError::io(std::make_error_code(std::errc::permission_denied), "x")), "io: x");
  EXPECT_EQ(mc::display(mc::ConfigError::json("y")), "json: y");
  EXPECT_EQ(mc::display(mc::ConfigError::watch("z")), "watch: z");
  EXPECT_EQ(mc::display(mc::ConfigError::no_config_dir()),
            "no hay directorio de configuración: esta plataforma no ofrece directorios de proyecto");
  // Unlike display, debug quotes the text and escapes the quotes inside it.
  EXPECT_EQ(mc::debug(mc::ConfigError::json("a\"b")), R"(ConfigError::Json("a\"b"))");
}

TEST(JsonOperations, MergeDiffAndExtract) {
  struct Case {
    const char* op;
    const char* a;
    const char* b;
    const char* expected;         // merge and diff: the result; extract: the secrets
    const char* expected_a = "";  // extract: what is left of a
  };
  // In a merge, objects join by key and any other pair gives b, even when b is null. A diff keeps
  // what b adds or changes: "gone" is absent from b and leaves no trace, while 1 and 1.0 count as
  // different. Extract matches key names exactly, so "Token" and "api_keys" stay; it takes a
  // matching value of any type, does not enter arrays, and drops objects that are empty
  // afterwards, such as "vacio" and "x".
  const Case cases[] = {
      {"merge", R"({"l": [1, 2], "o": {"x": 1, "y": 2}})", R"({"l": [3], "o": {"y": 3, "z": 4}})",
       R"({"l":[3],"o":{"x":1,"y":3,"z":4}})"},
      {"merge", R"({"k": 5})", R"({"k": {"a": 1}})", R"({"k":{"a":1}})"},
      {"merge", R"({"k": {"a": 1}})", R"({"k": "s"})", R"({"k":"s"})"},
      {"merge", R"({"k": 1})", "null", "null"},
      {"merge", "[1]", R"({"a": 1})", R"({"a":1})"},
      {"diff", "5", "5", "{}"},
      {"diff", R"("t")", R"("t")", "{}"},
      {"diff", "[1, {\"a\": 2}]", "[1, {\"a\": 2}]", "{}"},
      {"diff", "1", "1.0", "1.0"},
      {"diff", "1.0", "1", "1"},
      {"diff", R"({"a": 1, "b": {"c": 1, "d": 2}, "gone": 1})", R"({"a": 1, "b": {"c": 1, "d": 3}, "new": [1]})",
       R"({"b":{"d":3},"new":[1]})"},
      {"diff", R"({"o": {"x": 1}})", R"({"o": {}})", "{}"},
      {"diff", R"({"o": 1})", R"({"o": {}})", "{}"},  // an empty difference is never kept
      {"extract", R"({"ai": {"llm": {"api_key": "k", "model": "m"}}, "token": 7})", "",
       R"({"ai":{"llm":{"api_key":"k"}},"token":7})", R"({"ai":{"llm":{"model":"m"}}})"},
      {"extract", R"({"ias": [{"api_key": "k"}], "vacio": {}, "x": {"secret": {"a": 1}, "y": {"password": null}}})", "",
       R"({"x":{"secret":{"a":1},"y":{"password":null}}})", R"({"ias":[{"api_key":"k"}]})"},
      {"extract", R"({"Token": 1, "passphrase": [1], "api_keys": 2})", "", R"({"passphrase":[1]})",
       R"({"Token":1,"api_keys":2})"},
      {"extract", R"("api_key")", "", "{}", R"("api_key")"},
  };
  for (const Case& c : cases) {
    pj::Value a = json(c.a);
    const std::string op = c.op;
    if (op == "merge") {
      mc::merge_json(a, json(c.b));
      EXPECT_EQ(compact(a), c.expected) << c.a << " ← " << c.b;
    } else if (op == "diff") {
      const pj::Value b = json(c.b);
      // The copies let the lines below show that diff_sparse changes neither argument.
      const pj::Value before_a = a, before_b = b;
      EXPECT_EQ(compact(mc::diff_sparse(a, b)), c.expected) << c.a << " → " << c.b;
      EXPECT_EQ(a, before_a);
      EXPECT_EQ(b, before_b);
    } else {
      // Secrets are moved, not copied: the call returns them and leaves the rest in a, so this
      // line must run before a is compared.
      EXPECT_EQ(compact(mc::extraer_secretos(a)), c.expected) << c.a;
      EXPECT_EQ(compact(a), c.expected_a) << c.a;
    }
  }
}
