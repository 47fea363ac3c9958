// Hostile keys and texts through writing and reading: ill-formed UTF-8, the
// key form's separators and the constructors' edge values. Whatever the
// writer writes reads back as the same corpus; whatever would not is refused
// with a message naming it, and nothing is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform_ron/write.hpp"
#include "platform_unicode/utf8.hpp"
#include "velmor_corpus/corpus.hpp"
#include "velmor_corpus/destilar.hpp"

namespace {

using velmor_corpus::CombinacionId;
using velmor_corpus::Corpus;
using velmor_corpus::Dominio;
using velmor_corpus::Perfil;
using velmor_corpus::TipoArquetipo;
using K = CombinacionId;

constexpr std::string_view kNoSerializa = "corpus :: no se pudo serializar: ";

// Each constructor's bad and good edges, with what the checked form says.
TEST(IdaYVuelta, CheckedConstructors) {
  const struct {
    CombinacionId key;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {K::planeta_signo("mars", "virgo"), ""},
      {K::planeta_signo("", ""), ""},                // "·" reads back as itself
      {K::planeta_signo("a b", "c d"), ""},          // white space inside a part is kept
      {K::planeta_signo("mars", "leo@c6"), ""},      // "·" wins over "@c"
      {K::planeta_signo("a·b", "c"), "combinación ambigua: 'a·b·c' se lee como otra"},
      {K::planeta_signo("a/b", "c·d"), ""},         // "·" is split at first, "/" only without it
      {K::planeta_signo(" a", "b"), "combinación ambigua: ' a·b' se lee como otra"},
      {K::planeta_signo("*a", "b"), "combinación ambigua: '*a·b' se lee como otra"},
      {K::planeta_signo("gr:a", "b>c"), "combinación ambigua: 'gr:a·b>c' se lee como otra"},
      {K::planeta_signo("a\xFF", "b"), "combinación con UTF-8 mal formado: 'a\uFFFD·b'"},
      {K::planeta_signo("a", "\xED\xA0\x80"), "combinación con UTF-8 mal formado: 'a·\uFFFD\uFFFD\uFFFD'"},
      {K::direccion_gr("sun", true, "moon"), ""},
      {K::direccion_gr("a<", false, "b"), "combinación ambigua: 'gr:a<<b' se lee como otra"},
      {K::direccion_gr("a", false, ">b"), "combinación ambigua: 'gr:a<>b' se lee como otra"},
      {K::direccion_gr("a", true, "b>c"), ""},       // split at the first ">"
      {K::direccion_gr("a>b", true, "c"), "combinación ambigua: 'gr:a>b>c' se lee como otra"},
      {K::aspecto("mars", "square", "saturn"), ""},
      {K::aspecto("a b", "sq", "c"),
       "combinación ilegible: 'a b sq c' no se lee (combinación no reconocida: 'a b sq c')"},
      {K::aspecto("", "sq", "c"), "combinación ilegible: ' sq c' no se lee (combinación no reconocida: 'sq c')"},
      {K::aspecto("a", "", "c"), "combinación ilegible: 'a  c' no se lee (combinación no reconocida: 'a  c')"},
      {K::aspecto("a", "sq", "*b"), "combinación ambigua: '*b sq a' se lee como otra"},
      {{K::Aspecto{"z", "sq", "a"}}, "combinación ambigua: 'z sq a' se lee como otra"},  // ends out of order
      {K::vector("mars", 90, "sun"), ""},
      {K::vector("a", 0, "b"), ""},
      {K::vector("a", 180, "b-c"), ""},
      {K::vector("a", 100, "b"),
       "combinación ilegible: 'v100:a-b' no se lee (el vector 100 no es uno de los trece del sistema "
       "(múltiplos de 15 hasta 180): 'v100:a-b')"},
      {K::vector("a", 65535, "b"),
       "combinación ilegible: 'v65535:a-b' no se lee (el vector 65535 no es uno de los trece del sistema "
       "(múltiplos de 15 hasta 180): 'v65535:a-b')"},
      {K::vector("a-b", 90, "c"), "combinación ambigua: 'v90:a-b-c' se lee como otra"},
      {{K::Planeta{"mars"}}, ""},
      {{K::Planeta{"mars·virgo@c6"}}, ""},
      {{K::Planeta{""}}, "combinación ilegible: '*' no se lee (planeta sin nombre en '*')"},
      {{K::Planeta{" "}}, "combinación ilegible: '* ' no se lee (planeta sin nombre en '*')"},
      {{K::Casa{0}}, ""},
      {{K::Casa{255}}, ""},
      {{K::PlanetaCasa{"mars", 255}}, ""},
      {{K::PlanetaCasa{"", 6}}, "combinación ambigua: '@c6' se lee como otra"},  // a Casa
      {{K::PlanetaCasa{"a@c", 1}}, "combinación ilegible: 'a@c@c1' no se lee (casa inválida en 'a@c@c1')"},
      {{K::ContactoGr{"", ""}}, ""},
      {{K::ContactoGr{"a<", "b"}}, ""},
      {{K::ContactoGr{"a<>b", "c"}}, "combinación ambigua: 'gr:a<>b<>c' se lee como otra"},
      {{K::Ascensional{"mars", "leo", std::nullopt}}, ""},
      {{K::Ascensional{"mars", std::nullopt, 0}}, ""},
      {{K::Ascensional{"mars", std::nullopt, std::nullopt}},
       "combinación ilegible: 'asc:mars' no se lee (posición ascensional incompleta en 'asc:mars')"},
      {{K::Ascensional{"mars", "leo", 5}}, "combinación ambigua: 'asc:mars·leo' se lee como otra"},
      {{K::Ascensional{"a@c", "leo", std::nullopt}},
       "combinación ilegible: 'asc:a@c·leo' no se lee (casa ascensional inválida en 'asc:a@c·leo')"},
  };
  for (const auto& c : cases) {
    const auto checked = CombinacionId::comprobada(c.key);
    const std::string written = display(c.key);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(checked.has_value()) << written << ": " << checked.error();
      EXPECT_EQ(*checked, c.key);
      EXPECT_EQ(CombinacionId::from_str(written), c.key) << written;
      continue;
    }
    ASSERT_FALSE(checked.has_value()) << written;
    EXPECT_EQ(checked.error(), c.refusal);
    EXPECT_TRUE(platform_unicode::is_well_formed_utf8(checked.error()));
    // The corpus writer refuses it too, naming the passage.
    Corpus corpus;
    corpus.pasajes.push_back({K::planeta_signo("mars", "virgo"), "t", "f", {}, std::nullopt});
    corpus.pasajes.push_back({c.key, "t", "f", {}, std::nullopt});
    const auto text = corpus.a_ron();
    ASSERT_FALSE(text.has_value()) << *text;
    EXPECT_EQ(text.error(), std::string(kNoSerializa) + "pasajes[1].combinacion: " + c.refusal);
  }
}

