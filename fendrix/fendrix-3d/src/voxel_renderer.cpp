/*
 * Keeps the occupied bricks of a voxel grid in a pool of 3D textures and draws them with one
 * full-screen triangle. An indirection table holds one entry per grid cell: 0 for empty, otherwise
 * the pool slot plus one. The constructor fills both, sync follows edits through the grid's dirty
 * box, and scroll_to moves the window by reusing the cells that stay. Each frame upload writes the
 * uniforms and also picks the features that are off, so it must come before draw, which selects
 * its pipeline from them; render does both in order.
 */
#include "fendrix_3d/voxel_renderer.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "detail/drawable.hpp"
#include "fendrix_3d_shaders/voxel_fs.frag.h"
#include "fendrix_3d_shaders/voxel_vs.vert.h"
#include "platform_base/stop.hpp"

namespace fendrix_3d::voxel_renderer {

using namespace platform_gpu;

namespace {

// Bytes of one brick in the colour pool (four per voxel) and in the detail pool (two per voxel).
// Their sum is what refresh_cell reports for one brick written.
constexpr std::uint32_t kColourBlock = kBrick * kBrick * kBrick * 4;
constexpr std::uint32_t kDetailBlock = kBrick * kBrick * kBrick * 2;
constexpr std::uint32_t kBrickBytes = kColourBlock + kDetailBlock;

// The fragment stage's specialisation constants (constant ids 0..4: the
// smoothed surface, the beings, the point lights, the fog, the material
// silhouette), one bit each of the features a frame leaves off.
constexpr std::uint32_t kOffSmooth = 1;
constexpr std::uint32_t kOffBeings = 2;
constexpr std::uint32_t kOffLights = 4;
constexpr std::uint32_t kOffFog = 8;
constexpr std::uint32_t kOffSilueta = 16;

// The fragment stage's words with the boolean specialisation constants of
// the ids in `off` turned from true to false by default, which any Vulkan
// compiler folds away as it would a specialisation.
std::vector<std::uint32_t> voxel_fs_words(std::uint32_t off) {
  // The four values are from the SPIR-V standard: two constant opcodes, the decorate opcode, and
  // the decoration that ties a result to its constant id.
  constexpr std::uint32_t kOpDecorate = 71;
  constexpr std::uint32_t kDecorationSpecId = 1;
  constexpr std::uint32_t kOpSpecConstantTrue = 48;
  constexpr std::uint32_t kOpSpecConstantFalse = 49;
  std::vector<std::uint32_t> w(std::begin(fendrix_3d_voxel_fs_frag), std::end(fendrix_3d_voxel_fs_frag));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spec_ids;  // (result id, constant id)
  // A module starts with five header words. After them each instruction carries its length in
  // words in the high half of its first word and its opcode in the low half.
  for (std::size_t i = 5; i < w.size();) {
    const std::uint32_t op = w[i] & 0xffffu;
    const std::uint32_t len = w[i] >> 16;
    // A length of 0 would keep the loop in place forever, and one past the end would read outside
    // the words.
    if (len == 0 || i + len > w.size()) platform_base::stop("voxel fragment stage: malformed SPIR-V");
    // SPIR-V places decorations before the constants they name, so one forward pass has all ids
    // collected by the time a constant appears.
    if (op == kOpDecorate && len == 4 && w[i + 2] == kDecorationSpecId) spec_ids.emplace_back(w[i + 1], w[i + 3]);
    if (op == kOpSpecConstantTrue && len == 3) {
      const auto it = std::ranges::find(spec_ids, w[i + 2], &std::pair<std::uint32_t, std::uint32_t>::first);
      // Both opcodes take three words, so swapping the first one leaves the rest of the module in
      // place. With off = 9 the constants with ids 0 and 3 turn false. The check below 32 keeps
      // the shift defined.
      if (it != spec_ids.end() && it->second < 32 && ((off >> it->second) & 1u) != 0)
        w[i] = (3u << 16) | kOpSpecConstantFalse;
    }
    i += len;
  }
  return w;
}

// Shared by the full pipeline and its variants, so they differ only in the fragment words and can
// be swapped within the same pass and bind group.
RenderPipeline voxel_pipeline(const Device& device, const ShaderModule& shader, const PipelineLayout& layout,
                              TextureFormat format) {
  RenderPipelineDescriptor desc;
  desc.label = "fendrix-3d-voxel-pipeline";
  desc.layout = &layout;
  desc.vertex = {&shader, "vs", {}};
  desc.primitive = {PrimitiveTopology::TriangleList, FrontFace::Ccw, CullMode::None};
  desc.depth_stencil = DepthStencilState{TextureFormat::Depth32Float, true, CompareFunction::LessEqual};
  desc.fragment = FragmentState{&shader, "fs", {detail::color_target(format)}};
  return device.create_render_pipeline(desc);
}

// Rounds up, so a partial brick at the far edge gets a cell of its own.
std::uint32_t cells_of(std::uint32_t n) { return (n + kBrick - 1) / kBrick; }

// The remainder in C++ takes the sign of the dividend, so a negative one is lifted by n: -1 over
// 10 cells gives 9. An axis with no cells gives 0 and avoids a division by zero.
std::uint32_t euclid(std::int64_t a, std::uint32_t n) {
  if (n == 0) return 0;
  const std::int64_t m = a % static_cast<std::int64_t>(n);
  return static_cast<std::uint32_t>(m < 0 ? m + n : m);
}

// The pool's next layer count: plus 8 below 18 layers, else plus half.
std::uint32_t grown_layers(std::uint32_t layers) { return layers < 18 ? layers + 8 : layers + layers / 2; }

float unit_byte(std::uint8_t v) { return static_cast<float>(v) / 255.0f; }

// Appends the matrix floats as they are stored, without reordering.
void put_mat(std::vector<std::byte>& out, const math::Mat4& m) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(m.m));
  std::memcpy(out.data() + at, m.m.data(), sizeof(m.m));
}

}  // namespace

