// volka_localize_listing: every message of the built-in catalogues side by
// side, one id a block (id, es-PE, en-US, qu-PE), with each argument shown as
// ‹name› and es-PE selects given for both forms. For reading the catalogues
// through as a user would meet them.
//
//   volka_localize_listing > listing.txt

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "catalogues.hpp"
#include "platform_fluent/syntax.hpp"
#include "volka_localize/localize.hpp"

namespace {

namespace pf = platform_fluent;

// The variable names a pattern uses, nested selects included.
void variables(const pf::Pattern& p, std::set<std::string>& out);

void variables(const pf::Expression& e, std::set<std::string>& out) {
  if (const auto* v = std::get_if<pf::VariableReference>(&e.node)) out.insert(v->name);
  if (const auto* s = std::get_if<pf::SelectExpression>(&e.node)) {
    variables(*s->selector, out);
    for (const auto& variant : s->variants) variables(variant.value, out);
  }
  if (const auto* p = std::get_if<pf::Placeable>(&e.node)) variables(*p->expression, out);
}

void variables(const pf::Pattern& p, std::set<std::string>& out) {
  for (const auto& element : p.elements) {
    if (const auto* placeable = std::get_if<pf::Placeable>(&element)) variables(*placeable->expression, out);
  }
}

}  // namespace

int main() {
  const auto& catalogues = volka_localize::detail::builtin_catalogues();
  std::vector<std::string> ids;
  std::set<std::string> names;
  for (const auto& c : catalogues) {
    for (const auto& e : pf::parse(c.text).body) {
      const auto* m = std::get_if<pf::Message>(&e);
      if (m == nullptr || !m->value) continue;
      if (c.locale == "es-PE") ids.push_back(m->id);
      variables(*m->value, names);
    }
  }
  std::vector<std::pair<std::string, std::string>> storage;
  for (const auto& n : names) storage.emplace_back(n, "‹" + n + "›");
  const auto lookup = [&](const char* locale, const std::string& id, const char* quienes) {
    (void)volka_localize::set_locale(locale);
    std::vector<volka_localize::TextArg> args;
    for (const auto& [k, v] : storage) args.emplace_back(k, k == "quienes" ? std::string_view(quienes) : std::string_view(v));
    return volka_localize::t_args(id, args);
  };
  for (const std::string& id : ids) {
    const std::string uno = lookup("es-PE", id, "uno");
    const std::string dos = lookup("es-PE", id, "dos");
    std::printf("%s\n  es-PE  %s\n", id.c_str(), uno.c_str());
    if (dos != uno) std::printf("  es-PE² %s\n", dos.c_str());
    std::printf("  en-US  %s\n  qu-PE  %s\n", lookup("en-US", id, "uno").c_str(), lookup("qu-PE", id, "uno").c_str());
  }
  return 0;
}
