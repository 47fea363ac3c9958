// The store's write transaction: the connection's lock kept from BEGIN to
// COMMIT or ROLLBACK, so that no other thread's statement lands inside it.

#include <mutex>

#include "detail/connection.hpp"

namespace velmor_store {

struct Transaction::Held {
  std::shared_ptr<Store::Cell> cell;
  std::unique_lock<std::recursive_mutex> lock;
};

namespace {

StoreResult<void> run_fixed(Store::Cell& cell, const char* sql) {
  // A fresh deadline for this statement, as every call has.
  const auto hold = cell.hold();
  if (sqlite3_exec(cell.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return std::unexpected(detail::last_error(cell));
  return {};
}

}  // namespace

Transaction::Transaction(std::unique_ptr<Held> held) : held_(std::move(held)) {}

Transaction::Transaction(Transaction&& other) noexcept : held_(std::move(other.held_)) {}

namespace {

void end(Store::Cell& cell) {
  cell.in_transaction = false;
  cell.lost.reset();
}

}  // namespace

Transaction::~Transaction() {
  if (!held_) return;
  // After some failures (a full disk, an I/O error) SQLite has rolled back
  // already and the connection is in autocommit again.
  if (sqlite3_get_autocommit(held_->cell->db) == 0) (void)run_fixed(*held_->cell, "ROLLBACK");
  end(*held_->cell);
}

StoreResult<void> Transaction::commit() {
  if (!held_) return std::unexpected(detail::sqlite_error("cannot commit - no transaction is active"));
  const auto held = std::move(held_);
  Store::Cell& cell = *held->cell;
  // SQLite's own COMMIT would find nothing to commit and say only that.
  if (cell.lost || sqlite3_get_autocommit(cell.db) != 0) {
    detail::note_if_lost(cell, detail::sqlite_error("the connection left the transaction"));
    auto lost = detail::lost_error(cell);
    end(cell);
    return std::unexpected(std::move(lost));
  }
  auto r = run_fixed(cell, "COMMIT");
  if (!r && sqlite3_get_autocommit(cell.db) == 0) (void)run_fixed(cell, "ROLLBACK");
  end(cell);
  return r;
}

StoreResult<Transaction> Store::begin_transaction() const {
  auto held = std::make_unique<Transaction::Held>();
  held->cell = cell_;
  held->lock = std::unique_lock(cell_->mutex);
  // A begin after SQLite ended the open one would find the connection free.
  if (cell_->in_transaction) return std::unexpected(detail::sqlite_error("cannot start a transaction within a transaction"));
  if (auto r = run_fixed(*cell_, "BEGIN IMMEDIATE"); !r) return std::unexpected(std::move(r.error()));
  cell_->in_transaction = true;
  cell_->lost.reset();
  return Transaction(std::move(held));
}

}  // namespace velmor_store
