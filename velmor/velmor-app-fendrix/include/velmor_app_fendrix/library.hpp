#pragma once
// velmor_app_fendrix::library — the navigation tree of the library and the
// library store as a whole. Knows no Model: the model keeps a list of
// NavNode, the chrome's tree view reads it.
//
// The tree is one flat list in display order (every node followed by its
// subtree): the built-in "today" branch (hoy_nodes), then, with a store, the
// library (snapshot): top-level groups with their subgroups, contacts and
// charts, then the contacts without a group.
//
// Keys:  "g:" / "c:" / "h:" + the canonical upper-case ULID of a group,
//        contact or chart; the built-in "g:__efemerides__", "c:__hoy__",
//        "h:__hoy_user__" and "h:__hoy_loc_" + n + "__".
//   parse_*_key(key)       the identifier after the prefix (either case reads),
//                          none for anything else, the built-in keys included
//   parse_hoy_loc_key(key) n: an optional "+", then decimal digits only,
//                          without overflow of std::size_t
//
// The library is read in one statement per table (all groups, all contacts,
// every chart's entry: identifier, contact, kind and label, no birth data or
// configuration) and walked in memory: under 16 ms, one frame, for 200
// contacts with five charts each (bench/library_bench.cpp). walk_groups and
// add_contacts read it whole too. A list that fails contributes no nodes
// (no groups, no contacts, or contacts without charts). A row the store
// could not read is left out and named on standard error ("velmor · store:
// chart row 17: …"), so a damaged row is never silently invisible; a chart
// whose birth data or configuration does not decode is shown, and opening it
// names the fault.
//
//   open_store()           "velmor.db" in the configuration directory, which
//                          is created first; a file the store refuses is left
//                          as it was, and the reason comes back beside no store
//   ensure_seed(store, current)
//                          an empty library (no top-level group, no chart)
//                          gets "Cartas" > "Importadas" with one natal chart
//                          per readable card, or a copy of `current`
//   delete_group_recursive / delete_contact_recursive
//                          the node with everything below it in one store
//                          Transaction: all of it or, on any failure, none;
//                          the ids of the charts deleted, or the store's error

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_app_fendrix/model/vocabulario.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"
#include "velmor_store/store.hpp"

namespace velmor_app_fendrix::library {

enum class NavKind : std::uint8_t { Group, Contact, Chart };

struct NavNode {
  std::string key;
  std::string label;
  std::optional<std::string> parent;    // none at the top level
  std::optional<std::string> chart_id;  // library charts only
  std::size_t depth = 0;
  NavKind kind = NavKind::Group;
  std::optional<velmor_model::ChartKind> chart_kind;  // chart nodes only
  bool operator==(const NavNode&) const = default;
};

inline constexpr std::string_view kEfemeridesKey = "g:__efemerides__";
inline constexpr std::string_view kHoyKey = "c:__hoy__";
inline constexpr std::string_view kHoyUserKey = "h:__hoy_user__";

std::vector<NavNode> hoy_nodes(const std::optional<std::string>& user_location_label,
                               std::span<const model::GeoLoc> hoy_locations);
void walk_groups(const velmor_store::Store& store, const std::optional<velmor_model::GroupId>& parent,
                 const std::optional<std::string>& parent_key, std::size_t depth, std::vector<NavNode>& out);
void add_contacts(const velmor_store::Store& store, const std::optional<velmor_model::GroupId>& group,
                  const std::optional<std::string>& parent_key, std::size_t depth, std::vector<NavNode>& out);
std::vector<NavNode> snapshot(const velmor_store::Store& store);
std::vector<std::string> container_keys(std::span<const NavNode> nodes);

std::string hoy_loc_key(std::size_t n);
std::optional<velmor_model::GroupId> parse_group_key(std::string_view key);
std::optional<velmor_model::ContactId> parse_contact_key(std::string_view key);
std::optional<velmor_model::ChartId> parse_chart_key(std::string_view key);
std::optional<std::size_t> parse_hoy_loc_key(std::string_view key);
bool is_hoy_chart_key(std::string_view key);

struct StoreAbierto {
  std::optional<velmor_store::Store> store;
  // Why there is no store, for the status line: "no se pudo abrir \"…\": …";
  // none with a store, and none without a configuration directory.
  std::optional<std::string> error;
};
StoreAbierto open_store();

void ensure_seed(const velmor_store::Store& store, const velmor_model::Chart& current);

velmor_store::StoreResult<std::vector<velmor_model::ChartId>> delete_group_recursive(
    const velmor_store::Store& store, const velmor_model::GroupId& group);
velmor_store::StoreResult<std::vector<velmor_model::ChartId>> delete_contact_recursive(
    const velmor_store::Store& store, const velmor_model::ContactId& contact);

}  // namespace velmor_app_fendrix::library
