// Lookups, the current locale and bundle building.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fresh_state.hpp"
#include "volka_localize/localize.hpp"

namespace vl = volka_localize;
using Lookup = test_support::FreshState;

namespace {
// Filled at run time with the message id and then the locale, to rebuild the whole warning text
// that a failed formatting logs.
constexpr std::string_view kFormatting = "errores formateando '{}' en locale '{}'";

// U+2068 and U+2069 are the Unicode isolates that Fluent implementations commonly put around
// inserted values. They are invisible when printed, so a mismatch caused by them would be hard to
// see in a failure message.
bool no_isolation_marks(const std::string& s) {
  return s.find("\u2068") == std::string::npos && s.find("\u2069") == std::string::npos;
}
}  // namespace

// No locale is set first, so the lookup itself has to settle on es-PE. An id without a message,
// the empty one included, comes back as it was given and logs nothing.
TEST_F(Lookup, TheFirstLookupBuildsEsPeAndMakesItCurrent) {
  EXPECT_EQ(vl::t("velmor-bad-date"), "Fecha inválida (usa AAAA-MM-DD)");
  EXPECT_EQ(vl::current_locale(), "es-PE");
  EXPECT_EQ(vl::t("velmor-no-such-id"), "velmor-no-such-id");
  EXPECT_EQ(vl::t(""), "");
  EXPECT_TRUE(log_.events().empty());
}

// Ids that negotiation would accept, such as "es", are refused here. es-PE is set just before the
// loop, so the check after each refusal shows that a failed call leaves the current locale alone.
TEST_F(Lookup, SetLocaleTakesExactIdsOnly) {
  ASSERT_TRUE(vl::set_locale("en-US").has_value());
  EXPECT_EQ(vl::t("velmor-bad-date"), "Invalid date (use YYYY-MM-DD)");
  ASSERT_TRUE(vl::set_locale("es-PE").has_value());
  EXPECT_EQ(vl::t("velmor-bad-date"), "Fecha inválida (usa AAAA-MM-DD)");
  for (const char* id : {"es", "es_PE", "EN-US"}) {
    const auto r = vl::set_locale(id);
    ASSERT_FALSE(r.has_value()) << id;
    EXPECT_EQ(r.error().kind, vl::LocalizeError::Kind::NotCatalogued);
    EXPECT_EQ(vl::display(r.error()), fmt::format("locale '{}' no está catalogado", id));
    EXPECT_EQ(vl::current_locale(), "es-PE");
  }
}

TEST_F(Lookup, ArgumentsAreInsertedWithoutIsolationMarks) {
  const std::string titulo = vl::t_args("velmor-control-f-titulo", {{"n", "3"}});
  EXPECT_EQ(titulo, "F · eclípticas (3)");
  EXPECT_TRUE(no_isolation_marks(titulo));
  EXPECT_EQ(vl::t_n("velmor-casa-n", "n", 12), "casa 12");
  EXPECT_EQ(vl::t_args("velmor-casa-n", {{"n", "1"}, {"n", "7"}}), "casa 7");  // the last value wins
  EXPECT_TRUE(log_.events().empty());
}

TEST_F(Lookup, SelectsOnQuienes) {
  struct Case {
    const char* quienes;  // nullptr: not passed
    const char* es;
  };
  // The absent row must stay last: the log is cleared before each row, and the checks after the
  // loop read the one warning this row leaves.
  const Case cases[] = {
      {"dos", "su manera de arrancar"},
      {"uno", "tu manera de arrancar"},
      {"otro", "tu manera de arrancar"},
      {nullptr, "tu manera de arrancar"},
  };
  for (const Case& c : cases) {
    log_.clear();
    const std::string got = c.quienes ? vl::t_args("velmor-area-1", {{"quienes", c.quienes}}) : vl::t("velmor-area-1");
    EXPECT_EQ(got, c.es) << (c.quienes ? c.quienes : "(absent)");
    EXPECT_EQ(log_.events().size(), c.quienes ? 0u : 1u);
  }
  const auto warnings = log_.events();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].target, "volka-localize");
  EXPECT_EQ(warnings[0].message, fmt::format(fmt::runtime(kFormatting), "velmor-area-1", "es-PE"));
  EXPECT_EQ(*warnings[0].field("errors"), R"([ReferenceError("Unknown variable: $quienes")])");

  // The English text is the same for the three values.
  ASSERT_TRUE(vl::set_locale("en-US").has_value());
  for (const char* q : {"dos", "uno", "otro"}) {
    EXPECT_EQ(vl::t_args("velmor-area-1", {{"quienes", q}}), "the way you start things");
  }
}

// An extra argument is ignored without a word, while a missing one stays visible in the text as
// {$n} and logs a warning.
TEST_F(Lookup, UnusedArgumentsAreQuietAndMissingOnesWarnOnce) {
  EXPECT_EQ(vl::t_args("velmor-bad-date", {{"sobra", "x"}}), "Fecha inválida (usa AAAA-MM-DD)");
  EXPECT_TRUE(log_.events().empty());
  EXPECT_EQ(vl::t("velmor-casa-n"), "casa {$n}");
  EXPECT_EQ(log_.events().size(), 1u);
}

TEST_F(Lookup, ABrokenBuiltInCatalogueAnswersIds) {
  const vl::detail::Catalogue broken[] = {{"es-PE", "velmor-bad-date = { roto\n"}, {"qu-PE", "a = b\n"}, {"en-US", "a = b\n"}};
  vl::detail::reset_for_tests(broken);
  const auto r = vl::set_locale("es-PE");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, vl::LocalizeError::Kind::CatalogParse);
  EXPECT_TRUE(vl::display(r.error()).starts_with("parseando catálogo de 'es-PE': E0003 at line 2 column 1"))
      << vl::display(r.error());
  // With no usable bundle the lookup falls back to the id, yet es-PE is still reported as current.
  EXPECT_EQ(vl::t("velmor-bad-date"), "velmor-bad-date");
  EXPECT_EQ(vl::current_locale(), "es-PE");
}

TEST(LocalizeErrorText, OneTextPerKind) {
  EXPECT_EQ(vl::display({vl::LocalizeError::Kind::InvalidLocale, "x", "m"}), "identificador de locale inválido 'x': m");
  EXPECT_EQ(vl::debug({vl::LocalizeError::Kind::NotCatalogued, "es", ""}), R"(NotCatalogued("es"))");
}
