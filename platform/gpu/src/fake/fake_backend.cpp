/*
 * Stands in for a GPU device by keeping buffer bytes in ordinary memory and turning each call into
 * an entry of an event log. Creation calls and queue writes are logged at once, while recorded
 * commands are logged and carried out only when they are submitted. A buffer write waits in a
 * pending list until the next submit, which applies that list first and then runs the command
 * buffers in order. Buffer copies and clears really change bytes; textures, draws and dispatches
 * leave only log entries. The free functions at the end read the log and the bytes back through a
 * device or buffer handle.
 */
#include "fake/fake_backend.hpp"

#include <cstring>

namespace platform_gpu::detail {

namespace {

// Storage of one buffer, hung on its BufferImpl as the payload. The vector gets its size in
// create_buffer and is not resized afterwards, so pointers and spans into it stay good while the
// payload lives.
struct FakeBuffer : Payload {
  std::vector<std::byte> bytes;
};

// The cast is unchecked, so the buffer must have been through FakeBackend::create_buffer, which is
// what puts a FakeBuffer in the payload.
FakeBuffer* bytes_of(BufferImpl& b) { return static_cast<FakeBuffer*>(b.payload.get()); }

Buffer handle_of(const std::shared_ptr<BufferImpl>& b) { return Access::wrap<Buffer>(b); }

// Flattens a bind group into log form, one entry per resource and in the same order. A resource
// counts as a buffer first, then as a sampler, and otherwise as a texture view, so one with
// neither buffer nor sampler must have its view set.
std::vector<FakeBinding> bindings_of(const BindGroupImpl& g) {
  std::vector<FakeBinding> out;
  for (const BoundResource& r : g.resources) {
    FakeBinding f;
    f.binding = r.binding;
    if (r.buffer) {
      f.kind = FakeBinding::Kind::Buffer;
      f.label = r.buffer->label;
      f.offset = r.offset;
      f.size = r.size;
      // The handle lets a reader of the log pass the bound buffer straight to
      // fake_buffer_contents.
      f.buffer = handle_of(r.buffer);
    } else if (r.sampler) {
      f.kind = FakeBinding::Kind::Sampler;
      f.label = r.sampler->label;
    } else {
      f.kind = FakeBinding::Kind::TextureView;
      // A view is logged under the label of its texture, not under its own.
      f.label = r.view->texture->label;
    }
    out.push_back(std::move(f));
  }
  return out;
}

class FakeBackend final : public DeviceBackend {
 public:
  // A non-null result here is how fake_log, clear_fake_log and fake_buffer_contents recognise a
  // device they can look into.
  FakeDeviceState* fake() override { return &state_; }

  std::optional<Error> create_buffer(BufferImpl& b) override {
    auto p = std::make_unique<FakeBuffer>();
    // New buffers start as zeros over their whole described size, so reading one before any write
    // gives a defined result.
    p->bytes.assign(b.desc.size, std::byte{0});
    b.payload = std::move(p);
    log(FakeEvent::Kind::CreateBuffer, b.label).buffer = b.desc;
    return std::nullopt;
  }
  std::optional<Error> create_texture(TextureImpl& t) override {
    log(FakeEvent::Kind::CreateTexture, t.label).texture = t.desc;
    return std::nullopt;
  }
  std::optional<Error> create_view(TextureViewImpl& v) override {
    log(FakeEvent::Kind::CreateTextureView, v.label);
    return std::nullopt;
  }
  std::optional<Error> create_sampler(SamplerImpl& s) override {
    log(FakeEvent::Kind::CreateSampler, s.label).sampler = s.desc;
    return std::nullopt;
  }
  std::optional<Error> create_shader_module(ShaderModuleImpl& m) override {
    log(FakeEvent::Kind::CreateShaderModule, m.label);
    return std::nullopt;
  }
  std::optional<Error> create_bind_group_layout(BindGroupLayoutImpl& l) override {
    log(FakeEvent::Kind::CreateBindGroupLayout, l.label);
    return std::nullopt;
  }
  std::optional<Error> create_bind_group(BindGroupImpl& g) override {
    log(FakeEvent::Kind::CreateBindGroup, g.label).bindings = bindings_of(g);
    return std::nullopt;
  }
  std::optional<Error> create_pipeline_layout(PipelineLayoutImpl& l) override {
    log(FakeEvent::Kind::CreatePipelineLayout, l.label);
    return std::nullopt;
  }
  std::optional<Error> create_render_pipeline(RenderPipelineImpl& p) override {
    FakeEvent& e = log(FakeEvent::Kind::CreateRenderPipeline, p.label);
    e.pipeline.sample_count = p.multisample.count;
    // Formats and blends are pushed in pairs, so index i in both lists describes the same colour
    // target.
    for (const auto& t : p.targets) {
      e.pipeline.target_formats.push_back(t.format);
      e.pipeline.blends.push_back(t.blend);
    }
    e.pipeline.vertex_entry = p.vertex_entry;
    e.pipeline.fragment_entry = p.fragment_entry;
    e.pipeline.buffers = p.buffers;
    return std::nullopt;
  }
  std::optional<Error> create_compute_pipeline(ComputePipelineImpl& p) override {
    log(FakeEvent::Kind::CreateComputePipeline, p.label);
    return std::nullopt;
  }
  // Only the encoder's creation shows up now; the commands recorded into it reach the log when
  // submit runs them.
  void on_encoder_created(const std::string& label) override { log(FakeEvent::Kind::CreateCommandEncoder, label); }

