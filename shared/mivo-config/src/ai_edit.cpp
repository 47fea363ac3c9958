// Editing the AI profiles in place. A profile is the principal setting `llm`
// (named by its label) or an entry of `ias`; every lookup tries the label
// first, then the entries in list order, and acts on the first match: names
// read from files may repeat, and nothing here repairs that.

#include <algorithm>

#include "mivo_config/ai.hpp"
#include "platform_unicode/white_space.hpp"

namespace mivo_config {

using platform_unicode::trim_white_space;

namespace {

// Returns the first entry of that name in list order, or null. The pointer goes into `ias`, so it
// must not be kept across a push or an erase.
NamedLlm* first_entry(std::vector<NamedLlm>& ias, std::string_view nombre) {
  auto it = std::find_if(ias.begin(), ias.end(), [&](const NamedLlm& e) { return e.nombre == nombre; });
  return it == ias.end() ? nullptr : &*it;
}

// Compares whole names exactly, without trimming or folding case, so callers trim first. The
// principal's label counts as taken too: an entry that shared it could never be reached, since
// lookups try the label first.
bool is_taken(const AiConfig& ai, std::string_view nombre) {
  if (nombre == ai.principal_label()) return true;
  return std::any_of(ai.ias.begin(), ai.ias.end(), [&](const NamedLlm& e) { return e.nombre == nombre; });
}

// The setting a name selects, const or not as the section is.
template <class Ai>
auto select_profile(Ai& ai, std::string_view nombre) -> decltype(&ai.llm) {
  // The result points into the section itself. For a non-const section, writing through it edits
  // the profile in place.
  if (nombre == ai.principal_label()) return &ai.llm;
  for (auto& e : ai.ias) {
    if (e.nombre == nombre) return &e.llm;
  }
  return nullptr;
}

// Several keys may name the same profile, so the walk does not stop at the first match. Keys stay
// as they are; only the profile name they map to changes.
void rename_mapped(std::map<std::string, std::string>& map, std::string_view from, const std::string& to) {
  for (auto& [key, value] : map) {
    if (value == from) value = to;
  }
}

void erase_mapped(std::map<std::string, std::string>& map, std::string_view to) {
  std::erase_if(map, [&](const auto& pair) { return pair.second == to; });
}

}  // namespace

// Trims the base and tries it bare, then with a counter from 2. With "IA" and "IA 2" taken, the
// base " IA " gives "IA 3". The loop ends because the names in use are finite. Nothing is
// reserved: the name is free only until the next edit.
std::string AiConfig::nombre_ia_unico(std::string_view base) const {
  std::string stem(trim_white_space(base));
  if (stem.empty()) stem = "IA";
  if (!is_taken(*this, stem)) return stem;
  for (unsigned long n = 2;; ++n) {
    std::string candidate = stem + " " + std::to_string(n);
    if (!is_taken(*this, candidate)) return candidate;
  }
}

std::string AiConfig::agregar_ia() {
  std::string nombre = nombre_ia_unico("IA");
  ias.push_back(NamedLlm{nombre, LlmSettings{}});
  return nombre;
}

const LlmSettings* AiConfig::por_nombre(std::string_view nombre) const { return select_profile(*this, nombre); }

// The copy takes every setting of the source, its key included, and goes to the end of the list.
// Copying "Foo" twice gives "Foo copia", then "Foo copia 2". The role and app maps keep pointing
// at the source.
std::optional<std::string> AiConfig::duplicar_ia(std::string_view nombre) {
  const LlmSettings* source = por_nombre(nombre);
  if (source == nullptr) return std::nullopt;
  LlmSettings copy = *source;  // before the list may reallocate
  std::string name = nombre_ia_unico(std::string(nombre) + " copia");
  ias.push_back(NamedLlm{name, std::move(copy)});
  return name;
}

// The principal cannot be removed. Mappings to a removed entry are erased rather than redirected.
bool AiConfig::eliminar_ia(std::string_view nombre) {
  if (nombre == principal_label()) return false;
  auto it = std::find_if(ias.begin(), ias.end(), [&](const NamedLlm& e) { return e.nombre == nombre; });
  if (it == ias.end()) return false;
  // Copied before the erase, because `nombre` may be a view of the very string being destroyed and
  // the maps are still to be searched for it.
  const std::string removed = it->nombre;
  ias.erase(it);
  erase_mapped(por_rol, removed);
  erase_mapped(por_app, removed);
  return true;
}

// Every check comes before the first write, so a false return leaves the section unchanged.
bool AiConfig::renombrar_ia(std::string_view actual, std::string_view nuevo) {
  const std::string trimmed(trim_white_space(nuevo));
  if (trimmed.empty()) return false;
  // Renaming a profile to its own name must pass, although that name is taken by the profile
  // itself.
  if (trimmed != actual && is_taken(*this, trimmed)) return false;
  // An owned copy, since `actual` may view the name overwritten below, while the maps are searched
  // for the old name afterwards.
  const std::string present(actual);
  if (present == principal_label()) {
    principal_nombre = trimmed;
  } else {
    NamedLlm* entry = first_entry(ias, present);
    if (entry == nullptr) return false;
    entry->nombre = trimmed;
  }
  rename_mapped(por_rol, present, trimmed);
  rename_mapped(por_app, present, trimmed);
  return true;
}

bool AiConfig::set_ia_campo(std::string_view nombre, std::string_view campo, std::string_view valor) {
  LlmSettings* target = select_profile(*this, nombre);
  if (target == nullptr) return false;
  // A pointer to member picks the field first, so an unknown `campo` returns false with nothing
  // changed. The value is stored as given, empty or not.
  std::string LlmSettings::*field = nullptr;
  if (campo == "backend") {
    field = &LlmSettings::backend;
  } else if (campo == "model") {
    field = &LlmSettings::model;
  } else if (campo == "api_key") {
    field = &LlmSettings::api_key;
  } else if (campo == "endpoint") {
    field = &LlmSettings::endpoint;
  } else {
    return false;
  }
  target->*field = std::string(valor);
  return true;
}

// Swaps the principal with an entry. The old principal takes the promoted entry's place in the
// list, and each name travels with its settings, so the role and app maps need no change.
bool AiConfig::hacer_principal(std::string_view nombre) {
  const std::string old_label = principal_label();
  if (nombre == old_label) return false;
  auto it = std::find_if(ias.begin(), ias.end(), [&](const NamedLlm& e) { return e.nombre == nombre; });
  if (it == ias.end()) return false;
  // The entry is moved out first because its slot is refilled from `llm`, which in turn receives
  // the promoted settings. Another order would overwrite one of the two profiles.
  NamedLlm promoted = std::move(*it);
  *it = NamedLlm{old_label, std::move(llm)};
  llm = std::move(promoted.llm);
  principal_nombre = std::move(promoted.nombre);
  return true;
}

// Lists names in the order lookups try them, principal first. Repeated names are kept.
std::vector<std::string> AiConfig::nombres() const {
  std::vector<std::string> out;
  out.reserve(ias.size() + 1);
  out.push_back(principal_label());
  for (const NamedLlm& e : ias) out.push_back(e.nombre);
  return out;
}

}  // namespace mivo_config
