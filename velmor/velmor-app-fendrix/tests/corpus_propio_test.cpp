// The user's own files on real files in a temporary data directory: the
// directory rule, the corpus files with their notices (captured from standard
// output), the vocabulary (its line captured from standard error), and the
// questions by house.
#include "velmor_app_fendrix/corpus_propio.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "carta_de_prueba.hpp"
#include "detail/corpus_propio.hpp"
#include "velmor_corpus/combinacion.hpp"
#include "velmor_corpus/semantica.hpp"
#include "velmor_render/gr_controles.hpp"
#include "velmor_render/tension.hpp"

namespace {

namespace fs = std::filesystem;
namespace cp = velmor_app_fendrix::corpus_propio;
using velmor_corpus::Corpus;

// Sets (or, for none, unsets) one environment variable for a scope.
class Variable {
 public:
  // The old value is copied before the change, because setenv or unsetenv may invalidate the
  // pointer getenv returned. An unset variable leaves antes_ empty, which keeps it apart from one
  // that was set to an empty string; the destructor needs that difference to put back the right
  // state.
  Variable(const char* nombre, std::optional<std::string> valor) : nombre_(nombre) {
    if (const char* v = std::getenv(nombre)) antes_ = v;
    if (valor) {
      setenv(nombre, valor->c_str(), 1);
    } else {
      unsetenv(nombre);
    }
  }
  ~Variable() {
    if (antes_) {
      setenv(nombre_, antes_->c_str(), 1);
    } else {
      unsetenv(nombre_);
    }
  }
  // A copy would restore the variable a second time, possibly after another object had changed it,
  // so copying is ruled out.
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object. The tests pass string literals,
  // which do.
  const char* nombre_;
  std::optional<std::string> antes_;
};

// A fresh data directory for one case: XDG_DATA_HOME points at it and its
// "velmor" directory exists.
class Datos {
 public:
  // The counter separates the cases of one process and the process id separates runs side by side.
  // raiz_ must stay declared before xdg_, since members are initialised in that order and xdg_
  // reads the path. Removing the directory first clears what an earlier run with the same id may
  // have left.
  Datos() : raiz_(fs::temp_directory_path() / ("corpus_propio_" + std::to_string(contador_++) + "_" +
                                                 std::to_string(::getpid()))),
            xdg_("XDG_DATA_HOME", raiz_.string()) {
    fs::remove_all(raiz_);
    fs::create_directories(raiz_ / "velmor");
  }
  ~Datos() {
    std::error_code e;
    // The overload with an error code reports a failure without throwing; an exception leaving a
    // destructor would end the program. The variable is restored after this, when xdg_ is
    // destroyed.
    fs::remove_all(raiz_, e);
  }
  fs::path ruta(const char* nombre) const { return raiz_ / "velmor" / nombre; }
  void escribir(const char* nombre, std::string_view bytes) const {
    // Binary mode writes the bytes unchanged, which the cases with invalid UTF-8 need. The unnamed
    // stream closes at the end of the statement, so the file is complete before anything reads it.
    std::ofstream(ruta(nombre), std::ios::binary) << bytes;
  }

 private:
  static inline int contador_ = 0;
  fs::path raiz_;
  Variable xdg_;
};

TEST(CorpusPropio, Directorio) {
  struct Caso {
    std::optional<std::string> xdg, home;
    std::optional<fs::path> esperado;
  };
  // An absolute XDG_DATA_HOME wins and gets "velmor" appended. A relative or empty one is passed
  // over in favour of .local/share under HOME, and with neither usable there is no directory at
  // all.
  const Caso casos[] = {
      {"/srv/datos", "/home/a", fs::path("/srv/datos/velmor")},
      {"rel/dir", "/home/a", fs::path("/home/a/.local/share/velmor")},
      {"", "/home/a", fs::path("/home/a/.local/share/velmor")},
      {std::nullopt, std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},  // an empty HOME is no directory, not the working one
  };
  for (const Caso& c : casos) {
    // Both variables are set or unset for each case, so the environment of the machine running the
    // tests cannot decide the result.
    Variable xdg("XDG_DATA_HOME", c.xdg);
    Variable home("HOME", c.home);
    EXPECT_EQ(cp::directorio(), c.esperado) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

const char* kCorpusA = R"((arquetipos: [(nombre: "mars", tipo: planeta, perfil: {"impulso": 1.0})],
 pasajes: [(combinacion: "mars·virgo", texto: "Marte en Virgo", fuente: "a")]))";
const char* kCorpusB = R"((arquetipos: [(nombre: "venus", tipo: planeta, perfil: {"afecto": 1.0})],
 pasajes: [(combinacion: "*sun", texto: "El Sol", fuente: "b"), (combinacion: "*moon", texto: "La Luna", fuente: "b")]))";
