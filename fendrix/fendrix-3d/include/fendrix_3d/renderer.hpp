#pragma once
// The lit-mesh renderer: one indexed mesh of Vertex3d with a model matrix,
// an ambient light and up to 8 point lights, shaded with a flat normal the
// fragment stage derives from screen-space derivatives (so any vertex list
// can be drawn lit, with no normals stored).
//
// Like every drawable of the library it is made with the device and the
// colour format of the pass it will be drawn into; `set_geometry` replaces
// the buffers wholesale with exact-size ones (an empty list leaves none and
// draws nothing); `upload` writes the whole uniform block once per frame;
// `draw` records into a pass the caller owns. Two rules of the GPU layer
// hold for every drawable and the scenes rely on them:
//   - a drawable is tied to the device that made it: after a device-loss
//     rebuild its objects are inert (calls on them do nothing) and the owner
//     makes a new one on the new device;
//   - queue writes apply before the next submit in call order, so two
//     `upload`s of one drawable before one submit leave every pass of that
//     submit with the last.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/math.hpp"
#include "fendrix_3d/mesh.hpp"
#include "fendrix_3d/scene.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::renderer {

// A point light, 32 bytes of f32 in this order; the voxel renderer reads
// `radio_area`, this renderer does not.
struct PointLight {
  math::Vec3 pos{};
  math::Vec3 color{};
  float range = 0;  // falloff radius in world units; below 0.001 counts as 0.001
  float radio_area = 0;
  friend bool operator==(const PointLight&, const PointLight&) = default;
};
static_assert(sizeof(PointLight) == 32);

// The uniform block's size and the most lights it carries.
inline constexpr std::uint64_t kUniformBytes = 416;
inline constexpr std::size_t kMaxLights = 8;

class Renderer3d {
 public:
  math::Mat4 model = math::Mat4::identity();
  std::vector<PointLight> lights{};  // the first 8 are used
  math::Vec3 ambient{1, 1, 1};

  // Draws mesh::cube() until given another mesh.
  Renderer3d(const platform_gpu::Device& device, platform_gpu::TextureFormat format);
  static Renderer3d with_mesh(const platform_gpu::Device& device, platform_gpu::TextureFormat format,
                              std::span<const mesh::Vertex3d> vertices, std::span<const std::uint16_t> indices);

  // New buffers for a new mesh; model, lights and uniforms untouched.
  void set_geometry(const platform_gpu::Device& device, std::span<const mesh::Vertex3d> vertices,
                    std::span<const std::uint16_t> indices);
  // The 416-byte block for this frame's aspect (width / height) and camera.
  void upload(const platform_gpu::Queue& queue, float aspect, const camera::Camera3d& camera) const;
  // Records the mesh into the caller's pass (depth32float attachment);
  // nothing without geometry.
  void draw(platform_gpu::RenderPass& pass) const;
  // A whole frame of this mesh in a pass of its own ("fendrix-3d-pass"):
  // the target loaded, a depth buffer of the renderer's own cleared to 1.
  // Nothing at width or height 0.
  void render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
              platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t width,
              std::uint32_t height, const camera::Camera3d& camera);

 private:
  Renderer3d(const platform_gpu::Device& device, platform_gpu::TextureFormat format,
             std::span<const mesh::Vertex3d> vertices, std::span<const std::uint16_t> indices);

  std::optional<platform_gpu::Buffer> vertex_buffer_;
  std::optional<platform_gpu::Buffer> index_buffer_;
  std::uint32_t index_count_ = 0;
  platform_gpu::Buffer uniform_;
  platform_gpu::BindGroup bind_group_;
  platform_gpu::RenderPipeline pipeline_;
  std::optional<scene::DepthBuffer> depth_;
};

// A new buffer holding `bytes`, created mapped and unmapped after the copy.
platform_gpu::Buffer create_buffer_init(const platform_gpu::Device& device, const std::string& label,
                                        platform_gpu::BufferUsages usage, std::span<const std::byte> bytes);

}  // namespace fendrix_3d::renderer
