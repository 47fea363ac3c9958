#include "velmor_model/chart.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform_base/debug_text.hpp"
#include "platform_base/number_text.hpp"

namespace velmor_model {

namespace {

// One entry per enumerator, in order.
constexpr std::array<std::string_view, 14> kKindNames = {
    "Natal",     "Transit",      "SecondaryProgression", "TertiaryProgression", "MinorProgression",
    "SolarArc",  "SolarReturn",  "LunarReturn",          "Synastry",            "Composite",
    "Davison",   "Profection",   "PrimaryDirection",     "Mundane",
};

// One pattern per ModelError variant, in order.
constexpr std::array<std::string_view, 3> kModelErrorTexts = {
    "chart {} requiere related_chart_id pero recibió None",
    "group {} no puede ser su propio ancestro",
    "invalid field {}: {}",
};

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
    return fmt::format("InvalidField {{ field: {}, message: {} }}", platform_base::debug_quote(e.field),
                       platform_base::debug_quote(e.message));
  }
};

ModelError out_of_range(std::string_view field, double value, std::string_view range) {
  return {InvalidField{std::string(field), platform_base::plain_decimal(value) + " fuera de " + std::string(range)}};
}

}  // namespace

std::string display(ChartKind kind) { return std::string(kKindNames[static_cast<std::size_t>(kind)]); }
std::string debug(ChartKind kind) { return display(kind); }

bool needs_related_chart(ChartKind kind) {
  return kind == ChartKind::Synastry || kind == ChartKind::Composite || kind == ChartKind::Davison;
}

std::string display(const ModelError& error) { return std::visit(DisplayText{}, error.value); }
std::string debug(const ModelError& error) { return std::visit(DebugText{}, error.value); }

std::expected<void, ModelError> Chart::validate() const {
  if (needs_related_chart(kind) && !related_chart_id) return std::unexpected(ModelError{MissingRelatedChart{kind}});
  // Written as "not within" so that NaN fails too.
  if (!(std::fabs(birth_data.latitude_deg) <= 90.0))
    return std::unexpected(out_of_range("latitude_deg", birth_data.latitude_deg, "[-90, 90]"));
  if (!(std::fabs(birth_data.longitude_deg) <= 180.0))
    return std::unexpected(out_of_range("longitude_deg", birth_data.longitude_deg, "[-180, 180]"));
  return {};
}

}  // namespace velmor_model
