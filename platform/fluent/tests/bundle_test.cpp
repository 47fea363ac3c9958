// Bundles: plural categories from ICU, placeholders and errors, resources
// with and without overriding, hostile inputs, and formatting from several
// threads at once.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <random>
#include <thread>

#include "platform_fluent/bundle.hpp"

namespace pf = platform_fluent;

namespace {

// The locale is dereferenced unchecked, so callers must pass a valid identifier. Whatever
// add_resource reports is dropped here; a test that cares about refusals or parse errors has to
// make those calls itself.
pf::Bundle bundle(std::string_view locale, std::string_view ftl) {
  pf::Bundle b = pf::Bundle::create(*pf::parse_language_id(locale));
  b.add_resource(std::make_shared<const pf::Resource>(pf::parse(ftl)), false);
  return b;
}

// The text together with the errors met while producing it, since formatting can report an error
// and still give usable text.
struct Formatted {
  std::string text;
  std::vector<pf::FormatError> errors;
};

Formatted format(const pf::Bundle& b, std::string_view id, std::vector<pf::Arg> args = {}) {
  Formatted f;
  const pf::Message* m = b.get_message(id);
  if (m == nullptr || !m->value) return {"<none>", {}};
  f.text = b.format(*m->value, args, f.errors);
  return f;
}

}  // namespace

TEST(Plurals, CategoriesAsIcu72Gives) {
  struct Case {
    const char* locale;
    double n;
    const char* category;
  };
  // Spanish has a "many" category that whole millions fall into, while English puts 1000000 in
  // "other". Quechua puts even 1 in "other". The regional forms es-PE, en-US and qu-PE must find
  // the rules of their language.
  const Case cases[] = {
      {"es", 1, "one"},       {"es", 2, "other"},     {"es", 1000000, "many"}, {"es-PE", 0, "other"},
      {"en", 1, "one"},       {"en", 1000000, "other"}, {"en-US", 2, "other"},
      {"qu", 0, "other"},     {"qu", 1, "other"},     {"qu", 2, "other"},      {"qu-PE", 1000000, "other"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pf::Bundle::create(*pf::parse_language_id(c.locale)).plural_category(c.n), c.category)
        << c.locale << " " << c.n;
  }
  // Visible fraction digits count: 1.0 is "other" in English.
  EXPECT_EQ(pf::Bundle::create(*pf::parse_language_id("en")).plural_category(1, 1), "other");
}

TEST(Plurals, NumericSelectUsesTheCategory) {
  // The variant keys are category names, so 1 selects [one] and 1000000 selects [many] only
  // through the plural rules. 7 is "other", which is also the default variant, so that case alone
  // would not tell a match from a fallback.
  const auto b = bundle("es-PE", "m = { $n ->\n  [one] uno\n  [many] muchos\n *[other] otros\n}\n");
  EXPECT_EQ(format(b, "m", {{"n", 1.0}}).text, "uno");
  EXPECT_EQ(format(b, "m", {{"n", 1000000.0}}).text, "muchos");
  EXPECT_EQ(format(b, "m", {{"n", 7.0}}).text, "otros");
}

TEST(Placeholders, MissingVariablesAndUnusedArguments) {
  const auto b = bundle("es-PE",
                        "casa = casa { $n }\n"
                        "sel = { $quienes ->\n    [dos] su\n   *[uno] tu\n}\n"
                        "plano = texto plano\n");
  // No arguments are passed, so $n is unknown: its source form takes its place in the text and one
  // error is recorded.
  const Formatted missing = format(b, "casa");
  EXPECT_EQ(missing.text, "casa {$n}");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(pf::debug(missing.errors), R"([ReferenceError("Unknown variable: $n")])");
  const Formatted select = format(b, "sel");
  // A selector that cannot be resolved falls to the variant marked with *, here [uno], and still
  // counts as one error.
  EXPECT_EQ(select.text, "tu");
  EXPECT_EQ(select.errors.size(), 1u);
  const Formatted unused = format(b, "plano", {{"sobra", std::string_view("x")}});
  EXPECT_EQ(unused.text, "texto plano");
  EXPECT_TRUE(unused.errors.empty());
  // A repeated name keeps its last value; numbers print plainly.
  EXPECT_EQ(format(b, "casa", {{"n", 1.0}, {"n", 1234567.0}}).text, "casa 1234567");
  EXPECT_EQ(format(b, "casa", {{"n", 0.1}}).text, "casa 0.1");
  // U+2068 and U+2069 are the bidi isolation marks that Fluent formatters may put around
  // placeables. This bundle must add none, whether or not a placeable was resolved.
  for (const auto& f : {missing, select, unused}) {
    EXPECT_EQ(f.text.find("\u2068"), std::string::npos);
    EXPECT_EQ(f.text.find("\u2069"), std::string::npos);
  }
}

TEST(Resources, OverridingReplacesAndNotOverridingKeepsTheFirst) {
  pf::Bundle b = bundle("es-PE", "a = uno\n-t = término\n");
  // Refusal works per entry: "a" is reported and keeps its first text, while "b" from the same
  // resource is still added.
  const auto refused = b.add_resource(std::make_shared<const pf::Resource>(pf::parse("a = dos\nb = nuevo\n")), false);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, "Attempt to override an existing message: \"a\"");
  EXPECT_EQ(format(b, "a").text, "uno");
  EXPECT_EQ(format(b, "b").text, "nuevo");
  EXPECT_TRUE(b.add_resource(std::make_shared<const pf::Resource>(pf::parse("a = tres\n")), true).empty());
  EXPECT_EQ(format(b, "a").text, "tres");
  // Terms cannot be reached through get_message, with or without the dash. get_term takes the name
  // without it.
  EXPECT_EQ(b.get_message("-t"), nullptr);
  EXPECT_EQ(b.get_message("t"), nullptr);
  EXPECT_NE(b.get_term("t"), nullptr);
}

