#pragma once
// marca — the brand's three marks and its wallpaper as PNG bytes, each
// replaceable by a file of the same name in a per-user directory.
//
//   Brand                 tessar 0, quillon 1, mivo 2 (one byte)
//   Brand::name()         "tessar", "quillon", "mivo": the file stem
//   Brand::image()        the mark's PNG: the override file's bytes, else the built-in
//   wallpaper()           the wallpaper's PNG, the same way ("wallpaper.png")
//   override_dir()        DORVENKA_MARCA as given (even empty), else
//                         <config home>/dorvenka/marca, else none
//   Asset                 bytes read from a file, or a view of the built-in bytes
//
// Lookups never fail and cache nothing: the directory is found again on
// every call, and any failure to read the file (missing, unreadable, a
// directory of that name) gives the built-in asset silently. Bytes read from
// an override file are handed out unchecked; decoding is the caller's
// business. The built-in images come from marca::anim at build time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace marca {

// Owned bytes of an override file, or the built-in bytes, which live as long
// as the program.
class Asset {
 public:
  static Asset built_in(std::span<const std::uint8_t> bytes) { return Asset(bytes); }
  static Asset owned(std::vector<std::uint8_t> bytes) { return Asset(std::move(bytes)); }

  std::span<const std::uint8_t> bytes() const {
    return owned_ ? std::span<const std::uint8_t>(*owned_) : view_;
  }

 private:
  explicit Asset(std::span<const std::uint8_t> v) : view_(v) {}
  explicit Asset(std::vector<std::uint8_t> v) : owned_(std::move(v)) {}
  std::span<const std::uint8_t> view_;
  std::optional<std::vector<std::uint8_t>> owned_;
};

class Brand {
 public:
  enum Value : std::uint8_t { Tessar = 0, Quillon = 1, Mivo = 2 };
  constexpr Brand(Value v) : v_(v) {}  // NOLINT: a Brand is its value
  constexpr operator Value() const { return v_; }

  std::string_view name() const;
  Asset image() const;
  // The built-in PNG alone, whatever the override directory holds.
  std::span<const std::uint8_t> built_in() const;

 private:
  Value v_;
};

std::optional<std::filesystem::path> override_dir();
Asset wallpaper();
std::span<const std::uint8_t> built_in_wallpaper();

}  // namespace marca
