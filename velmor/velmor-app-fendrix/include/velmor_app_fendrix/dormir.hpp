#pragma once
// velmor_app_fendrix::dormir — what survives a sleep: the open tabs (key and
// chart), the active and comparison tabs, zoom, pan and dial rotation.
//
//   dormir(m)      the state as bytes in a std::string; "" (no state) while a
//                  dialog is open or a rename is under way. Never "" otherwise:
//                  the version alone takes a byte
//   leer(bytes)    the state, or none: undecodable bytes, a version other than
//                  1, no tab, or a chart that does not read. Bytes after the
//                  record are ignored
//   aplicar(m, s)  on a freshly started model: the tabs rebuilt and computed,
//                  the comparison tab kept when it names one of them, the
//                  smaller of the saved active tab and the last one activated,
//                  then pan, zoom and dial rotation
//
// Encoding, no header and no padding: unsigned LEB128 integers (at most 5
// bytes for 32 bits, 10 for 64, no bits beyond the width), option bytes 0 or
// 1, length-prefixed UTF-8 texts and byte strings, little-endian IEEE 754
// floats. In order: version (u32, 1), active tab (u64), the tabs (count, then
// each optional key and the chart's compact JSON), comparison tab (optional
// u64), zoom, pan x, pan y, dial rotation (f32).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::dormir {

inline constexpr std::uint32_t kVersion = 1;

struct Leida {
  std::optional<std::uint64_t> partner_tab{};
  std::vector<std::pair<std::optional<std::string>, velmor_model::Chart>> tabs{};
  std::uint64_t active_tab = 0;
  float zoom = 1.0f;
  std::array<float, 2> pan{};
  float dial_rot = 0.0f;
  bool operator==(const Leida&) const = default;
};

std::string dormir(const model::Model& m);
std::optional<Leida> leer(std::string_view bytes);
void aplicar(model::Model& m, Leida state);

}  // namespace velmor_app_fendrix::dormir