TEST(IdaYVuelta, TextsThatAreNotUtf8AreNamed) {
  const auto with = [](auto change) {
    Corpus c;
    c.arquetipos.push_back({"mars", TipoArquetipo::planeta, {{"impulso", 1.0f}}});
    c.pasajes.push_back({K::planeta_signo("mars", "virgo"), "t", "f", {{"eje", 0.5f}}, Dominio::vital});
    change(c);
    return c.a_ron();
  };
  const std::pair<std::expected<std::string, std::string>, const char*> cases[] = {
      {with([](Corpus& c) { c.pasajes[0].texto = "Marte\xC3"; }), "pasajes[0].texto"},
      {with([](Corpus& c) { c.pasajes[0].fuente = "\x80"; }), "pasajes[0].fuente"},
      {with([](Corpus& c) { c.pasajes[0].perfil = {{"e\xFE", 1.0f}}; }), "pasajes[0].perfil{0} (in the key)"},
      {with([](Corpus& c) { c.arquetipos[0].nombre = "m\xC0\xAF"; }), "arquetipos[0].nombre"},
      {with([](Corpus& c) { c.arquetipos[0].perfil["\xF5"] = 0.0f; }), "arquetipos[0].perfil{1} (in the key)"},
  };
  for (const auto& [written, where] : cases) {
    ASSERT_FALSE(written.has_value()) << *written;
    EXPECT_EQ(written.error(), std::string(kNoSerializa) + "invalid UTF-8 in the string at " + where);
  }
  // The same texts do not get into a corpus by reading, and the message points at them.
  EXPECT_EQ(Corpus::desde_ron("(arquetipos: [],\npasajes: [(combinacion: \"*a\", texto: \"Marte\xC3\", fuente: \"\")])")
                .error(),
            "corpus :: RON inválido: 2:44: invalid UTF-8");
  EXPECT_EQ(CombinacionId::from_str(" mars\xFF·virgo ").error(), "combinación con UTF-8 mal formado en 'mars\uFFFD·virgo'");
  EXPECT_EQ(CombinacionId::from_str("\xC3").error(), "combinación con UTF-8 mal formado en '\uFFFD'");
  // The distilled archetype document is written empty rather than changed.
  EXPECT_EQ(velmor_corpus::destilar::a_ron(std::vector<velmor_corpus::Arquetipo>{{"a\xFF", TipoArquetipo::planeta, {}}}),
            "");
}

