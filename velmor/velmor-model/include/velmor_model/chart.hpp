#pragma once
// velmor_model chart records.
//
//   ChartKind            14 techniques; display() gives the variant name
//   needs_related_chart  Synastry, Composite, Davison
//   Chart                the stored chart (8 fields); validate() checks the
//                        related chart of the two-chart kinds and the
//                        coordinate ranges, first failure only
//   validate_record()    Chart, Group, Contact, ModuleState: everything a
//                        stored record must be to read back as written (the
//                        store runs it before every write); for charts,
//                        validate() first, then validate_chart_contents()
//   validate_chart_contents(label, birth data, config)
//                        coordinates in range, second and altitude finite,
//                        every text well-formed UTF-8
//   validate_text(field, text)   well-formed UTF-8 (the JSON writer would
//                        replace ill-formed bytes with U+FFFD)
//   ModelError           MissingRelatedChart / GroupCycle / InvalidField;
//                        display() gives its Spanish text, debug() its form
//   Group, Contact, ModuleState, TreeSelection   library records of the store
//
// JSON forms: json.hpp.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform_json/value.hpp"
#include "velmor_model/ids.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_model {

enum class ChartKind : std::uint8_t {
  Natal = 0,
  Transit = 1,
  SecondaryProgression = 2,
  TertiaryProgression = 3,
  MinorProgression = 4,
  SolarArc = 5,
  SolarReturn = 6,
  LunarReturn = 7,
  Synastry = 8,
  Composite = 9,
  Davison = 10,
  Profection = 11,
  PrimaryDirection = 12,
  Mundane = 13,
};

std::string display(ChartKind kind);  // "Synastry"
std::string debug(ChartKind kind);    // the same
bool needs_related_chart(ChartKind kind);

struct MissingRelatedChart {
  ChartKind kind;
  bool operator==(const MissingRelatedChart&) const = default;
};
struct GroupCycle {
  GroupId group;
  bool operator==(const GroupCycle&) const = default;
};
struct InvalidField {
  std::string field;  // a fixed name: "latitude_deg"
  std::string message;
  bool operator==(const InvalidField&) const = default;
};

struct ModelError {
  std::variant<MissingRelatedChart, GroupCycle, InvalidField> value;
  bool operator==(const ModelError&) const = default;
};

// "chart Synastry requiere related_chart_id pero recibió None",
// "group 01ARYZ… no puede ser su propio ancestro",
// "invalid field latitude_deg: 90.5 fuera de [-90, 90]".
std::string display(const ModelError& error);
// MissingRelatedChart(Synastry), GroupCycle(GroupId(01…)),
// InvalidField { field: "latitude_deg", message: "…" }
std::string debug(const ModelError& error);

struct Chart {
  ChartId id;
  ContactId contact_id;
  ChartKind kind = ChartKind::Natal;
  std::string label;
  StoredBirthData birth_data;
  StoredChartConfig config;
  std::optional<ChartId> related_chart_id;
  std::int64_t created_at_ms = 0;  // milliseconds since 1970-01-01T00:00:00Z

  // Reads kind, related_chart_id and the coordinates only; changes nothing.
  std::expected<void, ModelError> validate() const;
  std::expected<void, ModelError> validate_record() const;

  bool operator==(const Chart&) const = default;
};

struct Group {
  GroupId id;
  std::optional<GroupId> parent_id;  // none: top level
  std::string name;
  std::optional<std::string> description;
  std::int64_t created_at_ms = 0;
  std::int32_t sort_order = 0;
  std::expected<void, ModelError> validate_record() const;
  bool operator==(const Group&) const = default;
};

struct Contact {
  ContactId id;
  std::optional<GroupId> group_id;  // none: in no group
  std::string name;
  std::optional<std::string> notes;
  std::int64_t created_at_ms = 0;
  std::expected<void, ModelError> validate_record() const;
  bool operator==(const Contact&) const = default;
};

struct ModuleState {
  ChartId chart_id;
  std::string module_id;
  bool enabled = false;
  platform_json::Value config_json;  // any JSON value
  // Also: every number in config_json finite, every text in it well formed.
  std::expected<void, ModelError> validate_record() const;
  bool operator==(const ModuleState&) const = default;
};

// InvalidField {field, "UTF-8 inválido en el byte {i}"} for ill-formed text.
std::expected<void, ModelError> validate_text(std::string_view field, std::string_view text);
// InvalidField: "{} fuera de [-90, 90]" (latitude_deg), "{} fuera de
// [-180, 180]" (longitude_deg), "{} no es un número finito" (second,
// altitude_m), then the texts.
std::expected<void, ModelError> validate_chart_contents(std::string_view label, const StoredBirthData& birth_data,
                                                        const StoredChartConfig& config);

// The selected node of the library tree; nothing builds one yet.
struct TreeSelection {
  std::variant<std::monostate, GroupId, ContactId, ChartId> node;
  bool operator==(const TreeSelection&) const = default;
};

}  // namespace velmor_model
