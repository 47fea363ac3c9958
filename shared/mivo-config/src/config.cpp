// MivoConfig: defaults, the module map and the JSON forms.

#include "mivo_config/config.hpp"

#include <array>
#include <ostream>

#include "json_util.hpp"

namespace mivo_config {

namespace pj = platform_json;

std::string default_lang() { return "es-PE"; }

// Modules missing from this map also count as enabled (see module_enabled), so an entry here makes
// a module visible in the written and merged settings rather than switching it on.
std::map<std::string, bool> default_modules() {
  return {{"tesvar", true}, {"plova", true}, {"belimor", true}, {"toruvin", true}, {"dresk", true}, {"falunet", true}};
}

std::string default_theme_variant() { return "orvane"; }
std::string default_accent() { return "gradient"; }

// The colours of the five accent presets (dorvenka, pelvorin, tirnel, gorva,
// lendrose), in the preset table's order.
std::vector<std::string> default_accents() { return {"#6E8CDC", "#B9C9E8", "#E8C97A", "#E89B6E", "#8FB58C"}; }

// The lowest layer, on which efectiva_hasta merges the files. A user save stores just what differs
// from these values, so changing one here also changes it for users whose file leaves that key
// out. Reading JSON does not go through this function: a key missing there takes the member
// initialiser instead.
MivoConfig MivoConfig::defaults() {
  MivoConfig c;
  c.wallpaper_kind = "remoto";
  c.wallpaper_procedural = "fluido";
  c.ai.llm.backend = "deepseek";
  return c;
}

// A module the map does not mention is enabled, so a settings file with a partial "modules" object
// turns nothing off by omission.
bool MivoConfig::module_enabled(std::string_view name) const {
  const auto it = modules.find(std::string(name));
  return it == modules.end() || it->second;
}

// Flips what module_enabled reports. An absent module counts as enabled, so its first toggle must
// store false; a second toggle makes it true.
void MivoConfig::toggle_module(std::string_view name) {
  // try_emplace leaves an existing value alone, and `inserted` tells the two cases apart: a fresh
  // false is already the toggled state and must not be flipped again.
  auto [it, inserted] = modules.try_emplace(std::string(name), false);
  if (!inserted) it->second = !it->second;
}

// Reads one record from the table below. A new setting needs its line here and in to_value under
// the same key; with just one of them it would be written but not read back, or read but not
// saved.
pj::Result json_read(const pj::Value& v, MivoConfig& out) {
  using C = MivoConfig;
  // No key is required, because saved layers are sparse: they hold just the values that differ
  // from the layers beneath.
  constexpr auto D = pj::Missing::Default;
  // The maps go through read_map, which replaces the whole map. Read alone, {"modules": {"plova":
  // false}} leaves "plova" as the single entry; it is merge_json that combines maps key by key
  // across layers.
  static constexpr std::array<pj::Field<C>, kMivoConfigFields> kFields = {
      pj::field<&C::theme_variant>("theme_variant", D),
      pj::field<&C::theme_drift>("theme_drift", D),
      pj::field<&C::theme_drift_hours>("theme_drift_hours", D),
      pj::field<&C::accent_gradient_span>("accent_gradient_span", D),
      pj::field<&C::accent_gradient_intensity>("accent_gradient_intensity", D),
      pj::field<&C::accent_gradient_speed>("accent_gradient_speed", D),
      pj::field<&C::recording_fake_time>("recording_fake_time", D),
      pj::field<&C::recording_gradient_span>("recording_gradient_span", D),
      pj::field<&C::recording_gradient_speed>("recording_gradient_speed", D),
      pj::field<&C::accent>("accent", D),
      pj::Field<C>{"palette", [](const pj::Value& x, C& c) { return detail::read_map(x, c.palette); }, D},
      pj::Field<C>{"icon_palette", [](const pj::Value& x, C& c) { return detail::read_map(x, c.icon_palette); }, D},
      pj::field<&C::accents>("accents", D),
      pj::field<&C::lang>("lang", D),
      pj::field<&C::timefmt_24h>("timefmt_24h", D),
      pj::field<&C::confirmar_destructivas>("confirmar_destructivas", D),
      pj::Field<C>{"modules", [](const pj::Value& x, C& c) { return detail::read_map(x, c.modules); }, D},
      pj::field<&C::dientes_outside>("dientes_outside", D),
      pj::field<&C::sidebar_docked>("sidebar_docked", D),
      pj::field<&C::plova_opacidad>("plova_opacidad", D),
      pj::field<&C::wallpaper_provider>("wallpaper_provider", D),
      pj::field<&C::wallpaper_interval_hours>("wallpaper_interval_hours", D),
      pj::field<&C::wallpaper_kind>("wallpaper_kind", D),
      pj::field<&C::wallpaper_anim_path>("wallpaper_anim_path", D),
      pj::field<&C::wallpaper_procedural>("wallpaper_procedural", D),
      pj::field<&C::ai>("ai", D),
      pj::field<&C::cuota>("cuota", D),
      pj::field<&C::entrada>("entrada", D),
      pj::field<&C::brondel>("brondel", D),
      pj::field<&C::agente>("agente", D),
  };
  // `out` changes only when the whole record reads, so one bad value does not leave it half
  // filled.
  return detail::read_struct(v, "struct MivoConfig", kFields, out);
}

// Starts from the member initialisers, not from defaults(). MivoConfig::load gets the defaults
// because the value it passes in already has them merged.
std::expected<MivoConfig, pj::Error> MivoConfig::from_json(const pj::Value& v) {
  MivoConfig c;
  if (auto r = json_read(v, c); !r) return std::unexpected(std::move(r.error()));
  return c;
}

// Syntax errors and errors of type or range come back through the same error type, so a caller
// sees one kind of failure.
std::expected<MivoConfig, pj::Error> MivoConfig::from_json_text(std::string_view text) {
  auto v = pj::parse(text);
  if (!v) return std::unexpected(std::move(v.error()));
  return from_json(*v);
}

// Writes every setting, whatever its value; leaving out unchanged ones is the work of diff_sparse.
// Keys may be added in any order since finish() sorts them, which the binary searches of the layer
// code depend on. API keys are in the result as plain text: save_to takes them out before writing
// the settings file, and debug masks them.
pj::Value to_value(const MivoConfig& x) {
  return detail::ObjectBuilder()
      .add("theme_variant", x.theme_variant)
      .add("theme_drift", x.theme_drift)
      .add("theme_drift_hours", x.theme_drift_hours)
      .add("accent_gradient_span", x.accent_gradient_span)
      .add("accent_gradient_intensity", x.accent_gradient_intensity)
      .add("accent_gradient_speed", x.accent_gradient_speed)
      .add("recording_fake_time", x.recording_fake_time)
      .add("recording_gradient_span", x.recording_gradient_span)
      .add("recording_gradient_speed", x.recording_gradient_speed)
      .add("accent", x.accent)
      .add("palette", detail::map_value(x.palette))
      .add("icon_palette", detail::map_value(x.icon_palette))
      .add("accents", x.accents)
      .add("lang", x.lang)
      .add("timefmt_24h", x.timefmt_24h)
      .add("confirmar_destructivas", x.confirmar_destructivas)
      .add("modules", detail::map_value(x.modules))
      .add("dientes_outside", x.dientes_outside)
      .add("sidebar_docked", x.sidebar_docked)
      .add("plova_opacidad", x.plova_opacidad)
      .add("wallpaper_provider", x.wallpaper_provider)
      .add("wallpaper_interval_hours", x.wallpaper_interval_hours)
      .add("wallpaper_kind", x.wallpaper_kind)
      .add("wallpaper_anim_path", x.wallpaper_anim_path)
      .add("wallpaper_procedural", x.wallpaper_procedural)
      .add("ai", x.ai)
      .add("cuota", x.cuota)
      .add("entrada", x.entrada)
      .add("brondel", x.brondel)
      .add("agente", x.agente)
      .finish();
}

// The way to print settings: it goes through the mask, which to_value alone does not.
std::string debug(const MivoConfig& x) { return detail::masked_debug("MivoConfig", to_value(x)); }
// The hook GoogleTest looks up to print a value in a failed assertion; without it the test output
// would not use the masked form.
void PrintTo(const MivoConfig& x, std::ostream* os) { *os << debug(x); }

namespace detail {

namespace {
// Walks arrays as well as objects, because the named profiles under "ai"."ias" are an array whose
// entries each hold a key of their own.
void mask(pj::Value& v) {
  if (auto* a = v.get<pj::Value::Array>()) {
    for (pj::Value& e : *a) mask(e);
  } else if (auto* o = v.get<pj::Value::Object>()) {
    for (pj::Value::Member& m : *o) {
      const auto* s = m.value.get<std::string>();
      // An empty key stays "" in the output, so a profile without a key can be told from one whose
      // key is hidden: "k1" prints as "***", "" as "".
      if (m.key == "api_key" && s != nullptr && !s->empty()) {
        m.value = pj::Value("***");
      } else {
        mask(m.value);
      }
    }
  }
}
}  // namespace

// Takes the value by copy and masks that copy, so the caller's settings keep their real keys.
std::string masked_debug(std::string_view name, pj::Value v) {
  mask(v);
  return std::string(name) + " " + pj::write_compact(v);
}

}  // namespace detail

}  // namespace mivo_config
