// Corpus documents in RON: reading with positioned errors, writing, round
// trips, user-style files, and the reference reader's committed answers.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform_ron/parse.hpp"
#include "platform_ron/write.hpp"
#include "platform_ron_testing/reference.hpp"
#include "ron_forms.hpp"  // the records' RON forms, for errors with their positions
#include "velmor_corpus/corpus.hpp"

namespace {

using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;
using velmor_corpus::Dominio;
using velmor_corpus::TipoArquetipo;
using K = CombinacionId;

// Folds the result into one string, so a test can compare success and failure in the same way:
// "read" for a document that loads, otherwise the full message.
std::string outcome(std::string_view doc) {
  const auto c = Corpus::desde_ron(doc);
  return c ? "read" : c.error();
}

TEST(Corpus, ReadingRules) {
  const std::string ok_passage = R"((combinacion: "mars·virgo", texto: "t", fuente: "f"))";
  // A failing row holds only a fragment of its message, since the position in front of it is not
  // what this table tests. ErrorsPointIntoTheDocument covers positions.
  struct Case {
    const char* what;
    std::string doc;
    const char* expected;  // "read", or a part of the message
  } cases[] = {
      {"a passage of three fields", "(arquetipos: [], pasajes: [" + ok_passage + "])", "read"},
      {"an archetype without perfil", R"((arquetipos: [(nombre: "mars", tipo: planeta)], pasajes: []))",
       "missing field `perfil`"},
      {"a passage without texto and fuente names texto",
       R"((arquetipos: [], pasajes: [(combinacion: "*mars")]))", "missing field `texto`"},
      {"Some(psiquico)",
       R"((arquetipos: [], pasajes: [(combinacion: "*a", texto: "", fuente: "", dominio: Some(psiquico))]))", "read"},
      {"bare psiquico",
       R"((arquetipos: [], pasajes: [(combinacion: "*a", texto: "", fuente: "", dominio: psiquico)]))",
       "expected option"},
      {"bare psiquico under implicit_some",
       "#![enable(implicit_some)]\n"
       R"((arquetipos: [], pasajes: [(combinacion: "*a", texto: "", fuente: "", dominio: psiquico)]))",
       "read"},
      {"the record name", "Corpus(arquetipos: [], pasajes: [])", "read"},
      {"another record name", "Corpu(arquetipos: [], pasajes: [])", "expected struct Corpus, found `Corpu`"},
      {"element names", R"((arquetipos: [Arquetipo(nombre: "a", tipo: casa, perfil: {})], pasajes: [Pasaje(combinacion: "@c1", texto: "", fuente: "")]))",
       "read"},
      {"a note field is ignored", R"((arquetipos: [], nota: {"autor": ["x", (1, 2)]}, pasajes: []))", "read"},
      {"a field twice", R"((arquetipos: [], pasajes: [], arquetipos: []))", "duplicate field `arquetipos`"},
      {"text after the record", "(arquetipos: [], pasajes: []) (", "trailing characters"},
      {"a trailing comment", "(arquetipos: [], pasajes: []) // fin", "read"},
      {"a key that does not parse", R"((arquetipos: [], pasajes: [(combinacion: "mars", texto: "", fuente: "")]))",
       "combinación no reconocida: 'mars'"},
      {"an enum value outside the list", R"((arquetipos: [(nombre: "a", tipo: planta, perfil: {})], pasajes: []))",
       "unknown variant `planta`, expected one of `planeta`, `signo`, `casa`, `aspecto`"},
      {"a value of the wrong type", R"((arquetipos: [], pasajes: [(combinacion: 5, texto: "", fuente: "")]))",
       "invalid type: number `5`, expected a string"},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.doc);
    // The string_view makes this a comparison of characters. Comparing the const char* with the
    // literal directly would compare addresses.
    if (std::string_view(c.expected) == "read") {
      EXPECT_EQ(got, "read") << c.what;
    } else {
      // Syntax errors, wrong types and refused keys all come out under this one prefix, followed
      // by the position and the reason.
      EXPECT_TRUE(got.starts_with("corpus :: RON inválido: ")) << c.what << ": " << got;
      EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
    }
  }

