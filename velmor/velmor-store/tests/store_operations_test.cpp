// Focus: the store's operations on groups, contacts, charts, module states and
// settings; orders and cascades; failures that must leave the rows intact.
//   1. chart create → get equal; kind column holds the quoted JSON (Python)
//   2. unknown contact → FK error; Synastry without related → Model; both write nothing
//   3. get, update, rename, move and delete of a missing id → NotFound, and
//      nothing written
//   4. update_chart changes label, birth data and config only
//   5. contacts Alpha, beta, Ángel; groups by sort order then name; the
//      whole-table lists file as the per-parent lists, ties by rowid; chart
//      entries fail on their own columns only
//   6. delete group with two levels below; delete chart clears related ids
//   7. charts_under_group over three levels, oldest first; ends on a cycle
//   8. rows written by others that do not decode → listed beside the rest
//      with their rowid; one bad row among 300; ids in lower case
//   9. writes that would not read back (NaN, ranges, ill-formed UTF-8)
//  10. module states (non-JSON config reads as null) and settings
//  11. transactions: commit keeps every write, an end without one (or after a
//      failed write) keeps none, as a second connection sees it; a nested
//      begin fails; another thread's write waits for the end; a write
//      stopped at the time limit (SQLite then rolls the whole transaction
//      back) makes every later write and the commit fail, and keeps nothing
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "oracle.hpp"
#include "velmor_model/json.hpp"
#include "velmor_model_testkit/records.hpp"
#include "velmor_store/store.hpp"

namespace {

using namespace store_test;
using velmor_store::Store;
using velmor_store::StoreError;
namespace vm = velmor_model;

using velmor_model_testkit::lima_1990;

// The record's JSON as the Python statements below can quote it: its
// subject's name without the quotes (a backslash would not survive Python).
std::string lima_json() {
  vm::StoredBirthData b = lima_1990();
  b.subject_name = "Ana";
  return platform_json::to_compact(b);
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Creation times are whole milliseconds: a pause keeps "oldest first" strict.
void next_millisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = Store::open(db_);
    ASSERT_TRUE(s.has_value()) << display(s.error());
    store_.emplace(std::move(*s));
  }
  const Store& store() const { return *store_; }
  std::string py(const std::string& script) const {
    const auto r = run_python(db_, script);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
  }

  ScratchDir dir_;
  std::filesystem::path db_ = dir_.file("velmor.db");
  std::optional<Store> store_;
};

TEST_F(StoreFile, ChartsReadBackAsWritten) {
  const std::int64_t before = now_ms();
  const auto contact = store().create_contact(std::nullopt, "Ana", "notas");
  ASSERT_TRUE(contact.has_value());
  vm::StoredChartConfig cfg;
  cfg.house_system = vm::HouseSystem::WholeSign;
  cfg.bodies = {"sun"};
  const auto natal = store().create_chart(contact->id, vm::ChartKind::Natal, "Ana natal", lima_1990(), cfg, std::nullopt);
  ASSERT_TRUE(natal.has_value()) << display(natal.error());
  EXPECT_GE(natal->created_at_ms, before);
  EXPECT_LE(natal->created_at_ms, now_ms());
  EXPECT_EQ(store().get_chart(natal->id), natal);
  const auto syn =
      store().create_chart(contact->id, vm::ChartKind::Synastry, "Ana × Luis", lima_1990(), {}, natal->id);
  ASSERT_TRUE(syn.has_value());
  EXPECT_EQ(store().get_chart(syn->id), syn);
  // Contents that change from one chart to the next are each stored anew.
  vm::StoredBirthData luis = lima_1990();
  luis.subject_name = "Luis";
  const auto third = store().create_chart(contact->id, vm::ChartKind::Natal, "Luis", luis, cfg, std::nullopt);
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(store().get_chart(third->id), third);

  // What another client sees: the quoted kind and compact JSON columns.
  EXPECT_EQ(py(fmt::format("r = con.execute('SELECT kind, length(kind), config_json, related_chart_id FROM charts "
                           "WHERE id = ?', ('{}',)).fetchone()\nprint(r[0], r[1], r[3])\nimport json\n"
                           "print(json.loads(r[2])['house_system'], ' ' in r[2])\n",
                           syn->id.to_string())),
            fmt::format("\"synastry\" 10 {}\nplacidus False\n", natal->id.to_string()));
  EXPECT_EQ(py(fmt::format("print(con.execute('SELECT kind, length(kind) FROM charts WHERE id = ?', ('{}',)).fetchone())\n",
                           natal->id.to_string())),
            "('\"natal\"', 7)\n");
}

