// Device: error scopes, loss, polling and the validated creation of every
// object. Texts of validation errors name the object by its label.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "core.hpp"

namespace platform_gpu {

namespace detail {

// Walks the scope stack from the innermost scope outwards and hands the error to the nearest one
// whose filter matches; scopes with another filter are passed over. Without a match the uncaptured
// callback gets it, if one is set. Once the device is lost, errors are dropped, so a failure that
// follows from the loss does not surface as a separate error.
void DeviceCore::report(ErrorFilter type, std::string message) {
  if (is_lost()) return;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    if (it->filter == type) {
      // A scope keeps the first error it catches. Later ones of the same type are swallowed: the
      // return below runs whether or not the error was stored, so they reach neither an outer
      // scope nor the uncaptured callback.
      if (!it->error) it->error = Error{type, std::move(message)};
      return;
    }
  }
  if (uncaptured) uncaptured(Error{type, std::move(message)});
}

// May be called repeatedly, but the exchange on lost_reported lets a single call through to the
// callback. That flag is separate from lost because Device::destroy sets lost itself before coming
// here and still needs the callback to run. The flag is set before the callback, so a callback
// that asks is_lost() gets true.
void DeviceCore::lose(DeviceLostReason reason, std::string message) {
  lost.store(true, std::memory_order_release);
  if (!lost_reported.exchange(true)) {
    if (lost_callback) lost_callback(reason, message);
  }
}

// Delivers the map and work-done callbacks whose serial has been reached, on the calling thread.
// Waiting is skipped on a lost device.
void DeviceCore::poll(bool wait) {
  if (!backend) return;
  if (wait && !is_lost()) backend->wait_idle();
  // On a lost device the last submitted serial counts as completed, so callbacks waiting on a
  // submission are still delivered instead of hanging. With last_serial 7 and completed serial 5,
  // a live device delivers serials up to 5, a lost one up to 7.
  const std::uint64_t done = is_lost() ? last_serial : backend->completed_serial();
  backend->collect(false);
  // Map callbacks and work-done callbacks whose submissions completed; a
  // callback may queue more, so take the lists first.
  std::vector<PendingMap> maps;
  std::vector<PendingMap> keep;
  // Splits the list by serial and keeps the relative order within both halves. The unfinished half
  // goes back into pending_maps before a callback runs, so an entry added by a callback lands in
  // the live list and waits for a later poll.
  for (auto& m : pending_maps) (m.serial <= done ? maps : keep).push_back(std::move(m));
  pending_maps = std::move(keep);
  for (auto& m : maps) {
    // Evaluated per entry, just before its callback, because an earlier callback in this loop may
    // have destroyed the buffer or lost the device. A buffer whose state is no longer Pending, as
    // after Buffer::destroy, gets MapStatus::Error.
    const bool ok = !is_lost() && !m.buffer->destroyed && m.buffer->map_state == BufferImpl::MapState::Pending;
    // The state changes before the callback runs, so the callback already finds the buffer mapped.
    if (ok) m.buffer->map_state = BufferImpl::MapState::Mapped;
    if (m.done) m.done(ok ? MapStatus::Success : MapStatus::Error);
  }
  // Taken after the map callbacks have run, so work-done entries queued by them are considered in
  // this same pass. Unlike maps, these callbacks carry no status: on a lost device they are called
  // just the same.
  std::vector<PendingDone> dones, keep_done;
  for (auto& d : pending_done) (d.serial <= done ? dones : keep_done).push_back(std::move(d));
  pending_done = std::move(keep_done);
  for (auto& d : dones) {
    if (d.done) d.done();
  }
}

// The queue is idled before collect(true), so the back end collects when no submitted work is
// still running. A lost device is not waited for.
void DeviceCore::shutdown() {
  if (backend) {
    if (!is_lost()) backend->wait_idle();
    backend->collect(true);
    if (FakeDeviceState* f = backend->fake()) f->log.clear();
  }
  // Callbacks still pending are discarded without being called. Clearing them, and the two device
  // callbacks below, also lets go of whatever they captured, even if the core itself lives on.
  pending_maps.clear();
  pending_done.clear();
  uncaptured = nullptr;
  lost_callback = nullptr;
}

// Objects made by the device hold their own shared pointer to the core, so the core can outlive
// this handle. That is why the shutdown hangs on the handle's destructor and not on the core's.
DeviceHandle::~DeviceHandle() {
  if (core) core->shutdown();
}

namespace {

// Returns a reference, so an empty Device needs a static null pointer to refer to. Callers must
// test the result before use; the reference stays good only as long as the device's handle does.
const std::shared_ptr<DeviceCore>& core_of(const Device& d) {
  static const std::shared_ptr<DeviceCore> none;
  const auto& h = Access::handle(d);
  return h ? h->core : none;
}

// Makes an object of the device: invalid (with the error reported) when
// `check` gives a text, else made by the back end.
template <typename Impl, typename Check, typename Make>
std::shared_ptr<Impl> make_object(const std::shared_ptr<DeviceCore>& core, std::string label, Check check, Make make) {
  // The object is made before anything can fail, so callers get a labelled handle in each case and
  // learn of failure through valid() or the reported error. The check callbacks also fill the
  // object while they validate, and make then works from that object.
  auto obj = std::make_shared<Impl>();
  obj->core = core;
  obj->label = std::move(label);
  // Must come before check, whose callbacks dereference core without testing it. An object asked
  // of an empty or lost device is therefore invalid without a report, and its descriptor fields
  // keep their defaults.
  if (!core || core->is_lost()) return obj;
  if (std::optional<std::string> err = check(*obj)) {
    core->report(ErrorFilter::Validation, std::move(*err));
    return obj;
  }
  // Here the back end chooses the error type, whereas failures of check are reported as
  // Validation.
  if (std::optional<Error> err = make(*obj)) {
    core->report(err->type, std::move(err->message));
    return obj;
  }
  // Set last, after both check and make succeeded. Other creation functions rely on it: they
  // refuse an object as an input unless it is valid.
  obj->valid = true;
  if (core->debug_labels) core->backend->set_debug_name(*obj);
  return obj;
}

}  // namespace

}  // namespace detail

using detail::Access;
using detail::q;

// ---- Device ---------------------------------------------------------------------------------

