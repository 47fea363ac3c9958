// Opening and migration.
//
// States of a connection before it becomes a Store:
//   opened    sqlite3_open_v2 succeeded, checkpoint on close off (open_name)
//   checked   header, quick_check, application id, version and schema objects
//             found to be the library's; nothing written yet (migrate, 1-5)
//   created   the schema batch ran (migrate, 6)
//   migrated  user_version raised and the application id set when needed
//             (migrate, 7), checkpoint on close back on (open_name)
// Any failure releases the cell, which closes the connection without a
// checkpoint, so a refused file keeps every byte of its database and WAL; the
// next open of the same file starts again from "opened".

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "detail/connection.hpp"
#include "platform_json/json.hpp"

namespace velmor_store {

namespace {

using detail::Statement;

// Schema version 1. Every table and index is created only when missing, so
// the batch runs on every opening; foreign keys are switched on first because
// the pragma is per connection.
constexpr const char* kSchemaBatch = R"SQL(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS groups (
  id TEXT PRIMARY KEY,
  parent_id TEXT,
  name TEXT NOT NULL,
  description TEXT,
  created_at_ms INTEGER NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  FOREIGN KEY(parent_id) REFERENCES groups(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_groups_parent ON groups(parent_id);
CREATE TABLE IF NOT EXISTS contacts (
  id TEXT PRIMARY KEY,
  group_id TEXT,
  name TEXT NOT NULL,
  notes TEXT,
  created_at_ms INTEGER NOT NULL,
  FOREIGN KEY(group_id) REFERENCES groups(id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS idx_contacts_group ON contacts(group_id);
CREATE TABLE IF NOT EXISTS charts (
  id TEXT PRIMARY KEY,
  contact_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  label TEXT NOT NULL,
  birth_data_json TEXT NOT NULL,
  config_json TEXT NOT NULL,
  related_chart_id TEXT,
  created_at_ms INTEGER NOT NULL,
  FOREIGN KEY(contact_id) REFERENCES contacts(id) ON DELETE CASCADE,
  FOREIGN KEY(related_chart_id) REFERENCES charts(id) ON DELETE SET NULL
);
CREATE INDEX IF NOT EXISTS idx_charts_contact ON charts(contact_id);
CREATE TABLE IF NOT EXISTS module_state (
  chart_id TEXT NOT NULL,
  module_id TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 0,
  config_json TEXT NOT NULL DEFAULT '{}',
  PRIMARY KEY(chart_id, module_id),
  FOREIGN KEY(chart_id) REFERENCES charts(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)SQL";

// PRAGMA takes no bound parameters; the texts are fixed with the values.
static_assert(SCHEMA_VERSION == 1, "kRaiseVersion spells the schema version");
constexpr const char* kRaiseVersion = "PRAGMA user_version = 1";
static_assert(kApplicationId == 1447841106, "kMarkLibrary spells the application id");
constexpr const char* kMarkLibrary = "PRAGMA application_id = 1447841106";

// The 16 bytes every SQLite database file begins with.
constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);

// The columns of each table as PRAGMA table_info gives them.
struct Column {
  std::string_view name, type;
  bool not_null;
  std::string_view default_value;  // empty: none
  int primary_key;                 // position in the key, 0: not in it
};
struct Table {
  std::string_view name;
  std::span<const Column> columns;
};
constexpr Column kGroups[] = {
    {"id", "TEXT", false, "", 1},          {"parent_id", "TEXT", false, "", 0},
    {"name", "TEXT", true, "", 0},         {"description", "TEXT", false, "", 0},
    {"created_at_ms", "INTEGER", true, "", 0}, {"sort_order", "INTEGER", true, "0", 0},
};
constexpr Column kContacts[] = {
    {"id", "TEXT", false, "", 1},   {"group_id", "TEXT", false, "", 0}, {"name", "TEXT", true, "", 0},
    {"notes", "TEXT", false, "", 0}, {"created_at_ms", "INTEGER", true, "", 0},
};
constexpr Column kCharts[] = {
    {"id", "TEXT", false, "", 1},
    {"contact_id", "TEXT", true, "", 0},
    {"kind", "TEXT", true, "", 0},
    {"label", "TEXT", true, "", 0},
    {"birth_data_json", "TEXT", true, "", 0},
    {"config_json", "TEXT", true, "", 0},
    {"related_chart_id", "TEXT", false, "", 0},
    {"created_at_ms", "INTEGER", true, "", 0},
};
constexpr Column kModuleState[] = {
    {"chart_id", "TEXT", true, "", 1},
    {"module_id", "TEXT", true, "", 2},
    {"enabled", "INTEGER", true, "0", 0},
    {"config_json", "TEXT", true, "'{}'", 0},
};
constexpr Column kSettings[] = {{"key", "TEXT", false, "", 1}, {"value", "TEXT", true, "", 0}};
constexpr std::array<Table, 5> kTables = {{
    {"groups", kGroups},
    {"contacts", kContacts},
    {"charts", kCharts},
    {"module_state", kModuleState},
    {"settings", kSettings},
}};
constexpr std::array<std::string_view, 3> kIndexes = {"idx_groups_parent", "idx_contacts_group", "idx_charts_contact"};

StoreResult<void> exec(const Store::Cell& cell, const char* sql) {
  if (sqlite3_exec(cell.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return std::unexpected(detail::last_error(cell));
  return {};
}

StoreResult<std::int32_t> read_pragma(const Store::Cell& cell, const char* sql) {
  auto stmt = Statement::prepare(cell, sql);
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  auto row = stmt->step();
  if (!row) return std::unexpected(std::move(row.error()));
  if (!*row) return std::unexpected(detail::sqlite_error("Query returned no rows"));
  return stmt->int32(0);
}

StoreError refused(const Store::Cell& cell, std::string reason) {
  std::string path = cell.file_name();
  if (path.empty()) path = ":memory:";
  return StoreError{StoreError::Refused{std::move(path), std::move(reason)}};
}

// A file that has bytes must begin with the SQLite header: SQLite itself
// takes a file shorter than its header for an empty database and would write
// a library over it.
StoreResult<void> check_header(const Store::Cell& cell) {
  const std::string path = cell.file_name();
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};  // not there yet: SQLite creates it
  char head[16] = {};
  in.read(head, sizeof head);
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got == 0) return {};
  if (std::string_view(head, got) != kSqliteHeader)
    return std::unexpected(refused(cell, "not an SQLite database (the file does not begin with its header)"));
  return {};
}

// SQLite's own check of every page, the cheap kind (no index contents).
StoreResult<void> check_pages(const Store::Cell& cell) {
  auto stmt = Statement::prepare(cell, "PRAGMA quick_check(1)");
  if (!stmt) return std::unexpected(refused(cell, "damaged: " + display(stmt.error())));
  auto row = stmt->step();
  if (!row) return std::unexpected(refused(cell, "damaged: " + display(row.error())));
  if (!*row) return std::unexpected(refused(cell, "damaged: quick_check gave no answer"));
  auto first = stmt->text(0);
  if (!first) return std::unexpected(refused(cell, "damaged: quick_check gave no text"));
  if (*first != "ok") return std::unexpected(refused(cell, "damaged: " + *first));
  return {};
}

StoreResult<void> check_columns(const Store::Cell& cell, const Table& table) {
  // The table name comes from kTables, never from the file.
  auto stmt = Statement::prepare(cell, fmt::format("PRAGMA table_info({})", table.name));
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  std::size_t i = 0;
  bool same = true;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::unexpected(std::move(row.error()));
    if (!*row) break;
    auto name = stmt->text(1);
    auto type = stmt->text(2);
    auto not_null = stmt->int64(3);
    auto default_value = stmt->optional_text(4);
    auto key = stmt->int64(5);
    if (!name || !type || !not_null || !default_value || !key || i >= table.columns.size()) {
      same = false;
      break;
    }
    const Column& want = table.columns[i++];
    same = same && *name == want.name && *type == want.type && (*not_null != 0) == want.not_null &&
           default_value->value_or("") == want.default_value && *key == want.primary_key;
  }
  if (!same || i != table.columns.size())
    return std::unexpected(refused(cell, fmt::format("table {} does not have the library's columns", table.name)));
  return {};
}

// Every object of the schema is one the library's batch makes (or SQLite's
// own): a view or trigger would run inside store calls, another table means
// the file belongs to someone else.
StoreResult<void> check_schema(const Store::Cell& cell) {
  auto stmt = Statement::prepare(cell, "SELECT type, name FROM sqlite_schema ORDER BY rowid");
  if (!stmt) return std::unexpected(refused(cell, "damaged: " + display(stmt.error())));
  std::vector<const Table*> present;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::unexpected(refused(cell, "damaged: " + display(row.error())));
    if (!*row) break;
    auto type = stmt->text(0);
    auto name = stmt->text(1);
    if (!type || !name) return std::unexpected(refused(cell, "damaged: the schema table has an unreadable row"));
    const std::string quoted = platform_json::clip_token(*name);
    if (*type == "table") {
      if (name->starts_with("sqlite_")) continue;
      const auto* t = std::find_if(kTables.begin(), kTables.end(), [&](const Table& x) { return x.name == *name; });
      if (t == kTables.end()) return std::unexpected(refused(cell, fmt::format("holds a table of its own: {}", quoted)));
      present.push_back(t);
    } else if (*type == "index") {
      if (name->starts_with("sqlite_autoindex_")) continue;
      if (std::find(kIndexes.begin(), kIndexes.end(), *name) == kIndexes.end())
        return std::unexpected(refused(cell, fmt::format("holds an index of its own: {}", quoted)));
    } else {
      // view, trigger, or anything a later SQLite may add
      return std::unexpected(refused(cell, fmt::format("holds a {} the library did not create: {}",
                                                       platform_json::clip_token(*type), quoted)));
    }
  }
  for (const Table* t : present) {
    if (auto r = check_columns(cell, *t); !r) return r;
  }
  return {};
}

}  // namespace

StoreResult<Store> Store::open(const std::filesystem::path& path) {
  const std::string& native = path.native();
  if (const auto nul = native.find('\0'); nul != std::string::npos) {
    return std::unexpected(
        detail::sqlite_error(fmt::format("nul byte found in provided data at position: {}", nul)));
  }
  return open_name(native);
}

StoreResult<Store> Store::in_memory() { return open_name(":memory:"); }

StoreResult<Store> Store::open_name(const std::string& name) {
  auto cell = std::make_shared<Cell>();
  // The store's own mutex serialises every use, so SQLite's is off.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(name.c_str(), &cell->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // Without a handle (out of memory) SQLite still names the code.
    std::string message = cell->db != nullptr ? sqlite3_errmsg(cell->db) : sqlite3_errstr(rc);
    if (!name.empty() && name != ":memory:") message = name + ": " + message;
    return std::unexpected(detail::sqlite_error(std::move(message)));
  }
  // Until every check has passed, closing must not fold a WAL into the file.
  sqlite3_db_config(cell->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_extended_result_codes(cell->db, 1);
  sqlite3_busy_timeout(cell->db, kBusyTimeoutMs);
  detail::watch(*cell);
  cell->read_only = sqlite3_db_readonly(cell->db, "main") == 1;
  Store store(cell);
  if (auto m = store.migrate(); !m) return std::unexpected(std::move(m.error()));
  sqlite3_db_config(cell->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return store;
}

bool Store::read_only() const { return cell_->read_only; }

void Store::set_statement_time_limit(std::chrono::milliseconds limit) const {
  std::lock_guard lock(cell_->mutex);
  cell_->limit = limit;
}

StoreResult<void> Store::migrate() const {
  const auto hold = cell_->hold();
  const Cell& cell = *cell_;
  // 1-5. Checks that only read: nothing below writes until all have passed.
  if (auto r = check_header(cell); !r) return r;
  if (auto r = check_pages(cell); !r) return r;
  auto app = read_pragma(cell, "PRAGMA application_id");
  if (!app) return std::unexpected(std::move(app.error()));
  if (*app != 0 && *app != kApplicationId)
    return std::unexpected(refused(cell, fmt::format("belongs to another program (application_id {:#010x})",
                                                     static_cast<std::uint32_t>(*app))));
  auto version = read_pragma(cell, "PRAGMA user_version");
  if (!version) return std::unexpected(std::move(version.error()));
  if (*version > SCHEMA_VERSION) {
    return std::unexpected(StoreError{StoreError::SchemaDowngrade{*version, SCHEMA_VERSION}});
  }
  if (auto r = check_schema(cell); !r) return r;
  // 6. The schema batch, which also switches foreign keys on.
  if (auto r = exec(cell, kSchemaBatch); !r) return r;
  // 7. New (0) and odd negative versions are raised; the mark goes on last.
  if (*version < SCHEMA_VERSION) {
    if (auto r = exec(cell, kRaiseVersion); !r) return r;
  }
  if (*app == 0 && !cell.read_only) {
    if (auto r = exec(cell, kMarkLibrary); !r) return r;
  }
  return {};
}

}  // namespace velmor_store