TEST_F(StoreFile, RefusedWritesLeaveEveryRowAsItWas) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  ASSERT_TRUE(contact.has_value());
  const auto natal = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  ASSERT_TRUE(natal.has_value());
  ASSERT_TRUE(store().set_setting("k", "v").has_value());
  const std::string rows = dump_rows(db_);

  vm::StoredBirthData off_globe = lima_1990();
  off_globe.latitude_deg = 90.5;
  struct Case {
    const char* what;
    velmor_store::StoreResult<void> result;
    const char* error;
  };
  auto drop = [](auto r) -> velmor_store::StoreResult<void> {
    if (!r) return std::unexpected(r.error());
    return {};
  };
  const Case cases[] = {
      {"chart for an unknown contact",
       drop(store().create_chart(vm::ContactId::create(), vm::ChartKind::Natal, "x", lima_1990(), {}, std::nullopt)),
       "sqlite: FOREIGN KEY constraint failed"},
      {"chart naming an unknown related chart",
       drop(store().create_chart(contact->id, vm::ChartKind::Composite, "x", lima_1990(), {}, vm::ChartId::create())),
       "sqlite: FOREIGN KEY constraint failed"},
      {"synastry without its second chart",
       drop(store().create_chart(contact->id, vm::ChartKind::Synastry, "x", lima_1990(), {}, std::nullopt)),
       "model invariant: chart Synastry requiere related_chart_id pero recibió None"},
      {"latitude off the globe",
       drop(store().create_chart(contact->id, vm::ChartKind::Natal, "x", off_globe, {}, std::nullopt)),
       "model invariant: invalid field latitude_deg: 90.5 fuera de [-90, 90]"},
      {"contact in an unknown group", drop(store().create_contact(vm::GroupId::create(), "x", std::nullopt)),
       "sqlite: FOREIGN KEY constraint failed"},
      {"group under an unknown parent", drop(store().create_group(vm::GroupId::create(), "x", std::nullopt)),
       "sqlite: FOREIGN KEY constraint failed"},
      {"moving a contact into an unknown group", store().move_contact(contact->id, vm::GroupId::create()),
       "sqlite: FOREIGN KEY constraint failed"},
      {"module state of an unknown chart",
       store().upsert_module_state({vm::ChartId::create(), "dial", true, platform_json::Value(1)}),
       "sqlite: FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.what;
    EXPECT_EQ(display(c.result.error()), c.error) << c.what;
  }
  EXPECT_EQ(dump_rows(db_), rows);
}

TEST_F(StoreFile, MissingRows) {
  const vm::ChartId ghost = *vm::ChartId::from_str("01ARYZ6S41TSV4RRFFQ69G5FAV");
  const auto r = store().get_chart(ghost);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(display(r.error()), "not found: chart 01ARYZ6S41TSV4RRFFQ69G5FAV");
  EXPECT_EQ(debug(r.error()), "NotFound(\"chart 01ARYZ6S41TSV4RRFFQ69G5FAV\")");

  ASSERT_TRUE(store().create_contact(std::nullopt, "Ana", std::nullopt).has_value());
  // A change that meets no row says so, like a deletion that deletes nothing:
  // saving into a chart deleted meanwhile must not read as saved.
  const std::string chart = "chart 01ARYZ6S41TSV4RRFFQ69G5FAV";
  const auto nobody = vm::ContactId::create();
  const std::string contact = "contact " + nobody.to_string();
  const auto nowhere = vm::GroupId::create();
  const std::string group = "group " + nowhere.to_string();
  // A real group as the new parent, so the move fails on its missing row
  // rather than on the parent's foreign key.
  const auto parent = store().create_group(std::nullopt, "Padre", std::nullopt);
  ASSERT_TRUE(parent.has_value());
  const std::string before = dump_rows(db_);
  const struct {
    const char* what;
    velmor_store::StoreResult<void> result;
    std::string missing;
  } cases[] = {
      {"update_chart", store().update_chart(ghost, "x", lima_1990(), {}), chart},
      {"rename_chart", store().rename_chart(ghost, "x"), chart},
      {"delete_chart", store().delete_chart(ghost), chart},
      {"rename_contact", store().rename_contact(nobody, "x"), contact},
      {"move_contact", store().move_contact(nobody, parent->id), contact},
      {"move_contact to the top", store().move_contact(nobody, std::nullopt), contact},
      {"delete_contact", store().delete_contact(nobody), contact},
      {"rename_group", store().rename_group(nowhere, "x"), group},
      {"move_group", store().move_group(nowhere, parent->id), group},
      {"move_group to the top", store().move_group(nowhere, std::nullopt), group},
      {"delete_group", store().delete_group(nowhere), group},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.what;
    EXPECT_TRUE(c.result.error().as<velmor_store::StoreError::NotFound>() != nullptr) << c.what;
    EXPECT_EQ(display(c.result.error()), "not found: " + c.missing) << c.what;
  }
  EXPECT_EQ(dump_rows(db_), before);
  EXPECT_TRUE(store().charts_under_group(vm::GroupId::create())->rows.empty());
}