TEST(Hostile, EveryInputEndsInAnErrorAndAPlaceholder) {
  {
    const auto b = bundle("es-PE", "yo = x { yo }\na = { b }\nb = { a }\n");
    // The cycle is caught when "yo" is entered again while still being formatted, so the "x "
    // before the inner placeable survives.
    const Formatted self = format(b, "yo");
    EXPECT_EQ(self.text, "x {???}");
    EXPECT_EQ(self.errors.size(), 1u);
    // Here a leads to b and b back to a. The placeholder made at the innermost step passes up
    // through both messages, and the error is recorded once, not once per level.
    const Formatted pair = format(b, "a");
    EXPECT_EQ(pair.text, "{???}");
    EXPECT_EQ(pair.errors.size(), 1u);
  }
  {
    // 10,000 nested placeables: the parser stops at its bound, the entry is junk.
    const std::string deep = "m = " + std::string(10000, '{') + " $x " + std::string(10000, '}') + "\nok = bien\n";
    const pf::Resource r = pf::parse(deep);
    // The whole run of braces becomes a single error, and parsing resumes at the next line, which
    // is why "ok" still formats below.
    ASSERT_EQ(r.errors().size(), 1u);
    EXPECT_EQ(r.errors()[0].code, "E9001");
    const auto b = bundle("es-PE", deep);
    EXPECT_EQ(format(b, "ok").text, "bien");
    EXPECT_EQ(b.get_message("m"), nullptr);
  }
  {
    // Each message refers to the one before twice: 2^40 copies unbounded.
    std::string ftl = "m0 = ja\n";
    // Doubled braces are fmt escapes, so the first round gives "m1 = { m0 }{ m0 }". m1 holds "ja"
    // twice, m2 four times, and each further level doubles that.
    for (int i = 1; i <= 40; ++i) ftl += fmt::format("m{} = {{ m{} }}{{ m{} }}\n", i, i - 1, i - 1);
    const auto b = bundle("es-PE", ftl);
    const Formatted f = format(b, "m40");
    // Reaching the limit discards the partial text and leaves one placeholder for the whole
    // message. The limit error must be the last one recorded.
    EXPECT_EQ(f.text, "{???}");
    ASSERT_FALSE(f.errors.empty());
    EXPECT_EQ(f.errors.back().kind, pf::FormatError::Kind::TooManyPlaceables);
  }
  {
    // A fixed seed makes the megabyte of junk the same on each run, so a failure can be repeated.
    std::mt19937 rng(1);
    std::string junk(1 << 20, ' ');
    for (char& c : junk) c = "{}[]*.=  x\n#-"[rng() % 13];
    const pf::Resource r = pf::parse(junk + "\nfinal = ok\n");
    EXPECT_FALSE(r.errors().empty());
    // The newline put before "final" starts it on a line of its own. Finding it as the last entry
    // shows that the parser recovered after all the junk.
    const auto* last = std::get_if<pf::Message>(&r.body.back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, "final");
  }
}

// There are no expectations: the test passes when parsing, adding and formatting return for all
// 3000 inputs.
TEST(Hostile, RandomBytesNeverCrash) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 3000; ++i) {
    std::string text(rng() % 200, '\0');
    // About one byte in four comes from the 14 syntax characters, so that some inputs get past the
    // first byte of an entry. The rest are arbitrary bytes, including NUL and sequences that are
    // not valid UTF-8.
    for (char& c : text) c = static_cast<char>(rng() % 4 == 0 ? "{}[]*.=-#$\"\\\n "[rng() % 14] : rng());
    const auto b = bundle("es-PE", text);
    // The text is parsed a second time to learn the message ids, because bundle() keeps its own
    // resource to itself.
    const pf::Resource r = pf::parse(text);
    for (const pf::Entry& e : r.body) {
      if (const auto* m = std::get_if<pf::Message>(&e)) (void)format(b, m->id, {{"x", std::string_view("y")}});
    }
  }
}

TEST(Threads, OneBundleFormatsFromManyThreads) {
  const auto b = bundle("es-PE", "m = { $n ->\n  [one] { $n } cosa\n *[other] { $n } cosas\n} y { $x }\n");
  std::vector<std::thread> threads;
  // Four threads may count a mismatch at the same time, so the counter is atomic. The expectation
  // on it runs once, on the main thread.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Adding t shifts the threads against each other, so they mix singular and plural requests
        // on the shared bundle. n runs through 0, 1 and 2; for 1 the expected text is "1 cosa y
        // z".
        const double n = (i + t) % 3;
        const Formatted f = format(b, "m", {{"n", n}, {"x", std::string_view("z")}});
        const std::string expected = fmt::format("{} {} y z", n, n == 1 ? "cosa" : "cosas");
        if (f.text != expected) ++wrong;
      }
    });
  }
  // The threads hold references to b and wrong, so they must all finish before the count is read
  // and before those locals go away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}
