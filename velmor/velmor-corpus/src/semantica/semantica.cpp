// Statements read into a house and a valence: word lists, prefix matching
// with a tolerance of three characters, houses by shared words.

#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform_unicode/properties.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "velmor_corpus/semantica.hpp"

namespace velmor_corpus::semantica {

namespace {

// The word lists, normalised (lower case, no accents).
constexpr std::array<std::string_view, 7> kNegadores = {"no", "nunca", "sin", "tampoco", "jamas", "ni", "apenas"};

// Matched as word beginnings, not whole words: "enferm" covers "enfermo" and "enfermedad", and a
// short entry such as "mal" also covers "malestar".
constexpr std::array<std::string_view, 34> kAdversas = {
    "mal",       "mala",      "malo",     "malas",     "malos",  "problema", "problemas", "dificil", "dificiles",
    "cuesta",    "costo",     "escaso",   "escasa",    "pobre",  "pierde",   "perdio",    "perdia",  "fracaso",
    "fracasos",  "deuda",     "deudas",   "enferm",    "conflicto", "conflictos", "sufre", "sufrio", "falta",
    "faltan",    "peor",      "pesimo",   "terrible",  "duele",  "dolor",    "quiebra"};

// Also matched as beginnings, but consulted only after kAdversas finds nothing.
constexpr std::array<std::string_view, 23> kFavorables = {
    "bien",  "buena", "bueno",  "buenas", "buenos",  "exito", "exitos", "facil",     "abundante", "abundancia", "prospera",
    "prospero", "gana", "ganaba", "fuerte", "favorec", "logra", "logro", "logros", "excelente", "mejor", "sobra", "florece"};

// Whole words that say nothing about a house. "bien", "mal", "mejor" and "peor" are skipped for
// that purpose only; valencia_de does not use this list and still weighs them.
constexpr std::array<std::string_view, 52> kVacias = {
    "para",  "porque", "como",  "esto",  "esta",    "este",   "esos",   "esas",  "todo",    "toda",   "todos",
    "todas", "pero",   "cuando", "donde", "muy",    "mas",    "menos",  "sobre", "entre",   "desde",  "hasta",
    "cada",  "otro",   "otra",  "sino",  "tiene",   "tener",  "hace",   "hacer", "ser",     "estar",  "siempre",
    "nunca", "vida",   "persona", "cosas", "cosa",  "forma",  "manera", "algo",  "nada",    "mucho",  "poco",
    "bien",  "mal",    "mejor", "peor",  "suele",   "solia",  "anda",   "anduvo"};

constexpr std::size_t kLargoUtil = 4;     // characters a useful word has at least
constexpr std::size_t kTolerancia = 3;    // characters one word may extend another by

template <std::size_t N>
bool among(std::string_view w, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

template <std::size_t N>
bool begins_with_any(std::string_view w, const std::array<std::string_view, N>& stems) {
  return std::any_of(stems.begin(), stems.end(), [&](std::string_view s) { return w.starts_with(s); });
}

// Empty tokens (between two separators) never match.
bool close_enough(std::string_view token, std::string_view word) {
  if (token.empty()) return false;
  if (token == word) return true;
  const std::size_t t = platform_unicode::scalar_count(token), w = platform_unicode::scalar_count(word);
  // Words under four characters must match exactly, so "sol" does not reach "solo".
  if (t < kLargoUtil || w < kLargoUtil) return false;
  // A prefix is never longer than the word it begins, so the unsigned subtraction cannot wrap.
  // "amistades" matches "amistad", 2 characters longer, while "comunicaciones" is 6 beyond
  // "comunica" and fails.
  if (token.starts_with(word)) return t - w <= kTolerancia;
  if (word.starts_with(token)) return w - t <= kTolerancia;
  return false;
}

// `s` without its last `count` characters (well-formed UTF-8).
std::string_view without_last(std::string_view s, std::size_t count) {
  std::size_t end = s.size();
  for (; count > 0 && end > 0; --count) {
    // Steps back over continuation bytes to the lead byte, so a character is removed whole: "año"
    // less two characters is "a", not a broken "ñ".
    do {
      --end;
    } while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80);
  }
  return s.substr(0, end);
}

// How many characters a word of n characters may lose and still match a
// token it extends: up to three, keeping at least four.
std::size_t droppable(std::size_t n) { return n < kLargoUtil ? 0 : std::min(n - kLargoUtil, kTolerancia); }

// The tokens of one text, decoded once, answering contiene_palabra for any
// number of words without walking the text again: each token as it is, and
// each of its prefixes that it extends by one to three characters.
class WordIndex {
 public:
  explicit WordIndex(std::string text) : text_(std::move(text)) {
    // Views are taken from text_, not from the parameter, which has already been moved from.
    const std::string_view t = text_;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size();) {
      // One step past the end supplies an invented space, which closes a last token that has no
      // separator after it.
      const platform_unicode::Decoded d =
          i < t.size() ? platform_unicode::decode_utf8(t, i) : platform_unicode::Decoded{U' ', 1, true};
      if (!platform_unicode::is_alphabetic(d.scalar) && !platform_unicode::is_numeric(d.scalar)) {
        if (i > start) add(t.substr(start, i - start));
        start = i + d.length;
      }
      i += d.length;
    }
  }