TEST_F(StoreFile, UpdateChangesLabelBirthDataAndConfigOnly) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto base = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  const auto chart = store().create_chart(contact->id, vm::ChartKind::Davison, "d", lima_1990(), {}, base->id);
  ASSERT_TRUE(chart.has_value());
  vm::StoredBirthData moved = lima_1990();
  moved.latitude_deg = 48.8566;
  moved.longitude_deg = 2.3522;
  moved.subject_name.reset();
  vm::StoredChartConfig sidereal;
  sidereal.zodiac = vm::Zodiac::Sidereal;
  sidereal.ayanamsha = "lahiri";
  ASSERT_TRUE(store().update_chart(chart->id, "París", moved, sidereal).has_value());
  vm::Chart want = *chart;
  want.label = "París";
  want.birth_data = moved;
  want.config = sidereal;
  EXPECT_EQ(store().get_chart(chart->id), want);
  ASSERT_TRUE(store().rename_chart(chart->id, "  spaces kept  ").has_value());
  EXPECT_EQ(store().get_chart(chart->id)->label, "  spaces kept  ");
}

TEST_F(StoreFile, Orderings) {
  const auto g = store().create_group(std::nullopt, "G", std::nullopt);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->sort_order, 0);
  constexpr std::array<const char*, 3> kContacts = {"beta", "Alpha", "Ángel"};
  for (const char* name : kContacts) ASSERT_TRUE(store().create_contact(g->id, name, std::nullopt));
  ASSERT_TRUE(store().create_contact(std::nullopt, "loose", std::nullopt));
  std::vector<std::string> names;
  const auto contacts = store().list_contacts(g->id);
  for (const auto& c : contacts->rows) names.push_back(c.name);
  // NOCASE folds ASCII only; "Á" (0xC3 0x81) sorts after every ASCII letter.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Ángel"}));
  ASSERT_EQ(store().list_contacts(std::nullopt)->rows.size(), 1u);

  // Groups: top level apart from children; sort_order first (set here by
  // another client, the store never changes it), then name.
  constexpr std::array<const char*, 3> kGroups = {"b", "A", "c"};
  for (const char* name : kGroups) ASSERT_TRUE(store().create_group(g->id, name, std::nullopt));
  py(fmt::format("con.execute(\"UPDATE groups SET sort_order = -1 WHERE name = 'c'\")\ncon.commit()\n"));
  names.clear();
  const auto groups = store().list_groups(g->id);
  for (const auto& x : groups->rows) names.push_back(x.name);
  EXPECT_EQ(names, (std::vector<std::string>{"c", "A", "b"}));
  ASSERT_EQ(store().list_groups(std::nullopt)->rows.size(), 1u);
  EXPECT_EQ(store().list_groups(std::nullopt)->rows.front(), *g);

  // All charts by label, ignoring ASCII case.
  const auto contact = store().list_contacts(std::nullopt)->rows.front();
  constexpr std::array<const char*, 3> kLabels = {"zeta", "Beta", "alfa"};
  for (const char* label : kLabels)
    ASSERT_TRUE(store().create_chart(contact.id, vm::ChartKind::Natal, label, lima_1990(), {}, std::nullopt));
  names.clear();
  const auto all = store().list_all_charts();
  for (const auto& c : all->rows) names.push_back(c.label);
  EXPECT_EQ(names, (std::vector<std::string>{"alfa", "Beta", "zeta"}));
}

// The whole-table lists give each parent's rows in the order of that
// parent's own list, equal keys included (rowid order, here not the order of
// the names' case).
TEST_F(StoreFile, WholeTableListsFileAsThePerParentLists) {
  const auto b = store().create_group(std::nullopt, "b", std::nullopt);
  for (const char* name : {"a", "A"}) ASSERT_TRUE(store().create_group(std::nullopt, name, std::nullopt));
  for (const char* name : {"y", "X", "x"}) ASSERT_TRUE(store().create_group(b->id, name, std::nullopt));
  py("con.execute(\"UPDATE groups SET sort_order = -1 WHERE name = 'y'\")\ncon.commit()\n");
  const auto eva = store().create_contact(b->id, "eva", std::nullopt);
  ASSERT_TRUE(store().create_contact(b->id, "Eva", std::nullopt));
  ASSERT_TRUE(store().create_contact(std::nullopt, "Ana", std::nullopt));
  for (const char* label : {"3", "1", "2"})
    ASSERT_TRUE(store().create_chart(eva->id, vm::ChartKind::Natal, label, lima_1990(), {}, std::nullopt));
  const auto ana = store().list_contacts(std::nullopt)->rows.front();
  ASSERT_TRUE(store().create_chart(ana.id, vm::ChartKind::Mundane, "ana", lima_1990(), {}, std::nullopt));
  // The same millisecond for all of Eva's charts: the rowid decides.
  py("con.execute(\"UPDATE charts SET created_at_ms = 7 WHERE label IN ('1', '2', '3')\")\ncon.commit()\n");

  auto names = [](const auto& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name);
    return out;
  };
  const auto groups = store().list_all_groups();
  ASSERT_TRUE(groups.has_value() && groups->unreadable.empty());
  for (const std::optional<vm::GroupId>& parent : {std::optional<vm::GroupId>{}, std::optional(b->id)}) {
    std::vector<vm::Group> filed;
    for (const auto& g : groups->rows)
      if (g.parent_id == parent) filed.push_back(g);
    EXPECT_EQ(filed, store().list_groups(parent)->rows);
  }
  EXPECT_EQ(names(store().list_groups(std::nullopt)->rows), (std::vector<std::string>{"a", "A", "b"}));
  EXPECT_EQ(names(store().list_groups(b->id)->rows), (std::vector<std::string>{"y", "X", "x"}));

  const auto contacts = store().list_all_contacts();
  ASSERT_TRUE(contacts.has_value() && contacts->unreadable.empty());
  EXPECT_EQ(names(contacts->rows), (std::vector<std::string>{"Ana", "eva", "Eva"}));
  EXPECT_EQ(names(store().list_contacts(b->id)->rows), (std::vector<std::string>{"eva", "Eva"}));

  const auto entries = store().list_chart_entries();
  ASSERT_TRUE(entries.has_value() && entries->unreadable.empty());
  std::vector<velmor_store::ChartEntry> of_eva, want;
  for (const auto& e : entries->rows)
    if (e.contact_id == eva->id) of_eva.push_back(e);
  const auto charts_of_eva = store().list_charts(eva->id);
  for (const auto& c : charts_of_eva->rows)
    want.push_back({c.id, c.contact_id, c.kind, c.label, c.created_at_ms});
  EXPECT_EQ(of_eva, want);
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(want[0].label, "3");
  EXPECT_EQ(want[2].label, "2");
  ASSERT_EQ(entries->rows.size(), 4u);
  EXPECT_EQ(entries->rows[0].label, "3");  // 7 ms, before Ana's chart of now
  EXPECT_EQ(entries->rows[3].kind, vm::ChartKind::Mundane);
}

