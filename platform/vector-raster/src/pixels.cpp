/*
 * Moves pixels between Cairo's word layout and plain R, G, B, A bytes, and makes the coverage and
 * masks that Cairo has no operator for. Finished bands leave through the ARGB32 conversions, while
 * images enter through a cache that converts each identifier once. Luminance masks and blurred
 * rectangles are computed directly in the bytes of A8 surfaces. Such direct access needs a flush
 * before it and a mark_dirty after writing, or Cairo may work from stale contents.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "detail/pixels.hpp"
#include "detail/region.hpp"

namespace platform_vector_raster::detail {

namespace {

// Cairo's ARGB32 is one native-endian 32-bit word per pixel.
inline std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

// The rectangle must lie inside `out`. Only its own pixels are written, so the raster workers can
// convert separate bands at the same time.
void argb32_to_rgba_at(const std::uint8_t* argb, int stride, std::uint32_t x0, std::uint32_t y0, std::uint32_t w,
                       std::uint32_t h, Pixmap& out) {
  // As 32-bit words: A R G B from the top byte down, to the word whose bytes
  // in memory are R, G, B, A.
  for (std::uint32_t y = 0; y < h; ++y) {
    // Cairo's rows may be padded, so the source steps by stride; the pixmap's rows are packed at
    // four bytes a pixel.
    const std::uint8_t* row = argb + std::size_t(y) * stride;
    std::uint8_t* dst = out.pixels.data() + ((std::size_t(y0) + y) * out.width + x0) * 4;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t v = load32(row + x * 4);
      // For example, 0x80402010 gives a = 0x80, r = 0x40, g = 0x20, b = 0x10, stored as the bytes
      // 40 20 10 80.
      const std::uint32_t a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
      const std::uint8_t bytes[4] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
      std::memcpy(dst + x * 4, bytes, 4);
    }
  }
}

void argb32_to_rgba(const std::uint8_t* argb, int stride, Pixmap& out) {
  argb32_to_rgba_at(argb, stride, 0, 0, out.width, out.height, out);
}

cairo_surface_t* luminance_to_alpha(cairo_surface_t* group, float alpha) {
  // A group that holds nothing (its clip was empty) masks everything out.
  const bool image = group != nullptr && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE;
  if (image) cairo_surface_flush(group);
  const int w = image ? cairo_image_surface_get_width(group) : 0;
  const int h = image ? cairo_image_surface_get_height(group) : 0;
  const int in_stride = image ? cairo_image_surface_get_stride(group) : 0;
  const std::uint8_t* in = image ? cairo_image_surface_get_data(group) : nullptr;
  // A new image surface starts out zeroed, so with no group to read the mask stays transparent.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1));
  cairo_surface_flush(mask);
  std::uint8_t* out = cairo_image_surface_get_data(mask);
  const int out_stride = cairo_image_surface_get_stride(mask);
  if (in && out) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = load32(in + std::size_t(y) * in_stride + x * 4);
        const float r = float((v >> 16) & 0xff), g = float((v >> 8) & 0xff), b = float(v & 0xff);
        // The channels are premultiplied, so coverage already counts: opaque pure green gives
        // 0.7154 × 255, stored as 182, and the same green at half alpha about half of that.
        out[std::size_t(y) * out_stride + x] =
            to_byte((0.2125f * r + 0.7154f * g + 0.0721f * b) * alpha);
      }
    }
  }
  cairo_surface_mark_dirty(mask);
  // A group may cover only part of the frame. With the same offset, the mask lines up with the
  // group when the caller gives it the group's pattern matrix.
  double dx = 0, dy = 0;
  if (image) cairo_surface_get_device_offset(group, &dx, &dy);
  cairo_surface_set_device_offset(mask, dx, dy);
  return mask;
}

namespace {

// Replaces the current path. The rectangle's sides must not be negative, since they bound the
// clamp: a 20 × 10 rectangle asked for radius 8 gets 5.
void rounded_rect_path(cairo_t* cr, const platform_geometry::Rect& r, double radius) {
  const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2.0);
  cairo_new_path(cr);
  if (!(rad > 0.0)) {
    cairo_rectangle(cr, r.x0, r.y0, r.width(), r.height());
    return;
  }
  constexpr double pi = std::numbers::pi;
  // Each arc starts where a straight side ends, and cairo_arc draws the joining line itself.
  // Angles grow from +x towards +y, so the path runs from the top right corner through the bottom
  // right.
  cairo_arc(cr, r.x1 - rad, r.y0 + rad, rad, -pi / 2, 0);
  cairo_arc(cr, r.x1 - rad, r.y1 - rad, rad, 0, pi / 2);
  cairo_arc(cr, r.x0 + rad, r.y1 - rad, rad, pi / 2, pi);
  cairo_arc(cr, r.x0 + rad, r.y0 + rad, rad, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// One axis of a separable blur of an a × b float image (zero outside).
void blur_axis(std::vector<float>& img, int w, int h, const std::vector<float>& k, int r,
               bool horizontal) {
  // Written apart from the input, because later pixels still need their neighbours' unblurred
  // values.
  std::vector<float> out(img.size(), 0.0f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc = 0.0f;
      for (int i = -r; i <= r; ++i) {
        const int sx = horizontal ? x + i : x, sy = horizontal ? y : y + i;
        // Skipped taps count as zero and the other weights are not raised to make up for them, so
        // coverage fades towards the image's edge.
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        acc += k[std::size_t(i + r)] * img[std::size_t(sy) * w + sx];
      }
      out[std::size_t(y) * w + x] = acc;
    }
  }
  img.swap(out);
}

}  // namespace

void draw_blurred_rounded_rect(cairo_t* cr, const platform_geometry::Affine& xf,
                               const platform_geometry::Rect& rect_in, double radius, double sigma,
                               std::uint32_t target_w, std::uint32_t target_h,
                               platform_vector_scene::Color color) {
  const platform_geometry::Rect rect = rect_in.abs();
  // One scale serves both axes, the square root of the area factor: a transform of 4 by 1 has
  // determinant 4 and doubles sigma in both directions.
  const double scale = std::sqrt(std::fabs(xf.determinant()));
  const double s = sigma * scale;
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  // Written as a negation so that a NaN deviation also takes the unblurred path.
  if (!(s > 0.0)) {
    // No blur: the plain rounded rectangle.
    cairo_matrix_t m;
    cairo_matrix_init(&m, xf.a, xf.b, xf.c, xf.d, xf.e, xf.f);
    // This replaces the context's matrix, so `xf` must lead all the way to the frame's pixels.
    cairo_set_matrix(cr, &m);
    rounded_rect_path(cr, rect, radius);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  const int margin = static_cast<int>(std::ceil(3.0 * s));
  const platform_geometry::Rect box = xf.transform_rect_bbox(rect);
  // Coverage beyond the target plus the margin cannot reach a visible pixel.
  const double lo_x = std::max(std::floor(box.x0) - margin, -double(margin));
  // With a margin of 6 and a target 800 wide, a box from −100 to 300 gives columns −6 to 306. The
  // limits come from the frame and not from the band being drawn, so every band computes the same
  // coverage.
  const double lo_y = std::max(std::floor(box.y0) - margin, -double(margin));
  const double hi_x = std::min(std::ceil(box.x1) + margin, double(target_w) + margin);
  const double hi_y = std::min(std::ceil(box.y1) + margin, double(target_h) + margin);
  if (!(hi_x > lo_x && hi_y > lo_y)) {
    cairo_restore(cr);
    return;
  }
  const int w = int(hi_x - lo_x), h = int(hi_y - lo_y);
  cairo_surface_t* cov = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cc = cairo_create(cov);
  cairo_matrix_t m;
  // The translation applies last, so subtracting the corner moves the shape by whole device pixels
  // and keeps its anti-aliasing.
  cairo_matrix_init(&m, xf.a, xf.b, xf.c, xf.d, xf.e - lo_x, xf.f - lo_y);
  cairo_set_matrix(cc, &m);
  rounded_rect_path(cc, rect, radius);
  cairo_fill(cc);
  cairo_destroy(cc);
  cairo_surface_flush(cov);
  std::uint8_t* data = cairo_image_surface_get_data(cov);
  const int stride = cairo_image_surface_get_stride(cov);
  if (data) {
    // Floats carry the coverage through both passes, so it is rounded to bytes only once after
    // blurring.
    std::vector<float> img(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) img[std::size_t(y) * w + x] = data[std::size_t(y) * stride + x];
    }
    const int r = static_cast<int>(std::ceil(3.0 * s));
    const std::vector<float> k = gaussian_kernel(float(s), r);
    blur_axis(img, w, h, k, r, true);
    blur_axis(img, w, h, k, r, false);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) data[std::size_t(y) * stride + x] = to_byte(img[std::size_t(y) * w + x]);
    }
    cairo_surface_mark_dirty(cov);
    // The coverage is already in device pixels; a transform left in place would apply twice.
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, cov, lo_x, lo_y);
  }
  cairo_surface_destroy(cov);
  cairo_restore(cr);
}

ImageCache::~ImageCache() {
  for (auto& [id, s] : surfaces_) cairo_surface_destroy(s);
}

// Needed when an image's pixels change under the same identifier: the next surface() converts it
// again. An unknown identifier does nothing.
void ImageCache::forget(std::uint64_t id) {
  if (auto it = surfaces_.find(id); it != surfaces_.end()) {
    cairo_surface_destroy(it->second);
    surfaces_.erase(it);
  }
}

// The map has no lock of its own, so workers that share the cache must hold one around this call,
// as the replay does.
cairo_surface_t* ImageCache::surface(const platform_vector_scene::ImageData& image) {
  const std::uint64_t id = image.data.id();
  if (auto it = surfaces_.find(id); it != surfaces_.end()) return it->second;
  // A zero side becomes 1, giving a transparent surface instead of an empty one.
  const int w = int(std::max<std::uint32_t>(image.width, 1)), h = int(std::max<std::uint32_t>(image.height, 1));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  std::uint8_t* out = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const auto bytes = image.data.bytes();
  const bool premultiplied = image.alpha_type == platform_vector_scene::ImageAlphaType::AlphaPremultiplied;
  // Missing bytes (a blob shorter than its size says) stay transparent.
  if (out && bytes.size() >= std::size_t(image.width) * image.height * 4) {
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const std::uint8_t* p = bytes.data() + (std::size_t(y) * image.width + x) * 4;
        std::uint32_t r = p[0], g = p[1], b = p[2];
        const std::uint32_t a = p[3];
        if (!premultiplied) {
          // Adding 127 rounds to nearest: 200 under alpha 128 gives 25727 / 255 = 100, and alpha
          // 255 leaves the channel unchanged.
          r = (r * a + 127) / 255;
          g = (g * a + 127) / 255;
          b = (b * a + 127) / 255;
        }
        store32(out + std::size_t(y) * stride + x * 4, (a << 24) | (r << 16) | (g << 8) | b);
      }
    }
  }
  cairo_surface_mark_dirty(s);
  // Stored even when nothing was copied, so a blob that is too short stays transparent until
  // forget().
  surfaces_.emplace(id, s);
  return s;
}

}  // namespace platform_vector_raster::detail
