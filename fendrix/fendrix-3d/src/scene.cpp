#include "fendrix_3d/scene.hpp"

namespace fendrix_3d::scene {

using namespace platform_gpu;

void ensure_depth(std::optional<DepthBuffer>& holder, const Device& device, std::uint32_t width,
                  std::uint32_t height) {
  if (holder && holder->width == width && holder->height == height) return;
  DepthBuffer d;
  d.texture = device.create_texture({"fendrix-3d-depth", {width, height, 1}, 1, 1, TextureDimension::D2,
                                     TextureFormat::Depth32Float, {TextureUsages::RENDER_ATTACHMENT}, {}});
  d.view = d.texture.create_view();
  d.width = width;
  d.height = height;
  holder = std::move(d);
}

}  // namespace fendrix_3d::scene
