#pragma once
// The store's SQLite connection and a thin statement wrapper. Every statement
// is prepared from a fixed text and takes its values only through bind(); the
// column readers check the stored type as the records need it.

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "velmor_store/store.hpp"

namespace velmor_store {

struct Store::Cell {
  std::mutex mutex;
  sqlite3* db = nullptr;
  Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  ~Cell() { sqlite3_close_v2(db); }
};

namespace detail {

StoreError sqlite_error(std::string message);
// SQLite's message for the connection's last failure.
StoreError last_error(sqlite3* db);

// One bound parameter: NULL, text, or a 32- or 64-bit integer.
using Param = std::variant<std::nullptr_t, std::string_view, std::int32_t, std::int64_t>;

// An optional text as a parameter: the text, or NULL.
inline Param text_or_null(const std::optional<std::string>& s) {
  if (s) return std::string_view(*s);
  return nullptr;
}

class Statement {
 public:
  static StoreResult<Statement> prepare(sqlite3* db, std::string_view sql);
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // Binds ?1, ?2, … in order; a count that differs from the statement's fails.
  StoreResult<void> bind(std::initializer_list<Param> params);
  // True when a row is ready, false when the statement is done.
  StoreResult<bool> step();
  // Runs to completion, ignoring any rows and the count of changed rows.
  StoreResult<void> run();

  StoreResult<std::string> text(int column) const;
  StoreResult<std::optional<std::string>> optional_text(int column) const;
  StoreResult<std::int64_t> int64(int column) const;
  StoreResult<std::int32_t> int32(int column) const;

 private:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  StoreError column_type_error(int column) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace detail
}  // namespace velmor_store
