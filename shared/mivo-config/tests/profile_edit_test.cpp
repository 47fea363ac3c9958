// Editing the AI profiles: every edge case as one table. A case runs an
// operation on a starting section and compares its answer and the whole
// section afterwards; cases answering false or nothing expect the section
// unchanged.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mivo_config/ai.hpp"

namespace mc = mivo_config;

namespace {

// Each field carries its own letter and the tag, as in "k-B" for the key of B, so a value that
// lands in the wrong field or profile shows in the comparison.
mc::LlmSettings setting_profile_edit(const std::string& tag) { return {"b-" + tag, "m-" + tag, "k-" + tag, "e-" + tag, "a-" + tag}; }

mc::AiConfig section(std::vector<std::string> names, std::string principal = "",
                     std::map<std::string, std::string> por_rol = {},
                     std::map<std::string, std::string> por_app = {}) {
  mc::AiConfig ai;
  ai.llm = setting_profile_edit("principal");
  // Left empty, the principal goes by the label "principal", as the names listed in the first case
  // show.
  ai.principal_nombre = std::move(principal);
  for (const auto& n : names) ai.ias.push_back({n, setting_profile_edit(n)});
  ai.por_rol = std::move(por_rol);
  ai.por_app = std::move(por_app);
  return ai;
}

// The principal's label comes first, followed by the entries in their order.
std::string names_of(const mc::AiConfig& ai) {
  std::string out;
  for (const auto& n : ai.nombres()) out += (out.empty() ? "" : ",") + n;
  return out;
}

std::string answer(bool b) { return b ? "true" : "false"; }
std::string answer(const std::optional<std::string>& s) { return s ? *s : "none"; }

}  // namespace

