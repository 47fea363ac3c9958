/*
 * Writes identifiers with their type name around the 26 characters, and builds a FreeChartId from
 * a given text through its private constructor.
 */
#include "velmor_model/ids.hpp"

namespace velmor_model {

std::string debug(const ChartId& id) { return "ChartId(" + id.to_string() + ")"; }
std::string debug(const ContactId& id) { return "ContactId(" + id.to_string() + ")"; }
std::string debug(const GroupId& id) { return "GroupId(" + id.to_string() + ")"; }

namespace detail {
FreeChartId free_chart_id_from_text(std::string text) { return FreeChartId(std::move(text)); }
}  // namespace detail

}  // namespace velmor_model