  // The two optional fields get defaults when the document omits them: an empty profile and no
  // domain.
  const auto three = Corpus::desde_ron("(arquetipos: [], pasajes: [" + ok_passage + "])");
  EXPECT_TRUE(three->pasajes.at(0).perfil.empty());
  EXPECT_FALSE(three->pasajes.at(0).dominio.has_value());
  // The two passages name the same aspect with its ends swapped, so parsing must bring them to one
  // key.
  const auto aspects = Corpus::desde_ron(R"((arquetipos: [(nombre: "mars", tipo: planeta, perfil: {"impulso": 1.0})],
      pasajes: [(combinacion: "mars square saturn", texto: "", fuente: ""),
                (combinacion: "saturn square mars", texto: "", fuente: "")]))");
  ASSERT_TRUE(aspects.has_value());
  EXPECT_EQ(aspects->pasajes[0].combinacion, aspects->pasajes[1].combinacion);
  // The lookup needs name and kind to match. "mars" exists only as a planeta, so asking for a
  // signo gives a null pointer.
  EXPECT_EQ(aspects->arquetipo("mars", TipoArquetipo::signo), nullptr);
  // The pointer leads to the corpus's own element and not to a copy, so it is good only while the
  // arquetipos vector stays unchanged.
  EXPECT_EQ(aspects->arquetipo("mars", TipoArquetipo::planeta), &aspects->arquetipos[0]);
}

TEST(Corpus, ErrorsPointIntoTheDocument) {
  const std::string doc =
      "(\n"                                                            // 1
      "    arquetipos: [],\n"                                          // 2
      "    pasajes: [\n"                                               // 3
      "        (\n"                                                    // 4
      "            combinacion: \"mars·virgo\",\n"                     // 5
      "            texto: \"Marte en Virgo\",\n"                       // 6
      "            fuente: \"propia\",\n"                              // 7
      "        ),\n"                                                   // 8
      "        (combinacion: \"*sun\", fuente: \"propia\"),\n"         // 9
      "    ],\n"
      ")";
  EXPECT_EQ(outcome(doc), "corpus :: RON inválido: 9:9: missing field `texto`");
  const std::string bad_key = "(arquetipos: [],\n pasajes: [(texto: \"ñ\", combinacion: \"mars\", fuente: \"\")])";
  EXPECT_EQ(outcome(bad_key), "corpus :: RON inválido: 2:38: combinación no reconocida: 'mars'");
  // 0xC3 opens a two-byte sequence, but a quote follows it. The error stands at that byte, and it
  // is raised even though the field nota is otherwise ignored.
  EXPECT_EQ(outcome("(arquetipos: [], pasajes: [], nota: \"\xC3\")"), "corpus :: RON inválido: 1:38: invalid UTF-8");
}

