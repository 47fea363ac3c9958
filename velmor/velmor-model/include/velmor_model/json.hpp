#pragma once
// velmor_model JSON forms, through platform_json (read.hpp explains the rules
// and the error texts).
//
//   json_read(value, x)     for every record, enumeration and identifier here
//   to_value(x)             the same set, written: records as objects with every
//                           member in field order (none as null), enums as
//                           their strings, identifiers as their 26 characters
//   platform_json::from_text<T>(text), to_compact(x), to_pretty(x, level)
//                           whole texts; the store and the application use these
//   json_name(kind)         "natal", "whole-sign", "roundedhour", …
//
// Records read from an object or from an array of their values in field order.
// Expectations in errors: "struct Chart", "struct StoredBirthData",
// "struct StoredChartConfig".

#include <string_view>

#include "platform_json/read.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_model {

using platform_json::Result;
using platform_json::Value;

std::string_view json_name(ChartKind kind);
std::string_view json_name(Zodiac zodiac);
std::string_view json_name(HouseSystem system);
std::string_view json_name(TimeCertainty certainty);

Result json_read(const Value& v, ChartId& out);
Result json_read(const Value& v, ContactId& out);
Result json_read(const Value& v, GroupId& out);
Result json_read(const Value& v, FreeChartId& out);
Result json_read(const Value& v, ChartKind& out);
Result json_read(const Value& v, Zodiac& out);
Result json_read(const Value& v, HouseSystem& out);
Result json_read(const Value& v, TimeCertainty& out);
Result json_read(const Value& v, StoredBirthData& out);
Result json_read(const Value& v, StoredChartConfig& out);
Result json_read(const Value& v, Chart& out);

Value to_value(const ChartId& id);
Value to_value(const ContactId& id);
Value to_value(const GroupId& id);
Value to_value(const FreeChartId& id);
Value to_value(ChartKind kind);
Value to_value(Zodiac zodiac);
Value to_value(HouseSystem system);
Value to_value(TimeCertainty certainty);
Value to_value(const StoredBirthData& data);
Value to_value(const StoredChartConfig& config);
Value to_value(const Chart& chart);

}  // namespace velmor_model
