#pragma once
// What a scene paints with.
//
//   Color                 four f32, sRGB, straight alpha, alpha last
//   Mix, Compose          blend modes (compose values are fixed: clear 0 … plus-lighter 13)
//   BlendMode             a mix and a compose; the default is normal source-over
//   Fill                  NonZero 0, EvenOdd 1
//   Blob                  shared immutable bytes with a 64-bit identifier
//   FontData, ImageData   a blob read as a font face / as RGBA8 pixels
//   Extend, ColorSpace, HueDirection, ColorStop, Gradient (linear, radial)
//   ImageQuality, ImageBrush
//   Brush                 a solid colour, a gradient or an image brush

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "platform_geometry/basic.hpp"

namespace platform_vector_scene {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static constexpr Color rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // Alpha multiplied by f (the colour channels stay straight).
  constexpr Color multiply_alpha(float f) const { return {r, g, b, a * f}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

enum class Mix : std::uint8_t {
  Normal = 0, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn,
  HardLight, SoftLight, Difference, Exclusion, Hue, Saturation, Color, Luminosity,
};

// Porter–Duff operators; the numbers are part of the interface (a stored
// compose value 14 therefore means "none" to callers that need such a value).
enum class Compose : std::uint8_t {
  Clear = 0, Copy = 1, Dest = 2, SrcOver = 3, DestOver = 4, SrcIn = 5, DestIn = 6, SrcOut = 7,
  DestOut = 8, SrcAtop = 9, DestAtop = 10, Xor = 11, Plus = 12, PlusLighter = 13,
};

struct BlendMode {
  Mix mix = Mix::Normal;
  Compose compose = Compose::SrcOver;
  friend constexpr bool operator==(const BlendMode&, const BlendMode&) = default;
};

enum class Fill : std::uint8_t { NonZero = 0, EvenOdd = 1 };

// Immutable bytes shared by every copy. Identifiers come from one process-wide
// counter unless the caller gives one (to say "these bytes stand for the same
// pixels as before", or to say the opposite with a new one).
class Blob {
 public:
  Blob() = default;
  static Blob from_vector(std::vector<std::uint8_t> bytes);
  static Blob from_vector(std::vector<std::uint8_t> bytes, std::uint64_t id);
  // Memory that outlives every copy (embedded fonts): nothing is copied.
  static Blob from_static(std::span<const std::uint8_t> bytes);
  static Blob from_static(std::span<const std::uint8_t> bytes, std::uint64_t id);
  // Bytes kept alive by `owner`.
  static Blob from_shared(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes);

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::uint64_t id() const { return id_; }
  static std::uint64_t fresh_id();

 private:
  std::shared_ptr<const void> owner_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t id_ = 0;
};

struct FontData {
  Blob data;
  std::uint32_t index = 0;  // face index in a collection
};

enum class ImageFormat : std::uint8_t { Rgba8 = 0 };
enum class ImageAlphaType : std::uint8_t { Alpha = 0, AlphaPremultiplied = 1 };

struct ImageData {
  Blob data;  // width × height × 4 bytes, rows top to bottom
  ImageFormat format = ImageFormat::Rgba8;
  ImageAlphaType alpha_type = ImageAlphaType::Alpha;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class Extend : std::uint8_t { Pad = 0, Repeat = 1, Reflect = 2 };
// Interpolation spaces of CSS Color 4; stops are always given in sRGB.
enum class ColorSpace : std::uint8_t { Srgb = 0, LinearSrgb, Oklab, Oklch, Hsl, Hwb, Lab, Lch };
enum class HueDirection : std::uint8_t { Shorter = 0, Longer, Increasing, Decreasing };

struct ColorStop {
  float offset = 0.0f;
  Color color;
  friend constexpr bool operator==(const ColorStop&, const ColorStop&) = default;
};

enum class GradientKind : std::uint8_t { Linear = 0, Radial = 1 };

// Linear: from p0 to p1. Radial: from the circle (p0, r0) to the circle (p1, r1).
struct Gradient {
  GradientKind kind = GradientKind::Linear;
  platform_geometry::Point p0, p1;
  float r0 = 0.0f, r1 = 0.0f;
  Extend extend = Extend::Pad;
  ColorSpace interpolation = ColorSpace::Srgb;
  HueDirection hue = HueDirection::Shorter;
  std::vector<ColorStop> stops;

  static Gradient linear(platform_geometry::Point from, platform_geometry::Point to, std::vector<ColorStop> stops) {
    return Gradient{GradientKind::Linear, from, to, 0.0f, 0.0f, Extend::Pad, ColorSpace::Srgb, HueDirection::Shorter,
                    std::move(stops)};
  }
  static Gradient radial(platform_geometry::Point centre, float radius, std::vector<ColorStop> stops) {
    return Gradient{GradientKind::Radial, centre, centre, 0.0f, radius, Extend::Pad, ColorSpace::Srgb,
                    HueDirection::Shorter, std::move(stops)};
  }
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

enum class ImageQuality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

struct ImageBrush {
  ImageData image;
  Extend x_extend = Extend::Pad;
  Extend y_extend = Extend::Pad;
  ImageQuality quality = ImageQuality::Medium;
  float alpha = 1.0f;
};

using Brush = std::variant<Color, Gradient, ImageBrush>;

}  // namespace platform_vector_scene
