#pragma once
// The depth buffer the library's passes share: depth32float, render
// attachment only, remade whenever the size asked for changes; and the scene
// pass, which records one 3D frame — an optional voxel world and any number
// of lit meshes, one camera, one depth buffer — into a rectangle of a target.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "fendrix_3d/camera.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::renderer {
class Renderer3d;
}
namespace fendrix_3d::voxel_renderer {
class VoxelRenderer;
}

namespace fendrix_3d::scene {

struct DepthBuffer {
  platform_gpu::Texture texture;  // "fendrix-3d-depth"
  platform_gpu::TextureView view;
  std::uint32_t width = 0, height = 0;
};

// Makes sure `holder` has a depth buffer of exactly width × height: an empty
// holder or one of another size gets a new texture (the old is released);
// one of that size is left alone.
void ensure_depth(std::optional<DepthBuffer>& holder, const platform_gpu::Device& device, std::uint32_t width,
                  std::uint32_t height);

// One pass ("fendrix-3d-scene-pass") into the caller's encoder: the target
// loaded, the depth buffer (always the whole target's size, kept while the
// size stays) cleared to 1; the voxels first, then the meshes in list order,
// all uploaded with the rectangle's aspect. The viewport is the rectangle
// exactly, even where it reaches past the target; the scissor is cut to the
// target. Nothing at all for a target side of 0 or a rectangle side below 1.
struct Scene3d {
  std::optional<DepthBuffer> depth;

  void render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
              platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t width,
              std::uint32_t height, const camera::Camera3d& camera, const voxel_renderer::VoxelRenderer* voxels,
              std::span<renderer::Renderer3d> meshes);
  // `rect`: x, y (top-left, in target pixels), width, height.
  void render_in(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
                 platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t width,
                 std::uint32_t height, const camera::Camera3d& camera, const voxel_renderer::VoxelRenderer* voxels,
                 std::span<renderer::Renderer3d> meshes, std::array<float, 4> rect);
};

}  // namespace fendrix_3d::scene