// The smallest side whose cube holds c slots, and at least 1: 64 gives 4 and 65 gives 5. The cube
// is taken in 64 bits.
std::uint32_t pool_side(std::uint32_t c) {
  std::uint64_t s = 1;
  while (s * s * s < c) ++s;
  return static_cast<std::uint32_t>(s);
}

VoxelRenderer::VoxelRenderer(const Device& device, const Queue& queue, TextureFormat format,
                             const voxel::VoxelGrid& grid)
    : dims_(grid.dims),
      cells_{cells_of(grid.dims.width), cells_of(grid.dims.height), cells_of(grid.dims.depth)} {
  // Counting the occupied bricks comes first because the pool's size depends on it.
  const std::uint32_t cell_count = cells_.x * cells_.y * cells_.z;
  indirection_.assign(cell_count, 0);
  std::uint32_t occupied = 0;
  for (std::uint32_t cz = 0; cz < cells_.z; ++cz)
    for (std::uint32_t cy = 0; cy < cells_.y; ++cy)
      for (std::uint32_t cx = 0; cx < cells_.x; ++cx) occupied += grid.brick_occupied(kBrick, cx, cy, cz) != 0;
  // Room for half as many bricks again plus 64, so edits find free slots without a larger pool.
  // With 10 occupied bricks the capacity is 79, the side 5 and the depth 4 layers, 100 slots in
  // all.
  const std::uint32_t capacity = occupied + occupied / 2 + 64;
  const std::uint32_t side = pool_side(capacity);
  atlas_ = {side, side, (capacity + side * side - 1) / (side * side)};
  // Never below the depth just chosen, so grow_to cannot be asked to shrink the pool.
  max_layers_ = std::max(atlas_.z, device.limits().max_texture_dimension_3d / kBrick);

  std::tie(pool_, dpool_) = make_pools(device);
  // A texture needs at least one texel per axis, so an empty grid still gets a 1×1×1 table that
  // can be bound.
  indir_ = device.create_texture({"fendrix-3d-voxel-indir",
                                  {std::max(cells_.x, 1u), std::max(cells_.y, 1u), std::max(cells_.z, 1u)},
                                  1,
                                  1,
                                  TextureDimension::D3,
                                  TextureFormat::R32Uint,
                                  {TextureUsages::COPY_DST | TextureUsages::TEXTURE_BINDING},
                                  {}});
  const ShaderModule shader =
      detail::shader_module(device, "fendrix-3d-voxel-shader", fendrix_3d_voxel_vs_vert, fendrix_3d_voxel_fs_frag);
  const auto tex = [](std::uint32_t binding, TextureSampleType type) {
    return BindGroupLayoutEntry{binding, {ShaderStages::FRAGMENT}, TextureBindingLayout{type, TextureViewDimension::D3, false}};
  };
  const auto ubo = [](std::uint32_t binding) {
    return BindGroupLayoutEntry{binding, {ShaderStages::FRAGMENT}, BufferBindingLayout{}};
  };
  // The binding numbers and kinds here must agree with make_bind_group and with the fragment
  // stage. The colour pool is declared unfilterable, since blending across a slot's border would
  // mix unrelated bricks.
  bgl_ = device.create_bind_group_layout({"fendrix-3d-voxel-bgl",
                                          {tex(0, TextureSampleType::UnfilterableFloat),
                                           tex(1, TextureSampleType::Uint), ubo(2), ubo(3),
                                           tex(4, TextureSampleType::Uint), ubo(5)}});
  ubuf_ = detail::uniform_buffer(device, "fendrix-3d-voxel-ubuf", kFrameBytes);
  ubuf_ent_ = detail::uniform_buffer(device, "fendrix-3d-voxel-ubuf-ent", kEntityBytes);
  ubuf_ser_ = detail::uniform_buffer(device, "fendrix-3d-voxel-ubuf-ser", kSerBytes);
  // Needs the pools, the table, the three buffers and the group layout, so it follows them all.
  make_bind_group(device);
  layout_ = device.create_pipeline_layout({"fendrix-3d-voxel-pl", {&bgl_}});
  pipeline_ = voxel_pipeline(device, shader, layout_, format);
  // Kept so that pipeline_for can build variants later, during drawing.
  device_ = device;
  format_ = format;

  std::uint32_t next = 0;
  for (std::uint32_t cz = 0; cz < cells_.z; ++cz)
    for (std::uint32_t cy = 0; cy < cells_.y; ++cy)
      for (std::uint32_t cx = 0; cx < cells_.x; ++cx) {
        if (grid.brick_occupied(kBrick, cx, cy, cz) == 0) continue;
        // The slot is stored plus one because 0 means an empty cell.
        indirection_[physical_index(cx, cy, cz)] = next + 1;
        write_brick(queue, grid, next, cx, cy, cz);
        ++next;
      }
  // Pushed from the highest down, so taking from the back hands out the lowest free slot first.
  for (std::uint32_t s = slot_total(); s > next; --s) free_slots_.push_back(s - 1);
  upload_indirection_full(queue);
}

