/*
 * Opens a Vulkan device on a CPU adapter and brings GPU contents back as tightly packed bytes.
 * Both reads take the same path: copy into a mappable staging buffer, submit, block in poll until
 * the map callback has run, then copy out and unmap. A device that can't be opened is recorded as
 * a test failure and gives nullopt, while a failed map gives an empty vector.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform_gpu_testing/gpu_testing.hpp"

namespace platform_gpu_testing {

using namespace platform_gpu;

std::optional<Gpu> lavapipe(const DeviceDescriptor& desc) {
  Gpu g;
  g.instance = Instance::create({Backends::vulkan(), true, true, std::nullopt});
  std::optional<Adapter> adapter;
  for (Adapter& a : g.instance.enumerate_adapters(Backends::vulkan())) {
    // There is no break, so of several CPU adapters the last one listed is taken.
    if (a.info().device_type == DeviceType::Cpu) adapter = a;
  }
  if (!adapter) {
    ADD_FAILURE() << "no Vulkan CPU adapter (lavapipe) or no validation layer";
    return std::nullopt;
  }
  g.adapter = *adapter;
  auto dq = g.adapter.request_device(desc);
  if (!dq) {
    ADD_FAILURE() << dq.error();
    return std::nullopt;
  }
  g.device = dq->first;
  g.queue = dq->second;
  // An error no scope caught fails the test, unless the test installs its own
  // callback to expect it.
  g.device.on_uncaptured_error([](const Error& e) { ADD_FAILURE() << "uncaptured GPU error: " << e.message; });
  return g;
}

std::vector<std::uint8_t> read_buffer(const Device& device, Queue& queue, const Buffer& buffer, std::uint64_t offset,
                                      std::uint64_t size) {
  // The copy size is rounded up to a multiple of 4: for 1001 bytes, 1004 are copied and 1001
  // returned. The source must hold the rounded range from `offset` on.
  Buffer staging = device.create_buffer({"readback", (size + 3) / 4 * 4,
                                         {BufferUsages::MAP_READ | BufferUsages::COPY_DST}, false});
  CommandEncoder enc = device.create_command_encoder("readback");
  enc.copy_buffer_to_buffer(buffer, offset, staging, 0, (size + 3) / 4 * 4);
  queue.submit({enc.finish()});
  bool mapped = false;
  staging.map_async(MapMode::Read, 0, staging.size(), [&](MapStatus s) { mapped = s == MapStatus::Success; });
  // Blocks until the map callback has run. It writes to the local `mapped`, so it must not fire
  // after this function returns.
  device.poll(true);
  std::vector<std::uint8_t> out;
  if (!mapped) return out;
  auto bytes = staging.get_mapped_range(0, staging.size());
  out.resize(size);
  std::memcpy(out.data(), bytes.data(), size);
  staging.unmap();
  return out;
}

std::vector<std::uint8_t> read_texture(const Device& device, Queue& queue, const Texture& texture, std::uint32_t mip) {
  const std::uint32_t w = std::max<std::uint32_t>(1, texture.width() >> mip);
  const std::uint32_t h = texture.dimension() == TextureDimension::D1
                              ? 1
                              : std::max<std::uint32_t>(1, texture.height() >> mip);
  // Depth halves with each mip in a 3D texture; array layers keep their full count at every mip.
  const std::uint32_t d = texture.dimension() == TextureDimension::D3
                              ? std::max<std::uint32_t>(1, texture.size().depth_or_array_layers >> mip)
                              : texture.size().depth_or_array_layers;
  const std::uint32_t row = w * bytes_per_texel(texture.format());
  // Rows in the staging buffer start at multiples of 256 bytes: 37 RGBA8 texels take 148 bytes and
  // are padded to 256.
  const std::uint32_t padded = (row + 255) / 256 * 256;
  const std::uint64_t total = std::uint64_t{padded} * h * d;
  Buffer staging = device.create_buffer({"readback", total, {BufferUsages::MAP_READ | BufferUsages::COPY_DST}, false});
  CommandEncoder enc = device.create_command_encoder("readback");
  enc.copy_texture_to_buffer({&texture, mip, {}}, {&staging, 0, padded, h}, {w, h, d});
  queue.submit({enc.finish()});
  bool mapped = false;
  staging.map_async(MapMode::Read, 0, total, [&](MapStatus s) { mapped = s == MapStatus::Success; });
  device.poll(true);
  std::vector<std::uint8_t> out;
  if (!mapped) return out;
  auto bytes = staging.get_mapped_range(0, total);
  out.resize(std::uint64_t{row} * h * d);
  // Strips the padding: with those 37 texels, row 2 moves from byte 512 to byte 296. Slices and
  // layers follow one another as further rows.
  for (std::uint64_t r = 0; r < std::uint64_t{h} * d; ++r) {
    std::memcpy(out.data() + r * row, bytes.data() + r * padded, row);
  }
  staging.unmap();
  return out;
}

}  // namespace platform_gpu_testing