Buffer Device::create_buffer(const BufferDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::BufferImpl>(
      core, desc.label,
      [&](detail::BufferImpl& b) -> std::optional<std::string> {
        // Stored ahead of the checks so that size() and usage() answer with the requested values
        // even for a buffer that fails them.
        b.desc = desc;
        const auto u = desc.usage;
        if (u.bits == 0) return fmt::format("Buffer {}: usage must not be empty", q(desc.label));
        if (desc.size > core->limits.max_buffer_size) {
          return fmt::format("Buffer {}: size {} is greater than the device's max_buffer_size ({})", q(desc.label),
                             desc.size, core->limits.max_buffer_size);
        }
        // Masks out the two permitted bits; whatever remains is a forbidden partner. MAP_READ with
        // COPY_DST leaves 0 and passes, MAP_READ with COPY_SRC leaves COPY_SRC and fails. MAP_READ
        // together with MAP_WRITE is caught here too, before the second test.
        if (u.has(BufferUsages::MAP_READ) && (u.bits & ~(BufferUsages::MAP_READ | BufferUsages::COPY_DST)) != 0) {
          return fmt::format("Buffer {}: usage MAP_READ can only be combined with COPY_DST", q(desc.label));
        }
        if (u.has(BufferUsages::MAP_WRITE) && (u.bits & ~(BufferUsages::MAP_WRITE | BufferUsages::COPY_SRC)) != 0) {
          return fmt::format("Buffer {}: usage MAP_WRITE can only be combined with COPY_SRC", q(desc.label));
        }
        // Applies just to buffers mapped at creation: a size of 6 is refused here but accepted
        // without the flag. A size of 0 passes.
        if (desc.mapped_at_creation && desc.size % 4 != 0) {
          return fmt::format("Buffer {}: a buffer mapped at creation needs a size that is a multiple of 4 ({})",
                             q(desc.label), desc.size);
        }
        return std::nullopt;
      },
      [&](detail::BufferImpl& b) { return core->backend->create_buffer(b); });
  // Such a buffer starts out mapped for writing over its full size, without a pending map or a
  // callback. This needs no MAP_WRITE usage. It is skipped for an invalid buffer, whose size may
  // have failed the limit above and must not drive the allocation below.
  if (impl->valid && desc.mapped_at_creation) {
    impl->map_state = detail::BufferImpl::MapState::Mapped;
    impl->map_mode = MapMode::Write;
    impl->map_offset = 0;
    impl->map_size = desc.size;
    // Without MAP_WRITE the buffer gets a zeroed host-side array of its full size, one byte per
    // buffer byte. That includes MAP_READ buffers, as the mapping made here is for writing.
    if (!desc.usage.has(BufferUsages::MAP_WRITE)) impl->shadow.assign(desc.size, std::byte{0});
  }
  return Access::wrap<Buffer>(impl);
}

Texture Device::create_texture(const TextureDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::TextureImpl>(
      core, desc.label,
      [&](detail::TextureImpl& t) -> std::optional<std::string> {
        // Kept before validation so the accessors of an invalid texture still give the requested
        // values.
        t.desc = desc;
        const auto& L = core->limits;
        const Extent3d s = desc.size;
        const std::string n = q(desc.label);
        if (desc.usage.bits == 0) return fmt::format("Texture {}: usage must not be empty", n);
        // Zero sizes are ruled out first, so the dimension checks and max_mip_levels further down
        // work with at least 1 in each direction.
        if (s.width == 0 || s.height == 0 || s.depth_or_array_layers == 0) {
          return fmt::format("Texture {}: size {}x{}x{} has a zero dimension", n, s.width, s.height,
                             s.depth_or_array_layers);
        }
        // The third size field changes meaning with the dimension: for 2D it counts array layers
        // and has its own limit, for 3D it is the depth and shares one limit with width and
        // height, for 1D it must be 1.
        switch (desc.dimension) {
          case TextureDimension::D1:
            if (s.width > L.max_texture_dimension_1d) {
              return fmt::format("Texture {}: width {} is greater than the device's max_texture_dimension_1d ({})", n,
                                 s.width, L.max_texture_dimension_1d);
            }
            if (s.height != 1 || s.depth_or_array_layers != 1) {
              return fmt::format("Texture {}: a 1D texture has height and depth 1", n);
            }
            break;
          case TextureDimension::D2:
            if (s.width > L.max_texture_dimension_2d || s.height > L.max_texture_dimension_2d) {
              return fmt::format(
                  "Texture {}: size {}x{} is greater than the device's max_texture_dimension_2d ({})", n, s.width,
                  s.height, L.max_texture_dimension_2d);
            }
            if (s.depth_or_array_layers > L.max_texture_array_layers) {
              return fmt::format("Texture {}: {} layers are more than the device's max_texture_array_layers ({})", n,
                                 s.depth_or_array_layers, L.max_texture_array_layers);
            }
            break;
          case TextureDimension::D3:
            if (std::max({s.width, s.height, s.depth_or_array_layers}) > L.max_texture_dimension_3d) {
              return fmt::format("Texture {}: size {}x{}x{} is greater than the device's max_texture_dimension_3d ({})",
                                 n, s.width, s.height, s.depth_or_array_layers, L.max_texture_dimension_3d);
            }
            break;
        }
        // Depends on the size having passed the checks above, and on the dimension, since the
        // longest possible mip chain is derived from both.
        if (desc.mip_level_count == 0 || desc.mip_level_count > detail::max_mip_levels(s, desc.dimension)) {
          return fmt::format("Texture {}: {} mip levels are not possible for its size", n, desc.mip_level_count);
        }
        if (desc.sample_count != 1 && desc.sample_count != 4) {
          return fmt::format("Texture {}: sample count {} is neither 1 nor 4", n, desc.sample_count);
        }
        // Four samples narrow the texture to one shape: 2D, a single mip level and layer, usable
        // as a render attachment and not as storage. One message covers the five conditions, so it
        // lists the whole rule and not the part that failed.
        if (desc.sample_count == 4) {
          if (desc.dimension != TextureDimension::D2 || desc.mip_level_count != 1 || s.depth_or_array_layers != 1 ||
              !desc.usage.has(TextureUsages::RENDER_ATTACHMENT) || desc.usage.has(TextureUsages::STORAGE_BINDING)) {
            return fmt::format(
                "Texture {}: a multisampled texture is 2D, one mip level and layer, a render attachment and not a "
                "storage binding",
                n);
          }
        }
        if (desc.usage.has(TextureUsages::STORAGE_BINDING) && !detail::format_is_storage_capable(desc.format)) {
          return fmt::format("Texture {}: format {} cannot be a storage binding", n, name(desc.format));
        }
        if (is_depth(desc.format) && desc.dimension != TextureDimension::D2) {
          return fmt::format("Texture {}: a depth texture is 2D", n);
        }
        if (desc.usage.has(TextureUsages::RENDER_ATTACHMENT) && desc.dimension == TextureDimension::D1) {
          return fmt::format("Texture {}: a 1D texture cannot be a render attachment", n);
        }
        // Formats a view may later reinterpret the texture as are checked here, once. create_view
        // then merely looks for its format in this list.
        for (TextureFormat vf : desc.view_formats) {
          if (!detail::formats_copy_compatible(vf, desc.format)) {
            return fmt::format("Texture {}: view format {} is not compatible with {}", n, name(vf), name(desc.format));
          }
        }
        return std::nullopt;
      },
      [&](detail::TextureImpl& t) { return core->backend->create_texture(t); });
  return Access::wrap<Texture>(impl);
}

