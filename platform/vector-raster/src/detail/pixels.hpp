#pragma once
// Pixel conversions and the passes Cairo lacks.

#include <cairo.h>

#include <cstdint>
#include <map>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"
#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_scene/paint.hpp"

namespace platform_vector_raster::detail {

// Cairo's native-endian ARGB32 (premultiplied) into R, G, B, A bytes.
void argb32_to_rgba(const std::uint8_t* argb, int stride, Pixmap& out);
// The same for a w × h piece, into `out` at (x, y).
void argb32_to_rgba_at(const std::uint8_t* argb, int stride, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                       std::uint32_t h, Pixmap& out);

// An A8 surface of the group's size whose alpha is the luminance of the
// group's premultiplied pixels, 0.2125 R + 0.7154 G + 0.0721 B without
// linearisation (as SVG masks are computed by librsvg), times `alpha`. The
// device offset is the group's; a missing or empty group gives a transparent
// 1×1 mask. The caller destroys it.
cairo_surface_t* luminance_to_alpha(cairo_surface_t* group, float alpha);

// The rounded rectangle under `xf` rasterised as coverage with a margin of
// 3σ (σ scaled by the transform), blurred by a separable Gaussian, then used
// as a mask of `color` in device space.
void draw_blurred_rounded_rect(cairo_t* cr, const platform_geometry::Affine& xf,
                               const platform_geometry::Rect& rect, double radius, double sigma,
                               std::uint32_t target_w, std::uint32_t target_h,
                               platform_vector_scene::Color color);

// Images converted to premultiplied ARGB32 once per identifier.
class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  ~ImageCache();

  // Borrowed: valid until forget() of its identifier or the cache's end.
  cairo_surface_t* surface(const platform_vector_scene::ImageData& image);
  void forget(std::uint64_t id);

 private:
  std::map<std::uint64_t, cairo_surface_t*> surfaces_;
};

}  // namespace platform_vector_raster::detail
