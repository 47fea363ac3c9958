// Every message id the code looks up exists in the three built-in
// catalogues: the id literals passed to t, t_args, t_n, t_en and t_args_en
// anywhere in the tree's src/ directories, and every id the code builds from
// a family prefix and its keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "catalogue.hpp"
#include "catalogues.hpp"
#include "platform_fluent/syntax.hpp"

namespace {

// Collects message ids from two sources and checks them against the parsed catalogues. scan_tree
// walks the source tree and hands each file to scan, which picks out id literals by plain text
// matching, not by parsing C++; family_ids supplies the ids that are joined at run time and so
// never appear whole. Both end up as records of an id and its origin, which missing compares with
// the id set of each catalogue. The last test runs the same path on planted text, to show that a
// missing id is really reported.
struct Use {
  std::string id;
  std::string where;  // file:line
};

// The cast matters: isalnum is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed.
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literal at `at` (which holds its opening quote): its text and
// the position after its closing quote; none when there is no literal.
std::optional<std::pair<std::string, std::size_t>> literal(std::string_view s, std::size_t at) {
  if (at >= s.size() || s[at] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = at + 1; i < s.size(); ++i) {
    // An escaped character is kept without its backslash, so \" does not end the literal: "a\"b"
    // yields a"b.
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (s[i] == '"') {
      return std::pair{out, i + 1};
    } else {
      out += s[i];
    }
  }
  return std::nullopt;
}

// May return s.size(), so callers check the bound before they index.
std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// The id literals of the lookups in one source text. For t_en and t_args_en
// the id is the second argument (the first is the locale tag).
std::vector<Use> scan(std::string_view text, const std::string& where) {
  std::vector<Use> uses;
  // The number is how many arguments stand before the id. Each name gets its own pass over the
  // text, so results are grouped by this order, not by position in the file.
  static const std::pair<std::string_view, int> kCalls[] = {
      {"t_args_en", 1}, {"t_en", 1}, {"t_args", 0}, {"t_n", 0}, {"t", 0}};
  for (const auto& [name, skip] : kCalls) {
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
      // Rejects names that merely end in a lookup's name, such as the t of format(, while a
      // qualified vl::t( passes because a colon is no identifier character.
      if (at > 0 && ident_char(text[at - 1])) continue;
      std::size_t i = skip_space(text, at + name.size());
      // This also separates the overlapping names: searching for t_args inside t_args_en( meets an
      // underscore here, not a parenthesis.
      if (i >= text.size() || text[i] != '(') continue;
      i = skip_space(text, i + 1);
      if (skip == 1) {
        if (auto tag = literal(text, i)) {
          i = tag->second;
        } else {
          // Finds the comma that ends the tag expression. In lang.c_str(), "id" the inner
          // parentheses take depth to 1 and back to 0, so commas inside a nested call are passed
          // over. Depth below 0 means the lookup's own closing parenthesis came first, and the
          // comma test after the loop then drops the call.
          int depth = 0;
          while (i < text.size() && !(depth == 0 && text[i] == ',')) {
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            if (depth < 0) break;
            ++i;
          }
        }
        i = skip_space(text, i);
        if (i >= text.size() || text[i] != ',') continue;
        i = skip_space(text, i + 1);
      }
      // Declarations and calls that pass a variable have no literal here and are ignored.
      if (auto id = literal(text, i)) {
        // A literal joined to a key ("velmor-eje-" + area) is a family's
        // prefix; family_ids() lists the ids built from it.
        if (const std::size_t next = skip_space(text, id->second); next < text.size() && text[next] == '+') continue;
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
        uses.push_back({id->first, where + ":" + std::to_string(line)});
      }
    }
  }
  return uses;
}

// The ids built from a family prefix and a key, with every key the callers use.
std::vector<std::string> family_ids() {
  // Kept by hand: scan skips joined literals, so a key newly used by a caller is checked only once
  // it is added here.
  std::vector<std::string> out;
  for (int n = 2; n <= 9; ++n) out.push_back("velmor-num-" + std::to_string(n));
  for (int n = 1; n <= 12; ++n) {
    out.push_back("velmor-area-" + std::to_string(n));
    out.push_back("velmor-via-" + std::to_string(n));
  }
  const std::vector<std::string> planets = {"sun", "moon", "mercury", "venus", "mars", "jupiter",
                                            "saturn", "uranus", "neptune", "pluto", "chiron"};
  for (const auto& p : planets) out.push_back("velmor-planeta-" + p);
  for (const auto& p : planets) out.push_back("velmor-fuerza-" + p);
  // The two nodes exist in this family but not under velmor-planeta-, so they stay out of the
  // shared list.
  out.push_back("velmor-fuerza-north_node");
  out.push_back("velmor-fuerza-south_node");
  for (const char* e : {"afecto", "cuerpo", "expansion", "impulso", "limite", "material", "mente", "origen", "publico",
                        "transformacion", "vinculo"}) {
    out.push_back(std::string("velmor-eje-") + e);
  }
  for (const char* k : {"sun", "moon", "mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune",
                        "pluto", "chiron", "ceres", "pallas", "juno", "vesta", "lilith", "north_node", "south_node",
                        "asc", "mc", "desc", "ic"}) {
    out.push_back(std::string("velmor-cuerpo-") + k);
  }
  for (const char* k : {"aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio", "sagittarius",
                        "capricorn", "aquarius", "pisces"}) {
    out.push_back(std::string("velmor-signo-") + k);
  }
  for (const char* k : {"conjunction", "opposition", "trine", "square", "sextile", "quincunx", "semi_sextile",
                        "semi_square", "sesquiquadrate", "quintile", "biquintile", "septile"}) {
    out.push_back(std::string("velmor-aspecto-") + k);
  }
  for (const char* t : {"donde-pesa", "fuerzas", "quien-sos", "se-te-nota"}) out.push_back(std::string("velmor-tema-") + t);
  // Each tone gives one general id and five with a planet before the tone, such as
  // velmor-verbo-duro and velmor-verbo-saturn-duro: 12 in total.
  for (const char* tone : {"duro", "blando"}) {
    out.push_back(std::string("velmor-verbo-") + tone);
    for (const char* p : {"jupiter", "neptune", "pluto", "saturn", "uranus"}) {
      out.push_back(std::string("velmor-verbo-") + p + "-" + tone);
    }
  }
  return out;
}

