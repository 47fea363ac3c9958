// Language identifiers: what the form accepts, and errors naming the subtag.

#include <gtest/gtest.h>

#include "platform_fluent/langid.hpp"

namespace pf = platform_fluent;

TEST(LanguageId, AcceptedAndCanonical) {
  struct Case {
    const char* text;
    const char* canonical;
  };
  // An underscore is accepted as separator but printed as a dash. Case is normalised by the role
  // of the subtag: "sr-latn-rs" becomes "sr-Latn-RS". "notes" passes because only the form is
  // checked, not whether such a language exists.
  const Case cases[] = {
      {"es-PE", "es-PE"}, {"es_PE", "es-PE"}, {"en-US", "en-US"}, {"qu", "qu"},
      {"fr-CA", "fr-CA"}, {"notes", "notes"}, {"EN-us", "en-US"}, {"sr-latn-rs", "sr-Latn-RS"},
      {"es-419", "es-419"}, {"de-DE-1996", "de-DE-1996"}, {"sl-rozaj-biske", "sl-rozaj-biske"},
  };
  for (const Case& c : cases) {
    const auto id = pf::parse_language_id(c.text);
    // Stops the test before the dereference below, which needs a value.
    ASSERT_TRUE(id.has_value()) << c.text;
    EXPECT_EQ(id->to_string(), c.canonical);
  }
}

TEST(LanguageId, RejectedWithTheBadSubtagNamed) {
  struct Case {
    const char* text;
    const char* message;
  };
  // "es--PE" has an empty subtag between its dashes, and it is quoted as such. In "es-PE-PE" the
  // region is already taken and two letters cannot form a variant, so the second "PE" is named.
  // Subtags are quoted as written.
  const Case cases[] = {
      {"notalocale", "subtag de idioma inválido: \"notalocale\""},
      {"e", "subtag de idioma inválido: \"e\""},
      {"es-P", "subtag inválido: \"P\""},
      {"", "identificador vacío"},
      {"es--PE", "subtag inválido: \"\""},
      {"es-PE-PE", "subtag inválido: \"PE\""},
      {"1234", "subtag de idioma inválido: \"1234\""},
  };
  for (const Case& c : cases) {
    const auto id = pf::parse_language_id(c.text);
    ASSERT_FALSE(id.has_value()) << c.text;
    EXPECT_EQ(pf::display(id.error()), c.message) << c.text;
  }
}
