/*
 * Checks the values of the model's records and turns chart kinds and check failures into text. A
 * check returns an empty expected on success or a ModelError for the first failure it meets, so
 * callers return it at once and the order of calls decides which field is reported. Small helpers
 * judge one number, one text, the coordinates or a JSON tree, and the record methods chain them.
 * The variant inside ModelError then picks the wording through a visitor.
 */
#include "velmor_model/chart.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"
#include "platform_unicode/utf8.hpp"

namespace velmor_model {

namespace {

// One entry per enumerator, in order.
constexpr std::array<std::string_view, 14> kKindNames = {
    "Natal",     "Transit",      "SecondaryProgression", "TertiaryProgression", "MinorProgression",
    "SolarArc",  "SolarReturn",  "LunarReturn",          "Synastry",            "Composite",
    "Davison",   "Profection",   "PrimaryDirection",     "Mundane",
};
// Mundane must stay the last enumerator: the expected size is its value plus one, 13 + 1 = 14.
static_assert(kKindNames.size() == static_cast<std::size_t>(ChartKind::Mundane) + 1);

// One pattern per ModelError variant, in order.
constexpr std::array<std::string_view, 3> kModelErrorTexts = {
    "chart {} requiere related_chart_id pero recibió None",
    "group {} no puede ser su propio ancestro",
    "invalid field {}: {}",
};
// The visitors pick patterns by fixed index, so a new alternative needs a pattern here and an
// overload in both visitors.
static_assert(kModelErrorTexts.size() == std::variant_size_v<decltype(ModelError::value)>);

// fmt::runtime skips the compile-time check of the pattern: one asking for more arguments than it
// gets would throw fmt::format_error when the error is displayed.
struct DisplayText {
  std::string operator()(const MissingRelatedChart& e) const {
    return fmt::format(fmt::runtime(kModelErrorTexts[0]), display(e.kind));
  }
  std::string operator()(const GroupCycle& e) const {
    return fmt::format(fmt::runtime(kModelErrorTexts[1]), e.group.to_string());
  }
  std::string operator()(const InvalidField& e) const {
    return fmt::format(fmt::runtime(kModelErrorTexts[2]), e.field, e.message);
  }
};

struct DebugText {
  std::string operator()(const MissingRelatedChart& e) const { return "MissingRelatedChart(" + debug(e.kind) + ")"; }
  std::string operator()(const GroupCycle& e) const { return "GroupCycle(" + debug(e.group) + ")"; }
  std::string operator()(const InvalidField& e) const {
    // Doubled braces are literal braces to fmt, and debug_quote puts both texts in quotes.
    return fmt::format("InvalidField {{ field: {}, message: {} }}", platform_base::debug_quote(e.field),
                       platform_base::debug_quote(e.message));
  }
};

// For 90.5 and "[-90, 90]" the message becomes "90.5 fuera de [-90, 90]".
ModelError out_of_range(std::string_view field, double value, std::string_view range) {
  return {InvalidField{std::string(field), platform_base::plain_decimal(value) + " fuera de " + std::string(range)}};
}

using Check = std::expected<void, ModelError>;

// Refuses NaN and both infinities, which JSON numbers cannot express.
Check finite(std::string_view field, double value) {
  if (std::isfinite(value)) return {};
  return std::unexpected(
      ModelError{InvalidField{std::string(field), platform_base::plain_decimal(value) + " no es un número finito"}});
}

// An absent text passes, and so does a present but empty one.
Check optional_text(std::string_view field, const std::optional<std::string>& text) {
  if (!text) return {};
  return validate_text(field, *text);
}

// The ranges are closed, so 90 and -180 pass. With 91 and 181 together the latitude is reported,
// being tested first.
Check coordinates(const StoredBirthData& b) {
  // Written as "not within" so that NaN fails too.
  if (!(std::fabs(b.latitude_deg) <= 90.0))
    return std::unexpected(out_of_range("latitude_deg", b.latitude_deg, "[-90, 90]"));
  if (!(std::fabs(b.longitude_deg) <= 180.0))
    return std::unexpected(out_of_range("longitude_deg", b.longitude_deg, "[-180, 180]"));
  return {};
}

// Every number finite and every text (keys included) well formed; a value
// nests at most as deep as the reader allows, so the walk is bounded.
Check json_value(std::string_view field, const platform_json::Value& v) {
  using platform_json::Value;
  // Integers, booleans and null match no branch and pass at the end. Failures inside the tree
  // carry the name of the outer field, not the path to the element.
  if (const auto* d = v.get<double>()) return finite(field, *d);
  if (const auto* f = v.get<float>()) return finite(field, *f);
  if (const auto* s = v.get<std::string>()) return validate_text(field, *s);
  if (const auto* a = v.get<Value::Array>()) {
    for (const Value& e : *a) {
      if (auto r = json_value(field, e); !r) return r;
    }
  }
  if (const auto* o = v.get<Value::Object>()) {
    for (const auto& m : *o) {
      // The key is checked before the value, so a bad key hides a bad value under it.
      if (auto r = validate_text(field, m.key); !r) return r;
      if (auto r = json_value(field, m.value); !r) return r;
    }
  }
  return {};
}

}  // namespace

// Indexes without a bounds check: the kind must be a declared enumerator.
std::string display(ChartKind kind) { return std::string(kKindNames[static_cast<std::size_t>(kind)]); }
std::string debug(ChartKind kind) { return display(kind); }

bool needs_related_chart(ChartKind kind) {
  return kind == ChartKind::Synastry || kind == ChartKind::Composite || kind == ChartKind::Davison;
}

std::string display(const ModelError& error) { return std::visit(DisplayText{}, error.value); }
std::string debug(const ModelError& error) { return std::visit(DebugText{}, error.value); }

// The related chart comes before the coordinates: a Composite without one at latitude 95 reports
// the missing chart.
std::expected<void, ModelError> Chart::validate() const {
  if (needs_related_chart(kind) && !related_chart_id) return std::unexpected(ModelError{MissingRelatedChart{kind}});
  return coordinates(birth_data);
}

// Steps from sequence to sequence, so the reported byte is where the malformed sequence starts.
// Empty text passes.
std::expected<void, ModelError> validate_text(std::string_view field, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    if (!d.well_formed)
      return std::unexpected(ModelError{InvalidField{std::string(field), fmt::format("UTF-8 inválido en el byte {}", i)}});
    i += d.length;
  }
  return {};
}