// Both pools have the same size in voxels, so one slot position serves colour and detail. COPY_SRC
// is there for grow_to, which copies the old contents out.
std::pair<Texture, Texture> VoxelRenderer::make_pools(const Device& device) const {
  const Extent3d size{atlas_.x * kBrick, atlas_.y * kBrick, atlas_.z * kBrick};
  const TextureUsages usage{TextureUsages::COPY_SRC | TextureUsages::COPY_DST | TextureUsages::TEXTURE_BINDING};
  return {device.create_texture(
              {"fendrix-3d-voxel-pool", size, 1, 1, TextureDimension::D3, TextureFormat::Rgba8Unorm, usage, {}}),
          device.create_texture(
              {"fendrix-3d-voxel-dpool", size, 1, 1, TextureDimension::D3, TextureFormat::Rg8Uint, usage, {}})};
}

// The group refers to views of particular textures, so it must be rebuilt whenever the pools are
// replaced.
void VoxelRenderer::make_bind_group(const Device& device) {
  const TextureView pool = pool_.create_view(), indir = indir_.create_view(), dpool = dpool_.create_view();
  bind_group_ = device.create_bind_group({"fendrix-3d-voxel-bg",
                                          &bgl_,
                                          {{0, &pool},
                                           {1, &indir},
                                           {2, BufferBinding{&ubuf_}},
                                           {3, BufferBinding{&ubuf_ent_}},
                                           {4, &dpool},
                                           {5, BufferBinding{&ubuf_ser_}}}});
}