// An entry reads the id, contact, kind and label as a whole chart does and
// fails on them with the same text; the birth data and configuration it
// leaves unread, so a chart whose JSON is damaged is still listed.
TEST_F(StoreFile, ChartEntriesLeaveTheJsonUnread) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto chart = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  ASSERT_TRUE(store().create_chart(contact->id, vm::ChartKind::Natal, "fine", lima_1990(), {}, std::nullopt));
  const std::string id = chart->id.to_string();
  struct Case {
    const char* sql;  // run by Python, one ? for the chart id
    bool listed;      // still an entry
  };
  const Case cases[] = {
      {"UPDATE charts SET birth_data_json = '{\"year\":1990}' WHERE id = ?", true},
      {"UPDATE charts SET config_json = 'nada' WHERE id = ?", true},
      {"UPDATE charts SET kind = 'natal' WHERE id = ?", false},
      {"UPDATE charts SET label = x'41' WHERE id = ?", false},
      {"UPDATE charts SET id = lower(id) WHERE id = ?", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    py(fmt::format("con.execute('''{}''', ('{}',))\ncon.commit()\n", c.sql, id));
    const auto all = store().list_all_charts();
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->unreadable.size(), 1u);
    const auto entries = store().list_chart_entries();
    ASSERT_TRUE(entries.has_value()) << display(entries.error());
    if (c.listed) {
      ASSERT_EQ(entries->rows.size(), 2u);
      EXPECT_EQ(entries->rows[0].id, chart->id);
      EXPECT_EQ(entries->rows[0].label, "n");
      EXPECT_TRUE(entries->unreadable.empty());
    } else {
      ASSERT_EQ(entries->rows.size(), 1u);
      EXPECT_EQ(entries->rows[0].label, "fine");
      EXPECT_EQ(entries->unreadable, all->unreadable);
    }
    // Put the row back for the next case.
    py(fmt::format("con.execute('DELETE FROM charts WHERE upper(id) = ?', ('{}',))\n"
                   "con.execute(\"INSERT INTO charts VALUES (?, ?, '\\\"natal\\\"', 'n', ?, ?, NULL, 1)\", "
                   "('{}', '{}', '{}', '{}'))\ncon.commit()\n",
                   id, id, contact->id.to_string(), lima_json(), platform_json::to_compact(vm::StoredChartConfig{})));
    ASSERT_TRUE(store().get_chart(chart->id).has_value());
  }
}

TEST_F(StoreFile, Cascades) {
  // top > mid > low, one contact with one chart in each.
  const auto top = store().create_group(std::nullopt, "top", "arriba");
  const auto mid = store().create_group(top->id, "mid", std::nullopt);
  const auto low = store().create_group(mid->id, "low", std::nullopt);
  std::vector<vm::Chart> charts;
  for (const auto& g : {*top, *mid, *low}) {
    const auto c = store().create_contact(g.id, "in " + g.name, std::nullopt);
    charts.push_back(*store().create_chart(c->id, vm::ChartKind::Natal, g.name, lima_1990(), {}, std::nullopt));
  }
  const auto other = store().create_chart(charts[0].contact_id, vm::ChartKind::Synastry, "pair", lima_1990(), {},
                                          charts[1].id);
  ASSERT_TRUE(other.has_value());
  ASSERT_TRUE(store().upsert_module_state({charts[1].id, "dial", true, platform_json::Value(1)}));

  // A deleted chart takes its module states and is cleared where named.
  ASSERT_TRUE(store().delete_chart(charts[1].id));
  EXPECT_EQ(store().get_chart(other->id)->related_chart_id, std::nullopt);
  EXPECT_TRUE(store().list_module_states(charts[1].id)->rows.empty());
  EXPECT_EQ(py("print(con.execute('SELECT count(*) FROM module_state').fetchone()[0])\n"), "0\n");

  // A deleted group takes its subgroups; contacts stay without a group, charts stay.
  ASSERT_TRUE(store().delete_group(top->id));
  EXPECT_EQ(py("print(con.execute('SELECT count(*) FROM groups').fetchone()[0],"
               " con.execute('SELECT count(*) FROM contacts WHERE group_id IS NULL').fetchone()[0],"
               " con.execute('SELECT count(*) FROM charts').fetchone()[0])\n"),
            "0 3 3\n");
  EXPECT_EQ(store().list_contacts(std::nullopt)->rows.size(), 3u);

  // A deleted contact takes its charts.
  ASSERT_TRUE(store().delete_contact(charts[0].contact_id));
  EXPECT_EQ(store().list_all_charts()->rows.size(), 1u);
}