  WordIndex(const WordIndex&) = delete;  // the views point into text_
  WordIndex& operator=(const WordIndex&) = delete;

  // contiene_palabra(text, word).
  bool contains(std::string_view word) const {
    if (word.empty()) return false;
    // These two lookups cover a token equal to the word and a token longer than it. With "amigos"
    // in the text, "amigo" is found in extended_.
    if (tokens_.contains(word) || extended_.contains(word)) return true;
    // The opposite case, a word longer than the token: "amigos" less one character finds the token
    // "amigo". The limits in droppable keep the answer the same as that of close_enough.
    for (std::size_t j = droppable(platform_unicode::scalar_count(word)); j > 0; --j) {
      if (tokens_.contains(without_last(word, j))) return true;
    }
    return false;
  }

 private:
  void add(std::string_view token) {
    tokens_.insert(token);
    // "trabajos" has 8 characters and may lose 3, so it stores "trabajo", "trabaj" and "traba"; a
    // token of four characters stores no prefix.
    for (std::size_t j = droppable(platform_unicode::scalar_count(token)); j > 0; --j) {
      extended_.insert(without_last(token, j));
    }
  }

  // Both sets hold views into this string, so it must not change after construction.
  std::string text_;
  std::unordered_set<std::string_view> tokens_;
  std::unordered_set<std::string_view> extended_;  // prefixes a token extends by one to three characters
};

std::string joined_normalised(const std::vector<const Pasaje*>& pasajes, bool only_vocabulary) {
  std::string joined;
  bool first = true;
  for (const Pasaje* p : pasajes) {
    if (only_vocabulary && p->fuente != "vocabulario") continue;
    if (!first) joined += ' ';
    joined += normalizar(p->texto);
    first = false;
  }
  return joined;
}

}  // namespace

// Compares the text as given, so both arguments should already be normalised where case and
// accents must not matter. WordIndex::contains gives the same answer for many words over one text;
// a change to the matching rule belongs in both.
bool contiene_palabra(std::string_view texto, std::string_view palabra) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= texto.size();) {
    if (i == texto.size()) return close_enough(texto.substr(start), palabra);
    const platform_unicode::Decoded d = platform_unicode::decode_utf8(texto, i);
    if (!platform_unicode::is_alphabetic(d.scalar) && !platform_unicode::is_numeric(d.scalar)) {
      if (close_enough(texto.substr(start, i - start), palabra)) return true;
      start = i + d.length;
    }
    i += d.length;
  }
  return false;
}

// Keeps order and repeats; casa_de removes the repeats itself.
std::vector<std::string> palabras_utiles(std::string_view texto) {
  const std::string normal = normalizar(texto);
  std::vector<std::string> words;
  for (std::string_view w : platform_unicode::split_white_space(normal)) {
    if (platform_unicode::scalar_count(w) >= kLargoUtil && !among(w, kVacias)) words.emplace_back(w);
  }
  return words;
}

