#pragma once
// The Vulkan back end's shared declarations. Only the back end's own source
// files include this (and with it vulkan_raii.hpp).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan_raii.hpp>

#include "core.hpp"

namespace platform_gpu::detail {

struct VkInstanceState {
  vk::raii::Context context;
  vk::raii::Instance instance{nullptr};
  vk::raii::DebugUtilsMessengerEXT messenger{nullptr};
  bool debug_utils = false;
  bool debug_labels = false;
  bool xlib = false, xcb = false, wayland = false;  // surface extensions enabled
  std::optional<DisplayHandle> display;
};

// ---- memory -----------------------------------------------------------------------
// A sub-allocator over a few large VkDeviceMemory blocks per memory type.
// Buffers and images never share a block (no buffer-image granularity to
// respect). Blocks are 64 MiB for the performance hint, 8 MiB for memory
// usage; a larger request gets a block of its own.
class Allocator;

struct Allocation {
  Allocator* owner = nullptr;
  void* block = nullptr;
  vk::DeviceMemory memory;
  vk::DeviceSize offset = 0, size = 0;
  std::byte* mapped = nullptr;  // host pointer at offset, when host-visible

  Allocation() = default;
  Allocation(const Allocation&) = delete;
  Allocation& operator=(const Allocation&) = delete;
  Allocation(Allocation&& o) noexcept { *this = std::move(o); }
  Allocation& operator=(Allocation&& o) noexcept;
  ~Allocation();
};

class Allocator {
 public:
  Allocator(const vk::raii::Device& device, const vk::raii::PhysicalDevice& phys, MemoryHints hint);
  // OutOfMemory when no memory could be had.
  std::expected<Allocation, Error> allocate(const vk::MemoryRequirements& req, vk::MemoryPropertyFlags required,
                                            vk::MemoryPropertyFlags preferred, bool linear);
  void release(Allocation& a);

 private:
  struct Block {
    vk::raii::DeviceMemory memory{nullptr};
    vk::DeviceSize size = 0;
    std::uint32_t type = 0;
    bool linear = true;
    bool dedicated = false;
    std::byte* mapped = nullptr;
    std::map<vk::DeviceSize, vk::DeviceSize> free;  // offset → size
    std::size_t live = 0;
  };
  const vk::raii::Device& device_;
  vk::PhysicalDeviceMemoryProperties props_;
  vk::DeviceSize block_size_;
  std::vector<std::unique_ptr<Block>> blocks_;
};

// ---- synchronisation state of one resource ---------------------------------------------
struct SyncState {
  vk::PipelineStageFlags2 write_stages{};
  vk::AccessFlags2 write_access{};
  vk::PipelineStageFlags2 read_stages{};
  vk::AccessFlags2 read_access{};
  vk::ImageLayout layout = vk::ImageLayout::eUndefined;
};

struct VkBufferPayload : Payload {
  vk::raii::Buffer buffer{nullptr};
  Allocation memory;
  SyncState sync;
};

struct VkTexturePayload : Payload {
  vk::raii::Image owned{nullptr};
  vk::Image image;  // owned's, or a swapchain's
  Allocation memory;
  SyncState sync;
  vk::Format format{};
  vk::ImageAspectFlags aspect{};
  // Swapchain images: what a submission using the image waits on and signals.
  std::function<void(std::vector<vk::SemaphoreSubmitInfo>& waits, std::vector<vk::SemaphoreSubmitInfo>& signals,
                     std::uint64_t serial)>
      on_submit;
};

struct VkViewPayload : Payload {
  vk::raii::ImageView view{nullptr};
};

struct VkSamplerPayload : Payload {
  vk::raii::Sampler sampler{nullptr};
};

struct VkShaderPayload : Payload {
  std::vector<vk::raii::ShaderModule> modules;  // one per entry, in order
};

struct VkSetLayoutPayload : Payload {
  vk::raii::DescriptorSetLayout layout{nullptr};
};

struct VkBindGroupPayload : Payload {
  vk::raii::DescriptorPool pool{nullptr};
  vk::DescriptorSet set;
};

struct VkPipelineLayoutPayload : Payload {
  vk::raii::PipelineLayout layout{nullptr};
};

struct VkPipelinePayload : Payload {
  vk::raii::Pipeline pipeline{nullptr};
};

vk::Format to_vk(TextureFormat f);
std::optional<TextureFormat> from_vk(vk::Format f);

class VkBackend;

std::expected<std::unique_ptr<DeviceBackend>, std::string> vk_make_backend(
    const std::shared_ptr<VkInstanceState>& inst, vk::PhysicalDevice phys, const DeviceDescriptor& desc,
    DeviceCore& core);

}  // namespace platform_gpu::detail
