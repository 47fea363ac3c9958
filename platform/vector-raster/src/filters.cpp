/*
 * Blurs or recolours a rectangle of a pixmap in place. Both functions clip the region to whole
 * pixels inside the pixmap and return when nothing remains. The blur runs a horizontal pass into a
 * float buffer, then a vertical pass that writes back to the pixmap; the matrix pass handles each
 * pixel alone.
 */
#include "platform_vector_raster/filters.hpp"

#include <cmath>

#include "detail/region.hpp"

namespace platform_vector_raster {

void blur_region(Pixmap& p, Region region, float sigma) {
  if (!(sigma > 0.0f)) return;
  const detail::PixelBox box = detail::clip_region(p, region);
  if (box.empty()) return;
  // The kernel reaches three deviations, at most 32 pixels: a sigma of 2 gives r = 6 and 13 taps,
  // while 20 would give 60 and is cut to 32.
  const int r = static_cast<int>(std::min(std::ceil(3.0f * sigma), 32.0f));
  const std::vector<float> k = detail::gaussian_kernel(sigma, r);
  const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);

  // Horizontal pass over the region's columns, on every row the vertical
  // pass will read (the region's rows widened by r, within the pixmap), kept
  // in floats so that only the final result is quantised.
  const int ry0 = std::max(0, int(box.y0) - r), ry1 = std::min(h, int(box.y1) + r);
  const int bw = int(box.x1 - box.x0);
  std::vector<float> rows(std::size_t(ry1 - ry0) * bw * 4, 0.0f);
  for (int y = ry0; y < ry1; ++y) {
    for (int x = int(box.x0); x < int(box.x1); ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        // Pixels beside the region feed the blur too; past the pixmap's side its edge pixel
        // repeats.
        const int sx = std::clamp(x + i, 0, w - 1);
        const auto px = p.at(std::uint32_t(sx), std::uint32_t(y));
        const float wt = k[std::size_t(i + r)];
        for (int c = 0; c < 4; ++c) acc[c] += wt * float(px[c]);
      }
      float* out = &rows[(std::size_t(y - ry0) * bw + (x - int(box.x0))) * 4];
      for (int c = 0; c < 4; ++c) out[c] = acc[c];
    }
  }
  for (int y = int(box.y0); y < int(box.y1); ++y) {
    for (int x = 0; x < bw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        // The buffer holds the rows within r, so this clamp acts only at the pixmap's top and
        // bottom.
        const int sy = std::clamp(y + i, ry0, ry1 - 1);
        const float* in = &rows[(std::size_t(sy - ry0) * bw + x) * 4];
        const float wt = k[std::size_t(i + r)];
        for (int c = 0; c < 4; ++c) acc[c] += wt * in[c];
      }
      auto px = p.at(std::uint32_t(x) + box.x0, std::uint32_t(y));
      for (int c = 0; c < 4; ++c) px[c] = detail::to_byte(acc[c]);
    }
  }
}

void color_matrix_region(Pixmap& p, Region region, std::span<const float, 20> m) {
  const detail::PixelBox box = detail::clip_region(p, region);
  if (box.empty()) return;
  for (std::uint32_t y = box.y0; y < box.y1; ++y) {
    for (std::uint32_t x = box.x0; x < box.x1; ++x) {
      auto px = p.at(x, y);
      const float a = px[3] / 255.0f;
      float c[4] = {0, 0, 0, a};
      // The matrix works on unpremultiplied colour: a red of 64 under alpha 128 becomes 0.5. At
      // zero alpha the colour stays 0, which avoids dividing by it.
      if (a > 0.0f) {
        for (int i = 0; i < 3; ++i) c[i] = (px[i] / 255.0f) / a;
      }
      float out[4];
      for (int row = 0; row < 4; ++row) {
        const float* mr = &m[std::size_t(row) * 5];
        const float v = mr[0] * c[0] + mr[1] * c[1] + mr[2] * c[2] + mr[3] * c[3] + mr[4];
        out[row] = std::clamp(v, 0.0f, 1.0f);
      }
      // Premultiplies again by the new alpha, already clamped to 0 … 1.
      for (int i = 0; i < 3; ++i) px[i] = detail::to_byte(out[i] * out[3] * 255.0f);
      px[3] = detail::to_byte(out[3] * 255.0f);
    }
  }
}

}  // namespace platform_vector_raster