Sampler Device::create_sampler(const SamplerDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::SamplerImpl>(
      core, desc.label,
      [&](detail::SamplerImpl& s) -> std::optional<std::string> {
        s.desc = desc;
        // Written as negated comparisons so that a NaN bound, which compares false with
        // everything, is refused as well. A range of 0..0 passes, 2..1 does not.
        if (!(desc.lod_min_clamp >= 0) || !(desc.lod_max_clamp >= desc.lod_min_clamp)) {
          return fmt::format("Sampler {}: LOD clamp {}..{} is not an ordered range from 0", q(desc.label),
                             desc.lod_min_clamp, desc.lod_max_clamp);
        }
        if (desc.anisotropy_clamp == 0) return fmt::format("Sampler {}: anisotropy clamp 0", q(desc.label));
        // A clamp of 1 means no anisotropy and goes with any filters. From 2 upwards the
        // magnification, minification and mipmap filters must all three be linear.
        if (desc.anisotropy_clamp > 1 && (desc.mag_filter != FilterMode::Linear || desc.min_filter != FilterMode::Linear ||
                                          desc.mipmap_filter != FilterMode::Linear)) {
          return fmt::format("Sampler {}: anisotropic filtering needs linear filters", q(desc.label));
        }
        return std::nullopt;
      },
      [&](detail::SamplerImpl& s) { return core->backend->create_sampler(s); });
  return Access::wrap<Sampler>(impl);
}

ShaderModule Device::create_shader_module(const ShaderModuleDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::ShaderModuleImpl>(
      core, desc.label,
      [&](detail::ShaderModuleImpl& m) -> std::optional<std::string> {
        if (desc.entries.empty()) return fmt::format("ShaderModule {}: no entry points", q(desc.label));
        for (const ShaderEntry& e : desc.entries) {
          constexpr std::uint32_t kMagic = 0x07230203u;
          // Five words is the length of the SPIR-V header, and the first of them is the magic
          // number. The length is tested first so that words[0] is not read from an empty module.
          // Words in the opposite byte order start with 0x03022307 and are refused.
          if (e.words.size() < 5 || e.words[0] != kMagic) {
            return fmt::format("ShaderModule {}: entry point '{}' is not SPIR-V (first word 0x{:08x}, {} words)",
                               q(desc.label), e.name, e.words.empty() ? 0u : e.words[0], e.words.size());
          }
          // The words are copied into a vector the module owns, so it does not depend on the
          // caller's storage after this call. If a later entry fails, the earlier ones stay in the
          // object, which is then invalid.
          m.entries.push_back({e.name, e.stage, std::vector<std::uint32_t>(e.words.begin(), e.words.end())});
        }
        return std::nullopt;
      },
      [&](detail::ShaderModuleImpl& m) { return core->backend->create_shader_module(m); });
  return Access::wrap<ShaderModule>(impl);
}

BindGroupLayout Device::create_bind_group_layout(const BindGroupLayoutDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::BindGroupLayoutImpl>(
      core, desc.label,
      [&](detail::BindGroupLayoutImpl& l) -> std::optional<std::string> {
        const std::string n = q(desc.label);
        l.entries = desc.entries;
        // Sorting brings equal binding numbers next to each other, so the loop finds duplicates by
        // looking at one neighbour: 3, 0, 3 becomes 0, 3, 3 and fails at the last entry.
        // create_bind_group also takes its resource order from this list.
        std::sort(l.entries.begin(), l.entries.end(), [](auto& a, auto& b) { return a.binding < b.binding; });
        if (l.entries.size() > core->limits.max_bindings_per_bind_group) {
          return fmt::format("BindGroupLayout {}: too many bindings", n);
        }
        for (std::size_t i = 0; i < l.entries.size(); ++i) {
          const auto& e = l.entries[i];
          if (i > 0 && l.entries[i - 1].binding == e.binding) {
            return fmt::format("BindGroupLayout {}: binding {} appears twice", n, e.binding);
          }
          if (e.visibility.bits == 0) return fmt::format("BindGroupLayout {}: binding {} is visible nowhere", n, e.binding);
          if (const auto* b = std::get_if<BufferBindingLayout>(&e.type)) {
            // The conditional picks which counter to increment. Buffer types other than Uniform
            // count as storage, read-only ones included. The totals are compared with the limits
            // after the loop.
            if (b->has_dynamic_offset) {
              (b->type == BufferBindingLayout::Type::Uniform ? l.dynamic_uniform : l.dynamic_storage)++;
            }
            // Only the writable type is refused for the vertex stage; a read-only storage buffer
            // may be visible there. The storage texture branch below applies the same rule through
            // its access mode.
            if (b->type == BufferBindingLayout::Type::Storage && e.visibility.has(ShaderStages::VERTEX)) {
              return fmt::format("BindGroupLayout {}: binding {} is a writable storage buffer seen by the vertex stage",
                                 n, e.binding);
            }
          } else if (const auto* s = std::get_if<StorageTextureBindingLayout>(&e.type)) {
            if (!detail::format_is_storage_capable(s->format)) {
              return fmt::format("BindGroupLayout {}: binding {}: format {} cannot be a storage texture", n, e.binding,
                                 name(s->format));
            }
            if (s->access != StorageTextureAccess::ReadOnly && e.visibility.has(ShaderStages::VERTEX)) {
              return fmt::format("BindGroupLayout {}: binding {} is a writable storage texture seen by the vertex stage",
                                 n, e.binding);
            }
          } else if (const auto* t = std::get_if<TextureBindingLayout>(&e.type)) {
            if (t->multisampled && t->view_dimension != TextureViewDimension::D2) {
              return fmt::format("BindGroupLayout {}: binding {}: a multisampled texture is 2D", n, e.binding);
            }
          }
        }
        if (l.dynamic_uniform > core->limits.max_dynamic_uniform_buffers_per_pipeline_layout ||
            l.dynamic_storage > core->limits.max_dynamic_storage_buffers_per_pipeline_layout) {
          return fmt::format("BindGroupLayout {}: too many dynamic buffers", n);
        }
        return std::nullopt;
      },
      [&](detail::BindGroupLayoutImpl& l) { return core->backend->create_bind_group_layout(l); });
  return Access::wrap<BindGroupLayout>(impl);
}

