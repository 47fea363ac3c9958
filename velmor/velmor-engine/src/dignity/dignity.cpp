#include "velmor_engine/dignity.hpp"

#include <array>

namespace velmor_engine::dignity {

namespace {

enum Sign : std::uint8_t { Ari, Tau, Gem, Can, Leo, Vir, Lib, Sco, Sag, Cap, Aqu, Pis, None = 0xFF };

// Two domiciles (the luminaries have one) and their opposite signs; one
// exaltation and the opposite fall. Rows by body index, Sun … Saturn.
struct Row {
  std::array<Sign, 2> domicile;
  std::array<Sign, 2> detriment;
  Sign exaltation;
  Sign fall;
};

constexpr std::array<Row, 7> kRows = {{
    {{Leo, None}, {Aqu, None}, Ari, Lib},  // Sun
    {{Can, None}, {Cap, None}, Tau, Sco},  // Moon
    {{Gem, Vir}, {Sag, Pis}, Vir, Pis},    // Mercury
    {{Tau, Lib}, {Sco, Ari}, Pis, Vir},    // Venus
    {{Ari, Sco}, {Lib, Tau}, Cap, Can},    // Mars
    {{Sag, Pis}, {Gem, Vir}, Can, Cap},    // Jupiter
    {{Cap, Aqu}, {Can, Leo}, Lib, Ari},    // Saturn
}};

// Marks in Dignity order; Peregrine has none.
constexpr std::array<std::string_view, 4> kMarks = {"+", "·", "−", "*"};

bool holds(const std::array<Sign, 2>& signs, std::uint8_t sign) { return signs[0] == sign || signs[1] == sign; }

}  // namespace

Dignity essential_dignity(std::uint8_t body_index, std::uint8_t sign_index) {
  if (body_index >= kRows.size()) return Dignity::Peregrine;
  const Row& row = kRows[body_index];
  const std::uint8_t sign = sign_index % 12;
  if (holds(row.domicile, sign)) return Dignity::Domicile;
  if (holds(row.detriment, sign)) return Dignity::Detriment;
  if (row.exaltation == sign) return Dignity::Exaltation;
  if (row.fall == sign) return Dignity::Fall;
  return Dignity::Peregrine;
}

std::optional<std::string_view> dignity_mark(Dignity dignity) {
  const auto i = static_cast<std::size_t>(dignity);
  if (i >= kMarks.size()) return std::nullopt;
  return kMarks[i];
}

}  // namespace velmor_engine::dignity
