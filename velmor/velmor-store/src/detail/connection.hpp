#pragma once
// The store's SQLite connection and a thin statement wrapper. Every statement
// is prepared from a fixed text and takes its values only through bind(); the
// column readers check the stored type as the records need it.
//
// A call holds the cell for its whole length (Cell::hold): the mutex, and a
// deadline that SQLite's progress handler checks, so that no statement (a
// view or trigger some other program slipped in after we opened) can keep the
// mutex for ever.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "velmor_store/store.hpp"

namespace velmor_store {

namespace detail {
// The stored text of the last value of one kind a call wrote, for the next
// write of an equal one.
template <class T>
struct LastWritten {
  std::optional<T> value;
  std::string text;
};
}  // namespace detail

struct Store::Cell {
  mutable std::recursive_mutex mutex;
  sqlite3* db = nullptr;
  bool read_only = false;
  // Guarded by `mutex`.
  std::chrono::milliseconds limit{kStatementTimeLimitMs};
  std::chrono::steady_clock::time_point deadline;
  bool stopped = false;  // the progress handler stopped the last statement
  // A Transaction is open on the connection (its holder's thread is the only
  // one that runs statements until it ends).
  mutable bool in_transaction = false;
  // Why SQLite ended that transaction on its own, once it has: the writes
  // after it would autocommit one by one, outside anything a drop undoes.
  mutable std::optional<std::string> lost;
  // Statements done with, reset and unbound, by their text: preparing one
  // again cost more than running it (an import writes 60,000 rows through
  // three texts). Guarded by `mutex`; at most kIdleStatements.
  // Looked up by the caller's text itself, with no copy made to look.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  mutable std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> idle;
  static constexpr std::size_t kIdleStatements = 64;
  // The charts of a library mostly share their configuration, and a
  // person's natal and combining charts their birth data: writing the JSON
  // of each chart anew was a fifth of a large import. Guarded by `mutex`.
  mutable detail::LastWritten<velmor_model::StoredBirthData> last_birth_data;
  mutable detail::LastWritten<velmor_model::StoredChartConfig> last_config;

  Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  ~Cell() {
    for (auto& [sql, stmt] : idle) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
  }

  // The lock and a fresh deadline for one call.
  std::unique_lock<std::recursive_mutex> hold() {
    std::unique_lock lock(mutex);
    deadline = std::chrono::steady_clock::now() + limit;
    stopped = false;
    return lock;
  }
  // The main database's file name, empty in memory.
  std::string file_name() const;
};

namespace detail {

// Installs the progress handler that stops a statement past the deadline.
void watch(Store::Cell& cell);

StoreError sqlite_error(std::string message);
// SQLite's message for the connection's last failure. Failures that concern
// the file itself (cannot open, read-only, I/O, damaged, full) name its path;
// a statement stopped at the deadline says so.
StoreError last_error(const Store::Cell& cell);
// The error of every write, and of the commit, of a transaction SQLite
// ended on its own.
StoreError lost_error(const Store::Cell& cell);
// After a failed statement: whether it ended the open transaction with it
// (an interrupt, a full disk, an I/O error roll the whole of it back).
void note_if_lost(const Store::Cell& cell, const StoreError& error);

// One bound parameter: NULL, text, or a 32- or 64-bit integer.
using Param = std::variant<std::nullptr_t, std::string_view, std::int32_t, std::int64_t>;

// An optional text as a parameter: the text, or NULL.
inline Param text_or_null(const std::optional<std::string>& s) {
  if (s) return std::string_view(*s);
  return nullptr;
}

class Statement {
 public:
  static StoreResult<Statement> prepare(const Store::Cell& cell, std::string_view sql);
  Statement(Statement&& other) noexcept : cell_(other.cell_), stmt_(other.stmt_), sql_(std::move(other.sql_)) {
    other.stmt_ = nullptr;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Reset and kept in the cell for the next prepare of the same text.
  ~Statement();

  // Binds ?1, ?2, … in order; a count that differs from the statement's fails.
  StoreResult<void> bind(std::initializer_list<Param> params) { return bind(params, SQLITE_TRANSIENT); }
  // The same, with the texts not copied: for a statement run to its end
  // while the values it was given still live.
  StoreResult<void> bind_borrowed(std::initializer_list<Param> params) { return bind(params, SQLITE_STATIC); }
  // True when a row is ready, false when the statement is done.
  StoreResult<bool> step();
  // Runs to completion, ignoring any rows; returns the count of changed rows.
  StoreResult<std::int64_t> run();

  StoreResult<std::string> text(int column) const;
  StoreResult<std::optional<std::string>> optional_text(int column) const;
  StoreResult<std::int64_t> int64(int column) const;
  StoreResult<std::int32_t> int32(int column) const;
  int column_count() const { return sqlite3_column_count(stmt_); }

 private:
  Statement(const Store::Cell& cell, sqlite3_stmt* stmt, std::string sql)
      : cell_(&cell), stmt_(stmt), sql_(std::move(sql)) {}
  StoreResult<void> bind(std::initializer_list<Param> params, sqlite3_destructor_type texts);
  StoreError column_type_error(int column) const;
  const Store::Cell* cell_;
  sqlite3_stmt* stmt_;
  std::string sql_;  // the text it was prepared from, its key among the idle ones
};

}  // namespace detail
}  // namespace velmor_store
