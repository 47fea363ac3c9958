/*
 * Answers every query about a body (its two names, its kind, its SPK code) from one constant table
 * indexed by the enumerator's value. The queries share a single row lookup, and the list of all
 * bodies is built at compile time from the same indices. Nothing here changes at run time, so any
 * thread may read it.
 */
#include "velmor_sky/body.hpp"

namespace velmor_sky::body {

namespace {

// A new body needs its row at the position of its enumerator's value: a surplus row fails to
// compile, but a missing one silently leaves an empty row at the end.
struct BodyRow {
  std::string_view debug;
  std::string_view display;
  BodyKind kind;
  std::int32_t spk;  // 0: no SPK representation
};

// One row per enumerator, in index order. NAIF codes of the JPL numbering.
constexpr std::array<BodyRow, kBodyCount> kRows = {{
    {"Sun", "Sun", BodyKind::Planet, 10},
    {"Moon", "Moon", BodyKind::Planet, 301},
    {"Mercury", "Mercury", BodyKind::Planet, 1},
    {"Venus", "Venus", BodyKind::Planet, 2},
    {"Mars", "Mars", BodyKind::Planet, 4},
    {"Jupiter", "Jupiter", BodyKind::Planet, 5},
    {"Saturn", "Saturn", BodyKind::Planet, 6},
    {"Uranus", "Uranus", BodyKind::Planet, 7},
    {"Neptune", "Neptune", BodyKind::Planet, 8},
    {"Pluto", "Pluto", BodyKind::Planet, 9},
    {"MeanNode", "Mean Node", BodyKind::LunarPoint, 0},
    {"TrueNode", "True Node", BodyKind::LunarPoint, 0},
    {"MeanLilith", "Mean Lilith", BodyKind::LunarPoint, 0},
    {"TrueLilith", "True Lilith", BodyKind::LunarPoint, 0},
    {"Ceres", "Ceres", BodyKind::Asteroid, 2000001},
    {"Pallas", "Pallas", BodyKind::Asteroid, 2000002},
    {"Juno", "Juno", BodyKind::Asteroid, 2000003},
    {"Vesta", "Vesta", BodyKind::Asteroid, 2000004},
    {"Chiron", "Chiron", BodyKind::Asteroid, 2002060},
    {"Pholus", "Pholus", BodyKind::Asteroid, 2005145},
    {"Eris", "Eris", BodyKind::Asteroid, 2136199},
    {"Sedna", "Sedna", BodyKind::Asteroid, 2090377},
}};

// The index is unchecked, so body must be one of the enumerators.
const BodyRow& row(Body body) { return kRows[static_cast<std::size_t>(body)]; }

// Casting 0 … kBodyCount − 1 back to Body relies on enumerators that run from 0 without gaps.
constexpr std::array<Body, kBodyCount> make_all() {
  std::array<Body, kBodyCount> out{};
  for (std::size_t i = 0; i < kBodyCount; ++i) out[i] = static_cast<Body>(i);
  return out;
}
constexpr std::array<Body, kBodyCount> kAll = make_all();

}  // namespace

const std::array<Body, kBodyCount>& all_bodies() { return kAll; }

std::string_view display_name(Body body) { return row(body).display; }
std::string_view debug_name(Body body) { return row(body).debug; }
BodyKind kind(Body body) { return row(body).kind; }

// The table's 0 becomes none, so Mean Node has no code, while Chiron gives 2002060.
std::optional<std::int32_t> spk_id(Body body) {
  const std::int32_t id = row(body).spk;
  if (id == 0) return std::nullopt;
  return id;
}

std::string display(Body body) { return std::string(display_name(body)); }
std::string debug(Body body) { return std::string(debug_name(body)); }

}  // namespace velmor_sky::body
