// The AI and quota sections: JSON forms, resolution and labels.

#include "mivo_config/ai.hpp"

#include <array>
#include <ostream>

#include "json_util.hpp"
#include "platform_unicode/white_space.hpp"

namespace mivo_config {

namespace pj = platform_json;
using platform_unicode::trim_white_space;

// A backend made only of white space counts as unset, so "  " gives false and " x " gives true.
// The other fields play no part: a filled api_key or model without a backend still reads as not
// set.
bool LlmSettings::is_set() const { return !trim_white_space(backend).empty(); }

// The stored text stays as the user typed it; trimming and the fallback word are applied at each
// call, so a blank llamado is also saved back blank. The result is a view into llamado unless the
// fallback is used, so it must not outlive this object or a change to that string.
std::string_view VozSettings::effective_llamado() const {
  const std::string_view word = trim_white_space(llamado);
  return word.empty() ? std::string_view("plova") : word;
}

// Returns its own copy, unlike effective_llamado. With principal_nombre "  Casa " the label is
// "Casa"; with a blank one it is "principal". resolve() compares names against this trimmed form.
std::string AiConfig::principal_label() const {
  const std::string_view label = trim_white_space(principal_nombre);
  return label.empty() ? std::string("principal") : std::string(label);
}

// Picks a profile name by app first, then by role, and turns it into settings; whatever cannot be
// resolved ends at llm. The result is a reference into this object, so it is valid only while the
// AiConfig lives and its ias are not changed.
const LlmSettings& AiConfig::resolve(std::optional<std::string_view> rol,
                                     std::optional<std::string_view> app) const {
  const std::string* chosen = nullptr;
  if (app) {
    if (auto it = por_app.find(std::string(*app)); it != por_app.end()) chosen = &it->second;
  }
  // The role is consulted only when the app has no entry at all. An app mapped to "" still counts
  // as chosen, so with por_app {"a": ""} and por_rol {"r": "x"}, resolve("r", "a") gives llm, not
  // the profile "x".
  if (chosen == nullptr && rol) {
    if (auto it = por_rol.find(std::string(*rol)); it != por_rol.end()) chosen = &it->second;
  }
  if (chosen == nullptr) return llm;
  // Tested before the search through ias, so a named profile with the same name as the principal
  // label is never reached from here. The chosen name is compared untrimmed: " principal " does
  // not match and goes on to the search.
  if (*chosen == principal_label()) return llm;
  if (trim_white_space(*chosen).empty()) return llm;
  // Names must match exactly, including case and blanks, and the first of several entries with the
  // same name wins.
  for (const NamedLlm& entry : ias) {
    if (entry.nombre == *chosen) return entry.llm;
  }
  // A name that no profile carries, for example one left in a map after its profile was removed,
  // falls back to the principal settings without reporting an error.
  return llm;
}

// --- reading ------------------------------------------------------------------

pj::Result json_read(const pj::Value& v, LlmSettings& out) {
  // The order of this table matters as well as its keys: records can also be read from an array in
  // field order, so moving a row changes what such an array means.
  static constexpr std::array<pj::Field<LlmSettings>, 5> kFields = {
      pj::field<&LlmSettings::backend>("backend", pj::Missing::Default),
      pj::field<&LlmSettings::model>("model", pj::Missing::Default),
      pj::field<&LlmSettings::api_key>("api_key", pj::Missing::Default),
      pj::field<&LlmSettings::endpoint>("endpoint", pj::Missing::Default),
      pj::field<&LlmSettings::alcance>("alcance", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct LlmSettings", kFields, out);
}

// Only an object is accepted. In the array form, both passes below would start at the first
// element, giving the same text to nombre and to backend.
pj::Result json_read(const pj::Value& v, NamedLlm& out) {
  // One flat object: `nombre` beside the embedded setting's keys, which skips
  // `nombre` as a key of its own it does not know.
  if (v.get<pj::Value::Object>() == nullptr) return std::unexpected(pj::detail::invalid_type(v, "struct NamedLlm"));
  static constexpr std::array<pj::Field<NamedLlm>, 1> kFields = {
      pj::field<&NamedLlm::nombre>("nombre", pj::Missing::Default),
  };
  // Filled on the side and moved into out only after both passes succeed, so a failed read leaves
  // the caller's value as it was.
  NamedLlm x;
  if (auto r = detail::read_struct(v, "struct NamedLlm", kFields, x); !r) return r;
  // Second pass over the same object, this time for the embedded settings; nombre was already
  // taken by the first.
  if (auto r = json_read(v, x.llm); !r) return r;
  out = std::move(x);
  return {};
}

pj::Result json_read(const pj::Value& v, SemanticSettings& out) {
  static constexpr std::array<pj::Field<SemanticSettings>, 3> kFields = {
      pj::field<&SemanticSettings::enabled>("enabled", pj::Missing::Default),
      pj::field<&SemanticSettings::socket>("socket", pj::Missing::Default),
      pj::field<&SemanticSettings::dim>("dim", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct SemanticSettings", kFields, out);
}

pj::Result json_read(const pj::Value& v, VozSettings& out) {
  static constexpr std::array<pj::Field<VozSettings>, 5> kFields = {
      pj::field<&VozSettings::stt>("stt", pj::Missing::Default),
      pj::field<&VozSettings::tts>("tts", pj::Missing::Default),
      pj::field<&VozSettings::llamado>("llamado", pj::Missing::Default),
      pj::field<&VozSettings::wake>("wake", pj::Missing::Default),
      pj::field<&VozSettings::manos_libres>("manos_libres", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct VozSettings", kFields, out);
}

pj::Result json_read(const pj::Value& v, CuotaSettings& out) {
  static constexpr std::array<pj::Field<CuotaSettings>, 2> kFields = {
      pj::field<&CuotaSettings::certificador_bin>("certificador_bin", pj::Missing::Default),
      pj::field<&CuotaSettings::historias>("historias", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct CuotaSettings", kFields, out);
}

// The two maps go through detail::read_map by way of small lambdas, while the other fields use the
// plain member reader. The names in them are not checked against ias here; resolve() deals with
// unknown ones.
pj::Result json_read(const pj::Value& v, AiConfig& out) {
  static constexpr std::array<pj::Field<AiConfig>, 7> kFields = {
      pj::field<&AiConfig::llm>("llm", pj::Missing::Default),
      pj::field<&AiConfig::principal_nombre>("principal_nombre", pj::Missing::Default),
      pj::field<&AiConfig::ias>("ias", pj::Missing::Default),
      pj::Field<AiConfig>{"por_rol", [](const pj::Value& x, AiConfig& c) { return detail::read_map(x, c.por_rol); },
                          pj::Missing::Default},
      pj::Field<AiConfig>{"por_app", [](const pj::Value& x, AiConfig& c) { return detail::read_map(x, c.por_app); },
                          pj::Missing::Default},
      pj::field<&AiConfig::semantic>("semantic", pj::Missing::Default),
      pj::field<&AiConfig::voz>("voz", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct AiConfig", kFields, out);
}

// --- writing ------------------------------------------------------------------

namespace {
// Shared by both writers below, so a named profile carries exactly the keys of plain settings and
// json_read can read them back with the same table. The api_key goes in as it is; keeping it out
// of "config.json" is the job of the save.
void add_llm_keys(detail::ObjectBuilder& b, const LlmSettings& x) {
  b.add("backend", x.backend).add("model", x.model).add("api_key", x.api_key).add("endpoint", x.endpoint)
      .add("alcance", x.alcance);
}
}  // namespace

pj::Value to_value(const LlmSettings& x) {
  detail::ObjectBuilder b;
  add_llm_keys(b, x);
  return b.finish();
}

pj::Value to_value(const NamedLlm& x) {
  detail::ObjectBuilder b;
  b.add("nombre", x.nombre);
  add_llm_keys(b, x.llm);
  return b.finish();
}

pj::Value to_value(const SemanticSettings& x) {
  return detail::ObjectBuilder().add("enabled", x.enabled).add("socket", x.socket).add("dim", x.dim).finish();
}

pj::Value to_value(const VozSettings& x) {
  return detail::ObjectBuilder()
      .add("stt", x.stt)
      .add("tts", x.tts)
      .add("llamado", x.llamado)
      .add("wake", x.wake)
      .add("manos_libres", x.manos_libres)
      .finish();
}

pj::Value to_value(const CuotaSettings& x) {
  return detail::ObjectBuilder().add("certificador_bin", x.certificador_bin).add("historias", x.historias).finish();
}

// Empty ias, por_rol and por_app are left out, while the other four keys are written even when
// blank. Leaving them out is accepted on reading, since those fields are declared
// pj::Missing::Default.
pj::Value to_value(const AiConfig& x) {
  detail::ObjectBuilder b;
  b.add("llm", x.llm).add("principal_nombre", x.principal_nombre);
  if (!x.ias.empty()) b.add("ias", x.ias);
  if (!x.por_rol.empty()) b.add("por_rol", detail::map_value(x.por_rol));
  if (!x.por_app.empty()) b.add("por_app", detail::map_value(x.por_app));
  b.add("semantic", x.semantic).add("voz", x.voz);
  return b.finish();
}

// --- debug forms ------------------------------------------------------------

std::string debug(const LlmSettings& x) { return detail::masked_debug("LlmSettings", to_value(x)); }
// The debug text is built from to_value, so it follows the written form: an AiConfig without
// profiles shows no ias. Since that value includes the api_key, it goes through
// detail::masked_debug and should not be printed directly.
std::string debug(const NamedLlm& x) { return detail::masked_debug("NamedLlm", to_value(x)); }
std::string debug(const SemanticSettings& x) { return detail::masked_debug("SemanticSettings", to_value(x)); }
std::string debug(const VozSettings& x) { return detail::masked_debug("VozSettings", to_value(x)); }
std::string debug(const CuotaSettings& x) { return detail::masked_debug("CuotaSettings", to_value(x)); }
std::string debug(const AiConfig& x) { return detail::masked_debug("AiConfig", to_value(x)); }

// PrintTo is the hook GoogleTest finds by argument type when it prints a value; going through
// debug() gives failed assertions the same text as the debug form.
void PrintTo(const LlmSettings& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const NamedLlm& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const SemanticSettings& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const VozSettings& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const CuotaSettings& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const AiConfig& x, std::ostream* os) { *os << debug(x); }

}  // namespace mivo_config
