#include "velmor_app_fendrix/filechooser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "filechooser_detalle.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "volka_localize/localize.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace fc = velmor_app_fendrix::filechooser;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A fresh home, runtime and temporary directory; the stand-in chooser found
// through PATH and told what to answer through the environment.
class Chooser {
 public:
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;
  ~Chooser() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  Chooser() {
    for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR", "PATH", "VELMOR_FC_ARGS", "VELMOR_FC_LOG", "VELMOR_FC_SLEEP_MS",
                          "VELMOR_FC_DIRMODE", "VELMOR_FC_ANSWER", "VELMOR_FC_KILL", "VELMOR_FC_STATUS", "VELMOR_FC_PID",
                          "VELMOR_FC_PROBE"}) {
      const char* now = std::getenv(v);
      saved_.emplace_back(v, now ? std::optional<std::string>(now) : std::nullopt);
    }
    runtime_ = home_.root() / "run";
    tmp_ = home_.root() / "tmp";
    fs::create_directories(tmp_);
    fs::permissions(tmp_, fs::perms::owner_all);  // a safe base whatever the umask
    ::mkdir(runtime_.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::setenv("PATH", (std::string(VELMOR_CHOOSER_FALSO_DIR) + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("VELMOR_FC_ARGS", args_file().c_str(), 1);
    for (const char* v : {"VELMOR_FC_LOG", "VELMOR_FC_SLEEP_MS", "VELMOR_FC_DIRMODE", "VELMOR_FC_ANSWER", "VELMOR_FC_KILL",
                          "VELMOR_FC_STATUS", "VELMOR_FC_PID", "VELMOR_FC_PROBE"})
      ::unsetenv(v);
  }
  fs::path args_file() const { return home_.root() / "args.txt"; }
  std::vector<std::string> args() const {
    std::vector<std::string> out;
    std::string text = app_test::leer(args_file());
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(text.substr(start, nl - start));
    fs::remove(args_file());
    return out;
  }
  // The one name every run used to share, where a stale answer would lie.
  fs::path old_answer_path() const { return runtime_ / fmt::format("velmor-fc-{}.json", ::getpid()); }
  // The answer path of a run: "velmor-fc-<pid>.json" in a fresh directory of
  // its own in `base`; the directory is gone after the run.
  void expect_fresh_answer(const fs::path& out, const fs::path& base) const {
    EXPECT_EQ(out.filename(), fmt::format("velmor-fc-{}.json", ::getpid()));
    EXPECT_EQ(out.parent_path().parent_path(), base);
    const std::string dir = out.parent_path().filename().string();
    EXPECT_TRUE(dir.starts_with("velmor-fc-") && dir.size() == 16) << dir;
    EXPECT_FALSE(fs::exists(out.parent_path()));
  }
  void answer(const std::string& json) const { ::setenv("VELMOR_FC_ANSWER", json.c_str(), 1); }
  // No answer file nor private directory is left after a run.
  void expect_clean() const {
    EXPECT_TRUE(fs::is_empty(runtime_)) << "runtime dir not empty";
    EXPECT_TRUE(fs::is_empty(tmp_)) << "temporary dir not empty";
  }
  const app_test::HogarTemporal& home() const { return home_; }
  const fs::path& runtime() const { return runtime_; }
  const fs::path& tmp() const { return tmp_; }

 private:
  app_test::HogarTemporal home_;
  fs::path runtime_, tmp_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;  // restored at the end
};

TEST(FileChooser, ArgumentVectors) {
  Chooser c;
  c.answer(R"({"response": 0, "uris": ["file:///srv/x.json"]})");
  EXPECT_EQ(fc::open_file("/srv/f", "Importar grupo", std::string("JSON:json")), fs::path("/srv/x.json"));
  auto args = c.args();
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args, (std::vector<std::string>{"--mode", "open", "--title", "Importar grupo", "--current-folder", "/srv/f",
                                            "--filter", "JSON:json", "--out", args.back()}));
  c.expect_fresh_answer(args.back(), c.runtime());
  c.expect_clean();
  EXPECT_EQ(fc::save_file("/srv/f", "Exportar grupo", "Familia.json", std::nullopt), fs::path("/srv/x.json"));
  const std::string first = args.back();
  args = c.args();
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args, (std::vector<std::string>{"--mode", "save", "--title", "Exportar grupo", "--current-folder", "/srv/f",
                                            "--current-name", "Familia.json", "--out", args.back()}));
  c.expect_fresh_answer(args.back(), c.runtime());
  EXPECT_NE(args.back(), first) << "a name of its own for every run";
  c.expect_clean();

  const fs::path pwned = c.home().root() / "pwned";
  const std::string title = "a \"b\" $(touch " + pwned.string() + ") c; `touch " + pwned.string() + "`";
  (void)fc::run(false, "/srv/f", title, std::nullopt, std::nullopt);
  args = c.args();
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[3], title);
  EXPECT_FALSE(fs::exists(pwned));
  c.expect_clean();
}

