#include "detail/connection.hpp"

#include <fmt/format.h>

namespace velmor_store::detail {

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

}  // namespace

StoreError sqlite_error(std::string message) { return StoreError{StoreError::Sqlite{std::move(message)}}; }

StoreError last_error(sqlite3* db) { return sqlite_error(sqlite3_errmsg(db)); }

StoreResult<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::unexpected(last_error(db));
  }
  return Statement(db, stmt);
}

StoreResult<void> Statement::bind(std::initializer_list<Param> params) {
  const int needed = sqlite3_bind_parameter_count(stmt_);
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
      rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* i = std::get_if<std::int32_t>(&p)) {
      rc = sqlite3_bind_int(stmt_, index, *i);
    } else {
      rc = sqlite3_bind_int64(stmt_, index, std::get<std::int64_t>(p));
    }
    if (rc != SQLITE_OK) return std::unexpected(last_error(db_));
    ++index;
  }
  return {};
}

StoreResult<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(last_error(db_));
}

StoreResult<void> Statement::run() {
  while (true) {
    auto row = step();
    if (!row) return std::unexpected(std::move(row.error()));
    if (!*row) return {};
  }
}

StoreError Statement::column_type_error(int column) const {
  return sqlite_error(fmt::format("Invalid column type {} at index: {}, name: {}",
                                  type_name(sqlite3_column_type(stmt_, column)), column,
                                  sqlite3_column_name(stmt_, column)));
}

StoreResult<std::string> Statement::text(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return std::unexpected(column_type_error(column));
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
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
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return std::unexpected(column_type_error(column));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

StoreResult<std::int32_t> Statement::int32(int column) const {
  auto v = int64(column);
  if (!v) return std::unexpected(std::move(v.error()));
  if (*v < INT32_MIN || *v > INT32_MAX)
    return std::unexpected(sqlite_error(fmt::format("Integer {} out of range at index {}", *v, column)));
  return static_cast<std::int32_t>(*v);
}

}  // namespace velmor_store::detail
