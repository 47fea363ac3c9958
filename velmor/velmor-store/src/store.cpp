// Opening and migration.
//
// States of a connection before it becomes a Store:
//   opened    sqlite3_open_v2 succeeded (open_name)
//   checked   user_version read and found <= SCHEMA_VERSION (migrate, step 2)
//   created   the schema batch ran (migrate, step 3)
//   migrated  user_version raised to SCHEMA_VERSION when below (migrate, step 4)
// Any failure releases the cell, which closes the connection; the next open of
// the same file starts again from "opened".

#include <cstring>

#include <fmt/format.h>

#include "detail/connection.hpp"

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

// PRAGMA takes no bound parameters; the text is fixed with the version.
static_assert(SCHEMA_VERSION == 1, "kRaiseVersion spells the schema version");
constexpr const char* kRaiseVersion = "PRAGMA user_version = 1";

StoreResult<std::int32_t> read_user_version(sqlite3* db) {
  auto stmt = Statement::prepare(db, "PRAGMA user_version");
  if (!stmt) return std::unexpected(std::move(stmt.error()));
  auto row = stmt->step();
  if (!row) return std::unexpected(std::move(row.error()));
  if (!*row) return std::unexpected(detail::sqlite_error("Query returned no rows"));
  return stmt->int32(0);
}

StoreResult<void> exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return std::unexpected(detail::last_error(db));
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
    return std::unexpected(detail::sqlite_error(std::move(message)));
  }
  sqlite3_extended_result_codes(cell->db, 1);
  sqlite3_busy_timeout(cell->db, kBusyTimeoutMs);
  Store store(std::move(cell));
  if (auto m = store.migrate(); !m) return std::unexpected(std::move(m.error()));
  return store;
}

StoreResult<void> Store::migrate() const {
  std::lock_guard lock(cell_->mutex);
  sqlite3* db = cell_->db;
  // 1. The version comes first: a file from a newer schema is refused before
  //    the batch below could add tables or indexes to it.
  auto version = read_user_version(db);
  if (!version) return std::unexpected(std::move(version.error()));
  if (*version > SCHEMA_VERSION) {
    return std::unexpected(StoreError{StoreError::SchemaDowngrade{*version, SCHEMA_VERSION}});
  }
  // 2. The schema batch, which also switches foreign keys on.
  if (auto r = exec(db, kSchemaBatch); !r) return r;
  // 3. New (0) and odd negative versions are raised.
  if (*version < SCHEMA_VERSION) {
    if (auto r = exec(db, kRaiseVersion); !r) return r;
  }
  return {};
}

}  // namespace velmor_store