BindGroup Device::create_bind_group(const BindGroupDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::BindGroupImpl>(
      core, desc.label,
      [&](detail::BindGroupImpl& g) -> std::optional<std::string> {
        const std::string n = q(desc.label);
        if (desc.layout == nullptr || !desc.layout->valid()) return fmt::format("BindGroup {}: invalid layout", n);
        // Set before the entries are looked at, as both passes below search this layout. Holding
        // it in the group also lets the back end read the layout from the group alone.
        g.layout = Access::impl(*desc.layout);
        // The first pass makes sure that each given entry exists in the layout and is given once.
        // Comparing addresses keeps an entry from being taken for its own duplicate. Together with
        // the second pass, which demands an entry for each layout binding, this gives an exact
        // one-to-one match.
        for (const BindGroupEntry& e : desc.entries) {
          if (g.layout->find(e.binding) == nullptr) {
            return fmt::format("BindGroup {}: binding {} is not in the layout", n, e.binding);
          }
          for (const BindGroupEntry& o : desc.entries) {
            if (&o != &e && o.binding == e.binding) return fmt::format("BindGroup {}: binding {} given twice", n, e.binding);
          }
        }
        for (const BindGroupLayoutEntry& le : g.layout->entries) {
          const BindGroupEntry* found = nullptr;
          for (const BindGroupEntry& e : desc.entries) {
            if (e.binding == le.binding) found = &e;
          }
          if (found == nullptr) return fmt::format("BindGroup {}: binding {} of the layout is missing", n, le.binding);
          detail::BoundResource r;
          r.binding = le.binding;
          const auto& L = core->limits;
          // The layout decides which kind of resource is expected. get_if on the entry's resource
          // gives null when another kind was supplied, which ends in the same message as a null
          // pointer.
          if (const auto* bl = std::get_if<BufferBindingLayout>(&le.type)) {
            const auto* bb = std::get_if<BufferBinding>(&found->resource);
            if (bb == nullptr || bb->buffer == nullptr) return fmt::format("BindGroup {}: binding {} needs a buffer", n, le.binding);
            const auto& buf = Access::impl(*bb->buffer);
            if (!buf || !buf->valid) return fmt::format("BindGroup {}: binding {}: invalid buffer", n, le.binding);
            const bool uniform = bl->type == BufferBindingLayout::Type::Uniform;
            const std::uint32_t need = uniform ? BufferUsages::UNIFORM : BufferUsages::STORAGE;
            if (!buf->desc.usage.has(need)) {
              return fmt::format("BindGroup {}: binding {}: buffer {} lacks {} usage", n, le.binding, q(buf->label),
                                 uniform ? "UNIFORM" : "STORAGE");
            }
            // Uniform and storage bindings have separate alignment limits. With a limit of 256,
            // offsets 0 and 512 pass and 128 fails.
            const std::uint32_t align =
                uniform ? L.min_uniform_buffer_offset_alignment : L.min_storage_buffer_offset_alignment;
            if (bb->offset % align != 0) {
              return fmt::format("BindGroup {}: binding {}: offset {} is not a multiple of {} ({})", n, le.binding,
                                 bb->offset,
                                 uniform ? "min_uniform_buffer_offset_alignment" : "min_storage_buffer_offset_alignment",
                                 align);
            }
            // Has to precede the default size below: the subtraction there is unsigned and would
            // wrap to a huge value for an offset past the end.
            if (bb->offset > buf->desc.size) {
              return fmt::format("BindGroup {}: binding {}: offset {} is past the end of buffer {} ({})", n, le.binding,
                                 bb->offset, q(buf->label), buf->desc.size);
            }
            // Without an explicit size the binding runs to the end of the buffer: offset 256 in a
            // buffer of 1024 bytes gives 768. An offset equal to the buffer size passes the test
            // above, gives 0 here and is refused by the next one.
            const std::uint64_t size = bb->size.value_or(buf->desc.size - bb->offset);
            if (size == 0 || bb->offset + size > buf->desc.size) {
              return fmt::format("BindGroup {}: binding {}: range {}+{} does not fit buffer {} ({})", n, le.binding,
                                 bb->offset, size, q(buf->label), buf->desc.size);
            }
            if (uniform && size > L.max_uniform_buffer_binding_size) {
              return fmt::format("BindGroup {}: binding {}: {} bytes are more than max_uniform_buffer_binding_size", n,
                                 le.binding, size);
            }
            // Applies to the defaulted size too, so a 10-byte storage buffer bound whole is
            // refused although no size was given.
            if (!uniform && size % 4 != 0) {
              return fmt::format("BindGroup {}: binding {}: a storage range is a multiple of 4", n, le.binding);
            }
            // Measures the bound range and not the buffer: a large buffer still fails when the
            // part bound is smaller than the layout asks for.
            if (size < bl->min_binding_size) {
              return fmt::format("BindGroup {}: binding {}: {} bytes are fewer than the layout's minimum", n,
                                 le.binding, size);
            }
            r.buffer = buf;
            r.offset = bb->offset;
            r.size = size;
          } else if (const auto* sl = std::get_if<SamplerBindingLayout>(&le.type)) {
            const auto* sp = std::get_if<const Sampler*>(&found->resource);
            if (sp == nullptr || *sp == nullptr) return fmt::format("BindGroup {}: binding {} needs a sampler", n, le.binding);
            const auto& s = Access::impl(**sp);
            if (!s || !s->valid) return fmt::format("BindGroup {}: binding {}: invalid sampler", n, le.binding);
            const bool comparison = s->desc.compare.has_value();
            // Works in both directions: a sampler with a compare function needs a Comparison slot,
            // and one without it cannot go into such a slot.
            if (comparison != (sl->type == SamplerBindingType::Comparison)) {
              return fmt::format("BindGroup {}: binding {}: sampler {} is of the wrong kind", n, le.binding, q(s->label));
            }
            // One linear filter out of the three is enough to count as filtering. That matters for
            // NonFiltering slots alone; a sampler that filters nowhere is accepted in a filtering
            // slot.
            const bool filtering = s->desc.mag_filter == FilterMode::Linear || s->desc.min_filter == FilterMode::Linear ||
                                   s->desc.mipmap_filter == FilterMode::Linear;
            if (filtering && sl->type == SamplerBindingType::NonFiltering) {
              return fmt::format("BindGroup {}: binding {}: sampler {} filters", n, le.binding, q(s->label));
            }
            r.sampler = s;
          } else {
            const auto* vp = std::get_if<const TextureView*>(&found->resource);
            if (vp == nullptr || *vp == nullptr) return fmt::format("BindGroup {}: binding {} needs a texture view", n, le.binding);
            const auto& v = Access::impl(**vp);
            // The order matters: a view made from an empty Texture has no texture pointer, and
            // such a view is not valid, so testing valid first keeps the last condition from
            // dereferencing null.
            if (!v || !v->valid || v->texture->destroyed) {
              return fmt::format("BindGroup {}: binding {}: invalid texture view", n, le.binding);
            }
            const auto& tex = *v->texture;
            if (const auto* tl = std::get_if<TextureBindingLayout>(&le.type)) {
              if (!tex.desc.usage.has(TextureUsages::TEXTURE_BINDING)) {
                return fmt::format("BindGroup {}: binding {}: texture {} lacks TEXTURE_BINDING usage", n, le.binding,
                                   q(tex.label));
              }
              const TextureSampleType st = detail::sample_type_of(v->format);
              // The types must match, with one relaxation: Float and Depth views also fit an
              // UnfilterableFloat slot. The reverse does not hold, so an UnfilterableFloat view is
              // refused where Float is asked for.
              const bool ok_type = st == tl->sample_type ||
                                   (st == TextureSampleType::Float && tl->sample_type == TextureSampleType::UnfilterableFloat) ||
                                   (st == TextureSampleType::Depth && tl->sample_type == TextureSampleType::UnfilterableFloat);
              if (!ok_type) {
                return fmt::format("BindGroup {}: binding {}: texture {} of format {} has the wrong sample type", n,
                                   le.binding, q(tex.label), name(v->format));
              }
              if ((tex.desc.sample_count > 1) != tl->multisampled) {
                return fmt::format("BindGroup {}: binding {}: texture {} multisampling differs from the layout", n,
                                   le.binding, q(tex.label));
              }
              if (v->dimension != tl->view_dimension) {
                return fmt::format("BindGroup {}: binding {}: view dimension differs from the layout", n, le.binding);
              }
            } else {
              // Reached once buffer, sampler and sampled texture are excluded. std::get throws if
              // the layout variant holds something else, so a new binding kind needs its own
              // branch before this one.
              const auto& stl = std::get<StorageTextureBindingLayout>(le.type);
              if (!tex.desc.usage.has(TextureUsages::STORAGE_BINDING)) {
                return fmt::format("BindGroup {}: binding {}: texture {} lacks STORAGE_BINDING usage", n, le.binding,
                                   q(tex.label));
              }
              // A storage binding addresses a single mip level, and a default view of a mipmapped
              // texture covers several. Such a texture needs a view made with a mip level count of
              // 1.
              if (v->format != stl.format || v->mip_count != 1 || v->dimension != stl.view_dimension) {
                return fmt::format("BindGroup {}: binding {}: storage view differs from the layout", n, le.binding);
              }
            }
            r.view = v;
          }
          // Appended in layout order, so the resources end up sorted by binding number, whatever
          // order the caller listed them in.
          g.resources.push_back(std::move(r));
        }
        return std::nullopt;
      },
      [&](detail::BindGroupImpl& g) { return core->backend->create_bind_group(g); });
  return Access::wrap<BindGroup>(impl);
}

