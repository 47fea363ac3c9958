// The reading on hand-built relations, every expected text built from the
// es-PE catalogue quoted beside the reading's rules; the legend and the plain
// text with their edge cases, line breaks included.
#include "velmor_app_fendrix/lectura.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velmor_app_fendrix::lectura;
using velmor_render::discurso::casa;
using velmor_render::discurso::fuerza;
using velmor_render::discurso::Predicado;
using velmor_render::discurso::Rol;

// Turns a number used by these tests into a predicate. A number without a case records a failure
// that does not stop the test, and the caller still gets a default Predicado back.
Predicado predicado(std::size_t i) {
  Predicado p;
  switch (i) {
    case 0: p.value = Predicado::Via{}; break;
    case 1: p.value = Predicado::Concentra{}; break;
    case 2: p.value = Predicado::Descarga{}; break;
    case 3: p.value = Predicado::Prestan{}; break;
    case 4: p.value = Predicado::Traban{}; break;
    case 10: p.value = Predicado::TodoPasa{}; break;
    case 11: p.value = Predicado::HaciaAdentro{}; break;
    case 14: p.value = Predicado::MasAlta{}; break;
    case 15: p.value = Predicado::Angulo{}; break;
    case 16: p.value = Predicado::Modo{1}; break;
    default: ADD_FAILURE() << "no such predicate in these tests: " << i;
  }
  return p;
}

// Written as an aggregate so that a relation fits on one line of a table: the braces fill the
// fields by position, and those left out keep the defaults (Callado, weight 1, module 5, no
// subject). Reordering the fields would change the meaning of the initializers below.
struct R {
  Predicado predicado;
  std::vector<Elemento> elementos;
  std::vector<std::pair<Rol, Elemento>> participantes{};
  Matiz matiz = Matiz::Callado;
  float peso = 1.0f;
  std::uint8_t modulo = 5;
  std::optional<std::string> asunto{};

  // Implicit on purpose of use: the braced lists below hold R values where a std::vector<Relacion>
  // is expected, and an explicit conversion would not compile there.
  operator Relacion() const {
    Relacion r;
    r.predicado = predicado;
    r.elementos = elementos;
    r.participantes = participantes;
    r.matiz = matiz;
    r.peso = peso;
    r.modulo = modulo;
    r.asunto = asunto;
    return r;
  }
};

// Keeps only the texts, in reading order, so one comparison checks wording, count and order
// together, while label, weight and tone stay out of it.
std::vector<std::string> textos(const std::vector<Frase>& frases) {
  std::vector<std::string> out;
  for (const Frase& f : frases) out.push_back(f.texto);
  return out;
}

// The form with the planet's name in parentheses, as a first mention gives it. Two tests share it,
// one of them behind a prefix.
const std::string kMasAltaMarte = "tu empuje (Marte) es lo más alto de tu cielo, y lo que más se te nota de lejos.";

// Mars takes part in both relations. Its name stands in parentheses in the first phrase only; the
// second says just "tu empuje".
TEST(Lectura, TheWorkedExampleAndOneGlossPerBody) {
  // The expected texts are Spanish, so another current locale ends the test here instead of
  // failing on every text.
  ASSERT_EQ(volka_localize::current_locale(), "es-PE");
  const std::vector<Relacion> rs = {R{predicado(4), {fuerza("mars"), fuerza("saturn")}, {}, Matiz::Adverso, 2.0f},
                                    R{predicado(14), {fuerza("mars")}}};
  EXPECT_EQ(textos(leer(rs, 12)),
            (std::vector<std::string>{
                "tu empuje (Marte) y tu límite (Saturno) se traban entre sí: cuando una tira, la otra frena.",
                "tu empuje es lo más alto de tu cielo, y lo que más se te nota de lejos."}));
}