// Turns a cell of the current window into its place in the table, which wraps around like a ring
// on each axis. With 10 cells, cell 8 at origin 3 lands on 11 mod 10 = 1; after a move to origin 4
// the same brick is cell 7 and lands on 1 again. That is why scrolling leaves staying entries
// where they are.
std::uint32_t VoxelRenderer::physical_index(std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) const {
  const std::uint32_t px = euclid(std::int64_t{cx} + origin_.x, cells_.x);
  const std::uint32_t py = euclid(std::int64_t{cy} + origin_.y, cells_.y);
  const std::uint32_t pz = euclid(std::int64_t{cz} + origin_.z, cells_.z);
  return px + cells_.x * (py + cells_.y * pz);
}

// Cell counts and table size were fixed from the first grid's dimensions, so another size would
// index the table wrongly.
void VoxelRenderer::check_grid(const voxel::VoxelGrid& grid, const char* who) const {
  if (grid.dims == dims_) return;
  platform_base::stop(std::string(who) + ": la rejilla no tiene las dimensiones del renderizador");
}

void VoxelRenderer::write_brick(const Queue& queue, const voxel::VoxelGrid& grid, std::uint32_t slot,
                                std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) const {
  // Slots run along x, then y, then z. In a pool 5 bricks wide and 5 high, slot 37 sits at brick
  // (2, 2, 1), scaled by kBrick to texels.
  const Origin3d at{(slot % atlas_.x) * kBrick, ((slot / atlas_.x) % atlas_.y) * kBrick,
                    (slot / (atlas_.x * atlas_.y)) * kBrick};
  const std::vector<std::uint8_t> colour = grid.extract_brick(kBrick, cx, cy, cz);
  const std::vector<std::uint8_t> detail = grid.extract_brick_detail(kBrick, cx, cy, cz);
  queue.write_texture({&pool_, 0, at}, std::as_bytes(std::span(colour)), kBrick * 4, kBrick, {kBrick, kBrick, kBrick});
  queue.write_texture({&dpool_, 0, at}, std::as_bytes(std::span(detail)), kBrick * 2, kBrick, {kBrick, kBrick, kBrick});
}

// Brings one cell in line with the grid and returns the bytes written to the pools. An emptied
// cell gives its slot back, and a cell that already has a slot is overwritten in place. Only the
// table in memory changes here, so the caller has to upload it afterwards.
std::uint32_t VoxelRenderer::refresh_cell(const Queue& queue, const voxel::VoxelGrid& grid, std::uint32_t cx,
                                          std::uint32_t cy, std::uint32_t cz, bool pregrown) {
  std::uint32_t& entry = indirection_[physical_index(cx, cy, cz)];
  if (grid.brick_occupied(kBrick, cx, cy, cz) == 0) {
    if (entry != 0) {
      free_slots_.push_back(entry - 1);
      entry = 0;
    }
    return 0;
  }
  if (entry == 0) {
    if (free_slots_.empty()) {
      // Streaming grew the pool for every entering brick first: only a pool
      // stopped at the device's largest 3D texture may run out there.
      if (pregrown && atlas_.z < max_layers_) platform_base::stop("capacidad pre-crecida");
      return 0;  // a full pool: the brick stays out
    }
    entry = free_slots_.back() + 1;
    free_slots_.pop_back();
  }
  write_brick(queue, grid, entry - 1, cx, cy, cz);
  return kBrickBytes;
}