// Three files as a user would write them: comments, accents, CR LF line ends.
TEST(Corpus, UserFiles) {
  // The literals below are written with plain line feeds, and each one becomes CR LF here. The
  // line numbers expected further down therefore also show that the pair counts as a single line
  // break.
  const auto crlf = [](std::string s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const std::string first = crlf(
      "// Mi corpus: Marte y Venus.\n"
      "(\n"
      "    arquetipos: [\n"
      "        (nombre: \"mars\", tipo: planeta, perfil: {\"impulso\": 1.0, \"afecto\": 0.25}),\n"
      "    ],\n"
      "    pasajes: [\n"
      "        /* del cuaderno de 2019 */\n"
      "        (combinacion: \"mars·virgo\", texto: \"Acción meticulosa; «orden» ante todo.\", fuente: \"cuaderno\"),\n"
      "    ],\n"
      ")\n");
  // The first passage is sound and the second has a key with only two words. The faulty field is
  // placed last in its record, so the position must come from the key's own string and not from
  // where the record starts.
  const std::string second = crlf(
      "// Aspectos\n"
      "(\n"
      "    arquetipos: [],\n"
      "    pasajes: [\n"
      "        (\n"
      "            combinacion: \"mars square saturn\",\n"
      "            texto: \"Tensión entre el impulso y el límite.\",\n"
      "            fuente: \"apuntes\",\n"
      "            dominio: Some(psiquico),\n"
      "        ),\n"
      "        (\n"
      "            texto: \"Una clave a medio escribir.\",\n"
      "            fuente: \"apuntes\",\n"
      "            combinacion: \"venus trine\",\n"
      "        ),\n"
      "    ],\n"
      ")\n");
  const std::string third = crlf(
      "(arquetipos: [(nombre: \"venus\", tipo: planeta, perfil: {\"afecto\": 1.0})],\n"
      " pasajes: [(combinacion: \"venus@c7\", texto: \"Armonía en la pareja.\", fuente: \"cuaderno\", dominio: Some(social))])\n");
  const auto a = Corpus::desde_ron(first);
  const auto b = Corpus::desde_ron(second);
  const auto c = Corpus::desde_ron(third);
  // a and c are dereferenced when the documents are joined, so both must hold a value before the
  // test goes on.
  ASSERT_TRUE(a.has_value()) << a.error();
  ASSERT_TRUE(c.has_value()) << c.error();
  // One unreadable key refuses the whole document; the good passage before it is not returned.
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error(), "corpus :: RON inválido: 14:26: combinación no reconocida: 'venus trine'");
  // Joining the documents that read, in order, as the loader does.
  Corpus joined = *a;
  // Appending keeps document order, so entries of the first file come before those of the third,
  // and the checks below index on that basis.
  joined.arquetipos.insert(joined.arquetipos.end(), c->arquetipos.begin(), c->arquetipos.end());
  joined.pasajes.insert(joined.pasajes.end(), c->pasajes.begin(), c->pasajes.end());
  ASSERT_EQ(joined.arquetipos.size(), 2u);
  EXPECT_EQ(joined.arquetipos[0].nombre, "mars");
  EXPECT_EQ(joined.arquetipos[1].nombre, "venus");
  EXPECT_EQ(joined.pasajes[1].dominio, Dominio::social);
}

TEST(Corpus, WritesEveryFieldCompactly) {
  Corpus c;
  // The profile is filled with impulso first but is written with afecto first: the output follows
  // the order of the keys, not the order of insertion.
  c.arquetipos.push_back({"mars", TipoArquetipo::planeta, {{"impulso", 1.0f}, {"afecto", 0.27312005f}}});
  c.pasajes.push_back({K::aspecto("saturn", "square", "mars"), "dice \"no\"", "yo", {}, std::nullopt});
  c.pasajes.push_back({{K::Casa{6}}, "t", "f", {{"cuerpo", 1.0f}}, Dominio::social});
  // Comparing the complete text fixes the field order, the absence of blanks, the escaped quotes
  // and the ".0" on whole floats. Optional fields are written even when they hold defaults, as
  // perfil:{} and dominio:None.
  EXPECT_EQ(*c.a_ron(),
            R"((arquetipos:[(nombre:"mars",tipo:planeta,perfil:{"afecto":0.27312005,"impulso":1.0})],)"
            R"(pasajes:[(combinacion:"mars square saturn",texto:"dice \"no\"",fuente:"yo",perfil:{},dominio:None),)"
            R"((combinacion:"@c6",texto:"t",fuente:"f",perfil:{"cuerpo":1.0},dominio:Some(social))]))");
}

