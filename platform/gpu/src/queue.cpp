// Queue writes, submission, buffer mapping.
#include <cstring>

#include <fmt/format.h>

#include "core.hpp"

namespace platform_gpu {

using detail::Access;
using detail::q;

namespace {

// Returns a reference, so the empty case needs an object that outlives the call; the static null
// pointer provides it. A null handle and a handle without a core thus look alike to callers, which
// test the result once.
const std::shared_ptr<detail::DeviceCore>& core_of(const std::shared_ptr<detail::DeviceHandle>& h) {
  static const std::shared_ptr<detail::DeviceCore> none;
  return h ? h->core : none;
}

}  // namespace

void Queue::write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) const {
  const auto& core = core_of(handle_);
  if (!core || core->is_lost()) return;
  const auto& b = Access::impl(buffer);
  auto fail = [&](std::string m) { core->report(ErrorFilter::Validation, std::move(m)); };
  if (!b || !b->valid) return fail("write_buffer: invalid buffer");
  if (b->destroyed) return fail(fmt::format("write_buffer: buffer {} is destroyed", q(b->label)));
  if (!b->desc.usage.has(BufferUsages::COPY_DST)) {
    return fail(fmt::format("write_buffer: buffer {} lacks COPY_DST usage", q(b->label)));
  }
  if (offset % 4 != 0 || data.size() % 4 != 0) {
    return fail(fmt::format("write_buffer: offset {} and size {} must be multiples of 4", offset, data.size()));
  }
  // Subtracting after the first test keeps the sum of offset and length out of the check, so a
  // huge offset can't wrap round and pass. With a 16-byte buffer, offset 12 and 8 bytes fail
  // because 8 > 4; offset 16 with no bytes passes.
  if (offset > b->desc.size || data.size() > b->desc.size - offset) {
    return fail(fmt::format("write_buffer: bytes {}..{} are past the end of buffer {} (size {})", offset,
                            offset + data.size(), q(b->label), b->desc.size));
  }
  if (b->map_state != detail::BufferImpl::MapState::Unmapped) {
    return fail(fmt::format("write_buffer: buffer {} is mapped", q(b->label)));
  }
  // Comes after the checks, so an empty write to a destroyed or mapped buffer is still reported.
  if (data.empty()) return;
  core->backend->write_buffer({b, offset, data});
}

void Queue::write_texture(const ImageCopyTexture& dst, std::span<const std::byte> data, std::uint32_t bytes_per_row,
                          std::uint32_t rows_per_image, Extent3d size) const {
  const auto& core = core_of(handle_);
  if (!core || core->is_lost()) return;
  auto fail = [&](std::string m) { core->report(ErrorFilter::Validation, std::move(m)); };
  if (dst.texture == nullptr) return fail("write_texture: no texture");
  const auto& t = Access::impl(*dst.texture);
  if (!t || !t->valid) return fail("write_texture: invalid texture");
  if (t->destroyed) return fail(fmt::format("write_texture: texture {} is destroyed", q(t->label)));
  if (!t->desc.usage.has(TextureUsages::COPY_DST)) {
    return fail(fmt::format("write_texture: texture {} lacks COPY_DST usage", q(t->label)));
  }
  if (t->desc.sample_count != 1) return fail(fmt::format("write_texture: texture {} is multisampled", q(t->label)));
  if (is_depth(t->desc.format)) return fail(fmt::format("write_texture: depth texture {}", q(t->label)));
  if (dst.mip_level >= t->desc.mip_level_count) return fail("write_texture: mip level out of range");
  // Extent of the chosen mip level: each shift halves, with a floor of 1, so width 10 at level 2
  // gives 2. Height is fixed at 1 for D1, and depth shrinks only for D3, because array layers keep
  // their count at every level.
  const std::uint32_t w = std::max<std::uint32_t>(1, t->desc.size.width >> dst.mip_level);
  const std::uint32_t h = t->desc.dimension == TextureDimension::D1
                              ? 1
                              : std::max<std::uint32_t>(1, t->desc.size.height >> dst.mip_level);
  const std::uint32_t d = t->desc.dimension == TextureDimension::D3
                              ? std::max<std::uint32_t>(1, t->desc.size.depth_or_array_layers >> dst.mip_level)
                              : t->desc.size.depth_or_array_layers;
  if (std::uint64_t{dst.origin.x} + size.width > w || std::uint64_t{dst.origin.y} + size.height > h ||
      std::uint64_t{dst.origin.z} + size.depth_or_array_layers > d) {
    return fail(fmt::format("write_texture: region {}x{}x{} at ({}, {}, {}) is outside texture {} ({}x{}x{})",
                            size.width, size.height, size.depth_or_array_layers, dst.origin.x, dst.origin.y,
                            dst.origin.z, q(t->label), w, h, d));
  }
  // Must stay ahead of the size calculation, which subtracts 1 from depth and height: a zero there
  // would wrap to a huge unsigned value.
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return;
  const std::uint64_t row = std::uint64_t{size.width} * bytes_per_texel(t->desc.format);
  if (bytes_per_row < row) {
    return fail(fmt::format("write_texture: bytes_per_row {} is less than a row of {} bytes", bytes_per_row, row));
  }
  if (rows_per_image < size.height) {
    return fail(fmt::format("write_texture: rows_per_image {} is less than the height {}", rows_per_image, size.height));
  }
  // Bytes spanned from the first to the last texel. The last row counts only its texels, without
  // padding. For 3x2x2 Rgba8Unorm with bytes_per_row 16 and rows_per_image 4: row = 12, so need =
  // 16 * (4 * 1 + 1) + 12 = 92.
  const std::uint64_t need = std::uint64_t{bytes_per_row} *
                                 (std::uint64_t{rows_per_image} * (size.depth_or_array_layers - 1) + (size.height - 1)) +
                             row;
  if (data.size() < need) {
    return fail(fmt::format("write_texture: {} bytes given, {} needed", data.size(), need));
  }
  core->backend->write_texture({t, dst.mip_level, dst.origin, size, data, bytes_per_row, rows_per_image});
}

