#pragma once
// velmor_sky::error — the one error of the sky library.
//
//   SkyErrorKind            the seven kinds, in their fixed order
//   SkyError::invalid_civil_time(text) … named constructors, one per kind
//   SkyError::ephemeris_text(text)     a text of the session's own (obliquity,
//                                      observer place, sidereal time) carried as
//                                      the backend's free-text error
//   display(e)              "invalid civil time: …", "ephemeris backend failed: …", …
//   debug(e)                InvalidCivilTime("…"), Time(<time debug>),
//                           UnsupportedBody { body: TrueNode, reason: "…" }, SpkRequired
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmor_sky/body.hpp"
#include "velmor_time/errors.hpp"
#include "velmor_validation/oracle.hpp"

namespace velmor_sky::error {

enum class SkyErrorKind : std::uint8_t {
  InvalidCivilTime = 0,
  InvalidIso8601 = 1,
  Time = 2,             // carries a TimeError
  Ephemeris = 3,        // carries an OracleError
  UnsupportedBody = 4,  // carries the body and a fixed reason
  ObserverRequired = 5,
  SpkRequired = 6,
};

std::string_view to_string(SkyErrorKind kind);

struct SkyError {
  SkyErrorKind kind = SkyErrorKind::InvalidCivilTime;
  std::string message;  // InvalidCivilTime, InvalidIso8601; the reason of UnsupportedBody
  std::optional<velmor_time::TimeError> time;                    // Time only
  std::optional<velmor_validation::oracle::OracleError> backend; // Ephemeris only
  body::Body body = body::Body::Sun;                             // UnsupportedBody only

  static SkyError invalid_civil_time(std::string_view text);
  static SkyError invalid_iso8601(std::string_view text);
  static SkyError from_time(velmor_time::TimeError error);
  static SkyError from_backend(velmor_validation::oracle::OracleError error);
  static SkyError ephemeris_text(std::string_view text);
  static SkyError unsupported_body(body::Body body, std::string_view reason);
  static SkyError observer_required();
  static SkyError spk_required();
};

std::string display(const SkyError& error);
std::string debug(const SkyError& error);

}  // namespace velmor_sky::error

namespace velmor_sky {
using error::SkyError;
}  // namespace velmor_sky