PipelineLayout Device::create_pipeline_layout(const PipelineLayoutDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::PipelineLayoutImpl>(
      core, desc.label,
      [&](detail::PipelineLayoutImpl& l) -> std::optional<std::string> {
        if (desc.bind_group_layouts.size() > core->limits.max_bind_groups) {
          return fmt::format("PipelineLayout {}: {} bind groups are more than max_bind_groups ({})", q(desc.label),
                             desc.bind_group_layouts.size(), core->limits.max_bind_groups);
        }
        // The position in the list becomes the group index. Null entries are refused, so an unused
        // index in the middle still needs a valid layout.
        for (const BindGroupLayout* bgl : desc.bind_group_layouts) {
          if (bgl == nullptr || !bgl->valid()) return fmt::format("PipelineLayout {}: invalid bind group layout", q(desc.label));
          l.groups.push_back(Access::impl(*bgl));
        }
        return std::nullopt;
      },
      [&](detail::PipelineLayoutImpl& l) { return core->backend->create_pipeline_layout(l); });
  return Access::wrap<PipelineLayout>(impl);
}

namespace {
// Size in bytes, used to check that an attribute fits its stride. A new VertexFormat needs a case
// here: without one it falls through to the final return and is checked as if it took 4 bytes.
std::uint32_t vertex_format_size(VertexFormat f) {
  switch (f) {
    case VertexFormat::Float32:
    case VertexFormat::Uint32:
    case VertexFormat::Unorm8x4: return 4;
    case VertexFormat::Float32x2: return 8;
    case VertexFormat::Float32x3: return 12;
    case VertexFormat::Float32x4: return 16;
  }
  return 4;
}
}  // namespace