// Makes only keys that survive being written and read. The parts contain none of the separators of
// the text form, so no key can turn into another one on the way.
CombinacionId random_key(std::mt19937& rng) {
  static const char* parts[] = {"mars", "sun", "north_node", "virgo", "leo", "square", "trine"};
  const auto part = [&] { return std::string(parts[rng() % std::size(parts)]); };
  // Gives 0 to 13, which takes in values on both sides of the twelve houses.
  const auto house = [&] { return static_cast<std::uint8_t>(rng() % 14); };
  switch (rng() % 9) {
    case 0: return K::planeta_signo(part(), part());
    case 1: return {K::PlanetaCasa{part(), house()}};
    case 2: return {K::Casa{house()}};
    case 3: return {K::Planeta{part()}};
    case 4: return K::aspecto(part(), part(), part());
    case 5: return K::direccion_gr(part(), rng() % 2 == 0, part());
    case 6: return {K::ContactoGr{part(), part()}};
    // The factor runs from 0 to 12, so the degrees are 0, 15 and so on up to 180. The constructor
    // would take other numbers, but the parser would then refuse the written key.
    case 7: return K::vector(part(), static_cast<std::uint16_t>(15 * (rng() % 13)), part());
    default:
      // An ascensional key gets either a sign or a house here. With both, the house would be
      // missing from the text, and with neither the text would not read back.
      if (rng() % 2) return {K::Ascensional{part(), part(), std::nullopt}};
      return {K::Ascensional{part(), std::nullopt, house()}};
  }
}

std::string random_text(std::mt19937& rng) {
  // The pieces are chosen to strain the writer's escaping and the reader's scanning: quotes,
  // backslashes, control characters, a comment opener, characters of several bytes and the line
  // separator U+2028.
  static const char* pieces[] = {"a", "\"", "\\", "\n", "\t", "\x01", "\x7f", "·", "@c", "ñ", " ", "'", "/*", "\u2028"};
  std::string s;
  // The length is drawn once, from 0 to 7 pieces, so empty strings turn up as well.
  for (unsigned n = rng() % 8; n > 0; --n) s += pieces[rng() % std::size(pieces)];
  return s;
}

TEST(Corpus, RandomCorporaRoundTrip) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // A fresh generator for each seed makes every corpus depend on its seed alone, so a failing
    // one can be rebuilt without running those before it.
    std::mt19937 rng(seed);
    Corpus c;
    for (unsigned n = rng() % 4; n > 0; --n) {
      velmor_corpus::Perfil perfil;
      // A repeated key overwrites the earlier entry, so a profile may end up smaller than k.
      // Dividing by 997 gives mostly fractions with long decimals, which tests that the written
      // digits lead back to the same float.
      for (unsigned k = rng() % 4; k > 0; --k) perfil[random_text(rng)] = static_cast<float>(rng() % 1000) / 997.0f;
      c.arquetipos.push_back({random_text(rng), static_cast<TipoArquetipo>(rng() % 4), perfil});
    }
    for (unsigned n = rng() % 5; n > 0; --n) {
      std::optional<Dominio> d;
      // About half of the passages keep no domain, so both None and Some are written.
      if (rng() % 2) d = static_cast<Dominio>(rng() % 3);
      c.pasajes.push_back({random_key(rng), random_text(rng), random_text(rng), {{"mente", 0.5f}}, d});
    }
    const std::string text = *c.a_ron();
    const auto back = Corpus::desde_ron(text);
    ASSERT_TRUE(back.has_value()) << back.error() << "\n" << text;
    // The comparison is exact, floats included, with no tolerance.
    ASSERT_EQ(*back, c) << text;
  }
}

// The keys of the reference's output are the strings as the document wrote
// them; bytes can only be compared where they are already canonical.
bool keys_canonical(const platform_ron::Value& corpus) {
  // In a parsed record fields and items run in parallel: fields[f] holds the name and items[f] the
  // value.
  for (std::size_t f = 0; f < corpus.fields.size(); ++f) {
    if (corpus.fields[f].text != "pasajes") continue;
    for (const platform_ron::Value& p : corpus.items[f].items) {
      for (std::size_t g = 0; g < p.fields.size(); ++g) {
        if (p.fields[g].text != "combinacion") continue;
        const auto key = CombinacionId::from_str(p.items[g].text);
        // A key is canonical when display gives back the very text it was read from. "saturn
        // square mars" is not, since it displays as "mars square saturn".
        if (!key || display(*key) != p.items[g].text) return false;
      }
    }
  }
  // A document without passages has no keys to differ, so it counts as canonical.
  return true;
}

