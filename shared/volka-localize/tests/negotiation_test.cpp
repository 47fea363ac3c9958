// Negotiation, lookups in a given locale, start-up and overrides.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "fresh_state.hpp"
#include "volka_localize/localize.hpp"

namespace vl = volka_localize;
using Negotiation = test_support::FreshState;

// The region need not match, so en-GB finds en-US, and an underscore serves as well as a hyphen.
// Case does matter: ES-PE finds nothing.
TEST_F(Negotiation, BestMatchIsCaseSensitiveOnTheLanguage) {
  struct Case {
    const char* tag;
    const char* expected;  // nullptr: none
  };
  const Case cases[] = {
      {"es-PE", "es-PE"}, {"es_AR", "es-PE"}, {"en-GB", "en-US"}, {"qu", "qu-PE"}, {"es", "es-PE"},
      {"fr-FR", nullptr}, {"ES-PE", nullptr}, {"Es", nullptr},    {"", nullptr},
  };
  for (const Case& c : cases) {
    // A null expectation becomes nullopt, so "no match" is kept apart from a match with an empty
    // string.
    EXPECT_EQ(vl::best_match(c.tag), c.expected ? std::optional<std::string>(c.expected) : std::nullopt) << c.tag;
  }
  // Where best_match finds nothing, elegir still gives a usable locale, es-PE.
  EXPECT_EQ(vl::elegir("fr-FR"), "es-PE");
  EXPECT_EQ(vl::available_locales(), (std::vector<std::string>{"es-PE", "qu-PE", "en-US"}));
}

// The tag is negotiated for the one call: "en" reads en-US, and "xx", which matches nothing, reads
// es-PE. The plain lookup at the end shows that the current locale did not move.
TEST_F(Negotiation, LookupsInAGivenLocaleLeaveTheCurrentOne) {
  EXPECT_EQ(vl::t_en("en", "velmor-bad-date"), "Invalid date (use YYYY-MM-DD)");
  EXPECT_EQ(vl::current_locale(), "es-PE");
  EXPECT_EQ(vl::t_en("xx", "velmor-bad-date"), "Fecha inválida (usa AAAA-MM-DD)");
  EXPECT_EQ(vl::t_args_en("en-GB", "velmor-casa-n", {{"n", "4"}}), "house 4");
  EXPECT_EQ(vl::t("velmor-bad-date"), "Fecha inválida (usa AAAA-MM-DD)");
}

// es-AR negotiates to es-PE, so the file replaces one message there, the other messages stay, and
// the list keeps its three locales.
TEST_F(Negotiation, AnOverrideOfARegionalVariantGoesToItsBuiltIn) {
  const auto d = dir("es-ar");
  put(d / "es-AR.ftl", "velmor-bad-date = Fecha mala\n");
  EXPECT_EQ(vl::load_overrides_from_dir(d), 1u);
  EXPECT_EQ(vl::t("velmor-bad-date"), "Fecha mala");
  EXPECT_EQ(vl::t_n("velmor-casa-n", "n", 2), "casa 2");
  EXPECT_EQ(vl::available_locales().size(), 3u);
}

// No built-in matches fr, so it joins the list at the end. Its bundle holds just the file's
// message: another id comes back as itself, not as the Spanish text.
TEST_F(Negotiation, AnOverrideOfANewLocaleAddsIt) {
  const auto d = dir("fr");
  put(d / "fr.ftl", "velmor-bad-date = Date invalide\n");
  EXPECT_EQ(vl::load_overrides_from_dir(d), 1u);
  EXPECT_EQ(vl::available_locales().back(), "fr");
  ASSERT_TRUE(vl::set_locale("fr").has_value());
  EXPECT_EQ(vl::t("velmor-bad-date"), "Date invalide");
  EXPECT_EQ(vl::t("velmor-casa-n"), "velmor-casa-n");
}

TEST_F(Negotiation, WhichFilesCount) {
  // The extension must be exactly .ftl, in lower case and after a name. Other files are passed
  // over without a log entry.
  const auto d = dir("mixed");
  put(d / "notes.txt", "a = b\n");
  put(d / "es-PE.FTL", "a = b\n");
  put(d / ".ftl", "a = b\n");
  EXPECT_EQ(vl::load_overrides_from_dir(d), 0u);
  EXPECT_TRUE(log_.events().empty());

  // The file name has to be a well-formed locale id. A language subtag has at most 8 letters, so
  // "notalocale" with 10 is refused and logged, while "notes" with 5 is taken as a language and
  // makes the count 1.
  put(d / "notalocale.ftl", "a = b\n");
  put(d / "notes.ftl", "a = b\n");
  EXPECT_EQ(vl::load_overrides_from_dir(d), 1u);
  const auto invalid = log_.events();
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0].message, fmt::format("override '{}' inválido", (d / "notalocale.ftl").string()));
  EXPECT_EQ(*invalid[0].field("e"),
            "identificador de locale inválido 'notalocale': subtag de idioma inválido: \"notalocale\"");
  EXPECT_NE(std::find(vl::available_locales().begin(), vl::available_locales().end(), "notes"),
            vl::available_locales().end());
  EXPECT_EQ(vl::load_overrides_from_dir(root_ / "missing"), 0u);
}

