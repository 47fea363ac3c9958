// Focus: the schema a new file gets, opening and versions, the files the store
// refuses (each left as it was), crash safety and the two time limits.
//   1. new file → five tables, three indexes, user_version 1, application_id, FK actions (Python)
//   2. reopening a version-1 file leaves its bytes unchanged
//   3. user_version 2 → SchemaDowngrade, bytes unchanged; -1 and 0 → raised to 1
//   4. a newer user_version left in a WAL → refused, database and WAL unchanged
//   5. another program's database (its application id, or tables of its own) → refused
//   6. damaged files (overwritten root page, one byte, not SQLite) → refused
//   7. views and triggers → refused at open; a statement past the limit is stopped
//   8. missing directory, NUL in path, read-only file: errors name the path
//   9. SIGKILL of one or two writers, rollback journal or WAL → committed rows kept
//  10. a closed library keeps none of its files open
//  11. (slow) another connection's EXCLUSIVE lock → "database is locked" after the wait
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "oracle.hpp"
#include "velmor_store/store.hpp"

namespace {

using namespace store_test;
using velmor_store::Store;
using velmor_store::StoreError;
namespace vm = velmor_model;

std::string refusal(const velmor_store::StoreResult<Store>& r) {
  if (r) return "<opened>";
  return display(r.error());
}

// A library the store made, with one contact and `charts` charts.
void make_library(const std::filesystem::path& db, int charts) {
  auto store = Store::open(db);
  ASSERT_TRUE(store.has_value()) << display(store.error());
  const auto contact = store->create_contact(std::nullopt, "Ana", std::nullopt);
  ASSERT_TRUE(contact.has_value());
  vm::StoredBirthData bd;
  bd.year = 1990;
  for (int i = 0; i < charts; ++i)
    ASSERT_TRUE(store->create_chart(contact->id, vm::ChartKind::Natal, fmt::format("c{:03}", i), bd, {}, std::nullopt));
}

TEST(StoreOpen, NewFileHasTheVersionOneSchema) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  ASSERT_TRUE(Store::open(db).has_value());
  const auto py = run_python(db, R"PY(
print(sorted(r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table'")))
print(sorted(r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL")))
print(con.execute("PRAGMA user_version").fetchone()[0], hex(con.execute("PRAGMA application_id").fetchone()[0]))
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
            "1 0x564c4d52\n"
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
  make_library(db, 1);
  const std::string before = file_bytes(db);
  {
    auto again = Store::open(db);
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(again->migrate().has_value());
    EXPECT_EQ(again->list_contacts(std::nullopt)->rows.size(), 1u);
    EXPECT_FALSE(again->read_only());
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
    const auto db = dir.file("velmor.db");
    make_library(db, 1);
    // Our own library from before the mark, at another version.
    ASSERT_EQ(exec_sql(db, fmt::format("PRAGMA application_id = 0; PRAGMA user_version = {}", c.user_version)), "");
    const std::string before = file_bytes(db);
    const auto store = Store::open(db);
    if (c.error != nullptr) {
      ASSERT_FALSE(store.has_value());
      EXPECT_EQ(display(store.error()), c.error);
      const auto* d = store.error().as<StoreError::SchemaDowngrade>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->db_version, c.user_version);
      EXPECT_EQ(d->code_version, 1);
      EXPECT_EQ(file_bytes(db), before);  // not one byte differs
    } else {
      ASSERT_TRUE(store.has_value()) << display(store.error());
      EXPECT_EQ(store->list_all_charts()->rows.size(), 1u);
      const auto py = run_python(db, "print(con.execute('PRAGMA user_version').fetchone()[0],"
                                     " hex(con.execute('PRAGMA application_id').fetchone()[0]))\n");
      EXPECT_EQ(py.output, "1 0x564c4d52\n");
    }
  }
}

// A refused file was changed anyway: closing the connection checkpointed the
// WAL that held the newer user_version into the main file.
TEST(StoreOpen, RefusedFileWithItsNewerVersionInAWalStaysUnchanged) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  make_library(db, 2);
  // A newer program's last transaction, still in the WAL when it stopped.
  ASSERT_EQ(exec_sql(db, "PRAGMA journal_mode=WAL; PRAGMA user_version = 2", /*keep_wal=*/true), "");
  const auto wal = dir.file("velmor.db-wal");
  ASSERT_GT(std::filesystem::file_size(wal), 0u);
  const std::string db_before = file_bytes(db);
  const std::string wal_before = file_bytes(wal);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(refusal(Store::open(db)), "schema downgrade: db is at v2, code expects v1");
    EXPECT_EQ(file_bytes(db), db_before);
    EXPECT_EQ(file_bytes(wal), wal_before);
  }
}

// Any SQLite file with user_version <= 1 got the five tables written into it.
TEST(StoreOpen, ForeignDatabasesAreNotAdopted) {
  struct Case {
    const char* what;
    const char* sql;     // on an empty file; nullptr: the store's own library
    std::string error;   // after "refused <path>: "; empty: opens
  };
  const Case cases[] = {
      {"another program's mark",
       "PRAGMA application_id = 1234; CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
       "belongs to another program (application_id 0x000004d2)"},
      {"a table of its own", "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')",
       "holds a table of its own: notes"},
      {"our table names, other columns", "CREATE TABLE charts (id INTEGER PRIMARY KEY, body BLOB)",
       "table charts does not have the library's columns"},
      {"an index of its own", nullptr, ""},
      {"an empty database", "PRAGMA user_version = 0; VACUUM", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const auto db = dir.file("velmor.db");
    if (c.sql != nullptr) {
      ASSERT_EQ(exec_sql(db, c.sql), "");
    } else {
      make_library(db, 1);
      ASSERT_EQ(exec_sql(db, "CREATE INDEX mine ON charts(label)"), "");
    }
    const std::string before = file_bytes(db);
    const auto store = Store::open(db);
    if (c.error.empty() && c.sql != nullptr) {
      ASSERT_TRUE(store.has_value()) << display(store.error());
      EXPECT_TRUE(store->create_contact(std::nullopt, "Ana", std::nullopt).has_value());
      continue;
    }
    const std::string want = c.error.empty() ? "holds an index of its own: mine" : c.error;
    EXPECT_EQ(refusal(store), "refused " + db.string() + ": " + want);
    EXPECT_EQ(file_bytes(db), before);
  }
}

// An overwritten root page opened and listed 6 of 300 charts with no error; a
// one-byte file opened as an empty library and was written over.
TEST(StoreOpen, DamagedFilesAreRefusedAndLeftAlone) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  make_library(db, 1);
  ASSERT_EQ(exec_sql(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                         "INSERT INTO charts SELECT printf('%026d', i), contact_id, kind, 'c' || i, birth_data_json, "
                         "config_json, NULL, i FROM n, (SELECT * FROM charts LIMIT 1)"),
            "");
  ASSERT_EQ(query_sql(db, "SELECT count(*) FROM charts"), "300");
  const int page = std::stoi(query_sql(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'charts'"));
  const int size = std::stoi(query_sql(db, "PRAGMA page_size"));
  {
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(page - 1) * size);
    const std::string junk(static_cast<std::size_t>(size), '\x5A');
    f.write(junk.data(), size);
  }
  std::string before = file_bytes(db);
  const std::string damaged = refusal(Store::open(db));
  EXPECT_TRUE(damaged.starts_with("refused " + db.string() + ": damaged: ")) << damaged;
  EXPECT_LE(damaged.size(), 200u + db.string().size()) << damaged;
  EXPECT_EQ(file_bytes(db), before);

  const struct {
    const char* name;
    std::string bytes;
  } not_sqlite[] = {{"one-byte.db", "x"}, {"junk.db", std::string(4096, 'x')}, {"text.db", "SQLite format 2\n"}};
  for (const auto& f : not_sqlite) {
    const auto path = dir.file(f.name);
    std::ofstream(path, std::ios::binary) << f.bytes;
    EXPECT_EQ(refusal(Store::open(path)),
              "refused " + path.string() + ": not an SQLite database (the file does not begin with its header)");
    EXPECT_EQ(file_bytes(path), f.bytes);
  }
  // An empty file is a new library.
  const auto empty = dir.file("empty.db");
  std::ofstream(empty).flush();
  EXPECT_TRUE(Store::open(empty).has_value());
}

// Views and triggers in the file ran inside store calls: an endless view made
// get_setting hang, an endless trigger made create_chart hang holding the
// mutex, a trigger deleting each new chart made create_chart report success.
TEST(StoreOpen, ViewsAndTriggersAreRefusedAtOpen) {
  const char* endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT max(n) FROM r";
  struct Case {
    std::string sql;
    std::string error;
  };
  const Case cases[] = {
      {fmt::format("DROP TABLE settings; CREATE VIEW settings(key, value) AS {}", endless),
       "holds a view the library did not create: settings"},
      {fmt::format("CREATE TRIGGER slow BEFORE INSERT ON charts BEGIN SELECT * FROM ({}); END", endless),
       "holds a trigger the library did not create: slow"},
      {"CREATE TRIGGER eat AFTER INSERT ON charts BEGIN DELETE FROM charts WHERE id = NEW.id; END",
       "holds a trigger the library did not create: eat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    ScratchDir dir;
    const auto db = dir.file("velmor.db");
    make_library(db, 1);
    ASSERT_EQ(exec_sql(db, c.sql), "");
    const std::string before = file_bytes(db);
    EXPECT_EQ(refusal(Store::open(db)), "refused " + db.string() + ": " + c.error);
    EXPECT_EQ(file_bytes(db), before);
  }
}

// What another program may still slip in while the store is open: the
// statement is stopped at the limit, the call fails saying so, and the next
// call finds the mutex free.
TEST(StoreOpen, AStatementPastTheTimeLimitIsStopped) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  auto store = Store::open(db);
  ASSERT_TRUE(store.has_value());
  store->set_statement_time_limit(std::chrono::milliseconds(200));
  ASSERT_EQ(exec_sql(db, "DROP TABLE settings; CREATE VIEW settings(key, value) AS WITH RECURSIVE "
                         "r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT 'k', max(n) FROM r"),
            "");
  const auto start = std::chrono::steady_clock::now();
  const auto r = store->get_setting("k");
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(display(r.error()), "sqlite: interrupted: the statement ran longer than the store's limit of 200 ms");
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_TRUE(store->list_groups(std::nullopt).has_value());
}

TEST(StoreOpen, ErrorsNameThePath) {
  ScratchDir dir;
  const auto missing_dir = dir.file("no-such-dir");
  const auto missing = missing_dir / "velmor.db";
  EXPECT_EQ(refusal(Store::open(missing)), "sqlite: " + missing.string() + ": unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(missing_dir));  // no directory is made

  EXPECT_EQ(refusal(Store::open(std::filesystem::path(std::string("a\0b.db", 6)))),
            "sqlite: nul byte found in provided data at position: 1");
}

// A read-only library opens for reading; its writes fail naming the path.
TEST(StoreOpen, ReadOnlyLibraryIsReportedAndStillReads) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  make_library(db, 3);
  const std::string before = file_bytes(db);
  // Permissions do not stop root; SQLite's read-only mode stands in for them.
  auto store = Store::open("file:" + db.string() + "?mode=ro");
  ASSERT_TRUE(store.has_value()) << display(store.error());
  EXPECT_TRUE(store->read_only());
  EXPECT_EQ(store->list_all_charts()->rows.size(), 3u);
  const auto w = store->create_contact(std::nullopt, "x", std::nullopt);
  ASSERT_FALSE(w.has_value());
  EXPECT_EQ(display(w.error()), "sqlite: " + db.string() + ": attempt to write a readonly database");
  EXPECT_EQ(file_bytes(db), before);
}

TEST(StoreOpen, InMemoryStoresAreIndependent) {
  auto a = Store::in_memory();
  auto b = Store::in_memory();
  ASSERT_TRUE(a.has_value() && b.has_value());
  ASSERT_TRUE(a->create_group(std::nullopt, "only in a", std::nullopt).has_value());
  EXPECT_EQ(a->list_groups(std::nullopt)->rows.size(), 1u);
  EXPECT_TRUE(b->list_groups(std::nullopt)->rows.empty());
  // A copy of a handle is the same database.
  const Store a2 = *a;
  EXPECT_EQ(a2.list_groups(std::nullopt)->rows.size(), 1u);
}

// The statements a library keeps for reuse are finalised with it: a closed
// library holds none of its files open, so another program can move or
// delete them.
TEST(StoreOpen, AClosedLibraryKeepsNoFileOpen) {
  ScratchDir dir;
  const auto db = dir.file("velmor.db");
  const auto open_fds_on = [&] {
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const auto target = std::filesystem::read_symlink(fd.path(), ec);
      if (!ec && target.string().starts_with(db.string())) ++n;
    }
    return n;
  };
  make_library(db, 3);
  {
    auto store = Store::open(db);
    ASSERT_TRUE(store.has_value()) << display(store.error());
    const auto contacts = store->list_all_contacts();
    ASSERT_TRUE(contacts.has_value() && contacts->rows.size() == 1u);
    EXPECT_EQ(store->list_charts(contacts->rows[0].id)->rows.size(), 3u);
    EXPECT_EQ(store->list_charts(contacts->rows[0].id)->rows.size(), 3u);
    EXPECT_GT(open_fds_on(), 0);
  }
  EXPECT_EQ(open_fds_on(), 0);
}

// Writers write charts w<k>-c<i> as fast as they can, reporting each commit on
// a pipe; all are killed once each has committed `per_writer`.
void kill_writers_and_check(const std::filesystem::path& db, int writers, int per_writer) {
  struct Child {
    pid_t pid;
    int fd;
    int committed = 0;
  };
  std::vector<Child> children;
  for (int k = 0; k < writers; ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      auto store = Store::open(db);
      if (!store) {
        std::fprintf(stderr, "writer: %s\n", display(store.error()).c_str());
        ::_exit(2);
      }
      auto contact = store->create_contact(std::nullopt, fmt::format("writer {}", k), std::nullopt);
      if (!contact) ::_exit(3);
      vm::StoredBirthData bd;
      bd.year = 1990;
      for (int i = 0;; ++i) {
        if (auto r = store->create_chart(contact->id, vm::ChartKind::Natal, fmt::format("w{}-c{}", k, i), bd, {},
                                          std::nullopt);
            !r) {
          std::fprintf(stderr, "writer: %s\n", display(r.error()).c_str());
          ::_exit(4);
        }
        const char done = 1;  // chart i is committed
        if (::write(fds[1], &done, 1) != 1) ::_exit(5);
        // A breath between commits lets the other writer in: SQLite's busy
        // handler polls, and a writer in a tight loop would starve it.
        if (writers > 1) ::usleep(500);
      }
    }
    ::close(fds[1]);
    children.push_back({pid, fds[0]});
  }
  for (auto& c : children) {
    char byte = 0;
    while (c.committed < per_writer && ::read(c.fd, &byte, 1) == 1) ++c.committed;
  }
  for (auto& c : children) ::kill(c.pid, SIGKILL);
  for (auto& c : children) {
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    ::close(c.fd);
    EXPECT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    ASSERT_EQ(c.committed, per_writer);
  }

  auto store = Store::open(db);
  ASSERT_TRUE(store.has_value()) << display(store.error());
  const auto charts = store->list_all_charts();
  ASSERT_TRUE(charts.has_value());
  EXPECT_TRUE(charts->unreadable.empty());
  std::set<std::string> labels;
  for (const auto& c : charts->rows) labels.insert(c.label);
  int lost = 0;
  for (int k = 0; k < writers; ++k) {
    for (int i = 0; i < per_writer; ++i) lost += labels.count(fmt::format("w{}-c{}", k, i)) == 0 ? 1 : 0;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(run_python(db, "print(con.execute('PRAGMA integrity_check').fetchone()[0])\n").output, "ok\n");
}

TEST(StoreCrash, KilledWritersLeaveEveryCommittedRow) {
  struct Case {
    const char* journal;  // nullptr: SQLite's default rollback journal
    int writers;
  };
  const Case cases[] = {{nullptr, 1}, {"WAL", 1}, {"WAL", 2}, {nullptr, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} × {}", c.journal ? c.journal : "rollback", c.writers));
    ScratchDir dir;
    const auto db = dir.file("velmor.db");
    ASSERT_TRUE(Store::open(db).has_value());
    if (c.journal != nullptr) {
      ASSERT_EQ(exec_sql(db, fmt::format("PRAGMA journal_mode={}", c.journal)), "");
    }
    kill_writers_and_check(db, c.writers, 15);
  }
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