// Works in two passes: the loop checks the command buffers and the resources they record, and only
// then is state changed. One bad command buffer therefore rejects the entire batch, with none of
// it marked as submitted or sent to the backend.
void Queue::submit(std::vector<CommandBuffer> buffers) const {
  const auto& core = core_of(handle_);
  if (!core || core->is_lost()) return;
  std::vector<std::shared_ptr<detail::CommandBufferImpl>> cbs;
  for (CommandBuffer& c : buffers) {
    auto& impl = Access::impl(c);
    if (!impl || !impl->valid) {
      core->report(ErrorFilter::Validation, "submit: invalid command buffer");
      return;
    }
    if (impl->submitted) {
      core->report(ErrorFilter::Validation, fmt::format("submit: command buffer {} was already submitted", q(impl->label)));
      return;
    }
    for (const auto& b : impl->buffers) {
      if (b->destroyed) {
        core->report(ErrorFilter::Validation,
                     fmt::format("submit: command buffer {} uses destroyed buffer {}", q(impl->label), q(b->label)));
        return;
      }
      if (b->map_state != detail::BufferImpl::MapState::Unmapped) {
        core->report(ErrorFilter::Validation,
                     fmt::format("submit: command buffer {} uses mapped buffer {}", q(impl->label), q(b->label)));
        return;
      }
    }
    for (const auto& t : impl->textures) {
      if (t->destroyed) {
        core->report(ErrorFilter::Validation,
                     fmt::format("submit: command buffer {} uses destroyed texture {}", q(impl->label), q(t->label)));
        return;
      }
    }
    cbs.push_back(impl);
  }
  for (auto& c : cbs) c->submitted = true;
  const std::uint64_t serial = core->backend->submit(cbs);
  core->last_serial = std::max(core->last_serial, serial);
  // Stamps the resources with this submission's serial. map_async later queues its request under
  // the buffer's stamp, tying the mapping to the last submission that used the buffer.
  for (auto& c : cbs) {
    for (auto& b : c->buffers) b->last_use_serial = serial;
    for (auto& t : c->textures) t->last_use_serial = serial;
  }
}

// Doesn't run the callback here; it queues it with the newest serial at this moment, so later
// submissions don't change what it is tied to.
void Queue::on_submitted_work_done(std::function<void()> done) const {
  const auto& core = core_of(handle_);
  if (!core) return;
  core->pending_done.push_back({core->last_serial, std::move(done)});
}

// ---- mapping ----------------------------------------------------------------------------------------