TEST_F(StoreFile, ChartsUnderGroupWalksDownAndEndsOnACycle) {
  const auto a = store().create_group(std::nullopt, "a", std::nullopt);
  const auto b = store().create_group(a->id, "b", std::nullopt);
  const auto c = store().create_group(b->id, "c", std::nullopt);
  const auto apart = store().create_group(std::nullopt, "apart", std::nullopt);
  std::vector<std::string> want;
  // Created deepest first, so "oldest first" is not the tree order.
  for (const auto& [g, label] : {std::pair{*c, "in c"}, std::pair{*a, "in a"}, std::pair{*b, "in b"}}) {
    const auto person = store().create_contact(g.id, label, std::nullopt);
    ASSERT_TRUE(store().create_chart(person->id, vm::ChartKind::Natal, label, lima_1990(), {}, std::nullopt));
    want.push_back(label);
    next_millisecond();
  }
  const auto outside = store().create_contact(apart->id, "outside", std::nullopt);
  ASSERT_TRUE(store().create_chart(outside->id, vm::ChartKind::Natal, "outside", lima_1990(), {}, std::nullopt));
  const auto loose = store().create_contact(std::nullopt, "loose", std::nullopt);
  ASSERT_TRUE(store().create_chart(loose->id, vm::ChartKind::Natal, "loose", lima_1990(), {}, std::nullopt));

  auto labels = [&](const vm::GroupId& g) {
    std::vector<std::string> out;
    const auto r = store().charts_under_group(g);
    EXPECT_TRUE(r.has_value());
    if (r) {
      for (const auto& x : r->rows) out.push_back(x.label);
    }
    return out;
  };
  EXPECT_EQ(labels(a->id), want);
  EXPECT_EQ(labels(c->id), (std::vector<std::string>{"in c"}));

  // a's parent becomes c: a → b → c → a. The walk ends and lists each chart once.
  ASSERT_TRUE(store().move_group(a->id, c->id));
  EXPECT_EQ(labels(a->id), want);
  EXPECT_EQ(labels(b->id), want);
  // A group that is its own parent.
  ASSERT_TRUE(store().move_group(apart->id, apart->id));
  EXPECT_EQ(labels(apart->id), (std::vector<std::string>{"outside"}));
}

