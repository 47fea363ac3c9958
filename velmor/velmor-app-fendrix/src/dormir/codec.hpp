/*
 * Packs integers in groups of seven bits, low group first, floats as four bytes, and strings as a
 * length followed by their bytes. Nothing in the output marks a field's type, so the fields must
 * be read in the order they were written. The reads share one position, and an empty optional
 * means truncated or malformed input. A failed read may already have consumed bytes, so decoding
 * should end there.
 */
#pragma once
// The sleep state's byte codec: a writer that appends and a reader that
// stops at the first malformed field.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform_unicode/utf8.hpp"

namespace velmor_app_fendrix::dormir::codec {

class Escritor {
 public:
  void u(std::uint64_t v) {
    // The body runs once even for zero, which takes one byte. 300 becomes 0xAC 0x02: the low seven
    // bits 0x2C with the continuation bit set, then 2.
    do {
      auto byte = static_cast<unsigned char>(v & 0x7f);
      v >>= 7;
      if (v != 0) byte |= 0x80;
      out_.push_back(static_cast<char>(byte));
    } while (v != 0);
  }
  void opcion(bool present) { out_.push_back(present ? '\1' : '\0'); }
  void bytes(std::string_view b) {
    u(b.size());
    out_.append(b);
  }
  void f32(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    // Shifting, not copying memory, fixes the low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  }
  std::string tomar() && { return std::move(out_); }

 private:
  std::string out_;
};

class Lector {
 public:
  explicit Lector(std::string_view in) : in_(in) {}

  // `bits` is 32 or 64: at most ceil(bits / 7) bytes, and the last one may
  // carry no bit beyond the width.
  std::optional<std::uint64_t> u(unsigned bits) {
    const unsigned max_bytes = (bits + 6) / 7;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < max_bytes; ++i) {
      if (pos_ >= in_.size()) return std::nullopt;
      const auto byte = static_cast<unsigned char>(in_[pos_++]);
      const unsigned shift = 7 * i;
      const std::uint64_t group = byte & 0x7fu;
      // For 32 bits the fifth byte has shift 28 and room for 4 bits, so a group above 0x0F is
      // refused instead of losing its high bits.
      if (shift + 7 > bits && (group >> (bits - shift)) != 0) return std::nullopt;
      v |= group << shift;
      if ((byte & 0x80u) == 0) return v;
    }
    return std::nullopt;  // a continuation bit on the last byte the width allows
  }
  std::optional<bool> opcion() {
    if (pos_ >= in_.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(in_[pos_++]);
    if (byte > 1) return std::nullopt;
    return byte == 1;
  }
  std::optional<std::string_view> bytes() {
    const auto n = u(64);
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + *n could for a
    // huge length. The view returned points into the input and is good while that buffer lives.
    if (!n || *n > in_.size() - pos_) return std::nullopt;
    const auto out = in_.substr(pos_, static_cast<std::size_t>(*n));
    pos_ += static_cast<std::size_t>(*n);
    return out;
  }
  std::optional<std::string> texto() {
    const auto b = bytes();
    if (!b || !platform_unicode::is_well_formed_utf8(*b)) return std::nullopt;
    return std::string(*b);
  }
  std::optional<float> f32() {
    if (in_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<unsigned char>(in_[pos_ + i])} << (8 * i);
    pos_ += 4;
    return std::bit_cast<float>(bits);
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace velmor_app_fendrix::dormir::codec
