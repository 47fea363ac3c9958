#pragma once
// Glow sprites: the additive twin of the billboards, with the same
// Billboard instances, vertex expansion, camera basis and atlas. Their
// colour (premultiplied by its alpha) adds onto the target (One/One); they
// are depth-tested against the scene (LessEqual) but write no depth and are
// never alpha-tested, so they never hide anything, nor each other, and their
// order does not matter.

#include <cstdint>
#include <memory>
#include <span>

#include "fendrix_3d/billboard.hpp"
#include "fendrix_3d/camera.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::glow {

class Glows {
 public:
  Glows(const platform_gpu::Device& device, platform_gpu::TextureFormat format);
  ~Glows();
  Glows(Glows&&) noexcept;
  Glows& operator=(Glows&&) noexcept;

  // Exactly width × 4 × height bytes (another length stops the process).
  void set_atlas(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint32_t width,
                 std::uint32_t height, std::span<const std::uint8_t> rgba);
  void set_glows(const platform_gpu::Device& device, std::span<const billboard::Billboard> glows);
  void upload(const platform_gpu::Queue& queue, float aspect, const camera::Camera3d& camera) const;
  void draw(platform_gpu::RenderPass& pass) const;

 private:
  std::unique_ptr<detail::Sprites> sprites_;
};

}  // namespace fendrix_3d::glow
