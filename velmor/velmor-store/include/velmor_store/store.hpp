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
//     call and calls nothing else that takes it. A Transaction holds it from
//     its begin to its end (the mutex is recursive, so the calls of the
//     thread that holds it run inside the transaction and other threads'
//     calls wait until it ends).
//  3. Foreign keys are on for the connection (the schema batch begins with
//     PRAGMA foreign_keys = ON), so deletions cascade as the schema says.
//  4. A file the store refuses (see Opening) is left as it was, byte for
//     byte, its WAL included: nothing that writes runs before every check has
//     passed, and a refused connection closes without a checkpoint.
//  5. Every operation is one statement, prepared and bound with positional
//     parameters; no SQL text is ever built from a value. A failed statement
//     leaves the database as it was. Outside a Transaction each commits on
//     its own (autocommit). The two branch deletions are the exception: a
//     few statements inside one savepoint, kept or undone together.
//  6. Nothing is written that would not read back as written: every write
//     runs the record's validate_record() (velmor-model) first.
//  7. Identifiers are stored, bound and looked up in their canonical
//     upper-case text only; a stored id in another case is an unreadable row
//     (NonCanonicalId), never silently missed by one call and found by another.
//  8. No statement runs longer than the time limit (kStatementTimeLimitMs by
//     default): SQLite's progress handler stops it, the call fails with a text
//     that says so, and the mutex is free again.
//
// Opening (open and migrate), in this order; every refusal names the path:
//   - a non-empty file that does not begin with the SQLite header: Refused
//   - PRAGMA quick_check not "ok" (or SQLite cannot even read the schema):
//     Refused, "damaged: " and SQLite's first complaint
//   - application_id neither 0 nor kApplicationId: Refused (another program's)
//   - user_version above SCHEMA_VERSION: SchemaDowngrade
//   - any table, index, view or trigger that is not the library's, or one of
//     the five tables with other columns: Refused
//   then the schema batch, user_version raised to 1 when below, and
//   application_id set to kApplicationId when 0 (so a library of our own from
//   before the mark, or an empty file, is adopted; nothing else is).
//   open(path)        read-write, created when missing (no directory is made),
//                     URI names allowed, 5000 ms wait on a locked database; a
//                     file SQLite can only read opens read-only (read_only()),
//                     and its writes fail with "…: attempt to write a readonly
//                     database"
//   in_memory()       a private database that disappears with the store
//   migrate()         runs again on an open store and changes nothing
//
// Lists return Listed<T>: the rows that read, in the statement's order, and
// beside them the rows that did not (their rowid and the error, whose row
// names them: "chart row 17: ulid decode: invalid length"). A failure to step
// through the table at all fails the call.
//
// Groups:   create_group, list_groups (by sort_order, then name NOCASE),
//           list_all_groups (every group, in that order), rename_group,
//           move_group (any parent, cycles included), delete_group,
//           delete_group_tree (the group with every group below it, their
//           contacts and charts; the ids of the charts deleted)
// Contacts: create_contact, list_contacts (by name NOCASE; none = no group),
//           list_all_contacts (every contact, in that order), rename_contact,
//           move_contact, delete_contact, delete_contact_tree (with its
//           charts; their ids)
// Charts:   create_chart (validated first), get_chart (NotFound when absent),
//           update_chart (label, birth data, config), rename_chart, delete_chart,
//           list_charts (a contact's, oldest first), list_all_charts (by label
//           NOCASE), charts_under_group (the group and every group below it,
//           oldest first; ends on cyclic parent links, each chart once),
//           list_chart_entries (every chart's ChartEntry, oldest first)
// Equal keys of an order fall back to the rowid, so that the per-parent lists
// and the whole-table lists agree row for row. The whole-table lists let a
// caller that shows the library at once (the navigation tree) read it in one
// statement per table instead of one per group and per contact.
// Modules:  list_module_states, upsert_module_state
// Settings: get_setting, set_setting
//
// A rename, move, update or deletion of an id with no row changes nothing
// and fails with NotFound ("group …", "contact …", "chart …").
//
// Transactions: begin_transaction() starts a write transaction (BEGIN
// IMMEDIATE: it waits for another connection's writer like any statement,
// and then no other connection can write until it ends). The calls made by
// the same thread until it ends belong to it; commit() makes them one change
// on disk, and a Transaction that ends without a successful commit rolls all
// of them back. A process killed in between leaves the library as it was
// before the begin (SQLite's journal). Transactions do not nest: a begin
// inside one fails ("cannot start a transaction within a transaction").
// When SQLite ends the transaction on its own (an interrupted write, a full
// disk, an I/O error roll all of it back), it stays lost: every later write
// of its thread fails with "the transaction was lost: …", and so does
// commit(), so that nothing written after the loss is kept.

#include <chrono>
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

// The longest one statement may run before it is stopped: far above anything
// a library of any real size needs, and above the busy wait.
inline constexpr int kStatementTimeLimitMs = 10'000;

// PRAGMA application_id of a library: "VLMR".
inline constexpr std::int32_t kApplicationId = 0x564C4D52;

