#pragma once
// A multiverse of separate voxel worlds: each dimension keeps its grid, its
// boxes, its sky and sun, and its own voxel renderer, made the first time
// the dimension is drawn and kept, so switching back to a world already
// visited rebuilds nothing on the GPU. Grid edits stay the caller's to
// `sync` on that dimension's renderer.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/voxel.hpp"
#include "fendrix_3d/voxel_renderer.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::dimensions {

struct Dimension {
  std::string name;
  voxel::VoxelGrid grid;
  std::vector<voxel_renderer::Entity3d> entities{};
  std::optional<voxel_renderer::VoxelRenderer> renderer{};  // made on the first render
  // Copied into the renderer on every render; the renderer's defaults.
  float fog_density = 0;
  float god_rays = 0;
  voxel::Rgb sky_zenith{70, 120, 200};
  voxel::Rgb sky_horizon{188, 208, 230};
  math::Vec3 sun_dir{0.4267896f, 0.8535792f, 0.2987527f};
  voxel::Rgb sky{70, 120, 200};  // the representative colour `skies` lists

  Dimension(std::string name, voxel::VoxelGrid grid) : name(std::move(name)), grid(std::move(grid)) {}

  // The same dimension with its entity list replaced.
  static Dimension with_entities(Dimension d, std::vector<voxel_renderer::Entity3d> entities);
};

struct Multiverse {
  std::vector<Dimension> dimensions{};
  std::size_t active = 0;
  platform_gpu::TextureFormat format = platform_gpu::TextureFormat::Rgba8Unorm;

  std::vector<std::string> names() const;
  std::vector<voxel::Rgb> skies() const;
  // Draws the active dimension with its renderer's own pass and depth buffer
  // (made first if missing, even at a zero size, which draws nothing). The
  // five sky settings and the entities are copied in; the renderer's other
  // settings stay as they were set. An `active` naming no dimension stops
  // the process.
  void render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
              platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t width,
              std::uint32_t height, const camera::Camera3d& camera);
};

}  // namespace fendrix_3d::dimensions
