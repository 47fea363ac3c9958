// The built-in catalogues: well formed, the same ids in all three, the texts
// of the application's table in es-PE and en-US, and every message formatted
// as @fluent/bundle formats it.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <set>

#include "catalogue.hpp"
#include "fresh_state.hpp"
#include "platform_fluent/bundle.hpp"
#include "platform_json/json.hpp"
#include "volka_localize/localize.hpp"

namespace vl = volka_localize;
namespace pf = platform_fluent;
using Catalogues = test_support::FreshState;
using test_support::filled;
using test_support::sample;

namespace {

// Tests the built-in texts by three routes: parsed directly as Fluent resources, looked up and
// compared with the message table, and compared with the output of a reference run by Node.
// Lookups go through the process-wide state, so the current locale decides which catalogue
// answers. The fixture resets it to es-PE before each test, and a test calls set_locale before it
// expects another language. Arguments and expected texts take their placeholder values from the
// same sample function, so a dropped or swapped argument shows up as a text difference.
std::string catalogue_text(std::string_view locale) {
  for (const auto& c : vl::detail::builtin_catalogues()) {
    if (c.locale == locale) return std::string(c.text);
  }
  return "";
}

// Builds a row's arguments in the row's own order. For names quienes and area, "uno" gives
// quienes=uno and area=‹area›; a null quienes leaves that argument out altogether, which is how
// the tests reach a select with no selector value.
std::vector<std::pair<std::string, std::string>> arguments(const test_support::Row& r, const char* quienes) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& name : r.args) {
    if (name == "quienes") {
      if (quienes != nullptr) out.emplace_back(name, quienes);
    } else {
      out.emplace_back(name, sample(name));
    }
  }
  return out;
}

std::string lookup(const std::string& id, const std::vector<std::pair<std::string, std::string>>& args) {
  std::vector<vl::TextArg> views;
  for (const auto& [k, v] : args) views.emplace_back(k, v);
  return vl::t_args(id, views);
}

// Linear search by key. The result refers into the object, so the object must outlive it; the
// fallback is static because a reference to a local would dangle.
const platform_json::Value& field(const platform_json::Value& object, std::string_view key) {
  for (const auto& m : *object.get<platform_json::Value::Object>()) {
    if (m.key == key) return m.value;
  }
  static const platform_json::Value none;
  return none;
}

// Fluent can wrap each inserted value in U+2068 and U+2069. They are invisible in most output,
// hence a search of their own.
bool has_isolation_marks(const std::string& s) {
  return s.find("\u2068") != std::string::npos || s.find("\u2069") != std::string::npos;
}

}  // namespace

TEST_F(Catalogues, AllThreeParseAndDefineTheSameIdsOnce) {
  const auto rows = test_support::table();
  // table() silently drops lines with fewer than four cells, so the fixed count also catches a
  // damaged row. The set below having the same size shows that no id is repeated.
  ASSERT_EQ(rows.size(), 379u);
  std::set<std::string> expected;
  for (const auto& r : rows) expected.insert(r.id);
  ASSERT_EQ(expected.size(), 379u);
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](const std::string& id) { return id.starts_with("velmor-"); }),
            369);
  for (const char* locale : {"es-PE", "qu-PE", "en-US"}) {
    const pf::Resource r = pf::parse(catalogue_text(locale));
    EXPECT_TRUE(r.errors().empty()) << locale << ": " << (r.errors().empty() ? "" : pf::display(r.errors()[0]));
    // A multiset keeps repeats: an id defined twice would make the size 380, while the set built
    // from it further down would still equal the expected one.
    std::multiset<std::string> ids;
    for (const pf::Entry& e : r.body) {
      EXPECT_FALSE(std::holds_alternative<pf::Term>(e)) << locale;
      if (const auto* m = std::get_if<pf::Message>(&e)) {
        ids.insert(m->id);
        EXPECT_TRUE(m->attributes.empty()) << m->id;
        // Fluent allows a message with attributes and no value, but a lookup by bare id needs the
        // value.
        EXPECT_TRUE(m->value.has_value()) << m->id;
      }
    }
    EXPECT_EQ(ids.size(), 379u) << locale;
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected) << locale;
  }
}

TEST_F(Catalogues, EveryRowOfTheTableInEsPeAndEnUs) {
  int checked = 0;
  for (const auto& r : test_support::table()) {
    if (r.select()) {
      EXPECT_EQ(lookup(r.id, arguments(r, "dos")), filled(r.es_dos)) << r.id;
      // An unknown value and an absent argument must both fall to the select's default variant,
      // the same text as for "uno".
      for (const char* q : {"uno", "otro", static_cast<const char*>(nullptr)}) {
        const std::string got = lookup(r.id, arguments(r, q));
        EXPECT_EQ(got, filled(r.es_uno)) << r.id << " quienes=" << (q ? q : "(none)");
        EXPECT_FALSE(has_isolation_marks(got));
      }
    } else {
      EXPECT_EQ(lookup(r.id, arguments(r, nullptr)), filled(r.es_uno)) << r.id;
    }
    ++checked;
  }
  ASSERT_TRUE(vl::set_locale("en-US").has_value());
  for (const auto& r : test_support::table()) {
    // The table has one English text per row, so both forms of address must give it. Plain rows
    // ignore q and are simply looked up twice.
    for (const char* q : {"dos", "uno"}) {
      const std::string got = lookup(r.id, arguments(r, r.select() ? q : nullptr));
      EXPECT_EQ(got, filled(r.en)) << r.id;
      EXPECT_FALSE(has_isolation_marks(got));
    }
  }
  EXPECT_EQ(checked, 379);
}

