// Constructors and the short text form of combination keys.

#include <fmt/format.h>

#include "platform_base/overloaded.hpp"
#include "velmor_corpus/combinacion.hpp"

namespace velmor_corpus {

CombinacionId CombinacionId::planeta_signo(std::string_view planeta, std::string_view signo) {
  return {PlanetaSigno{std::string(planeta), std::string(signo)}};
}

// Aspects have no direction, so the ends are put in byte order before the key is built: Sol and
// Luna, given in either order, both end up with Luna as extremo_a. Without this, equality between
// keys would miss passages filed with the ends reversed.
CombinacionId CombinacionId::aspecto(std::string_view extremo, std::string_view aspecto, std::string_view otro) {
  // string_view compares by char_traits<char>, that is by unsigned bytes.
  if (otro < extremo) std::swap(extremo, otro);
  return {Aspecto{std::string(extremo), std::string(aspecto), std::string(otro)}};
}

CombinacionId CombinacionId::vector(std::string_view extremo, std::uint16_t grados, std::string_view otro) {
  if (otro < extremo) std::swap(extremo, otro);
  return {Vector{std::string(extremo), grados, std::string(otro)}};
}

// Unlike aspecto and vector, the ends keep the order given, because promisor and natal play
// different parts and swapping them would name another direction.
CombinacionId CombinacionId::direccion_gr(std::string_view promisor, bool directa, std::string_view natal) {
  return {DireccionGr{std::string(promisor), directa, std::string(natal)}};
}

// Each kind of key has its own separators, and from_str reads the same ones back, so a change here
// needs its match in the parser. A vector of 90 between Luna and Sol gives "v90:Luna-Sol".
std::string display(const CombinacionId& key) {
  using K = CombinacionId;
  return std::visit(
      platform_base::Overloaded{
          [](const K::PlanetaSigno& k) { return fmt::format("{}·{}", k.planeta, k.signo); },
          [](const K::PlanetaCasa& k) { return fmt::format("{}@c{}", k.planeta, k.casa); },
          [](const K::Casa& k) { return fmt::format("@c{}", k.casa); },
          [](const K::Planeta& k) { return fmt::format("*{}", k.planeta); },
          [](const K::Aspecto& k) { return fmt::format("{} {} {}", k.extremo_a, k.aspecto, k.extremo_b); },
          [](const K::DireccionGr& k) {
            return fmt::format("gr:{}{}{}", k.promisor, k.directa ? ">" : "<", k.natal);
          },
          [](const K::ContactoGr& k) { return fmt::format("gr:{}<>{}", k.extremo_a, k.extremo_b); },
          [](const K::Vector& k) { return fmt::format("v{}:{}-{}", k.grados, k.extremo_a, k.extremo_b); },
          [](const K::Ascensional& k) {
            // A sign hides a house: with both set, the house is not written, and comprobada then
            // refuses the key as ambiguous.
            if (k.signo) return fmt::format("asc:{}·{}", k.planeta, *k.signo);
            if (k.casa) return fmt::format("asc:{}@c{}", k.planeta, *k.casa);
            return fmt::format("asc:{}", k.planeta);
          },
      },
      key.value);
}

}  // namespace velmor_corpus
