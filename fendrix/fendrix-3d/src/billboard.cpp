/*
 * Draws textured quads by forwarding the calls on Billboards to one detail::Sprites, configured
 * here without blending and with depth writes, so nearer quads hide farther ones whatever the draw
 * order.
 */
#include "fendrix_3d/billboard.hpp"

#include "detail/drawable.hpp"
#include "detail/sprites.hpp"
#include "fendrix_3d_shaders/billboard_fs.frag.h"

namespace fendrix_3d::billboard {

using namespace platform_gpu;

// Thirteen floats make 52 bytes, in the order of the vertex attributes Sprites declares at offsets
// 0, 12, 20, 28 and 36; reordering one side alone would feed the wrong fields to the shader.
void Billboard::write_to(std::vector<std::byte>& out) const {
  detail::put_floats(out, {center.x, center.y, center.z, size.x, size.y, uv_min.x, uv_min.y, uv_max.x, uv_max.y,
                           tint.x, tint.y, tint.z, tint.w});
}

Billboards::Billboards(const Device& device, TextureFormat format)
    : sprites_(std::make_unique<detail::Sprites>(
          device, format,
          detail::SpriteLook{"fendrix-3d-bb", fendrix_3d_billboard_fs_frag, std::nullopt, true, CompareFunction::Less})) {}
// Defaulted here, where Sprites is a complete type, since unique_ptr needs that to delete it.
Billboards::~Billboards() = default;
Billboards::Billboards(Billboards&&) noexcept = default;
Billboards& Billboards::operator=(Billboards&&) noexcept = default;

void Billboards::set_atlas(const Device& device, const Queue& queue, std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> rgba) {
  sprites_->set_atlas(device, queue, width, height, rgba);
}
void Billboards::set_billboards(const Device& device, std::span<const Billboard> billboards) {
  sprites_->set_instances(device, billboards);
}
void Billboards::upload(const Queue& queue, float aspect, const camera::Camera3d& camera) const {
  sprites_->upload(queue, aspect, camera);
}
void Billboards::draw(RenderPass& pass) const { sprites_->draw(pass); }

}  // namespace fendrix_3d::billboard