  // Logs the write now but leaves the buffer unchanged until the next submit. A write of 4 bytes
  // at offset 8 gives an event with offset 8 and size 4, and changes bytes 8 to 11 later.
  void write_buffer(const WriteBufferOp& op) override {
    FakeEvent& e = log(FakeEvent::Kind::WriteBuffer, op.buffer->label);
    e.offset = op.offset;
    e.size = op.data.size();
    e.bytes.assign(op.data.begin(), op.data.end());
    // The pending entry has its own copy of the bytes, so clearing the log before the submit does
    // not lose the write.
    pending_.push_back({op.buffer, op.offset, e.bytes});
  }
  // Only the byte count is kept, since the fake stores no texel data.
  void write_texture(const WriteTextureOp& op) override {
    FakeEvent& e = log(FakeEvent::Kind::WriteTexture, op.texture->label);
    e.size = op.data.size();
  }

  // Does all the work before it returns. The Submit event comes after the events of the commands
  // it ran, takes the label of the first command buffer and has the number of command buffers as
  // its size. An empty submit still flushes pending writes, logs size 0 with an empty label and
  // uses up a serial.
  std::uint64_t submit(std::vector<std::shared_ptr<CommandBufferImpl>> cbs) override {
    // Pending writes land before any command runs and in the order they were made, so every
    // command of this submit sees them and a later write wins where two overlap. Each range must
    // already fit its buffer, as nothing is checked here.
    for (auto& w : pending_) {
      auto* fb = bytes_of(*w.buffer);
      std::memcpy(fb->bytes.data() + w.offset, w.bytes.data(), w.bytes.size());
    }
    pending_.clear();
    for (auto& cb : cbs) {
      for (auto& cmd : cb->commands) std::visit([this](auto& c) { run(c); }, cmd);
    }
    log(FakeEvent::Kind::Submit, cbs.empty() ? std::string() : cbs.front()->label).size = cbs.size();
    // The first submit returns 1, and completed_serial reports the same number right away because
    // nothing is left running.
    return ++serial_;
  }
  std::uint64_t completed_serial() override { return serial_; }
  // Nothing to wait for: submit has finished its work by the time it returns.
  void wait_idle() override {}
  // Writes never submitted hold their buffers; the last handle's shutdown
  // forgets them.
  void collect(bool all) override {
    // With all false the list must stay, because its writes are still due at the next submit.
    if (all) pending_.clear();
  }
  // Points at the live bytes, so what is stored through it is visible at once, without a submit or
  // a log entry.
  std::byte* mapped_pointer(BufferImpl& b) override { return bytes_of(b)->bytes.data(); }

 private:
  // A write waiting for submit. The shared pointer keeps the buffer alive even if the caller drops
  // its handle first.
  struct Pending {
    std::shared_ptr<BufferImpl> buffer;
    std::uint64_t offset;
    std::vector<std::byte> bytes;
  };

  // Appends an event and returns it for the caller to fill in. The reference is good only until
  // the next call, since growing the vector may move its elements, so finish one event before
  // logging another.
  FakeEvent& log(FakeEvent::Kind k, const std::string& label) {
    FakeEvent e;
    e.kind = k;
    e.label = label;
    state_.log.push_back(std::move(e));
    return state_.log.back();
  }

