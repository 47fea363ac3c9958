/*
 * Exercises the library over a real database in a temporary home: the tree of groups, contacts and
 * charts, the keys of its nodes, the first seeding, branch deletion and the opening of the store.
 * Tests that touch the disk create the home first, since the store is opened without being given a
 * path. They act through the store and then count, read or damage rows with direct SQL, so the
 * store's own answers are not the only evidence. What reaches stderr is checked as well, silence
 * included, by capturing it around the calls.
 */
#include "velmor_app_fendrix/library.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "apoyo.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_model/json.hpp"
#include "velmor_model_testkit/records.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace fs = std::filesystem;
namespace l = velmor_app_fendrix::library;
namespace m = velmor_app_fendrix::model;
namespace p = velmor_app_fendrix::persist;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using velmor_model::ChartKind;

// The home is an unnamed parameter because only its existence matters: a caller must already have
// one, and open_store then works in its configuration directory.
velmor_store::Store abrir(const app_test::HogarTemporal&) {
  auto opened = l::open_store();
  if (!opened.store) ADD_FAILURE() << opened.error.value_or("no store");
  return *opened.store;
}

// A chart in memory only, never stored by this function. It serves as the content of a card file
// and as the current chart handed to the seeding.
velmor_model::Chart carta_lib(std::string label) {
  velmor_model::Chart c;
  c.label = std::move(label);
  c.birth_data = velmor_model_testkit::lima_1990();
  return c;
}

// Stores a natal chart whose birth data is the same in every call, so charts differ by label and
// by the id the store gives them.
velmor_model::Chart crear(const velmor_store::Store& s, const velmor_model::ContactId& c, const std::string& label) {
  auto r = s.create_chart(c, ChartKind::Natal, label, velmor_model_testkit::lima_1990(), {}, std::nullopt);
  EXPECT_TRUE(r);
  return *r;
}

// Reduces the tree to its keys in display order, so one comparison catches a missing node, an
// extra one and a wrong position.
std::vector<std::string> keys(const std::vector<l::NavNode>& nodes) {
  std::vector<std::string> out;
  for (const auto& n : nodes) out.push_back(n.key);
  return out;
}

TEST(LibraryTree, TodayBranch) {
  app_test::HogarTemporal home;
  // Only the labels depend on the locale; the three keys must be the same in both.
  for (const auto& [locale, where] : {std::pair{"es-PE", "¿Dónde estoy?"}, std::pair{"en-US", "Where am I?"}}) {
    ASSERT_TRUE(volka_localize::set_locale(locale));
    const auto nodes = l::hoy_nodes(std::nullopt, {});
    ASSERT_EQ(keys(nodes), (std::vector<std::string>{"g:__efemerides__", "c:__hoy__", "h:__hoy_user__"}));
    EXPECT_EQ(nodes[2].label, where);
    EXPECT_EQ(nodes[1].label, "Hoy");
    EXPECT_EQ(nodes[0].label, std::string_view(locale) == "es-PE" ? "Efemérides" : "Ephemerides");
    // Containers are the nodes that can hold others, so the "h:" key of the chart is left out.
    EXPECT_EQ(l::container_keys(nodes), (std::vector<std::string>{"g:__efemerides__", "c:__hoy__"}));
  }
  // Set back before the second half, and so also for the tests that follow in the same process.
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  const std::vector<m::GeoLoc> locs = {{"Cusco", -13.5, -72.0}, {"Puno", -15.8, -70.0}};
  const auto nodes = l::hoy_nodes(std::string("Casa"), locs);
  ASSERT_EQ(nodes.size(), 5u);
  // A given name replaces the question that stands there when the user has no place set.
  EXPECT_EQ(nodes[2].label, "Casa");
  for (std::size_t i = 0; i < 2; ++i) {
    // The saved places follow the three fixed nodes, so place 0 is node 3 and place 1 is node 4.
    const l::NavNode& n = nodes[3 + i];
    // The number in the key is the place's index in the list, not a stored id; that is why the
    // chart id is empty here.
    EXPECT_EQ(n, (l::NavNode{fmt::format("h:__hoy_loc_{}__", i), locs[i].label, "c:__hoy__", std::nullopt, 2,
                             l::NavKind::Chart, ChartKind::Mundane}));
  }
}

