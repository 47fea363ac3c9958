// The AI and quota sections: resolution, labels and their JSON forms.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mivo_config/config.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;

namespace {

// The backend is derived from the model, so setting("a") gives backend-a with model a, and
// profiles built from different letters never compare equal. Key, endpoint and alcance stay empty.
mc::LlmSettings setting(std::string model) { return mc::LlmSettings{"backend-" + model, model, "", "", ""}; }

// Which profile a resolved reference is, by address.
std::string which(const mc::AiConfig& ai, const mc::LlmSettings& s) {
  // Comparing addresses works only while resolve returns a reference into the same AiConfig. A
  // returned copy would come out as "elsewhere", even with equal contents.
  if (&s == &ai.llm) return "llm";
  for (std::size_t i = 0; i < ai.ias.size(); ++i) {
    // The index tells apart entries that share a name, such as "A#0" and "A#1".
    if (&s == &ai.ias[i].llm) return ai.ias[i].nombre + "#" + std::to_string(i);
  }
  return "elsewhere";
}

}  // namespace

// Each row hands a role and an application to resolve and checks which profile object comes back,
// with "llm" standing for the principal one.
TEST(AiResolve, EveryCase) {
  mc::AiConfig ab;
  ab.ias = {{"A", setting("a")}, {"B", setting("b")}};
  ab.por_app = {{"editor", "B"}};
  ab.por_rol = {{"lectura", "A"}};

  // "Z" names no entry in the list, so the application's mapping exists but leads nowhere. The
  // role mapping is still there and must not be used instead.
  mc::AiConfig unknown_app = ab;
  unknown_app.por_app = {{"editor", "Z"}};

  // With principal_nombre unset, "principal" is the label of ai.llm itself, so a role mapped to
  // that word never reaches the list entry of the same name.
  mc::AiConfig principal_entry;
  principal_entry.ias = {{"principal", setting("p")}};
  principal_entry.por_rol = {{"r", "principal"}};

  // Entries named exactly like the mapped values exist here, so a plain lookup by name would find
  // them. The expected "llm" shows that a blank mapping counts as none.
  mc::AiConfig blanks;
  blanks.ias = {{"", setting("empty")}, {"  ", setting("blank")}};
  blanks.por_rol = {{"vacio", ""}, {"blanco", "  "}};

  mc::AiConfig twins;
  twins.ias = {{"A", setting("first")}, {"A", setting("second")}, {"B", setting("b")}};
  twins.por_rol = {{"r", "A"}, {"s", " B"}};

  using R = std::optional<std::string_view>;
  // The rows hold pointers to the configurations above, which therefore have to outlive the table.
  struct Case {
    const char* what;
    const mc::AiConfig* ai;
    R rol, app;
    std::string expected;
  };
  // Applications go before roles: "lectura" alone gives A#0, but together with "editor" the result
  // is B#1. An application without a mapping, such as "otra", leaves the decision to the role.
  const Case cases[] = {
      {"role and mapped application", &ab, "lectura", "editor", "B#1"},
      {"role alone", &ab, "lectura", std::nullopt, "A#0"},
      {"role and unmapped application", &ab, "lectura", "otra", "A#0"},
      {"neither", &ab, std::nullopt, std::nullopt, "llm"},
      {"application mapped to no profile decides alone", &unknown_app, "lectura", "editor", "llm"},
      {"the principal label wins over an entry of that name", &principal_entry, "r", std::nullopt, "llm"},
      {"an empty mapping", &blanks, "vacio", std::nullopt, "llm"},
      {"a blank mapping", &blanks, "blanco", std::nullopt, "llm"},
      {"two entries of one name: the first", &twins, "r", std::nullopt, "A#0"},
      {"a mapped name is not trimmed", &twins, "s", std::nullopt, "llm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(which(*c.ai, c.ai->resolve(c.rol, c.app)), c.expected) << c.what;
  }
}

// U+00A0 and U+3000 are white space in Unicode but not in ASCII, so a trim that knows only ASCII
// blanks would keep them in the label.
TEST(AiLabels, TrimmingUsesUnicodeWhiteSpace) {
  mc::AiConfig ai;
  EXPECT_EQ(ai.principal_label(), "principal");
  // A label made only of white space counts as unset, and the default returns.
  ai.principal_nombre = " \t ";
  EXPECT_EQ(ai.principal_label(), "principal");
  ai.principal_nombre = "\u00A0Casa\u3000";
  EXPECT_EQ(ai.principal_label(), "Casa");
  EXPECT_EQ(ai.voz.effective_llamado(), "plova");
  // The same rule holds for the voice name: nothing but wide spaces falls back to "plova".
  ai.voz.llamado = "\u3000\u00A0";
  EXPECT_EQ(ai.voz.effective_llamado(), "plova");
  ai.voz.llamado = "\u00A0 hola\u3000";
  EXPECT_EQ(ai.voz.effective_llamado(), "hola");
}

TEST(AiLabels, IsSetLooksAtTheTrimmedBackendOnly) {
  EXPECT_FALSE(mc::LlmSettings{}.is_set());
  // A model and a key do not make up for a blank backend.
  EXPECT_FALSE((mc::LlmSettings{"   ", "model", "key", "", ""}.is_set()));
  EXPECT_TRUE((mc::LlmSettings{" anthropic ", "", "", "", ""}.is_set()));
  // An empty document and defaults() differ: parsing {} leaves the backend empty, while the
  // defaults come with one filled in.
  EXPECT_FALSE(pj::from_text<mc::AiConfig>("{}")->llm.is_set());
  EXPECT_TRUE(mc::MivoConfig::defaults().ai.llm.is_set());
}

// The name sits beside the settings' own fields instead of wrapping them. Unknown keys such as
// "extra" are ignored, absent fields become empty strings, and the output has its keys in
// alphabetical order.
TEST(AiJson, NamedSettingIsOneFlatObject) {
  const auto named = pj::from_text<mc::NamedLlm>(R"({"nombre": "X", "model": "m", "extra": 1})");
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(*named, (mc::NamedLlm{"X", {"", "m", "", "", ""}}));
  EXPECT_EQ(pj::to_compact(*named),
            R"({"alcance":"","api_key":"","backend":"","endpoint":"","model":"m","nombre":"X"})");
  // The positional array form belongs to LlmSettings alone; a named profile must be an object.
  EXPECT_FALSE(pj::from_text<mc::NamedLlm>(R"(["X", "gemini"])").has_value());
}

TEST(AiJson, ArrayFormAndRefusals) {
  // Values are taken in field order, backend first, and a short array leaves the remaining fields
  // empty. More than five elements is an error.
  const auto pair = pj::from_text<mc::LlmSettings>(R"(["gemini", "m1"])");
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(*pair, (mc::LlmSettings{"gemini", "m1", "", "", ""}));
  const auto six = pj::from_text<mc::LlmSettings>(R"(["a", "b", "c", "d", "e", "f"])");
  ASSERT_FALSE(six.has_value());
  EXPECT_EQ(six.error().message, "invalid length 6, expected struct LlmSettings with 5 elements");

  // Null does not stand for an empty list, a mapping takes only strings, and dim takes neither
  // negative nor fractional numbers.
  const char* refused[] = {
      R"({"ias": null})",
      R"({"ias": [["X"]]})",
      R"({"por_rol": {"lectura": 5}})",
      R"({"semantic": {"dim": -1}})",
      R"({"semantic": {"dim": 2.5}})",
  };
  for (const char* text : refused) EXPECT_FALSE(pj::from_text<mc::AiConfig>(text).has_value()) << text;
  // The refusal also has to come through the whole-configuration parser, with the inner type still
  // named in its message.
  const auto whole = mc::MivoConfig::from_json_text(R"({"ai": {"ias": [["X"]]}})");
  ASSERT_FALSE(whole.has_value());
  EXPECT_NE(whole.error().message.find("struct NamedLlm"), std::string::npos) << whole.error().message;
  // This is 2^64 - 1, the largest value an unsigned 64-bit integer holds, so the upper end of the
  // range must parse without overflow.
  EXPECT_TRUE(pj::from_text<mc::AiConfig>(R"({"semantic": {"dim": 18446744073709551615}})").has_value());
}

TEST(AiJson, EmptyListAndMapsAreLeftOut) {
  const auto ai = pj::from_text<mc::AiConfig>(R"({"llm": {"backend": "x"}, "principal_nombre": "P"})");
  ASSERT_TRUE(ai.has_value());
  EXPECT_TRUE(ai->ias.empty() && ai->por_rol.empty() && ai->por_app.empty());
  // Only the empty list and maps disappear. Empty strings, zero and false are still written.
  EXPECT_EQ(pj::to_compact(*ai),
            R"({"llm":{"alcance":"","api_key":"","backend":"x","endpoint":"","model":""},"principal_nombre":"P",)"
            R"("semantic":{"dim":0,"enabled":false,"socket":""},)"
            R"("voz":{"llamado":"","manos_libres":false,"stt":"","tts":"","wake":false}})");
  mc::AiConfig full = *ai;
  full.por_app = {{"editor", "B"}};
  // One entry with blank settings is enough for the list to be written, since what counts is the
  // number of entries, not their contents.
  full.ias = {{"B", {}}};
  const std::string written = pj::to_compact(full);
  EXPECT_NE(written.find(R"("ias":[{)"), std::string::npos);
  EXPECT_NE(written.find(R"("por_app":{"editor":"B"})"), std::string::npos);
  // por_rol is still empty, so it stays out while its two filled neighbours appear.
  EXPECT_EQ(written.find("por_rol"), std::string::npos);
  EXPECT_EQ(pj::from_text<mc::AiConfig>(written), full);
}
