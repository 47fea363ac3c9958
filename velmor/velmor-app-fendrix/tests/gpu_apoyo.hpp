#pragma once
// Helpers of the GPU scenes' tests: an 800 × 600 canvas texture that can be
// read back, and a read-back image written as a PNG to look at.

#include <cstdint>
#include <string>

#include "platform_gpu_testing/screenshot.hpp"
#include "support/gpu_kit.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace app_gpu_test {

struct Lienzo {
  platform_gpu::Texture textura;
  platform_gpu::TextureView vista;
  explicit Lienzo(const platform_gpu::Device& d) {
    using namespace platform_gpu;
    textura = d.create_texture({"lienzo", {800, 600, 1}, 1, 1, TextureDimension::D2,
                                velmor_app_fendrix::sphere_gpu::kCanvasFormat,
                                {TextureUsages::RENDER_ATTACHMENT | TextureUsages::COPY_SRC}, {}});
    vista = textura.create_view();
  }
};

// build/screenshots/<name>.png
inline void guardar_png(const fendrix_3d_testing::Image& im, const std::string& nombre) {
  platform_gpu_testing::Screenshot s{im.width, im.height, {}};
  s.rgb.reserve(std::size_t{im.width} * im.height * 3);
  for (std::size_t i = 0; i < im.rgba.size(); i += 4) s.rgb.insert(s.rgb.end(), {im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]});
  platform_gpu_testing::save_png(s, nombre);
}

}  // namespace app_gpu_test
