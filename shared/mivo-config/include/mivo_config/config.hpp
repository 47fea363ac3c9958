#pragma once
// mivo_config::MivoConfig — the one settings record of the ecosystem.
//
//   MivoConfig{}              every field at its missing-key default: what a
//                             JSON object without that key reads as
//   MivoConfig::defaults()    the settings default, the bottom layer of the
//                             effective settings; differs from MivoConfig{}
//                             in wallpaper_kind ("remoto"), wallpaper_procedural
//                             ("fluido") and ai.llm.backend ("deepseek")
//   from_json(value), from_json_text(text)
//                             a whole record or the JSON reader's error
//   to_value(config)          all 30 keys, every object's keys byte-wise
//   module_enabled / toggle_module
//                             the module switches; an unknown name is enabled
//   default_lang, default_modules, default_theme_variant, default_accent,
//   default_accents           the per-field defaults (fresh values each call)
//   load, load_layer, de_casa, save_to, save, path, path_for
//                             the layered files (rules in layers.hpp)
//
// Reading: an object by key (unknown keys skipped, a repeated key refused by
// the parser, null and wrong types refused, integers width-checked), or an
// array of the fields in declaration order (missing trailing fields default,
// more than 30 refused); anything else is refused. Errors name the record:
// "struct MivoConfig", "struct AiConfig", …
//
// A plain value: copies are deep, nothing is shared or locked.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mivo_config/ai.hpp"
#include "mivo_config/error.hpp"
#include "mivo_config/sections.hpp"
#include "platform_json/json.hpp"
#include "platform_json/read.hpp"

namespace mivo_config {

std::string default_lang();
std::map<std::string, bool> default_modules();
std::string default_theme_variant();
std::string default_accent();
std::vector<std::string> default_accents();

struct MivoConfig {
  std::string theme_variant = default_theme_variant();
  bool theme_drift = true;
  std::uint32_t theme_drift_hours = 24;
  std::uint32_t accent_gradient_span = 180;
  std::uint32_t accent_gradient_intensity = 50;
  std::uint32_t accent_gradient_speed = 100;
  std::string recording_fake_time;
  std::uint32_t recording_gradient_span = 180;
  std::uint32_t recording_gradient_speed = 100;
  std::string accent = default_accent();
  std::map<std::string, std::string> palette;
  std::map<std::string, std::string> icon_palette;
  std::vector<std::string> accents = default_accents();
  std::string lang = default_lang();
  bool timefmt_24h = true;
  bool confirmar_destructivas = true;
  std::map<std::string, bool> modules = default_modules();
  bool dientes_outside = false;
  bool sidebar_docked = true;
  std::uint8_t plova_opacidad = 92;
  std::string wallpaper_provider;
  std::uint32_t wallpaper_interval_hours = 1;
  std::string wallpaper_kind;
  std::string wallpaper_anim_path;
  std::string wallpaper_procedural;
  AiConfig ai;
  CuotaSettings cuota;
  EntradaConfig entrada;
  BrondelSettings brondel;
  AgenteSettings agente;

  bool operator==(const MivoConfig&) const = default;

  // The settings default; a fresh value each call.
  static MivoConfig defaults();

  static std::expected<MivoConfig, platform_json::Error> from_json(const platform_json::Value& v);
  static std::expected<MivoConfig, platform_json::Error> from_json_text(std::string_view text);

  // --- the layered files (layers.hpp) --------------------------------------
  // "config.json" in the configuration directory; path_for gives none for
  // Defaults, the user file for User and "context.json" for Context.
  static std::optional<std::filesystem::path> path();
  static std::optional<std::filesystem::path> path_for(Layer layer);
  // The effective settings of every layer; the defaults when they do not
  // form a record. Never fails.
  static MivoConfig load();
  // One layer's file alone, keys it lacks at their missing-key defaults; none
  // for Defaults, a missing file or one that does not read (with a warning).
  static std::optional<MivoConfig> load_layer(Layer layer);
  // "<home>/.config/mivo/config.json" alone, or the defaults; silent.
  static MivoConfig de_casa(const std::filesystem::path& home);
  // Writes this value's difference against the layers below `layer` into its
  // file and answers the file's path.
  std::expected<std::filesystem::path, ConfigError> save_to(Layer layer) const;
  std::expected<std::filesystem::path, ConfigError> save() const { return save_to(Layer::User); }

  // The map's value for the name; true for a name the map lacks.
  bool module_enabled(std::string_view name) const;
  // Flips a present name; inserts an absent one as false (it was enabled).
  void toggle_module(std::string_view name);
};

// The number of fields, which is also the longest array form.
inline constexpr std::size_t kMivoConfigFields = 30;

platform_json::Result json_read(const platform_json::Value& v, MivoConfig& out);
platform_json::Value to_value(const MivoConfig& x);

std::string debug(const MivoConfig& x);
void PrintTo(const MivoConfig& x, std::ostream* os);

}  // namespace mivo_config
