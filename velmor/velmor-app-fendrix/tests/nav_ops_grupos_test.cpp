// The group export and import flows: the stand-in chooser on PATH, the
// messages its workers post collected by a lifted handle and handed to the
// second half as update would; the written file read back with python3, the
// rows counted with sqlite3.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "nav_biblioteca.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "volka_localize/localize.hpp"

namespace nav_grupos_prueba {
namespace {

using namespace nav_prueba;

namespace fs = std::filesystem;
using B = nav_prueba::Biblioteca;
namespace msg = mdl::msg;
namespace persist = velmor_app_fendrix::persist;

// What the workers post, in arrival order.
class Buzon {
 public:
  // The closure keeps its own reference to the shared state, so a worker that posts late, even
  // after the Buzon is gone, still locks a live mutex. Calling this repeatedly gives separate
  // handles onto the same queue.
  nav_ops::Handle handle() {
    return nav_ops::Handle::lifteado(std::make_shared<const std::function<void(mdl::Msg)>>([e = estado_](mdl::Msg m) {
      std::lock_guard lock(e->mu);
      e->msgs.push_back(std::move(m));
      e->cv.notify_all();
    }));
  }
  // The first n messages, once they are all here; fails after 30 s.
  std::vector<mdl::Msg> esperar(std::size_t n) {
    // The predicate is tested under the lock before sleeping, so messages that came in before this
    // call are not missed. On a timeout the test is marked as failed but goes on with whatever
    // arrived, so a caller must check the size before indexing. The result is a copy of the whole
    // queue and may hold more than n.
    std::unique_lock lock(estado_->mu);
    const bool llegaron = estado_->cv.wait_for(lock, std::chrono::seconds(30), [&] { return estado_->msgs.size() >= n; });
    EXPECT_TRUE(llegaron) << estado_->msgs.size() << " of " << n << " messages";
    return estado_->msgs;
  }
  // Callers read this before making a request: the count is then the index at which the request's
  // message will land. Read afterwards, it could already include a message from a quick worker.
  std::size_t cuantos() {
    std::lock_guard lock(estado_->mu);
    return estado_->msgs.size();
  }

