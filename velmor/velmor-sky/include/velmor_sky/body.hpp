#pragma once
// velmor_sky::body — the 22 bodies a chart may hold.
//
//   Body                      one byte; the index is the stored value and the table order
//   BodyKind                  Planet, LunarPoint, Asteroid
//   display_name(b)           "Sun", "Mean Node", … (chart messages, aspect ordering)
//   debug_name(b)             the enumerator's name: "TrueNode"
//   kind(b)                   which backend path serves the body
//   spk_id(b)                 JPL/NAIF code; none for the lunar points
//   kEarthSpkId               399, the centre of every apparent position
//
// Planets from Mercury outwards are their system barycentres (NAIF 1–9);
// asteroids use the 2000000 + number convention of JPL small-body kernels.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_sky::body {

enum class Body : std::uint8_t {
  Sun = 0,
  Moon = 1,
  Mercury = 2,
  Venus = 3,
  Mars = 4,
  Jupiter = 5,
  Saturn = 6,
  Uranus = 7,
  Neptune = 8,
  Pluto = 9,
  MeanNode = 10,
  TrueNode = 11,
  MeanLilith = 12,
  TrueLilith = 13,
  Ceres = 14,
  Pallas = 15,
  Juno = 16,
  Vesta = 17,
  Chiron = 18,
  Pholus = 19,
  Eris = 20,
  Sedna = 21,
};

inline constexpr std::size_t kBodyCount = 22;

enum class BodyKind : std::uint8_t { Planet = 0, LunarPoint = 1, Asteroid = 2 };

inline constexpr std::int32_t kEarthSpkId = 399;

// Every body in index order.
const std::array<Body, kBodyCount>& all_bodies();

std::string_view display_name(Body body);
std::string_view debug_name(Body body);
BodyKind kind(Body body);
std::optional<std::int32_t> spk_id(Body body);

// display(b) is the display name, debug(b) the enumerator's name.
std::string display(Body body);
std::string debug(Body body);

}  // namespace velmor_sky::body
