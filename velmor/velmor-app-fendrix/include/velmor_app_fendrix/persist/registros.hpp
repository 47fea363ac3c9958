#pragma once
// velmor_app_fendrix::persist records: what the application's JSON files hold.
// Knows no Model.
//
//   UiState            the sixteen-key window layout, the settings under "cfg";
//                      every key defaults when missing (UiState::default_())
//   default_overlays() ["topocentric"]
//   ChartFile          label, birth data, configuration: the current-chart
//                      file and every chart card
//     ChartFile::from(chart)     copies the three; kind and links stay behind
//     std::move(file).into_chart()
//                      a natal chart with two fresh identifiers (chart, then
//                      contact), no related chart, created_at_ms 0
//   GroupFile > ContactFile > GroupChartFile
//                      the group exchange format; a synastry, composite or
//                      Davison chart carries the chart it combines with
//                      (ChartPartner, key "partner": written only for a chart
//                      that has one, so that older readers skip it and files
//                      without it still read; the array form has no place
//                      for it)
//
// JSON: json_read / to_value; objects with the keys in field order, or arrays
// of the values in that order that may end early only where the rest is
// optional. Whole texts through platform_json::from_text<T> and to_pretty(x):
// two spaces, one member a line, "[]" and "{}" for empty containers, no final
// line feed. Birth data and configurations go through velmor_model's own
// readers and writers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform_json/read.hpp"
#include "velmor_app_fendrix/model/vocabulario.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_app_fendrix::persist {

std::vector<model::OverlayKind> default_overlays();

struct UiState {
  std::vector<model::OverlayKind> overlays = default_overlays();
  std::uint32_t harmonic = 1;
  model::VelmorConfig cfg;
  float nav_w = 232.0f;
  float tools_w = 360.0f;
  bool nav_open = true;
  bool tools_open = true;
  model::ChartView chart_view = model::ChartView::Estandar;
  model::ToolCat tool_cat = model::ToolCat::Principal;
  std::vector<model::ToolPanel> expanded_panels = model::defaults_expanded();
  bool tile_mode = false;
  std::vector<model::DockItem> dock_left = model::default_dock_left();
  std::vector<model::DockItem> dock_right = model::default_dock_right();
  float sphere_yaw = 26.0f;
  float sphere_pitch = -64.0f;
  bool sky_nadir = false;

  static UiState default_() { return {}; }
  bool operator==(const UiState&) const = default;
};

struct ChartFile {
  std::string label;
  velmor_model::StoredBirthData birth_data;
  velmor_model::StoredChartConfig config;

  static ChartFile from(const velmor_model::Chart& chart);
  velmor_model::Chart into_chart() &&;
  bool operator==(const ChartFile&) const = default;
};

struct GroupChartFile;

// The other chart of a chart that combines two. Either its place among the
// charts of the same file, counted from 0 depth first (a group's contacts in
// order with their charts, then its subgroups), as the JSON number `place`;
// or, when it lies outside the exported group, the chart itself (`outside`,
// exactly one) with the name of its contact, as {"contact": …, "chart": …}.
struct ChartPartner {
  std::optional<std::uint64_t> place;
  std::string contact;
  std::vector<GroupChartFile> outside;
  bool operator==(const ChartPartner&) const;
};

struct GroupChartFile {
  std::string label;
  velmor_model::ChartKind kind = velmor_model::ChartKind::Natal;
  velmor_model::StoredBirthData birth_data;
  velmor_model::StoredChartConfig config;
  std::optional<ChartPartner> partner{};
  bool operator==(const GroupChartFile&) const = default;
};

inline bool ChartPartner::operator==(const ChartPartner&) const = default;

struct ContactFile {
  std::string name;
  std::vector<GroupChartFile> charts;
  bool operator==(const ContactFile&) const = default;
};

struct GroupFile {
  std::string name;
  std::vector<ContactFile> contacts;
  std::vector<GroupFile> subgroups;
  bool operator==(const GroupFile&) const = default;
};

platform_json::Result json_read(const platform_json::Value& v, UiState& out);
platform_json::Result json_read(const platform_json::Value& v, ChartFile& out);
platform_json::Result json_read(const platform_json::Value& v, ChartPartner& out);
platform_json::Result json_read(const platform_json::Value& v, GroupChartFile& out);
platform_json::Result json_read(const platform_json::Value& v, ContactFile& out);
platform_json::Result json_read(const platform_json::Value& v, GroupFile& out);

platform_json::Value to_value(const UiState& s);
platform_json::Value to_value(const ChartFile& f);
platform_json::Value to_value(const ChartPartner& p);
platform_json::Value to_value(const GroupChartFile& f);
platform_json::Value to_value(const ContactFile& f);
platform_json::Value to_value(const GroupFile& f);

}  // namespace velmor_app_fendrix::persist
