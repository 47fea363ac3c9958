#pragma once
// Camera-facing textured quads in one instanced draw: each Billboard is a
// rectangle of world size centred on a world point, turned to face the
// camera, showing a sub-rectangle of one shared RGBA atlas times a tint.
// Fragments are alpha-tested at 0.5 and written opaque with depth (Less),
// so billboards hide and are hidden like solid geometry and need no
// sorting. The glow sprites (glow.hpp) take the same instances.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/math.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::detail {
class Sprites;  // what billboards and glows share (src/detail/sprites.hpp)
}

namespace fendrix_3d::billboard {

struct Billboard {
  math::Vec3 center{};
  math::Vec2 size{};    // along the camera's right and up, world units
  math::Vec2 uv_min{};  // atlas coordinates (top-left origin) at the quad's left and top
  math::Vec2 uv_max{};  // at its right and bottom
  math::Vec4 tint{1, 1, 1, 1};

  // Appends the 52-byte instance: center, size, uv_min, uv_max, tint as
  // little-endian f32.
  void write_to(std::vector<std::byte>& out) const;
  friend bool operator==(const Billboard&, const Billboard&) = default;
};

inline constexpr std::size_t kInstanceBytes = 52;

class Billboards {
 public:
  Billboards(const platform_gpu::Device& device, platform_gpu::TextureFormat format);
  ~Billboards();
  Billboards(Billboards&&) noexcept;
  Billboards& operator=(Billboards&&) noexcept;

  // Exactly width × 4 × height bytes, RGBA rows top down (another length
  // stops the process).
  void set_atlas(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint32_t width,
                 std::uint32_t height, std::span<const std::uint8_t> rgba);
  // A new buffer of exactly these instances; an empty list releases it.
  void set_billboards(const platform_gpu::Device& device, std::span<const Billboard> billboards);
  void upload(const platform_gpu::Queue& queue, float aspect, const camera::Camera3d& camera) const;
  // Nothing without an atlas or instances.
  void draw(platform_gpu::RenderPass& pass) const;

 private:
  std::unique_ptr<detail::Sprites> sprites_;
};

}  // namespace fendrix_3d::billboard