 private:
  struct Estado {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<mdl::Msg> msgs;
  };
  std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// Runs both halves of a flow against a fresh library. The chooser is steered through environment
// variables, which belong to the whole process, so they are saved in SetUp and put back in
// TearDown; otherwise one test's answer would leak into the next.
class GroupFlows : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything below changes them. HOME and TMPDIR are in the list because single
    // tests alter them. An unset variable is kept as nullopt, apart from an empty one, so that
    // TearDown can unset it again.
    for (const char* v : {"HOME", "PATH", "XDG_RUNTIME_DIR", "TMPDIR", "VELMOR_FC_ARGS", "VELMOR_FC_ANSWER"}) {
      const char* now = std::getenv(v);
      saved_.emplace_back(v, now ? std::optional<std::string>(now) : std::nullopt);
    }
    const fs::path run = b.hogar.root() / "run";
    ::mkdir(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("PATH", (std::string(VELMOR_CHOOSER_FALSO_DIR) + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("VELMOR_FC_ARGS", args_file().c_str(), 1);
    ::unsetenv("VELMOR_FC_ANSWER");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  fs::path args_file() const { return b.hogar.root() / "args.txt"; }
  // The chooser's arguments of every run so far, one a line.
  std::string args() const { return app_test::leer(args_file()); }
  // The chooser answers `path` (none: it writes no answer, as on a cancel).
  void elegir(const std::optional<fs::path>& path) const {
    // The path is pasted into the JSON and the URI as it stands, with no escaping, so paths given
    // here must not contain quotes, backslashes or characters a URI would encode.
    if (path) {
      ::setenv("VELMOR_FC_ANSWER", fmt::format(R"({{"response":0,"uris":["file://{}"]}})", path->string()).c_str(), 1);
    } else {
      ::unsetenv("VELMOR_FC_ANSWER");
    }
  }

  // One export flow through the chooser, answering `path`; `between` runs
  // while the chooser is open, before its answer reaches the model.
  std::optional<fs::path> exportar(const std::optional<fs::path>& path, const std::function<void()>& between = [] {}) {
    // Set before the request, because the chooser process takes its environment from this one when
    // it starts.
    elegir(path);
    const std::size_t before = buzon.cuantos();
    nav_ops::request_export_group(b.m, buzon.handle());
    const auto msgs = buzon.esperar(before + 1);
    // esperar has already failed the test by now; returning here avoids reading past the end of
    // the queue.
    if (msgs.size() <= before) return std::nullopt;
    const auto* answer = std::get_if<msg::GroupExportTo>(&msgs[before]);
    EXPECT_NE(answer, nullptr);
    // The message has arrived but the model has not seen it, so changes made here fall between the
    // two halves. The group to export travels in the answer, which is why a changed selection
    // cannot redirect the export.
    between();
    if (answer != nullptr && answer->path) nav_ops::do_export_group_to(b.m, *answer->path, answer->grupo);
    return answer != nullptr ? answer->path : std::nullopt;
  }
  // The first half gets the store alone and the second gets the model and the path, so where the
  // group lands is settled from the model at import time. An answer without a path skips the
  // second half.
  std::optional<fs::path> importar(const std::optional<fs::path>& path) {
    elegir(path);
    const std::size_t before = buzon.cuantos();
    nav_ops::request_import_group(b.m.store, buzon.handle());
    const auto msgs = buzon.esperar(before + 1);
    if (msgs.size() <= before) return std::nullopt;
    const auto* answer = std::get_if<msg::GroupImportFrom>(&msgs[before]);
    EXPECT_NE(answer, nullptr);
    if (answer != nullptr && answer->path) nav_ops::do_import_group_from(b.m, *answer->path);
    return answer != nullptr ? answer->path : std::nullopt;
  }

  // python3's json: the group names of the file, depth first, and its
  // contacts with their chart labels.
  std::string leer_con_python(const fs::path& file) const {
    // A contact is printed one step deeper than its group and before the subgroups. Familia with
    // Ana and the subgroup Primos gives "G Familia", then "  C Ana: ...", then "  G Primos". A
    // missing key makes the script exit with an error, which the status check catches.
    auto out = app_test::python(b.hogar.root(), R"PY(
import json, sys
def walk(g, depth):
    print("  " * depth + "G " + g["name"])
    for c in g["contacts"]:
        print("  " * depth + "  C " + c["name"] + ": " + ", ".join(h["label"] for h in c["charts"]))
    for s in g["subgroups"]:
        walk(s, depth + 1)
walk(json.load(open(sys.argv[1], encoding="utf-8")), 0)
)PY",
                                {file.string()});
    EXPECT_EQ(out.status, 0) << out.text;
    return out.text;
  }

  // A group file of our own to import: a group with a contact and a subgroup.
  fs::path archivo_para_importar() const {
    // Importing this adds two groups (Traído, Vecinos), two contacts (Rosa, Tomás) and one chart.
    // Tomás has no charts on purpose for the tests: a contact without any must come through too.
    const fs::path file = b.hogar.root() / "home" / "traido.json";
    persist::GroupFile f{"Traído",
                         {{"Rosa", {{"natal Rosa", velmor_model::ChartKind::Natal, velmor_model_testkit::lima_1990(), {}}}}},
                         {{"Vecinos", {{"Tomás", {}}}, {}}}};
    EXPECT_TRUE(persist::write_group_file(file, f));
    return file;
  }

  nav_prueba::Biblioteca b;
  Buzon buzon;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(GroupFlows, ExportWithAChartSelected) {
  // The selection is a chart, so the group has to be found through its contact: natal Ana belongs
  // to Ana, who is in Familia.
  b.m.selected = B::h(b.ana_natal);
  const fs::path out = b.hogar.root() / "home" / "salida.json";
  EXPECT_EQ(exportar(out), out);
  // The answer goes into a fresh directory of the run's own in the runtime
  // directory.
  const std::string a = args();
  // The start and the end are matched apart because the directory's name has a part that is not
  // known in advance. The answer file itself is named after this process's id.
  EXPECT_TRUE(a.starts_with(fmt::format("--mode\nsave\n--title\nExportar grupo\n--current-folder\n{}\n--current-name\n"
                                        "Familia.json\n--filter\nJSON:json\n--out\n{}/velmor-fc-",
                                        (b.hogar.root() / "home").string(), (b.hogar.root() / "run").string())))
      << a;
  EXPECT_TRUE(a.ends_with(fmt::format("/velmor-fc-{}.json\n", ::getpid()))) << a;
  EXPECT_EQ(b.m.notice, "Grupo exportado a " + out.string());
  EXPECT_EQ(b.m.status, std::nullopt);
  EXPECT_EQ(leer_con_python(out), "G Familia\n  C Ana: natal Ana, retorno Ana\n  G Primos\n    C Luis: natal Luis\n");
  EXPECT_EQ(b.conteos(), kConteosIniciales);
}

// A chooser that cannot start, or ends without an answer, is told on the
// status line through the message; a cancel is not.
TEST_F(GroupFlows, AMissingOrSilentChooserIsToldButACancelIsNot) {
  b.m.selected = B::h(b.ana_natal);
  // With this empty directory as the whole PATH, no program can be found, so starting the chooser
  // fails.
  const fs::path vacio = b.hogar.root() / "sin-programas";
  fs::create_directory(vacio);
  // An empty respuesta leaves the answer variable unset; an empty fallo means that the message
  // must carry no failure text.
  struct Caso {
    std::string path;
    std::optional<std::string> respuesta;
    std::optional<std::string> fallo;
  };
  // Response 0 with no file counts as a failure, since it claims a choice and gives none. Response
  // 1 is the user's cancel and carries no failure, although both come without a path.
  const Caso casos[] = {
      {vacio.string(), std::nullopt, volka_localize::t("velmor-filechooser-not-started")},
      {VELMOR_CHOOSER_FALSO_DIR, std::nullopt, volka_localize::t("velmor-filechooser-failed")},
      {VELMOR_CHOOSER_FALSO_DIR, R"({"response":0,"uris":[]})", volka_localize::t("velmor-filechooser-failed")},
      {VELMOR_CHOOSER_FALSO_DIR, R"({"response":1,"uris":[]})", std::nullopt},
  };
  for (const Caso& c : casos) {
    ::setenv("PATH", c.path.c_str(), 1);
    if (c.respuesta) {
      ::setenv("VELMOR_FC_ANSWER", c.respuesta->c_str(), 1);
    } else {
      ::unsetenv("VELMOR_FC_ANSWER");
    }
    // Both flows go through each case, and the queue keeps growing, so the new message is found at
    // the index taken before the request.
    for (const bool guardar : {true, false}) {
      const std::size_t before = buzon.cuantos();
      if (guardar) {
        nav_ops::request_export_group(b.m, buzon.handle());
      } else {
        nav_ops::request_import_group(b.m.store, buzon.handle());
      }
      const auto msgs = buzon.esperar(before + 1);
      ASSERT_GT(msgs.size(), before);
      const auto* exp = std::get_if<msg::GroupExportTo>(&msgs[before]);
      const auto* imp = std::get_if<msg::GroupImportFrom>(&msgs[before]);
      // Exactly the message type of the flow just started is required; the checks below
      // dereference that pointer.
      ASSERT_TRUE(guardar ? exp != nullptr : imp != nullptr);
      EXPECT_EQ(guardar ? exp->path : imp->path, std::nullopt);
      EXPECT_EQ(guardar ? exp->fallo : imp->fallo, c.fallo) << c.path << " " << c.respuesta.value_or("-");
    }
  }
  EXPECT_EQ(b.conteos(), kConteosIniciales);
}

// No directory for the answer, in the runtime directory nor in the temporary
// one: no chooser starts, and the status line says why, naming the place.
TEST_F(GroupFlows, NoPlaceForTheAnswerIsTold) {
  b.m.selected = B::g(b.familia);
  // Neither directory is ever created. The runtime variable, TMPDIR and the fallback must all
  // point at missing places, or the answer would find a home in the one left over.
  const fs::path falta = b.hogar.root() / "no-existe", tampoco = b.hogar.root() / "tampoco";
  ::setenv("TMPDIR", falta.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", tampoco.c_str(), 1);
  platform_xdg::detail::set_temp_fallback(falta);  // nor the shared /tmp
  nav_ops::request_export_group(b.m, buzon.handle());
  const auto msgs = buzon.esperar(1);
  ASSERT_EQ(msgs.size(), 1u);
  const auto* answer = std::get_if<msg::GroupExportTo>(&msgs[0]);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->path, std::nullopt);
  // Put back once the answer has arrived, since until then a worker may still be looking for a
  // directory. TearDown restores environment variables but not this override.
  platform_xdg::detail::set_temp_fallback(std::nullopt);
  // The reasons follow the order in which the places are tried: the runtime directory, then the
  // temporary one.
  const std::string razon = "XDG_RUNTIME_DIR " + tampoco.string() + " is not the user's private directory; " +
                            falta.string() + " does not exist";
  EXPECT_EQ(answer->fallo, volka_localize::t_args("velmor-filechooser-no-answer-dir", {{"razon", razon}}));
  // The comparison above runs the same translation on both sides, so it would hold even if the
  // text dropped its argument. This one proves that the reason is really shown.
  EXPECT_NE(answer->fallo->find(razon), std::string::npos) << *answer->fallo;
  EXPECT_FALSE(fs::exists(args_file())) << "no chooser started";
}

TEST_F(GroupFlows, ExportWithoutAGroupStartsNoChooser) {
  // A contact outside any group, that contact's chart and the ephemeris entry: none of them leads
  // to a group.
  for (const std::string& key : {B::c(b.sola), B::h(b.sola_natal), std::string(lib::kEfemeridesKey)}) {
    SCOPED_TRACE(key);
    // Cleared on each turn, so that the text left by the previous key cannot satisfy the check.
    b.m.status.reset();
    b.m.selected = key;
    nav_ops::request_export_group(b.m, buzon.handle());
    EXPECT_EQ(b.m.status, "Selecciona un grupo para exportar");
  }
  // One flow that does start after them: its run is the only one.
  b.m.selected = B::g(b.primos);
  exportar(b.hogar.root() / "primos.json");
  // The three refusals are told on the status line directly and post nothing, so the one message
  // belongs to the export of Primos. The argument file agrees: the first and the last "--mode" in
  // it are the same one.
  EXPECT_EQ(buzon.cuantos(), 1u);
  EXPECT_NE(args().find("--current-name\nPrimos.json\n"), std::string::npos);
  EXPECT_EQ(args().find("--mode"), args().rfind("--mode"));
}

TEST_F(GroupFlows, SuggestedNameAndStartFolder) {
  // Both separators would break a file name, and each becomes an underscore: a/b\c is suggested as
  // a_b_c.json.
  ASSERT_TRUE(b.m.store->rename_group(b.familia, "a/b\\c"));
  nav_ops::refresh_nav(b.m);
  b.m.selected = B::g(b.familia);
  // An empty HOME counts the same as an unset one: the chooser starts at the root folder. The
  // casts give both values one type, which the braced list needs.
  for (const char* home : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    if (home != nullptr) {
      ::setenv("HOME", home, 1);
    } else {
      ::unsetenv("HOME");
    }
    std::filesystem::remove(args_file());
    exportar(b.hogar.root() / "abc.json");
    EXPECT_NE(args().find("--current-folder\n/\n--current-name\na_b_c.json\n"), std::string::npos) << args();
  }
}

TEST_F(GroupFlows, TheGroupNamedByTheChooserIsExported) {
  struct Caso {
    const char* nombre;
    std::function<void()> mientras;  // while the chooser is open
    std::optional<std::string> escrito;
    std::optional<std::string> status;
  };
  // The cases share one library and their order matters: the rename lasts, and the deletion must
  // come last. The written file takes the group's name from the store, hence "Casa". The message
  // for the deleted group still says «Familia», the name that came with the answer, as the tree is
  // not refreshed after the rename.
  const Caso casos[] = {
      {"selection moved to another group", [&] { b.m.selected = B::h(b.luis_natal); },
       "G Familia\n  C Ana: natal Ana, retorno Ana\n  G Primos\n    C Luis: natal Luis\n", std::nullopt},
      {"selection cleared", [&] { b.m.selected.reset(); },
       "G Familia\n  C Ana: natal Ana, retorno Ana\n  G Primos\n    C Luis: natal Luis\n", std::nullopt},
      {"group renamed", [&] { ASSERT_TRUE(b.m.store->rename_group(b.familia, "Casa")); },
       "G Casa\n  C Ana: natal Ana, retorno Ana\n  G Primos\n    C Luis: natal Luis\n", std::nullopt},
      {"group deleted", [&] { ASSERT_TRUE(b.m.store->delete_group(b.familia)); }, std::nullopt,
       "exportar: el grupo «Familia» ya no está en la biblioteca"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    b.m.selected = B::g(b.familia);
    b.m.status.reset();
    const fs::path out = b.hogar.root() / "elegido.json";
    // A file left by the previous case would otherwise pass for one written by this case.
    fs::remove(out);
    exportar(out, c.mientras);
    EXPECT_EQ(b.m.status, c.status);
    if (c.escrito) {
      EXPECT_EQ(leer_con_python(out), *c.escrito);
    } else {
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

TEST_F(GroupFlows, ImportAtTheTopLevelExpandsEverything) {
  // Starting from a mostly collapsed tree shows that the import opens old branches as well as the
  // new one.
  b.m.expanded = {B::c(b.ana)};  // Familia and Primos collapsed
  const fs::path file = archivo_para_importar();
  EXPECT_EQ(importar(file), file);
  EXPECT_NE(args().find("--mode\nopen\n--title\nImportar grupo\n--current-folder\n"), std::string::npos);
  // An open dialog has no name to suggest; that argument belongs to saving.
  EXPECT_EQ(args().find("--current-name"), std::string::npos);
  EXPECT_EQ(b.m.notice, "Grupo «Traído» importado");
  EXPECT_EQ(b.sql("SELECT count(*) FROM groups WHERE name = 'Traído' AND parent_id IS NULL"), "1\n");
  // From 2 groups, 3 contacts and 4 charts, the file adds 2, 2 and 1.
  EXPECT_EQ(b.conteos(), "4|5|5\n");
  const auto keys = lib::container_keys(b.m.nav);
  EXPECT_EQ(b.m.expanded, std::set<std::string>(keys.begin(), keys.end()));
  for (const auto& key : {B::g(b.familia), B::g(b.primos)}) EXPECT_TRUE(b.m.expanded.contains(key)) << key;
  // The query's output ends in a newline, which is cut off to leave the bare key. Tomás has no
  // charts, yet his contact counts as a container and is expanded.
  const auto tomas = b.sql("SELECT 'c:' || id FROM contacts WHERE name = 'Tomás'");
  EXPECT_TRUE(b.m.expanded.contains(tomas.substr(0, tomas.size() - 1)));
}

TEST_F(GroupFlows, ImportWithAChartSelectedGoesIntoItsGroup) {
  // Natal Luis belongs to a contact in Primos, so Primos becomes the parent of the imported group.
  b.m.selected = B::h(b.luis_natal);
  importar(archivo_para_importar());
  EXPECT_EQ(b.sql("SELECT parent_id FROM groups WHERE name = 'Traído'"), b.primos.to_string() + "\n");
  // The file's own nesting is kept: Vecinos hangs from Traído and not directly from the selected
  // group.
  EXPECT_EQ(b.sql("SELECT g.name FROM groups g JOIN groups p ON g.parent_id = p.id WHERE p.name = 'Traído'"),
            "Vecinos\n");
}

TEST_F(GroupFlows, CancelledChoosersAnswerNone) {
  b.m.selected = B::g(b.familia);
  // Without a path the second half does not run, but the worker still posts its message, so the
  // count below is two and neither flow leaves anyone waiting.
  EXPECT_EQ(exportar(std::nullopt), std::nullopt);
  EXPECT_EQ(importar(std::nullopt), std::nullopt);
  EXPECT_EQ(buzon.cuantos(), 2u);
  EXPECT_EQ(b.m.notice, std::nullopt);
  EXPECT_EQ(b.m.status, std::nullopt);
  EXPECT_EQ(b.conteos(), kConteosIniciales);
}

TEST_F(GroupFlows, TwoRequestsInARowAreBothAnswered) {
  b.m.selected = B::g(b.familia);
  elegir(b.hogar.root() / "dos.json");
  nav_ops::request_export_group(b.m, buzon.handle());
  nav_ops::request_import_group(b.m.store, buzon.handle());
  // The two workers may finish in either order, so the messages are counted by type and not by
  // position. Neither answer is acted on here, so no file is written.
  const auto msgs = buzon.esperar(2);
  ASSERT_EQ(msgs.size(), 2u);
  int exports = 0, imports = 0;
  for (const auto& m : msgs) {
    if (const auto* e = std::get_if<msg::GroupExportTo>(&m)) exports += e->path == b.hogar.root() / "dos.json";
    if (const auto* i = std::get_if<msg::GroupImportFrom>(&m)) imports += i->path == b.hogar.root() / "dos.json";
  }
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(imports, 1);
}

TEST_F(GroupFlows, AnUnreadableRowWritesNoFile) {
  // Inserted with plain SQL, past the store's own checks. The row sits in Primos while Familia is
  // exported, so the fault is met one group down, and the whole export must still be dropped.
  ASSERT_EQ(b.sql("INSERT INTO contacts (id, group_id, name, notes, created_at_ms) VALUES "
                  "('01arz3ndektsv4rrffq69g5fav', '" + b.primos.to_string() + "', 'Dañada', NULL, 0)"),
            "");
  // The error names the row by its rowid, so that is read back here; its trailing newline is cut
  // off below.
  const std::string rowid = b.sql("SELECT rowid FROM contacts WHERE name = 'Dañada'");
  b.m.selected = B::g(b.familia);
  const fs::path out = b.hogar.root() / "nunca.json";
  exportar(out);
  EXPECT_TRUE(b.m.status.value_or("").starts_with("exportar: contact row " + rowid.substr(0, rowid.size() - 1) + ": "))
      << b.m.status.value_or("none");
  EXPECT_EQ(b.m.notice, std::nullopt);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(GroupFlows, AMalformedFileImportsNothing) {
  const fs::path bad = b.hogar.root() / "roto.json";
  // The array and the object are never closed, so parsing fails at the end of the text, after a
  // valid group name has been read.
  app_test::escribir(bad, R"({"name": "Roto", "contacts": [)");
  importar(bad);
  EXPECT_TRUE(b.m.status.value_or("").starts_with("importar: \"" + bad.string() + "\": ")) << b.m.status.value_or("none");
  EXPECT_EQ(b.m.notice, std::nullopt);
  EXPECT_EQ(b.conteos(), kConteosIniciales);
}

// A group whose one synastry chart combines with a chart of another group,
// which combines with another outside one, and so on: `fuera` outside
// partners, the last a natal chart. Each nests the file two levels deeper,
// and the reader takes 128 levels: the export either writes a file that
// imports back with the whole chain, or writes none and names the chart.
TEST(GroupExportChains, OutsidePartnersWriteAFileThatReadsBackOrNone) {
  struct Caso {
    int fuera;
    bool escribe;
  };
  // 60 is the longest chain that fits below a chart of the top group.
  for (const Caso caso : {Caso{1, true}, Caso{60, true}, Caso{61, false}, Caso{70, false}, Caso{5000, false}}) {
    SCOPED_TRACE(caso.fuera);
    nav_prueba::Biblioteca b;
    const auto& s = *b.m.store;
    const auto birth = velmor_model_testkit::lima_1990();
    velmor_model::GroupId cadena;
    {
      // One transaction covers up to 5000 contacts and charts, which would otherwise be committed
      // one by one. The block ends it before the export reads the store.
      auto tx = s.begin_transaction();
      ASSERT_TRUE(tx);
      cadena = s.create_group(std::nullopt, "Cadena", std::nullopt)->id;
      const auto otros = s.create_group(std::nullopt, "Otros", std::nullopt)->id;
      std::optional<velmor_model::ChartId> siguiente;
      // Built from the far end, because a chart needs its partner's id when it is created. With 3
      // partners: O3 is the natal chart with no link, O2 points to O3, O1 to O2, and then S0 to
      // O1.
      for (int i = caso.fuera; i >= 1; --i) {
        const auto contact = s.create_contact(otros, fmt::format("Fuera {}", i), std::nullopt);
        ASSERT_TRUE(contact);
        const auto kind = i == caso.fuera ? velmor_model::ChartKind::Natal : velmor_model::ChartKind::Synastry;
        auto chart = s.create_chart(contact->id, kind, fmt::format("O{}", i), birth, {}, siguiente);
        ASSERT_TRUE(chart) << velmor_store::display(chart.error());
        siguiente = chart->id;
      }
      const auto dentro = s.create_contact(cadena, "Dentro", std::nullopt);
      ASSERT_TRUE(s.create_chart(dentro->id, velmor_model::ChartKind::Synastry, "S0", birth, {}, siguiente));
      ASSERT_TRUE(tx->commit());
    }
    const fs::path out = b.hogar.root() / "cadena.json";
    nav_ops::do_export_group_to(b.m, out, std::pair{cadena, std::string("Cadena")});
    if (!caso.escribe) {
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(b.m.notice, std::nullopt);
      const std::string status = b.m.status.value_or("");
      // The chart named is S0, the one inside the exported group, and not the distant partner at
      // which the depth ran out.
      EXPECT_TRUE(status.starts_with("exportar: grupo «Cadena», contacto «Dentro», carta «S0»: ")) << status;
      EXPECT_NE(status.find("no se escribió nada"), std::string::npos) << status;
      continue;
    }
    ASSERT_EQ(b.m.status, std::nullopt) << *b.m.status;
    EXPECT_EQ(b.m.notice, "Grupo exportado a " + out.string());
    auto file = persist::read_group_file(out);
    ASSERT_TRUE(file) << file.error();
    // Imported into the same library, next to the original, so both groups called "Cadena" are now
    // at the top level and have to be told apart by id.
    ASSERT_TRUE(persist::import_group_into(s, std::nullopt, *file));
    // The imported group's charts, walked from S0 along their links.
    std::optional<velmor_model::GroupId> traido;
    const auto top = s.list_groups(std::nullopt);
    ASSERT_TRUE(top);
    for (const auto& g : top->rows)
      if (g.name == "Cadena" && g.id != cadena) traido = g.id;
    ASSERT_TRUE(traido);
    const auto charts = s.charts_under_group(*traido)->rows;
    // S0 and all its outside partners must have come along: a chain of 60 gives 61 charts under
    // the imported group.
    ASSERT_EQ(charts.size(), static_cast<std::size_t>(caso.fuera + 1));
    // The pointers refer to elements of charts, which must stay unchanged while the map is in use.
    std::map<std::string, const velmor_model::Chart*> by_id;
    const velmor_model::Chart* at = nullptr;
    for (const auto& ch : charts) {
      by_id[ch.id.to_string()] = &ch;
      if (ch.label == "S0") at = &ch;
    }
    for (int i = 0; i <= caso.fuera; ++i) {
      ASSERT_NE(at, nullptr) << i;
      EXPECT_EQ(at->label, i == 0 ? std::string("S0") : fmt::format("O{}", i));
      EXPECT_EQ(at->kind, i == caso.fuera ? velmor_model::ChartKind::Natal : velmor_model::ChartKind::Synastry);
      // An id that is not among the imported charts yields a null pointer from the map. A link
      // still pointing at an original chart therefore fails the null check on the next turn.
      at = at->related_chart_id ? by_id[at->related_chart_id->to_string()] : nullptr;
    }
    // The last chart has no link, so the walk ends exactly there; a longer chain or a loop would
    // leave a pointer here.
    EXPECT_EQ(at, nullptr);
  }
}

// A chain of subgroups takes two levels a group: 64 nest within the reader's
// 128 levels, and the 65th is refused by name, with no file written.
TEST(GroupExportChains, ASubgroupTreeTooDeepForTheReaderIsRefusedNamingTheGroup) {
  for (const int hondo : {64, 65}) {
    SCOPED_TRACE(hondo);
    nav_prueba::Biblioteca b;
    const auto& s = *b.m.store;
    std::optional<velmor_model::GroupId> arriba, padre;
    // The first group has no parent and is kept as arriba; each later one goes inside the group
    // before it. Group k opens at level 2k-1 and its lists at 2k, so N64 reaches 128 and N65 would
    // start at 129.
    for (int i = 1; i <= hondo; ++i) {
      padre = s.create_group(padre, fmt::format("N{}", i), std::nullopt)->id;
      if (!arriba) arriba = padre;
    }
    const fs::path out = b.hogar.root() / "hondo.json";
    nav_ops::do_export_group_to(b.m, out, std::pair{*arriba, std::string("N1")});
    if (hondo == 65) {
      EXPECT_FALSE(fs::exists(out));
      const std::string status = b.m.status.value_or("");
      // The refusal spells out the path from the top group down to the one that does not fit; its
      // beginning and its end are checked.
      EXPECT_TRUE(status.starts_with("exportar: grupo «N1» › «N2» › «N3»")) << status;
      EXPECT_NE(status.find("› «N65»: no cabe en un archivo de grupo"), std::string::npos) << status;
      continue;
    }
    ASSERT_EQ(b.m.status, std::nullopt) << *b.m.status;
    auto file = persist::read_group_file(out);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(persist::import_group_into(s, std::nullopt, *file));
    // N1 to N64 now exist twice, the originals and the imported copies: 64 + 64 = 128 rows. The
    // library's own groups do not start with N.
    EXPECT_EQ(b.sql("SELECT count(*) FROM groups WHERE name LIKE 'N%'"), "128\n");
  }
}

}  // namespace
}  // namespace nav_grupos_prueba