// Names are created out of order on purpose of the check: "beta" comes first here but must be
// shown after both spellings of "alfa". Within a parent, groups come before contacts, and a
// contact's charts go from oldest to newest.
TEST(LibraryTree, LibraryOrderAndDepths) {
  app_test::HogarTemporal home;
  const velmor_store::Store s = abrir(home);
  const auto g = *s.create_group(std::nullopt, "beta", std::nullopt);
  const auto sub = *s.create_group(g.id, "sub", std::nullopt);
  const auto subc = *s.create_contact(sub.id, "en sub", std::nullopt);
  const auto c = *s.create_contact(g.id, "Ana", std::nullopt);
  const auto older = crear(s, c.id, "primera");
  const auto newer = crear(s, c.id, "segunda");
  // created_at_ms is the millisecond; make the order unambiguous for the store.
  ASSERT_EQ(sql(home, "UPDATE charts SET created_at_ms = created_at_ms + 5 WHERE label = 'segunda'"), "");
  const auto alfa = *s.create_group(std::nullopt, "Alfa", std::nullopt);
  const auto alfa2 = *s.create_group(std::nullopt, "alfa", std::nullopt);
  const auto loose = *s.create_contact(std::nullopt, "suelto", std::nullopt);

  // The capture must be closed by GetCapturedStderr before another one starts, as gtest allows a
  // single stderr capture at a time.
  CaptureStderr();
  const auto nodes = l::snapshot(s);
  EXPECT_EQ(GetCapturedStderr(), "");
  const std::string G = "g:" + g.id.to_string(), C = "c:" + c.id.to_string();
  ASSERT_EQ(keys(nodes), (std::vector<std::string>{
                             "g:" + alfa.id.to_string(), "g:" + alfa2.id.to_string(), G, "g:" + sub.id.to_string(),
                             "c:" + subc.id.to_string(), C, "h:" + older.id.to_string(), "h:" + newer.id.to_string(),
                             "c:" + loose.id.to_string()}));
  EXPECT_EQ(nodes[2].depth, 0u);
  EXPECT_EQ(nodes[3], (l::NavNode{"g:" + sub.id.to_string(), "sub", G, std::nullopt, 1, l::NavKind::Group, std::nullopt}));
  // Depth counts the ancestors: "en sub" hangs from "sub", which hangs from "beta", hence 2.
  EXPECT_EQ(nodes[4].depth, 2u);
  EXPECT_EQ(nodes[5], (l::NavNode{C, "Ana", G, std::nullopt, 1, l::NavKind::Contact, std::nullopt}));
  // A stored chart carries its id twice, with the "h:" prefix in the key and bare in the fourth
  // field.
  EXPECT_EQ(nodes[6], (l::NavNode{"h:" + older.id.to_string(), "primera", C, older.id.to_string(), 2,
                                  l::NavKind::Chart, ChartKind::Natal}));
  // A contact without a group is a root of its own, listed after all the groups.
  EXPECT_EQ(nodes[8].parent, std::nullopt);
  EXPECT_EQ(nodes[8].depth, 0u);
  // Keys carry the canonical upper-case text; the parsers read lower case too.
  EXPECT_EQ(l::parse_chart_key(nodes[6].key), older.id);
  std::string lower = nodes[6].key;
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char may hold.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(l::parse_chart_key("h:" + lower.substr(2)), older.id);
  // Four groups and three contacts; the two charts are not containers.
  EXPECT_EQ(l::container_keys(nodes).size(), 7u);
}

TEST(LibraryTree, UnreadableRowIsNamedAndLeftOut) {
  app_test::HogarTemporal home;
  const velmor_store::Store s = abrir(home);
  const auto c = *s.create_contact(std::nullopt, "Bien", std::nullopt);
  crear(s, c.id, "una");
  // The row is written by SQL, past the store, to leave one contact that the store cannot read
  // next to a good one.
  ASSERT_EQ(sql(home, "INSERT INTO contacts (id, group_id, name, notes, created_at_ms) VALUES "
                      "('01arz3ndektsv4rrffq69g5fav', NULL, 'Dañada', NULL, 0)"),
            "");
  // The row number comes from the database itself, so the expected message does not depend on how
  // many rows were added before. The result ends in a line break, which the check below cuts off.
  const std::string rowid = sql(home, "SELECT rowid FROM contacts WHERE name = 'Dañada'");
  CaptureStderr();
  const auto nodes = l::snapshot(s);
  const std::string err = GetCapturedStderr();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].label, "Bien");
  EXPECT_EQ(nodes[1].label, "una");
  EXPECT_TRUE(err.starts_with("velmor · store: contact row " + rowid.substr(0, rowid.size() - 1) + ": ")) << err;
  // Exactly one line: the bad row is reported once and the good ones add nothing.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// The tree reads a chart's id, kind and label only: a chart whose birth data