// Three ways to fail: a directory with the right extension, a symlink to nothing, and bytes that
// are not UTF-8. Each logs an event and none is counted.
TEST_F(Negotiation, FilesThatCannotBeReadAreReported) {
  const auto d = dir("unreadable");
  std::filesystem::create_directories(d / "x.ftl");
  std::filesystem::create_symlink(d / "nowhere", d / "roto.ftl");
  put(d / "bytes.ftl", "a = \xff\xfe\n");
  EXPECT_EQ(vl::load_overrides_from_dir(d), 0u);
  const auto events = log_.events();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) {
    EXPECT_TRUE(e.message.starts_with("no se pudo leer override '")) << e.message;
    EXPECT_FALSE(e.field("e")->empty());
  }
}

// Registering checks the locale id but not the text. The parse error therefore shows up at the
// first lookup, as a warning, and the built-in messages go on answering.
TEST_F(Negotiation, AnOverrideThatDoesNotParseIsSkippedWhenTheBundleIsBuilt) {
  ASSERT_TRUE(vl::register_override("es-PE", "velmor-bad-date = { roto\nok = bien\n").has_value());
  EXPECT_TRUE(log_.events().empty());
  EXPECT_EQ(vl::t("velmor-bad-date"), "Fecha inválida (usa AAAA-MM-DD)");
  EXPECT_EQ(vl::t("ok"), "ok");  // its well-formed messages are skipped too
  const auto events = log_.with_message("override de 'es-PE' no parsea — se omite");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].field("errs")->find("E0003"), std::string::npos);
  // A single letter is too short for a language subtag, so this one fails at registration.
  const auto bad = vl::register_override("e", "a = b");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind, vl::LocalizeError::Kind::InvalidLocale);
}

// LC_ALL goes before LANG, as the qu_PE row shows, and the encoding suffix is ignored. C, POSIX
// and a language without a catalogue end in es-PE.
TEST_F(Negotiation, InitReadsOverridesThenTheLocaleEnvironment) {
  struct Case {
    const char* lc_all;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "en_GB.UTF-8", "en-US"},
      {"qu_PE.UTF-8", "en_US.UTF-8", "qu-PE"},
      {nullptr, "C", "es-PE"},
      {nullptr, "POSIX", "es-PE"},
      {"", "de_DE@euro", "es-PE"},
  };
  for (const Case& c : cases) {
    // Each row needs a clean start, or the locale chosen by the row before would carry over.
    vl::detail::reset_for_tests();
    c.lc_all ? ::setenv("LC_ALL", c.lc_all, 1) : ::unsetenv("LC_ALL");
    ::setenv("LANG", c.lang, 1);
    const auto locales = root_ / "config" / "mivo" / "locales";
    std::filesystem::create_directories(locales);
    // Written before init, which loads it. en-AU negotiates to en-US, so the row that ends in
    // en-US can show that the override was read.
    put(locales / "en-AU.ftl", "velmor-bad-date = Bad date, mate\n");
    vl::init();
    EXPECT_EQ(vl::current_locale(), c.expected) << c.lang;
    if (std::string(c.expected) == "en-US") {
      EXPECT_EQ(vl::t("velmor-bad-date"), "Bad date, mate");
    }
  }
  EXPECT_EQ(vl::user_locales_dir(), root_ / "config" / "mivo" / "locales");
}

TEST_F(Negotiation, LookupsStaySoundWhileTheLocaleAndOverridesChange) {
  // What a reader may see: a complete text from one of the catalogues or the bare id, never a
  // mixture. The Quechua date is recognised by its opening words instead.
  const std::set<std::string> allowed = {
      "Fecha inválida (usa AAAA-MM-DD)", "Invalid date (use YYYY-MM-DD)", "Override", "velmor-bad-date",
      "casa 3", "house 3", "wasi 3", "velmor-casa-n",
  };
  std::atomic<bool> stop{false};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        std::string a = vl::t("velmor-bad-date");
        std::string b = vl::t_args("velmor-casa-n", {{"n", "3"}});
        const bool qu_date = a.starts_with("Mana allin");
        // The two lookups are judged separately because the locale may change between them.
        // Readers only count surprises, and the main thread asserts once they have ended.
        if ((!allowed.contains(a) && !qu_date) || !allowed.contains(b)) ++unexpected;
      }
    });
  }
  // The locale changes every round, and the override is registered again in rounds 5, 15, 25 and
  // 35. With 2 ms a round the readers get at least 80 ms of changes.
  for (int round = 0; round < 40; ++round) {
    (void)vl::set_locale(round % 3 == 0 ? "en-US" : round % 3 == 1 ? "qu-PE" : "es-PE");
    if (round % 10 == 5) (void)vl::register_override("fr", "velmor-bad-date = Override\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(unexpected.load(), 0);
}
