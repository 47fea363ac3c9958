#pragma once
// The voxel ray-marching renderer: a VoxelGrid drawn without any mesh. The
// grid's occupied 8 × 8 × 8 bricks live in a GPU brick pool (colour and
// detail) addressed through a coarse indirection table, and one full-screen
// fragment pass casts a ray per pixel through them, past entity boxes and
// signed-distance beings, with sun, sky, lights, shadows and fog. The pass
// writes depth, so lit meshes drawn into the same pass meet the voxels
// correctly.
//
// Spaces: grid space has one unit per voxel with the volume from 0 to
// (width, height, depth); entities, lights and beings live there. The
// camera lives in world space, which is grid space shifted by minus half the
// grid, so the volume is centred on the origin.
//
// Edits reach the GPU through `sync` (the grid's dirty box); the grid can be
// a window scrolling through a larger world (`scroll_to`), reusing the
// bricks already resident through toroidal addressing. Every pool slot is at
// any time either on the free stack or named by exactly one indirection
// entry (slot + 1; 0 is an empty cell).

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fendrix_3d/camera.hpp"
#include "fendrix_3d/math.hpp"
#include "fendrix_3d/renderer.hpp"
#include "fendrix_3d/scene.hpp"
#include "fendrix_3d/ser.hpp"
#include "fendrix_3d/voxel.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::voxel_renderer {

// The lit-mesh renderer's 32-byte light; here positions are in grid space
// and `radio_area` is the radius of the light's disc (0: hard shadows).
using PointLight = renderer::PointLight;

// A coloured box: centre and half-extents in grid space.
struct Entity3d {
  math::Vec3 pos{};
  math::Vec3 half{};
  voxel::Rgb color{};
  friend bool operator==(const Entity3d&, const Entity3d&) = default;
};

inline constexpr std::uint32_t kBrick = 8;
inline constexpr std::uint64_t kFrameBytes = 416;
inline constexpr std::uint64_t kEntityBytes = 3088;
inline constexpr std::uint64_t kSerBytes = ser::SER_BLOCK_BYTES;
inline constexpr std::size_t kMaxLights = 4;
inline constexpr std::size_t kMaxEntities = 64;

struct UVec3 {
  std::uint32_t x = 0, y = 0, z = 0;
  friend bool operator==(const UVec3&, const UVec3&) = default;
};
struct IVec3 {
  std::int32_t x = 0, y = 0, z = 0;
  friend bool operator==(const IVec3&, const IVec3&) = default;
};

// The smallest s ≥ 1 with s³ ≥ c, in integers (a floating cube root can land
// on the wrong side of a perfect cube).
std::uint32_t pool_side(std::uint32_t c);

class VoxelRenderer {
 public:
  // Settings: set freely, read by every upload.
  float fog_density = 0;
  float god_rays = 0;
  voxel::Rgb sky_zenith{70, 120, 200};
  voxel::Rgb sky_horizon{188, 208, 230};
  math::Vec3 sun_dir{0.4267896f, 0.8535792f, 0.2987527f};
  float rug_amp = 0;
  float rug_freq = 1.6f;
  float bisel = 0;
  float ao_amount = 1.0f;
  float noche = 0;
  float estrellas = 0;
  float luna_radio = 0;
  bool point_shadows = true;
  bool debug_normals = false;
  bool silueta_material = false;
  std::vector<PointLight> lights{};       // the first 4 are used
  std::vector<Entity3d> entities{};       // the first 64 are used
  std::vector<ser::SdfSer> sers{};

  // Every occupied brick of `grid` resident, colour and detail uploaded.
  VoxelRenderer(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
                platform_gpu::TextureFormat format, const voxel::VoxelGrid& grid);