// The table is already stored in wrapped order, so it goes out as it is, in rows of four bytes per
// cell.
void VoxelRenderer::upload_indirection_full(const Queue& queue) const {
  if (indirection_.empty()) return;
  queue.write_texture({&indir_, 0, {}}, std::as_bytes(std::span(indirection_)), cells_.x * 4, cells_.y,
                      {cells_.x, cells_.y, cells_.z});
}

// Uploads the bricks touched since the last call and returns the bytes sent. The dirty box is
// taken and cleared first, so each edit is handled by one call. It does not enlarge the pool: new
// bricks take the free slots there are.
std::uint32_t VoxelRenderer::sync(const Queue& queue, voxel::VoxelGrid& grid) {
  check_grid(grid, "VoxelRenderer::sync");
  const std::optional<voxel::DirtyBox> box = grid.dirty;
  grid.dirty.reset();
  // A table with no cells has to leave here, because the clamps below subtract 1 from the cell
  // counts.
  if (!box || indirection_.empty()) return 0;
  // Inclusive voxel bounds become inclusive cell bounds: with bricks of 8, voxels 5 to 17 touch
  // cells 0 to 2.
  const UVec3 lo{box->min_x / kBrick, box->min_y / kBrick, box->min_z / kBrick};
  const UVec3 hi{std::min(box->max_x / kBrick, cells_.x - 1), std::min(box->max_y / kBrick, cells_.y - 1),
                 std::min(box->max_z / kBrick, cells_.z - 1)};
  std::uint32_t bytes = 0;
  for (std::uint32_t cz = lo.z; cz <= hi.z; ++cz)
    for (std::uint32_t cy = lo.y; cy <= hi.y; ++cy)
      for (std::uint32_t cx = lo.x; cx <= hi.x; ++cx) {
        bytes += refresh_cell(queue, grid, cx, cy, cz, false);
      }
  // At origin zero a cell and its table place coincide, so the touched cells form one box that can
  // be sent alone. Once scrolled, the box may wrap around the table's edge, so the whole table
  // goes out.
  if (origin_ == IVec3{}) {
    const UVec3 n{hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1};
    std::vector<std::uint32_t> sub;
    sub.reserve(std::size_t{n.x} * n.y * n.z);
    for (std::uint32_t cz = lo.z; cz <= hi.z; ++cz)
      for (std::uint32_t cy = lo.y; cy <= hi.y; ++cy)
        for (std::uint32_t cx = lo.x; cx <= hi.x; ++cx) sub.push_back(indirection_[physical_index(cx, cy, cz)]);
    queue.write_texture({&indir_, 0, {lo.x, lo.y, lo.z}}, std::as_bytes(std::span(sub)), n.x * 4, n.y,
                        {n.x, n.y, n.z});
    bytes += static_cast<std::uint32_t>(sub.size() * 4);
  } else {
    upload_indirection_full(queue);
    bytes += static_cast<std::uint32_t>(indirection_.size() * 4);
  }
  return bytes;
}

// Adds layers until the pool has the needed slots or reaches the device's limit, in which case it
// returns with fewer. Only the depth grows: a slot's position depends on the width and height
// alone, so existing table entries stay valid.
void VoxelRenderer::grow_to(const Device& device, const Queue& queue, std::uint64_t needed) {
  while (std::uint64_t{slot_total()} < needed) {
    const std::uint32_t old_layers = atlas_.z;
    const std::uint32_t layers = std::min(grown_layers(old_layers), max_layers_);
    if (layers <= old_layers) return;  // the device's largest 3D texture
    const std::uint32_t old_total = slot_total();
    // Holds on to the old textures, since the members are replaced before the copy out of them is
    // recorded.
    const Texture old_pool = pool_, old_dpool = dpool_;
    atlas_.z = layers;
    std::tie(pool_, dpool_) = make_pools(device);
    CommandEncoder e = device.create_command_encoder("fendrix-3d-voxel-pool-grow");
    const Extent3d old_size{atlas_.x * kBrick, atlas_.y * kBrick, old_layers * kBrick};
    e.copy_texture_to_texture({&old_pool, 0, {}}, {&pool_, 0, {}}, old_size);
    e.copy_texture_to_texture({&old_dpool, 0, {}}, {&dpool_, 0, {}}, old_size);
    queue.submit({e.finish()});
    make_bind_group(device);
    // The added slots go on the free list, again with the lowest on top.
    for (std::uint32_t s = slot_total(); s > old_total; --s) free_slots_.push_back(s - 1);
  }
}