// Rows another program wrote: each unreadable row is set aside with its
// rowid and reason, the rest are listed; a single read names the chart.
TEST_F(StoreFile, RowsThatDoNotDecode) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto chart = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  const auto fine = store().create_chart(contact->id, vm::ChartKind::Natal, "fine", lima_1990(), {}, std::nullopt);
  ASSERT_TRUE(chart.has_value() && fine.has_value());
  const std::string id = chart->id.to_string();
  const std::string rowid = py(fmt::format("print(con.execute('SELECT rowid FROM charts WHERE id = ?', ('{}',))"
                                           ".fetchone()[0], end='')\n", id));
  struct Case {
    const char* sql;  // run by Python (foreign keys off there), one ? for the chart id
    const char* error;
  };
  const Case cases[] = {
      {"UPDATE charts SET kind = 'natal' WHERE id = ?",
       "json: syntax error while parsing value - invalid literal; last read: 'na' at line 1 column 2"},
      {"UPDATE charts SET birth_data_json = '{\"year\":1990}' WHERE id = ?",
       "json: missing field `month` at line 1 column 13"},
      {"UPDATE charts SET config_json = '{\"zodiac\":\"Tropical\"}' WHERE id = ?",
       "json: unknown variant `Tropical`, expected one of `tropical`, `sidereal`, `draconic` at line 1 column 20"},
      {"UPDATE charts SET related_chart_id = 'short' WHERE id = ?", "ulid decode: invalid length"},
      {"UPDATE charts SET label = x'41' WHERE id = ?", "sqlite: Invalid column type Blob at index: 3, name: label"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    py(fmt::format("con.execute('''{}''', ('{}',))\ncon.commit()\n", c.sql, id));
    const auto got = store().get_chart(chart->id);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(display(got.error()), fmt::format("chart {}: {}", id, c.error));
    const auto listed = store().list_charts(contact->id);
    ASSERT_TRUE(listed.has_value()) << display(listed.error());
    ASSERT_EQ(listed->rows.size(), 1u);
    EXPECT_EQ(listed->rows[0], *fine);
    ASSERT_EQ(listed->unreadable.size(), 1u);
    EXPECT_EQ(std::to_string(listed->unreadable[0].rowid), rowid);
    EXPECT_EQ(display(listed->unreadable[0].error), fmt::format("chart row {}: {}", rowid, c.error));
    // Put the row back for the next case.
    ASSERT_TRUE(store().delete_chart(chart->id));
    py(fmt::format("con.execute(\"INSERT INTO charts (rowid, id, contact_id, kind, label, birth_data_json, "
                   "config_json, related_chart_id, created_at_ms) VALUES (?, ?, ?, '\\\"natal\\\"', 'n', ?, ?, "
                   "NULL, 1)\", ({}, '{}', '{}', '{}', '{}'))\ncon.commit()\n",
                   rowid, id, contact->id.to_string(), lima_json(),
                   platform_json::to_compact(vm::StoredChartConfig{})));
    ASSERT_TRUE(store().get_chart(chart->id).has_value());
  }
  // Group and contact ids that do not decode are SQLite conversion failures.
  py("con.execute(\"INSERT INTO contacts VALUES ('bad-id', NULL, 'x', NULL, 1)\")\n"
     "con.execute(\"INSERT INTO groups VALUES ('01ARYZ6S41TSV4RRFFQ69G5FAU', NULL, 'g', NULL, 1, 0)\")\ncon.commit()\n");
  const auto contacts = store().list_contacts(std::nullopt);
  ASSERT_EQ(contacts->rows.size(), 1u);
  ASSERT_EQ(contacts->unreadable.size(), 1u);
  EXPECT_EQ(display(contacts->unreadable[0].error),
            fmt::format("contact row {}: sqlite: invalid length", contacts->unreadable[0].rowid));
  const auto groups = store().list_groups(std::nullopt);
  ASSERT_TRUE(groups->rows.empty());
  ASSERT_EQ(groups->unreadable.size(), 1u);
  EXPECT_EQ(display(groups->unreadable[0].error), "group row 1: sqlite: invalid character");
}

// One row whose id is 25 characters among 300 charts failed every list, with
// an error that named no row.
TEST_F(StoreFile, OneBadRowNoLongerHidesTheLibrary) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  ASSERT_TRUE(contact.has_value());
  py(fmt::format(R"PY(
rows = [(f"{{i:026d}}", "{}", '"natal"', f"c{{i:03d}}", '{}', '{{}}', None, i) for i in range(300)]
rows[150] = ("0" * 25,) + rows[150][1:]
con.executemany("INSERT INTO charts VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)
con.commit()
)PY",
                 contact->id.to_string(), lima_json()));
  const auto all = store().list_all_charts();
  ASSERT_TRUE(all.has_value()) << display(all.error());
  EXPECT_EQ(all->rows.size(), 299u);
  ASSERT_EQ(all->unreadable.size(), 1u);
  EXPECT_EQ(all->unreadable[0].rowid, 151);
  EXPECT_EQ(display(all->unreadable[0].error), "chart row 151: ulid decode: invalid length");
  EXPECT_EQ(store().list_charts(contact->id)->rows.size(), 299u);
  EXPECT_EQ(store().list_charts(contact->id)->unreadable, all->unreadable);
}

