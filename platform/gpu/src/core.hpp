#pragma once
// The validated core shared by both back ends: the objects behind the public
// handles, the recorded command lists and the interface a back end offers.
//
// Invariants:
//   1. Every object holds a shared reference to its DeviceCore, and the core
//      owns the back end, so a back end outlives every payload it made.
//   2. A CommandBufferImpl holds shared references to every object its
//      commands use; a submitted one is kept by the back end until its
//      submission completes. Hence dropping a handle never frees an object
//      that the GPU may still use.
//   3. DeviceHandle is what Device and Queue hold; when the last one goes, the
//      core waits for the GPU and forgets its submissions, which breaks the
//      only reference cycle (core → submission → object → core).
//   4. Validation happens here, once, for both back ends; a back end sees
//      only calls that passed it, and none after the device is lost.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform_gpu/fake.hpp"
#include "platform_gpu/gpu.hpp"

namespace platform_gpu::detail {

// A back end's own part of an object (Vulkan handles, fake contents).
struct Payload {
  virtual ~Payload() = default;
};

struct DeviceCore;
class SurfaceBackend;

struct ObjectBase {
  std::shared_ptr<DeviceCore> core;
  std::string label;
  bool valid = false;
  std::unique_ptr<Payload> payload;
};

struct BufferImpl : ObjectBase {
  BufferDescriptor desc;
  bool destroyed = false;
  enum class MapState : std::uint8_t { Unmapped, Pending, Mapped } map_state = MapState::Unmapped;
  MapMode map_mode = MapMode::Read;
  std::uint64_t map_offset = 0, map_size = 0;
  std::vector<std::byte> shadow;   // mapped at creation without MAP_WRITE
  std::uint64_t last_use_serial = 0;  // the last submission that used it
};

struct TextureImpl : ObjectBase {
  TextureDescriptor desc;
  bool destroyed = false;
  bool swapchain_image = false;  // owned by a surface, not by us
  std::uint64_t last_use_serial = 0;
};

struct TextureViewImpl : ObjectBase {
  std::shared_ptr<TextureImpl> texture;
  TextureFormat format = TextureFormat::Rgba8Unorm;
  TextureViewDimension dimension = TextureViewDimension::D2;
  TextureAspect aspect = TextureAspect::All;
  std::uint32_t base_mip = 0, mip_count = 1, base_layer = 0, layer_count = 1;
  Extent3d mip_size() const;  // the size of its first mip level
};

struct SamplerImpl : ObjectBase {
  SamplerDescriptor desc;
};

struct ShaderModuleImpl : ObjectBase {
  struct Entry {
    std::string name;
    ShaderStage stage;
    std::vector<std::uint32_t> words;
  };
  std::vector<Entry> entries;
  const Entry* find(std::string_view name, ShaderStage stage) const;
};

struct BindGroupLayoutImpl : ObjectBase {
  std::vector<BindGroupLayoutEntry> entries;  // sorted by binding
  std::uint32_t dynamic_uniform = 0, dynamic_storage = 0;
  const BindGroupLayoutEntry* find(std::uint32_t binding) const;
};
bool same_layout(const BindGroupLayoutImpl& a, const BindGroupLayoutImpl& b);

struct BoundResource {
  std::uint32_t binding = 0;
  std::shared_ptr<BufferImpl> buffer;
  std::uint64_t offset = 0, size = 0;
  std::shared_ptr<SamplerImpl> sampler;
  std::shared_ptr<TextureViewImpl> view;
};

struct BindGroupImpl : ObjectBase {
  std::shared_ptr<BindGroupLayoutImpl> layout;
  std::vector<BoundResource> resources;  // in the layout's binding order
};

struct PipelineLayoutImpl : ObjectBase {
  std::vector<std::shared_ptr<BindGroupLayoutImpl>> groups;
};

struct RenderPipelineImpl : ObjectBase {
  std::shared_ptr<PipelineLayoutImpl> layout;
  std::shared_ptr<ShaderModuleImpl> vertex_module, fragment_module;
  std::string vertex_entry, fragment_entry;
  std::vector<VertexBufferLayout> buffers;
  PrimitiveState primitive;
  std::optional<DepthStencilState> depth_stencil;
  MultisampleState multisample;
  std::vector<ColorTargetState> targets;
};

struct ComputePipelineImpl : ObjectBase {
  std::shared_ptr<PipelineLayoutImpl> layout;
  std::shared_ptr<ShaderModuleImpl> module;
  std::string entry;
};

// ---- recorded commands ---------------------------------------------------------------
struct SetPipelineCmd {
  std::shared_ptr<RenderPipelineImpl> pipeline;
};
struct SetBindGroupCmd {
  std::uint32_t index = 0;
  std::shared_ptr<BindGroupImpl> group;
  std::vector<std::uint32_t> dynamic_offsets;
};
struct SetVertexBufferCmd {
  std::uint32_t slot = 0;
  std::shared_ptr<BufferImpl> buffer;
  std::uint64_t offset = 0, size = 0;
};
struct SetIndexBufferCmd {
  std::shared_ptr<BufferImpl> buffer;
  IndexFormat format = IndexFormat::Uint16;
  std::uint64_t offset = 0, size = 0;
};
struct SetViewportCmd {
  float x, y, width, height, min_depth, max_depth;
};
struct SetScissorCmd {
  std::uint32_t x, y, width, height;
};
struct DrawCmd {
  std::uint32_t vertex_count, instance_count, first_vertex, first_instance;
};
struct DrawIndexedCmd {
  std::uint32_t index_count, instance_count, first_index;
  std::int32_t base_vertex;
  std::uint32_t first_instance;
};
using RenderCmd = std::variant<SetPipelineCmd, SetBindGroupCmd, SetVertexBufferCmd, SetIndexBufferCmd, SetViewportCmd,
                               SetScissorCmd, DrawCmd, DrawIndexedCmd>;

struct ColorAttachmentRec {
  std::shared_ptr<TextureViewImpl> view, resolve;
  std::optional<Color> clear;
  StoreOp store = StoreOp::Store;
};
struct DepthAttachmentRec {
  std::shared_ptr<TextureViewImpl> view;
  std::optional<float> clear;
  StoreOp store = StoreOp::Store;
};

struct RenderPassCmd {
  std::string label;
  std::vector<ColorAttachmentRec> colors;
  std::optional<DepthAttachmentRec> depth;
  std::uint32_t width = 0, height = 0, samples = 1;
  std::vector<RenderCmd> cmds;
};

struct SetComputePipelineCmd {
  std::shared_ptr<ComputePipelineImpl> pipeline;
};
struct DispatchCmd {
  std::uint32_t x, y, z;
};
using ComputeCmd = std::variant<SetComputePipelineCmd, SetBindGroupCmd, DispatchCmd>;

struct ComputePassCmd {
  std::string label;
  std::vector<ComputeCmd> cmds;
};

struct CopyBufferToBufferCmd {
  std::shared_ptr<BufferImpl> src, dst;
  std::uint64_t src_offset, dst_offset, size;
};
struct BufferLayoutRec {
  std::shared_ptr<BufferImpl> buffer;
  std::uint64_t offset = 0;
  std::uint32_t bytes_per_row = 0, rows_per_image = 0;
};
struct TextureLocRec {
  std::shared_ptr<TextureImpl> texture;
  std::uint32_t mip = 0;
  Origin3d origin;
};
struct CopyBufferToTextureCmd {
  BufferLayoutRec src;
  TextureLocRec dst;
  Extent3d size;
};
struct CopyTextureToBufferCmd {
  TextureLocRec src;
  BufferLayoutRec dst;
  Extent3d size;
};
struct CopyTextureToTextureCmd {
  TextureLocRec src, dst;
  Extent3d size;
};
struct ClearBufferCmd {
  std::shared_ptr<BufferImpl> buffer;
  std::uint64_t offset, size;
};

using Command = std::variant<CopyBufferToBufferCmd, CopyBufferToTextureCmd, CopyTextureToBufferCmd,
                             CopyTextureToTextureCmd, ClearBufferCmd, RenderPassCmd, ComputePassCmd>;

struct CommandBufferImpl {
  std::shared_ptr<DeviceCore> core;
  std::string label;
  bool valid = true;
  bool submitted = false;
  std::vector<Command> commands;
  // Everything the commands use, for the destroyed-object check at submit.
  std::vector<std::shared_ptr<BufferImpl>> buffers;
  std::vector<std::shared_ptr<TextureImpl>> textures;
};

struct EncoderState {
  std::shared_ptr<DeviceCore> core;
  std::shared_ptr<CommandBufferImpl> cb;
  bool finished = false;
  bool pass_open = false;
};

struct PassState {
  std::shared_ptr<EncoderState> encoder;
  bool compute = false;
  bool valid = true;  // false: an invalid pass records and reports nothing
  bool ended = false;
  RenderPassCmd render;
  ComputePassCmd comp;
  std::vector<std::shared_ptr<TextureImpl>> attachments;
  std::vector<TextureFormat> color_formats;
  std::optional<TextureFormat> depth_format;
  std::shared_ptr<RenderPipelineImpl> pipeline;
  std::shared_ptr<ComputePipelineImpl> compute_pipeline;
  std::vector<std::shared_ptr<BindGroupImpl>> groups;  // by index
  std::vector<bool> vertex_bound;
  bool index_bound = false;
  void finish();
};

// ---- staged queue writes ---------------------------------------------------------------
struct WriteBufferOp {
  std::shared_ptr<BufferImpl> buffer;
  std::uint64_t offset = 0;
  std::span<const std::byte> data;
};
struct WriteTextureOp {
  std::shared_ptr<TextureImpl> texture;
  std::uint32_t mip = 0;
  Origin3d origin;
  Extent3d size;
  std::span<const std::byte> data;  // tightly packed rows
  std::uint32_t bytes_per_row = 0, rows_per_image = 0;
};

// What a back end does. Every call has passed validation; none comes after the
// device is lost. Failures of creation give an Error (out of memory, internal).
class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual std::optional<Error> create_buffer(BufferImpl& b) = 0;
  virtual std::optional<Error> create_texture(TextureImpl& t) = 0;
  virtual std::optional<Error> create_view(TextureViewImpl& v) = 0;
  virtual std::optional<Error> create_sampler(SamplerImpl& s) = 0;
  virtual std::optional<Error> create_shader_module(ShaderModuleImpl& m) = 0;
  virtual std::optional<Error> create_bind_group_layout(BindGroupLayoutImpl& l) = 0;
  virtual std::optional<Error> create_bind_group(BindGroupImpl& g) = 0;
  virtual std::optional<Error> create_pipeline_layout(PipelineLayoutImpl& l) = 0;
  virtual std::optional<Error> create_render_pipeline(RenderPipelineImpl& p) = 0;
  virtual std::optional<Error> create_compute_pipeline(ComputePipelineImpl& p) = 0;
  virtual void on_encoder_created(const std::string& label) = 0;
  // Copies the bytes now; applies them before the next submit's commands.
  virtual void write_buffer(const WriteBufferOp& op) = 0;
  virtual void write_texture(const WriteTextureOp& op) = 0;
  // Returns the serial of the submission; the back end keeps `buffers`
  // alive until it completes.
  virtual std::uint64_t submit(std::vector<std::shared_ptr<CommandBufferImpl>> buffers) = 0;
  virtual std::uint64_t completed_serial() = 0;
  virtual void wait_idle() = 0;
  // Forget finished work; `all` after wait_idle forgets everything.
  virtual void collect(bool all) = 0;
  // Host pointer of a mappable buffer's memory (offset 0).
  virtual std::byte* mapped_pointer(BufferImpl& b) = 0;
  virtual void set_debug_name(ObjectBase&) {}
  virtual FakeDeviceState* fake() { return nullptr; }
};

