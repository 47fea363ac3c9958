#pragma once
// velmor_store::Store — the user's library in one SQLite database: groups in
// a tree, contacts filed in groups, charts owned by contacts, per-chart module
// states and free settings (schema version 1).
//
// Invariants:
//  1. A Store always holds one open connection whose schema is present and
//     whose user_version is SCHEMA_VERSION; open() and in_memory() hand out
//     nothing else. Copies of a Store share that connection; it closes when the
//     last copy goes.
//  2. One mutex guards the connection; every call below takes it for the whole
//     call and calls nothing else that takes it.
//  3. Foreign keys are on for the connection (the schema batch begins with
//     PRAGMA foreign_keys = ON), so deletions cascade as the schema says.
//  4. A file whose user_version is above SCHEMA_VERSION is refused before any
//     statement that could write runs on it: its bytes stay as they were.
//  5. Every operation is one statement in autocommit mode, prepared and bound
//     with positional parameters; no SQL text is ever built from a value.
//     A failed statement leaves the database as it was.
//
// Opening:
//   open(path)        read-write, created when missing (no directory is made),
//                     URI names allowed, 5000 ms wait on a locked database
//   in_memory()       a private database that disappears with the store
//   migrate()         runs again on an open store and changes nothing
//
// Groups:   create_group, list_groups (by sort_order, then name NOCASE),
//           rename_group, move_group (any parent, cycles included), delete_group
// Contacts: create_contact, list_contacts (by name NOCASE; none = no group),
//           rename_contact, move_contact, delete_contact
// Charts:   create_chart (validated first), get_chart (NotFound when absent),
//           update_chart (label, birth data, config), rename_chart, delete_chart,
//           list_charts (a contact's, oldest first), list_all_charts (by label
//           NOCASE), charts_under_group (the group and every group below it,
//           oldest first; ends on cyclic parent links, each chart once)
// Modules:  list_module_states, upsert_module_state
// Settings: get_setting, set_setting
//
// Renames, moves, updates and deletions of ids with no row succeed and change
// nothing.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_model/chart.hpp"
#include "velmor_model/ids.hpp"
#include "velmor_model/stored.hpp"
#include "velmor_store/store_error.hpp"

namespace velmor_store {

inline constexpr std::int32_t SCHEMA_VERSION = 1;

// How long a statement waits for another connection's lock before it fails
// with SQLite's "database is locked".
inline constexpr int kBusyTimeoutMs = 5000;

template <class T>
using StoreResult = std::expected<T, StoreError>;

class Store {
 public:
  static StoreResult<Store> open(const std::filesystem::path& path);
  static StoreResult<Store> in_memory();
  StoreResult<void> migrate() const;

  StoreResult<velmor_model::Group> create_group(const std::optional<velmor_model::GroupId>& parent,
                                                std::string_view name,
                                                const std::optional<std::string>& description) const;
  StoreResult<std::vector<velmor_model::Group>> list_groups(const std::optional<velmor_model::GroupId>& parent) const;
  StoreResult<void> rename_group(const velmor_model::GroupId& group, std::string_view name) const;
  StoreResult<void> move_group(const velmor_model::GroupId& group,
                               const std::optional<velmor_model::GroupId>& new_parent) const;
  StoreResult<void> delete_group(const velmor_model::GroupId& group) const;

  StoreResult<velmor_model::Contact> create_contact(const std::optional<velmor_model::GroupId>& group,
                                                    std::string_view name,
                                                    const std::optional<std::string>& notes) const;
  StoreResult<std::vector<velmor_model::Contact>> list_contacts(
      const std::optional<velmor_model::GroupId>& group) const;
  StoreResult<void> rename_contact(const velmor_model::ContactId& contact, std::string_view name) const;
  StoreResult<void> move_contact(const velmor_model::ContactId& contact,
                                 const std::optional<velmor_model::GroupId>& group) const;
  StoreResult<void> delete_contact(const velmor_model::ContactId& contact) const;

  StoreResult<velmor_model::Chart> create_chart(const velmor_model::ContactId& contact, velmor_model::ChartKind kind,
                                                std::string_view label,
                                                const velmor_model::StoredBirthData& birth_data,
                                                const velmor_model::StoredChartConfig& config,
                                                const std::optional<velmor_model::ChartId>& related_chart) const;
  StoreResult<velmor_model::Chart> get_chart(const velmor_model::ChartId& chart) const;
  StoreResult<void> update_chart(const velmor_model::ChartId& chart, std::string_view label,
                                 const velmor_model::StoredBirthData& birth_data,
                                 const velmor_model::StoredChartConfig& config) const;
  StoreResult<void> rename_chart(const velmor_model::ChartId& chart, std::string_view label) const;
  StoreResult<void> delete_chart(const velmor_model::ChartId& chart) const;
  StoreResult<std::vector<velmor_model::Chart>> list_charts(const velmor_model::ContactId& contact) const;
  StoreResult<std::vector<velmor_model::Chart>> list_all_charts() const;
  StoreResult<std::vector<velmor_model::Chart>> charts_under_group(const velmor_model::GroupId& group) const;

  StoreResult<std::vector<velmor_model::ModuleState>> list_module_states(const velmor_model::ChartId& chart) const;
  StoreResult<void> upsert_module_state(const velmor_model::ModuleState& state) const;

  StoreResult<std::optional<std::string>> get_setting(std::string_view key) const;
  StoreResult<void> set_setting(std::string_view key, std::string_view value) const;

  struct Cell;  // the connection and its mutex (src/detail/connection.hpp)

 private:
  explicit Store(std::shared_ptr<Cell> cell) : cell_(std::move(cell)) {}
  static StoreResult<Store> open_name(const std::string& name);
  std::shared_ptr<Cell> cell_;
};

}  // namespace velmor_store