std::expected<void, ModelError> validate_chart_contents(std::string_view label, const StoredBirthData& b,
                                                        const StoredChartConfig& c) {
  if (auto r = coordinates(b); !r) return r;
  // Tested for being finite and nothing more: a second of 75 passes here.
  if (auto r = finite("second", b.second); !r) return r;
  if (auto r = finite("altitude_m", b.altitude_m); !r) return r;
  if (auto r = validate_text("label", label); !r) return r;
  if (auto r = optional_text("subject_name", b.subject_name); !r) return r;
  if (auto r = optional_text("birthplace_label", b.birthplace_label); !r) return r;
  if (auto r = optional_text("ayanamsha", c.ayanamsha); !r) return r;
  for (const std::string& body : c.bodies) {
    if (auto r = validate_text("bodies", body); !r) return r;
  }
  return optional_text("orb_table", c.orb_table);
}

// validate() runs first so that a missing related chart is reported before any content. The
// coordinates are then tested a second time with the same outcome.
std::expected<void, ModelError> Chart::validate_record() const {
  if (auto r = validate(); !r) return r;
  return validate_chart_contents(label, birth_data, config);
}

std::expected<void, ModelError> Group::validate_record() const {
  if (auto r = validate_text("name", name); !r) return r;
  return optional_text("description", description);
}

std::expected<void, ModelError> Contact::validate_record() const {
  if (auto r = validate_text("name", name); !r) return r;
  return optional_text("notes", notes);
}

std::expected<void, ModelError> ModuleState::validate_record() const {
  if (auto r = validate_text("module_id", module_id); !r) return r;
  return json_value("config_json", config_json);
}

}  // namespace velmor_model