TEST(ProfileEditing, EveryEdgeCase) {
  struct Case {
    const char* what;
    mc::AiConfig before;
    std::function<std::string(mc::AiConfig&)> op;
    std::string expected;
    // Applied to a fresh copy of before, never to the section the operation worked on.
    std::function<void(mc::AiConfig&)> change;  // empty: the section stays as it was
  };
  const std::vector<Case> cases = {
      {"agregar_ia three times, then nombres", mc::AiConfig{},
       [](mc::AiConfig& ai) {
         // One call per statement, since the operands of + may be evaluated in either order and
         // each call changes the section. The first name is free as it is; the numbers then start
         // at 2.
         std::string a = ai.agregar_ia();
         a += "|" + ai.agregar_ia();
         a += "|" + ai.agregar_ia();
         return a + " " + names_of(ai);
       },
       "IA|IA 2|IA 3 principal,IA,IA 2,IA 3",
       [](mc::AiConfig& ai) { ai.ias = {{"IA", {}}, {"IA 2", {}}, {"IA 3", {}}}; }},
      {"agregar_ia beside a principal called IA", section({}, "IA"), [](mc::AiConfig& ai) { return ai.agregar_ia(); },
       "IA 2", [](mc::AiConfig& ai) { ai.ias = {{"IA 2", {}}}; }},
      {"nombre_ia_unico of blanks, of a taken name, of a padded free one", section({"IA"}),
       [](mc::AiConfig& ai) {
         // A blank name falls back to "IA", which is taken here, so it becomes "IA 2". The
         // no-break space is trimmed like an ordinary blank. The call only proposes a name and
         // adds no entry.
         return ai.nombre_ia_unico(" \t") + "|" + ai.nombre_ia_unico("\u00A0Casa ");
       },
       "IA 2|Casa", {}},
      {"duplicar_ia twice copies the credential", section({"A", "B"}),
       [](mc::AiConfig& ai) {
         std::string a = answer(ai.duplicar_ia("B"));
         // "B copia" is taken by the first copy, so the second gets the number 2.
         return a + "|" + answer(ai.duplicar_ia("B"));
       },
       "B copia|B copia 2",
       [](mc::AiConfig& ai) {
         ai.ias.push_back({"B copia", setting_profile_edit("B")});
         // The second copy stands after the first, so copies go to the end of the list and not
         // right behind their source.
         ai.ias.push_back({"B copia 2", setting_profile_edit("B")});
       }},
      {"duplicar_ia of an unknown name", section({"A"}), [](mc::AiConfig& ai) { return answer(ai.duplicar_ia("Z")); },
       "none", {}},
      {"duplicar_ia of the principal", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.duplicar_ia("principal")); }, "principal copia",
       [](mc::AiConfig& ai) { ai.ias.push_back({"principal copia", setting_profile_edit("principal")}); }},
      {"eliminar_ia of the principal label", section({"A"}, "Casa"),
       [](mc::AiConfig& ai) { return answer(ai.eliminar_ia("Casa")); }, "false", {}},
      {"eliminar_ia of an unknown name", section({"A"}), [](mc::AiConfig& ai) { return answer(ai.eliminar_ia("Z")); },
       "false", {}},
      {"eliminar_ia drops the entry and the mappings to it",
       section({"A", "B", "C"}, "", {{"chat", "B"}, {"lectura", "C"}, {"B", "A"}}, {{"editor", "B"}}),
       [](mc::AiConfig& ai) { return answer(ai.eliminar_ia("B")); }, "true",
       [](mc::AiConfig& ai) {
         ai.ias.erase(ai.ias.begin() + 1);
         // Mappings are dropped by their value, not their key: "chat" pointed to B and goes, while
         // the role that happens to be called "B" points to A and stays.
         ai.por_rol = {{"B", "A"}, {"lectura", "C"}};
         ai.por_app = {};
       }},
      {"renombrar_ia to a padded free name rewrites the mappings",
       section({"A", "B"}, "", {{"chat", "B"}}, {{"editor", "B"}, {"otra", "A"}}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("B", "  C\t")); }, "true",
       [](mc::AiConfig& ai) {
         ai.ias[1].nombre = "C";
         // The mappings take the trimmed name "C", the same as the entry, or they would no longer
         // find it.
         ai.por_rol = {{"chat", "C"}};
         ai.por_app = {{"editor", "C"}, {"otra", "A"}};
       }},
      {"renombrar_ia to a taken name", section({"B", "C"}, "", {{"chat", "B"}}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("B", "C")); }, "false", {}},
      {"renombrar_ia to its own name", section({"B"}, "", {{"chat", "B"}}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("B", "B")); }, "true", {}},
      {"renombrar_ia to a blank or empty name", section({"B"}),
       [](mc::AiConfig& ai) {
         // The ideographic space counts as blank too. A blank name is refused here, while
         // nombre_ia_unico replaces it with "IA".
         std::string a = answer(ai.renombrar_ia("B", " \u3000"));
         return a + answer(ai.renombrar_ia("B", ""));
       },
       "falsefalse", {}},
      {"renombrar_ia of a name that selects nothing", section({"B"}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("Z", "Q")); }, "false", {}},
      {"renombrar_ia of the principal", section({"A"}, "", {{"chat", "principal"}}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("principal", "Casa")); }, "true",
       [](mc::AiConfig& ai) {
         // The principal is not in ias, so its new name goes into principal_nombre. The role
         // mapped to the default label "principal" has to follow it.
         ai.principal_nombre = "Casa";
         ai.por_rol = {{"chat", "Casa"}};
       }},
      {"renombrar_ia of an entry to the principal label", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.renombrar_ia("A", "principal")); }, "false", {}},
      {"set_ia_campo of the principal", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.set_ia_campo("principal", "backend", "gemini")); }, "true",
       [](mc::AiConfig& ai) { ai.llm.backend = "gemini"; }},
      {"set_ia_campo keeps blanks and reaches each of the four fields", section({"A"}),
       [](mc::AiConfig& ai) {
         // Values are stored as given, unlike names, which are trimmed. The fifth field, alcance,
         // keeps its "a-A".
         std::string a = answer(ai.set_ia_campo("A", "model", " m x "));
         a += answer(ai.set_ia_campo("A", "api_key", "k"));
         a += answer(ai.set_ia_campo("A", "endpoint", "e"));
         return a + answer(ai.set_ia_campo("A", "backend", "b"));
       },
       "truetruetruetrue", [](mc::AiConfig& ai) { ai.ias[0].llm = {"b", " m x ", "k", "e", "a-A"}; }},
      {"set_ia_campo of other field names", section({"A"}),
       [](mc::AiConfig& ai) {
         // Field names must match exactly, including case. The nombre is refused here; renaming
         // goes through renombrar_ia, which also checks for taken names and updates the mappings.
         std::string a = answer(ai.set_ia_campo("A", "alcance", "x"));
         a += answer(ai.set_ia_campo("A", "Model", "x"));
         return a + answer(ai.set_ia_campo("A", "nombre", "x"));
       },
       "falsefalsefalse", {}},
      {"set_ia_campo of an unknown profile", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.set_ia_campo("Z", "backend", "x")); }, "false", {}},
      {"hacer_principal swaps, and mappings follow the names",
       section({"A", "B", "C"}, "", {{"x", "B"}, {"y", "principal"}}),
       [](mc::AiConfig& ai) {
         const std::string ok = answer(ai.hacer_principal("B"));
         // Addresses are compared, so a profile with equal contents in another place would not
         // pass. No mapping is rewritten by the swap: "x" still says B, which is now the
         // principal, and "y" still says "principal", which is now an entry.
         const bool x_is_principal = &ai.resolve("x", std::nullopt) == &ai.llm;
         const bool y_is_entry = &ai.resolve("y", std::nullopt) == &ai.ias[1].llm;
         return ok + (x_is_principal ? " x→llm" : " x→?") + (y_is_entry ? " y→entry" : " y→?");
       },
       "true x→llm y→entry",
       [](mc::AiConfig& ai) {
         ai.principal_nombre = "B";
         ai.llm = setting_profile_edit("B");
         // The old principal takes over the place of B at index 1, so A and C do not move. Its
         // label, implicit until now, becomes a written name.
         ai.ias = {{"A", setting_profile_edit("A")}, {"principal", setting_profile_edit("principal")}, {"C", setting_profile_edit("C")}};
       }},
      {"hacer_principal of the principal label", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.hacer_principal("principal")); }, "false", {}},
      {"hacer_principal of an unknown name", section({"A"}),
       [](mc::AiConfig& ai) { return answer(ai.hacer_principal("Z")); }, "false", {}},
  };
  for (const Case& c : cases) {
    mc::AiConfig ai = c.before;
    EXPECT_EQ(c.op(ai), c.expected) << c.what;
    mc::AiConfig expected = c.before;
    // Calling an empty std::function throws, so cases without a change skip the call and expect
    // the section as it was.
    if (c.change) c.change(expected);
    EXPECT_EQ(ai, expected) << c.what;
  }
}

TEST(ProfileEditing, PorNombreSelectsThePrincipalFirst) {
  // The entry at index 0 shares the principal's label and cannot be reached by name. Of the two
  // entries called "A", the first, at index 1, is found; "a" finds none because case counts.
  mc::AiConfig ai = section({"principal", "A", "A"});
  EXPECT_EQ(ai.por_nombre("principal"), &ai.llm);
  EXPECT_EQ(ai.por_nombre("A"), &ai.ias[1].llm);
  EXPECT_EQ(ai.por_nombre("a"), nullptr);
}