// Adverse stems are tried before favourable ones, so a statement with both is read as adverse. A
// negator anywhere flips the result: "no me falta dinero" finds "falta" and comes out favourable.
// Several negators flip it once, not back again.
std::uint8_t valencia_de(std::string_view texto) {
  const std::string normal = normalizar(texto);
  const std::vector<std::string_view> words = platform_unicode::split_white_space(normal);
  if (words.empty()) return kSinValencia;
  // Negators are compared as whole words, since as beginnings "ni" would also match "nicho".
  const bool negated = std::any_of(words.begin(), words.end(), [](std::string_view w) { return among(w, kNegadores); });
  const auto any_stem = [&](const auto& stems) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return begins_with_any(w, stems); });
  };
  if (any_stem(kAdversas)) return negated ? kFavorable : kAdversa;
  if (any_stem(kFavorables)) return negated ? kAdversa : kFavorable;
  // A negator with no listed stem is itself adverse, as in "no trabajo"; without either there is
  // no valence.
  return negated ? kAdversa : kSinValencia;
}

// Scores each house by how many distinct useful words its passages contain, with hits in
// vocabulary passages as the tie-breaker. Returns the house with the words it matched, or nothing
// when no word matches or the best houses remain level.
std::optional<std::pair<std::uint8_t, std::vector<std::string>>> casa_de(std::string_view texto, const Corpus& corpus) {
  std::vector<std::string> words = palabras_utiles(texto);
  std::sort(words.begin(), words.end());
  // Repeating a word in the statement must not give a house extra hits.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  if (words.empty()) return std::nullopt;

  std::uint8_t best = 0;
  std::size_t best_hits = 0, best_score = 0;
  std::vector<std::string> best_words;
  bool tie = false;
  for (std::uint8_t h = 1; h <= 12; ++h) {
    const std::vector<const Pasaje*> pasajes = corpus.pasajes_de(CombinacionId{CombinacionId::Casa{h}});
    std::string all = joined_normalised(pasajes, false);
    if (all.empty()) continue;
    const WordIndex all_words(std::move(all));
    std::vector<std::string> hits;
    for (const std::string& w : words) {
      if (all_words.contains(w)) hits.push_back(w);
    }
    if (hits.empty()) continue;
    // The vocabulary's words are the same index when every passage is one.
    std::optional<WordIndex> vocabulary_only;
    // A second index is built only when passages from other sources are mixed in; otherwise the
    // full index already answers for the vocabulary.
    if (std::any_of(pasajes.begin(), pasajes.end(), [](const Pasaje* p) { return p->fuente != "vocabulario"; })) {
      vocabulary_only.emplace(joined_normalised(pasajes, true));
    }
    const WordIndex& vocabulary = vocabulary_only ? *vocabulary_only : all_words;
    const std::size_t score = static_cast<std::size_t>(
        std::count_if(words.begin(), words.end(), [&](const std::string& w) { return vocabulary.contains(w); }));
    // Three hits with score 1 beat two hits with score 2, because score matters only between equal
    // hits. A later, better house also clears a tie recorded among weaker ones.
    if (hits.size() > best_hits || (hits.size() == best_hits && score > best_score)) {
      // The order matters: the commas run left to right, so hits.size() is read before hits is
      // moved away.
      best = h, best_hits = hits.size(), best_score = score, best_words = std::move(hits), tie = false;
    } else if (hits.size() == best_hits && score == best_score) {
      tie = true;
    }
  }
  // A tie for first place gives no answer, instead of favouring the lower house number.
  if (best == 0 || tie) return std::nullopt;
  return std::pair{best, std::move(best_words)};
}

// A statement needs both a single best house and a valence; lacking either, it yields nothing. The
// result keeps the caller's wording, trimmed but not normalised, beside the normalised words that
// matched.
std::optional<Afirmacion> leer(std::string_view texto, const Corpus& corpus) {
  auto casa = casa_de(texto, corpus);
  if (!casa) return std::nullopt;
  const std::uint8_t valencia = valencia_de(texto);
  if (valencia == kSinValencia) return std::nullopt;
  return Afirmacion{std::string(platform_unicode::trim_white_space(texto)), std::move(casa->second), valencia,
                    casa->first};
}

}  // namespace velmor_corpus::semantica
