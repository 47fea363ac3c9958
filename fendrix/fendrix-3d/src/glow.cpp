/*
 * Draws additive sprites through a detail::Sprites that tests depth but does not write it. Adding
 * does not depend on order, so overlapping glows need no sorting. Opaque geometry has to be drawn
 * first, since glows leave no depth to hold back a farther surface drawn later.
 */
#include "fendrix_3d/glow.hpp"

#include "detail/sprites.hpp"
#include "fendrix_3d_shaders/glow_fs.frag.h"

namespace fendrix_3d::glow {

using namespace platform_gpu;

namespace {

// Colour and alpha alike: source + destination.
constexpr BlendState kAdditive{{BlendFactor::One, BlendFactor::One, BlendOperation::Add},
                               {BlendFactor::One, BlendFactor::One, BlendOperation::Add}};

}  // namespace

Glows::Glows(const Device& device, TextureFormat format)
    : sprites_(std::make_unique<detail::Sprites>(
          device, format,
          detail::SpriteLook{"fendrix-3d-glow", fendrix_3d_glow_fs_frag, kAdditive, false, CompareFunction::LessEqual})) {}
// Defaulted where Sprites is complete, as unique_ptr's deleter requires.
Glows::~Glows() = default;
// Moving takes sprites_ away, so a moved-from Glows may only be destroyed or assigned to.
Glows::Glows(Glows&&) noexcept = default;
Glows& Glows::operator=(Glows&&) noexcept = default;

void Glows::set_atlas(const Device& device, const Queue& queue, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> rgba) {
  sprites_->set_atlas(device, queue, width, height, rgba);
}
void Glows::set_glows(const Device& device, std::span<const billboard::Billboard> glows) {
  sprites_->set_instances(device, glows);
}
void Glows::upload(const Queue& queue, float aspect, const camera::Camera3d& camera) const {
  sprites_->upload(queue, aspect, camera);
}
void Glows::draw(RenderPass& pass) const { sprites_->draw(pass); }

}  // namespace fendrix_3d::glow
