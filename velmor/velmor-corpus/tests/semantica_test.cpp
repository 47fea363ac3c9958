// Statement semantics: the normalisation, valences, word matching, and houses
// chosen over the built-in vocabulary's twelve house passages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "velmor_corpus/destilar.hpp"
#include "velmor_corpus/semantica.hpp"

namespace {

using namespace velmor_corpus::semantica;
using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;

const Corpus& vocabulario() {
  static const Corpus c = [] {
    std::ifstream in(std::string(VELMOR_TEST_DATA_DIR) + "/vocabulario.ron", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    auto read = Corpus::desde_ron(s.str());
    EXPECT_TRUE(read.has_value()) << read.error();
    return read.value_or(Corpus{});
  }();
  return c;
}

TEST(Semantica, Normalisation) {
  const std::pair<const char*, const char*> cases[] = {
      {"¡Pasión, AMOR!", " pasion  amor "},
      {"Ç\tœ", "ç\tœ"},
      {"ÁRBOL Ñandú ÜÏ", "arbol nandu ui"},
      {"ãåø x²", "ãåø x²"},  // outside the 21 folds; ² is a number (No)
      // İ lowers to i and U+0307, which is no letter: two characters, as many
      // as the lower-cased text.
      {"İ", "i "},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizar(in), out) << in;
  EXPECT_EQ(velmor_corpus::destilar::normalizar("¡Pasión, AMOR!"), " pasion  amor ");  // one rule, two names
}

TEST(Semantica, Valence) {
  const std::pair<const char*, std::uint8_t> cases[] = {
      {"", kSinValencia},
      {" \t\u00A0", kSinValencia},
      {"nunca", kAdversa},
      {"no", kAdversa},
      {"no es malo", kFavorable},
      {"no le va bien", kAdversa},
      {"tiene un problema pero le va bien", kAdversa},  // adverse stems first
      {"Difícil", kAdversa},
      {"bienvenido", kFavorable},  // begins with bien
      {"sino", kSinValencia},
      {"nieve", kSinValencia},
      {"no hay nada", kAdversa},
  };
  for (const auto& [text, v] : cases) EXPECT_EQ(valencia_de(text), v) << text;
}

TEST(Semantica, Words) {
  EXPECT_TRUE(contiene_palabra("los familiares viven lejos", "familia"));
  EXPECT_FALSE(contiene_palabra("familiaridades", "familia"));  // four characters more
  EXPECT_TRUE(contiene_palabra("un hijo", "hijos"));
  EXPECT_TRUE(contiene_palabra("sol", "sol"));
  EXPECT_FALSE(contiene_palabra("sola", "sol"));  // three characters: exact only
  EXPECT_FALSE(contiene_palabra("--", ""));
  EXPECT_EQ(palabras_utiles("Siempre tiene MUCHO dinero, casi"), (std::vector<std::string>{"dinero", "casi"}));
}

TEST(Semantica, HousesAndStatements) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::uint8_t, std::vector<std::string>>> casa;
    std::uint8_t valencia;
  } cases[] = {
      {"El dinero siempre le va mal", std::pair<std::uint8_t, std::vector<std::string>>{2, {"dinero"}}, kAdversa},
      {"Le va bien en el matrimonio", std::pair<std::uint8_t, std::vector<std::string>>{7, {"matrimonio"}}, kFavorable},
      {"Se mudó de casa tres veces y le fue bien",
       std::pair<std::uint8_t, std::vector<std::string>>{4, {"casa", "mudo"}}, kFavorable},
      // Houses 4 and 8 tie on one hit and a score of one.
      {"Tuvo problemas con la herencia de su padre", std::nullopt, kAdversa},
      {"Sus hijos le dan muchas alegrías", std::pair<std::uint8_t, std::vector<std::string>>{5, {"hijos"}}, kSinValencia},
      {"Para todo, como siempre, muy mal", std::nullopt, kAdversa},  // stop words and short words only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(casa_de(c.text, vocabulario()), c.casa) << c.text;
    EXPECT_EQ(valencia_de(c.text), c.valencia) << c.text;
    const auto read = leer(c.text, vocabulario());
    EXPECT_EQ(read.has_value(), c.casa.has_value() && c.valencia != kSinValencia) << c.text;
    if (read) {
      EXPECT_EQ(read->casa, c.casa->first);
      EXPECT_EQ(read->palabras, c.casa->second);
      EXPECT_EQ(read->valencia, c.valencia);
    }
    // The application asks again when leer gives nothing and relies on the same answers.
    EXPECT_EQ(casa_de(c.text, vocabulario()), c.casa) << c.text;
  }
  const auto kept = leer("\u00A0 ¡El DINERO le va mal! \n", vocabulario());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->texto, "¡El DINERO le va mal!");

  // Only passages under a house-only key count.
  Corpus planet_houses;
  planet_houses.pasajes.push_back({{CombinacionId::PlanetaCasa{"mars", 2}}, "dinero dinero", "vocabulario", {}, {}});
  EXPECT_EQ(casa_de("El dinero le falta", planet_houses), std::nullopt);
}

