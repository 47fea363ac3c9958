#pragma once
// What every drawable of the library does the same way: exact-size buffers
// made mapped at creation (none for an empty list), shader modules of two
// embedded entry points, the RGBA texture upload with its length check, and
// the pipeline pieces they all share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::detail {

// A buffer holding `bytes`, or none for an empty list: the layer refuses
// zero-length slices, so no drawable keeps an empty buffer.
std::optional<platform_gpu::Buffer> buffer_or_none(const platform_gpu::Device& device, const std::string& label,
                                                   std::uint32_t usage, std::span<const std::byte> bytes);

// 16-bit indices as little-endian bytes, padded with one zero index to a
// multiple of 4 bytes (mapped creation asks for it); the padding is never
// drawn, as the index count stays the real one.
std::vector<std::byte> index_bytes(std::span<const std::uint16_t> indices);

// A module holding the "vs" and "fs" entry points.
template <std::size_t V, std::size_t F>
platform_gpu::ShaderModule shader_module(const platform_gpu::Device& device, std::string label,
                                         const std::uint32_t (&vs)[V], const std::uint32_t (&fs)[F]) {
  return device.create_shader_module(
      {std::move(label),
       {{"vs", platform_gpu::ShaderStage::Vertex, std::span<const std::uint32_t>(vs, V)},
        {"fs", platform_gpu::ShaderStage::Fragment, std::span<const std::uint32_t>(fs, F)}}});
}

// A uniform buffer of `size` bytes, written by the queue every frame.
platform_gpu::Buffer uniform_buffer(const platform_gpu::Device& device, std::string label, std::uint64_t size);

// A bind-group layout of one uniform buffer at binding 0.
platform_gpu::BindGroupLayout uniform_layout(const platform_gpu::Device& device, std::string label,
                                             std::uint32_t stages);

// A bind group of `buffer` whole at binding 0.
platform_gpu::BindGroup uniform_group(const platform_gpu::Device& device, std::string label,
                                      const platform_gpu::BindGroupLayout& layout,
                                      const platform_gpu::Buffer& buffer);

// The texture layout of the textured drawables (fragment stage): binding 0 a
// filterable 2D float texture, binding 1 a filtering sampler.
platform_gpu::BindGroupLayout texture_layout(const platform_gpu::Device& device, std::string label);

// Stops the process with "RGBA8 w*h*4 esperado" unless `size` is width × 4 ×
// height, computed in 64 bits so a product above 4 GiB cannot wrap onto a
// short list.
void check_rgba_length(std::uint32_t width, std::uint32_t height, std::size_t size);

// The RGBA upload of the textured drawables: a width × height rgba8unorm
// texture filled by one queue write, its default view, and a new bind group
// of that view (binding 0) and `sampler` (binding 1).
platform_gpu::BindGroup rgba_texture_group(const platform_gpu::Device& device, const platform_gpu::Queue& queue,
                                           const std::string& texture_label, const std::string& group_label,
                                           const platform_gpu::BindGroupLayout& layout,
                                           const platform_gpu::Sampler& sampler, std::uint32_t width,
                                           std::uint32_t height, std::span<const std::uint8_t> rgba);

// The one colour target of a drawable's pipeline, all channels written.
inline platform_gpu::ColorTargetState color_target(platform_gpu::TextureFormat format,
                                                   std::optional<platform_gpu::BlendState> blend = std::nullopt) {
  return {format, blend, {}};
}

// Appends the f32 values' bytes to a uniform block being built.
void put_floats(std::vector<std::byte>& out, std::initializer_list<float> values);

}  // namespace fendrix_3d::detail