// another program damaged is still shown (opening it names the fault).
TEST(LibraryTree, ChartWithDamagedBirthDataIsShown) {
  app_test::HogarTemporal home;
  const velmor_store::Store s = abrir(home);
  const auto c = *s.create_contact(std::nullopt, "Ana", std::nullopt);
  const auto ch = crear(s, c.id, "dañada");
  // Without a WHERE clause this hits every chart, and here there is only one.
  ASSERT_EQ(sql(home, "UPDATE charts SET birth_data_json = '{}'"), "");
  CaptureStderr();
  const auto nodes = l::snapshot(s);
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_EQ(keys(nodes), (std::vector<std::string>{"c:" + c.id.to_string(), "h:" + ch.id.to_string()}));
  EXPECT_EQ(nodes[1].label, "dañada");
  // Proves that the damage is real: reading the whole chart fails, while the tree above showed it
  // without a word on stderr.
  EXPECT_FALSE(s.get_chart(ch.id).has_value());
}

TEST(LibraryKeys, Parsers) {
  struct Caso {
    std::string middle;
    std::optional<std::size_t> n;
  };
  // The number may have one plus sign and leading zeros, but no minus, no space and no second
  // sign. The last two rows sit on either side of the 64-bit limit: 2^64 - 1 is read, and one more
  // is refused instead of wrapping to 0.
  for (const Caso& c : {Caso{"3", 3}, Caso{"+3", 3}, Caso{"007", 7}, Caso{"", std::nullopt}, Caso{"-3", std::nullopt},
                        Caso{"+", std::nullopt}, Caso{"++3", std::nullopt}, Caso{" 3", std::nullopt},
                        Caso{"18446744073709551615", 18446744073709551615ull},
                        Caso{"18446744073709551616", std::nullopt}})
    EXPECT_EQ(l::parse_hoy_loc_key("h:__hoy_loc_" + c.middle + "__"), c.n) << c.middle;
  EXPECT_EQ(l::parse_hoy_loc_key("h:__hoy_loc_3_"), std::nullopt);
  // Here the prefix "h:__hoy_loc_" (12 characters) and the suffix "__" overlap in a text of 13.
  // Both tests on the ends would pass, yet there is no room for a number, so the length has to be
  // checked too.
  EXPECT_EQ(l::parse_hoy_loc_key("h:__hoy_loc__"), std::nullopt);
  EXPECT_EQ(l::hoy_loc_key(12), "h:__hoy_loc_12__");

  const std::string id = velmor_model::ChartId::create().to_string();
  EXPECT_EQ(l::parse_group_key("g:__efemerides__"), std::nullopt);
  EXPECT_EQ(l::parse_group_key("g:"), std::nullopt);
  EXPECT_EQ(l::parse_group_key("h:" + id), std::nullopt);
  // A chart's id is accepted behind "g:": the parser looks at the prefix and the id's form, not at
  // what the id belongs to.
  EXPECT_TRUE(l::parse_group_key("g:" + id));
  EXPECT_EQ(l::parse_contact_key("c:__hoy__"), std::nullopt);
  EXPECT_EQ(l::parse_chart_key("h:__hoy_user__"), std::nullopt);
  EXPECT_EQ(l::parse_chart_key("h:" + id)->to_string(), id);
  EXPECT_TRUE(l::is_hoy_chart_key("h:__hoy_user__"));
  EXPECT_TRUE(l::is_hoy_chart_key("h:__hoy_loc_0__"));
  EXPECT_FALSE(l::is_hoy_chart_key("h:" + id));
}

// One row in the form "groups|contacts|charts" with a line break at the end, which the expected
// strings must include.
std::string conteos(const app_test::HogarTemporal& home) {
  return sql(home, "SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM contacts), "
                   "(SELECT count(*) FROM charts)");
}