// The error scopes, callbacks and lost state of one device.
struct DeviceCore : std::enable_shared_from_this<DeviceCore> {
  std::string label;
  Limits limits;
  // The device's own viewport range and largest viewport, where a back end
  // has them (Vulkan's viewportBoundsRange and maxViewportDimensions); they
  // bound viewports only where narrower than the WebGPU rule.
  std::array<float, 2> viewport_bounds{-std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::infinity()};
  std::array<float, 2> viewport_max{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  Features features;
  AdapterInfo adapter_info;
  bool debug_labels = false;
  std::unique_ptr<DeviceBackend> backend;
  std::shared_ptr<void> keep_alive;  // the instance (and window) the device came from

  struct Scope {
    ErrorFilter filter;
    std::optional<Error> error;
  };
  std::vector<Scope> scopes;
  UncapturedErrorCallback uncaptured;
  DeviceLostCallback lost_callback;
  std::atomic<bool> lost{false};
  std::atomic<bool> lost_reported{false};

  struct PendingMap {
    std::shared_ptr<BufferImpl> buffer;
    std::uint64_t serial;
    std::function<void(MapStatus)> done;
  };
  std::vector<PendingMap> pending_maps;
  struct PendingDone {
    std::uint64_t serial;
    std::function<void()> done;
  };
  std::vector<PendingDone> pending_done;
  std::uint64_t last_serial = 0;

  void report(ErrorFilter type, std::string message);
  // Marks the device lost and calls the lost callback once.
  void lose(DeviceLostReason reason, std::string message);
  bool is_lost() const { return lost.load(std::memory_order_acquire); }
  void poll(bool wait);
  void shutdown();  // when the last Device or Queue handle goes
};

struct DeviceHandle {
  std::shared_ptr<DeviceCore> core;
  ~DeviceHandle();
};

struct AdapterImpl {
  std::shared_ptr<void> instance_keep;
  AdapterInfo info;
  Limits limits;
  Features features;
  bool debug_labels = false;
  // Makes the back end of a new device.
  std::function<std::expected<std::unique_ptr<DeviceBackend>, std::string>(const DeviceDescriptor&, DeviceCore&)>
      make_backend;
  std::function<bool(const Surface&)> surface_supported;
  void* native = nullptr;  // the back end's adapter handle (VkPhysicalDevice)
};

struct InstanceImpl {
  Backends backends;
  bool fake = false;
  std::function<std::vector<Adapter>(Backends)> enumerate;
  // Makes the back end of a surface, or says why not.
  std::function<std::expected<std::unique_ptr<class SurfaceBackend>, std::string>(const NativeWindowHandle&,
                                                                                std::shared_ptr<NativeWindow>)>
      make_surface;
  std::shared_ptr<void> state;  // the back end's instance state
  std::shared_ptr<void> display_owner;
};

// Friend of the handles: the one place that opens them.
struct Access {
  template <typename H>
  static auto& impl(H& h) {
    return h.impl_;
  }
  template <typename H>
  static const auto& impl(const H& h) {
    return h.impl_;
  }
  static std::shared_ptr<DeviceHandle>& handle(Device& d) { return d.handle_; }
  static const std::shared_ptr<DeviceHandle>& handle(const Device& d) { return d.handle_; }
  static std::shared_ptr<DeviceHandle>& handle(Queue& q) { return q.handle_; }
  static std::shared_ptr<EncoderState>& state(CommandEncoder& e) { return e.state_; }
  static RenderPass make_render_pass(std::unique_ptr<PassState> s) {
    RenderPass p;
    p.state_ = std::move(s);
    return p;
  }
  static ComputePass make_compute_pass(std::unique_ptr<PassState> s) {
    ComputePass p;
    p.state_ = std::move(s);
    return p;
  }
  template <typename H, typename I>
  static H wrap(std::shared_ptr<I> impl) {
    H h;
    h.impl_ = std::move(impl);
    return h;
  }
  static Device make_device(std::shared_ptr<DeviceHandle> h) {
    Device d;
    d.handle_ = std::move(h);
    return d;
  }
  static Queue make_queue(std::shared_ptr<DeviceHandle> h) {
    Queue q;
    q.handle_ = std::move(h);
    return q;
  }
};

// Validation helpers shared by the back ends' tests of formats.
bool format_is_storage_capable(TextureFormat f);
bool format_is_blendable(TextureFormat f);
bool formats_copy_compatible(TextureFormat a, TextureFormat b);
TextureSampleType sample_type_of(TextureFormat f);
std::uint32_t max_mip_levels(Extent3d size, TextureDimension dim);

// An object's label as error texts show it.
inline std::string q(const std::string& label) { return label.empty() ? "(unlabelled)" : "'" + label + "'"; }

// The process-wide validation switch of the test support.
struct ValidationSwitch {
  std::atomic<bool> forced{false};
  void (*sink)(bool is_validation, int severity, const char* text) = nullptr;
};
ValidationSwitch& validation_switch();

}  // namespace platform_gpu::detail