  // Brings the bricks of the grid's dirty box up to date (the box is taken);
  // the bytes written, 0 without a dirty box. A full pool leaves the bricks
  // that find no slot out. `grid` must have the renderer's dimensions.
  std::uint32_t sync(const platform_gpu::Queue& queue, voxel::VoxelGrid& grid);
  // Moves the window to the voxel origin (divided by 8 toward zero); the
  // bytes written, 0 when the brick origin stays. `grid` holds the new
  // window's content, in window coordinates.
  std::uint32_t scroll_to(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
                          IVec3 voxel_origin, const voxel::VoxelGrid& grid);
  // The frame, entity and being blocks, in full.
  void upload(const platform_gpu::Queue& queue, float aspect, const camera::Camera3d& camera) const;
  void upload_indirection_full(const platform_gpu::Queue& queue) const;
  // Into a pass with one colour attachment of the renderer's format and a
  // depth32float attachment: pipeline, bind group 0, 3 vertices.
  void draw(platform_gpu::RenderPass& pass) const;
  // The voxel world alone in a pass of its own ("fendrix-3d-voxel-pass"),
  // the target loaded, the renderer's depth buffer cleared to 1. Nothing at
  // width or height 0.
  void render(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
              platform_gpu::CommandEncoder& encoder, const platform_gpu::TextureView& target, std::uint32_t width,
              std::uint32_t height, const camera::Camera3d& camera);

  // (window cells with a resident brick, all window cells)
  std::pair<std::uint32_t, std::uint32_t> brick_usage() const;
  // (resident bricks × 2,048, width × height × depth × 4 in 32-bit
  // arithmetic): the colour bytes held against a dense colour volume's.
  std::pair<std::uint64_t, std::uint32_t> memory_bytes() const;

  const voxel::Dims& dims() const { return dims_; }
  const UVec3& cells() const { return cells_; }
  const UVec3& atlas() const { return atlas_; }
  const IVec3& origin() const { return origin_; }
  const std::vector<std::uint32_t>& indirection() const { return indirection_; }
  const std::vector<std::uint32_t>& free_slots() const { return free_slots_; }

 private:
  std::uint32_t slot_total() const { return atlas_.x * atlas_.y * atlas_.z; }
  std::uint32_t physical_index(std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) const;
  void check_grid(const voxel::VoxelGrid& grid, const char* who) const;
  void write_brick(const platform_gpu::Queue& queue, const voxel::VoxelGrid& grid, std::uint32_t slot,
                   std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) const;
  // Window cell c from the grid: an occupied brick keeps or takes a slot and
  // is written (the bytes returned), an empty one frees its slot.
  std::uint32_t refresh_cell(const platform_gpu::Queue& queue, const voxel::VoxelGrid& grid, std::uint32_t cx,
                             std::uint32_t cy, std::uint32_t cz, bool pregrown);
  std::pair<platform_gpu::Texture, platform_gpu::Texture> make_pools(const platform_gpu::Device& device) const;
  void make_bind_group(const platform_gpu::Device& device);
  // Grows the pool along z until it holds `needed` slots or reaches the
  // device's largest 3D texture.
  void grow_to(const platform_gpu::Device& device, const platform_gpu::Queue& queue, std::uint64_t needed);
  // The pipeline whose fragment stage leaves out the features of bits `off`
  // (made on first use; 0 is the full one).
  const platform_gpu::RenderPipeline& pipeline_for(std::uint32_t off) const;

  voxel::Dims dims_;
  UVec3 cells_;
  UVec3 atlas_;
  IVec3 origin_;
  std::vector<std::uint32_t> indirection_;
  std::vector<std::uint32_t> free_slots_;  // the back is handed out next
  std::uint32_t max_layers_ = 0;           // where growth stops

  platform_gpu::Texture pool_;
  platform_gpu::Texture dpool_;
  platform_gpu::Texture indir_;
  platform_gpu::Buffer ubuf_;
  platform_gpu::Buffer ubuf_ent_;
  platform_gpu::Buffer ubuf_ser_;
  platform_gpu::BindGroupLayout bgl_;
  platform_gpu::BindGroup bind_group_;
  platform_gpu::RenderPipeline pipeline_;
  platform_gpu::Device device_;
  platform_gpu::PipelineLayout layout_;
  platform_gpu::TextureFormat format_;
  // The features the last upload's settings leave off, one bit each, and
  // the pipelines specialised for them.
  mutable std::uint32_t features_off_ = 0;
  mutable std::array<std::optional<platform_gpu::RenderPipeline>, 32> variants_{};
  std::optional<scene::DepthBuffer> depth_;
};

}  // namespace fendrix_3d::voxel_renderer