// A table of cases, each with its relations, the limit passed to leer and a function that checks
// the phrases. The loop at the end runs them all, so the inputs that need more than one expression
// are built first.
TEST(Lectura, Readings) {
  struct Caso {
    const char* nombre;
    std::vector<Relacion> relaciones;
    std::size_t limite;
    // A plain function pointer, so a checker cannot capture locals. It can still use
    // kMasAltaMarte, which lives at namespace scope.
    void (*comprobar)(const std::vector<Frase>&);
  };
  // Distinct house pairs with a < b, so none repeats another. There are 66 such pairs; the list
  // stops at 30, which is reached with (3, 12): 11 pairs from house 1, 10 from house 2 and 9 from
  // house 3. Both loops test the size, because ending the inner one alone would let the outer go
  // on.
  const auto pares = [] {
    std::vector<Relacion> out;
    for (std::uint8_t a = 1; a <= 12 && out.size() < 30; ++a) {
      for (std::uint8_t b = static_cast<std::uint8_t>(a + 1); b <= 12 && out.size() < 30; ++b) {
        out.push_back(R{predicado(2), {casa(a), casa(b)}});
      }
    }
    return out;
  }();
  // The phase goes in last, behind 20 other relations, so finding it first under a limit of 1
  // shows that input order did not put it there.
  auto con_fase = std::vector<Relacion>(pares.begin(), pares.begin() + 20);
  {
    Relacion fase;
    fase.predicado.value = Predicado::Fase{1};
    fase.modulo = 5;
    con_fase.push_back(fase);
  }
  // A single relation with twelve participants. Its phrase is expected to say "nueve", not twelve,
  // which pins the highest number the wording reaches for this input.
  std::vector<Relacion> doce;
  {
    R r{predicado(1), {casa(2)}};
    for (const char* k : {"sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune",
                          "pluto", "chiron", "north_node"}) {
      r.participantes.emplace_back(Rol::Parte, fuerza(k));
    }
    doce.push_back(r);
  }
  // One encounter of the given body with house 7 as its participant. The predicate is set after
  // construction because predicado() has no number for it.
  const auto encuentro = [](const char* cuerpo) {
    R r{Predicado{}, {fuerza(cuerpo)}, {{Rol::Parte, casa(7)}}};
    r.predicado.value = Predicado::Encuentro{true, 0};
    return std::vector<Relacion>{r};
  };
  // Held as a Relacion so that the valid payload can be replaced by 7. A payload with no wording
  // must yield no phrase at all.
  Relacion fuera_de_lista = R{predicado(15), {fuerza("mars")}};
  fuera_de_lista.predicado.value = Predicado::Angulo{7};

  const Caso casos[] = {
      {"no relations, limit 0", {}, 0, [](const std::vector<Frase>& f) { EXPECT_TRUE(f.empty()); }},
      {"30 distinct phrases, limit 12", pares, 12, [](const std::vector<Frase>& f) { EXPECT_EQ(f.size(), 12u); }},
      {"the own phase first, limit 1", con_fase, 1,
       [](const std::vector<Frase>& f) {
         // A fatal assertion inside a checker leaves only that checker, which is enough to protect
         // the indexing below it; the loop still goes on to the next case.
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0].etiqueta, "fase Sol-Luna");
         EXPECT_TRUE(f[0].texto.starts_with("◐ lo que sientes va detrás de lo que quieres")) << f[0].texto;
       }},
      {"seven relations of six predicates, limit 6",
       {R{predicado(14), {fuerza("mars")}}, R{predicado(14), {fuerza("venus")}}, R{predicado(10), {fuerza("sun")}},
        R{predicado(11), {fuerza("saturn")}}, R{predicado(2), {casa(2)}}, R{predicado(3), {casa(3), casa(4)}},
        R{predicado(16), {}}},
       6,
       [](const std::vector<Frase>& f) {
         // Predicate 14 comes twice, on mars and on venus, and the five others once each. With six
         // places each predicate gets one, so the second relation of 14 is the one left out, which
         // the search for the venus wording confirms.
         ASSERT_EQ(f.size(), 6u);
         for (const Frase& x : f) EXPECT_EQ(x.texto.find("te gusta"), std::string::npos) << x.texto;
       }},
      {"a duplicate counts for nothing: the third comes in through pass 2",
       {R{predicado(14), {fuerza("mars")}}, R{predicado(14), {fuerza("mars")}}, R{predicado(14), {fuerza("venus")}},
        R{predicado(15), {fuerza("mars")}}, R{predicado(15), {fuerza("venus")}}},
       12,
       [](const std::vector<Frase>& f) {
         // The letters below name the five relations in input order, A to E. B repeats A and is
         // dropped, so four phrases remain although the limit allows twelve.
         ASSERT_EQ(f.size(), 4u);
         // Accepted A, D (pass 1), C, E (pass 2); chained on "mars", then in order.
         const std::vector<std::string_view> etiquetas = {f[0].etiqueta, f[1].etiqueta, f[2].etiqueta, f[3].etiqueta};
         EXPECT_EQ(etiquetas, (std::vector<std::string_view>{"la más alta", "pegada al ángulo", "la más alta",
                                                              "pegada al ángulo"}));
         // The labels alone repeat in pairs, so the body is what proves that the third phrase is C
         // and not A again.
         EXPECT_EQ(f[2].cuerpos, std::vector<std::string>{"venus"});
       }},
      {"an axis told once",
       {R{predicado(14), {fuerza("mars")}, {}, Matiz::Callado, 2.0f, 5, "material"},
        R{predicado(11), {fuerza("venus")}, {}, Matiz::Callado, 1.0f, 5, "material"}},
       12,
       [](const std::vector<Frase>& f) {
         // Both relations carry the subject "material". The closing clause goes to the mars
         // relation, which is heavier and first in the input, even though its phrase is read
         // second.
         ASSERT_EQ(f.size(), 2u);
         // Theme "fuerzas" (retrógrado) before "se-te-nota" (la más alta).
         EXPECT_EQ(f[1].texto, "tu empuje (Marte) es lo más alto de tu cielo, y lo que más se te nota de lejos, y "
                               "tiene más que ver con lo material.");
         EXPECT_EQ(f[0].texto.find("material"), std::string::npos) << f[0].texto;
       }},
      {"house 2 Favorable, Adverso, Callado",
       {R{predicado(2), {casa(2)}, {}, Matiz::Favorable, 3.0f}, R{predicado(10), {casa(2)}, {}, Matiz::Adverso, 2.0f},
        R{predicado(14), {casa(2)}, {}, Matiz::Callado, 1.0f}},
       12,
       [](const std::vector<Frase>& f) {
         // All three share house 2, so "(casa 2)" appears only once. The step from Favorable to
         // Adverso brings "y sin embargo, ", while the step from Adverso to Callado brings no
         // connective.
         ASSERT_EQ(f.size(), 3u);
         EXPECT_EQ(f[0].texto, "arrastras una tensión que termina descargando en el dinero (casa 2).");
         EXPECT_EQ(f[1].texto, "y sin embargo, al final todo te pasa por el dinero: es el filtro de la carta entera.");
         EXPECT_EQ(f[2].texto, "el dinero es lo más alto de tu cielo, y lo que más se te nota de lejos.");
       }},
      {"reference 2", {R{predicado(14), {fuerza("mars")}, {}, Matiz::Callado, 1.0f, 2}}, 12,
       [](const std::vector<Frase>& f) {
         // Module 2 puts the yearly frame before the sentence, which is otherwise the same as the
         // one for module 5.
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0].texto, "en la vuelta de este año, " + kMasAltaMarte);
       }},
      {"reference 4",
       {R{predicado(1), {casa(2)}, {{Rol::Parte, fuerza("mars")}, {Rol::Parte, fuerza("saturn")}}, Matiz::Callado, 1.0f,
          4}},
       12,
       [](const std::vector<Frase>& f) {
         // Module 4 speaks to two people: the verb turns plural and the possessives change from
         // "tu" to "su".
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0].texto,
                   "como pareja, tienen dos fuerzas puestas en el dinero (casa 2): su empuje (Marte) y su límite (Saturno).");
       }},
      {"an encounter of saturn, hard", encuentro("saturn"), 12,
       [](const std::vector<Frase>& f) {
         // Saturn has a sentence of its own for a hard encounter; mars, in the next case, gets a
         // more general one with the same opening and ending.
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0].texto,
                   "por estos meses tu límite (Saturno) le pide tiempo a la pareja: todo tarda más, y no es para siempre.");
       }},
      {"an encounter of mars, hard", encuentro("mars"), 12,
       [](const std::vector<Frase>& f) {
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0].texto, "por estos meses tu empuje (Marte) le hace peso a la pareja, y no es para siempre.");
       }},
      {"área cargada with 12 forces", doce, 12,
       [](const std::vector<Frase>& f) {
         ASSERT_EQ(f.size(), 1u);
         EXPECT_TRUE(f[0].texto.starts_with("tienes nueve fuerzas puestas en el dinero (casa 2): ")) << f[0].texto;
       }},
      {"a payload of 7 on predicate 15", {fuera_de_lista}, 12,
       [](const std::vector<Frase>& f) { EXPECT_TRUE(f.empty()); }},
      {"the north node has no planet name",
       {R{predicado(14), {fuerza("north_node")}, {}, Matiz::Callado, 2.0f}, R{predicado(11), {fuerza("north_node")}}},
       12,
       [](const std::vector<Frase>& f) {
         // A parenthesis would hold a planet's name, so neither phrase may contain one, the first
         // mention included.
         ASSERT_EQ(f.size(), 2u);
         for (const Frase& x : f) EXPECT_EQ(x.texto.find('('), std::string::npos) << x.texto;
       }},
      {"equal weights keep the acceptance order within a theme",
       {R{predicado(11), {fuerza("mars")}}, R{predicado(11), {fuerza("venus")}},
        R{predicado(4), {fuerza("jupiter"), fuerza("saturn")}}},
       12,
       [](const std::vector<Frase>& f) {
         // The first pass takes one relation per predicate, mars retrograde and then the
         // jupiter-saturn pair; the second adds venus retrograde. All three belong to the theme
         // "fuerzas" and share no body, so that order survives. Plain input order would have put
         // both retrogrades together.
         ASSERT_EQ(f.size(), 3u);
         EXPECT_EQ(f[0].etiqueta, "retrógrado");
         EXPECT_EQ(f[1].etiqueta, "se traban");
         EXPECT_EQ(f[2].etiqueta, "retrógrado");
       }},
  };
  // The trace adds the case's name to any failure raised inside its checker.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::vector<Relacion> antes = c.relaciones;
    c.comprobar(leer(c.relaciones, c.limite));
    EXPECT_EQ(c.relaciones, antes);  // the input is never changed
  }
}

