// The settings record: its two defaults, reading and writing, the module map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mivo_config/config.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;

namespace {

// Checks the settings record through its JSON form: what an empty object reads as compared with
// defaults(), the exact text written, the texts accepted and refused, module toggling, and the
// masking of keys in printed output. Each test builds its own record with from_json_text or
// defaults(), so none depends on another having run. keys_of gives an object's keys in stored
// order, without sorting them, and member finds one value by its key. Both dereference the result
// of get at once, so they need a value that is an object.
std::vector<std::string> keys_of(const pj::Value& v) {
  std::vector<std::string> keys;
  for (const auto& m : *v.get<pj::Value::Object>()) keys.push_back(m.key);
  return keys;
}

// The result refers into v, so v must outlive it. An absent key marks the test as failed but lets
// it go on, and the static value gives the returned reference something that still exists after
// the call.
const pj::Value& member(const pj::Value& v, std::string_view key) {
  for (const auto& m : *v.get<pj::Value::Object>()) {
    if (m.key == key) return m.value;
  }
  static const pj::Value missing;
  ADD_FAILURE() << "no key " << key;
  return missing;
}

}  // namespace

TEST(MivoConfigDefaults, ReadingAnEmptyObjectDiffersFromTheSettingsDefaultInThreePlaces) {
  const auto read = mc::MivoConfig::from_json_text("{}");
  ASSERT_TRUE(read.has_value());
  const mc::MivoConfig settings = mc::MivoConfig::defaults();
  EXPECT_EQ(*read, mc::MivoConfig{});
  EXPECT_EQ(read->wallpaper_kind, "");
  EXPECT_EQ(settings.wallpaper_kind, "remoto");
  EXPECT_EQ(read->wallpaper_procedural, "");
  EXPECT_EQ(settings.wallpaper_procedural, "fluido");
  EXPECT_EQ(read->ai.llm.backend, "");
  EXPECT_EQ(settings.ai.llm.backend, "deepseek");
  // With just these three fields changed, the read record must equal defaults(); that equality is
  // what shows there is no fourth difference.
  mc::MivoConfig patched = *read;
  patched.wallpaper_kind = "remoto";
  patched.wallpaper_procedural = "fluido";
  patched.ai.llm.backend = "deepseek";
  EXPECT_EQ(patched, settings);
}