TEST_F(Catalogues, NamedCases) {
  EXPECT_EQ(vl::t("velmor-num-9"), "nueve");
  EXPECT_EQ(vl::t("velmor-planeta-moon"), "la Luna");
  const auto concentra = [](const char* quienes) {
    return vl::t_args("velmor-frase-concentra", {{"quienes", quienes}, {"cuantas", "3"}, {"area", "la familia"},
                                                 {"fuerzas", "Marte y Venus"}});
  };
  EXPECT_EQ(concentra("dos"), "tienen 3 fuerzas puestas en la familia: Marte y Venus");
  EXPECT_EQ(concentra("uno"), "tienes 3 fuerzas puestas en la familia: Marte y Venus");
  // Neither id is in the catalogues: the number family starts at 2 and north_node belongs to other
  // families. A lookup that finds no message answers with the id.
  EXPECT_EQ(vl::t("velmor-num-1"), "velmor-num-1");
  EXPECT_EQ(vl::t("velmor-planeta-north_node"), "velmor-planeta-north_node");
  EXPECT_EQ(vl::t("cancel"), "Cancelar");
  ASSERT_TRUE(vl::set_locale("en-US").has_value());
  EXPECT_EQ(vl::t("velmor-num-9"), "nine");
  EXPECT_EQ(vl::t("velmor-planeta-moon"), "the Moon");
  EXPECT_EQ(vl::t("cancel"), "Cancel");
  ASSERT_TRUE(vl::set_locale("qu-PE").has_value());
  const std::string qu = vl::t("cancel");
  // Ruling out the Spanish text, the English text and the id itself shows that qu-PE answered,
  // without fixing its wording here.
  EXPECT_NE(qu, "Cancelar");
  EXPECT_NE(qu, "Cancel");
  EXPECT_NE(qu, "cancel");
  EXPECT_FALSE(qu.empty());
}

TEST_F(Catalogues, EveryMessageFormatsAsTheReferenceFormatsIt) {
  // Two argument sets: every variable the catalogues use, once addressing two
  // people and once one.
  std::set<std::string> names;
  for (const auto& r : test_support::table()) names.insert(r.args.begin(), r.args.end());
  std::vector<std::map<std::string, std::string>> sets(2);
  for (const auto& n : names) {
    sets[0][n] = n == "quienes" ? "dos" : sample(n);
    sets[1][n] = n == "quienes" ? "uno" : sample(n);
  }
  // The sets are joined by hand into [{...},{...}]. Their order matters: each reference result
  // names its set by index, which later selects the same arguments from sets.
  std::string args_json = "[";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    platform_json::Value::Object o;
    for (const auto& [k, v] : sets[i]) o.push_back({k, platform_json::Value(v), {}});
    args_json += (i ? "," : "") + platform_json::write_compact(platform_json::Value(std::move(o)));
  }
  args_json += "]";
  const auto args_file = root_ / "args.json";
  const auto out_file = root_ / "out.json";
  put(args_file, args_json);
  std::string cmd = fmt::format("{} {}/format-all.cjs {} {} {}", VELMOR_NODE, VELMOR_TEST_DATA_DIR, VELMOR_NODE_TOOLS,
                                args_file.string(), out_file.string());
  // The reference reads the .ftl files, while the lookups below use the built-in texts, so a
  // mismatch between the two also fails the test.
  for (const char* locale : {"es-PE", "qu-PE", "en-US"}) cmd += fmt::format(" {}={}/{}.ftl", locale, VELMOR_CATALOGUE_DIR, locale);
  // The command's output is discarded, so the failure message carries the whole command for
  // running by hand.
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << "the reference could not run (scripts/npm-tools.sh installs it): " << cmd;
  std::ifstream in(out_file);
  std::stringstream text;
  text << in.rdbuf();
  const auto reference = platform_json::parse(text.str());
  ASSERT_TRUE(reference.has_value());
  std::size_t compared = 0;
  for (const auto& per_locale : *reference->get<platform_json::Value::Array>()) {
    const std::string locale = *field(per_locale, "locale").get<std::string>();
    EXPECT_EQ(*field(per_locale, "junk").get<std::int64_t>(), 0) << locale << ": the reference parser found junk";
    ASSERT_TRUE(vl::set_locale(locale).has_value());
    for (const auto& result : *field(per_locale, "results").get<platform_json::Value::Array>()) {
      const std::string id = *field(result, "id").get<std::string>();
      const std::string expected = *field(result, "out").get<std::string>();
      const auto set = static_cast<std::size_t>(*field(result, "set").get<std::int64_t>());
      std::vector<vl::TextArg> views;
      for (const auto& [k, v] : sets[set]) views.emplace_back(k, v);
      const std::string got = vl::t_args(id, views);
      EXPECT_EQ(got, expected) << locale << " " << id;
      EXPECT_FALSE(has_isolation_marks(got)) << locale << " " << id;
      ++compared;
    }
  }
  // 3 locales by 379 messages by 2 argument sets is 2274 comparisons; a reference that returned
  // fewer results would otherwise pass unnoticed.
  EXPECT_EQ(compared, 3u * 379u * 2u);
}
