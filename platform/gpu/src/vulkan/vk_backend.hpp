#pragma once
// The Vulkan device back end.
//
// Invariants:
//   1. Commands are recorded into Vulkan only at submit, in submission order,
//      so each resource's SyncState (last writer, readers since, layout) is
//      exact when the barriers are chosen.
//   2. Every submission signals the queue's timeline semaphore with the next
//      serial; an in-flight record keeps its command buffers (and through
//      them every object used) and its staging chunks until the semaphore
//      reaches that serial.
//   3. Queue writes are copied into a staging chunk at call time and recorded
//      first in the next submission, in call order.

#include <deque>
#include <functional>

#include "vulkan/vk_common.hpp"

namespace platform_gpu::detail {

class VkBackend final : public DeviceBackend {
 public:
  VkBackend(std::shared_ptr<VkInstanceState> inst, vk::PhysicalDevice phys, const DeviceDescriptor& desc,
            DeviceCore& core);
  ~VkBackend() override;

  std::optional<Error> create_buffer(BufferImpl& b) override;
  std::optional<Error> create_texture(TextureImpl& t) override;
  std::optional<Error> create_view(TextureViewImpl& v) override;
  std::optional<Error> create_sampler(SamplerImpl& s) override;
  std::optional<Error> create_shader_module(ShaderModuleImpl& m) override;
  std::optional<Error> create_bind_group_layout(BindGroupLayoutImpl& l) override;
  std::optional<Error> create_bind_group(BindGroupImpl& g) override;
  std::optional<Error> create_pipeline_layout(PipelineLayoutImpl& l) override;
  std::optional<Error> create_render_pipeline(RenderPipelineImpl& p) override;
  std::optional<Error> create_compute_pipeline(ComputePipelineImpl& p) override;
  void on_encoder_created(const std::string&) override {}
  void write_buffer(const WriteBufferOp& op) override;
  void write_texture(const WriteTextureOp& op) override;
  std::uint64_t submit(std::vector<std::shared_ptr<CommandBufferImpl>> buffers) override;
  std::uint64_t completed_serial() override;
  void wait_idle() override;
  void collect(bool all) override;
  std::byte* mapped_pointer(BufferImpl& b) override;
  void set_debug_name(ObjectBase& o) override;

  // For the surface module.
  const std::shared_ptr<VkInstanceState>& instance() const { return inst_; }
  const vk::raii::PhysicalDevice& physical() const { return phys_; }
  const vk::raii::Device& device() const { return device_; }
  const vk::raii::Queue& queue() const { return queue_; }
  std::uint32_t queue_family() const { return family_; }
  DeviceCore& core() { return core_; }
  // A submission of nothing but the transition of a swapchain image that no
  // command used, so that it can be presented.
  void submit_untouched(const std::shared_ptr<TextureImpl>& image);
  // Records the transition of a used swapchain image to the present layout.
  void to_present_layout(const vk::raii::CommandBuffer& cmd, TextureImpl& t);
  // Called when a Vulkan call reports the device lost.
  void device_lost(const char* where);
  // Wraps a swapchain image as a texture payload.
  std::unique_ptr<VkTexturePayload> wrap_swapchain_image(vk::Image image, vk::Format format);

 private:
  struct StagingChunk {
    vk::raii::Buffer buffer{nullptr};
    Allocation memory;
    vk::DeviceSize size = 0, used = 0;
    std::uint64_t busy_until = 0;  // serial of the submission reading it; 0 free
  };
  struct PendingWrite {
    StagingChunk* chunk;
    vk::DeviceSize offset;
    std::shared_ptr<BufferImpl> buffer;
    std::uint64_t dst_offset = 0, size = 0;
    std::shared_ptr<TextureImpl> texture;
    std::uint32_t mip = 0;
    Origin3d origin;
    Extent3d extent;
  };
  struct InFlight {
    std::uint64_t serial;
    vk::raii::CommandBuffer cmd;
    std::vector<std::shared_ptr<CommandBufferImpl>> buffers;
    std::vector<std::shared_ptr<BufferImpl>> write_buffers;
    std::vector<std::shared_ptr<TextureImpl>> write_textures;
  };
  struct Barriers {
    std::vector<vk::MemoryBarrier2> memory;
    std::vector<vk::ImageMemoryBarrier2> images;
    bool empty() const { return memory.empty() && images.empty(); }
  };

  std::pair<StagingChunk*, vk::DeviceSize> stage(vk::DeviceSize size);
  void use_buffer(Barriers& out, BufferImpl& b, vk::PipelineStageFlags2 stages, vk::AccessFlags2 access, bool write);
  void use_texture(Barriers& out, TextureImpl& t, vk::PipelineStageFlags2 stages, vk::AccessFlags2 access, bool write,
                   vk::ImageLayout layout);
  void flush(const vk::raii::CommandBuffer& cmd, Barriers& b);
  void use_group(Barriers& out, const BindGroupImpl& g);
  void record(const vk::raii::CommandBuffer& cmd, const Command& c);
  void record_render_pass(const vk::raii::CommandBuffer& cmd, const RenderPassCmd& p);
  void record_compute_pass(const vk::raii::CommandBuffer& cmd, const ComputePassCmd& p);

  std::shared_ptr<VkInstanceState> inst_;
  DeviceCore& core_;
  vk::raii::PhysicalDevice phys_;
  vk::raii::Device device_{nullptr};
  vk::raii::Queue queue_{nullptr};
  std::uint32_t family_ = 0;
  vk::raii::CommandPool pool_{nullptr};
  vk::raii::Semaphore timeline_{nullptr};
  std::uint64_t submitted_ = 0;
  std::unique_ptr<Allocator> allocator_;
  std::deque<StagingChunk> staging_;
  std::vector<PendingWrite> pending_;
  std::vector<InFlight> in_flight_;
  std::vector<vk::raii::CommandBuffer> free_cmds_;
};

VkBackend* vk_backend_of(DeviceCore& core);

}  // namespace platform_gpu::detail