// A chart whose second was NaN was stored with null in its JSON, after which
// get_chart and every list failed; update_chart stored latitude 999.
TEST_F(StoreFile, WritesTheStoreCouldNotReadBackAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto chart = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  ASSERT_TRUE(chart.has_value());
  const std::string rows = dump_rows(db_);
  vm::StoredBirthData nan_second = lima_1990();
  nan_second.second = nan;
  vm::StoredBirthData infinite_altitude = lima_1990();
  infinite_altitude.altitude_m = std::numeric_limits<double>::infinity();
  vm::StoredBirthData off_globe = lima_1990();
  off_globe.latitude_deg = 999;
  vm::StoredChartConfig bad_body;
  bad_body.bodies.push_back("sol\xC3");
  const std::string bad_text = "Ana\xFF";
  auto drop = [](auto r) -> velmor_store::StoreResult<void> {
    if (!r) return std::unexpected(r.error());
    return {};
  };
  struct Case {
    const char* what;
    velmor_store::StoreResult<void> result;
    const char* error;
  };
  const Case cases[] = {
      {"NaN second", drop(store().create_chart(contact->id, vm::ChartKind::Natal, "x", nan_second, {}, std::nullopt)),
       "model invariant: invalid field second: NaN no es un número finito"},
      {"infinite altitude",
       drop(store().create_chart(contact->id, vm::ChartKind::Natal, "x", infinite_altitude, {}, std::nullopt)),
       "model invariant: invalid field altitude_m: inf no es un número finito"},
      {"update off the globe", store().update_chart(chart->id, "x", off_globe, {}),
       "model invariant: invalid field latitude_deg: 999 fuera de [-90, 90]"},
      {"update with NaN second", store().update_chart(chart->id, "x", nan_second, {}),
       "model invariant: invalid field second: NaN no es un número finito"},
      {"update with a body key that is not UTF-8", store().update_chart(chart->id, "x", lima_1990(), bad_body),
       "model invariant: invalid field bodies: UTF-8 inválido en el byte 3"},
      {"rename", store().rename_chart(chart->id, bad_text),
       "model invariant: invalid field label: UTF-8 inválido en el byte 3"},
      {"contact", drop(store().create_contact(std::nullopt, bad_text, std::nullopt)),
       "model invariant: invalid field name: UTF-8 inválido en el byte 3"},
      {"contact rename", store().rename_contact(contact->id, bad_text),
       "model invariant: invalid field name: UTF-8 inválido en el byte 3"},
      {"group", drop(store().create_group(std::nullopt, "g", bad_text)),
       "model invariant: invalid field description: UTF-8 inválido en el byte 3"},
      {"setting", store().set_setting("k", bad_text),
       "model invariant: invalid field value: UTF-8 inválido en el byte 3"},
      {"module state with NaN",
       store().upsert_module_state({chart->id, "dial", true, platform_json::Value(platform_json::Value::Array{nan})}),
       "model invariant: invalid field config_json: NaN no es un número finito"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.what;
    EXPECT_EQ(display(c.result.error()), c.error) << c.what;
  }
  EXPECT_EQ(dump_rows(db_), rows);
  EXPECT_EQ(store().list_all_charts()->rows.size(), 1u);
}

// Lower-case ids in a file were listed, but get_chart said NotFound and
// delete_chart reported success and deleted nothing. One rule now: ids are
// stored in canonical upper case; any other row is reported as unreadable
// by every list, not found by every lookup, and not deleted.
TEST_F(StoreFile, IdsInAnotherCaseFollowOneRule) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto kept = store().create_chart(contact->id, vm::ChartKind::Natal, "kept", lima_1990(), {}, std::nullopt);
  ASSERT_TRUE(kept.has_value());
  const std::string lower = "01aryz6s41tsv4rrffq69g5fav";
  py(fmt::format("con.execute(\"INSERT INTO charts VALUES (?, ?, '\\\"natal\\\"', 'lower', ?, '{{}}', NULL, 1)\", "
                 "('{}', '{}', '{}'))\ncon.commit()\n",
                 lower, contact->id.to_string(), lima_json()));
  const auto id = *vm::ChartId::from_str(lower);
  const auto all = store().list_all_charts();
  ASSERT_EQ(all->rows.size(), 1u);
  ASSERT_EQ(all->unreadable.size(), 1u);
  EXPECT_EQ(display(all->unreadable[0].error),
            fmt::format("chart row {}: ulid not in canonical upper-case form: {}", all->unreadable[0].rowid, lower));
  EXPECT_EQ(store().list_charts(contact->id)->unreadable, all->unreadable);
  EXPECT_EQ(display(store().get_chart(id).error()), "not found: chart 01ARYZ6S41TSV4RRFFQ69G5FAV");
  EXPECT_EQ(display(store().delete_chart(id).error()), "not found: chart 01ARYZ6S41TSV4RRFFQ69G5FAV");
  EXPECT_EQ(py("print(con.execute('SELECT count(*) FROM charts').fetchone()[0])\n"), "2\n");
}

TEST_F(StoreFile, ModuleStatesAndSettings) {
  const auto contact = store().create_contact(std::nullopt, "Ana", std::nullopt);
  const auto chart = store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt);
  const platform_json::Value first(platform_json::Value::Object{{"ring", 2}});
  const platform_json::Value second(platform_json::Value::Array{"a", nullptr, 1.5});
  ASSERT_TRUE(store().upsert_module_state({chart->id, "dial", true, first}));
  ASSERT_TRUE(store().upsert_module_state({chart->id, "dial", false, second}));
  ASSERT_TRUE(store().upsert_module_state({chart->id, "stars", true, platform_json::Value()}));
  auto states = store().list_module_states(chart->id)->rows;
  std::sort(states.begin(), states.end(), [](const auto& x, const auto& y) { return x.module_id < y.module_id; });
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0], (vm::ModuleState{chart->id, "dial", false, second}));
  EXPECT_EQ(states[1], (vm::ModuleState{chart->id, "stars", true, platform_json::Value()}));
  EXPECT_EQ(py("print(con.execute(\"SELECT enabled, config_json FROM module_state WHERE module_id = 'dial'\").fetchall())\n"),
            "[(0, '[\"a\",null,1.5]')]\n");
  // Text that is not JSON reads as the null value.
  py("con.execute(\"UPDATE module_state SET config_json = 'not json' WHERE module_id = 'stars'\")\ncon.commit()\n");
  const auto after = store().list_module_states(chart->id);
  for (const auto& s : after->rows) {
    if (s.module_id == "stars") {
      EXPECT_TRUE(s.config_json.is_null());
    }
  }

  EXPECT_EQ(*store().get_setting("theme"), std::nullopt);
  ASSERT_TRUE(store().set_setting("theme", "dark"));
  ASSERT_TRUE(store().set_setting("theme", "light'); DROP TABLE charts; --"));
  EXPECT_EQ(*store().get_setting("theme"), "light'); DROP TABLE charts; --");
  EXPECT_EQ(py("print(con.execute('SELECT count(*) FROM settings').fetchone()[0],"
               " con.execute('SELECT count(*) FROM charts').fetchone()[0])\n"),
            "1 1\n");
}