// The using declaration in the body hides this function's own name, so the calls inside go to the
// string check of the testing library. Passage keys are not looked at here; keys_canonical deals
// with them.
bool in_shared_alphabet(const Corpus& c) {
  using platform_ron_testing::in_shared_alphabet;
  for (const auto& a : c.arquetipos) {
    if (!in_shared_alphabet(a.nombre)) return false;
    for (const auto& entry : a.perfil) {
      if (!in_shared_alphabet(entry.first)) return false;
    }
  }
  for (const auto& p : c.pasajes) {
    if (!in_shared_alphabet(p.texto) || !in_shared_alphabet(p.fuente)) return false;
    for (const auto& entry : p.perfil) {
      if (!in_shared_alphabet(entry.first)) return false;
    }
  }
  return true;
}

// Searches depth first and returns a pointer into the tree passed in, so the result must not
// outlive that tree. Null means that no string starts at the position.
const platform_ron::Value* string_at(const platform_ron::Value& v, platform_ron::Position at) {
  if (v.kind == platform_ron::Value::Kind::String && v.position == at) return &v;
  for (const platform_ron::Value& item : v.items) {
    if (const auto* found = string_at(item, at)) return found;
  }
  return nullptr;
}

// Whether our error is the key parser's message for the string it stands at.
bool key_refused(const std::string& doc, const platform_ron::Error& error) {
  // The document is parsed again without record types, which yields the raw strings and their
  // positions. If even that fails, the error was one of syntax and cannot be a refused key.
  const auto tree = platform_ron::parse(doc);
  if (!tree) return false;
  const platform_ron::Value* s = string_at(tree->value, error.position);
  if (s == nullptr) return false;
  const auto key = CombinacionId::from_str(s->text);
  // The reason has to match as well, so a different error that happens to stand at the same string
  // is not excused.
  return !key && key.error() == error.reason;
}

TEST(Corpus, SameAnswersAsTheReferenceReader) {
  const auto records = platform_ron_testing::read_fixture(std::string(VELMOR_TEST_DATA_DIR) + "/reference_corpus.txt");
  ASSERT_GT(records.size(), 1500u);
  int accepted = 0, bytes_compared = 0, keys_refused = 0;
  // Records come in pairs, a document and then the reference's answer to it. The bound i + 1 keeps
  // the second index in range if the count is odd.
  for (std::size_t i = 0; i + 1 < records.size(); i += 2) {
    const std::string& doc = records[i].text;
    const std::string& answer = records[i + 1].text;
    const bool reference_ok = answer.starts_with("OK ");
    // Drops the first word of the answer. If there were no space, npos + 1 wraps to 0 and the
    // whole answer would be kept.
    const std::string reference_text = answer.substr(answer.find(' ') + 1);
    // from_text is used in place of desde_ron because it returns the error with its position and
    // reason as separate values, which key_refused needs.
    const auto ours = platform_ron::from_text<Corpus>(doc);
    if (ours.has_value() != reference_ok) {
      const platform_ron::Error* error = ours ? nullptr : &ours.error();
      // The reference answering program reads keys as plain strings; this
      // library parses them, so a mutated key text can fail here alone.
      if (error && reference_ok && key_refused(doc, *error)) {
        ++keys_refused;
        continue;
      }
      // Any other disagreement must be one that deliberate_difference recognises; a null result
      // ends the test with both answers printed.
      ASSERT_NE(platform_ron_testing::deliberate_difference(doc, error, answer), nullptr)
          << doc << "\nours: " << (ours ? "read" : platform_ron::display(ours.error())) << "\nreference: " << answer;
      continue;
    }
    // Both sides refused the document. Agreement on that is enough, and the messages are not
    // compared.
    if (!ours) continue;
    ++accepted;
    // Whatever was read is written and read back unchanged.
    const auto round_trip = Corpus::desde_ron(*ours->a_ron());
    ASSERT_TRUE(round_trip.has_value()) << round_trip.error() << "\n" << doc;
    ASSERT_EQ(*round_trip, *ours) << doc;
    // The reference's output is read with this library and compared by value, which works even
    // where the two texts differ in their bytes.
    const auto again = Corpus::desde_ron(reference_text);
    ASSERT_TRUE(again.has_value()) << again.error();
    ASSERT_EQ(*ours, *again) << doc;
    if (in_shared_alphabet(*ours) && keys_canonical(platform_ron::parse(reference_text)->value)) {
      ++bytes_compared;
      EXPECT_EQ(*ours->a_ron(), reference_text) << doc;
    }
  }
  // Measured on the committed fixtures: 161 read by both, 115 of them
  // compared byte for byte, 3 refused here for a mutated key text alone.
  EXPECT_GE(accepted, 150);
  // The floors sit a little under the measured counts, and the ceiling below a little over. They
  // catch a change that makes the loop skip its comparisons while each remaining check still
  // passes.
  EXPECT_GE(bytes_compared, 100);
  EXPECT_LE(keys_refused, 10);
}