// A runtime directory that is not the user's private one (empty, relative,
// missing, open to others, another user's): a fresh 0700 directory in the
// temporary directory instead.
TEST(FileChooser, ARuntimeDirNotOursUsesAPrivateTemporaryDirectory) {
  Chooser c;
  const fs::path abierto = c.home().root() / "abierto", ajeno = c.home().root() / "ajeno";
  ASSERT_EQ(::mkdir(abierto.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(abierto.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(ajeno.c_str(), 0700), 0);
  std::vector<std::string> valores = {"", "run", (c.home().root() / "missing").string(), abierto.string()};
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(ajeno.c_str(), 65534, 65534), 0);
    valores.push_back(ajeno.string());
  }
  const fs::path mode_file = c.home().root() / "mode.txt";
  ::setenv("VELMOR_FC_DIRMODE", mode_file.c_str(), 1);
  c.answer(R"({"response": 0, "uris": ["file:///srv/y.json"]})");
  for (const std::string& v : valores) {
    SCOPED_TRACE("XDG_RUNTIME_DIR=" + v);
    ::setenv("XDG_RUNTIME_DIR", v.c_str(), 1);
    EXPECT_EQ(fc::open_file("/srv", "t", std::nullopt), fs::path("/srv/y.json"));
    const auto args = c.args();
    ASSERT_EQ(args.size(), 8u);
    c.expect_fresh_answer(args[7], c.tmp());
    EXPECT_EQ(app_test::leer(mode_file), "700");
    c.expect_clean();
    EXPECT_TRUE(fs::is_empty(abierto));
  }
  EXPECT_FALSE(fs::exists(c.home().root() / "missing"));
}

// No safe place for the answer's directory (no runtime directory, and
// TMPDIR and the fallback root refused): no chooser starts, nothing is made
// there, and the run says which directory and why, as the status line does.
TEST(FileChooser, NoSafeTemporaryBaseStartsNoChooser) {
  Chooser c;
  ::unsetenv("XDG_RUNTIME_DIR");
  const fs::path root = c.home().root(), open = root / "open", good = root / "good", other = root / "other",
                 link = root / "link", parent_link = root / "parent-link";
  for (const fs::path& d : {open, good, other}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  fs::create_directory_symlink(good, link);
  fs::create_directory_symlink(root, parent_link);
  struct Caso {
    fs::path base;
    std::string razon;
  };
  std::vector<Caso> casos = {
      {open, open.string() + " is writable by other users without the sticky bit"},
      {link, link.string() + " is a symbolic link"},
      {parent_link / "good",
       parent_link.string() + " is a symbolic link (on the way to " + (parent_link / "good").string() + ")"},
  };
  // Another user's directory, where the test runs as root.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    casos.push_back({other, other.string() + " is another user's (uid 65534)"});
  }
  c.answer(R"({"response": 0, "uris": ["file:///srv/x.json"]})");
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.base.string());
    ::setenv("TMPDIR", k.base.c_str(), 1);
    platform_xdg::detail::set_temp_fallback(k.base);
    const auto r = fc::detail::ejecutar(true, "/srv", "Exportar grupo", std::string("x.json"), std::nullopt);
    EXPECT_EQ(r.desenlace, fc::detail::Desenlace::SinLugar);
    EXPECT_EQ(r.ruta, std::nullopt);
    EXPECT_EQ(r.razon, k.razon);
    EXPECT_THAT(volka_localize::t_args("velmor-filechooser-no-answer-dir", {{"razon", r.razon}}),
                testing::HasSubstr(k.razon));
    EXPECT_FALSE(fs::exists(c.args_file())) << "no chooser started";
    EXPECT_TRUE(fs::is_empty(good));
    EXPECT_TRUE(fs::is_empty(open));
  }
  platform_xdg::detail::set_temp_fallback(std::nullopt);
}