// Moves the window to a new origin and uploads only the bricks that enter it. The grid must
// already hold the voxels of the new window, since cells that stay are not read again; edits
// inside them reach the pool through sync. Returns the bytes sent, or 0 when the origin falls in
// the same brick.
std::uint32_t VoxelRenderer::scroll_to(const Device& device, const Queue& queue, IVec3 voxel_origin,
                                       const voxel::VoxelGrid& grid) {
  check_grid(grid, "VoxelRenderer::scroll_to");
  const auto b = static_cast<std::int32_t>(kBrick);
  const IVec3 next{voxel_origin.x / b, voxel_origin.y / b, voxel_origin.z / b};
  if (next == origin_) return 0;
  const std::int64_t dx = std::int64_t{next.x} - origin_.x, dy = std::int64_t{next.y} - origin_.y,
                     dz = std::int64_t{next.z} - origin_.z;
  origin_ = next;
  // A cell stays if it also lay in the old window. With 10 cells and dx = 1, cells 0 to 8 were 1
  // to 9 before and stay, while cell 9 would have been 10 and counts as entering.
  const auto stays = [&](std::uint32_t cx, std::uint32_t cy, std::uint32_t cz) {
    const std::int64_t x = cx + dx, y = cy + dy, z = cz + dz;
    return x >= 0 && x < cells_.x && y >= 0 && y < cells_.y && z >= 0 && z < cells_.z;
  };
  // An upper bound: entering bricks plus every slot in use, including those of bricks that are
  // leaving. Growing happens before any brick is written, so the new data lands in the final pool.
  std::uint64_t needed = 0;
  for (std::uint32_t cz = 0; cz < cells_.z; ++cz)
    for (std::uint32_t cy = 0; cy < cells_.y; ++cy)
      for (std::uint32_t cx = 0; cx < cells_.x; ++cx)
        needed += !stays(cx, cy, cz) && grid.brick_occupied(kBrick, cx, cy, cz) != 0;
  for (const std::uint32_t entry : indirection_) needed += entry != 0;
  grow_to(device, queue, needed);

  std::uint32_t bytes = 0;
  for (std::uint32_t cz = 0; cz < cells_.z; ++cz)
    for (std::uint32_t cy = 0; cy < cells_.y; ++cy)
      for (std::uint32_t cx = 0; cx < cells_.x; ++cx) {
        // An entering cell finds the entry of the brick that left on the opposite side, and
        // refresh_cell reuses or frees that slot. This relies on origin_ having been updated
        // above.
        if (!stays(cx, cy, cz)) bytes += refresh_cell(queue, grid, cx, cy, cz, true);
      }
  upload_indirection_full(queue);
  return bytes + static_cast<std::uint32_t>(indirection_.size() * 4);
}

