/*
 * Takes groups through export to a JSON file and back by import, with a real library in a
 * temporary home. The tests fill the store through its own calls, or through raw SQL for states
 * those calls do not give, then go through build_group_export, write_group_file, read_group_file
 * and import_group_into. Helpers render the store or a file as plain text, so that whole trees,
 * partner links and table rows compare as strings. Refused imports are checked twice: by the exact
 * error, and by the tables' rows or counts being the same as before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "apoyo.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_model/json.hpp"
#include "velmor_model_testkit/records.hpp"

namespace {

namespace fs = std::filesystem;
namespace p = velmor_app_fendrix::persist;
using velmor_model::ChartKind;

// The order of the members matters: home is built before store and destroyed after it. open_store
// takes no path, so the temporary home has to be in place by the time it runs.
struct Biblioteca {
  app_test::HogarTemporal home;
  velmor_store::Store store = *velmor_app_fendrix::library::open_store().store;

  // Gives the query's result as text: columns joined by '|' and a newline after each row, so three
  // counts read "2|0|0\n". A statement that returns no rows, such as an UPDATE, gives the empty
  // string, which callers compare with to know it went well.
  std::string sql(const std::string& query) const { return app_test::sql(home, query); }
  std::string conteos() const {
    return sql("SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM contacts), (SELECT count(*) FROM charts)");
  }
};

// The fields after the birth data keep their defaults: a default config and no partner. A
// combining kind passed here therefore needs its partner set afterwards, as the cycle test does,
// or the import refuses it.
p::GroupChartFile natal(std::string label, ChartKind kind = ChartKind::Natal) {
  return {std::move(label), kind, velmor_model_testkit::lima_1990(), {}};
}

// The groups, contacts and charts under `parent`, as the store lists them.
std::string arbol(const velmor_store::Store& s, const std::optional<velmor_model::GroupId>& parent, int depth = 0) {
  // Two spaces of indent per level: a group at depth 1 starts at column 2, its contacts at 4 and
  // their charts at 6. The recursion has no stop of its own for a loop of groups, so call it only
  // on parents whose subgroups form a tree.
  std::string out;
  const auto groups = s.list_groups(parent)->rows;
  for (const auto& g : groups) {
    // The sort order is printed because import does not carry it over: an imported group shows 0
    // here.
    out += std::string(depth * 2, ' ') + "G " + g.name + " " + std::to_string(g.sort_order) + "\n";
    const auto contacts = s.list_contacts(g.id)->rows;
    for (const auto& c : contacts) {
      out += std::string(depth * 2 + 2, ' ') + "C " + c.name + "\n";
      const auto charts = s.list_charts(c.id)->rows;
      for (const auto& h : charts)
        out += std::string(depth * 2 + 4, ' ') + "H " + h.label + " " + velmor_model::display(h.kind) + "\n";
    }
    // Subgroups come after the group's own contacts, the same order in which the file holds them.
    out += arbol(s, g.id, depth + 1);
  }
  return out;
}

// The smallest group there is: no contacts and no subgroups. The import puts a second group beside
// the exported one, hence two groups in the count.
TEST(GroupFiles, ExportOfAnEmptyGroupAndItsImport) {
  Biblioteca b;
  const auto g = *b.store.create_group(std::nullopt, "Vacío", std::nullopt);
  auto f = p::build_group_export(b.store, g.id, g.name);
  ASSERT_TRUE(f) << f.error();
  const fs::path file = b.home.root() / "vacio.json";
  ASSERT_TRUE(p::write_group_file(file, *f));
  // Compares the whole file, which fixes the two-space indent, empty lists written as [] instead
  // of left out, the accented letter written as itself and no newline at the end.
  EXPECT_EQ(app_test::leer(file), "{\n  \"name\": \"Vacío\",\n  \"contacts\": [],\n  \"subgroups\": []\n}");
  auto back = p::read_group_file(file);
  ASSERT_TRUE(back) << back.error();
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *back));
  EXPECT_EQ(b.conteos(), "2|0|0\n");

  // Only the name is required on reading: a file without contacts and subgroups imports as an
  // empty group.
  app_test::escribir(file, R"({"name": "Solo nombre"})");
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *p::read_group_file(file)));
  EXPECT_EQ(b.sql("SELECT count(*) FROM groups WHERE name = 'Solo nombre'"), "1\n");
}

// Files written by hand, to fix what the reader fills in and what it refuses. The birth data is
// spliced in as compact JSON, which also keeps the last broken file on a single line.
TEST(GroupFiles, ReadingAndImportTable) {
  Biblioteca b;
  const std::string bd = platform_json::to_compact(velmor_model_testkit::lima_1990());
  const fs::path file = b.home.root() / "g.json";

  // Optional keys left out.
  app_test::escribir(file, R"({"name": "G", "contacts": [{"name": "Sin cartas"}, {"name": "Una", "charts": [
      {"label": "X", "birth_data": )" + bd + "}]}]}");
  auto f = p::read_group_file(file);
  ASSERT_TRUE(f) << f.error();
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *f));
  // The chart had no kind key and came in as Natal.
  EXPECT_EQ(arbol(b.store, std::nullopt), "G G 0\n  C Sin cartas\n  C Una\n    H X Natal\n");
  EXPECT_EQ(b.sql("SELECT config_json = (SELECT config_json FROM charts LIMIT 1) FROM charts"), "1\n");
  auto stored = b.store.list_all_charts()->rows.at(0);
  // With no config key the stored chart gets the default config, not an empty or missing one.
  EXPECT_EQ(stored.config, velmor_model::StoredChartConfig::default_config());

  // A contact without a name: a read error naming it, and nothing created.
  const std::string before = b.conteos();
  app_test::escribir(file, R"({"name": "G", "contacts": [{"charts": []}]})");
  auto bad = p::read_group_file(file);
  ASSERT_FALSE(bad);
  // Only the start is compared, so the column number may vary. The line is 1 because the whole
  // file was written on one line.
  EXPECT_TRUE(bad.error().starts_with("\"" + file.string() + "\": missing field `name` at line 1 column "))
      << bad.error();
  EXPECT_EQ(b.conteos(), before);

  auto missing = p::read_group_file(b.home.root() / "no-existe.json");
  ASSERT_FALSE(missing);
  // The text after the path is the system's own message for a missing file, so a reader that words
  // it differently fails here.
  EXPECT_EQ(missing.error(), "\"" + (b.home.root() / "no-existe.json").string() + "\": No such file or directory");
}

// Names are not unique: importing the same file twice gives two full copies side by side, with
// nothing merged or renamed. A parent id places the new group under that parent instead of at the
// top.
TEST(GroupFiles, ImportPlacesAndRepeats) {
  Biblioteca b;
  const p::GroupFile f{"Familia", {p::ContactFile{"Ana", {natal("a1")}}}, {p::GroupFile{"Hijos", {}, {}}}};
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, f));
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, f));
  EXPECT_EQ(arbol(b.store, std::nullopt),
            "G Familia 0\n  C Ana\n    H a1 Natal\n  G Hijos 0\n"
            "G Familia 0\n  C Ana\n    H a1 Natal\n  G Hijos 0\n");
  const auto parent = *b.store.create_group(std::nullopt, "Padre", std::nullopt);
  ASSERT_TRUE(p::import_group_into(b.store, parent.id, p::GroupFile{"Dentro", {}, {}}));
  const auto children = b.store.list_groups(parent.id)->rows;
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].name, "Dentro");
}

// Every row of the three tables, as python3's sqlite3 reads them.
std::string filas(const Biblioteca& b) {
  // Ids and creation times are included so that a row deleted and made again also counts as a
  // change. The related chart is joined to the label to keep five columns in all three SELECTs,
  // and coalesce is needed because joining NULL with || would turn the whole label into NULL.
  // Ordering by table letter and id makes two calls comparable whatever the row order.
  return b.sql(
      "SELECT 'g', id, parent_id, name, created_at_ms FROM groups UNION ALL "
      "SELECT 'c', id, group_id, name, created_at_ms FROM contacts UNION ALL "
      "SELECT 'h', id, contact_id, label || '|' || coalesce(related_chart_id, '-'), created_at_ms FROM charts "
      "ORDER BY 1, 2");
}

// The file struct accepts a latitude of 123 unchecked, so the refusal comes during the import,
// when there may already be groups, contacts and charts to undo.
p::GroupChartFile mala(std::string label) {
  auto c = natal(std::move(label));
  c.birth_data.latitude_deg = 123.0;
  return c;
}

TEST(GroupFiles, ImportIsAllOrNothing) {
  Biblioteca b;
  // The library is not empty at the start, so an undo that removed too much would show up as well
  // as one that removed too little.
  const auto old = *b.store.create_group(std::nullopt, "Antes", std::nullopt);
  const auto old_contact = *b.store.create_contact(old.id, "Vieja", std::nullopt);
  ASSERT_TRUE(b.store.create_chart(old_contact.id, ChartKind::Natal, "v", velmor_model_testkit::lima_1990(), {},
                                   std::nullopt));
  const std::string before = filas(b);
  const std::string reason = "model invariant: invalid field latitude_deg: 123 fuera de [-90, 90]";
  struct Caso {
    const char* name;
    p::GroupFile file;
    std::string error;
  };
  // The bad chart moves from the first place to the last, then down two subgroups and into an
  // outside partner, so that the failure comes after different amounts of work. The error spells
  // out the path to the chart: nested groups joined by ›, then contact and chart, with (pareja de
  // fuera) where the path goes through a partner.
  const Caso casos[] = {
      {"first",
       {"G", {p::ContactFile{"Ana", {mala("mala"), natal("a2")}}, p::ContactFile{"Beto", {natal("b1")}}}, {}},
       "grupo «G», contacto «Ana», carta «mala»: " + reason},
      {"middle",
       {"G", {p::ContactFile{"Ana", {natal("a1")}}, p::ContactFile{"Beto", {natal("b1"), mala("mala"), natal("b3")}},
              p::ContactFile{"Ciro", {natal("c1")}}}, {p::GroupFile{"Sub", {p::ContactFile{"Dora", {}}}, {}}}},
       "grupo «G», contacto «Beto», carta «mala»: " + reason},
      {"last",
       {"G", {p::ContactFile{"Ana", {natal("a1")}}, p::ContactFile{"Beto", {natal("b1"), mala("mala")}}}, {}},
       "grupo «G», contacto «Beto», carta «mala»: " + reason},
      {"nested subgroup",
       {"G", {p::ContactFile{"Ana", {natal("a1")}}},
        {p::GroupFile{"Sub", {p::ContactFile{"Dora", {natal("d1")}}},
                      {p::GroupFile{"Honda", {p::ContactFile{"Eva", {natal("e1"), mala("mala")}}}, {}}}}}},
       "grupo «G» › «Sub» › «Honda», contacto «Eva», carta «mala»: " + reason},
      {"a combining chart whose partner is bad",
       {"G", {p::ContactFile{"Ana", {{"sin", ChartKind::Synastry, velmor_model_testkit::lima_1990(), {},
                                      p::ChartPartner{std::nullopt, "Fuera", {mala("mala fuera")}}}}}}, {}},
       "grupo «G», contacto «Ana», carta «sin» (pareja de fuera), contacto «Fuera», carta «mala fuera»: " + reason},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.name);
    // Each file is tried at the top level and under an existing group. The error is the same for
    // both, since its path begins at the file's own group and not at the destination.
    for (const auto& parent : {std::optional<velmor_model::GroupId>(), std::optional(old.id)}) {
      auto r = p::import_group_into(b.store, parent, c.file);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(filas(b), before);
    }
  }
  // Ten refused imports have gone through this one library by now, five files at two places each.
  EXPECT_EQ(b.sql("PRAGMA integrity_check"), "ok\n");
}

// The birth data of each chart's partner, chart by chart, for the charts under
// `group`; a partner outside `group` is reported as such.
std::string parejas(const velmor_store::Store& s, const velmor_model::GroupId& group) {
  const auto charts = s.charts_under_group(group)->rows;
  std::map<std::string, const velmor_model::Chart*> own;
  // The map holds pointers into charts, so that vector must stay unchanged while the map is in
  // use.
  for (const auto& ch : charts) own[ch.id.to_string()] = &ch;
  std::vector<std::string> lines;
  for (const auto& ch : charts) {
    // Charts without a partner give no line, so a link lost on import shows up as a missing line.
    if (!ch.related_chart_id) continue;
    const auto found = own.find(ch.related_chart_id->to_string());
    lines.push_back(ch.label + " -> " +
                    (found == own.end() ? std::string("FUERA")
                                        : found->second->label + " " + platform_json::to_compact(found->second->birth_data)));
  }
  // Sorted so that the result does not depend on the order in which the store lists the charts,
  // which differs between an original and its copies.
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Covers partners in the same group, in a subgroup, in the group above and outside the exported
// group, including an outside partner that itself combines with another chart. The file is
// imported twice, to see that each copy links to its own charts and not to the original's or the
// other copy's.
TEST(GroupFiles, CombiningChartsTravelWithTheirPartners) {
  Biblioteca b;
  // Each chart gets a year of its own, so a link to the wrong partner shows in the birth data even
  // if the labels look right.
  const auto birth = [](int year) {
    auto bd = velmor_model_testkit::lima_1990();
    bd.year = year;
    return bd;
  };
  const auto top = *b.store.create_group(std::nullopt, "Top", std::nullopt);
  const auto sub = *b.store.create_group(top.id, "Sub", std::nullopt);
  const auto other = *b.store.create_group(std::nullopt, "Otro", std::nullopt);
  const auto ana = *b.store.create_contact(top.id, "Ana", std::nullopt);
  const auto beto = *b.store.create_contact(top.id, "Beto", std::nullopt);
  const auto ciro = *b.store.create_contact(sub.id, "Ciro", std::nullopt);
  const auto zoe = *b.store.create_contact(other.id, "Zoe", std::nullopt);
  const auto mk = [&](const velmor_model::ContactId& c, ChartKind k, const char* label, int year,
                      std::optional<velmor_model::ChartId> rel = std::nullopt) {
    return b.store.create_chart(c, k, label, birth(year), {}, rel)->id;
  };
  // Beto's natal is older than Ana's synastry but comes after it in the file.
  const auto beto_natal = mk(beto.id, ChartKind::Natal, "beto natal", 1971);
  const auto ana_natal = mk(ana.id, ChartKind::Natal, "ana natal", 1970);
  const auto zoe_natal = mk(zoe.id, ChartKind::Natal, "zoe natal", 1980);
  // An outside chart with a partner of its own: the file has to nest one partner inside another
  // for the chart that uses it.
  const auto zoe_comp = mk(zoe.id, ChartKind::Composite, "zoe compuesta", 1981, zoe_natal);
  const auto ciro_natal = mk(ciro.id, ChartKind::Natal, "ciro natal", 1972);
  mk(ana.id, ChartKind::Synastry, "ana sinastría", 1990, beto_natal);
  mk(ana.id, ChartKind::Composite, "ana compuesta", 1991, zoe_natal);
  mk(beto.id, ChartKind::Davison, "beto davison", 1992, ciro_natal);
  mk(ciro.id, ChartKind::Synastry, "ciro sinastría", 1993, zoe_comp);
  mk(ciro.id, ChartKind::Davison, "ciro davison", 1994, zoe_natal);
  mk(ciro.id, ChartKind::Composite, "ciro compuesta", 1995, ana_natal);
  const std::string birth_1970 = platform_json::to_compact(birth(1970));
  // Sorted as parejas sorts. The last line is there because Zoe's charts come into each copy as
  // its own, so no partner should read FUERA.
  const std::string expected =
      "ana compuesta -> zoe natal " + platform_json::to_compact(birth(1980)) + "\n" +
      "ana sinastría -> beto natal " + platform_json::to_compact(birth(1971)) + "\n" +
      "beto davison -> ciro natal " + platform_json::to_compact(birth(1972)) + "\n" +
      "ciro compuesta -> ana natal " + birth_1970 + "\n" +
      "ciro davison -> zoe natal " + platform_json::to_compact(birth(1980)) + "\n" +
      "ciro sinastría -> zoe compuesta " + platform_json::to_compact(birth(1981)) + "\n" +
      "zoe compuesta -> zoe natal " + platform_json::to_compact(birth(1980)) + "\n";

  auto f = p::build_group_export(b.store, top.id, top.name);
  ASSERT_TRUE(f) << f.error();
  const fs::path file = b.home.root() / "parejas.json";
  ASSERT_TRUE(p::write_group_file(file, *f));
  // python3's json: the partner key only on the combining charts, and its forms.
  auto forms = app_test::python(b.home.root(), R"PY(
import json, sys
def charts(g):
    for c in g["contacts"]:
        for h in c["charts"]:
            yield h
    for s in g["subgroups"]:
        yield from charts(s)
def form(p):
    if isinstance(p, int):
        return "place %d" % p
    return "outside %s/%s%s" % (p["contact"], p["chart"]["label"], " +" + form(p["chart"]["partner"]) if "partner" in p["chart"] else "")
for h in charts(json.load(open(sys.argv[1], encoding="utf-8"))):
    print(h["label"], "|", form(h["partner"]) if "partner" in h else "-")
)PY",
                                {file.string()});
  ASSERT_EQ(forms.status, 0) << forms.text;
  // A place counts the file's charts from 0, contact by contact, with subgroups after the group's
  // own contacts. Ana has places 0 to 2 and Beto 3 and 4, so Ciro's natal is 5. A partner outside
  // the group has no place and is written out whole, with its contact's name.
  EXPECT_EQ(forms.text,
            "ana natal | -\nana sinastría | place 3\nana compuesta | outside Zoe/zoe natal\n"
            "beto natal | -\nbeto davison | place 5\n"
            "ciro natal | -\nciro sinastría | outside Zoe/zoe compuesta +outside Zoe/zoe natal\n"
            "ciro davison | outside Zoe/zoe natal\nciro compuesta | place 0\n");

  const auto read = p::read_group_file(file);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, *f);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *read));
  }
  const auto imported = b.store.list_groups(std::nullopt)->rows;
  std::vector<velmor_model::GroupId> copies;
  // The original is also called Top and stands at the top level, so it is told apart by its id.
  for (const auto& g : imported)
    if (g.name == "Top" && g.id != top.id) copies.push_back(g.id);
  ASSERT_EQ(copies.size(), 2u);
  // Each copy's charts combine with charts of that copy only.
  for (const auto& copy : copies) {
    EXPECT_EQ(parejas(b.store, copy), expected);
    // The outside partners came along under one contact named as theirs.
    const auto contacts = b.store.list_contacts(copy)->rows;
    // Zoe's contact lands in the copy's top group, although some of the charts that use her belong
    // to Ciro in the subgroup.
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[2].name, "Zoe");
    const auto zoe_charts = b.store.list_charts(contacts[2].id)->rows;
    // Zoe's natal is written three times in the file: for Ana's composite, for Ciro's Davison and
    // inside Zoe's own composite. Only one chart is made from the three, so with the composite she
    // has two.
    ASSERT_EQ(zoe_charts.size(), 2u);
  }
}

// A combining chart with no partner key can still be read, and it is the import that refuses it.
// The two natal charts in the same file are valid, yet they are not kept either.
TEST(GroupFiles, AnOldFileWithACombiningChartIsRefusedWhole) {
  Biblioteca b;
  const std::string bd = platform_json::to_compact(velmor_model_testkit::lima_1990());
  const fs::path file = b.home.root() / "viejo.json";
  app_test::escribir(file, R"({"name": "Viejo", "contacts": [{"name": "Ana", "charts": [{"label": "n", "birth_data": )" +
                               bd + R"(}]}], "subgroups": [{"name": "Sub", "contacts": [{"name": "Beto", "charts": [
      {"label": "n2", "birth_data": )" + bd + R"(}, {"label": "la sinastría", "kind": "synastry", "birth_data": )" + bd +
                               "}]}]}]}");
  const std::string before = filas(b);
  auto f = p::read_group_file(file);
  ASSERT_TRUE(f) << f.error();
  auto r = p::import_group_into(b.store, std::nullopt, *f);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "grupo «Viejo» › «Sub», contacto «Beto», carta «la sinastría»: una carta Synastry sin la carta con que "
            "combina (un archivo de antes de que se guardara): no se importó nada");
  EXPECT_EQ(filas(b), before);
}

TEST(GroupFiles, ExportThenReimportKeepsWhatAPersonEntered) {
  Biblioteca b;
  const auto top = *b.store.create_group(std::nullopt, "Top", std::nullopt);
  const auto sub_b = *b.store.create_group(top.id, "beta", std::nullopt);
  const auto sub_a = *b.store.create_group(top.id, "Alfa", std::nullopt);
  // Set by SQL so that the store's order and the order by name disagree: by name Alfa would come
  // before beta.
  ASSERT_EQ(b.sql("UPDATE groups SET sort_order = 5 WHERE name = 'Alfa'"), "");
  const auto ana = *b.store.create_contact(top.id, "Ana", std::nullopt);
  // Differs from the default config in two fields, so a config dropped on the way and filled in
  // again with defaults would be noticed.
  velmor_model::StoredChartConfig koch;
  koch.house_system = velmor_model::HouseSystem::Koch;
  koch.include_lilith = true;
  auto bd2 = velmor_model_testkit::lima_1990();
  bd2.year = 2001;
  ASSERT_TRUE(b.store.create_chart(ana.id, ChartKind::SolarReturn, "rs", bd2, koch, std::nullopt));
  ASSERT_TRUE(b.store.create_chart(ana.id, ChartKind::Natal, "natal", velmor_model_testkit::lima_1990(), {}, std::nullopt));
  // The two charts may be created within the same millisecond. Moving natal 10 ms later settles
  // their order, and the solar return comes first in the export.
  ASSERT_EQ(b.sql("UPDATE charts SET created_at_ms = created_at_ms + 10 WHERE label = 'natal'"), "");
  ASSERT_TRUE(b.store.create_contact(sub_a.id, "en alfa", std::nullopt));
  ASSERT_TRUE(b.store.create_contact(sub_b.id, "en beta", std::nullopt));

  auto f = p::build_group_export(b.store, top.id, top.name);
  ASSERT_TRUE(f) << f.error();
  // The store's order: beta (sort order 0) before Alfa (5).
  ASSERT_EQ(f->subgroups.size(), 2u);
  EXPECT_EQ(f->subgroups[0].name, "beta");
  const fs::path file = b.home.root() / "export.json";
  ASSERT_TRUE(p::write_group_file(file, *f));
  auto keys = app_test::python(b.home.root(), app_test::kClavesEnOrden, {file.string()});
  ASSERT_EQ(keys.status, 0) << keys.text;
  // The key list ends at config: neither chart combines, so no partner key is written.
  EXPECT_NE(keys.text.find("label,kind,birth_data,config\n"), std::string::npos);
  EXPECT_TRUE(keys.text.ends_with("name,contacts,subgroups\n")) << keys.text;
  const std::string text = app_test::leer(file);
  EXPECT_TRUE(text.starts_with("{\n  \"name\": \"Top\",\n  \"contacts\": [\n    {\n      \"name\": \"Ana\",\n"));
  EXPECT_TRUE(text.ends_with("\n}")) << text.substr(text.size() - 20);

  const auto dest = *b.store.create_group(std::nullopt, "Destino", std::nullopt);
  ASSERT_TRUE(p::import_group_into(b.store, dest.id, *p::read_group_file(file)));
  const auto imported = b.store.list_groups(dest.id)->rows.at(0);
  auto again = p::build_group_export(b.store, imported.id, imported.name);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->contacts, f->contacts);
  ASSERT_EQ(again->contacts[0].charts.size(), 2u);
  EXPECT_EQ(again->contacts[0].charts[0].kind, ChartKind::SolarReturn);
  EXPECT_EQ(again->contacts[0].charts[0].config, koch);
  // Imported groups get sort order 0, so the siblings now list by name.
  ASSERT_EQ(again->subgroups.size(), 2u);
  EXPECT_EQ(again->subgroups[0].name, "Alfa");
  // beta was first in the first export and is second in this one. It is compared with its old
  // self, so only its position may have changed.
  EXPECT_EQ(again->subgroups[1], f->subgroups[0]);
  // The file has no sort order, so the 5 given to Alfa is not carried over. DISTINCT gives a
  // single row only if both subgroups have the same value.
  EXPECT_EQ(b.sql("SELECT DISTINCT sort_order FROM groups WHERE parent_id = '" + imported.id.to_string() + "'"), "0\n");
}

// An export that cannot read part of the group fails as a whole and names the row, instead of
// writing a file with a contact missing that would pass for complete.
TEST(GroupFiles, ExportNeverLacksPartOfTheGroup) {
  Biblioteca b;
  const auto g = *b.store.create_group(std::nullopt, "G", std::nullopt);
  ASSERT_TRUE(b.store.create_contact(g.id, "Bien", std::nullopt));
  // Inserted behind the store's back, to have a contact row that the store cannot read back.
  ASSERT_EQ(b.sql("INSERT INTO contacts (id, group_id, name, notes, created_at_ms) VALUES "
                  "('01arz3ndektsv4rrffq69g5fav', '" + g.id.to_string() + "', 'Dañada', NULL, 0)"),
            "");
  const std::string rowid = b.sql("SELECT rowid FROM contacts WHERE name = 'Dañada'");
  auto f = p::build_group_export(b.store, g.id, g.name);
  ASSERT_FALSE(f);
  // The query's text ends in a newline, which is cut off before the row number is compared.
  EXPECT_TRUE(f.error().starts_with("contact row " + rowid.substr(0, rowid.size() - 1) + ": ")) << f.error();

  // A failed write over an export leaves the old one whole.
  const fs::path old = b.home.root() / "viejo.json";
  const p::GroupFile small{"Viejo", {}, {}};
  ASSERT_TRUE(p::write_group_file(old, small));
  const std::string bytes = app_test::leer(old);
  // Uses a regular file as if it were a directory. That fails for any user, root included, which a
  // test based on permissions would not.
  const fs::path through_file = old / "nuevo.json";
  auto r = p::write_group_file(through_file, p::GroupFile{"Nuevo", {}, {}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "\"" + through_file.string() + "\": Not a directory");
  EXPECT_EQ(app_test::leer(old), bytes);
}

// The groups of a file in file order, each with its contacts and charts.
std::string grupos_de(const p::GroupFile& f, int depth = 0) {
  // One line per group, as in "G: Ana(an)\n  Sub: Beto(bien)\n": the number of lines is the number
  // of groups in the file, which the loop test relies on.
  std::string out = std::string(depth * 2, ' ') + f.name + ":";
  for (const auto& c : f.contacts) {
    out += " " + c.name + "(";
    // The comma is left out right after the opening bracket, so two charts give Ana(a1,a2).
    for (const auto& h : c.charts) out += (out.back() == '(' ? "" : ",") + h.label;
    out += ")";
  }
  out += "\n";
  for (const auto& sub : f.subgroups) out += grupos_de(sub, depth + 1);
  return out;
}

// Once G0 is moved below the last group, every group has a parent and following subgroups never
// reaches an end. The export has to stop when it meets a group it already holds.
TEST(GroupFiles, AGroupTreeWithALoopExportsEachGroupOnce) {
  struct Caso {
    int groups;  // G0 › G1 › … with G0 then moved below the last
    std::string file;
  };
  const Caso casos[] = {
      {2, "G0: c0()\n  G1: c1()\n"},
      {3, "G0: c0()\n  G1: c1()\n    G2: c2()\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.groups);
    Biblioteca b;
    std::vector<velmor_model::Group> gs;
    for (int i = 0; i < c.groups; ++i) {
      // Each group goes under the one made before it, which gives a single chain.
      gs.push_back(*b.store.create_group(i == 0 ? std::nullopt : std::optional(gs.back().id),
                                         "G" + std::to_string(i), std::nullopt));
      ASSERT_TRUE(b.store.create_contact(gs.back().id, "c" + std::to_string(i), std::nullopt));
    }
    ASSERT_TRUE(b.store.move_group(gs[0].id, gs.back().id));
    auto f = p::build_group_export(b.store, gs[0].id, gs[0].name);
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(grupos_de(*f), c.file);
    // From the last group the loop reads the other way round.
    auto from_last = p::build_group_export(b.store, gs.back().id, gs.back().name);
    ASSERT_TRUE(from_last) << from_last.error();
    const std::string last = grupos_de(*from_last);
    // Starting from G2 in the longer case, the walk goes to G0 and then G1, so the text differs
    // but the number of lines must be the same.
    EXPECT_EQ(last.substr(0, 4), "G" + std::to_string(c.groups - 1) + ": ");
    EXPECT_EQ(std::count(c.file.begin(), c.file.end(), '\n'), std::count(last.begin(), last.end(), '\n'));
  }
}

// Leaving a chart out can take others with it, so one deletion reaches further than the charts
// that named it. The export still succeeds and returns the labels it dropped through the last
// argument, which other callers omit.
TEST(GroupFiles, ACombiningChartWhosePartnerWasDeletedIsLeftOut) {
  Biblioteca b;
  const auto g = *b.store.create_group(std::nullopt, "G", std::nullopt);
  const auto sub = *b.store.create_group(g.id, "Sub", std::nullopt);
  const auto otro = *b.store.create_group(std::nullopt, "Otro", std::nullopt);
  const auto ana = *b.store.create_contact(g.id, "Ana", std::nullopt);
  const auto beto = *b.store.create_contact(sub.id, "Beto", std::nullopt);
  const auto zoe = *b.store.create_contact(otro.id, "Zoe", std::nullopt);
  const auto mk = [&](const velmor_model::ContactId& c, ChartKind k, const char* label,
                      std::optional<velmor_model::ChartId> rel = std::nullopt) {
    return b.store.create_chart(c, k, label, velmor_model_testkit::lima_1990(), {}, rel)->id;
  };
  const auto an = mk(ana.id, ChartKind::Natal, "an");
  const auto bn = mk(beto.id, ChartKind::Natal, "bn");
  const auto zn = mk(zoe.id, ChartKind::Natal, "zn");
  const auto zc = mk(zoe.id, ChartKind::Composite, "zc", zn);
  const auto ps = mk(ana.id, ChartKind::Synastry, "ps", bn);
  mk(ana.id, ChartKind::Composite, "sobre ps", ps);  // its partner is left out, so it is too
  mk(ana.id, ChartKind::Synastry, "fuera", zc);      // an outside partner whose own partner goes
  mk(beto.id, ChartKind::Davison, "bien", an);
  // Deleting bn leaves ps without a partner, and sobre ps goes with it. Deleting zn leaves zc
  // without one, so fuera cannot be written out whole.
  ASSERT_TRUE(b.store.delete_chart(bn));
  ASSERT_TRUE(b.store.delete_chart(zn));

  std::vector<std::string> left_out;
  auto f = p::build_group_export(b.store, g.id, g.name, &left_out);
  ASSERT_TRUE(f) << f.error();
  // Only charts of the exported group are named: zc is also without a partner, but it belongs to
  // Zoe, outside the group.
  EXPECT_EQ(left_out, (std::vector<std::string>{"ps", "sobre ps", "fuera"}));
  EXPECT_EQ(grupos_de(*f), "G: Ana(an)\n  Sub: Beto(bien)\n");
  ASSERT_TRUE(f->subgroups[0].contacts[0].charts[0].partner);
  // Place 0 is an, the first chart in the file. Place 0 is a real partner and must not be taken
  // for none.
  EXPECT_EQ(f->subgroups[0].contacts[0].charts[0].partner->place, 0u);

  const fs::path file = b.home.root() / "g.json";
  ASSERT_TRUE(p::write_group_file(file, *f));
  auto back = p::read_group_file(file);
  ASSERT_TRUE(back) << back.error();
  ASSERT_TRUE(p::import_group_into(b.store, otro.id, *back));
  const auto copy = b.store.list_groups(otro.id)->rows.at(0);
  // Zoe does not appear although she is in Otro: arbol lists the contacts of the groups below the
  // parent, not those of the parent itself.
  EXPECT_EQ(arbol(b.store, otro.id), "G G 0\n  C Ana\n    H an Natal\n  G Sub 0\n    C Beto\n      H bien Davison\n");
  EXPECT_EQ(parejas(b.store, copy.id), "bien -> an " + platform_json::to_compact(velmor_model_testkit::lima_1990()) +
                                           "\n");
}

// A natal chart needs no partner, but a partner key on one is checked just as strictly as on a
// synastry.
TEST(GroupFiles, ThePartnerKeyIsCheckedForEveryKind) {
  Biblioteca b;
  const std::string bd = platform_json::to_compact(velmor_model_testkit::lima_1990());
  const fs::path file = b.home.root() / "clave.json";
  struct Caso {
    std::string partner;
    std::string error;  // after the quoted path for a read error, else the import's
    bool read_error;
  };
  const std::string donde = "grupo «G», contacto «Ana», carta «x»: ";
  // The file has n at place 0 and x at place 1, so 2 is the first place past the end and 1 is x
  // itself. 18446744073709551615 is the largest 64-bit unsigned value and must not wrap round to a
  // valid place. A negative number, a fraction or a quoted number is no place at all and already
  // fails on reading.
  const Caso casos[] = {
      {"2", donde + "su pareja es la carta 2 del archivo, que no existe", false},
      {"18446744073709551615", donde + "su pareja es la carta 18446744073709551615 del archivo, que no existe", false},
      {"1", donde + "su pareja es ella misma", false},
      {R"({"contact": "Fuera", "chart": {"label": "f", "birth_data": )" + bd + R"(, "partner": 7}})",
       "grupo «G», contacto «Ana», carta «x» (pareja de fuera), contacto «Fuera», carta «f»: su pareja es la carta 7 "
       "del archivo, que no existe",
       false},
      {"-1", "", true},
      {"1.5", "", true},
      {"\"0\"", "", true},
  };
  const std::string before = filas(b);
  for (const char* kind : {"natal", "synastry"}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(kind + (" " + c.partner));
      app_test::escribir(file, R"({"name": "G", "contacts": [{"name": "Ana", "charts": [{"label": "n", "birth_data": )" +
                                   bd + R"(}, {"label": "x", "kind": ")" + kind + R"(", "birth_data": )" + bd +
                                   R"(, "partner": )" + c.partner + "}]}]}");
      auto f = p::read_group_file(file);
      if (c.read_error) {
        ASSERT_FALSE(f);
        EXPECT_TRUE(f.error().starts_with("\"" + file.string() + "\": ")) << f.error();
        continue;
      }
      ASSERT_TRUE(f) << f.error();
      auto r = p::import_group_into(b.store, std::nullopt, *f);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(filas(b), before);
    }
  }
  // A natal chart with a partner that names another chart imports as a natal chart.
  app_test::escribir(file, R"({"name": "G", "contacts": [{"name": "Ana", "charts": [{"label": "n", "birth_data": )" +
                               bd + R"(, "partner": 1}, {"label": "x", "birth_data": )" + bd + "}]}]}");
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *p::read_group_file(file)));
  // Both charts have no related chart: the valid partner key on the natal chart was checked and
  // then dropped.
  EXPECT_EQ(b.sql("SELECT count(*) FROM charts WHERE related_chart_id IS NULL"), "2\n");
}

TEST(GroupFiles, ACycleOfPartnersIsRefusedNamingAChartInIt) {
  Biblioteca b;
  // Fills in only the place, the form for a partner inside the same file. The contact name and
  // chart stay empty because they serve for outside partners.
  const auto syn = [](std::string label, std::uint64_t place) {
    auto c = natal(std::move(label), ChartKind::Synastry);
    c.partner = p::ChartPartner{place, {}, {}};
    return c;
  };
  // The first chart that waits leads into the cycle without being in it.
  const p::GroupFile f{"G",
                       {p::ContactFile{"Ana", {syn("antes", 1), natal("n")}},
                        p::ContactFile{"Beto", {syn("uno", 3), syn("dos", 4), syn("tres", 2)}}},
                       {}};
  // By place, antes is 0 and names n at 1. The cycle is uno at 2, which names dos at 3, which
  // names tres at 4, which names uno again, so none of the three can be created before its
  // partner.
  const std::string before = filas(b);
  auto r = p::import_group_into(b.store, std::nullopt, f);
  ASSERT_FALSE(r);
  // The error names one chart of the cycle, the first of the three in file order, with the full
  // path to it.
  EXPECT_EQ(r.error(), "grupo «G», contacto «Beto», carta «uno»: sus cartas combinadas forman un ciclo");
  EXPECT_EQ(filas(b), before);
}

}  // namespace