// casa_de's rule written out with contiene_palabra over the joined texts, as
// the statement semantics reads it: the oracle of the indexed lookup.
std::optional<std::pair<std::uint8_t, std::vector<std::string>>> casa_by_scanning(std::string_view text,
                                                                                  const Corpus& corpus) {
  std::vector<std::string> words = palabras_utiles(text);
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::uint8_t best = 0;
  std::size_t best_hits = 0, best_score = 0;
  std::vector<std::string> best_words;
  bool tie = false;
  for (std::uint8_t h = 1; h <= 12 && !words.empty(); ++h) {
    std::string all, vocabulary;
    for (const auto* p : corpus.pasajes_de(CombinacionId{CombinacionId::Casa{h}})) {
      all += (all.empty() ? "" : " ") + normalizar(p->texto);
      if (p->fuente == "vocabulario") vocabulary += (vocabulary.empty() ? "" : " ") + normalizar(p->texto);
    }
    std::vector<std::string> hits;
    for (const auto& w : words) {
      if (contiene_palabra(all, w)) hits.push_back(w);
    }
    if (hits.empty()) continue;
    const auto score = static_cast<std::size_t>(
        std::count_if(words.begin(), words.end(), [&](const auto& w) { return contiene_palabra(vocabulary, w); }));
    if (hits.size() > best_hits || (hits.size() == best_hits && score > best_score)) {
      best = h, best_hits = hits.size(), best_score = score, best_words = hits, tie = false;
    } else if (hits.size() == best_hits && score == best_score) {
      tie = true;
    }
  }
  if (best == 0 || tie) return std::nullopt;
  return std::pair{best, best_words};
}

// Words that differ by a few letters at their ends, in and out of the
// tolerance, with accents and non-Latin letters: prefix matches in plenty.
TEST(Semantica, HousesAgreeWithScanningEveryPassage) {
  static const char* stems[] = {"fami", "famil", "familia", "familiares", "hijo", "hijos", "ñandú", "ñandúes",
                                "dinero", "diner", "año", "añoranza", "σοφία", "σοφ", "x²x²", "casa", "casamiento"};
  std::mt19937 rng(180);
  const auto sentence = [&](int words) {
    std::string t;
    for (int i = 0; i < words; ++i) t += std::string(stems[rng() % std::size(stems)]) + (rng() % 3 ? " " : ", ");
    return t;
  };
  for (int round = 0; round < 200; ++round) {
    Corpus c;
    for (int p = static_cast<int>(rng() % 6); p >= 0; --p) {
      c.pasajes.push_back({{CombinacionId::Casa{static_cast<std::uint8_t>(1 + rng() % 12)}}, sentence(1 + rng() % 8),
                           rng() % 2 ? "vocabulario" : "otro", {}, {}});
    }
    const std::string statement = sentence(1 + rng() % 6);
    ASSERT_EQ(casa_de(statement, c), casa_by_scanning(statement, c)) << statement;
  }
}

// A letters-only made-up word per number, never a Spanish one.
std::string made_up(std::size_t n) {
  std::string w = "qz";
  for (std::size_t i = 0; i < 4; ++i, n /= 26) w += static_cast<char>('a' + n % 26);
  return w;
}

// Once quadratic: every statement word against every passage token.
TEST(Semantica, LongStatementAgainstALongPassage) {
  Corpus c = vocabulario();
  std::string passage, statement;
  for (std::size_t i = 5'000; i < 10'000; ++i) passage += made_up(i) + " ";
  c.pasajes.push_back({{CombinacionId::Casa{5}}, passage, "vocabulario", {}, {}});
  // 10,000 distinct words, the first 2,500 of them in the passage.
  for (std::size_t i = 7'500; i < 17'500; ++i) statement += made_up(i) + " ";
  statement += "le va mal";
  std::vector<std::string> hits;
  for (std::size_t i = 7'500; i < 10'000; ++i) hits.push_back(made_up(i));
  std::sort(hits.begin(), hits.end());
  const auto read = leer(statement, c);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->casa, 5);
  EXPECT_EQ(read->palabras, hits);
  EXPECT_EQ(read->valencia, kAdversa);
}

}  // namespace
