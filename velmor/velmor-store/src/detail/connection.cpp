/*
 * Compiles, binds and runs SQL on a cell's SQLite connection and turns SQLite's failures into
 * StoreError values. A Statement is taken from the cell's idle map or compiled, then bound, then
 * stepped; the column readers apply only after step() gave true, and the destructor hands the
 * statement back to the map. All statements of a cell share its deadline, which the progress
 * handler checks, and its `lost` text, which blocks writes once SQLite has ended a transaction by
 * itself. The cell must outlive its statements.
 */
#include "detail/connection.hpp"

#include <fmt/format.h>

namespace velmor_store {

std::string Store::Cell::file_name() const {
  const char* name = sqlite3_db_filename(db, "main");
  return name == nullptr ? std::string() : std::string(name);
}

namespace detail {

namespace {

std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// How many virtual-machine steps pass between two looks at the clock.
constexpr int kProgressSteps = 10'000;

int past_deadline(void* context) {
  auto* cell = static_cast<Store::Cell*>(context);
  if (std::chrono::steady_clock::now() < cell->deadline) return 0;
  // Lets last_error tell this stop from an interrupt that came from elsewhere.
  cell->stopped = true;
  return 1;  // SQLite ends the statement with SQLITE_INTERRUPT
}

bool about_the_file(int extended_code) {
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xFF is 10, SQLITE_IOERR.
  switch (extended_code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
}

}  // namespace

// SQLite keeps the cell's address, so the cell must stay in place while the connection is open.
void watch(Store::Cell& cell) { sqlite3_progress_handler(cell.db, kProgressSteps, &past_deadline, &cell); }

StoreError sqlite_error(std::string message) { return StoreError{StoreError::Sqlite{std::move(message)}}; }

StoreError last_error(const Store::Cell& cell) {
  const int code = sqlite3_extended_errcode(cell.db);
  if (code == SQLITE_INTERRUPT && cell.stopped) {
    return sqlite_error(fmt::format("interrupted: the statement ran longer than the store's limit of {} ms",
                                    cell.limit.count()));
  }
  std::string message = sqlite3_errmsg(cell.db);
  if (about_the_file(code)) {
    if (const std::string file = cell.file_name(); !file.empty()) message = file + ": " + message;
  }
  return sqlite_error(std::move(message));
}

StoreError lost_error(const Store::Cell& cell) {
  return sqlite_error(fmt::format("the transaction was lost: SQLite rolled it back when a statement failed ({})",
                                  cell.lost.value_or("unknown")));
}

void note_if_lost(const Store::Cell& cell, const StoreError& error) {
  // Autocommit is 0 while a transaction is open, so any other value here means SQLite has rolled
  // it back. A cause already noted is kept, since later errors only follow from it.
  if (!cell.in_transaction || cell.lost || sqlite3_get_autocommit(cell.db) == 0) return;
  const auto* sqlite = std::get_if<StoreError::Sqlite>(&error.value);
  cell.lost = sqlite != nullptr ? sqlite->message : std::string("unknown");
}

StoreResult<Statement> Statement::prepare(const Store::Cell& cell, std::string_view sql) {
  std::lock_guard lock(cell.mutex);
  if (auto kept = cell.idle.find(sql); kept != cell.idle.end()) {
    // Taken out of the map, not shared: a second prepare of the same text while this one lives
    // compiles its own statement.
    auto node = cell.idle.extract(kept);
    return Statement(cell, node.mapped(), std::move(node.key()));
  }
  std::string text(sql);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(cell.db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // A failed prepare leaves stmt null, and finalizing null does nothing, so the connection's
    // error is still there for last_error.
    sqlite3_finalize(stmt);
    return std::unexpected(last_error(cell));
  }
  return Statement(cell, stmt, std::move(text));
}

Statement::~Statement() {
  // Moved from: the new owner returns the statement.
  if (stmt_ == nullptr) return;
  std::lock_guard lock(cell_->mutex);
  // A statement left part-way keeps its read open until reset; one that
  // failed reports the failure again from reset, which its step already did.
  sqlite3_reset(stmt_);
  // Reset keeps the bindings, and those of bind_borrowed point into memory the caller is about to
  // free.
  sqlite3_clear_bindings(stmt_);
  // With 64 statements idle, or one of the same text already there, this one is finalized instead
  // of kept.
  if (cell_->idle.size() >= Store::Cell::kIdleStatements || !cell_->idle.emplace(std::move(sql_), stmt_).second)
    sqlite3_finalize(stmt_);
}

StoreResult<void> Statement::bind(std::initializer_list<Param> params, sqlite3_destructor_type texts) {
  const int needed = sqlite3_bind_parameter_count(stmt_);
  // SQLite reads an unbound parameter as NULL, so a list one value short would otherwise run and
  // store NULL.
  if (static_cast<int>(params.size()) != needed) {
    return std::unexpected(sqlite_error(
        fmt::format("Wrong number of parameters passed to query. Got {}, needed {}", params.size(), needed)));
  }
  int index = 1;
  for (const Param& p : params) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(p)) {
      rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* s = std::get_if<std::string_view>(&p)) {
      rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), texts, SQLITE_UTF8);
    } else if (const auto* i = std::get_if<std::int32_t>(&p)) {
      rc = sqlite3_bind_int(stmt_, index, *i);
    } else {
      rc = sqlite3_bind_int64(stmt_, index, std::get<std::int64_t>(p));
    }
    if (rc != SQLITE_OK) return std::unexpected(last_error(*cell_));
    ++index;
  }
  return {};
}

