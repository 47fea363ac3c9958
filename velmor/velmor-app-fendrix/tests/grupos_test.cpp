#include <gtest/gtest.h>

#include <filesystem>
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

struct Biblioteca {
  app_test::HogarTemporal home;
  velmor_store::Store store = *velmor_app_fendrix::library::open_store().store;

  std::string sql(const std::string& query) const { return app_test::sql(home, query); }
  std::string conteos() const {
    return sql("SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM contacts), (SELECT count(*) FROM charts)");
  }
};

p::GroupChartFile natal(std::string label, ChartKind kind = ChartKind::Natal) {
  return {std::move(label), kind, velmor_model_testkit::lima_1990(), {}};
}

// The groups, contacts and charts under `parent`, as the store lists them.
std::string arbol(const velmor_store::Store& s, const std::optional<velmor_model::GroupId>& parent, int depth = 0) {
  std::string out;
  const auto groups = s.list_groups(parent)->rows;
  for (const auto& g : groups) {
    out += std::string(depth * 2, ' ') + "G " + g.name + " " + std::to_string(g.sort_order) + "\n";
    const auto contacts = s.list_contacts(g.id)->rows;
    for (const auto& c : contacts) {
      out += std::string(depth * 2 + 2, ' ') + "C " + c.name + "\n";
      const auto charts = s.list_charts(c.id)->rows;
      for (const auto& h : charts)
        out += std::string(depth * 2 + 4, ' ') + "H " + h.label + " " + velmor_model::display(h.kind) + "\n";
    }
    out += arbol(s, g.id, depth + 1);
  }
  return out;
}

TEST(GroupFiles, ExportOfAnEmptyGroupAndItsImport) {
  Biblioteca b;
  const auto g = *b.store.create_group(std::nullopt, "Vacío", std::nullopt);
  auto f = p::build_group_export(b.store, g.id, g.name);
  ASSERT_TRUE(f) << f.error();
  const fs::path file = b.home.root() / "vacio.json";
  ASSERT_TRUE(p::write_group_file(file, *f));
  EXPECT_EQ(app_test::leer(file), "{\n  \"name\": \"Vacío\",\n  \"contacts\": [],\n  \"subgroups\": []\n}");
  auto back = p::read_group_file(file);
  ASSERT_TRUE(back) << back.error();
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *back));
  EXPECT_EQ(b.conteos(), "2|0|0\n");

  app_test::escribir(file, R"({"name": "Solo nombre"})");
  ASSERT_TRUE(p::import_group_into(b.store, std::nullopt, *p::read_group_file(file)));
  EXPECT_EQ(b.sql("SELECT count(*) FROM groups WHERE name = 'Solo nombre'"), "1\n");
}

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
  EXPECT_EQ(arbol(b.store, std::nullopt), "G G 0\n  C Sin cartas\n  C Una\n    H X Natal\n");
  EXPECT_EQ(b.sql("SELECT config_json = (SELECT config_json FROM charts LIMIT 1) FROM charts"), "1\n");
  auto stored = b.store.list_all_charts()->rows.at(0);
  EXPECT_EQ(stored.config, velmor_model::StoredChartConfig::default_config());

  // A contact without a name: a read error naming it, and nothing created.
  const std::string before = b.conteos();
  app_test::escribir(file, R"({"name": "G", "contacts": [{"charts": []}]})");
  auto bad = p::read_group_file(file);
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().starts_with("\"" + file.string() + "\": missing field `name` at line 1 column "))
      << bad.error();
  EXPECT_EQ(b.conteos(), before);

  auto missing = p::read_group_file(b.home.root() / "no-existe.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "\"" + (b.home.root() / "no-existe.json").string() + "\": No such file or directory");
}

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

TEST(GroupFiles, ImportStopsAtTheFirstStoreError) {
  Biblioteca b;
  const p::GroupFile f{"G",
                       {p::ContactFile{"Ana", {natal("a1"), natal("a2")}},
                        p::ContactFile{"Beto", {natal("b1"), natal("b2 sinastría", ChartKind::Synastry), natal("b3")}},
                        p::ContactFile{"Ciro", {natal("c1")}}},
                       {p::GroupFile{"Nunca", {}, {}}}};
  auto r = p::import_group_into(b.store, std::nullopt, f);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "model invariant: chart Synastry requiere related_chart_id pero recibió None");
  EXPECT_EQ(arbol(b.store, std::nullopt), "G G 0\n  C Ana\n    H a1 Natal\n    H a2 Natal\n  C Beto\n    H b1 Natal\n");
}

TEST(GroupFiles, ExportThenReimportKeepsWhatAPersonEntered) {
  Biblioteca b;
  const auto top = *b.store.create_group(std::nullopt, "Top", std::nullopt);
  const auto sub_b = *b.store.create_group(top.id, "beta", std::nullopt);
  const auto sub_a = *b.store.create_group(top.id, "Alfa", std::nullopt);
  ASSERT_EQ(b.sql("UPDATE groups SET sort_order = 5 WHERE name = 'Alfa'"), "");
  const auto ana = *b.store.create_contact(top.id, "Ana", std::nullopt);
  velmor_model::StoredChartConfig koch;
  koch.house_system = velmor_model::HouseSystem::Koch;
  koch.include_lilith = true;
  auto bd2 = velmor_model_testkit::lima_1990();
  bd2.year = 2001;
  ASSERT_TRUE(b.store.create_chart(ana.id, ChartKind::SolarReturn, "rs", bd2, koch, std::nullopt));
  ASSERT_TRUE(b.store.create_chart(ana.id, ChartKind::Natal, "natal", velmor_model_testkit::lima_1990(), {}, std::nullopt));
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
  EXPECT_EQ(again->subgroups[1], f->subgroups[0]);
  EXPECT_EQ(b.sql("SELECT DISTINCT sort_order FROM groups WHERE parent_id = '" + imported.id.to_string() + "'"), "0\n");
}

TEST(GroupFiles, ExportNeverLacksPartOfTheGroup) {
  Biblioteca b;
  const auto g = *b.store.create_group(std::nullopt, "G", std::nullopt);
  ASSERT_TRUE(b.store.create_contact(g.id, "Bien", std::nullopt));
  ASSERT_EQ(b.sql("INSERT INTO contacts (id, group_id, name, notes, created_at_ms) VALUES "
                  "('01arz3ndektsv4rrffq69g5fav', '" + g.id.to_string() + "', 'Dañada', NULL, 0)"),
            "");
  const std::string rowid = b.sql("SELECT rowid FROM contacts WHERE name = 'Dañada'");
  auto f = p::build_group_export(b.store, g.id, g.name);
  ASSERT_FALSE(f);
  EXPECT_TRUE(f.error().starts_with("contact row " + rowid.substr(0, rowid.size() - 1) + ": ")) << f.error();

  // A failed write over an export leaves the old one whole.
  const fs::path old = b.home.root() / "viejo.json";
  const p::GroupFile small{"Viejo", {}, {}};
  ASSERT_TRUE(p::write_group_file(old, small));
  const std::string bytes = app_test::leer(old);
  const fs::path through_file = old / "nuevo.json";
  auto r = p::write_group_file(through_file, p::GroupFile{"Nuevo", {}, {}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "\"" + through_file.string() + "\": Not a directory");
  EXPECT_EQ(app_test::leer(old), bytes);
}

}  // namespace
