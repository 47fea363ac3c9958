// An import, and a deletion, killed with SIGKILL: the test binary runs itself
// again as the importer (GroupImportKilled.Importer, which only runs with
// VELMOR_IMPORTAR_BD set) or the deleter (GroupDeleteKilled.Deleter, with
// VELMOR_BORRAR_BD) and the test kills it when SQLite's rollback journal has
// grown to a random size, which follows the work's progress; some may land
// in the commit. After each kill the library opens, passes python3's PRAGMA
// integrity_check and holds the whole group or none of it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_model_testkit/records.hpp"

extern char** environ;

namespace grupos_muerte_prueba {
namespace {

namespace fs = std::filesystem;
namespace p = velmor_app_fendrix::persist;

constexpr int kContactos = 400;  // two charts each, in four subgroups
constexpr int kMuertes = 50;

TEST(GroupImportKilled, Importer) {
  const char* db = std::getenv("VELMOR_IMPORTAR_BD");
  const char* file = std::getenv("VELMOR_IMPORTAR_ARCHIVO");
  if (db == nullptr || file == nullptr) GTEST_SKIP() << "run by GroupImportKilled.AllOrNone";
  auto store = velmor_store::Store::open(db);
  ASSERT_TRUE(store) << velmor_store::display(store.error());
  auto f = p::read_group_file(file);
  ASSERT_TRUE(f) << f.error();
  auto r = p::import_group_into(*store, std::nullopt, *f);
  ASSERT_TRUE(r) << r.error();
}

std::uintmax_t tamano(const fs::path& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// Runs one case of this program in a process of its own, with `extra` added
// to the environment; returns its pid.
pid_t en_otro(const std::string& test, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + test;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  return pid;
}

// Runs the case in a process of its own and kills it with SIGKILL once the
// journal has reached `target` bytes; a calibrating run is left to end, and
// must end well. `largest` keeps the largest journal seen.
void correr_y_matar(const std::string& test, const std::vector<std::string>& extra, const fs::path& journal,
                    bool calibrating, std::uintmax_t target, std::uintmax_t& largest) {
  const pid_t pid = en_otro(test, extra);
  ASSERT_GT(pid, 0);
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ended) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << test << " never ended";
    const auto now = tamano(journal);
    if (now > largest) largest = now;
    if (!calibrating && now >= target) break;
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::yield();
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  if (calibrating) {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST(GroupImportKilled, AllOrNone) {
  app_test::HogarTemporal home;
  const fs::path db = home.root() / "velmor.db";
  const fs::path journal = home.root() / "velmor.db-journal";
  const fs::path file = home.root() / "grande.json";
  {
    // A library with a group of its own, which must survive every kill.
    auto store = velmor_store::Store::open(db);
    ASSERT_TRUE(store);
    const auto g = store->create_group(std::nullopt, "Previo", std::nullopt);
    ASSERT_TRUE(store->create_contact(g->id, "Previa", std::nullopt));
  }
  p::GroupFile big{"Grande", {}, {}};
  for (int s = 0; s < 4; ++s) {
    p::GroupFile sub{"Sub " + std::to_string(s), {}, {}};
    for (int i = 0; i < kContactos / 4; ++i) {
      auto bd = velmor_model_testkit::lima_1990();
      bd.day = 1 + i % 28;
      sub.contacts.push_back({"Contacto " + std::to_string(i),
                              {{"natal", velmor_model::ChartKind::Natal, bd, {}, std::nullopt},
                               {"sinastría", velmor_model::ChartKind::Synastry, bd, {},
                                p::ChartPartner{static_cast<std::uint64_t>(s * kContactos / 4 * 2 + i * 2), {}, {}}}}});
    }
    big.subgroups.push_back(std::move(sub));
  }
  ASSERT_TRUE(p::write_group_file(file, big));

  const auto counts = [&] {
    return app_test::python(home.root(), R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
print(con.execute("PRAGMA integrity_check").fetchone()[0],
      *con.execute("SELECT (SELECT count(*) FROM groups WHERE name = 'Grande'), (SELECT count(*) FROM groups), "
                   "(SELECT count(*) FROM contacts), (SELECT count(*) FROM charts)").fetchone())
)PY",
                            {db.string()});
  };
  const std::string none = "ok 0 1 1 0\n";
  const std::string whole = "ok 1 6 " + std::to_string(1 + kContactos) + " " + std::to_string(2 * kContactos) + "\n";

  // Kill points: a journal size drawn up to a little past the largest seen
  // so far, so that some kills may fall in the commit.
  std::mt19937 rng(20240601);
  std::uintmax_t largest = 4096;
  int wholes = 0, nones = 0;
  for (int round = 0; round <= kMuertes; ++round) {
    const bool calibrating = round == 0;
    const std::uintmax_t target = std::uniform_int_distribution<std::uintmax_t>(0, largest + largest / 8)(rng);
    correr_y_matar("GroupImportKilled.Importer",
                   {"VELMOR_IMPORTAR_BD=" + db.string(), "VELMOR_IMPORTAR_ARCHIVO=" + file.string()}, journal,
                   calibrating, target, largest);
    if (HasFatalFailure()) return;
    {
      auto store = velmor_store::Store::open(db);
      ASSERT_TRUE(store) << velmor_store::display(store.error());
    }
    const auto seen = counts();
    ASSERT_EQ(seen.status, 0) << seen.text;
    ASSERT_TRUE(seen.text == none || seen.text == whole) << "round " << round << ": " << seen.text;
    if (seen.text == whole) {
      ++wholes;
      // Back to none for the next round.
      auto store = velmor_store::Store::open(db);
      const auto groups = store->list_groups(std::nullopt)->rows;
      for (const auto& g : groups) {
        if (g.name == "Grande") {
          ASSERT_TRUE(store->delete_group(g.id));
        }
      }
      // Their contacts were left without a group: they go too.
      const auto sueltos = store->list_contacts(std::nullopt)->rows;
      for (const auto& c : sueltos) ASSERT_TRUE(store->delete_contact(c.id));
    } else {
      ++nones;
    }
  }
  // Most kills landed inside the import (the first, whole run calibrates).
  EXPECT_GT(nones, kMuertes / 2) << wholes << " whole";
}

constexpr int kBorrables = 1000;  // contacts with one chart each
constexpr int kMuertesAlBorrar = 30;

TEST(GroupDeleteKilled, Deleter) {
  const char* db = std::getenv("VELMOR_BORRAR_BD");
  if (db == nullptr) GTEST_SKIP() << "run by GroupDeleteKilled.WholeOrGone";
  auto store = velmor_store::Store::open(db);
  ASSERT_TRUE(store) << velmor_store::display(store.error());
  const auto groups = store->list_groups(std::nullopt);
  ASSERT_TRUE(groups);
  for (const auto& g : groups->rows) {
    if (g.name != "Grande") continue;
    auto r = velmor_app_fendrix::library::delete_group_recursive(*store, g.id);
    ASSERT_TRUE(r) << velmor_store::display(r.error());
  }
}

TEST(GroupDeleteKilled, WholeOrGone) {
  app_test::HogarTemporal home;
  const fs::path db = home.root() / "velmor.db";
  const fs::path journal = home.root() / "velmor.db-journal";
  {
    auto store = velmor_store::Store::open(db);
    ASSERT_TRUE(store);
    const auto g = store->create_group(std::nullopt, "Previo", std::nullopt);
    ASSERT_TRUE(store->create_contact(g->id, "Previa", std::nullopt));
  }
  // The group to delete, two levels deep, made anew whenever a round deleted it.
  const auto crear = [&] {
    auto store = velmor_store::Store::open(db);
    ASSERT_TRUE(store);
    auto tx = store->begin_transaction();
    ASSERT_TRUE(tx);
    const auto g = store->create_group(std::nullopt, "Grande", std::nullopt);
    const auto sub = store->create_group(g->id, "Sub", std::nullopt);
    for (int i = 0; i < kBorrables; ++i) {
      const auto c = store->create_contact(i % 2 == 0 ? g->id : sub->id, "Persona " + std::to_string(i), std::nullopt);
      ASSERT_TRUE(store->create_chart(c->id, velmor_model::ChartKind::Natal, "natal", velmor_model_testkit::lima_1990(),
                                      {}, std::nullopt));
    }
    ASSERT_TRUE(tx->commit());
  };
  const auto counts = [&] {
    return app_test::python(home.root(), R"PY(
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
print(con.execute("PRAGMA integrity_check").fetchone()[0],
      *con.execute("SELECT (SELECT count(*) FROM groups WHERE name = 'Grande'), (SELECT count(*) FROM groups), "
                   "(SELECT count(*) FROM contacts), (SELECT count(*) FROM charts), "
                   "(SELECT count(*) FROM sqlite_master WHERE type = 'index')").fetchone())
)PY",
                            {db.string()});
  };
  crear();
  const std::string indices = counts().text.substr(counts().text.rfind(' '));
  const std::string gone = "ok 0 1 1 0" + indices;
  const std::string whole =
      "ok 1 3 " + std::to_string(1 + kBorrables) + " " + std::to_string(kBorrables) + indices;
  ASSERT_EQ(counts().text, whole);

  std::mt19937 rng(20261228);
  std::uintmax_t largest = 4096;
  int wholes = 0, gones = 0;
  for (int round = 0; round <= kMuertesAlBorrar; ++round) {
    const bool calibrating = round == 0;
    const std::uintmax_t target = std::uniform_int_distribution<std::uintmax_t>(0, largest + largest / 8)(rng);
    correr_y_matar("GroupDeleteKilled.Deleter", {"VELMOR_BORRAR_BD=" + db.string()}, journal, calibrating, target,
                   largest);
    if (HasFatalFailure()) return;
    {
      // Opening replays SQLite's journal, and refuses a schema not the library's.
      auto store = velmor_store::Store::open(db);
      ASSERT_TRUE(store) << velmor_store::display(store.error());
    }
    const auto seen = counts();
    ASSERT_EQ(seen.status, 0) << seen.text;
    ASSERT_TRUE(seen.text == gone || seen.text == whole) << "round " << round << ": " << seen.text;
    if (seen.text == gone) {
      ++gones;
      crear();
    } else {
      ++wholes;
    }
  }
  // Most kills landed inside the deletion (the first, whole run calibrates).
  EXPECT_GT(wholes, kMuertesAlBorrar / 2) << gones << " gone";
}

}  // namespace
}  // namespace grupos_muerte_prueba