TEST(LibrarySeed, FreshDirectoryWithCards) {
  app_test::HogarTemporal home;
  const fs::path cards = home.cfg_dir() / "velmor-charts";
  // The two file names differ only in case, so the test needs a file system that tells them apart.
  for (const char* name : {"a", "A"}) {
    app_test::escribir(cards / (std::string(name) + ".json"),
                       platform_json::to_pretty(p::ChartFile::from(carta_lib(std::string("card ") + name))));
  }
  // A card cut off in the middle. It must be named on stderr by its file name without the
  // extension, and must not keep the other two from being imported.
  app_test::escribir(cards / "b.json", "{\"label\": ");
  const velmor_store::Store s = abrir(home);
  EXPECT_TRUE(fs::exists(home.cfg_dir() / "velmor.db"));
  CaptureStderr();
  l::ensure_seed(s, carta_lib("actual"));
  const std::string err = GetCapturedStderr();
  EXPECT_TRUE(err.starts_with("velmor · load_card(b): ")) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(sql(home, "SELECT g.name, c.name, g.parent_id IS NULL FROM groups g JOIN contacts c ON c.group_id = g.id"),
            "Cartas|Importadas|1\n");
  // "card A" comes first, as upper case sorts before lower case in byte order. The current chart
  // is absent because there were cards to import, and the kind is stored as JSON text, quotes
  // included.
  EXPECT_EQ(sql(home, "SELECT label, kind FROM charts ORDER BY created_at_ms, rowid"), "card A|\"natal\"\ncard a|\"natal\"\n");
  // A second start finds the library in use.
  l::ensure_seed(s, carta_lib("actual"));
  EXPECT_EQ(conteos(home), "1|1|2\n");
}

// Each case prepares a state, seeds once and compares the counts and labels left in the database.
TEST(LibrarySeed, WhenTheLibraryIsSeeded) {
  struct Caso {
    const char* nombre;
    // Runs after the store is open and before the seeding, so it can add rows through the store or
    // write card files into the home.
    void (*antes)(const velmor_store::Store&, const app_test::HogarTemporal&);
    std::string conteo;  // groups|contacts|charts afterwards
    std::string labels;
  };
  // A lone contact does not stop the seeding: it gives 1 group, 2 contacts and 1 chart. An
  // existing chart does, even with no group, and nothing is added. Without cards the current chart
  // is the one stored; with cards it is not, and two equal labels make two charts.
  const Caso casos[] = {
      {"no card directory", [](const velmor_store::Store&, const app_test::HogarTemporal&) {}, "1|1|1\n", "actual\n"},
      {"contacts without a group",
       [](const velmor_store::Store& s, const app_test::HogarTemporal&) {
         (void)s.create_contact(std::nullopt, "suelto", std::nullopt);
       },
       "1|2|1\n", "actual\n"},
      {"charts but no group",
       [](const velmor_store::Store& s, const app_test::HogarTemporal&) {
         crear(s, s.create_contact(std::nullopt, "suelto", std::nullopt)->id, "vieja");
       },
       "0|1|1\n", "vieja\n"},
      {"two cards with one label",
       [](const velmor_store::Store&, const app_test::HogarTemporal& home) {
         for (const char* n : {"x", "y"})
           app_test::escribir(home.cfg_dir() / "velmor-charts" / (std::string(n) + ".json"),
                              platform_json::to_pretty(p::ChartFile::from(carta_lib("igual"))));
       },
       "1|1|2\n", "igual\nigual\n"},
  };
  for (const Caso& c : casos) {
    app_test::HogarTemporal home;
    const velmor_store::Store s = abrir(home);
    c.antes(s, home);
    CaptureStderr();
    l::ensure_seed(s, carta_lib("actual"));
    EXPECT_EQ(GetCapturedStderr(), "") << c.nombre;
    EXPECT_EQ(conteos(home), c.conteo) << c.nombre;
    EXPECT_EQ(sql(home, "SELECT label FROM charts ORDER BY created_at_ms, rowid"), c.labels) << c.nombre;
  }
}