// --- the random run -----------------------------------------------------------

// Pieces of key parts and texts: plain words, every separator of the key
// form, its prefixes, Unicode white space, escapes RON needs, and bytes that
// are not UTF-8 (a lone continuation, a cut sequence, an overlong form, a
// surrogate, a value beyond U+10FFFF, a byte never used).
constexpr const char* kPiezas[] = {
    "mars", "sun", "north_node", "a", "b", "·", "/", "@c", "@c5", "<>", "<", ">", ":", "-", " ", "\t", "\u00A0",
    "\u2028", "*", "gr:", "v", "v90:", "asc:", "+", "0", "\"", "\\", "\n", "\x01", "ñ", "😀", "\x80", "\xC3",
    "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};

class Azar {
 public:
  explicit Azar(unsigned seed) : rng_(seed) {}

  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  // Mostly plain words, so that many corpora are accepted as well as refused.
  std::string parte() {
    if (pick(4) != 0) return std::string(kPiezas[pick(3)]);
    std::string s;
    for (unsigned n = pick(4); n > 0; --n) s += kPiezas[pick(static_cast<unsigned>(std::size(kPiezas)))];
    return s;
  }
  std::string texto() { return pick(4) == 0 ? parte() + parte() : "texto"; }

  std::uint8_t casa() {
    static constexpr std::uint8_t kBordes[] = {0, 1, 12, 13, 255};
    return pick(2) ? kBordes[pick(5)] : static_cast<std::uint8_t>(pick(256));
  }

  CombinacionId clave() {
    static constexpr std::uint16_t kGrados[] = {0, 15, 90, 180, 100, 195, 65535};
    switch (pick(9)) {
      case 0: return K::planeta_signo(parte(), parte());
      case 1: return {K::PlanetaCasa{parte(), casa()}};
      case 2: return {K::Casa{casa()}};
      case 3: return {K::Planeta{parte()}};
      case 4: return pick(4) ? K::aspecto(parte(), parte(), parte()) : K{K::Aspecto{parte(), parte(), parte()}};
      case 5: return K::direccion_gr(parte(), pick(2) == 0, parte());
      case 6: return {K::ContactoGr{parte(), parte()}};
      case 7: {
        const std::uint16_t grados = kGrados[pick(static_cast<unsigned>(std::size(kGrados)))];
        return pick(4) ? K::vector(parte(), grados, parte()) : K{K::Vector{parte(), grados, parte()}};
      }
      default: {
        std::optional<std::string> signo;
        std::optional<std::uint8_t> casa_asc;
        if (pick(3)) signo = parte();
        if (pick(3)) casa_asc = casa();
        return {K::Ascensional{parte(), signo, casa_asc}};
      }
    }
  }

  float peso() {
    static const float kBordes[] = {0.0f, -0.0f, 1.0f, std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                    -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(), 0.27312005f};
    return kBordes[pick(static_cast<unsigned>(std::size(kBordes)))];
  }

  Perfil perfil() {
    Perfil p;
    for (unsigned n = pick(3); n > 0; --n) p[pick(5) ? "eje" + std::to_string(pick(4)) : parte()] = peso();
    return p;
  }

  Corpus corpus() {
    Corpus c;
    for (unsigned n = pick(3); n > 0; --n) {
      c.arquetipos.push_back({pick(4) ? "mars" : parte(), static_cast<TipoArquetipo>(pick(4)), perfil()});
    }
    for (unsigned n = 1 + pick(4); n > 0; --n) {
      std::optional<Dominio> d;
      if (pick(2)) d = static_cast<Dominio>(pick(3));
      c.pasajes.push_back({clave(), texto(), texto(), perfil(), d});
    }
    return c;
  }

 private:
  std::mt19937 rng_;
};

// Weights compare as read: a NaN matches a NaN (the sign of a NaN is not kept).
bool mismos_pesos(const Perfil& a, const Perfil& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
    return x.first == y.first &&
           (std::bit_cast<std::uint32_t>(x.second) == std::bit_cast<std::uint32_t>(y.second) ||
            (std::isnan(x.second) && std::isnan(y.second)));
  });
}

