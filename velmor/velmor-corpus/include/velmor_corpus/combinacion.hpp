#pragma once
// velmor_corpus::CombinacionId — what a passage of the interpretation corpus
// speaks of: a planet in a sign or house, a house, a planet, an aspect, a GR
// direction, contact or vector, or an ascensional position.
//
//   CombinacionId::planeta_signo(p, s)     p·s, parts as given
//   CombinacionId::aspecto(a, k, b)        the ends in byte order: one key for
//                                          "mars square saturn" and "saturn square mars"
//   CombinacionId::vector(a, g, b)         the ends in byte order, degrees unchecked
//   CombinacionId::direccion_gr(p, d, n)   parts as given
//   CombinacionId::comprobada(k)           k when it can be written and read back
//                                          as itself, else a message quoting its
//                                          text form; the checked form of every
//                                          constructor above and of the variants
//                                          built directly (Planeta{""} and an
//                                          Ascensional with neither sign nor house
//                                          are refused, so are parts holding a
//                                          separator that moves the split:
//                                          "a·b" as a planet, "a<" as a promisor,
//                                          "a b" as an aspect's end, and parts
//                                          that are not well-formed UTF-8)
//   CombinacionId::from_str(text)          the short text form read back, or the
//                                          parser's Spanish message; a text that
//                                          is not well-formed UTF-8 is refused,
//                                          and so is a key whose display would
//                                          read as another key ("gr:a< >b",
//                                          "b sq *a"), so from_str(display(k)) == k
//                                          and comprobada(k) holds for every key read
//   display(key)                           the short text form ("mars·virgo",
//                                          "mars@c6", "@c6", "*mars", "gr:sun>moon",
//                                          "gr:sun<>moon", "v90:mars-sun", "asc:mars·leo")
//
// Parts are free text, stored unchanged (no case or accent folding). The
// constructors check nothing: keys built from a chart's identifiers are only
// looked up; a key that is to be written goes through comprobada (the corpus
// writer does it for every passage). Keys are only ever compared for
// equality: same variant, texts byte for byte.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor_corpus {

struct CombinacionId {
  struct PlanetaSigno {
    std::string planeta;
    std::string signo;
    bool operator==(const PlanetaSigno&) const = default;
  };
  struct PlanetaCasa {
    std::string planeta{};
    std::uint8_t casa = 0;
    bool operator==(const PlanetaCasa&) const = default;
  };
  struct Casa {
    std::uint8_t casa = 0;
    bool operator==(const Casa&) const = default;
  };
  struct Planeta {
    std::string planeta{};
    bool operator==(const Planeta&) const = default;
  };
  struct Aspecto {  // extremo_a ≤ extremo_b in byte order when built by aspecto()
    std::string extremo_a{};
    std::string aspecto{};
    std::string extremo_b{};
    bool operator==(const Aspecto&) const = default;
  };
  struct DireccionGr {  // promisor directed to the natal point; converse when !directa
    std::string promisor{};
    bool directa = false;
    std::string natal{};
    bool operator==(const DireccionGr&) const = default;
  };
  struct ContactoGr {  // both halves of a contact; the order is kept
    std::string extremo_a{};
    std::string extremo_b{};
    bool operator==(const ContactoGr&) const = default;
  };
  struct Vector {  // one of the GR system's vectors between two ends
    std::string extremo_a{};
    std::uint16_t grados = 0;
    std::string extremo_b{};
    bool operator==(const Vector&) const = default;
  };
  struct Ascensional {  // the text form prefers the sign when both are set
    std::string planeta{};
    std::optional<std::string> signo{};
    std::optional<std::uint8_t> casa{};
    bool operator==(const Ascensional&) const = default;
  };

  // The variant index is the key's kind, 0 PlanetaSigno … 8 Ascensional.
  std::variant<PlanetaSigno, PlanetaCasa, Casa, Planeta, Aspecto, DireccionGr, ContactoGr, Vector, Ascensional>
      value{};

  static CombinacionId planeta_signo(std::string_view planeta, std::string_view signo);
  static CombinacionId aspecto(std::string_view extremo, std::string_view aspecto, std::string_view otro);
  static CombinacionId vector(std::string_view extremo, std::uint16_t grados, std::string_view otro);
  static CombinacionId direccion_gr(std::string_view promisor, bool directa, std::string_view natal);

  // "combinación con UTF-8 mal formado: '{}'", "combinación ilegible: '{}'
  // no se lee ({parser's message})" or "combinación ambigua: '{}' se lee como
  // otra", quoting the key's text form (ill-formed bytes shown as U+FFFD).
  static std::expected<CombinacionId, std::string> comprobada(CombinacionId key);

  // The text is trimmed of Unicode white space first; every message quotes
  // the trimmed text between single quotes (ill-formed bytes as U+FFFD).
  static std::expected<CombinacionId, std::string> from_str(std::string_view text);

  bool operator==(const CombinacionId&) const = default;
};

std::string display(const CombinacionId& key);

}  // namespace velmor_corpus
