/*
 * Renders a scene into a fresh pixmap over a given background and turns pixmaps into PNG files,
 * with one typesetter shared by the callers.
 */
#include "fendrix_widget_testing/cuadro.hpp"

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace fendrix_widget_testing {

fendrix_text::Typesetter& tipografo() {
  // Built on the first call; later calls get the same object.
  static fendrix_text::Typesetter ts;
  return ts;
}

platform_vector_raster::Pixmap rasterizar(const platform_vector_scene::Scene& s, std::uint32_t w, std::uint32_t h,
                                          platform_vector_scene::Color fondo) {
  platform_vector_raster::Rasterizer r;
  platform_vector_raster::Pixmap p = platform_vector_raster::Pixmap::create(w, h);
  (void)r.render(s, p, fondo);
  return p;
}

std::string guardar_png(const platform_vector_raster::Pixmap& p, const std::string& nombre) {
  // Over an opaque background the premultiplied bytes are the colours.
  platform_gpu_testing::Screenshot shot{p.width, p.height, {}};
  shot.rgb.reserve(std::size_t{p.width} * p.height * 3);
  // Four bytes a pixel, the fourth dropped: i = 4 copies bytes 4 to 6 and skips 7.
  for (std::size_t i = 0; i + 3 < p.pixels.size(); i += 4) shot.rgb.insert(shot.rgb.end(), &p.pixels[i], &p.pixels[i + 3]);
  return platform_gpu_testing::save_png(shot, nombre);
}

}  // namespace fendrix_widget_testing