const char* kSinTexto = "(arquetipos: [],\n pasajes: [(combinacion: \"*sun\", fuente: \"b\")])";

// Flattens a corpus into one list that is easy to compare. The prefixes keep archetypes and
// passages apart, and the order is kept, so the list also shows which file was merged first.
std::vector<std::string> textos_de(const Corpus& c) {
  std::vector<std::string> out;
  for (const auto& a : c.arquetipos) out.push_back("a:" + a.nombre);
  for (const auto& p : c.pasajes) out.push_back("p:" + p.texto);
  return out;
}

TEST(CorpusPropio, Cargar) {
  struct Caso {
    const char* nombre;
    void (*preparar)(const Datos&);
    std::optional<std::vector<std::string>> esperado;
    // The notices contain the full path, which is known only once the case's directory exists, so
    // they are built by a function and not stored as text.
    std::vector<std::string> (*avisos)(const Datos&);
  };
  const auto ninguno = [](const Datos&) { return std::vector<std::string>{}; };
  // The two files are read independently: a bad one costs a notice and the other still loads. When
  // both are good, the entries of corpus.ron come first. No usable file gives no corpus, whether
  // the files are absent or malformed; only the notices tell these apart.
  const Caso casos[] = {
      {"none", [](const Datos&) {}, std::nullopt, ninguno},
      {"only corpus-vavavozov.ron", [](const Datos& d) { d.escribir("corpus-vavavozov.ron", kCorpusB); },
       std::vector<std::string>{"a:venus", "p:El Sol", "p:La Luna"}, ninguno},
      {"both valid",
       [](const Datos& d) {
         d.escribir("corpus.ron", kCorpusA);
         d.escribir("corpus-vavavozov.ron", kCorpusB);
       },
       std::vector<std::string>{"a:mars", "a:venus", "p:Marte en Virgo", "p:El Sol", "p:La Luna"}, ninguno},
      {"the second malformed",
       [](const Datos& d) {
         d.escribir("corpus.ron", kCorpusA);
         d.escribir("corpus-vavavozov.ron", kSinTexto);
       },
       std::vector<std::string>{"a:mars", "p:Marte en Virgo"},
       [](const Datos& d) {
         return std::vector<std::string>{"velmor · corpus " + d.ruta("corpus-vavavozov.ron").string() +
                                         ": no se pudo leer — corpus :: RON inválido: 2:12: missing field `texto`"};
       }},
      {"both malformed",
       [](const Datos& d) {
         d.escribir("corpus.ron", kSinTexto);
         // The file is a single character, so the parser runs out of input at column 2, just past
         // it.
         d.escribir("corpus-vavavozov.ron", "(");
       },
       std::nullopt,
       [](const Datos& d) {
         return std::vector<std::string>{
             "velmor · corpus " + d.ruta("corpus.ron").string() +
                 ": no se pudo leer — corpus :: RON inválido: 2:12: missing field `texto`",
             "velmor · corpus " + d.ruta("corpus-vavavozov.ron").string() +
                 ": no se pudo leer — corpus :: RON inválido: 1:2: unexpected end of input, expected `)`"};
       }},
      {"corpus.ron in Latin-1",
       [](const Datos& d) {
         // The literal is split after \xF1 because the following "a" is a hexadecimal digit and
         // would be taken into the escape.
         d.escribir("corpus.ron", "(arquetipos: [], pasajes: [(combinacion: \"*sun\", texto: \"Pe\xF1" "a\", fuente: \"l\")])");
         d.escribir("corpus-vavavozov.ron", kCorpusB);
       },
       std::vector<std::string>{"a:venus", "p:El Sol", "p:La Luna"},
       [](const Datos& d) {
         return std::vector<std::string>{"velmor · corpus " + d.ruta("corpus.ron").string() +
                                         ": no se pudo leer — UTF-8 inválido"};
       }},
      {"corpus.ron a directory", [](const Datos& d) { fs::create_directory(d.ruta("corpus.ron")); }, std::nullopt,
       [](const Datos& d) {
         return std::vector<std::string>{"velmor · corpus " + d.ruta("corpus.ron").string() +
                                         ": no se pudo leer — no es un archivo común"};
       }},
      {"corpus.ron a FIFO", [](const Datos& d) { ASSERT_EQ(::mkfifo(d.ruta("corpus.ron").c_str(), 0600), 0); },
       std::nullopt,
       [](const Datos& d) {
         return std::vector<std::string>{"velmor · corpus " + d.ruta("corpus.ron").string() +
                                         ": no se pudo leer — no es un archivo común"};
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Datos datos;
    c.preparar(datos);
    // The capture starts after the files are prepared and ends right after the load, so it holds
    // only what cargar printed.
    testing::internal::CaptureStdout();
    const auto corpus = cp::cargar();  // a FIFO with no writer must not block it
    const std::string salida = testing::internal::GetCapturedStdout();
    ASSERT_EQ(corpus.has_value(), c.esperado.has_value());
    if (corpus) {
      EXPECT_EQ(textos_de(*corpus), *c.esperado);
    }
    // The whole output is compared, one line per notice in reading order, so an extra or repeated
    // notice fails as well. In the cases without notices nothing may be printed.
    std::string esperada;
    for (const std::string& l : c.avisos(datos)) esperada += l + "\n";
    EXPECT_EQ(salida, esperada);
  }
}

TEST(CorpusPropio, ConVocabulario) {
  auto propio = Corpus::desde_ron(R"((arquetipos: [(nombre: "mars", tipo: planeta, perfil: {"impulso": 1.0})],
 pasajes: [(combinacion: "@c2", texto: "Lo propio del dinero", fuente: "yo")]))");
  ASSERT_TRUE(propio);
  const Corpus junto = cp::con_vocabulario(*propio);
  ASSERT_EQ(junto.arquetipos, propio->arquetipos);
  // One passage of the user's own plus one for each of the twelve houses. The user's passage on
  // @c2 stays first and does not replace the vocabulary's entry for the same house, which is still
  // found at index 2.
  ASSERT_EQ(junto.pasajes.size(), 13u);
  EXPECT_EQ(junto.pasajes[0], propio->pasajes[0]);
  for (std::size_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(velmor_corpus::display(junto.pasajes[i].combinacion), "@c" + std::to_string(i));
    EXPECT_EQ(junto.pasajes[i].fuente, "vocabulario");
  }
  EXPECT_TRUE(junto.pasajes[2].texto.starts_with("El dinero y lo que se tiene. Plata, sueldo,"));

  // What the vocabulary is for: the house of everyday sentences, by its word lists alone.
  const Corpus solo = cp::con_vocabulario(Corpus{});
  // Twelve sentences, one for each house from 1 to 12, so a house whose word list stopped working
  // shows up here.
  const std::pair<const char*, int> frases[] = {
      {"se mudó de casa el año pasado", 4},        {"le va mal con la plata", 2},
      {"viaja seguido al extranjero", 9},          {"tuvo un divorcio difícil", 7},
      {"cambió de trabajo en marzo", 6},           {"le dejaron una herencia y deudas", 8},
      {"nació su primer hijo", 5},                 {"lo ascendieron a jefe", 10},
      {"se peleó con su hermano", 3},              {"estuvo internado en el hospital", 12},
      {"se hizo amigo de un grupo nuevo", 11},     {"cambió mucho su aspecto", 1},
  };
  for (const auto& [frase, casa] : frases) {
    const auto got = velmor_corpus::semantica::casa_de(frase, solo);
    ASSERT_TRUE(got) << frase;
    EXPECT_EQ(got->first, casa) << frase;
  }

  testing::internal::CaptureStderr();
  // An unreadable vocabulary must not cost the user their own corpus: it comes back unchanged with
  // a line on standard error. Only the start and end of that line are compared, which leaves the
  // parser's own wording free.
  const Corpus igual = cp::detail::con_vocabulario_de(*propio, "(arquetipos: [");
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_EQ(igual.pasajes, propio->pasajes);
  EXPECT_TRUE(error.starts_with("velmor: vocabulario.ron ilegible (corpus :: RON inválido: ")) << error;
  EXPECT_TRUE(error.ends_with(") — se sigue sin él\n")) << error;
}

// The keys are house numbers written as text. A key that is no number, or does not fit in eight
// bits such as 256 or -1, is dropped without a notice, while 13 is kept because the limit of
// twelve is not applied here. When a name is repeated the later list replaces the earlier one.
TEST(CorpusPropio, PreguntasPorCasa) {
  using Mapa = std::map<std::uint8_t, std::vector<std::string>>;
  struct Caso {
    const char* nombre;
    std::optional<std::string> archivo;
    Mapa esperado;
    std::string aviso;  // after "velmor · preguntas <path>: no se pudo leer — "; empty: none
  };
  // A file that cannot be read as a whole gives an empty map and one notice. The columns count
  // from 1: in the case that is not a list, the string ends at column 15; in the one with trailing
  // text, the stray x stands at column 13. An absent file is normal and prints nothing.
  const Caso casos[] = {
      {"absent", std::nullopt, {}, ""},
      {"houses 1, 12 and 13", R"( {"1":["¿a?","¿b?"], "12":["c"], "13":["d"]} )",
       {{1, {"¿a?", "¿b?"}}, {12, {"c"}}, {13, {"d"}}}, ""},
      {"names of one number", R"({"+3":["a"], "03":["b"], "x":["c"]})", {{3, {"b"}}}, ""},
      {"one name twice", R"({"3":["a"], "3":["b"]})", {{3, {"b"}}}, ""},
      {"out of range", R"({"256":["a"], "-1":["b"]})", {}, ""},
      {"not a list", R"({"3":"una sola"})", {}, "invalid type: string \"una sola\", expected a sequence at line 1 column 15"},
      {"trailing text", R"({"3":["a"]} xyz)", {},
       "syntax error while parsing value - invalid literal; last read: '\"a\"]} x'; expected end of input at line 1 column 13"},
      {"not UTF-8", "{\"3\":[\"\xE9\"]}", {}, "UTF-8 inválido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Datos datos;
    if (c.archivo) datos.escribir("preguntas-por-casa.json", *c.archivo);
    testing::internal::CaptureStdout();
    const Mapa mapa = cp::preguntas_por_casa();
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mapa, c.esperado);
    EXPECT_EQ(salida, c.aviso.empty() ? std::string()
                                      : "velmor · preguntas " + datos.ruta("preguntas-por-casa.json").string() +
                                            ": no se pudo leer — " + c.aviso + "\n");
  }
}

TEST(CorpusPropio, PreguntasParaElCuestionario) {
  const Datos datos;
  datos.escribir("preguntas-por-casa.json", R"({"1":["¿uno?","¿dos?"], "7":["¿pareja?"], "13":["¿fuera?"]})");
  const auto chart = velmor_engine::compute(velmor_app_fendrix::testing::lima_1990());
  ASSERT_TRUE(chart);
  const auto cusps = velmor_render::tension::cuspides_de(*chart);
  ASSERT_TRUE(cusps && cusps->size() == 12);
  // The whole path is run here: the chart gives the cusps, and the file's questions are handed out
  // to the houses.
  const auto cuestionario = velmor_render::gr_controles::cuestionario_b(*cusps, cp::preguntas_por_casa());
  ASSERT_LE(cuestionario.casas.size(), 12u);
  // House 13 was in the map but finds no place among the twelve. Index i holds house i + 1, so the
  // questions for house 7 are at index 6, and a house without questions keeps its entry with an
  // empty list.
  ASSERT_EQ(cuestionario.casas.size(), 12u);
  EXPECT_EQ(cuestionario.casas[0].preguntas, (std::vector<std::string>{"¿uno?", "¿dos?"}));
  EXPECT_EQ(cuestionario.casas[6].preguntas, std::vector<std::string>{"¿pareja?"});
  EXPECT_TRUE(cuestionario.casas[1].preguntas.empty());
}

}  // namespace