template <class T>
using StoreResult = std::expected<T, StoreError>;

struct UnreadableRow {
  std::int64_t rowid = 0;
  StoreError error;  // its row names the table's record and the rowid
  bool operator==(const UnreadableRow&) const = default;
};

template <class T>
struct Listed {
  std::vector<T> rows;
  std::vector<UnreadableRow> unreadable;
  bool operator==(const Listed&) const = default;
};

// A chart as a list of the library shows it: the columns the tree needs,
// without the birth data and configuration, whose JSON is most of the cost of
// reading a chart (bench/open_bench.cpp: about 1.4 µs a row against 21 µs for
// the whole chart, 10,000 rows on one core). Such a row is unreadable only
// when these columns do not read; one whose JSON does not decode is listed
// here, and get_chart names what is wrong with it.
struct ChartEntry {
  velmor_model::ChartId id;
  velmor_model::ContactId contact_id;
  velmor_model::ChartKind kind = velmor_model::ChartKind::Natal;
  std::string label;
  std::int64_t created_at_ms = 0;
  bool operator==(const ChartEntry&) const = default;
};

class Store;

class Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  // Rolls back unless commit() succeeded; a rollback that fails is dropped
  // (SQLite has then already undone the transaction).
  ~Transaction();
  // Ends the transaction, keeping its changes. A failed commit rolls back;
  // either way the transaction is over. One SQLite ended on its own fails.
  StoreResult<void> commit();

 private:
  friend class Store;
  struct Held;
  explicit Transaction(std::unique_ptr<Held> held);
  std::unique_ptr<Held> held_;
};

class Store {
 public:
  static StoreResult<Store> open(const std::filesystem::path& path);
  static StoreResult<Store> in_memory();
  StoreResult<void> migrate() const;
  // True when SQLite opened the file for reading only.
  bool read_only() const;
  // Replaces kStatementTimeLimitMs for the calls that follow.
  void set_statement_time_limit(std::chrono::milliseconds limit) const;

  StoreResult<velmor_model::Group> create_group(const std::optional<velmor_model::GroupId>& parent,
                                                std::string_view name,
                                                const std::optional<std::string>& description) const;
  StoreResult<Listed<velmor_model::Group>> list_groups(const std::optional<velmor_model::GroupId>& parent) const;
  StoreResult<Listed<velmor_model::Group>> list_all_groups() const;
  StoreResult<void> rename_group(const velmor_model::GroupId& group, std::string_view name) const;
  StoreResult<void> move_group(const velmor_model::GroupId& group,
                               const std::optional<velmor_model::GroupId>& new_parent) const;
  StoreResult<void> delete_group(const velmor_model::GroupId& group) const;
  // The group, every group below it, their contacts and the contacts'
  // charts, all or none; gives the ids of the charts deleted.
  StoreResult<std::vector<velmor_model::ChartId>> delete_group_tree(const velmor_model::GroupId& group) const;

  StoreResult<velmor_model::Contact> create_contact(const std::optional<velmor_model::GroupId>& group,
                                                    std::string_view name,
                                                    const std::optional<std::string>& notes) const;
  StoreResult<Listed<velmor_model::Contact>> list_contacts(
      const std::optional<velmor_model::GroupId>& group) const;
  StoreResult<Listed<velmor_model::Contact>> list_all_contacts() const;
  StoreResult<void> rename_contact(const velmor_model::ContactId& contact, std::string_view name) const;
  StoreResult<void> move_contact(const velmor_model::ContactId& contact,
                                 const std::optional<velmor_model::GroupId>& group) const;
  StoreResult<void> delete_contact(const velmor_model::ContactId& contact) const;
  // The contact with its charts, all or none; gives the ids of the charts deleted.
  StoreResult<std::vector<velmor_model::ChartId>> delete_contact_tree(const velmor_model::ContactId& contact) const;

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
  StoreResult<Listed<velmor_model::Chart>> list_charts(const velmor_model::ContactId& contact) const;
  StoreResult<Listed<velmor_model::Chart>> list_all_charts() const;
  StoreResult<Listed<velmor_model::Chart>> charts_under_group(const velmor_model::GroupId& group) const;
  StoreResult<Listed<ChartEntry>> list_chart_entries() const;

  StoreResult<Listed<velmor_model::ModuleState>> list_module_states(const velmor_model::ChartId& chart) const;
  StoreResult<void> upsert_module_state(const velmor_model::ModuleState& state) const;

  StoreResult<std::optional<std::string>> get_setting(std::string_view key) const;
  StoreResult<void> set_setting(std::string_view key, std::string_view value) const;

  StoreResult<Transaction> begin_transaction() const;

  struct Cell;  // the connection and its mutex (src/detail/connection.hpp)

 private:
  explicit Store(std::shared_ptr<Cell> cell) : cell_(std::move(cell)) {}
  static StoreResult<Store> open_name(const std::string& name);
  std::shared_ptr<Cell> cell_;
};

}  // namespace velmor_store
