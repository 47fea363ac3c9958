/*
 * Draws an optional voxel renderer and a set of meshes in one pass over existing target contents.
 * They share one depth buffer, so they hide each other correctly whatever the drawing order.
 * Drawing to the whole target is the rectangle version with a rectangle of full size.
 */
#include "fendrix_3d/scene.hpp"

#include "detail/scissor.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/voxel_renderer.hpp"

namespace fendrix_3d::scene {

using namespace platform_gpu;

void ensure_depth(std::optional<DepthBuffer>& holder, const Device& device, std::uint32_t width,
                  std::uint32_t height) {
  // The texture is replaced only when the size differs. On return holder is filled either way, and
  // callers dereference it without a check.
  if (holder && holder->width == width && holder->height == height) return;
  DepthBuffer d;
  d.texture = device.create_texture({"fendrix-3d-depth", {width, height, 1}, 1, 1, TextureDimension::D2,
                                     TextureFormat::Depth32Float, {TextureUsages::RENDER_ATTACHMENT}, {}});
  d.view = d.texture.create_view();
  d.width = width;
  d.height = height;
  holder = std::move(d);
}

void Scene3d::render(const Device& device, const Queue& queue, CommandEncoder& encoder, const TextureView& target,
                     std::uint32_t width, std::uint32_t height, const camera::Camera3d& camera,
                     const voxel_renderer::VoxelRenderer* voxels, std::span<renderer::Renderer3d> meshes) {
  // Width and height pass through unchanged, so a zero size is rejected in render_in.
  render_in(device, queue, encoder, target, width, height, camera, voxels, meshes,
            {0, 0, static_cast<float>(width), static_cast<float>(height)});
}

void Scene3d::render_in(const Device& device, const Queue& queue, CommandEncoder& encoder, const TextureView& target,
                        std::uint32_t width, std::uint32_t height, const camera::Camera3d& camera,
                        const voxel_renderer::VoxelRenderer* voxels, std::span<renderer::Renderer3d> meshes,
                        std::array<float, 4> rect) {
  const auto [x, y, w, h] = rect;
  // The comparisons are negated so that a NaN size is rejected too.
  if (width == 0 || height == 0 || !(w >= 1) || !(h >= 1)) return;
  // The aspect comes from the rectangle, not the target: the right half of 1280 × 720 is 640 × 720
  // and gives about 0.89 instead of 1.78.
  const float aspect = w / h;
  // All uniforms are queued before the pass opens; the draws below only bind them.
  if (voxels) voxels->upload(queue, aspect, camera);
  for (const renderer::Renderer3d& m : meshes) m.upload(queue, aspect, camera);
  // Depth covers the full target even for a small rectangle, because attachments in one pass must
  // agree in size.
  ensure_depth(depth, device, width, height);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-scene-pass";
  desc.color_attachments = {{&target, nullptr, LoadOp::load(), StoreOp::Store}};
  desc.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth->view, 1.0f, StoreOp::Store};
  RenderPass pass = encoder.begin_render_pass(desc);
  pass.set_viewport(x, y, w, h, 0, 1);
  const detail::ScissorSpan sx = detail::scissor_span(x, w, width);
  const detail::ScissorSpan sy = detail::scissor_span(y, h, height);
  // A rectangle lying outside the target leaves no pixels, but the open pass still has to be
  // ended.
  if (sx.extent == 0 || sy.extent == 0) {
    pass.end();
    return;
  }
  pass.set_scissor_rect(sx.start, sy.start, sx.extent, sy.extent);
  if (voxels) voxels->draw(pass);
  for (const renderer::Renderer3d& m : meshes) m.draw(pass);
  pass.end();
}

}  // namespace fendrix_3d::scene
