// Deleting from the tree: one store transaction, all or nothing; a failure
// part-way leaves every row and says so; the tabs of the charts deleted
// close. Rows counted with python3's sqlite3 on the library file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "nav_biblioteca.hpp"

namespace nav_borrado_prueba {
namespace {

using namespace nav_prueba;
using B = nav_prueba::Biblioteca;

// A top-level group "Grande" of `n` contacts with one chart each, written in
// one transaction; gives the group.
velmor_model::GroupId grande(const B& b, int n) {
  const auto& s = *b.m.store;
  auto tx = s.begin_transaction();
  EXPECT_TRUE(tx);
  const auto g = s.create_group(std::nullopt, "Grande", std::nullopt)->id;
  for (int i = 0; i < n; ++i) {
    const auto c = s.create_contact(g, fmt::format("Persona {}", i), std::nullopt);
    EXPECT_TRUE(s.create_chart(c->id, velmor_model::ChartKind::Natal, fmt::format("natal {}", i),
                               velmor_model_testkit::lima_1990(), {}, std::nullopt));
  }
  EXPECT_TRUE(tx->commit());
  return g;
}

std::vector<std::optional<std::string>> claves_de_pestanas(const mdl::Model& m) {
  std::vector<std::optional<std::string>> out;
  for (const auto& t : m.tabs) out.push_back(t.key);
  return out;
}

// Each way of failing lands at another point of the deletion: before its
// first statement (another connection's write lock, past the busy wait),
// inside one (the statement time limit), and at its last, after the
// contacts and charts went inside the transaction (a trigger of the test's
// own that refuses the group's row).
TEST(NavDelete, AFailureAnywhereDeletesNothingAndSaysWhy) {
  struct Caso {
    const char* name;
    std::function<std::function<void()>(B&)> preparar;  // returns what undoes it
    const char* why;
  };
  const std::vector<Caso> casos = {
      {"another connection holds the write lock",
       [](B& b) -> std::function<void()> {
         auto other = velmor_store::Store::open(b.hogar.cfg_dir() / "velmor.db");
         EXPECT_TRUE(other);
         auto tx = std::make_shared<std::optional<velmor_store::Transaction>>();
         auto begun = other->begin_transaction();
         EXPECT_TRUE(begun);
         tx->emplace(std::move(*begun));
         return [tx, other = std::move(*other)] { tx->reset(); };
       },
       "database is locked"},
      {"the statement time limit stops it",
       [](B& b) -> std::function<void()> {
         b.m.store->set_statement_time_limit(std::chrono::milliseconds(0));
         return [&b] { b.m.store->set_statement_time_limit(std::chrono::milliseconds(velmor_store::kStatementTimeLimitMs)); };
       },
       "interrupted: "},
      {"its last statement fails",
       [](B& b) -> std::function<void()> {
         EXPECT_EQ(b.sql("CREATE TRIGGER no_grande BEFORE DELETE ON groups WHEN old.name = 'Grande' "
                         "BEGIN SELECT RAISE(ABORT, 'grupo retenido'); END"),
                   "");
         return [] {};
       },
       "grupo retenido"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.name);
    B b;
    const auto g = grande(b, 2000);
    nav_ops::refresh_nav(b.m);
    const std::string antes = b.conteos();
    const std::string una = b.sql("SELECT id FROM charts WHERE label = 'natal 7'");
    nav_ops::do_cargar(b.m, una.substr(0, una.size() - 1));
    const auto pestanas = claves_de_pestanas(b.m);
    b.m.selected = B::g(g);
    const auto deshacer = caso.preparar(b);
    nav_ops::delete_selected(b.m);
    deshacer();
    EXPECT_EQ(b.conteos(), antes);
    const std::string status = b.m.status.value_or("");
    EXPECT_TRUE(status.starts_with("eliminar: no se eliminó nada: ")) << status;
    EXPECT_NE(status.find(caso.why), std::string::npos) << status;
    EXPECT_EQ(b.m.notice, std::nullopt);
    EXPECT_EQ(b.m.selected, B::g(g));
    EXPECT_EQ(claves_de_pestanas(b.m), pestanas);
    EXPECT_NE(b.m.node(B::g(g)), nullptr);
    // Nothing of the deletion's own is left in the schema either.
    EXPECT_EQ(b.sql("SELECT count(*) FROM sqlite_master WHERE name = 'velmor_branch_related'"), "0\n");
  }
}

// The tabs of every chart a deletion removed close, whichever node went; the
// others stay, and the current one stays current when it is not among them.
TEST(NavDelete, TheTabsOfTheChartsDeletedClose) {
  struct Caso {
    const char* name;
    std::function<std::string(B&)> borrar;  // the key to delete
    std::function<std::string(const B&)> actual;  // the chart id of the tab made current before
    std::function<std::vector<std::optional<std::string>>(const B&)> quedan;
    std::function<std::optional<std::string>(const B&)> actual_despues;
  };
  const std::vector<Caso> casos = {
      {"a group with a subgroup, the current tab outside it", [](const B& b) { return B::g(b.familia); },
       [](const B& b) { return b.sola_natal; },
       [](const B& b) { return std::vector<std::optional<std::string>>{std::nullopt, b.sola_natal}; },
       [](const B& b) { return std::optional(b.sola_natal); }},
      {"a group, the current tab in its subgroup", [](const B& b) { return B::g(b.familia); },
       [](const B& b) { return b.luis_natal; },
       [](const B& b) { return std::vector<std::optional<std::string>>{std::nullopt, b.sola_natal}; },
       [](const B& b) { return std::optional(b.sola_natal); }},
      {"a contact", [](const B& b) { return B::c(b.ana); }, [](const B& b) { return b.ana_retorno; },
       [](const B& b) { return std::vector<std::optional<std::string>>{std::nullopt, b.luis_natal, b.sola_natal}; },
       [](const B& b) { return std::optional(b.luis_natal); }},
      {"a group none of whose charts is open",
       [](B& b) {
         const auto otro = b.m.store->create_group(std::nullopt, "Otro", std::nullopt)->id;
         b.carta(b.m.store->create_contact(otro, "Nadie", std::nullopt)->id, "natal Nadie", 4);
         nav_ops::refresh_nav(b.m);
         return B::g(otro);
       },
       [](const B& b) { return b.ana_retorno; },
       [](const B& b) {
         return std::vector<std::optional<std::string>>{std::nullopt, b.ana_natal, b.ana_retorno, b.luis_natal,
                                                        b.sola_natal};
       },
       [](const B& b) { return std::optional(b.ana_retorno); }},
      {"a chart alone", [](const B& b) { return B::h(b.luis_natal); }, [](const B& b) { return b.ana_natal; },
       [](const B& b) {
         return std::vector<std::optional<std::string>>{std::nullopt, b.ana_natal, b.ana_retorno, b.sola_natal};
       },
       [](const B& b) { return std::optional(b.ana_natal); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.name);
    B b;
    for (const std::string& id : {b.ana_natal, b.ana_retorno, b.luis_natal, b.sola_natal}) nav_ops::do_cargar(b.m, id);
    nav_ops::do_cargar(b.m, caso.actual(b));
    std::vector<std::string> etiquetas;  // of the tabs, by chart id
    for (const auto& t : b.m.tabs) etiquetas.push_back(t.chart.id.to_string() + " " + t.chart.label);
    b.m.selected = caso.borrar(b);
    nav_ops::delete_selected(b.m);
    EXPECT_EQ(b.m.status, std::nullopt) << *b.m.status;
    EXPECT_EQ(b.m.notice, "Elemento eliminado");
    EXPECT_EQ(claves_de_pestanas(b.m), caso.quedan(b));
    ASSERT_LT(b.m.active_tab, b.m.tabs.size());
    EXPECT_EQ(b.m.tabs[b.m.active_tab].key, caso.actual_despues(b));
    EXPECT_EQ(b.m.chart.id.to_string(), caso.actual_despues(b).value_or(""));
    // The tabs that stay keep their charts whole.
    for (const auto& t : b.m.tabs)
      EXPECT_NE(std::find(etiquetas.begin(), etiquetas.end(), t.chart.id.to_string() + " " + t.chart.label),
                etiquetas.end())
          << t.chart.label;
  }
}

// A deletion large enough for the index it builds for itself, and one too
// small for it: the rows under the node go, a chart elsewhere that combined
// with one of them loses its link (the schema's ON DELETE SET NULL), and the
// schema is as it was.
TEST(NavDelete, AGroupGoesWholeAndTheSchemaStaysAsItWas) {
  for (const int n : {3, 40}) {
    SCOPED_TRACE(n);
    B b;
    const auto g = grande(b, n);
    const auto& s = *b.m.store;
    const auto sub = s.create_group(g, "Dentro", std::nullopt)->id;
    const auto c = s.create_contact(sub, "Honda", std::nullopt)->id;
    const std::string natal = b.carta(c, "natal Honda", 3);
    const auto fuera = s.create_chart(b.sola, velmor_model::ChartKind::Synastry, "sinastría Sola",
                                      velmor_model_testkit::lima_1990(), {}, *velmor_model::ChartId::from_str(natal));
    ASSERT_TRUE(fuera);
    const std::string esquema = b.sql("SELECT type, name FROM sqlite_master ORDER BY name");
    nav_ops::refresh_nav(b.m);
    b.m.selected = B::g(g);
    nav_ops::delete_selected(b.m);
    EXPECT_EQ(b.m.status, std::nullopt) << *b.m.status;
    EXPECT_EQ(b.m.notice, "Elemento eliminado");
    EXPECT_EQ(b.conteos(), "2|3|5\n");
    EXPECT_EQ(b.sql("SELECT count(*) FROM charts WHERE related_chart_id IS NOT NULL"), "0\n");
    EXPECT_EQ(b.sql("SELECT type, name FROM sqlite_master ORDER BY name"), esquema);
    EXPECT_EQ(b.m.node(B::g(g)), nullptr);
  }
}

}  // namespace
}  // namespace nav_borrado_prueba