  void run(const CopyBufferToBufferCmd& c) {
    auto& s = bytes_of(*c.src)->bytes;
    auto& d = bytes_of(*c.dst)->bytes;
    // memmove rather than memcpy, because source and destination may be overlapping ranges of one
    // buffer.
    std::memmove(d.data() + c.dst_offset, s.data() + c.src_offset, c.size);
    FakeEvent& e = log(FakeEvent::Kind::CopyBufferToBuffer, c.dst->label);
    e.offset = c.dst_offset;
    e.size = c.size;
  }
  void run(const CopyBufferToTextureCmd& c) { log(FakeEvent::Kind::CopyBufferToTexture, c.dst.texture->label); }
  // Logs the copy under the texture's label; the destination buffer keeps its old bytes.
  void run(const CopyTextureToBufferCmd& c) { log(FakeEvent::Kind::CopyTextureToBuffer, c.src.texture->label); }
  void run(const CopyTextureToTextureCmd& c) { log(FakeEvent::Kind::CopyTextureToTexture, c.dst.texture->label); }
  void run(const ClearBufferCmd& c) {
    auto& d = bytes_of(*c.buffer)->bytes;
    std::memset(d.data() + c.offset, 0, c.size);
    FakeEvent& e = log(FakeEvent::Kind::ClearBuffer, c.buffer->label);
    e.offset = c.offset;
    e.size = c.size;
  }
  // Shared by render and compute passes. It is static so that their visitors, which capture only
  // the command being filled, can call it without the backend object.
  static FakePassCommand bind(const SetBindGroupCmd& c) {
    FakePassCommand f;
    f.kind = FakePassCommand::Kind::SetBindGroup;
    f.label = c.group->label;
    f.index = c.index;
    f.dynamic_offsets = c.dynamic_offsets;
    f.bindings = bindings_of(*c.group);
    return f;
  }
  // Records a whole pass as one event, with its colour attachments and then its commands in order.
  // The event reference stays good throughout because nothing in the loops calls log.
  void run(const RenderPassCmd& p) {
    FakeEvent& e = log(FakeEvent::Kind::RenderPass, p.label);
    for (const auto& a : p.colors) {
      FakeAttachment f;
      f.texture_label = a.view->texture->label;
      f.clear = a.clear;
      f.store = a.store;
      // Without a resolve target the resolve label keeps its default.
      if (a.resolve) f.resolve_label = a.resolve->texture->label;
      f.width = p.width;
      f.height = p.height;
      f.samples = p.samples;
      f.format = a.view->format;
      e.attachments.push_back(std::move(f));
    }
    for (const RenderCmd& c : p.cmds) {
      FakePassCommand f;
      std::visit(
          [&f](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, SetPipelineCmd>) {
              f.kind = FakePassCommand::Kind::SetPipeline;
              f.label = x.pipeline->label;
            } else if constexpr (std::is_same_v<T, SetBindGroupCmd>) {
              f = bind(x);
            } else if constexpr (std::is_same_v<T, SetVertexBufferCmd>) {
              f.kind = FakePassCommand::Kind::SetVertexBuffer;
              f.label = x.buffer->label;
              f.index = x.slot;
            } else if constexpr (std::is_same_v<T, SetIndexBufferCmd>) {
              f.kind = FakePassCommand::Kind::SetIndexBuffer;
              f.label = x.buffer->label;
            } else if constexpr (std::is_same_v<T, SetViewportCmd>) {
              f.kind = FakePassCommand::Kind::SetViewport;
              f.viewport = {x.x, x.y, x.width, x.height, x.min_depth, x.max_depth};
            } else if constexpr (std::is_same_v<T, SetScissorCmd>) {
              f.kind = FakePassCommand::Kind::SetScissor;
              f.rect = {x.x, x.y, x.width, x.height};
            } else if constexpr (std::is_same_v<T, DrawCmd>) {
              f.kind = FakePassCommand::Kind::Draw;
              // The four counts are vertices, instances, first vertex and first instance: 3
              // vertices drawn twice from the start give {3, 2, 0, 0}.
              f.counts = {x.vertex_count, x.instance_count, x.first_vertex, x.first_instance};
            } else {
              // Whatever command type is not named above lands here, so a new one needs its own
              // branch before this one.
              f.kind = FakePassCommand::Kind::DrawIndexed;
              f.counts = {x.index_count, x.instance_count, x.first_index, x.first_instance};
              f.base_vertex = x.base_vertex;
            }
          },
          c);
      e.commands.push_back(std::move(f));
    }
  }
  // Works like the render pass overload, without attachments.
  void run(const ComputePassCmd& p) {
    FakeEvent& e = log(FakeEvent::Kind::ComputePass, p.label);
    for (const ComputeCmd& c : p.cmds) {
      FakePassCommand f;
      std::visit(
          [&f](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, SetComputePipelineCmd>) {
              f.kind = FakePassCommand::Kind::SetPipeline;
              f.label = x.pipeline->label;
            } else if constexpr (std::is_same_v<T, SetBindGroupCmd>) {
              f = bind(x);
            } else {
              f.kind = FakePassCommand::Kind::Dispatch;
              // A dispatch has three sizes, so the fourth count is filled with 0: 8 by 4 by 1
              // groups give {8, 4, 1, 0}.
              f.counts = {x.x, x.y, x.z, 0};
            }
          },
          c);
      e.commands.push_back(std::move(f));
    }
  }