TEST(LibraryDelete, TheWholeBranchAndSilent) {
  app_test::HogarTemporal home;
  const velmor_store::Store s = abrir(home);
  const auto keep = *s.create_group(std::nullopt, "queda", std::nullopt);
  // A branch outside the deletion, which must still be there at the end.
  crear(s, s.create_contact(keep.id, "queda", std::nullopt)->id, "queda");
  const auto top = *s.create_group(std::nullopt, "top", std::nullopt);
  const auto mid = *s.create_group(top.id, "mid", std::nullopt);
  const auto low = *s.create_group(mid.id, "low", std::nullopt);
  // Three nested levels with one contact and two charts each. With the branch that stays, that
  // makes 4 groups, 4 contacts and 7 charts.
  for (const auto& g : {top, mid, low}) {
    const auto c = *s.create_contact(g.id, "c " + g.name, std::nullopt);
    crear(s, c.id, "h1 " + g.name);
    crear(s, c.id, "h2 " + g.name);
  }
  ASSERT_EQ(conteos(home), "4|4|7\n");
  CaptureStderr();
  const auto deleted = l::delete_group_recursive(s, top.id);
  ASSERT_TRUE(deleted);
  // The result lists the ids of the deleted charts, two for each of the three levels, and not
  // those of groups or contacts.
  EXPECT_EQ(deleted->size(), 6u);
  EXPECT_EQ(conteos(home), "1|1|1\n");
  EXPECT_EQ(sql(home, "SELECT name FROM groups"), "queda\n");

  const auto c = *s.create_contact(keep.id, "otro", std::nullopt);
  crear(s, c.id, "x");
  // A failed deletion turns into an empty list here, so it shows as 0 against 1 instead of
  // dereferencing an empty result.
  EXPECT_EQ(l::delete_contact_recursive(s, c.id).value_or(std::vector<velmor_model::ChartId>{}).size(), 1u);
  EXPECT_EQ(conteos(home), "1|1|1\n");

  const std::string before = conteos(home);
  // An id that was just created belongs to no row: the call must report failure and change
  // nothing.
  EXPECT_FALSE(l::delete_group_recursive(s, velmor_model::GroupId::create()));
  EXPECT_FALSE(l::delete_contact_recursive(s, velmor_model::ContactId::create()));
  EXPECT_EQ(conteos(home), before);
  // The capture has been open since before the first deletion, so the two failed calls must be
  // silent as well; their failure is told by the result alone.
  EXPECT_EQ(GetCapturedStderr(), "");
}

// The hash is taken by a separate Python process, and its text is only ever compared with another
// result of this same function.
std::string sha256(const app_test::HogarTemporal& home, const fs::path& file) {
  auto run = app_test::python(home.root(), "import hashlib, sys\nprint(hashlib.sha256(open(sys.argv[1], 'rb').read()).hexdigest())\n",
                              {file.string()});
  return run.text;
}

TEST(LibraryOpen, RefusedFilesAreLeftAlone) {
  app_test::HogarTemporal home;
  const fs::path db = home.cfg_dir() / "velmor.db";
  // With a fixed seed mt19937 yields the same sequence in each run, so the file's noise is
  // repeatable.
  std::mt19937 rng(7);
  std::string noise(4096, '\0');
  for (char& ch : noise) ch = static_cast<char>(rng());
  app_test::escribir(db, noise);
  const std::string hash = sha256(home, db);
  CaptureStderr();
  auto opened = l::open_store();
  const std::string err = GetCapturedStderr();
  EXPECT_FALSE(opened.store);
  ASSERT_TRUE(opened.error);
  const std::string quoted = "\"" + db.string() + "\"";
  EXPECT_TRUE(err.starts_with("velmor · store: no se pudo abrir " + quoted + ": refused ")) << err;
  // The printed line is the returned error with a prefix and a line break, so both must change
  // together.
  EXPECT_EQ(err, "velmor · store: " + *opened.error + "\n");
  EXPECT_EQ(sha256(home, db), hash);

  fs::remove(db);
  // Now a valid SQLite file, marked with a schema version above the one the code expects. It is
  // refused for its version rather than its content, and the message names both numbers.
  ASSERT_EQ(app_test::python(home.root(), "import sqlite3, sys\ncon = sqlite3.connect(sys.argv[1])\n"
                                          "con.execute('PRAGMA user_version = 2')\ncon.commit()\n",
                             {db.string()})
                .status,
            0);
  CaptureStderr();
  opened = l::open_store();
  EXPECT_FALSE(opened.store);
  EXPECT_EQ(GetCapturedStderr(), "velmor · store: no se pudo abrir " + quoted +
                                     ": schema downgrade: db is at v2, code expects v1\n");
}

TEST(LibraryOpen, MakesTheConfigurationDirectory) {
  app_test::HogarTemporal home;
  // The temporary home starts without this directory, so what is found below was made by
  // open_store.
  EXPECT_FALSE(fs::exists(home.cfg_dir()));
  auto opened = l::open_store();
  EXPECT_TRUE(opened.store);
  EXPECT_EQ(opened.error, std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(home.cfg_dir() / "velmor.db"));
}

}  // namespace
