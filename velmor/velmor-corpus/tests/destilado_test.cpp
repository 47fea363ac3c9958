// Axis keyword distillation: the axes and their stems, counting, profiles
// from text, the baseline, the RON writer, book splitting and explanations.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmor_corpus/destilar.hpp"

namespace {

using namespace velmor_corpus::destilar;
using velmor_corpus::Arquetipo;
using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;
using velmor_corpus::Pasaje;
using velmor_corpus::Perfil;
using velmor_corpus::TipoArquetipo;

// Pins the names, the order and the exact stems of the axes. Other tests rely on that order, for
// instance by taking the axis at index 9.
TEST(Destilado, DefaultAxesAsTabulated) {
  // The stored stems, sorted by bytes with the repeats removed.
  const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"material", {"abundancia", "ahorro", "bien", "comprar", "consumo", "dinero", "financ", "gains", "income", "material", "money", "posesion", "possess", "propert", "purchase", "recurso", "riches", "riqueza", "substance", "wealth"}},
      {"vinculo", {"ajen", "amigo", "associat", "compan", "companer", "compañer", "friend", "marriage", "matrimonio", "otro", "pareja", "partner", "relacion", "relation", "sociab", "socio", "spouse", "union", "vincul"}},
      {"cuerpo", {"blood", "body", "constitution", "cuerpo", "disease", "energia", "enferm", "fisic", "health", "illness", "organo", "organs", "physic", "salud", "sangre", "sickness", "vital"}},
      {"mente", {"aprend", "communicat", "comunica", "curios", "estudi", "idea", "intelig", "intellect", "learn", "lenguaje", "mental", "mente", "mind", "pensa", "razon", "reason", "speech", "study", "think", "thought"}},
      {"limite", {"caution", "control", "deber", "delay", "denial", "discipl", "disciplin", "endur", "estructur", "limit", "norma", "obedien", "obstacl", "privation", "restrain", "restric", "rigid", "sober"}},
      {"expansion", {"abrir", "abundan", "crec", "expan", "extranjer", "filosof", "foreign", "frontera", "growth", "imagina", "increase", "journey", "libertad", "liberty", "philosoph", "travel", "viaj", "voyage"}},
      {"transformacion", {"crisis", "death", "esoteric", "hidden", "inherit", "legac", "muerte", "mystic", "occult", "oculto", "profund", "regenerat", "renac", "secret", "transform", "transmut"}},
      {"origen", {"ancest", "ancestr", "arraig", "childhood", "domestic", "familia", "family", "father", "hereditary", "herencia", "hogar", "home", "infancia", "madre", "mother", "padre", "parent", "raiz", "roots"}},
      {"publico", {"ambicion", "ambition", "author", "career", "carrera", "dignit", "fame", "honor", "honour", "jerarqu", "poder", "prestigio", "profesion", "profession", "public", "publico", "reconoc", "reputat", "social", "sociedad"}},
      {"afecto", {"afecto", "affection", "amor", "artist", "beauty", "creativ", "disfrut", "emocion", "emotion", "feeling", "goce", "love", "placer", "pleasure", "romance", "sentim"}},
      {"impulso", {"acci", "action", "aggress", "anger", "arrojo", "assert", "combat", "conquer", "coraje", "courage", "deseo", "desire", "empuj", "fight", "force", "furia", "impuls", "impulse", "lucha", "pasion", "passion", "pelea", "quarrel", "strife", "violen"}},
  };
  const auto ejes = ejes_por_defecto();
  // The loop indexes both lists with the same i, so their sizes must agree first.
  ASSERT_EQ(ejes.size(), table.size());
  for (std::size_t i = 0; i < ejes.size(); ++i) {
    EXPECT_EQ(ejes[i].nombre, table[i].first);
    EXPECT_EQ(ejes[i].raices, table[i].second) << table[i].first;
  }
  // This set is more than the default one with its last axis removed: afecto has 20 stems here
  // against 16 in the table above.
  const auto sin = ejes_sin_impulso();
  ASSERT_EQ(sin.size(), 10u);
  EXPECT_EQ(sin.back().nombre, "afecto");
  EXPECT_EQ(sin.back().raices.size(), 20u);
  EXPECT_EQ(ejes.back().raices.size(), 25u);
  // Construction sorts the stems and drops repeats, so the order in which they are given does not
  // matter.
  EXPECT_EQ(Dimension::nueva("x", {"b", "a", "b"}).raices, (std::vector<std::string>{"a", "b"}));
}