  FakeDeviceState state_;
  std::vector<Pending> pending_;
  std::uint64_t serial_ = 0;
};

}  // namespace

std::vector<Adapter> fake_adapters(const std::shared_ptr<FakeScript>& script) {
  std::vector<Adapter> out;
  for (const FakeAdapterScript& a : script->adapters) {
    auto impl = std::make_shared<AdapterImpl>();
    // The adapter shares ownership of the script, and request_device passes that share on to the
    // device.
    impl->instance_keep = script;
    impl->info = {a.name, a.vendor, a.device, a.device_type, "fake", "recording fake", a.backend};
    impl->limits = a.limits;
    // Each requested device gets a backend of its own, so logs, pending writes and serials are not
    // shared between devices.
    impl->make_backend = [](const DeviceDescriptor&, DeviceCore&)
        -> std::expected<std::unique_ptr<DeviceBackend>, std::string> { return std::make_unique<FakeBackend>(); };
    impl->surface_supported = [](const Surface&) { return true; };
    out.push_back(Access::wrap<Adapter>(impl));
  }
  return out;
}

}  // namespace platform_gpu::detail

namespace platform_gpu {

// Looks the name up by the enumerator's value, so the table must follow the order of
// FakeEvent::Kind.
std::string_view name(FakeEvent::Kind kind) {
  static constexpr std::string_view kNames[] = {
      "CreateBuffer",         "CreateTexture",        "CreateTextureView",     "CreateSampler",
      "CreateShaderModule",   "CreateBindGroupLayout", "CreateBindGroup",      "CreatePipelineLayout",
      "CreateRenderPipeline", "CreateComputePipeline", "CreateCommandEncoder", "WriteBuffer",
      "WriteTexture",         "CopyBufferToBuffer",   "CopyBufferToTexture",   "CopyTextureToBuffer",
      "CopyTextureToTexture", "ClearBuffer",          "RenderPass",            "ComputePass",
      "Submit",               "SurfaceConfigure",     "SurfaceAcquire",        "SurfacePresent",
      "SurfaceDiscard",
  };
  // Catches a missing or extra name, but not two names swapped. It relies on SurfaceDiscard
  // staying the last enumerator.
  static_assert(std::size(kNames) == static_cast<std::size_t>(FakeEvent::Kind::SurfaceDiscard) + 1);
  return kNames[static_cast<std::size_t>(kind)];
}

// Returns the live log, not a copy: later calls on the device add to it and clear_fake_log empties
// it. A device that is empty or not a fake gives a shared empty list.
const std::vector<FakeEvent>& fake_log(const Device& device) {
  static const std::vector<FakeEvent> none;
  const auto& h = detail::Access::handle(device);
  if (!h || !h->core || !h->core->backend) return none;
  FakeDeviceState* f = h->core->backend->fake();
  return f ? f->log : none;
}

void clear_fake_log(const Device& device) {
  const auto& h = detail::Access::handle(device);
  if (!h || !h->core || !h->core->backend) return;
  if (FakeDeviceState* f = h->core->backend->fake()) f->log.clear();
}

// Returns a view of the buffer's current bytes, without writes that still wait for a submit. The
// fake() test has to come before the cast, since only a fake device's payload is a FakeBuffer. An
// invalid buffer, or one of another back end, gives an empty span.
std::span<const std::byte> fake_buffer_contents(const Buffer& buffer) {
  const auto& b = detail::Access::impl(buffer);
  if (!b || !b->valid || !b->core || !b->core->backend || !b->core->backend->fake()) return {};
  return static_cast<const detail::FakeBuffer*>(b->payload.get())->bytes;
}

}  // namespace platform_gpu