RenderPipeline Device::create_render_pipeline(const RenderPipelineDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::RenderPipelineImpl>(
      core, desc.label,
      [&](detail::RenderPipelineImpl& p) -> std::optional<std::string> {
        // The back end is handed just the pipeline object, so whatever it needs from the
        // descriptor has to be copied into p along the way. Fields are set as their checks pass,
        // which leaves a refused pipeline partly filled and invalid.
        const std::string n = q(desc.label);
        const auto& L = core->limits;
        if (desc.layout == nullptr || !desc.layout->valid()) return fmt::format("RenderPipeline {}: invalid layout", n);
        p.layout = Access::impl(*desc.layout);
        if (desc.vertex.module == nullptr || !desc.vertex.module->valid()) {
          return fmt::format("RenderPipeline {}: invalid vertex module", n);
        }
        p.vertex_module = Access::impl(*desc.vertex.module);
        // The lookup takes the stage as well as the name, so an entry point of the right name but
        // for another stage is not found.
        if (p.vertex_module->find(desc.vertex.entry_point, ShaderStage::Vertex) == nullptr) {
          return fmt::format("RenderPipeline {}: module {} has no vertex entry point '{}'", n,
                             q(p.vertex_module->label), desc.vertex.entry_point);
        }
        p.vertex_entry = desc.vertex.entry_point;
        if (desc.vertex.buffers.size() > L.max_vertex_buffers) {
          return fmt::format("RenderPipeline {}: too many vertex buffers", n);
        }
        // Counted across the vertex buffers together, because max_vertex_attributes limits the
        // pipeline and not a single buffer.
        std::uint32_t attributes = 0;
        for (const VertexBufferLayout& b : desc.vertex.buffers) {
          if (b.array_stride > L.max_vertex_buffer_array_stride || b.array_stride % 4 != 0) {
            return fmt::format("RenderPipeline {}: vertex stride {} is not a multiple of 4 within the limit", n,
                               b.array_stride);
          }
          for (const VertexAttribute& a : b.attributes) {
            ++attributes;
            // A stride of 0 switches the fit test off, leaving just the alignment of the offset.
            // Otherwise the attribute must end within the stride: Float32x3 at offset 8 ends at
            // 20, so a stride of 20 passes and 16 fails.
            if (a.offset % 4 != 0 || (b.array_stride != 0 && a.offset + vertex_format_size(a.format) > b.array_stride)) {
              return fmt::format("RenderPipeline {}: vertex attribute at location {} does not fit its stride", n,
                                 a.shader_location);
            }
            if (a.shader_location >= L.max_vertex_attributes) {
              return fmt::format("RenderPipeline {}: vertex location {} is beyond max_vertex_attributes", n,
                                 a.shader_location);
            }
          }
        }
        if (attributes > L.max_vertex_attributes) return fmt::format("RenderPipeline {}: too many vertex attributes", n);
        p.buffers = desc.vertex.buffers;
        if (desc.multisample.count != 1 && desc.multisample.count != 4) {
          return fmt::format("RenderPipeline {}: sample count {} is neither 1 nor 4", n, desc.multisample.count);
        }
        if (desc.multisample.alpha_to_coverage_enabled && desc.multisample.count == 1) {
          return fmt::format("RenderPipeline {}: alpha-to-coverage needs 4 samples", n);
        }
        p.multisample = desc.multisample;
        p.primitive = desc.primitive;
        p.depth_stencil = desc.depth_stencil;
        if (desc.depth_stencil && !is_depth(desc.depth_stencil->format)) {
          return fmt::format("RenderPipeline {}: {} is not a depth format", n, name(desc.depth_stencil->format));
        }
        // The fragment stage is optional. Without it fragment_module stays null and targets stays
        // empty, which makes a depth-only pipeline.
        if (desc.fragment) {
          if (desc.fragment->module == nullptr || !desc.fragment->module->valid()) {
            return fmt::format("RenderPipeline {}: invalid fragment module", n);
          }
          p.fragment_module = Access::impl(*desc.fragment->module);
          if (p.fragment_module->find(desc.fragment->entry_point, ShaderStage::Fragment) == nullptr) {
            return fmt::format("RenderPipeline {}: module {} has no fragment entry point '{}'", n,
                               q(p.fragment_module->label), desc.fragment->entry_point);
          }
          p.fragment_entry = desc.fragment->entry_point;
          if (desc.fragment->targets.size() > L.max_color_attachments) {
            return fmt::format("RenderPipeline {}: too many colour targets", n);
          }
          for (const ColorTargetState& t : desc.fragment->targets) {
            if (is_depth(t.format)) return fmt::format("RenderPipeline {}: {} is not a colour format", n, name(t.format));
            if (t.blend && !detail::format_is_blendable(t.format)) {
              return fmt::format("RenderPipeline {}: format {} cannot blend", n, name(t.format));
            }
            // The mask has one bit for each of the four colour channels, so 0xF is the largest
            // value and 0, which writes nothing, is allowed.
            if (t.write_mask.bits > 0xF) return fmt::format("RenderPipeline {}: write mask out of range", n);
          }
          p.targets = desc.fragment->targets;
        }
        // Tests the pipeline's own targets, so it covers a missing fragment stage as well as one
        // with an empty target list. Either is accepted when there is a depth state.
        if (p.targets.empty() && !p.depth_stencil) return fmt::format("RenderPipeline {}: no target at all", n);
        return std::nullopt;
      },
      [&](detail::RenderPipelineImpl& p) { return core->backend->create_render_pipeline(p); });
  return Access::wrap<RenderPipeline>(impl);
}

ComputePipeline Device::create_compute_pipeline(const ComputePipelineDescriptor& desc) const {
  const auto& core = detail::core_of(*this);
  auto impl = detail::make_object<detail::ComputePipelineImpl>(
      core, desc.label,
      [&](detail::ComputePipelineImpl& p) -> std::optional<std::string> {
        const std::string n = q(desc.label);
        if (desc.layout == nullptr || !desc.layout->valid()) return fmt::format("ComputePipeline {}: invalid layout", n);
        if (desc.module == nullptr || !desc.module->valid()) return fmt::format("ComputePipeline {}: invalid module", n);
        p.layout = Access::impl(*desc.layout);
        p.module = Access::impl(*desc.module);
        // As with render pipelines, the name has to belong to an entry point of the matching
        // stage, here Compute.
        if (p.module->find(desc.entry_point, ShaderStage::Compute) == nullptr) {
          return fmt::format("ComputePipeline {}: module {} has no compute entry point '{}'", n, q(p.module->label),
                             desc.entry_point);
        }
        p.entry = desc.entry_point;
        return std::nullopt;
      },
      [&](detail::ComputePipelineImpl& p) { return core->backend->create_compute_pipeline(p); });
  return Access::wrap<ComputePipeline>(impl);
}