// A suggested name longer than a file name may be is cut at a character
// boundary before the chooser starts, its extension kept: a group named with
// 200 KiB would otherwise pass the kernel's limit for one argument.
TEST(FileChooser, ALongSuggestedNameIsCut) {
  Chooser c;
  c.answer(R"({"response": 0, "uris": ["file:///srv/x.json"]})");
  const auto enes = [](std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += "ñ";
    return out;
  };
  const std::pair<std::string, std::string> casos[] = {
      {"Familia.json", "Familia.json"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {enes(200), enes(127)},                         // 254 bytes: the 128th would be cut in half
      {enes(100'000) + ".json", enes(125) + ".json"},  // 200 KiB
      {"a" + enes(300), "a" + enes(127)},
  };
  for (const auto& [nombre, esperado] : casos) {
    EXPECT_EQ(fc::save_file("/srv", "Exportar grupo", nombre, std::nullopt), fs::path("/srv/x.json"))
        << nombre.size() << " bytes";
    const auto args = c.args();
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(args[7], esperado) << nombre.size() << " bytes";
    EXPECT_LE(args[7].size(), 255u);
  }
  c.expect_clean();
}

TEST(FileChooser, Answers) {
  Chooser c;
  struct Caso {
    const char* nombre;
    std::optional<std::string> answer;  // none: the chooser writes none
    std::optional<fs::path> path;
    bool killed = false;
    const char* status = nullptr;  // the chooser's exit status, 0 unless told
  };
  const Caso casos[] = {
      {"first string", R"({"response": 0, "uris": [1, "file:///srv/a%20b.json", "file:///srv/c.json"]})",
       fs::path("/srv/a b.json")},
      {"response 1", R"({"response": 1, "uris": ["file:///srv/c.json"]})", std::nullopt},
      {"response 0.0", R"({"response": 0.0, "uris": ["file:///srv/c.json"]})", std::nullopt},
      {"response \"0\"", R"({"response": "0", "uris": ["file:///srv/c.json"]})", std::nullopt},
      {"no response", R"({"uris": ["file:///srv/c.json"]})", std::nullopt},
      {"no uris", R"({"response": 0})", std::nullopt},
      {"no string in uris", R"({"response": 0, "uris": [1, null, ["file:///x"]]})", std::nullopt},
      {"not a file uri", R"({"response": 0, "uris": ["http://x/y"]})", std::nullopt},
      {"trailing text", R"({"response": 0, "uris": ["file:///srv/c.json"]} x)", std::nullopt},
      {"no answer", std::nullopt, std::nullopt},
      {"killed half-way", R"({"response": 0, "uris": ["file:///srv/c.json"]})", std::nullopt, true},
      {"exit 1 without an answer", std::nullopt, std::nullopt, false, "1"},
      {"exit 1 after an answer", R"({"response": 0, "uris": ["file:///srv/c.json"]})", std::nullopt, false, "1"},
  };
  // A stale answer under the name every run once shared is never read.
  app_test::escribir(c.old_answer_path(), R"({"response": 0, "uris": ["file:///srv/STALE.json"]})");
  for (const Caso& k : casos) {
    if (k.answer) {
      c.answer(*k.answer);
    } else {
      ::unsetenv("VELMOR_FC_ANSWER");
    }
    if (k.killed) ::setenv("VELMOR_FC_KILL", "1", 1);
    if (k.status) ::setenv("VELMOR_FC_STATUS", k.status, 1);
    CaptureStderr();
    EXPECT_EQ(fc::open_file("/srv", "t", std::nullopt), k.path) << k.nombre;
    EXPECT_EQ(GetCapturedStderr(), "") << k.nombre;
    ::unsetenv("VELMOR_FC_KILL");
    ::unsetenv("VELMOR_FC_STATUS");
    const auto args = c.args();
    ASSERT_EQ(args.size(), 8u) << k.nombre;
    c.expect_fresh_answer(args[7], c.runtime());
    // Nothing left but the planted file, which is not the chooser's.
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(c.runtime())) left.push_back(e.path());
    EXPECT_EQ(left, std::vector<fs::path>{c.old_answer_path()}) << k.nombre;
    EXPECT_TRUE(fs::is_empty(c.tmp())) << k.nombre;
  }
  // The stand-in that exits 1 without writing, through the detail: no answer,
  // which the status line tells from a cancel.
  ::unsetenv("VELMOR_FC_ANSWER");
  ::setenv("VELMOR_FC_STATUS", "1", 1);
  const auto r = fc::detail::ejecutar(false, "/srv", "t", std::nullopt, std::nullopt);
  EXPECT_EQ(r.desenlace, fc::detail::Desenlace::SinRespuesta);
  EXPECT_EQ(r.ruta, std::nullopt);
  (void)c.args();
}

TEST(FileChooser, NoProgramToStart) {
  Chooser c;
  ::setenv("PATH", (c.home().root() / "vacio").c_str(), 1);
  // An answer file left by someone else is not the chooser's: it stays.
  app_test::escribir(c.old_answer_path(), "{}");
  for (const auto& [locale, text] : {std::pair{"es-PE", "velmor: no se pudo lanzar tesvar-filechooser\n"},
                                     std::pair{"en-US", "velmor: could not launch tesvar-filechooser\n"}}) {
    ASSERT_TRUE(volka_localize::set_locale(locale));
    CaptureStderr();
    EXPECT_EQ(fc::open_file("/srv", "t", std::nullopt), std::nullopt);
    EXPECT_EQ(GetCapturedStderr(), text);
  }
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  EXPECT_EQ(app_test::leer(c.old_answer_path()), "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(c.runtime()), fs::directory_iterator()), 1)
      << "no directory left by the run that could not start";
  EXPECT_TRUE(fs::is_empty(c.tmp()));

  // The program beside the executable wins over PATH; without it, the bare name.
  const fs::path exe = c.home().root() / "bin" / "velmor-app-fendrix";
  app_test::escribir(exe, "");
  EXPECT_EQ(fc::detail::programa(exe), "tesvar-filechooser");
  app_test::escribir(exe.parent_path() / "tesvar-filechooser", "");
  EXPECT_EQ(fc::detail::programa(exe), (exe.parent_path() / "tesvar-filechooser").string());
  EXPECT_EQ(fc::detail::programa(std::nullopt), "tesvar-filechooser");
}

TEST(FileChooser, OneRunAtATime) {
  Chooser c;
  const fs::path log = c.home().root() / "log.txt";
  ::setenv("VELMOR_FC_LOG", log.c_str(), 1);
  ::setenv("VELMOR_FC_SLEEP_MS", "300", 1);
  c.answer(R"({"response": 0, "uris": ["file:///srv/z.json"]})");
  std::optional<fs::path> a, b;
  std::thread first([&] { a = fc::open_file("/srv", "uno", std::nullopt); });
  std::thread second([&] { b = fc::open_file("/srv", "dos", std::nullopt); });
  first.join();
  second.join();
  EXPECT_EQ(a, fs::path("/srv/z.json"));
  EXPECT_EQ(b, fs::path("/srv/z.json"));
  EXPECT_EQ(app_test::leer(log), "inicio\nfin\ninicio\nfin\n");
  c.expect_clean();
}

// Run by AChooserDiesWithItsProgram in a process of its own, which it then
// kills: a chooser left open for a minute.
TEST(FileChooserProbe, OpenForAMinute) {
  if (std::getenv("VELMOR_FC_PROBE") == nullptr) GTEST_SKIP() << "run by FileChooser.AChooserDiesWithItsProgram";
  (void)fc::open_file("/srv", "abierto", std::nullopt);
}

// A program killed with SIGKILL while its chooser is open: the chooser ends
// within a second (this test adopts it, as a subreaper, to see it end), and
// the next start clears its answer directory away, which it left while the
// program ran. Look-alikes that are not the user's private directories stay.
TEST(FileChooser, AChooserDiesWithItsProgram) {
  Chooser c;
  const fs::path pid_file = c.home().root() / "chooser.pid";
  ::setenv("VELMOR_FC_PID", pid_file.c_str(), 1);
  ::setenv("VELMOR_FC_SLEEP_MS", "60000", 1);
  ::setenv("VELMOR_FC_PROBE", "1", 1);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=FileChooserProbe.OpenForAMinute";
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  pid_t programa = 0;
  ASSERT_EQ(::posix_spawn(&programa, self.c_str(), nullptr, nullptr, argv, environ), 0);
  ::unsetenv("VELMOR_FC_PROBE");

  // Polled, with deadlines that fail the test: the chooser has started...
  const auto hasta = [](auto cond, std::chrono::milliseconds plazo) {
    const auto fin = std::chrono::steady_clock::now() + plazo;
    while (!cond()) {
      if (std::chrono::steady_clock::now() > fin) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  };
  std::string dicho;
  ASSERT_TRUE(hasta(
      [&] {
        dicho = app_test::leer(pid_file);
        return dicho.ends_with('\n');
      },
      std::chrono::seconds(30)))
      << "the chooser never started";
  const pid_t chooser = std::stoi(dicho);
  std::vector<fs::path> suyos;
  for (const auto& e : fs::directory_iterator(c.runtime())) suyos.push_back(e.path());
  ASSERT_EQ(suyos.size(), 1u);
  const fs::path suyo = suyos[0];

  // Look-alikes beside it, and a stale one of the user's.
  const fs::path viejo = c.runtime() / "velmor-fc-abc123", abierto = c.runtime() / "velmor-fc-abiert",
                 ajeno = c.runtime() / "velmor-fc-ajeno0", enlace = c.runtime() / "velmor-fc-enlace",
                 archivo = c.runtime() / "velmor-fc-archiv", otro = c.runtime() / "velmor-fc-abc1234";
  for (const fs::path& d : {viejo, abierto, ajeno, otro}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  app_test::escribir(viejo / "velmor-fc-1.json", "{}");
  ASSERT_EQ(::chmod(abierto.c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(ajeno.c_str(), 65534, 65534), 0);
  }
  fs::create_directory_symlink(viejo, enlace);
  app_test::escribir(archivo, "x");
  std::vector<fs::path> quedan = {suyo, abierto, enlace, archivo, otro};
  if (root) quedan.push_back(ajeno);
  std::sort(quedan.begin(), quedan.end());
  const auto hay = [&] {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(c.runtime())) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  };
  // ...a start now leaves the running program's directory, removes the stale one...
  fc::remove_stale_answer_dirs();
  EXPECT_EQ(hay(), quedan);

  // ...and after SIGKILL the chooser is gone within a second.
  ASSERT_EQ(::kill(programa, SIGKILL), 0);
  int estado = 0;
  ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
  pid_t visto = 0;
  EXPECT_TRUE(hasta(
      [&] {
        visto = ::waitpid(chooser, &estado, WNOHANG);
        return visto == chooser;
      },
      std::chrono::seconds(1)))
      << "the chooser outlived its program";
  if (visto != chooser) {
    ::kill(chooser, SIGKILL);
    ::waitpid(chooser, &estado, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);

  // Its directory stayed behind; the next start clears it away.
  EXPECT_TRUE(fs::exists(suyo));
  fc::remove_stale_answer_dirs();
  quedan.erase(std::find(quedan.begin(), quedan.end(), suyo));
  EXPECT_EQ(hay(), quedan);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(enlace))) << "a link is left, and not followed";
}

TEST(FileChooser, UriToPath) {
  struct Caso {
    std::string_view uri;
    std::optional<std::string> path;
  };
  using namespace std::string_view_literals;
  for (const Caso& k : {
           Caso{"file://localhost/home/u/x.json", "/home/u/x.json"},
           Caso{"file:///home/u/x.json", "/home/u/x.json"},
           Caso{"file:///srv/100%25.json", "/srv/100%.json"},
           Caso{"file:///srv/50%.json", "/srv/50%.json"},
           Caso{"file:///srv/a%zz.json", "/srv/a%zz.json"},
           Caso{"file:///srv/%4", "/srv/%4"},
           Caso{"file:///srv/%C3%B1.json", "/srv/ñ.json"},
           Caso{"file:///srv/%c3%b1.json", "/srv/ñ.json"},
           // The bytes as they are, UTF-8 or not.
           Caso{"file:///srv/%FF.json", "/srv/\xFF.json"},
           Caso{"file:///tmp/caf%E9.json", "/tmp/caf\xE9.json"},
           Caso{"file:///srv/a+b?c#d", "/srv/a+b?c#d"},
           Caso{"file:///srv/a%2Fb", "/srv/a/b"},
           Caso{"file:///srv/../etc/x", "/srv/../etc/x"},
           Caso{"file:///", "/"},
           // Another machine's file, or a host that only starts like the local one.
           Caso{"file://server/share", std::nullopt},
           Caso{"file://evil.example/etc/passwd", std::nullopt},
           Caso{"file://localhostile/x.json", std::nullopt},
           Caso{"file://localhost", std::nullopt},
           Caso{"file://LOCALHOST/x", std::nullopt},
           Caso{"file://localhost:80/x", std::nullopt},
           Caso{"file://", std::nullopt},
           Caso{"file://x.json", std::nullopt},
           // A NUL would cut the path short.
           Caso{"file:///srv/a%00b.json", std::nullopt},
           Caso{"file:///srv/a\0b.json"sv, std::nullopt},
           Caso{"FILE:///x", std::nullopt},
           Caso{"http://x", std::nullopt},
           Caso{"file:/x", std::nullopt},
       }) {
    auto p = fc::uri_to_path(k.uri);
    EXPECT_EQ(p ? std::optional<std::string>(p->string()) : std::nullopt, k.path) << k.uri;
  }
}

}  // namespace
