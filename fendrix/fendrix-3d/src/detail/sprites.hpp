#pragma once
// What the billboards and the glow sprites share: the 52-byte instance
// layout stepped per instance, the 96-byte camera block, the atlas upload
// and its sampler, the instance replacement and the draw conditions. The
// two differ only in their labels' stem, their fragment stage, blend and
// depth state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fendrix_3d/billboard.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::detail {

struct SpriteLook {
  std::string stem;  // "fendrix-3d-bb" or "fendrix-3d-glow"
  std::span<const std::uint32_t> fragment_words;
  std::optional<platform_gpu::BlendState> blend;
  bool depth_write = true;
  platform_gpu::CompareFunction depth_compare = platform_gpu::CompareFunction::Less;
};

class Sprites {
 public:
  Sprites(const platform_gpu::Device& device, platform_gpu::TextureFormat format, const SpriteLook& look);
  void set_atlas(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint32_t width,
                 std::uint32_t height, std::span<const std::uint8_t> rgba);
  void set_instances(const platform_gpu::Device& device, std::span<const billboard::Billboard> instances);
  void upload(const platform_gpu::Queue& queue, float aspect, const camera::Camera3d& camera) const;
  void draw(platform_gpu::RenderPass& pass) const;

 private:
  std::string stem_;
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::Buffer uniform_;
  platform_gpu::BindGroup uniform_group_;
  platform_gpu::BindGroupLayout texture_layout_;
  platform_gpu::Sampler sampler_;
  std::optional<platform_gpu::BindGroup> atlas_group_;
  std::optional<platform_gpu::Buffer> instances_;
  std::uint32_t count_ = 0;
};

}  // namespace fendrix_3d::detail
