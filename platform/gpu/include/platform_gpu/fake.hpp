#pragma once
// The recording fake back end: scriptable adapters, the same validation and
// error texts as the Vulkan back end, buffer contents kept (queue writes,
// buffer copies and clears apply), and an ordered log of every creation, queue
// write, copy, pass and submit. Nothing is drawn; textures hold no pixels.
//
//   Instance::create_fake(script)   the only way to reach it
//   fake_log(device)                the log, in call order; the commands of a
//                                   command buffer are logged when it is
//                                   submitted, then the Submit event
//   fake_buffer_contents(buffer)    the buffer's bytes as the GPU would hold
//                                   them after the last submit
//
// Bind-group and pass records hold handles of what they name, so a per-call
// uniform buffer dropped after recording can still be read back.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform_gpu/gpu.hpp"

namespace platform_gpu {

struct FakeAdapterScript {
  std::string name = "fake adapter";
  DeviceType device_type = DeviceType::Other;
  Backend backend = Backend::Vulkan;
  Limits limits = Limits::webgpu_default();
  std::uint32_t vendor = 0, device = 0;
};

struct FakeSurfaceScript;  // platform_gpu/surface.hpp

struct FakeScript {
  std::vector<FakeAdapterScript> adapters = {FakeAdapterScript{}};
  std::shared_ptr<FakeSurfaceScript> surfaces{};  // made when absent
};

struct FakeBinding {
  std::uint32_t binding = 0;
  enum class Kind : std::uint8_t { Buffer, Sampler, TextureView } kind = Kind::Buffer;
  std::string label{};  // the buffer's, the sampler's, or the view's texture's
  std::uint64_t offset = 0, size = 0;
  Buffer buffer{};  // for Kind::Buffer
};

struct FakePassCommand {
  enum class Kind : std::uint8_t {
    SetPipeline, SetBindGroup, SetVertexBuffer, SetIndexBuffer, SetViewport, SetScissor, Draw, DrawIndexed, Dispatch,
  } kind = Kind::Draw;
  std::string label{};  // pipeline, bind group or buffer label
  std::uint32_t index = 0;  // bind group index or vertex slot
  std::vector<std::uint32_t> dynamic_offsets{};
  std::vector<FakeBinding> bindings{};  // SetBindGroup: what the group binds
  std::array<float, 6> viewport{};    // x, y, w, h, min depth, max depth
  std::array<std::uint32_t, 4> rect{};  // scissor x, y, w, h
  // Draw: vertices, instances, first vertex, first instance; DrawIndexed:
  // indices, instances, first index, first instance; Dispatch: x, y, z.
  std::array<std::uint32_t, 4> counts{};
  std::int32_t base_vertex = 0;
};

struct FakeAttachment {
  std::string texture_label{};
  std::optional<Color> clear{};  // none: load
  StoreOp store = StoreOp::Store;
  std::optional<std::string> resolve_label{};
  std::uint32_t width = 0, height = 0, samples = 1;
  TextureFormat format = TextureFormat::Rgba8Unorm;
};

struct FakeRenderPipelineRecord {
  std::uint32_t sample_count = 1;
  std::vector<TextureFormat> target_formats{};
  std::vector<std::optional<BlendState>> blends{};
  std::string vertex_entry, fragment_entry;
  std::vector<VertexBufferLayout> buffers{};
};

struct FakeEvent {
  enum class Kind : std::uint8_t {
    CreateBuffer, CreateTexture, CreateTextureView, CreateSampler, CreateShaderModule, CreateBindGroupLayout,
    CreateBindGroup, CreatePipelineLayout, CreateRenderPipeline, CreateComputePipeline, CreateCommandEncoder,
    WriteBuffer, WriteTexture, CopyBufferToBuffer, CopyBufferToTexture, CopyTextureToBuffer, CopyTextureToTexture,
    ClearBuffer, RenderPass, ComputePass, Submit,
    SurfaceConfigure, SurfaceAcquire, SurfacePresent, SurfaceDiscard,
  } kind = Kind::Submit;
  std::string label{};
  BufferDescriptor buffer{};            // CreateBuffer
  TextureDescriptor texture{};          // CreateTexture
  SamplerDescriptor sampler{};          // CreateSampler
  std::vector<FakeBinding> bindings{};  // CreateBindGroup
  FakeRenderPipelineRecord pipeline{};  // CreateRenderPipeline
  std::vector<FakeAttachment> attachments{};  // RenderPass
  std::vector<FakePassCommand> commands{};    // RenderPass, ComputePass
  std::uint64_t offset = 0, size = 0;       // writes, copies, clears
  std::vector<std::byte> bytes{};             // WriteBuffer
  std::uint32_t image_index = 0;            // surface events
  std::string detail{};                       // surface events: configuration or status
};

std::string_view name(FakeEvent::Kind kind);

// The fake back end's state of one device.
struct FakeDeviceState {
  std::vector<FakeEvent> log{};
};

// Empty for a device of another back end.
const std::vector<FakeEvent>& fake_log(const Device& device);
void clear_fake_log(const Device& device);
std::span<const std::byte> fake_buffer_contents(const Buffer& buffer);

}  // namespace platform_gpu