CommandEncoder Device::create_command_encoder(std::string label) const {
  // Does not go through make_object: there is nothing to validate and no error to report. The
  // encoder gets its state and command buffer even on an empty or lost device; in that case the
  // back end is just not told about it.
  CommandEncoder e;
  auto st = std::make_shared<detail::EncoderState>();
  st->core = detail::core_of(*this);
  st->cb = std::make_shared<detail::CommandBufferImpl>();
  st->cb->core = st->core;
  // Copied and not moved, since the label is passed to the back end on the next line.
  st->cb->label = label;
  if (st->core && !st->core->is_lost()) st->core->backend->on_encoder_created(label);
  Access::state(e) = std::move(st);
  return e;
}

void Device::push_error_scope(ErrorFilter filter) const {
  // Scopes form a stack shared by users of this device, so a push has to be matched by a pop in
  // reverse order. On an empty Device nothing is pushed.
  if (const auto& c = detail::core_of(*this)) c->scopes.push_back({filter, std::nullopt});
}

// Returns the first error the innermost scope caught, or nothing if it caught none. An empty
// Device and an unmatched pop also give nothing, so the result alone does not tell these cases
// apart.
std::optional<Error> Device::pop_error_scope() const {
  const auto& c = detail::core_of(*this);
  if (!c) return std::nullopt;
  if (c->scopes.empty()) {
    // The stack is empty here, so no scope can catch this error and it goes to the uncaptured
    // callback.
    c->report(ErrorFilter::Validation, "pop_error_scope: no error scope is pushed");
    return std::nullopt;
  }
  // The error must be moved out before pop_back destroys the scope that holds it.
  std::optional<Error> e = std::move(c->scopes.back().error);
  c->scopes.pop_back();
  return e;
}

void Device::on_uncaptured_error(UncapturedErrorCallback callback) const {
  // Replaces the previous callback; one is held at a time.
  if (const auto& c = detail::core_of(*this)) c->uncaptured = std::move(callback);
}

void Device::on_device_lost(DeviceLostCallback callback) const {
  // Has to be registered before the loss: once lose() has reported it, a callback set later is not
  // called.
  if (const auto& c = detail::core_of(*this)) c->lost_callback = std::move(callback);
}

void Device::destroy() const {
  const auto& c = detail::core_of(*this);
  if (!c || c->is_lost()) return;
  // Marked lost first so that nothing new reaches the back end; then idle.
  c->lost.store(true, std::memory_order_release);
  // Called on the back end directly, because DeviceCore::poll no longer waits once the device is
  // marked lost.
  c->backend->wait_idle();
  // This stores lost a second time, harmlessly, and is needed for the callback. Map and work-done
  // callbacks still pending are not run here; the next poll delivers them, the maps with
  // MapStatus::Error.
  c->lose(DeviceLostReason::Destroyed, "Device dropped.");
}

// True means nothing is outstanding: no callback waits and the last submission has completed, or
// the device is lost. The lists are read after the callbacks ran, so one that queues another map
// makes this return false. An empty Device has nothing to wait for and gives true.
bool Device::poll(bool wait) const {
  const auto& c = detail::core_of(*this);
  if (!c) return true;
  c->poll(wait);
  return c->pending_maps.empty() && c->pending_done.empty() &&
         (c->is_lost() || c->backend->completed_serial() >= c->last_serial);
}

const Limits& Device::limits() const {
  // A default-constructed value stands in for an empty Device, as the function returns a reference
  // and needs something that outlives the call.
  static const Limits none;
  const auto& c = detail::core_of(*this);
  return c ? c->limits : none;
}

Features Device::features() const {
  const auto& c = detail::core_of(*this);
  return c ? c->features : Features{};
}

const std::string& Device::label() const {
  static const std::string none;
  const auto& c = detail::core_of(*this);
  return c ? c->label : none;
}

bool Device::is_lost() const {
  const auto& c = detail::core_of(*this);
  // An empty Device counts as lost, so callers can use this one test before they start work.
  return !c || c->is_lost();
}

// ---- simple accessors ------------------------------------------------------------------------------

namespace {
// Backs the label() accessors below, which return references and need a string that lives on when
// the handle is empty.
const std::string kEmpty;
}

std::uint64_t Buffer::size() const { return impl_ ? impl_->desc.size : 0; }
BufferUsages Buffer::usage() const { return impl_ ? impl_->desc.usage : BufferUsages{}; }
const std::string& Buffer::label() const { return impl_ ? impl_->label : kEmpty; }
// False after destroy() even though the object was created successfully. The size, usage and label
// stay readable.
bool Buffer::valid() const { return impl_ && impl_->valid && !impl_->destroyed; }

// Marks the shared object, so other handles to the same buffer see it destroyed too. A map still
// pending is not called back here: DeviceCore::poll later finds the flag and reports
// MapStatus::Error.
void Buffer::destroy() {
  if (!impl_) return;
  impl_->destroyed = true;
  impl_->map_state = detail::BufferImpl::MapState::Unmapped;
}

Extent3d Texture::size() const { return impl_ ? impl_->desc.size : Extent3d{0, 0, 0}; }
// The value for an empty handle is a placeholder and not a sign of a real texture; use valid() to
// tell them apart. The same goes for the dimension, sample count and mip count below.
TextureFormat Texture::format() const { return impl_ ? impl_->desc.format : TextureFormat::Rgba8Unorm; }
TextureUsages Texture::usage() const { return impl_ ? impl_->desc.usage : TextureUsages{}; }
TextureDimension Texture::dimension() const { return impl_ ? impl_->desc.dimension : TextureDimension::D2; }
std::uint32_t Texture::sample_count() const { return impl_ ? impl_->desc.sample_count : 1; }
std::uint32_t Texture::mip_level_count() const { return impl_ ? impl_->desc.mip_level_count : 1; }
const std::string& Texture::label() const { return impl_ ? impl_->label : kEmpty; }
bool Texture::valid() const { return impl_ && impl_->valid && !impl_->destroyed; }
void Texture::destroy() {
  // Swapchain images ignore the call and stay valid.
  if (impl_ && !impl_->swapchain_image) impl_->destroyed = true;
}