// Packs the frame, entity and ser buffers, then records which features those values switch off.
// The order of the writes is the buffers' layout, and the fourth float of a vector often carries
// an unrelated scalar, so a value added or moved here must be matched in the shader.
void VoxelRenderer::upload(const Queue& queue, float aspect, const camera::Camera3d& camera) const {
  const math::Mat4 vp = camera.view_proj(aspect);
  std::vector<std::byte> f;
  f.reserve(kFrameBytes);
  put_mat(f, math::inverse(vp));
  detail::put_floats(f, {camera.eye.x, camera.eye.y, camera.eye.z, 0});
  detail::put_floats(f, {static_cast<float>(dims_.width), static_cast<float>(dims_.height),
                         static_cast<float>(dims_.depth), static_cast<float>(kBrick)});
  // The lower bound keeps a zero direction from dividing by zero; it then stays a zero vector.
  const float sl = std::max(math::length(sun_dir), 0.000001f);
  detail::put_floats(f, {sun_dir.x / sl, sun_dir.y / sl, sun_dir.z / sl, std::max(god_rays, 0.0f)});
  detail::put_floats(f, {static_cast<float>(cells_.x), static_cast<float>(cells_.y), static_cast<float>(cells_.z),
                         std::max(rug_amp, 0.0f)});
  detail::put_floats(f, {static_cast<float>(atlas_.x), static_cast<float>(atlas_.y), static_cast<float>(atlas_.z),
                         std::max(rug_freq, 0.0f)});
  detail::put_floats(f, {unit_byte(sky_zenith[0]), unit_byte(sky_zenith[1]), unit_byte(sky_zenith[2]),
                         std::max(fog_density, 0.0f)});
  detail::put_floats(f, {unit_byte(sky_horizon[0]), unit_byte(sky_horizon[1]), unit_byte(sky_horizon[2]),
                         std::clamp(bisel, 0.0f, 1.0f)});
  put_mat(f, vp);
  // The wrapped origin gives the same table places as physical_index while keeping the numbers
  // small: origin -1 over 10 cells is sent as 9.
  detail::put_floats(f, {static_cast<float>(euclid(origin_.x, cells_.x)), static_cast<float>(euclid(origin_.y, cells_.y)),
                         static_cast<float>(euclid(origin_.z, cells_.z)), debug_normals ? 1.0f : 0.0f});
  const std::size_t n_lights = std::min(lights.size(), kMaxLights);
  detail::put_floats(f, {static_cast<float>(n_lights), point_shadows ? 1.0f : 0.0f, silueta_material ? 1.0f : 0.0f,
                         std::clamp(ao_amount, 0.0f, 1.0f)});
  // All kMaxLights entries are written, used or not, so that the vector after the array stays at
  // its fixed offset. Lights beyond the limit are dropped.
  for (std::size_t i = 0; i < kMaxLights; ++i) {
    if (i < n_lights) {
      const PointLight& l = lights[i];
      detail::put_floats(f, {l.pos.x, l.pos.y, l.pos.z, l.range});
      detail::put_floats(f, {l.color.x, l.color.y, l.color.z, std::max(l.radio_area, 0.0f)});
    } else {
      detail::put_floats(f, {0, 0, 0, 1});
      detail::put_floats(f, {0, 0, 0, 0});
    }
  }
  detail::put_floats(f, {std::clamp(noche, 0.0f, 1.0f), std::clamp(estrellas, 0.0f, 1.0f),
                         std::max(luna_radio, 0.0f), 0});
  queue.write_buffer(ubuf_, 0, f);

  std::vector<std::byte> e;
  e.reserve(kEntityBytes);
  const std::size_t n_ent = std::min(entities.size(), kMaxEntities);
  detail::put_floats(e, {static_cast<float>(n_ent), 0, 0, 0});
  for (std::size_t i = 0; i < n_ent; ++i) {
    const Entity3d& b = entities[i];
    detail::put_floats(e, {b.pos.x, b.pos.y, b.pos.z, 0});
    detail::put_floats(e, {b.half.x, b.half.y, b.half.z, 0});
    detail::put_floats(e, {unit_byte(b.color[0]), unit_byte(b.color[1]), unit_byte(b.color[2]), 0});
  }
  // Fills the unused entries with zeros up to the buffer's size; the count at the front says how
  // many are real.
  e.resize(kEntityBytes);
  queue.write_buffer(ubuf_ent_, 0, e);

  const std::vector<std::uint8_t> s = ser::pack_sers(sers);
  queue.write_buffer(ubuf_ser_, 0, std::as_bytes(std::span(s)));

  // The features off by the values just written, read as the shader reads them.
  float ser_count = 0;
  // Copied out because the bytes sit in a byte vector, not in a float object.
  std::memcpy(&ser_count, s.data(), sizeof ser_count);
  // Uses the same clamps as the values sent above, so the variant and the uniforms agree. For
  // example zero bisel, no lights and no silueta_material, with fog and sers present, give 1 + 4 +
  // 16 = 21.
  features_off_ = (std::clamp(bisel, 0.0f, 1.0f) > 0.0f ? 0 : kOffSmooth) | (ser_count > 0.5f ? 0 : kOffBeings) |
                  (n_lights > 0 ? 0 : kOffLights) | (std::max(fog_density, 0.0f) > 0.0f ? 0 : kOffFog) |
                  (silueta_material ? 0 : kOffSilueta);
}