bool mismo_corpus(const Corpus& a, const Corpus& b) {
  return std::ranges::equal(a.arquetipos, b.arquetipos,
                            [](const auto& x, const auto& y) {
                              return x.nombre == y.nombre && x.tipo == y.tipo && mismos_pesos(x.perfil, y.perfil);
                            }) &&
         std::ranges::equal(a.pasajes, b.pasajes, [](const auto& x, const auto& y) {
           return x.combinacion == y.combinacion && x.texto == y.texto && x.fuente == y.fuente &&
                  x.dominio == y.dominio && mismos_pesos(x.perfil, y.perfil);
         });
}

// What must make the writer refuse, found without it: a text that is not
// UTF-8, or a key whose text form the reader does not give back as itself.
bool escribible(const Corpus& c) {
  const auto bien = [](const std::string& s) { return platform_unicode::is_well_formed_utf8(s); };
  const auto perfil_bien = [&](const Perfil& p) {
    return std::ranges::all_of(p, [&](const auto& e) { return bien(e.first); });
  };
  for (const auto& a : c.arquetipos) {
    if (!bien(a.nombre) || !perfil_bien(a.perfil)) return false;
  }
  for (const auto& p : c.pasajes) {
    if (!bien(p.texto) || !bien(p.fuente) || !perfil_bien(p.perfil)) return false;
    const std::string written = display(p.combinacion);
    if (!bien(written) || CombinacionId::from_str(written) != p.combinacion) return false;
  }
  return true;
}