TEST(Destilado, Counting) {
  // Index 9 is afecto, the last axis but one. The element is copied out of the temporary vector,
  // so it stays valid afterwards.
  const Dimension afecto = ejes_por_defecto()[9];
  const std::vector<std::string> words = {"amores", "amor", "love"};
  // A word counts when it begins with a stem, so "amores" matches "amor" and all three words
  // count.
  EXPECT_EQ(cuenta_eje(words, afecto), 3u);
  // The match does not work the other way: "am" is only the beginning of a stem.
  EXPECT_EQ(cuenta_eje(std::vector<std::string>{"am"}, afecto), 0u);
  // Whole words are compared with case respected and punctuation left aside, so "Sol," and "Sol."
  // count but "sol" does not.
  EXPECT_EQ(cuenta_palabra("Sol, sol y Sol.", "Sol"), 2u);
  EXPECT_EQ(cuenta_palabra("Sol, sol y Sol.", "sol"), 1u);
  EXPECT_EQ(cuenta_palabra("", "Sol"), 0u);
  // Counts are divided by the largest one: afecto 2 and material 1 become 1.0 and 0.5.
  EXPECT_EQ(perfil_de_texto("amor amor dinero", ejes_por_defecto()), (Perfil{{"afecto", 1.0f}, {"material", 0.5f}}));
  // With no stem found the profile has no entries at all, rather than an entry of zero for each
  // axis.
  EXPECT_TRUE(perfil_de_texto("nada que ver", ejes_por_defecto()).empty());
}

// Fills only what distillation uses, the key and the text; the source is a fixed "f", and profile
// and domain stay empty.
Pasaje pasaje(CombinacionId key, std::string texto) { return {std::move(key), std::move(texto), "f", {}, {}}; }

TEST(Destilado, PassagesFeedTheirArchetypes) {
  Corpus c;
  c.pasajes = {pasaje({CombinacionId::Planeta{"mars"}}, "lucha y coraje"),
               pasaje(CombinacionId::planeta_signo("mars", "aries"), "impulso, amor"),
               pasaje({CombinacionId::PlanetaCasa{"mars", 1}}, "dinero"),
               pasaje(CombinacionId::aspecto("mars", "square", "sun"), "dinero"),
               pasaje({CombinacionId::Casa{2}}, "dinero y salud")};
  const auto raw = destilar_crudo(c, ejes_por_defecto());
  // Five passages give three archetypes. A planet·sign passage feeds the sign, here aries, and a
  // house passage feeds a name such as c2. The planet-in-house and aspect passages feed nothing.
  ASSERT_EQ(raw.size(), 3u);  // by name: aries, c2, mars
  EXPECT_EQ(raw[0].nombre, "aries");
  EXPECT_EQ(raw[0].tipo, TipoArquetipo::signo);
  EXPECT_EQ(raw[0].perfil, (Perfil{{"afecto", 1.0f}, {"impulso", 1.0f}}));
  EXPECT_EQ(raw[1].nombre, "c2");
  EXPECT_EQ(raw[1].perfil, (Perfil{{"cuerpo", 1.0f}, {"material", 1.0f}}));
  EXPECT_EQ(raw[2].nombre, "mars");
  // Only "lucha y coraje" reached mars. Had the sign passage counted too, afecto would appear, and
  // the house or aspect passage would have added material.
  EXPECT_EQ(raw[2].perfil, (Perfil{{"impulso", 1.0f}}));
}

TEST(Destilado, Baseline) {
  const Arquetipo one{"a", TipoArquetipo::planeta, {{"afecto", 0.5f}}};
  // A single archetype comes back unchanged. Subtracting its own mean would leave nothing.
  EXPECT_EQ(descontar_la_linea_base({one}), std::vector<Arquetipo>{one});
  // Two equal profiles have a mean equal to each of them, so no residual stays above zero and both
  // archetypes are dropped.
  EXPECT_TRUE(descontar_la_linea_base({one, one}).empty());
  const Arquetipo afecto{"a", TipoArquetipo::planeta, {{"afecto", 1.0f}}};
  const Arquetipo mente{"b", TipoArquetipo::casa, {{"mente", 1.0f}}};
  // Each axis has a mean of 0.5 over the two archetypes. The residual of 0.5 is scaled back to
  // 1.0, and the negative one on the other axis leaves no entry.
  EXPECT_EQ(descontar_la_linea_base({afecto, mente}), (std::vector<Arquetipo>{afecto, mente}));
  // Baselines 0.5 and 0.25: residuals 0.5 and 0.25 scale to 1.0 and 0.5.
  const Arquetipo both{"c", TipoArquetipo::planeta, {{"afecto", 1.0f}, {"mente", 0.5f}}};
  const Arquetipo none{"d", TipoArquetipo::planeta, {}};
  // The empty archetype still counts in the mean, which is why the baselines are half of the
  // other's values. It has no positive residual itself and is missing from the result.
  EXPECT_EQ(descontar_la_linea_base({both, none}),
            (std::vector<Arquetipo>{{"c", TipoArquetipo::planeta, {{"afecto", 1.0f}, {"mente", 0.5f}}}}));
}

