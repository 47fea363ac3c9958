#pragma once
// Test support of the GPU layer, for every test executable that touches a GPU.
//
//   Linking this object library turns the Khronos validation layer on for
//   every Vulkan instance the process makes (synchronisation validation on,
//   the shader-validation cache off so no test writes into the home
//   directory). A validation message of severity warning or error fails the
//   running test and is printed; the loader's general messages are printed.
//   LeakSanitizer ignores leaks inside the driver, the layer and LLVM only.
//
//   lavapipe(desc)          instance, adapter, device and queue on the CPU
//                           adapter; a missing layer or device fails the test,
//                           and so does any GPU error no scope catches (a test
//                           expecting one installs its own callback)
//   read_texture(...)       a texture's mip level, copied with 256-byte rows,
//                           mapped and repacked tightly (width × texel bytes)
//   read_buffer(...)        bytes of a buffer through a mappable copy
//   validation_messages()   how many validation messages the watch has seen

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform_gpu/gpu.hpp"

namespace platform_gpu_testing {

struct Gpu {
  platform_gpu::Instance instance;
  platform_gpu::Adapter adapter;
  platform_gpu::Device device;
  platform_gpu::Queue queue;
};

std::optional<Gpu> lavapipe(const platform_gpu::DeviceDescriptor& desc = {});

std::vector<std::uint8_t> read_texture(const platform_gpu::Device& device, platform_gpu::Queue& queue,
                                       const platform_gpu::Texture& texture, std::uint32_t mip = 0);

std::vector<std::uint8_t> read_buffer(const platform_gpu::Device& device, platform_gpu::Queue& queue,
                                      const platform_gpu::Buffer& buffer, std::uint64_t offset, std::uint64_t size);

std::size_t validation_messages();

}  // namespace platform_gpu_testing
