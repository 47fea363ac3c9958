#pragma once
// velmor_engine::dignity — essential dignities of the seven classical planets.
//
//   Dignity                        Domicile 0, Exaltation 1, Detriment 2, Fall 3, Peregrine 4
//   essential_dignity(body, sign)  body index (0 Sun … 6 Saturn; others Peregrine),
//                                  sign index 0 Aries … 11 Pisces, taken modulo 12
//   dignity_mark(d)                "+", "·", "−" (U+2212), "*"; none for Peregrine
//
// Rulerships and exaltations are Ptolemy's (Tetrabiblos I.17–19). The tests run
// domicile, detriment, exaltation, fall and the first match wins, so Mercury
// in Virgo is in domicile and Mercury in Pisces in detriment.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmor_engine {

enum class Dignity : std::uint8_t { Domicile = 0, Exaltation = 1, Detriment = 2, Fall = 3, Peregrine = 4 };

}  // namespace velmor_engine

namespace velmor_engine::dignity {

Dignity essential_dignity(std::uint8_t body_index, std::uint8_t sign_index);

std::optional<std::string_view> dignity_mark(Dignity dignity);

}  // namespace velmor_engine::dignity