StoreResult<bool> Statement::step() {
  // Only writes are refused, as they would commit one by one; reads and transaction control such
  // as ROLLBACK count as read-only and pass.
  if (cell_->in_transaction && sqlite3_stmt_readonly(stmt_) == 0 &&
      (cell_->lost || sqlite3_get_autocommit(cell_->db) != 0)) {
    note_if_lost(*cell_, sqlite_error("the connection left the transaction"));
    return std::unexpected(lost_error(*cell_));
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement that fails reports its own error; the writes after it get lost_error, which
  // quotes this one.
  StoreError error = last_error(*cell_);
  note_if_lost(*cell_, error);
  return std::unexpected(std::move(error));
}

StoreResult<std::int64_t> Statement::run() {
  while (true) {
    auto row = step();
    if (!row) return std::unexpected(std::move(row.error()));
    // The count is that of the latest INSERT, UPDATE or DELETE, so after a SAVEPOINT it belongs to
    // an earlier statement.
    if (!*row) return static_cast<std::int64_t>(sqlite3_changes64(cell_->db));
  }
}

StoreError Statement::column_type_error(int column) const {
  return sqlite_error(fmt::format("Invalid column type {} at index: {}, name: {}",
                                  type_name(sqlite3_column_type(stmt_, column)), column,
                                  sqlite3_column_name(stmt_, column)));
}

StoreResult<std::string> Statement::text(int column) const {
  // Checked first because sqlite3_column_text converts: a stored integer 12 would come back as
  // "12".
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return std::unexpected(column_type_error(column));
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // Asked after the text, so that it counts the UTF-8 bytes just returned; the length also keeps
  // embedded NULs.
  const int n = sqlite3_column_bytes(stmt_, column);
  return std::string(p == nullptr ? "" : p, static_cast<std::size_t>(n));
}

StoreResult<std::optional<std::string>> Statement::optional_text(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::optional<std::string>();
  auto t = text(column);
  if (!t) return std::unexpected(std::move(t.error()));
  return std::optional<std::string>(std::move(*t));
}

StoreResult<std::int64_t> Statement::int64(int column) const {
  // A stored real such as 2.5 fails here, where sqlite3_column_int64 would cut it to 2.
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return std::unexpected(column_type_error(column));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

StoreResult<std::int32_t> Statement::int32(int column) const {
  auto v = int64(column);
  if (!v) return std::unexpected(std::move(v.error()));
  // sqlite3_column_int would keep just the low 32 bits, turning 4294967297 into 1.
  if (*v < INT32_MIN || *v > INT32_MAX)
    return std::unexpected(sqlite_error(fmt::format("Integer {} out of range at index {}", *v, column)));
  return static_cast<std::int32_t>(*v);
}

}  // namespace detail
}  // namespace velmor_store
