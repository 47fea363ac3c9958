#pragma once
// platform_gpu — our own thin GPU interface in the WebGPU model, with a
// Vulkan 1.3 back end and a recording fake behind one API.
//
// Index
//   Instance        create(desc) (Vulkan when the set holds it), create_fake(script);
//                   enumerate_adapters, request_adapter
//   Adapter         info, features, limits, request_device → (Device, Queue)
//   Device          create_buffer / texture / sampler / shader_module /
//                   bind_group_layout / bind_group / pipeline_layout /
//                   render_pipeline / compute_pipeline / command_encoder;
//                   push_error_scope, pop_error_scope, on_uncaptured_error,
//                   on_device_lost, destroy, poll, limits
//   Queue           write_buffer, write_texture, submit, on_submitted_work_done
//   Buffer          size, usage, map_async, get_mapped_range, unmap, destroy
//   Texture         create_view, size, format, usage, destroy
//   CommandEncoder  copies, clear_buffer, begin_render_pass, begin_compute_pass, finish
//   RenderPass      set_pipeline, set_bind_group, set_vertex_buffer,
//                   set_index_buffer, set_viewport, set_scissor_rect, draw,
//                   draw_indexed, end
//   ComputePass     set_pipeline, set_bind_group, dispatch_workgroups, end
//
// The rules that make this WebGPU rather than a Vulkan wrapper:
//   1. Every call checks the rules it depends on. A broken rule gives a
//      validation error to the innermost error scope with a matching filter,
//      else to the uncaptured-error callback, and an invalid object that later
//      calls tolerate; it never becomes a Vulkan call, and never a crash.
//   2. Handles are reference-counted: copies share one object. An object that
//      a recorded or submitted command buffer uses lives until that submission
//      completes, whatever the caller drops.
//   3. Synchronisation is implicit: barriers and layout transitions are
//      recorded by the layer at submit time, in submission order.
//   4. Queue writes are staged at call time and applied before the command
//      buffers of the next submit, in call order: two writes to one buffer
//      before one submit leave every pass of it reading the last value.
//   5. Clip-space y points up, depth runs 0..1, texture and framebuffer
//      origins are top left; the layer translates, never the shaders.
//   6. After a device loss (VK_ERROR_DEVICE_LOST: Unknown) or destroy()
//      (Destroyed) the lost callback runs once, and later calls are no-ops
//      that report nothing.
//   7. The Vulkan device lives until the last object made from it is gone.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform_gpu/pipeline_types.hpp"
#include "platform_gpu/types.hpp"

