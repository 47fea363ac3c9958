// The chooser's command line: the forms the application writes, each bad
// form with the message it earns, and the filter's forms; then the built
// program itself on bad command lines: exit status 2, the message on
// standard error and no answer file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "tesvar_filechooser/orden.hpp"

namespace orden_prueba {

using tesvar_prueba::dir_nuevo;

namespace fs = std::filesystem;
namespace to = tesvar_filechooser::orden;

// Lets the tests pass a braced list of arguments. The views point at string literals, so their
// text outlives the call.
std::expected<to::Pedido, std::string> leer(std::vector<std::string_view> args) { return to::leer_orden(args); }

TEST(Orden, TheApplicationsTwoCommandLines) {
  auto abrir = leer({"--mode", "open", "--title", "Importar grupo", "--current-folder", "/home/ana", "--filter",
                     "JSON:json", "--out", "/run/user/1/velmor-fc-7.json"});
  ASSERT_TRUE(abrir) << abrir.error();
  // Opening and saving share one Pedido; nombre and filtro are optional and stay empty when their
  // flags are absent, as each half of this test shows.
  EXPECT_FALSE(abrir->guardar);
  EXPECT_EQ(abrir->titulo, "Importar grupo");
  EXPECT_EQ(abrir->carpeta, "/home/ana");
  EXPECT_FALSE(abrir->nombre);
  EXPECT_EQ(abrir->filtro, (to::Filtro{"JSON", {"json"}}));
  EXPECT_EQ(abrir->salida, "/run/user/1/velmor-fc-7.json");

  auto guardar = leer({"--mode", "save", "--title", "Exportar grupo", "--current-folder", "/", "--current-name",
                       "Mis \"cartas\" y más.json", "--out", "/tmp/a b.json"});
  ASSERT_TRUE(guardar) << guardar.error();
  EXPECT_TRUE(guardar->guardar);
  // The arguments are passed as separate strings, with no shell in between, so quotes, spaces and
  // accents must come through unchanged.
  EXPECT_EQ(guardar->nombre, "Mis \"cartas\" y más.json");
  EXPECT_FALSE(guardar->filtro);
  EXPECT_EQ(guardar->salida, "/tmp/a b.json");
}

TEST(Orden, EveryBadCommandLineSaysWhatIsWrong) {
  // A valid command line, checked at the end, so that the failures above it cannot come from a
  // parser that refuses everything.
  const std::vector<std::string_view> base = {"--mode", "open", "--title", "t", "--current-folder", "/", "--out", "/x"};
  struct Caso {
    std::vector<std::string_view> args;
    std::string mensaje;
  };
  // All but the last case spoil an otherwise valid line in one way, which leaves a single possible
  // message. The last also lacks --mode, --current-folder and --out, yet the stray word is what
  // gets reported. A final --out with no value and an --out with an empty one earn different
  // messages.
  const std::vector<Caso> casos = {
      {{"--mode", "open", "--title", "t", "--current-folder", "/"}, "--out is missing"},
      {{"--title", "t", "--current-folder", "/", "--out", "/x"}, "--mode is missing"},
      {{"--mode", "open", "--current-folder", "/", "--out", "/x"}, "--title is missing"},
      {{"--mode", "open", "--title", "t", "--out", "/x"}, "--current-folder is missing"},
      {{"--mode", "edit", "--title", "t", "--current-folder", "/", "--out", "/x"}, "--mode «edit»: expected open or save"},
      {{"--mode", "OPEN", "--title", "t", "--current-folder", "/", "--out", "/x"}, "--mode «OPEN»: expected open or save"},
      {{"--mode", "open", "--title", "t", "--current-folder", "/", "--out"}, "--out needs a value"},
      {{"--mode", "open", "--title", "t", "--current-folder", "/", "--out", ""}, "--out needs a path"},
      {{"--mode", "open", "--mode", "save", "--title", "t", "--current-folder", "/", "--out", "/x"}, "--mode given twice"},
      {{"--mode", "open", "--title", "t", "--current-folder", "/", "--out", "/x", "--multiple", "1"},
       "unknown argument «--multiple»"},
      {{"open", "--title", "t"}, "unknown argument «open»"},
  };
  for (const Caso& c : casos) {
    const auto r = leer(c.args);
    // Stops here if the line was accepted, because error() may be read only when there is no
    // value.
    ASSERT_FALSE(r) << c.mensaje;
    EXPECT_EQ(r.error(), c.mensaje);
  }
  EXPECT_TRUE(leer(base));
}

TEST(Orden, FilterForms) {
  struct Caso {
    std::string_view texto;
    std::optional<to::Filtro> filtro;  // none: an error
  };
  // An extension may contain a dot, as "tar.gz" does, and a name may contain spaces. An empty
  // name, an empty item beside a comma, a space, "*" or "/" in an extension and a second colon are
  // all refused.
  const std::vector<Caso> casos = {
      {"JSON:json", to::Filtro{"JSON", {"json"}}},
      {"Imágenes:png,jpg,jpeg", to::Filtro{"Imágenes", {"png", "jpg", "jpeg"}}},
      {"Grupo de cartas:json", to::Filtro{"Grupo de cartas", {"json"}}},
      {"Copias:tar.gz", to::Filtro{"Copias", {"tar.gz"}}},
      {"JSON", std::nullopt},
      {":json", std::nullopt},
      {"JSON:", std::nullopt},
      {"JSON:json,", std::nullopt},
      {"JSON:,json", std::nullopt},
      {"JSON:js on", std::nullopt},
      {"JSON:*/json", std::nullopt},
      {"JSON:json:x", std::nullopt},
  };
  for (const Caso& c : casos) {
    const auto f = to::leer_filtro(c.texto);
    EXPECT_EQ(f.has_value(), c.filtro.has_value()) << c.texto;
    // Both sides are dereferenced, so both must hold a value; a mismatch has already been reported
    // by the line above.
    if (f && c.filtro) {
      EXPECT_EQ(*f, *c.filtro) << c.texto;
    }
    if (!f) {
      // Whatever the fault, the message must quote the filter text as it was given.
      EXPECT_NE(f.error().find(std::string(c.texto)), std::string::npos) << f.error();
    }
  }
  // A bad filter fails the whole command line with the filter's message.
  const auto r = leer({"--mode", "open", "--title", "t", "--current-folder", "/", "--filter", "JSON", "--out", "/x"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "--filter «JSON»: expected Name:ext[,ext]");
}

TEST(Orden, TheFilterAdmitsByExtensionWhateverTheCase) {
  const to::Filtro f{"JSON", {"json", "tar.gz"}};
  // ".json.json" is admitted because a name is left once the extension is taken off.
  for (const char* si : {"a.json", "A.JSON", "cartas.Json", "x.tar.gz", ".json.json"}) EXPECT_TRUE(to::admite(f, si)) << si;
  // A bare ".json" has nothing before the extension, and "a.gz" fails because the filter lists
  // "tar.gz" as a whole.
  for (const char* no : {"json", ".json", "a.json5", "a_json", "ajson", "a.gz", "a.json.txt"})
    EXPECT_FALSE(to::admite(f, no)) << no;
}

// The program on a bad command line: status 2, one line naming the fault
// and the usage on standard error, and nothing at --out.
TEST(Orden, TheProgramRefusesABadCommandLineWithStatusTwo) {
  const fs::path dir = dir_nuevo();
  const fs::path out = dir / "respuesta.json";
  struct Caso {
    std::string args, mensaje;
  };
  // The last two cases do name an --out, so for them the check that no file appears tests the
  // refusal itself and not just a missing path.
  const std::vector<Caso> casos = {
      {"--mode open --title t --current-folder /", "tesvar-filechooser: --out is missing"},
      {"--mode edit --title t --current-folder / --out " + out.string(), "tesvar-filechooser: --mode «edit»: expected open or save"},
      {"--mode open --title t --current-folder / --filter JSON --out " + out.string(),
       "tesvar-filechooser: --filter «JSON»: expected Name:ext[,ext]"},
  };
  for (const Caso& c : casos) {
    const fs::path err = dir / "err.txt";
    // This string goes through the shell, which splits it at spaces, so the title is a single
    // word. The redirection truncates err.txt on each run, leaving only the current case's
    // message.
    const std::string cmd = std::string(TESVAR_FILECHOOSER) + " " + c.args + " 2>" + err.string();
    const int st = std::system(cmd.c_str());
    // system returns a wait status and not the exit code; WEXITSTATUS means something only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(st)) << cmd;
    EXPECT_EQ(WEXITSTATUS(st), 2) << cmd;
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    // Compares the first line alone, since the usage text that follows is checked separately.
    EXPECT_EQ(ss.str().substr(0, ss.str().find('\n')), c.mensaje);
    EXPECT_NE(ss.str().find("usage: tesvar-filechooser --mode open|save"), std::string::npos) << ss.str();
    EXPECT_FALSE(fs::exists(out)) << cmd;
  }
  fs::remove_all(dir);
}

}  // namespace orden_prueba
