#pragma once
// velmor_corpus — the records through which a chart reaches the corpus.
//
//   Colocacion       one body where it stands: its key ("sun", "north_node"),
//                    its sign key ("aries" … "pisces") and its house, 1 … 12,
//                    0 when the chart gives it none
//   AspectoEnCarta   one aspect between two bodies, ends in the chart's order,
//                    no orb

#include <cstdint>
#include <string>

namespace velmor_corpus {

struct Colocacion {
  std::string cuerpo{};
  std::string signo{};
  std::uint8_t casa = 0;

  bool operator==(const Colocacion&) const = default;
};

struct AspectoEnCarta {
  std::string cuerpo_a{};
  std::string aspecto{};
  std::string cuerpo_b{};

  bool operator==(const AspectoEnCarta&) const = default;
};

}  // namespace velmor_corpus