namespace platform_gpu {

namespace detail {
struct InstanceImpl;
struct AdapterImpl;
struct DeviceCore;
struct DeviceHandle;
struct BufferImpl;
struct TextureImpl;
struct TextureViewImpl;
struct SamplerImpl;
struct ShaderModuleImpl;
struct BindGroupLayoutImpl;
struct BindGroupImpl;
struct PipelineLayoutImpl;
struct RenderPipelineImpl;
struct ComputePipelineImpl;
struct EncoderState;
struct CommandBufferImpl;
struct PassState;
struct SurfaceImpl;
struct SurfaceTextureImpl;
struct Access;
}  // namespace detail

class Adapter;
class Device;
class Queue;
class Surface;
class NativeWindow;
struct NativeWindowHandle;
struct FakeScript;

class Buffer {
 public:
  Buffer() = default;
  std::uint64_t size() const;
  BufferUsages usage() const;
  const std::string& label() const;
  bool valid() const;
  // Calls `done` from a later poll(), once every submission using the buffer so
  // far has completed.
  void map_async(MapMode mode, std::uint64_t offset, std::uint64_t size, std::function<void(MapStatus)> done);
  // The mapped bytes; empty when not mapped or out of range.
  std::span<std::byte> get_mapped_range(std::uint64_t offset, std::uint64_t size);
  void unmap();
  void destroy();
  friend bool operator==(const Buffer& a, const Buffer& b) { return a.impl_ == b.impl_; }

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::BufferImpl> impl_{};
};

class Texture;

class TextureView {
 public:
  TextureView() = default;
  bool valid() const;
  Texture texture() const;  // the texture it views
  const std::string& label() const;
  friend bool operator==(const TextureView& a, const TextureView& b) { return a.impl_ == b.impl_; }

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::TextureViewImpl> impl_{};
};

class Texture {
 public:
  Texture() = default;
  TextureView create_view(const TextureViewDescriptor& desc = {}) const;
  Extent3d size() const;
  std::uint32_t width() const { return size().width; }
  std::uint32_t height() const { return size().height; }
  TextureFormat format() const;
  TextureUsages usage() const;
  TextureDimension dimension() const;
  std::uint32_t sample_count() const;
  std::uint32_t mip_level_count() const;
  const std::string& label() const;
  bool valid() const;
  void destroy();
  friend bool operator==(const Texture& a, const Texture& b) { return a.impl_ == b.impl_; }

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::TextureImpl> impl_{};
};

class Sampler {
 public:
  Sampler() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::SamplerImpl> impl_{};
};

class ShaderModule {
 public:
  ShaderModule() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::ShaderModuleImpl> impl_{};
};

class BindGroupLayout {
 public:
  BindGroupLayout() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::BindGroupLayoutImpl> impl_{};
};

// What one binding of a bind group points at.
struct BufferBinding {
  const Buffer* buffer = nullptr;
  std::uint64_t offset = 0;
  std::optional<std::uint64_t> size{};  // to the end by default
};
using BindingResource = std::variant<BufferBinding, const Sampler*, const TextureView*>;

struct BindGroupEntry {
  std::uint32_t binding = 0;
  BindingResource resource{};
};

struct BindGroupDescriptor {
  std::string label{};
  const BindGroupLayout* layout = nullptr;
  std::vector<BindGroupEntry> entries{};
};

class BindGroup {
 public:
  BindGroup() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::BindGroupImpl> impl_{};
};

class PipelineLayout {
 public:
  PipelineLayout() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::PipelineLayoutImpl> impl_{};
};

class RenderPipeline {
 public:
  RenderPipeline() = default;
  bool valid() const;
  const std::string& label() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::RenderPipelineImpl> impl_{};
};

class ComputePipeline {
 public:
  ComputePipeline() = default;
  bool valid() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::ComputePipelineImpl> impl_{};
};

class CommandBuffer {
 public:
  CommandBuffer() = default;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::CommandBufferImpl> impl_{};
};

class RenderPass {
 public:
  RenderPass(RenderPass&&) noexcept;
  RenderPass& operator=(RenderPass&&) noexcept;
  ~RenderPass();  // ends the pass if end() was not called
  void set_pipeline(const RenderPipeline& pipeline);
  void set_bind_group(std::uint32_t index, const BindGroup& group, std::span<const std::uint32_t> dynamic_offsets = {});
  void set_vertex_buffer(std::uint32_t slot, const Buffer& buffer, std::uint64_t offset = 0,
                         std::optional<std::uint64_t> size = std::nullopt);
  void set_index_buffer(const Buffer& buffer, IndexFormat format, std::uint64_t offset = 0,
                        std::optional<std::uint64_t> size = std::nullopt);
  void set_viewport(float x, float y, float width, float height, float min_depth, float max_depth);
  void set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1, std::uint32_t first_vertex = 0,
            std::uint32_t first_instance = 0);
  void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count = 1, std::uint32_t first_index = 0,
                    std::int32_t base_vertex = 0, std::uint32_t first_instance = 0);
  void end();

 private:
  friend struct detail::Access;
  RenderPass() = default;
  std::unique_ptr<detail::PassState> state_{};
};

class ComputePass {
 public:
  ComputePass(ComputePass&&) noexcept;
  ComputePass& operator=(ComputePass&&) noexcept;
  ~ComputePass();
  void set_pipeline(const ComputePipeline& pipeline);
  void set_bind_group(std::uint32_t index, const BindGroup& group, std::span<const std::uint32_t> dynamic_offsets = {});
  void dispatch_workgroups(std::uint32_t x, std::uint32_t y = 1, std::uint32_t z = 1);
  void end();

 private:
  friend struct detail::Access;
  ComputePass() = default;
  std::unique_ptr<detail::PassState> state_{};
};

struct ImageCopyBuffer {
  const Buffer* buffer = nullptr;
  std::uint64_t offset = 0;
  std::optional<std::uint32_t> bytes_per_row{};
  std::optional<std::uint32_t> rows_per_image{};
};
struct ImageCopyTexture {
  const Texture* texture = nullptr;
  std::uint32_t mip_level = 0;
  Origin3d origin{};
};