void Buffer::map_async(MapMode mode, std::uint64_t offset, std::uint64_t size, std::function<void(MapStatus)> done) {
  // With no core there is no queue to defer to, so the callback runs right here, before map_async
  // returns; the other paths go through pending_maps.
  if (!impl_ || !impl_->core) {
    if (done) done(MapStatus::Error);
    return;
  }
  auto& core = impl_->core;
  // Reports the error and queues a callback under serial 0, the wrapper answering Error whatever
  // status it is called with. map_state isn't touched, so a refused request leaves an existing
  // mapping as it was.
  auto fail = [&](std::string m) {
    core->report(ErrorFilter::Validation, std::move(m));
    core->pending_maps.push_back({impl_, 0, [done](MapStatus) {
                                    if (done) done(MapStatus::Error);
                                  }});
  };
  if (core->is_lost()) {
    core->pending_maps.push_back({impl_, 0, done});
    return;
  }
  const auto& b = *impl_;
  if (!b.valid) return fail("map_async: invalid buffer");
  if (b.destroyed) return fail(fmt::format("map_async: buffer {} is destroyed", q(b.label)));
  const std::uint32_t need = mode == MapMode::Read ? BufferUsages::MAP_READ : BufferUsages::MAP_WRITE;
  if (!b.desc.usage.has(need)) {
    return fail(fmt::format("map_async: buffer {} lacks {} usage", q(b.label), mode == MapMode::Read ? "MAP_READ" : "MAP_WRITE"));
  }
  if (offset % 8 != 0 || size % 4 != 0) return fail("map_async: offset must be a multiple of 8 and size of 4");
  if (offset > b.desc.size || size > b.desc.size - offset) {
    return fail(fmt::format("map_async: bytes {}..{} are outside buffer {} (size {})", offset, offset + size,
                            q(b.label), b.desc.size));
  }
  if (b.map_state != detail::BufferImpl::MapState::Unmapped) {
    return fail(fmt::format("map_async: buffer {} is already mapped or pending", q(b.label)));
  }
  // State and range are recorded before the request is queued. Pending makes a second map_async
  // fail and keeps get_mapped_range empty until the state becomes Mapped.
  impl_->map_state = detail::BufferImpl::MapState::Pending;
  impl_->map_mode = mode;
  impl_->map_offset = offset;
  impl_->map_size = size;
  core->pending_maps.push_back({impl_, b.last_use_serial, std::move(done)});
}

// Offsets count from the start of the buffer, not of the mapped range. An empty span stands for
// each refusal: not mapped, out of range, or no pointer from the backend.
std::span<std::byte> Buffer::get_mapped_range(std::uint64_t offset, std::uint64_t size) {
  if (!impl_ || impl_->map_state != detail::BufferImpl::MapState::Mapped || !impl_->core) return {};
  auto& b = *impl_;
  // Tests in an order that keeps the unsigned subtractions from wrapping. Mapped at 256 for 64
  // bytes, a request for offset 272 and size 32 passes: 16 <= 64 and 32 <= 64 - 16.
  if (offset < b.map_offset || offset - b.map_offset > b.map_size || size > b.map_size - (offset - b.map_offset)) {
    return {};
  }
  if (!b.shadow.empty()) return {b.shadow.data() + offset, static_cast<std::size_t>(size)};
  std::byte* p = b.core->is_lost() ? nullptr : b.core->backend->mapped_pointer(b);
  if (p == nullptr) return {};
  return {p + offset, static_cast<std::size_t>(size)};
}

void Buffer::unmap() {
  if (!impl_ || !impl_->core) return;
  auto& b = *impl_;
  if (b.map_state == detail::BufferImpl::MapState::Unmapped) return;
  b.map_state = detail::BufferImpl::MapState::Unmapped;
  if (!b.shadow.empty()) {
    // Mapped at creation without MAP_WRITE: the bytes go in as a staged
    // write, applied before the next submit.
    std::vector<std::byte> bytes = std::move(b.shadow);
    // An empty shadow sends a later mapping to the backend's pointer in get_mapped_range; a
    // leftover one would be picked instead and written again at the next unmap.
    b.shadow.clear();
    if (!b.core->is_lost() && !b.destroyed) b.core->backend->write_buffer({impl_, 0, bytes});
  }
}

}  // namespace platform_gpu
