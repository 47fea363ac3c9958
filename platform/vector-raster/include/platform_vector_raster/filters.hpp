#pragma once
// CPU filter passes on a region of a pixmap, with the mathematics of the GPU
// blur and colour-filter compositors, so that those can take them as their
// reference.
//
//   blur_region(pixmap, region, sigma)      separable Gaussian, in place
//   color_matrix_region(pixmap, region, m)  a 4 × 5 colour matrix, in place

#include <span>

#include "platform_vector_raster/pixmap.hpp"

namespace platform_vector_raster {

// Each pass sums the taps i = −r … r with weights exp(−i² / (2σ²)), divided
// by their sum, on the premultiplied components; r = min(ceil(3σ), 32).
// Taps beyond the pixmap clamp to its edge; taps beyond the region read the
// pixmap there, so the region's border blurs with its surroundings. Nothing
// happens for σ ≤ 0 (or NaN) or an empty region.
void blur_region(Pixmap& pixmap, Region region, float sigma);

// Rows r, g, b, a of five entries each (the last the bias, in 0..1 units)
// applied to the straight colour of each pixel; the results are clamped to
// [0, 1] and premultiplied again.
void color_matrix_region(Pixmap& pixmap, Region region, std::span<const float, 20> matrix);

}  // namespace platform_vector_raster