// Builds the variant for a set of switched-off features on first use and keeps it, so the first
// frame with a new combination pays for compiling it. Mask 0 is the full pipeline from the
// constructor.
const RenderPipeline& VoxelRenderer::pipeline_for(std::uint32_t off) const {
  if (off == 0) return pipeline_;
  std::optional<RenderPipeline>& v = variants_.at(off);
  if (!v) {
    const std::vector<std::uint32_t> fs = voxel_fs_words(off);
    const ShaderModule shader = device_.create_shader_module(
        {"fendrix-3d-voxel-shader",
         {{"vs", ShaderStage::Vertex, std::span<const std::uint32_t>(fendrix_3d_voxel_vs_vert)},
          {"fs", ShaderStage::Fragment, std::span<const std::uint32_t>(fs)}}});
    v = voxel_pipeline(device_, shader, layout_, format_);
  }
  return *v;
}

void VoxelRenderer::draw(RenderPass& pass) const {
  pass.set_pipeline(pipeline_for(features_off_));
  pass.set_bind_group(0, bind_group_);
  pass.draw(3, 1, 0, 0);
}

// Records a whole pass of its own, for callers that do not draw inside an existing one.
void VoxelRenderer::render(const Device& device, const Queue& queue, CommandEncoder& encoder,
                           const TextureView& target, std::uint32_t width, std::uint32_t height,
                           const camera::Camera3d& camera) {
  // A zero height would divide by zero in the aspect ratio, and a depth texture cannot have an
  // empty side.
  if (width == 0 || height == 0) return;
  upload(queue, static_cast<float>(width) / static_cast<float>(height), camera);
  scene::ensure_depth(depth_, device, width, height);
  RenderPassDescriptor desc;
  desc.label = "fendrix-3d-voxel-pass";
  // Colour is loaded, not cleared, so a sky drawn into the target earlier shows where this pass
  // writes nothing.
  desc.color_attachments = {{&target, nullptr, LoadOp::load(), StoreOp::Store}};
  desc.depth_stencil_attachment = RenderPassDepthStencilAttachment{&depth_->view, 1.0f, StoreOp::Store};
  RenderPass pass = encoder.begin_render_pass(desc);
  draw(pass);
  pass.end();
}

// Cells that hold a brick and cells in total. The first counts table entries, not the slots the
// pool has allocated.
std::pair<std::uint32_t, std::uint32_t> VoxelRenderer::brick_usage() const {
  const auto used = static_cast<std::uint32_t>(std::ranges::count_if(indirection_, [](std::uint32_t e) { return e != 0; }));
  return {used, cells_.x * cells_.y * cells_.z};
}

// Colour bytes of the stored bricks against those of the full dense grid. Detail bytes and free
// slots are left out, so both figures count four bytes per voxel.
std::pair<std::uint64_t, std::uint32_t> VoxelRenderer::memory_bytes() const {
  return {std::uint64_t{brick_usage().first} * kColourBlock, dims_.width * dims_.height * dims_.depth * 4u};
}

}  // namespace fendrix_3d::voxel_renderer