// The own relation goes to one reading, the yearly one and the encounter to the other. The
// encounter keeps R's default module 5, so it is its predicate, not its module, that sends it to
// leer_encuentros.
TEST(Lectura, TheTwoReadingsSplitTheDiscourse) {
  Relacion propio = R{predicado(14), {fuerza("mars")}};
  Relacion anio = R{predicado(14), {fuerza("venus")}, {}, Matiz::Callado, 1.0f, 2};
  Relacion encuentro = R{Predicado{}, {fuerza("saturn")}, {{Rol::Parte, casa(7)}}};
  encuentro.predicado.value = Predicado::Encuentro{false, 2};
  const std::vector<Relacion> rs = {propio, anio, encuentro};
  EXPECT_EQ(textos(leer_carta(rs, 12)), std::vector<std::string>{kMasAltaMarte});
  const auto pasando = leer_encuentros(rs, 6);
  ASSERT_EQ(pasando.size(), 2u);
  // Each reading must come out empty when it is given only what belongs to the other, rather than
  // falling back on it.
  EXPECT_TRUE(leer_carta(std::vector<Relacion>{anio, encuentro}, 12).empty());
  EXPECT_TRUE(leer_encuentros(std::vector<Relacion>{propio}, 6).empty());
}

// The helpers behind the reading, called directly: joining a list, ordering phrases by what they
// share, and finding a label's theme.
TEST(Lectura, EnumerarEncadenarTemaDe) {
  EXPECT_EQ(enumerar(std::vector<std::string>{"a", "b", "c"}), "a, b y c");
  EXPECT_EQ(enumerar(std::vector<std::string>{"a", "b"}), "a y b");
  EXPECT_EQ(enumerar(std::vector<std::string>{"a"}), "a");
  EXPECT_EQ(enumerar(std::vector<std::string>{}), "");

  const auto frase = [](std::string t, std::uint8_t c) { return Frase{std::move(t), {c}, {}, "forma", 1.0f, Matiz::Callado}; };
  const std::vector<Frase> dos = {frase("B", 5), frase("A", 2)};
  // With nothing in common the phrases stay as they came; neither the text nor the number sorts
  // them. In the next line C moves ahead of B because it shares the 2 with A.
  EXPECT_EQ(encadenar(dos), dos);
  EXPECT_EQ(textos(encadenar({frase("A", 2), frase("B", 5), frase("C", 2)})), (std::vector<std::string>{"A", "C", "B"}));

  // One row per label, spread over four themes. Since an unknown label also yields "fuerzas", a
  // forgotten label shows up here only if its theme is another one.
  const std::pair<const char*, const char*> temas[] = {
      {"regente en casa", "donde-pesa"}, {"área cargada", "donde-pesa"},  {"forma", "quien-sos"},
      {"se prestan", "fuerzas"},         {"se traban", "fuerzas"},        {"se potencian", "fuerzas"},
      {"en su terreno", "fuerzas"},      {"a la vista", "se-te-nota"},    {"de rebote", "donde-pesa"},
      {"quién gobierna", "quien-sos"},   {"todo pasa por", "donde-pesa"}, {"retrógrado", "fuerzas"},
      {"encuentro", "fuerzas"},          {"sola en el elemento", "fuerzas"}, {"la más alta", "se-te-nota"},
      {"pegada al ángulo", "se-te-nota"}, {"modo", "quien-sos"},          {"hemisferio", "quien-sos"},
      {"elemento ausente", "fuerzas"},   {"fase Sol-Luna", "quien-sos"},  {"suelto", "fuerzas"},
  };
  for (const auto& [etiqueta, tema] : temas) EXPECT_EQ(tema_de(etiqueta), tema) << etiqueta;
  EXPECT_EQ(tema_de("otra cosa"), "fuerzas");
  EXPECT_EQ(tema_de(""), "fuerzas");
}