TEST(MivoConfigDefaults, TheDefaultAsJson) {
  const pj::Value v = mc::to_value(mc::MivoConfig::defaults());
  const std::vector<std::string> keys = keys_of(v);
  ASSERT_EQ(keys.size(), 30u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(pj::write_compact(member(v, "modules")),
            R"({"belimor":true,"dresk":true,"falunet":true,"plova":true,"tesvar":true,"toruvin":true})");
  EXPECT_EQ(pj::write_compact(member(v, "accents")), R"(["#6E8CDC","#B9C9E8","#E8C97A","#E89B6E","#8FB58C"])");
  const pj::Value& ai = member(v, "ai");
  EXPECT_EQ(keys_of(ai), (std::vector<std::string>{"llm", "principal_nombre", "semantic", "voz"}));
  EXPECT_EQ(pj::write_compact(member(ai, "llm")),
            R"({"alcance":"","api_key":"","backend":"deepseek","endpoint":"","model":""})");
  EXPECT_EQ(pj::write_compact(member(v, "cuota")), R"({"certificador_bin":"","historias":0})");
  // default_accents hands out a new list each time.
  auto first = mc::default_accents();
  first.clear();
  EXPECT_EQ(mc::default_accents().size(), 5u);
}

TEST(MivoConfigReading, Table) {
  // Builds 31 elements for a record of 30 fields. The second element is 0 where the shorter array
  // case has a bool, yet the expected message is about the length, so the length error must win
  // over a type error.
  std::string long_array = "[";
  for (int i = 0; i < 31; ++i) long_array += i == 0 ? "\"orvane\"" : ",0";
  long_array += "]";
  struct Case {
    std::string text;
    bool ok;
    std::string error_part;  // for failures: a piece of the message
  };
  // Limits are tested from both sides: 255 fits a u8, 256 does not. A fraction such as 24.5 is
  // refused for a u32, not rounded. Keys are case-sensitive, so "Lang" counts as unknown and is
  // ignored, and lang keeps es-PE as checked after the loop.
  const Case cases[] = {
      {R"({"Lang": "en-US"})", true, ""},
      {R"({"lang": null})", false, "invalid type: null, expected a string"},
      {R"({"theme_drift_hours": 24.5})", false, "expected u32"},
      {R"({"theme_drift_hours": -1})", false, "invalid value: integer `-1`, expected u32"},
      {R"({"plova_opacidad": 300})", false, "expected u8"},
      {R"({"plova_opacidad": 256})", false, "expected u8"},
      {R"({"plova_opacidad": 255})", true, ""},
      {R"({"lang": "en-US", "lang": "qu-PE"})", false, "duplicate field `lang`"},
      {R"(["dark", false])", true, ""},
      {long_array, false, "invalid length 31, expected struct MivoConfig with 30 elements"},
      {"null", false, "expected struct MivoConfig"},
      {"true", false, "expected struct MivoConfig"},
      {"5", false, "expected struct MivoConfig"},
      {R"("x")", false, "expected struct MivoConfig"},
  };
  for (const Case& c : cases) {
    const auto r = mc::MivoConfig::from_json_text(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    // The message is read only when a failure was both expected and returned, because a successful
    // result holds no error; a wrong outcome has already been reported by the line above.
    if (!c.ok && !r) {
      EXPECT_NE(pj::display(r.error()).find(c.error_part), std::string::npos) << pj::display(r.error());
    }
  }
  EXPECT_EQ(mc::MivoConfig::from_json_text(R"({"Lang": "en-US"})")->lang, "es-PE");
  EXPECT_EQ(mc::MivoConfig::from_json_text(R"({"plova_opacidad": 255})")->plova_opacidad, 255);
  // An array fills the fields by position, theme_variant first and theme_drift second. The fields
  // it does not reach keep the values of MivoConfig{}, not those of defaults().
  const auto pair = mc::MivoConfig::from_json_text(R"(["dark", false])");
  mc::MivoConfig expected;
  expected.theme_variant = "dark";
  expected.theme_drift = false;
  EXPECT_EQ(*pair, expected);
}

TEST(MivoConfigModules, ToggleAndQuery) {
  mc::MivoConfig c = mc::MivoConfig::defaults();
  c.toggle_module("tesvar");
  EXPECT_FALSE(c.modules.at("tesvar"));
  EXPECT_FALSE(c.module_enabled("tesvar"));
  c.toggle_module("tesvar");
  EXPECT_TRUE(c.module_enabled("tesvar"));
  // A module missing from the map counts as enabled, so the first toggle of an unknown name stores
  // false rather than true.
  c.toggle_module("nuevo");
  ASSERT_TRUE(c.modules.contains("nuevo"));
  EXPECT_FALSE(c.modules.at("nuevo"));
  // Asking about an unknown module answers true and must not insert it.
  EXPECT_TRUE(c.module_enabled("otro"));
  EXPECT_FALSE(c.modules.contains("otro"));
}

TEST(MivoConfigDebug, ApiKeysAreMaskedInEveryPrintedForm) {
  mc::MivoConfig c = mc::MivoConfig::defaults();
  c.ai.llm.api_key = "sk-live-MARKER";
  c.ai.ias.push_back({"B", {"gemini", "m", "g-MARKER", "", ""}});
  // Joining the printed forms of the record and its nested parts lets one search catch a leak from
  // either key at any of these levels.
  const std::string printed = ::testing::PrintToString(c) + mc::debug(c) + mc::debug(c.ai) + mc::debug(c.ai.llm) +
                              ::testing::PrintToString(c.ai.ias[0]) + ::testing::PrintToString(c.ai.llm);
  EXPECT_EQ(printed.find("MARKER"), std::string::npos) << printed;
  EXPECT_NE(printed.find(R"("api_key":"***")"), std::string::npos);
  // An empty key is shown as it is, so a missing credential stays visible.
  EXPECT_NE(mc::debug(mc::LlmSettings{}).find(R"("api_key":"")"), std::string::npos);
}
