#pragma once
// The sky backdrop: one full-screen triangle that samples a sky texture in
// the direction each pixel sees. Spherical mode maps an equirectangular
// texture through an orbit camera around the origin (black towards the
// poles); cylindrical mode wraps it around the horizon.
//
// Its pipeline compares depth Always and writes none, so it must be drawn in
// a pass with a depth32float attachment: it neither hides nor is hidden, and
// what the pass drew before it is painted over. Nothing is drawn before the
// first `set_texture`.

#include <cstdint>
#include <optional>
#include <span>

#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::sky {

struct SkyParams {
  float yaw = 0;          // azimuth of the view (the orbit camera's convention)
  float pitch = 0;        // spherical: the eye's elevation; cylindrical: moves the rows
  float fov_x = 0;        // horizontal field of view
  float aspect = 1;       // width / height
  float wraps = 1;        // cylindrical: repeats around the circle
  float v_scale = 1;      // cylindrical: v over the screen's height
  float pitch_scale = 1;  // cylindrical: v per radian of pitch (v falls as pitch grows)
  float v_offset = 0;     // cylindrical: v at the top edge at pitch 0
  bool spherical = true;
};

inline constexpr std::uint64_t kSkyUniformBytes = 48;

class SkyBackdrop {
 public:
  SkyBackdrop(const platform_gpu::Device& device, platform_gpu::TextureFormat format);

  // Replaces the texture: width × height RGBA8 bytes, rows top down, exactly
  // width × 4 × height of them (another length stops the process).
  void set_texture(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint32_t width,
                   std::uint32_t height, std::span<const std::uint8_t> rgba);
  void upload(const platform_gpu::Queue& queue, const SkyParams& params) const;
  void draw(platform_gpu::RenderPass& pass) const;

 private:
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::Buffer uniform_;
  platform_gpu::BindGroup uniform_group_;
  platform_gpu::BindGroupLayout texture_layout_;
  platform_gpu::Sampler sampler_;
  std::optional<platform_gpu::BindGroup> texture_group_;
};

}  // namespace fendrix_3d::sky
