// Focus: the schema a new file gets, opening and versions, crash safety and
// the busy timeout.
//   1. new file → five tables, three indexes, user_version 1, FK actions (Python)
//   2. reopening a version-1 file leaves its bytes unchanged
//   3. user_version 2 → SchemaDowngrade, bytes unchanged; -1 and 0 → raised to 1
//   4. missing directory / NUL in path → Sqlite, nothing created
//   5. two in-memory stores are independent
//   6. SIGKILL during writes → file opens, integrity ok, committed rows kept
//   7. (slow) another connection's EXCLUSIVE lock → "database is locked" after the wait
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "oracle.hpp"
#include "velmor_store/store.hpp"

namespace {

using namespace store_test;
using velmor_store::Store;
using velmor_store::StoreError;
namespace vm = velmor_model;

TEST(StoreOpen, NewFileHasTheVersionOneSchema) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  ASSERT_TRUE(Store::open(db).has_value());
  const auto py = run_python(db, R"PY(
print(sorted(r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table'")))
print(sorted(r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL")))
print(con.execute("PRAGMA user_version").fetchone()[0])
for t in ("groups", "contacts", "charts", "module_state", "settings"):
    cols = [f"{c[1]} {c[2]}{' NN' if c[3] else ''}{' =' + c[4] if c[4] is not None else ''}{' pk' + str(c[5]) if c[5] else ''}"
            for c in con.execute(f"PRAGMA table_info({t})")]
    print(t, "|", ", ".join(cols))
    for fk in sorted(con.execute(f"PRAGMA foreign_key_list({t})"), key=lambda r: r[3]):
        print("  fk", fk[3], "->", fk[2] + "." + fk[4], "ON DELETE", fk[6])
for i in ("idx_groups_parent", "idx_contacts_group", "idx_charts_contact"):
    print(i, [r[2] for r in con.execute(f"PRAGMA index_info({i})")])
)PY");
  ASSERT_EQ(py.status, 0) << py.output;
  EXPECT_EQ(py.output,
            "['charts', 'contacts', 'groups', 'module_state', 'settings']\n"
            "['idx_charts_contact', 'idx_contacts_group', 'idx_groups_parent']\n"
            "1\n"
            "groups | id TEXT pk1, parent_id TEXT, name TEXT NN, description TEXT, created_at_ms INTEGER NN, "
            "sort_order INTEGER NN =0\n"
            "  fk parent_id -> groups.id ON DELETE CASCADE\n"
            "contacts | id TEXT pk1, group_id TEXT, name TEXT NN, notes TEXT, created_at_ms INTEGER NN\n"
            "  fk group_id -> groups.id ON DELETE SET NULL\n"
            "charts | id TEXT pk1, contact_id TEXT NN, kind TEXT NN, label TEXT NN, birth_data_json TEXT NN, "
            "config_json TEXT NN, related_chart_id TEXT, created_at_ms INTEGER NN\n"
            "  fk contact_id -> contacts.id ON DELETE CASCADE\n"
            "  fk related_chart_id -> charts.id ON DELETE SET NULL\n"
            "module_state | chart_id TEXT NN pk1, module_id TEXT NN pk2, enabled INTEGER NN =0, "
            "config_json TEXT NN ='{}'\n"
            "  fk chart_id -> charts.id ON DELETE CASCADE\n"
            "settings | key TEXT pk1, value TEXT NN\n"
            "idx_groups_parent ['parent_id']\n"
            "idx_contacts_group ['group_id']\n"
            "idx_charts_contact ['contact_id']\n");
}

TEST(StoreOpen, ReopeningAVersionOneFileChangesNoByte) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  {
    auto store = Store::open(db);
    ASSERT_TRUE(store.has_value());
    ASSERT_TRUE(store->create_contact(std::nullopt, "Ana", std::nullopt).has_value());
  }
  const std::string before = file_bytes(db);
  {
    auto again = Store::open(db);
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(again->migrate().has_value());
    EXPECT_EQ(again->list_contacts(std::nullopt)->size(), 1u);
  }
  EXPECT_EQ(file_bytes(db), before);
}

TEST(StoreOpen, VersionsOfExistingFiles) {
  struct Case {
    int user_version;
    const char* error;  // nullptr: opens and is raised to 1
  };
  const Case cases[] = {
      {2, "schema downgrade: db is at v2, code expects v1"},
      {7, "schema downgrade: db is at v7, code expects v1"},
      {-1, nullptr},
      {0, nullptr},
      {1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user_version);
    ScratchDir dir;
    const auto db = dir.file("other.db");
    // A file written by someone else: one table of its own with a row.
    const auto made = run_python(db, fmt::format("con.execute('CREATE TABLE notes (t TEXT)')\n"
                                                 "con.execute(\"INSERT INTO notes VALUES ('keep me')\")\n"
                                                 "con.execute('PRAGMA user_version = {}')\ncon.commit()\n",
                                                 c.user_version));
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string before = file_bytes(db);
    const auto store = Store::open(db);
    if (c.error != nullptr) {
      ASSERT_FALSE(store.has_value());
      EXPECT_EQ(display(store.error()), c.error);
      const auto* d = store.error().as<StoreError::SchemaDowngrade>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->db_version, c.user_version);
      EXPECT_EQ(d->code_version, 1);
      // Refused before anything ran that writes: not one byte differs.
      EXPECT_EQ(file_bytes(db), before);
    } else {
      ASSERT_TRUE(store.has_value()) << display(store.error());
      const auto py = run_python(db, "print(con.execute('PRAGMA user_version').fetchone()[0],"
                                     " con.execute('SELECT t FROM notes').fetchall(),"
                                     " con.execute(\"SELECT count(*) FROM sqlite_master WHERE type='table'\").fetchone()[0])\n");
      EXPECT_EQ(py.output, "1 [('keep me',)] 6\n");
    }
  }
}

TEST(StoreOpen, PathsThatCannotBeOpened) {
  ScratchDir dir;
  const auto missing_dir = dir.file("no-such-dir");
  const auto r = Store::open(missing_dir / "velmor.db");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(display(r.error()), "sqlite: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(missing_dir));  // no directory is made

  const auto nul = Store::open(std::filesystem::path(std::string("a\0b.db", 6)));
  ASSERT_FALSE(nul.has_value());
  EXPECT_EQ(display(nul.error()), "sqlite: nul byte found in provided data at position: 1");

  // A file that is not a database is refused as such and left alone.
  const auto junk = dir.file("junk.db");
  std::ofstream(junk) << std::string(4096, 'x');
  const auto j = Store::open(junk);
  ASSERT_FALSE(j.has_value());
  EXPECT_EQ(display(j.error()), "sqlite: file is not a database");
  EXPECT_EQ(file_bytes(junk), std::string(4096, 'x'));
}

TEST(StoreOpen, InMemoryStoresAreIndependent) {
  auto a = Store::in_memory();
  auto b = Store::in_memory();
  ASSERT_TRUE(a.has_value() && b.has_value());
  ASSERT_TRUE(a->create_group(std::nullopt, "only in a", std::nullopt).has_value());
  EXPECT_EQ(a->list_groups(std::nullopt)->size(), 1u);
  EXPECT_TRUE(b->list_groups(std::nullopt)->empty());
  // A copy of a handle is the same database.
  const Store a2 = *a;
  EXPECT_EQ(a2.list_groups(std::nullopt)->size(), 1u);
}

TEST(StoreCrash, KilledWriterLeavesEveryCommittedRow) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    auto store = Store::open(db);
    if (!store) ::_exit(2);
    auto contact = store->create_contact(std::nullopt, "writer", std::nullopt);
    if (!contact) ::_exit(3);
    vm::StoredBirthData bd;
    bd.year = 1990;
    for (int i = 0;; ++i) {
      if (!store->create_chart(contact->id, vm::ChartKind::Natal, fmt::format("c{}", i), bd, {}, std::nullopt))
        ::_exit(4);
      const char done = 1;  // chart i is committed
      if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(5);
    }
  }
  ::close(pipe_fds[1]);
  int committed = 0;
  char byte = 0;
  while (committed < 40 && ::read(pipe_fds[0], &byte, 1) == 1) ++committed;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_fds[0]);
  ASSERT_EQ(committed, 40);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto store = Store::open(db);
  ASSERT_TRUE(store.has_value()) << display(store.error());
  const auto charts = store->list_all_charts();
  ASSERT_TRUE(charts.has_value());
  EXPECT_GE(charts->size(), 40u);
  const auto py = run_python(db, "print(con.execute('PRAGMA integrity_check').fetchone()[0],"
                                 " con.execute(\"SELECT count(*) FROM charts WHERE label IN "
                                 "(\" + ','.join(repr(f'c{i}') for i in range(40)) + \")\").fetchone()[0])\n");
  EXPECT_EQ(py.output, "ok 40\n");
}

// Slow: waits out the busy timeout once.
TEST(StoreSlow, BusyDatabaseFailsAsLockedAfterTheWait) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  auto store = Store::open(db);
  ASSERT_TRUE(store.has_value());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  const auto r = store->create_contact(std::nullopt, "Ana", std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(display(r.error()), "sqlite: database is locked");
  EXPECT_GE(waited, std::chrono::milliseconds(velmor_store::kBusyTimeoutMs - 100));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->create_contact(std::nullopt, "Ana", std::nullopt).has_value());
}

}  // namespace
