// Combination keys: constructors, the text form and the parser's messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor_corpus/combinacion.hpp"

namespace {

using velmor_corpus::CombinacionId;
using K = CombinacionId;

// Each row drives three checks: text must read as key, that key must display as written, and
// written must read back as the same key. text and written differ where the parser accepts a
// looser spelling than display produces, such as extra blanks, "/" for "·", leading zeros or ends
// in the other order.
struct ReadCase {
  const char* text;
  CombinacionId key;
  const char* written;  // display of the key read
};

TEST(Combinacion, ReadsEveryForm) {
  // House numbers are limited by their 8-bit type and not by the twelve houses, so 0, 13 and 255
  // all read. A vector's ends split at the first "-": "v+0:a-b-c" gives "a" and "b-c". Aspect and
  // vector ends are then sorted, which turns "saturn square mars" into "mars square saturn", while
  // the gr forms keep the order they were written in.
  const ReadCase cases[] = {
      {"mars·virgo", K::planeta_signo("mars", "virgo"), "mars·virgo"},
      {"mars/virgo", K::planeta_signo("mars", "virgo"), "mars·virgo"},
      {"  mars \t· virgo\u00A0", K::planeta_signo("mars", "virgo"), "mars·virgo"},
      {"·", K::planeta_signo("", ""), "·"},
      {"mars@c6", {K::PlanetaCasa{"mars", 6}}, "mars@c6"},
      {"mars @c +06", {K::PlanetaCasa{"mars", 6}}, "mars@c6"},
      {"@c6", {K::Casa{6}}, "@c6"},
      {"@c06", {K::Casa{6}}, "@c6"},
      {"@c0", {K::Casa{0}}, "@c0"},
      {"@c13", {K::Casa{13}}, "@c13"},
      {"@c255", {K::Casa{255}}, "@c255"},
      {"*mars", {K::Planeta{"mars"}}, "*mars"},
      {"* mars·virgo@c6", {K::Planeta{"mars·virgo@c6"}}, "*mars·virgo@c6"},
      {"mars square saturn", K::aspecto("mars", "square", "saturn"), "mars square saturn"},
      {"saturn   square\tmars", K::aspecto("mars", "square", "saturn"), "mars square saturn"},
      {"gr:mars<>sun", {K::ContactoGr{"mars", "sun"}}, "gr:mars<>sun"},
      {"gr: sun <> mars", {K::ContactoGr{"sun", "mars"}}, "gr:sun<>mars"},
      {"gr:<>", {K::ContactoGr{"", ""}}, "gr:<>"},
      {"gr:sun>moon", K::direccion_gr("sun", true, "moon"), "gr:sun>moon"},
      {"gr:sun<moon", K::direccion_gr("sun", false, "moon"), "gr:sun<moon"},
      {"gr:a<b>c", K::direccion_gr("a<b", true, "c"), "gr:a<b>c"},  // ">" is looked for first
      {"v90:sun-mars", K::vector("mars", 90, "sun"), "v90:mars-sun"},
      {"v 0180 : venus - mars", K::vector("mars", 180, "venus"), "v180:mars-venus"},
      {"v+0:a-b-c", K::vector("a", 0, "b-c"), "v0:a-b-c"},
      {"venus·virgo", K::planeta_signo("venus", "virgo"), "venus·virgo"},  // v without ":"
      {"venus@c2", {K::PlanetaCasa{"venus", 2}}, "venus@c2"},
      {"asc:mars@c4", {K::Ascensional{"mars", std::nullopt, 4}}, "asc:mars@c4"},
      {"asc:mars·leo", {K::Ascensional{"mars", "leo", std::nullopt}}, "asc:mars·leo"},
      {"asc: mars / leo", {K::Ascensional{"mars", "leo", std::nullopt}}, "asc:mars·leo"},
      {"mars·leo@c6", K::planeta_signo("mars", "leo@c6"), "mars·leo@c6"},  // "·" wins over "@c"
      {"mars/leo·x", K::planeta_signo("mars/leo", "x"), "mars/leo·x"},   // "·" first, anywhere
  };
  for (const ReadCase& c : cases) {
    const auto read = CombinacionId::from_str(c.text);
    // This has to be an ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(read.has_value()) << c.text << ": " << read.error();
    EXPECT_EQ(*read, c.key) << c.text;
    EXPECT_EQ(display(*read), c.written) << c.text;
    // The text form must be a fixed point: what display writes has to name the same key when
    // parsed, or a saved key would change on loading.
    const auto again = CombinacionId::from_str(display(*read));
    ASSERT_TRUE(again.has_value()) << c.text;
    EXPECT_EQ(*again, *read) << c.text;
  }
}

TEST(Combinacion, MessagesQuoteTheTrimmedText) {
  // The degrees are checked in two stages. Text that is not an unsigned number fitting in 16 bits
  // gives "sin grados", so 65536 lands there, one past the largest value. A number that fits but
  // is no multiple of 15 up to 180, such as 100 or 195, gets the longer message. For the ambiguous
  // rows, take "v90:b-a-c": it splits into "b" and "a-c", sorting puts "a-c" first, and the
  // written "v90:a-c-b" would read as "a" and "c-b".
  const std::pair<const char*, const char*> cases[] = {
      {"  *  ", "planeta sin nombre en '*'"},
      {"gr:sun-moon", "contacto GR sin dirección en 'gr:sun-moon'"},
      {"vx:a-b", "vector sin grados en 'vx:a-b'"},
      {"v-15:a-b", "vector sin grados en 'v-15:a-b'"},
      {"v:a-b", "vector sin grados en 'v:a-b'"},
      {"v65536:a-b", "vector sin grados en 'v65536:a-b'"},
      {"v100:a-b", "el vector 100 no es uno de los trece del sistema (múltiplos de 15 hasta 180): 'v100:a-b'"},
      {"v195:a-b", "el vector 195 no es uno de los trece del sistema (múltiplos de 15 hasta 180): 'v195:a-b'"},
      {"v90:mars", "vector sin sus dos extremos en 'v90:mars'"},
      {"asc:mars@cx", "casa ascensional inválida en 'asc:mars@cx'"},
      {"asc:mars", "posición ascensional incompleta en 'asc:mars'"},
      {"@c256", "casa inválida en '@c256'"},
      {"mars@c-6", "casa inválida en 'mars@c-6'"},
      {"mars@c", "casa inválida en 'mars@c'"},
      {"mars@c+", "casa inválida en 'mars@c+'"},
      {"mars@c6x", "casa inválida en 'mars@c6x'"},
      {"mars square", "combinación no reconocida: 'mars square'"},
      {"mars square saturn now", "combinación no reconocida: 'mars square saturn now'"},
      {"", "combinación no reconocida: ''"},
      {" \t ", "combinación no reconocida: ''"},
      {"GR:sun>moon", "combinación no reconocida: 'GR:sun>moon'"},  // prefixes are lower case only
      // Parts that would be written into another key: a promisor ending in
      // "<" makes "<>" (a contact), an end sorted first that starts a prefix.
      {"gr:a< >b", "combinación ambigua en 'gr:a< >b': se escribiría 'gr:a<>b', que se lee como otra"},
      {"b sq *a", "combinación ambigua en 'b sq *a': se escribiría '*a sq b', que se lee como otra"},
      {"z sq gr:a>c", "combinación ambigua en 'z sq gr:a>c': se escribiría 'gr:a>c sq z', que se lee como otra"},
      {"v90:b-a-c", "combinación ambigua en 'v90:b-a-c': se escribiría 'v90:a-c-b', que se lee como otra"},
      {"ASC:mars", "combinación no reconocida: 'ASC:mars'"},
  };
  for (const auto& [text, message] : cases) {
    const auto read = CombinacionId::from_str(text);
    ASSERT_FALSE(read.has_value()) << text;
    // The whole message is compared, so a change of wording in the parser has to be made in this
    // table too.
    EXPECT_EQ(read.error(), message) << text;
  }
}

TEST(Combinacion, ConstructorsAndEquality) {
  // Ends in byte order: the shorter text is the lesser when one is a prefix,
  // and bytes compare unsigned ("é" after "z").
  EXPECT_EQ(K::aspecto("saturn", "square", "mars"), K::aspecto("mars", "square", "saturn"));
  // "mars" is a prefix of "marsh", so it sorts first although it was passed last.
  EXPECT_EQ(std::get<K::Aspecto>(K::aspecto("marsh", "trine", "mars").value).extremo_a, "mars");
  // In UTF-8 "é" starts with byte 0xC3, above "z" at 0x7A. A comparison of signed chars would see
  // a negative value and put it first.
  EXPECT_EQ(std::get<K::Aspecto>(K::aspecto("\u00E9", "trine", "z").value).extremo_a, "z");
  // The multiple-of-15 rule belongs to the parser alone. A key built here with 100 degrees can be
  // displayed, but from_str refuses its text.
  EXPECT_EQ(std::get<K::Vector>(K::vector("sun", 100, "mars").value).grados, 100);  // unchecked
  EXPECT_EQ(display(K::vector("sun", 100, "mars")), "v100:mars-sun");
  // The GR forms and the planet·sign key keep their order.
  EXPECT_NE(K::direccion_gr("sun", true, "moon"), K::direccion_gr("moon", true, "sun"));
  // The direction is part of the key, so the same two names with the flag flipped make a different
  // one.
  EXPECT_NE(K::direccion_gr("sun", true, "moon"), K::direccion_gr("sun", false, "moon"));
  EXPECT_NE(K::planeta_signo("mars", "virgo"), K::planeta_signo("virgo", "mars"));
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_NE((K{K::ContactoGr{"mars", "sun"}}), (K{K::ContactoGr{"sun", "mars"}}));
  // Same texts, different variants.
  EXPECT_NE((K{K::Planeta{"mars"}}), (K{K::Ascensional{"mars", std::nullopt, std::nullopt}}));
  // The house counts in equality even when a sign is present, although display leaves it out. Both
  // of these keys are written "asc:mars·leo", so distinct keys can share one text.
  EXPECT_NE((K{K::Ascensional{"mars", "leo", std::nullopt}}), (K{K::Ascensional{"mars", "leo", 1}}));

  // Texts are stored as given: no folding.
  EXPECT_EQ(display(K::planeta_signo("Marte", "Virgo")), "Marte·Virgo");
  // An ascensional key with neither part writes the planet alone (and does
  // not read back); with both, the sign wins.
  EXPECT_EQ(display(K{K::Ascensional{"mars", std::nullopt, std::nullopt}}), "asc:mars");
  // House 5 is lost in the text, and reading it back gives a key with the sign alone.
  EXPECT_EQ(display(K{K::Ascensional{"mars", "leo", 5}}), "asc:mars·leo");
}

}  // namespace
