#pragma once
// velmor_ephemeris::jpl — JPL kernels: the error both kernel readers return.
//
//   SpkError                 five variants; display() and debug() give its texts
//   SpkError::io / invalid_format / invalid_data / segment_not_found /
//   unsupported_type         named constructors
//
// The readers themselves:
//   velmor_ephemeris/jpl/daf.hpp        DAF container (file record, summary chain, words)
//   velmor_ephemeris/jpl/spk.hpp        SPK segments and states
//   velmor_ephemeris/jpl/chebyshev.hpp  Chebyshev sums and their derivatives

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmor_ephemeris::jpl {

namespace spk_error {
struct Io {
  std::string message;
  bool operator==(const Io&) const = default;
};
struct InvalidFormat {
  std::string message;
  bool operator==(const InvalidFormat&) const = default;
};
struct InvalidData {
  std::string message;
  bool operator==(const InvalidData&) const = default;
};
struct SegmentNotFound {
  std::int32_t body;
  std::int32_t center;
  double epoch;  // TDB Julian date as asked
  bool operator==(const SegmentNotFound&) const = default;
};
struct UnsupportedType {
  std::int32_t data_type;
  std::optional<std::int32_t> body{};    // set when a request met only such a segment
  std::optional<std::int32_t> center{};
  bool operator==(const UnsupportedType&) const = default;
};
}  // namespace spk_error

struct SpkError {
  // The alternatives in this order; the text tables of error.cpp follow it.
  std::variant<spk_error::Io, spk_error::InvalidFormat, spk_error::InvalidData, spk_error::SegmentNotFound,
               spk_error::UnsupportedType>
      value;

  static SpkError io(std::string_view message);
  static SpkError invalid_format(std::string_view message);
  static SpkError invalid_data(std::string_view message);
  static SpkError segment_not_found(std::int32_t body, std::int32_t center, double epoch);
  static SpkError unsupported_type(std::int32_t data_type);
  // "Unsupported SPK type: 3 for body 499 relative to 4": the only segment
  // for the request is of a type the reader does not evaluate.
  static SpkError unsupported_segment(std::int32_t data_type, std::int32_t body, std::int32_t center);

  // The variant when it is one, else nullptr: `if (auto* d = e.as<spk_error::InvalidData>())`.
  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }

  bool operator==(const SpkError&) const = default;
};

// "Invalid SPK data: Array range out of bounds", "Unsupported SPK type: 21", ...
std::string display(const SpkError& error);
// InvalidData("Array range out of bounds"), SegmentNotFound { body: 10, center: 0, epoch: 2451545.0 }
std::string debug(const SpkError& error);

}  // namespace velmor_ephemeris::jpl
