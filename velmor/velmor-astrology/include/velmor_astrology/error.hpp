#pragma once
// velmor_astrology::error — the one error of the astrology library.
//
//   AstrologyErrorKind            Sky, HouseSystemUnavailable, BodyUnavailable
//   AstrologyError::sky(e)        a sky-session error, kept whole
//   AstrologyError::house_system_unavailable(reason)   the house routine's fixed text
//   AstrologyError::body_unavailable(text)
//   display(e)                    "sky-layer error: …", "house system unavailable here: …",
//                                 "body could not be computed: …"
//   debug(e)                      Sky(<sky debug>), HouseSystemUnavailable("…"), BodyUnavailable("…")
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_sky/error.hpp"

namespace velmor_astrology::error {

enum class AstrologyErrorKind : std::uint8_t {
  Sky = 0,
  HouseSystemUnavailable = 1,
  BodyUnavailable = 2,
};

std::string_view to_string(AstrologyErrorKind kind);

struct AstrologyError {
  AstrologyErrorKind kind = AstrologyErrorKind::BodyUnavailable;
  std::string message;                          // the two text kinds
  std::optional<velmor_sky::SkyError> sky_error; // Sky only

  static AstrologyError sky(velmor_sky::SkyError error);
  static AstrologyError house_system_unavailable(std::string_view reason);
  static AstrologyError body_unavailable(std::string_view text);
};

std::string display(const AstrologyError& error);
std::string debug(const AstrologyError& error);

}  // namespace velmor_astrology::error

namespace velmor_astrology {
using error::AstrologyError;
}  // namespace velmor_astrology