TEST_F(StoreFile, TransactionsKeepAllOrNothing) {
  const auto counts = [&] {
    return query_sql(db_, "SELECT (SELECT count(*) FROM groups) || '|' || (SELECT count(*) FROM contacts) || '|' || "
                          "(SELECT count(*) FROM charts)");
  };
  struct Case {
    const char* name;
    bool fail_last;  // the last write is a chart the store refuses
    bool commit;
    const char* after;
  };
  const Case cases[] = {
      {"committed", false, true, "1|1|1"},
      {"dropped", false, false, "0|0|0"},
      {"a refused write, then dropped", true, false, "0|0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(exec_sql(db_, "DELETE FROM charts; DELETE FROM contacts; DELETE FROM groups;"), "");
    {
      auto tx = store().begin_transaction();
      ASSERT_TRUE(tx) << display(tx.error());
      const auto g = store().create_group(std::nullopt, "G", std::nullopt);
      const auto contact = store().create_contact(g->id, "Ana", std::nullopt);
      ASSERT_TRUE(store().create_chart(contact->id, vm::ChartKind::Natal, "n", lima_1990(), {}, std::nullopt));
      if (c.fail_last) {
        ASSERT_FALSE(store().create_chart(contact->id, vm::ChartKind::Synastry, "s", lima_1990(), {}, std::nullopt));
      }
      // Nothing is on disk yet for another connection.
      EXPECT_EQ(query_sql(db_, "SELECT count(*) FROM groups"), "0");
      auto nested = store().begin_transaction();
      ASSERT_FALSE(nested);
      EXPECT_EQ(display(nested.error()), "sqlite: cannot start a transaction within a transaction");
      if (c.commit) {
        ASSERT_TRUE(tx->commit());
      }
    }
    EXPECT_EQ(counts(), c.after);
    EXPECT_EQ(query_sql(db_, "PRAGMA integrity_check"), "ok");
  }

  // Another thread's call waits for the transaction's end and lands after it.
  auto begun = store().begin_transaction();
  ASSERT_TRUE(begun);
  std::optional<velmor_store::Transaction> tx(std::move(*begun));
  std::atomic<bool> started{false}, done{false};
  std::thread other([&] {
    started = true;
    EXPECT_TRUE(store().create_group(std::nullopt, "Otro hilo", std::nullopt));
    done = true;
  });
  while (!started) std::this_thread::yield();
  ASSERT_TRUE(store().create_group(std::nullopt, "Dentro", std::nullopt));
  EXPECT_FALSE(done);
  tx.reset();  // rolled back: only the other thread's group is kept
  other.join();
  EXPECT_EQ(query_sql(db_, "SELECT group_concat(name) FROM groups"), "Otro hilo");
}

// A trigger another program slipped in makes the contact's insert run until
// the time limit stops it; SQLite then rolls the whole transaction back.
TEST_F(StoreFile, ATransactionSQLiteEndedKeepsNothing) {
  ASSERT_EQ(exec_sql(db_, "CREATE TRIGGER lento AFTER INSERT ON contacts BEGIN SELECT max(n) FROM (WITH RECURSIVE "
                          "r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r); END"),
            "");
  const std::string lost = "sqlite: the transaction was lost: SQLite rolled it back when a statement failed "
                           "(interrupted: the statement ran longer than the store's limit of 100 ms)";
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "drop");
    {
      auto tx = store().begin_transaction();
      ASSERT_TRUE(tx) << display(tx.error());
      const auto before = store().create_group(std::nullopt, "antes", std::nullopt);
      ASSERT_TRUE(before);
      store().set_statement_time_limit(std::chrono::milliseconds(100));
      const auto stopped = store().create_contact(before->id, "Ana", std::nullopt);
      store().set_statement_time_limit(std::chrono::milliseconds(velmor_store::kStatementTimeLimitMs));
      ASSERT_FALSE(stopped);
      const auto after = store().create_group(std::nullopt, "después", std::nullopt);
      ASSERT_FALSE(after);
      EXPECT_EQ(display(after.error()), lost);
      if (commit) {
        const auto r = tx->commit();
        ASSERT_FALSE(r);
        EXPECT_EQ(display(r.error()), lost);
      }
    }
    EXPECT_EQ(query_sql(db_, "SELECT (SELECT count(*) FROM groups) || '|' || (SELECT count(*) FROM contacts)"), "0|0");
    // The store writes on its own again once the transaction is over.
    ASSERT_TRUE(store().set_setting("k", "v"));
    EXPECT_EQ(query_sql(db_, "SELECT count(*) FROM settings"), "1");
    ASSERT_EQ(exec_sql(db_, "DELETE FROM settings"), "");
  }
}

}  // namespace
