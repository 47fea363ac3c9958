/*
 * Makes the GPU objects and byte blocks that the drawables share. A layout and the groups made
 * against it must agree on binding numbers: 0 for a uniform block, or 0 and 1 for a texture and
 * its sampler. Floats are packed as raw host bytes, which is why a little-endian host is demanded.
 */
#include "detail/drawable.hpp"

#include <bit>
#include <cstring>

#include "fendrix_3d/renderer.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_3d::detail {

using namespace platform_gpu;

static_assert(std::endian::native == std::endian::little, "GPU bytes are written in native order");

std::optional<Buffer> buffer_or_none(const Device& device, const std::string& label, std::uint32_t usage,
                                     std::span<const std::byte> bytes) {
  if (bytes.empty()) return std::nullopt;
  return renderer::create_buffer_init(device, label, {usage}, bytes);
}

std::vector<std::byte> index_bytes(std::span<const std::uint16_t> indices) {
  // Rounds an odd count up by one: 3 indices give 4 slots, or 8 bytes, and the vector's zero fill
  // supplies the last two.
  std::vector<std::byte> out((indices.size() + (indices.size() & 1)) * 2);
  // memcpy must not be given a null pointer, which an empty span may hold.
  if (!indices.empty()) std::memcpy(out.data(), indices.data(), indices.size() * 2);
  return out;
}

// COPY_DST is what permits the later queue writes.
Buffer uniform_buffer(const Device& device, std::string label, std::uint64_t size) {
  return device.create_buffer({std::move(label), size, {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
}

BindGroupLayout uniform_layout(const Device& device, std::string label, std::uint32_t stages) {
  return device.create_bind_group_layout({std::move(label), {{0, {stages}, BufferBindingLayout{}}}});
}

BindGroup uniform_group(const Device& device, std::string label, const BindGroupLayout& layout,
                        const Buffer& buffer) {
  return device.create_bind_group({std::move(label), &layout, {{0, BufferBinding{&buffer}}}});
}

BindGroupLayout texture_layout(const Device& device, std::string label) {
  return device.create_bind_group_layout(
      {std::move(label),
       {{0, {ShaderStages::FRAGMENT}, TextureBindingLayout{TextureSampleType::Float, TextureViewDimension::D2, false}},
        {1, {ShaderStages::FRAGMENT}, SamplerBindingLayout{SamplerBindingType::Filtering}}}});
}

void check_rgba_length(std::uint32_t width, std::uint32_t height, std::size_t size) {
  if (std::uint64_t{width} * 4 * std::uint64_t{height} != size) platform_base::stop("RGBA8 w*h*4 esperado");
}

BindGroup rgba_texture_group(const Device& device, const Queue& queue, const std::string& texture_label,
                             const std::string& group_label, const BindGroupLayout& layout, const Sampler& sampler,
                             std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
  // Checked before the texture is made, so a wrong length never reaches the copy: a 2 x 3 image
  // needs 24 bytes.
  check_rgba_length(width, height, rgba.size());
  // One mip level, and Unorm rather than sRGB, so the shader reads byte / 255 with no colour
  // conversion.
  const Texture texture =
      device.create_texture({texture_label, {width, height, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                             {TextureUsages::TEXTURE_BINDING | TextureUsages::COPY_DST}, {}});
  queue.write_texture({&texture, 0, {}}, std::as_bytes(rgba), width * 4, height, {width, height, 1});
  const TextureView view = texture.create_view();
  return device.create_bind_group({group_label, &layout, {{0, &view}, {1, &sampler}}});
}

void put_floats(std::vector<std::byte>& out, std::initializer_list<float> values) {
  // The old size is the write position, so a caller can start with a matrix and add vectors behind
  // it, as Sprites::upload does.
  const std::size_t at = out.size();
  out.resize(at + values.size() * sizeof(float));
  std::memcpy(out.data() + at, std::data(values), values.size() * sizeof(float));
}

}  // namespace fendrix_3d::detail