// Binary mode keeps line ends as they are, so sizes count the bytes on disk. A file that cannot be
// opened gives an empty string and no error.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Corpus, BuiltInDistilledDocumentIsTheReferenceWritersText) {
  const std::string committed = file_text(std::string(VELMOR_TEST_DATA_DIR) + "/../../data/arquetipos.ron");
  // The size check also rules out the case of two missing files, whose empty texts would compare
  // equal below.
  EXPECT_EQ(committed.size(), 3975u);
  EXPECT_EQ(committed, file_text(std::string(VELMOR_TEST_DATA_DIR) + "/reference_arquetipos.ron"));
}

// Key texts built from every separator the short form has: whatever reads
// as a key comes back as the same key from the corpus written with it, and
// whatever would not is refused naming the key.
TEST(Corpus, KeysThatReadComeBackFromTheWrittenCorpus) {
  static const char* pieces[] = {"a", "b", "sun", " ", "<", ">", "<>", "·", "/", "@c", "5", "*", "gr:", "v90:",
                                 "asc:", "-", "sq", "+", "\t"};
  // mt19937 yields the same sequence with every standard library, and taking remainders avoids the
  // distribution classes, whose results may vary. The counts checked at the end therefore stay
  // stable.
  std::mt19937 rng(180);
  Corpus c;
  int refused = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    for (unsigned n = 1 + rng() % 6; n > 0; --n) text += pieces[rng() % std::size(pieces)];
    const auto key = CombinacionId::from_str(text);
    if (!key) {
      // Adds one only for the ambiguity message. Texts refused for other reasons are skipped
      // without being counted.
      refused += key.error().starts_with("combinación ambigua en '");
      continue;
    }
    // The result on the left equals the key only if it holds a value, so a failed read also fails
    // here.
    ASSERT_EQ(CombinacionId::from_str(velmor_corpus::display(*key)), *key) << text;
    c.pasajes.push_back({*key, text, "semilla", {}, std::nullopt});
  }
  // All collected keys go through a single document, so one key that did not read back would
  // refuse the entire corpus.
  const auto back = Corpus::desde_ron(*c.a_ron());
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(*back, c);
  // Guards against a parser that refuses nearly everything, which would leave the round trip above
  // with little to prove.
  EXPECT_GT(c.pasajes.size(), 1000u);
  EXPECT_GT(refused, 0);  // the seeds do reach the refusal

  const auto vocabulary = Corpus::desde_ron(file_text(std::string(VELMOR_TEST_DATA_DIR) + "/vocabulario.ron"));
  ASSERT_TRUE(vocabulary.has_value()) << vocabulary.error();
  EXPECT_EQ(Corpus::desde_ron(*vocabulary->a_ron()), *vocabulary);
}

}  // namespace