class CommandEncoder {
 public:
  CommandEncoder() = default;
  void copy_buffer_to_buffer(const Buffer& src, std::uint64_t src_offset, const Buffer& dst, std::uint64_t dst_offset,
                             std::uint64_t size);
  // Rows of bytes_per_row bytes, a multiple of 256 as WebGPU asks.
  void copy_buffer_to_texture(const ImageCopyBuffer& src, const ImageCopyTexture& dst, Extent3d size);
  void copy_texture_to_buffer(const ImageCopyTexture& src, const ImageCopyBuffer& dst, Extent3d size);
  void copy_texture_to_texture(const ImageCopyTexture& src, const ImageCopyTexture& dst, Extent3d size);
  void clear_buffer(const Buffer& buffer, std::uint64_t offset = 0, std::optional<std::uint64_t> size = std::nullopt);
  RenderPass begin_render_pass(const RenderPassDescriptor& desc);
  ComputePass begin_compute_pass(const ComputePassDescriptor& desc = {});
  CommandBuffer finish();

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::EncoderState> state_{};
};

class Queue {
 public:
  Queue() = default;
  void write_buffer(const Buffer& buffer, std::uint64_t offset, std::span<const std::byte> data) const;
  // Rows of bytes_per_row bytes (no alignment asked), rows_per_image rows per
  // layer, into the texture at origin.
  void write_texture(const ImageCopyTexture& dst, std::span<const std::byte> data, std::uint32_t bytes_per_row,
                     std::uint32_t rows_per_image, Extent3d size) const;
  void submit(std::vector<CommandBuffer> buffers) const;
  void on_submitted_work_done(std::function<void()> done) const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::DeviceHandle> handle_{};
};

class Device {
 public:
  Device() = default;
  Buffer create_buffer(const BufferDescriptor& desc) const;
  Texture create_texture(const TextureDescriptor& desc) const;
  Sampler create_sampler(const SamplerDescriptor& desc = {}) const;
  ShaderModule create_shader_module(const ShaderModuleDescriptor& desc) const;
  BindGroupLayout create_bind_group_layout(const BindGroupLayoutDescriptor& desc) const;
  BindGroup create_bind_group(const BindGroupDescriptor& desc) const;
  PipelineLayout create_pipeline_layout(const PipelineLayoutDescriptor& desc) const;
  RenderPipeline create_render_pipeline(const RenderPipelineDescriptor& desc) const;
  ComputePipeline create_compute_pipeline(const ComputePipelineDescriptor& desc) const;
  CommandEncoder create_command_encoder(std::string label = {}) const;

  void push_error_scope(ErrorFilter filter) const;
  // The first error the scope caught; none when nothing broke. Popping with no
  // scope pushed is itself a validation error (to the uncaptured callback).
  std::optional<Error> pop_error_scope() const;
  void on_uncaptured_error(UncapturedErrorCallback callback) const;
  void on_device_lost(DeviceLostCallback callback) const;
  void destroy() const;
  // Completes finished submissions, runs map and work-done callbacks; with
  // `wait`, first waits for everything submitted. True when the queue is empty.
  bool poll(bool wait) const;
  const Limits& limits() const;
  Features features() const;
  const std::string& label() const;
  bool is_lost() const;
  friend bool operator==(const Device& a, const Device& b) { return a.handle_ == b.handle_; }

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::DeviceHandle> handle_{};
};

class Adapter {
 public:
  Adapter() = default;
  const AdapterInfo& info() const;
  Features features() const;
  const Limits& limits() const;
  // A device and its queue, or a text naming the first required limit the
  // adapter cannot meet (or why the device could not be made).
  std::expected<std::pair<Device, Queue>, std::string> request_device(const DeviceDescriptor& desc) const;
  bool is_surface_supported(const Surface& surface) const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::AdapterImpl> impl_{};
};

class Instance {
 public:
  Instance() = default;
  // A Vulkan instance when the set holds Vulkan (and the loader has one);
  // other back ends exist only as names and find no adapter.
  static Instance create(const InstanceDescriptor& desc = {});
  // The recording fake; reached only through this call, never by a set.
  static Instance create_fake(const FakeScript& script);
  std::vector<Adapter> enumerate_adapters(Backends backends) const;
  std::optional<Adapter> request_adapter(const RequestAdapterOptions& options = {}) const;
  Backends backends() const;
  bool is_fake() const;
  // A surface for the window (kept alive by it), or why none could be made
  // (see platform_gpu/surface.hpp).
  std::expected<Surface, std::string> create_surface(std::shared_ptr<NativeWindow> window) const;
  std::expected<Surface, std::string> create_surface_from_raw(const NativeWindowHandle& handle) const;

 private:
  friend struct detail::Access;
  std::shared_ptr<detail::InstanceImpl> impl_{};
};

}  // namespace platform_gpu