// The message ids of each built-in catalogue.
std::vector<std::pair<std::string, std::set<std::string>>> catalogue_ids() {
  std::vector<std::pair<std::string, std::set<std::string>>> out;
  for (const auto& c : volka_localize::detail::builtin_catalogues()) {
    std::set<std::string> ids;
    // The loop binds to a data member of the temporary parse result, which keeps the whole result
    // alive until the loop ends.
    for (const auto& e : platform_fluent::parse(c.text).body) {
      if (const auto* m = std::get_if<platform_fluent::Message>(&e)) ids.insert(m->id);
    }
    out.emplace_back(std::string(c.locale), std::move(ids));
  }
  return out;
}

// Uses whose id some catalogue lacks, as "id (where) missing in locale".
std::vector<std::string> missing(const std::vector<Use>& uses) {
  std::vector<std::string> out;
  // Grouped by catalogue first, so an id absent everywhere yields three entries, one in each
  // group.
  for (const auto& [locale, ids] : catalogue_ids()) {
    for (const Use& u : uses) {
      if (!ids.contains(u.id)) out.push_back(u.id + " (" + u.where + ") missing in " + locale);
    }
  }
  return out;
}

std::vector<Use> scan_tree(const std::filesystem::path& root) {
  std::vector<Use> uses;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    // Tests are left out because they look up unknown ids on purpose. The recursion must be
    // disabled before continue, since the ++it that follows would otherwise enter the directory.
    if (it->is_directory() && (name.starts_with(".") || name.starts_with("build") || name == "tests")) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc")) continue;
    // Relative to the root, so a src directory above the checkout cannot make every file match.
    const std::string rel = std::filesystem::relative(it->path(), root).string();
    if (rel.find("/src/") == std::string::npos) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (Use& u : scan(text.str(), rel)) uses.push_back(std::move(u));
  }
  return uses;
}

}  // namespace

TEST(IdCheck, EveryIdTheCodeLooksUpIsCatalogued) {
  std::vector<Use> uses = scan_tree(VELMOR_SOURCE_ROOT);
  // Taken before the family ids are appended, so the recorded property counts scanned literals
  // alone.
  const std::size_t literals = uses.size();
  for (const std::string& id : family_ids()) uses.push_back({id, "family"});
  const auto absent = missing(uses);
  // The streamed operands are evaluated only when the expectation fails, so front() is never
  // called on an empty vector.
  EXPECT_TRUE(absent.empty()) << absent.size() << " missing, first: " << absent.front();
  RecordProperty("literal_ids_found", static_cast<int>(literals));
}

TEST(IdCheck, TheApplicationsFullListIsCatalogued) {
  std::vector<Use> uses;
  for (const auto& r : test_support::table()) uses.push_back({r.id, "table"});
  // Without this count an empty table would pass, having nothing to miss.
  ASSERT_EQ(uses.size(), 379u);
  EXPECT_TRUE(missing(uses).empty());
}

TEST(IdCheck, TheScannerReportsAPlantedMissingId) {
  const std::string planted =
      "auto a = volka_localize::t(\"velmor-bad-date\");\n"
      "auto b = vl::t_args(\"velmor-planted-missing\", {{\"n\", \"1\"}});\n"
      "auto c = t_en(lang.c_str(), \"velmor-casa-n\");\n"
      "auto d = t_args_en(\"en\", \"velmor-en-planted\", args);\n"
      "auto e = format(\"velmor-not-a-lookup\");\n"
      "auto f = t_n(\"cancel\", \"n\", 3);\n"
      "auto g = t(\"velmor-eje-\" + area);\n";
  const auto uses = scan(planted, "planted.cpp");
  std::vector<std::string> ids;
  for (const auto& u : uses) ids.push_back(u.id);
  // scan returns velmor-en-planted first, as t_args_en is searched first, and velmor-bad-date
  // last; sorting frees the comparison from that order. The format call and the joined velmor-eje-
  // literal must not appear.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"cancel", "velmor-bad-date", "velmor-casa-n", "velmor-en-planted",
                                           "velmor-planted-missing"}));
  const auto absent = missing(uses);
  ASSERT_EQ(absent.size(), 6u);  // two ids, three catalogues
  // rfind with position 0 can match only at the start, so this tests a prefix. It pins the scan
  // order, the line number and es-PE as the first catalogue.
  EXPECT_EQ(absent[0].rfind("velmor-en-planted (planted.cpp:4) missing in es-PE", 0), 0u) << absent[0];
}
