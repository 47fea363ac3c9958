#pragma once
// The AI section of the shared settings ("ai") and the quota section ("cuota").
//
//   LlmSettings        one language-model setting: backend, model, api_key,
//                      endpoint, alcance; is_set() when the trimmed backend is
//                      not empty
//   NamedLlm           a setting with a name; one flat JSON object of six keys
//   SemanticSettings, VozSettings, CuotaSettings
//                      small sections stored as they are;
//                      VozSettings::effective_llamado() falls back to "plova"
//   AiConfig           the principal setting `llm`, its name, the named list
//                      `ias` and the role and application maps
//     principal_label()   trimmed principal_nombre, or "principal"
//     resolve(rol, app)   the setting serving a role and an application
//     profile editing      nombre_ia_unico … nombres (see below)
//
// Every member default is the missing-key default of the JSON form (empty
// texts, false, 0); only MivoConfig::defaults() sets the principal backend to
// "deepseek". "Trimmed" always means Unicode White_Space at both ends.
//
// JSON: objects by key (unknown keys skipped, null and wrong types refused,
// integers width-checked) or arrays in field order for every record but
// NamedLlm. Written objects list their keys byte-wise; AiConfig leaves out
// `ias`, `por_rol` and `por_app` when they are empty.
//
// Credentials: debug() and the gtest printers show a non-empty api_key as
// "***", never its value.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_json/read.hpp"

namespace mivo_config {

struct LlmSettings {
  std::string backend;
  std::string model;
  std::string api_key;
  std::string endpoint;
  std::string alcance;

  // The trimmed backend is not empty; no other field counts.
  bool is_set() const;
  LlmSettings clone() const { return *this; }
  bool operator==(const LlmSettings&) const = default;
};

struct NamedLlm {
  std::string nombre;
  LlmSettings llm;
  bool operator==(const NamedLlm&) const = default;
};

struct SemanticSettings {
  bool enabled = false;
  std::string socket;
  std::uint64_t dim = 0;
  bool operator==(const SemanticSettings&) const = default;
};

struct VozSettings {
  std::string stt;
  std::string tts;
  std::string llamado;
  bool wake = false;
  bool manos_libres = false;

  // The trimmed llamado, or "plova" when nothing is left. Points into this
  // record or at static text.
  std::string_view effective_llamado() const;
  bool operator==(const VozSettings&) const = default;
};

struct CuotaSettings {
  std::string certificador_bin;
  std::uint64_t historias = 0;
  bool operator==(const CuotaSettings&) const = default;
};

struct AiConfig {
  LlmSettings llm;
  std::string principal_nombre;
  std::vector<NamedLlm> ias;
  std::map<std::string, std::string> por_rol;
  std::map<std::string, std::string> por_app;
  SemanticSettings semantic;
  VozSettings voz;

  bool operator==(const AiConfig&) const = default;

  // principal_nombre trimmed, or "principal" when that leaves nothing.
  std::string principal_label() const;

  // The setting for an optional role and application: a mapping of the
  // application decides alone; else one of the role; else `llm`. A chosen name
  // equal to the principal label, blank, or naming no entry gives `llm`;
  // otherwise the first entry of that exact (untrimmed) name. The reference
  // lives as long as the section is unchanged.
  const LlmSettings& resolve(std::optional<std::string_view> rol, std::optional<std::string_view> app) const;

  // --- profile editing ----------------------------------------------------
  // A profile is `llm` (named by principal_label()) or an entry of `ias`.
  // Names are compared byte for byte; a name selects the principal when it
  // equals the label, else the first entry carrying it. Operations answering
  // false or nothing leave the section unchanged.

  // The trimmed base ("IA" when blank) if no profile has it, else the first
  // free "base 2", "base 3", ….
  std::string nombre_ia_unico(std::string_view base) const;
  // Appends an empty setting under nombre_ia_unico("IA") and returns its name.
  std::string agregar_ia();
  // The profile's setting, or nullptr.
  const LlmSettings* por_nombre(std::string_view nombre) const;
  // Appends a whole copy (api_key included) named "<nombre> copia" (made
  // unique); nothing when the name selects no profile.
  std::optional<std::string> duplicar_ia(std::string_view nombre);
  // Removes the first entry of that name and every mapping to it; false for
  // the principal or an unknown name.
  bool eliminar_ia(std::string_view nombre);
  // Gives the profile the trimmed new name and rewrites the mappings; false
  // when the new name is blank or taken by another profile, or nothing
  // carries the present name.
  bool renombrar_ia(std::string_view actual, std::string_view nuevo);
  // Sets "backend", "model", "api_key" or "endpoint" of a profile, untrimmed.
  bool set_ia_campo(std::string_view nombre, std::string_view campo, std::string_view valor);
  // Swaps an entry with the principal: the entry's setting and name become
  // `llm` and principal_nombre; the old principal takes the entry's place
  // under its old label. Mappings are kept.
  bool hacer_principal(std::string_view nombre);
  // The principal label, then every entry's name as stored.
  std::vector<std::string> nombres() const;
};

// --- JSON forms ---------------------------------------------------------------

platform_json::Result json_read(const platform_json::Value& v, LlmSettings& out);
platform_json::Result json_read(const platform_json::Value& v, NamedLlm& out);
platform_json::Result json_read(const platform_json::Value& v, SemanticSettings& out);
platform_json::Result json_read(const platform_json::Value& v, VozSettings& out);
platform_json::Result json_read(const platform_json::Value& v, CuotaSettings& out);
platform_json::Result json_read(const platform_json::Value& v, AiConfig& out);

platform_json::Value to_value(const LlmSettings& x);
platform_json::Value to_value(const NamedLlm& x);
platform_json::Value to_value(const SemanticSettings& x);
platform_json::Value to_value(const VozSettings& x);
platform_json::Value to_value(const CuotaSettings& x);
platform_json::Value to_value(const AiConfig& x);

// --- debug forms (credentials masked) --------------------------------------

std::string debug(const LlmSettings& x);
std::string debug(const NamedLlm& x);
std::string debug(const SemanticSettings& x);
std::string debug(const VozSettings& x);
std::string debug(const CuotaSettings& x);
std::string debug(const AiConfig& x);

void PrintTo(const LlmSettings& x, std::ostream* os);
void PrintTo(const NamedLlm& x, std::ostream* os);
void PrintTo(const SemanticSettings& x, std::ostream* os);
void PrintTo(const VozSettings& x, std::ostream* os);
void PrintTo(const CuotaSettings& x, std::ostream* os);
void PrintTo(const AiConfig& x, std::ostream* os);

}  // namespace mivo_config