// Follows the same course as make_object by hand: the view comes back in each case, and is valid
// only if the checks and the back end succeed. An empty texture or a lost device gives an invalid
// view without a report.
TextureView Texture::create_view(const TextureViewDescriptor& desc) const {
  auto v = std::make_shared<detail::TextureViewImpl>();
  v->label = desc.label;
  if (!impl_) return Access::wrap<TextureView>(v);
  v->core = impl_->core;
  v->texture = impl_;
  const auto& core = impl_->core;
  if (!core || core->is_lost()) return Access::wrap<TextureView>(v);
  const auto& t = *impl_;
  // Reports the text and returns the view as filled so far, with valid still false.
  auto fail = [&](std::string msg) {
    core->report(ErrorFilter::Validation, std::move(msg));
    return Access::wrap<TextureView>(v);
  };
  if (!t.valid) return fail(fmt::format("TextureView {}: texture {} is invalid", q(desc.label), q(t.label)));
  if (t.destroyed) return fail(fmt::format("TextureView {}: texture {} is destroyed", q(desc.label), q(t.label)));
  v->format = desc.format.value_or(t.desc.format);
  // The texture's own format needs no listing; another one must have been declared in view_formats
  // when the texture was created.
  if (v->format != t.desc.format &&
      std::find(t.desc.view_formats.begin(), t.desc.view_formats.end(), v->format) == t.desc.view_formats.end()) {
    return fail(fmt::format("TextureView {}: format {} is not among texture {}'s view formats", q(desc.label),
                            name(v->format), q(t.label)));
  }
  v->base_mip = desc.base_mip_level;
  // By default the view takes the remaining levels: base 3 of 10 gives 7. The comparison guards
  // the unsigned subtraction, so a base at or past the end gives 0 and is refused below instead of
  // wrapping.
  v->mip_count = desc.mip_level_count.value_or(t.desc.mip_level_count > desc.base_mip_level
                                                   ? t.desc.mip_level_count - desc.base_mip_level
                                                   : 0);
  if (v->mip_count == 0 || v->base_mip + v->mip_count > t.desc.mip_level_count) {
    return fail(fmt::format("TextureView {}: mip levels {}+{} are outside texture {}", q(desc.label), v->base_mip,
                            v->mip_count, q(t.label)));
  }
  // Only 2D textures have array layers. The depth of a 3D texture does not count, so its views
  // must use base layer 0 and a single layer.
  const std::uint32_t layers = t.desc.dimension == TextureDimension::D2 ? t.desc.size.depth_or_array_layers : 1;
  v->base_layer = desc.base_array_layer;
  v->layer_count = desc.array_layer_count.value_or(layers > desc.base_array_layer ? layers - desc.base_array_layer : 0);
  if (v->layer_count == 0 || v->base_layer + v->layer_count > layers) {
    return fail(fmt::format("TextureView {}: layers {}+{} are outside texture {}", q(desc.label), v->base_layer,
                            v->layer_count, q(t.label)));
  }
  switch (t.desc.dimension) {
    case TextureDimension::D1: v->dimension = TextureViewDimension::D1; break;
    case TextureDimension::D3: v->dimension = TextureViewDimension::D3; break;
    case TextureDimension::D2:
      // Cube views are not inferred. Six layers give D2Array by default, and a cube has to be
      // requested through desc.dimension.
      v->dimension = v->layer_count > 1 ? TextureViewDimension::D2Array : TextureViewDimension::D2;
      break;
  }
  if (desc.dimension) {
    const auto d = *desc.dimension;
    // The requested dimension must suit the texture and the layer count settled above: D2 takes
    // exactly 1 layer, Cube exactly 6, CubeArray a multiple such as 12, and D2Array any number, 1
    // included.
    const bool ok = (t.desc.dimension == TextureDimension::D1 && d == TextureViewDimension::D1) ||
                    (t.desc.dimension == TextureDimension::D3 && d == TextureViewDimension::D3) ||
                    (t.desc.dimension == TextureDimension::D2 &&
                     (d == TextureViewDimension::D2 ? v->layer_count == 1
                      : d == TextureViewDimension::D2Array ? true
                      : d == TextureViewDimension::Cube ? v->layer_count == 6
                      : d == TextureViewDimension::CubeArray ? v->layer_count % 6 == 0
                                                             : false));
    if (!ok) return fail(fmt::format("TextureView {}: view dimension does not fit texture {}", q(desc.label), q(t.label)));
    v->dimension = d;
  }
  v->aspect = desc.aspect;
  // Looks at the texture's format and not the view's, since the aspect selects part of what the
  // texture stores.
  if (desc.aspect == TextureAspect::DepthOnly && !is_depth(t.desc.format)) {
    return fail(fmt::format("TextureView {}: depth aspect of colour texture {}", q(desc.label), q(t.label)));
  }
  if (std::optional<Error> e = core->backend->create_view(*v)) {
    core->report(e->type, e->message);
    return Access::wrap<TextureView>(v);
  }
  v->valid = true;
  return Access::wrap<TextureView>(v);
}

// Wraps the same shared texture object and makes no copy. A view made from an empty Texture gives
// back an empty one.
Texture TextureView::texture() const { return impl_ ? Access::wrap<Texture>(impl_->texture) : Texture{}; }

// Destroying the texture invalidates its views through this test, with no list of views to update.
// A valid view has a texture pointer, so checking valid first makes the dereference possible.
bool TextureView::valid() const { return impl_ && impl_->valid && !impl_->texture->destroyed; }
const std::string& TextureView::label() const { return impl_ ? impl_->label : kEmpty; }
// This type and those below have no destroy flag, so their validity is settled at creation and
// does not change when the device is lost.
bool Sampler::valid() const { return impl_ && impl_->valid; }
bool ShaderModule::valid() const { return impl_ && impl_->valid; }
bool BindGroupLayout::valid() const { return impl_ && impl_->valid; }
bool BindGroup::valid() const { return impl_ && impl_->valid; }
bool PipelineLayout::valid() const { return impl_ && impl_->valid; }
bool RenderPipeline::valid() const { return impl_ && impl_->valid; }
const std::string& RenderPipeline::label() const { return impl_ ? impl_->label : kEmpty; }
bool ComputePipeline::valid() const { return impl_ && impl_->valid; }

}  // namespace platform_gpu