// A RON string with the bytes as they are, only `"`, `\` and the C0
// controls escaped, so that ill-formed bytes reach the reader and every
// record keeps to its line.
std::string cadena_cruda(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      out += "\\u{" + std::to_string(c / 16) + "0123456789abcdef"[c % 16] + "}";
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string perfil_crudo(const Perfil& p) {
  std::string out = "{";
  for (const auto& [eje, peso] : p) out += cadena_cruda(eje) + ": " + platform_ron::f32_literal(peso) + ", ";
  return out + "}";
}

struct Documento {
  std::string texto;
  std::size_t linea_mal_formada = 0;  // the first line holding bytes that are not UTF-8, 0 if none
  std::size_t linea_clave = 0;        // the first line whose key text does not read, 0 if none
};

// A hand-written document, one record a line: keys as arbitrary texts (their
// text form, or pieces), texts with whatever bytes they hold.
Documento documento(Azar& azar, const Corpus& c) {
  Documento d;
  std::size_t linea = 1;
  const auto registro = [&](const std::string& r, bool clave_mala) {
    ++linea;
    if (d.linea_mal_formada == 0 && !platform_unicode::is_well_formed_utf8(r)) d.linea_mal_formada = linea;
    if (d.linea_clave == 0 && clave_mala) d.linea_clave = linea;
    d.texto += r;
  };
  d.texto = "(arquetipos: [\n";
  for (const auto& a : c.arquetipos) {
    registro("(nombre: " + cadena_cruda(a.nombre) + ", tipo: " +
                 std::array{"planeta", "signo", "casa", "aspecto"}[static_cast<std::size_t>(a.tipo)] +
                 ", perfil: " + perfil_crudo(a.perfil) + "),\n",
             false);
  }
  d.texto += "], pasajes: [\n";
  ++linea;
  for (const auto& p : c.pasajes) {
    const std::string clave = azar.pick(4) != 0 ? display(p.combinacion) : azar.parte();
    registro("(combinacion: " + cadena_cruda(clave) + ", texto: " + cadena_cruda(p.texto) +
                 ", fuente: " + cadena_cruda(p.fuente) + ", perfil: " + perfil_crudo(p.perfil) + "),\n",
             !CombinacionId::from_str(clave));
  }
  d.texto += "])";
  return d;
}

std::size_t linea_de(const std::string& error) {
  constexpr std::string_view kInvalido = "corpus :: RON inválido: ";
  if (!error.starts_with(kInvalido)) return 0;
  return std::stoul(error.substr(kInvalido.size()));
}

TEST(IdaYVuelta, RandomCorporaAreWrittenBackOrRefused) {
  int written = 0, refused = 0, read = 0, refused_reading = 0;
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Azar azar(seed);
    const Corpus c = azar.corpus();

    // Writing: either the same corpus comes back, or the writer refuses.
    const auto text = c.a_ron();
    ASSERT_EQ(text.has_value(), escribible(c)) << "seed " << seed << ": " << (text ? *text : text.error());
    if (text) {
      ++written;
      const auto back = Corpus::desde_ron(*text);
      ASSERT_TRUE(back.has_value()) << "seed " << seed << ": " << back.error() << "\n" << *text;
      ASSERT_TRUE(mismo_corpus(*back, c)) << "seed " << seed << "\n" << *text;
      ASSERT_EQ(back->a_ron(), *text) << "seed " << seed;
    } else {
      ++refused;
      ASSERT_TRUE(text.error().starts_with(kNoSerializa)) << text.error();
      ASSERT_TRUE(text.error().find("pasajes[") != std::string::npos ||
                  text.error().find("arquetipos[") != std::string::npos)
          << text.error();
      ASSERT_TRUE(platform_unicode::is_well_formed_utf8(text.error()));
    }

    // Reading: a document that reads is written back the same; one that does
    // not is refused at the line of its first bad record.
    const Documento doc = documento(azar, c);
    const auto leido = Corpus::desde_ron(doc.texto);
    const std::size_t linea_mala = doc.linea_mal_formada ? doc.linea_mal_formada : doc.linea_clave;
    if (linea_mala == 0) {
      ASSERT_TRUE(leido.has_value()) << "seed " << seed << ": " << leido.error() << "\n" << doc.texto;
      ++read;
      const auto again = leido->a_ron();
      ASSERT_TRUE(again.has_value()) << "seed " << seed << ": " << again.error();
      const auto back = Corpus::desde_ron(*again);
      ASSERT_TRUE(back.has_value()) << back.error();
      ASSERT_TRUE(mismo_corpus(*back, *leido)) << "seed " << seed << "\n" << *again;
    } else {
      ASSERT_FALSE(leido.has_value()) << "seed " << seed << "\n" << doc.texto;
      ++refused_reading;
      EXPECT_EQ(linea_de(leido.error()), linea_mala) << leido.error() << "\n" << doc.texto;
      ASSERT_TRUE(platform_unicode::is_well_formed_utf8(leido.error()));
    }
  }
  // Both outcomes are reached in quantity on either side.
  // 598, 902, 441 and 1059 with these seeds.
  EXPECT_GT(written, 400);
  EXPECT_GT(refused, 600);
  EXPECT_GT(read, 300);
  EXPECT_GT(refused_reading, 700);
}

// Single key texts: whatever from_str reads passes the writer's check and
// comes back as itself; a text that is not UTF-8 is refused naming it.
TEST(IdaYVuelta, RandomKeyTexts) {
  Azar azar(189);
  int keys = 0, ill_formed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = azar.parte();
    if (azar.pick(2)) text += kPiezas[5 + azar.pick(15)] + azar.parte();
    const auto key = CombinacionId::from_str(text);
    ASSERT_TRUE(platform_unicode::is_well_formed_utf8(key ? display(*key) : key.error())) << text;
    if (!platform_unicode::is_well_formed_utf8(text)) {
      ASSERT_FALSE(key.has_value()) << text;
      ASSERT_TRUE(key.error().starts_with("combinación con UTF-8 mal formado en '")) << key.error();
      ++ill_formed;
      continue;
    }
    if (!key) continue;
    ++keys;
    ASSERT_EQ(CombinacionId::comprobada(*key), *key) << text;
    ASSERT_EQ(CombinacionId::from_str(display(*key)), *key) << text;
  }
  EXPECT_GT(keys, 1000);  // 1692 and 1842 with this seed
  EXPECT_GT(ill_formed, 1000);
}

}  // namespace