std::string file_text_destilado(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Destilado, WritesTheDistilledDocument) {
  EXPECT_EQ(a_ron({}), "(\n    arquetipos: [],\n)");  // the reference writer's 23 bytes
  const std::string document = file_text_destilado(std::string(VELMOR_TEST_DATA_DIR) + "/../../data/arquetipos.ron");
  // An unreadable file would arrive here as an empty string, so the size is settled before the
  // texts are compared.
  ASSERT_EQ(document.size(), 3975u);
  const auto built_in = arquetipos_destilados();
  // Only the first 18 built-in archetypes belong to the distilled document, so their place at the
  // front of the list must be kept.
  const std::vector<Arquetipo> distilled(built_in.begin(), built_in.begin() + 18);
  EXPECT_EQ(a_ron(distilled), document);
}

// Pads core with "x" up to the wanted length and never shortens it. The callers pass ASCII, so
// bytes and characters agree, and a core ending in a blank keeps the padding apart from the last
// name.
std::string paragraph(const std::string& core, std::size_t characters) {
  std::string p = core;
  while (p.size() < characters) p += 'x';
  return p;
}

TEST(Destilado, BooksSplitByPlanet) {
  // 119 characters are ignored whatever they name, 120 are kept.
  EXPECT_TRUE(repartir_por_planeta(paragraph("Marte Marte Marte ", 119)).empty());
  EXPECT_EQ(repartir_por_planeta(paragraph("Marte Marte Marte ", 120)).size(), 1u);
  // Two mentions of Marte against one of Sol are not a clear enough lead, while three against one
  // in the next paragraph are. Venus further down is kept with two mentions and no rival.
  const std::string skipped = paragraph("Marte, Marte y el Sol. ", 130);
  const std::string kept = paragraph("Marte, Marte, Marte y el Sol. ", 130);
  // Names are counted with their capital only, so this paragraph names no planet.
  const std::string lower = paragraph("marte marte marte ", 130);
  // The joins use different blank lines on purpose: CR LF pairs, a run of three of them, and bare
  // CRs. Each has to end a paragraph.
  const auto parts = repartir_por_planeta(skipped + "\r\n\r\n" + kept + "\r\n\r\n\r\n" + lower + "\r\rVenus Venus " +
                                          paragraph("", 120));
  ASSERT_EQ(parts.size(), 2u);  // in byte order of the keys
  EXPECT_EQ(parts[0].first, "mars");
  // Every kept paragraph is added after a space, so the text of a planet starts with one.
  EXPECT_EQ(parts[0].second, " " + kept);
  EXPECT_EQ(parts[1].first, "venus");
}

TEST(Destilado, WhyAProfileCameOut) {
  Corpus c;
  c.pasajes = {pasaje({CombinacionId::Planeta{"mars"}}, "Amor, amores y dinero; lucha."),
               pasaje(CombinacionId::planeta_signo("venus", "mars"), "amor")};  // the sign mars, kind ignored
  const auto why = por_que(c, "mars", ejes_por_defecto());
  // Three axes have matches, ordered by falling count and then by name.
  ASSERT_EQ(why.size(), 3u);
  EXPECT_EQ(why[0].first, "afecto");
  // The count is kept per stem and summed over passages: "Amor" and "amores" from the first and
  // "amor" from the second make 3.
  EXPECT_EQ(why[0].second, (std::vector<std::pair<std::string, std::size_t>>{{"amor", 3}}));
  EXPECT_EQ(why[1].first, "impulso");  // a count of 1 each, by axis name
  EXPECT_EQ(why[2].first, "material");
  // A name that no passage feeds gives an empty explanation and not an error.
  EXPECT_TRUE(por_que(c, "pluto", ejes_por_defecto()).empty());
}

}  // namespace
