#pragma once
// Entry points of the Vulkan back end that the back-end-neutral files call.

#include <memory>
#include <vector>

#include "core.hpp"
#include "platform_gpu/surface.hpp"

namespace platform_gpu::detail {

// The instance state, or null when Vulkan (or a layer asked for) is missing.
std::shared_ptr<void> vk_create_instance(const InstanceDescriptor& desc);
std::vector<Adapter> vk_enumerate_adapters(const std::shared_ptr<void>& state);

class SurfaceBackend;
std::expected<std::unique_ptr<SurfaceBackend>, std::string> vk_make_surface(const std::shared_ptr<void>& state,
                                                                            const NativeWindowHandle& handle);

}  // namespace platform_gpu::detail