// A phrase with just a text and a tone, the two things that vary in the legend and plain-text
// tests.
Frase con(std::string texto, Matiz m) { return Frase{std::move(texto), {}, {}, "forma", 1.0f, m}; }

// The expected texts are compared whole, so the blank line between blocks, the three spaces
// between legend entries and the final line break all count.
TEST(Leyenda, PlainTextAndItsEdges) {
  EXPECT_EQ(a_texto({}, {}), "");
  EXPECT_EQ(a_texto(std::vector<Frase>{con("x.", Matiz::Callado), con("y.", Matiz::Callado)}, {}),
            "· no se midió\n\nLo que dice esta carta\n· x.\n· y.\n");
  // With the first list empty there is no legend, even though the second list shows ▲ and ▼.
  EXPECT_EQ(a_texto({}, std::vector<Frase>{con("a.", Matiz::Favorable), con("b.", Matiz::Adverso)}),
            "Lo que está pasando\n▲ a.\n▼ b.\n");
  // The legend follows the first list only: the quiet phrase of the second list is marked "·" but
  // adds no "no se midió" entry. The moon sign is taken from the start of the phrase's own text
  // and stays there, after the tone mark.
  EXPECT_EQ(a_texto(std::vector<Frase>{con("◐ fase.", Matiz::Favorable), con("b.", Matiz::Adverso)},
                    std::vector<Frase>{con("c.", Matiz::Callado)}),
            "▲ empuja   ▼ pesa   ◐ luna creciente\n\nLo que dice esta carta\n▲ ◐ fase.\n▼ b.\n\nLo que está pasando\n· c.\n");
  EXPECT_EQ(leyenda(std::vector<Frase>{con("◑ algo.", Matiz::Adverso)}),
            (std::vector<EntradaLeyenda>{{"▼", "pesa"}, {"◑", "luna menguante"}}));
}

TEST(Leyenda, AMissingMessageDropsOnlyItsEntry) {
  // This locale leaves out the message for the adverse tone, so of the three phrases below the
  // middle one has no legend text to show.
  ASSERT_TRUE(volka_localize::register_override(
      "zz-LEYENDA", "velmor-leyenda-favorable = empuja\nvelmor-leyenda-callado = no se midió\n"));
  ASSERT_TRUE(volka_localize::set_locale("zz-LEYENDA"));
  const std::vector<Frase> tres = {con("a.", Matiz::Favorable), con("b.", Matiz::Adverso), con("c.", Matiz::Callado)};
  const auto entradas = leyenda(tres);
  // The locale is put back before the checks, so that a failing one cannot leave the later tests
  // in the made-up locale.
  ASSERT_TRUE(volka_localize::set_locale("es-PE"));
  EXPECT_EQ(entradas, (std::vector<EntradaLeyenda>{{"▲", "empuja"}, {"·", "no se midió"}}));
  EXPECT_EQ(leyenda_texto(entradas), "▲ empuja   · no se midió");
}

}  // namespace
