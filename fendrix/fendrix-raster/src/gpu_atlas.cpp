/*
 * Builds the texture that holds glyph coverage, together with the bind group the glyph pipeline
 * reads it through, and copies changed rectangles from CPU memory into it. create takes the layout
 * and sampler from GpuPipelines, so those must exist first. Later uploads go into the same
 * texture, so the view and bind group made at creation stay in use.
 */
#include "fendrix_raster/gpu_atlas.hpp"

#include <vector>

#include "fendrix_hal/aviso.hpp"

namespace fendrix_raster::gpu_atlas {

using namespace platform_gpu;

AtlasTextura AtlasTextura::create(const Device& device, const gpu::GpuPipelines& pipelines, std::uint32_t side) {
  AtlasTextura a;
  a.side = std::max<std::uint32_t>(side, 1);
  a.texture = device.create_texture({"fendrix-raster-gpu-atlas", {a.side, a.side, 1}, 1, 1, TextureDimension::D2,
                                     TextureFormat::R8Unorm,
                                     {TextureUsages::TEXTURE_BINDING | TextureUsages::COPY_DST}, {}});
  a.view = a.texture.create_view();
  a.bind_group = device.create_bind_group(
      {"fendrix-raster-gpu-atlas-bg", &pipelines.atlas_bgl, {{0, &a.view}, {1, &pipelines.atlas_sampler}}});
  return a;
}

void AtlasTextura::subir(Queue& queue, std::span<const std::uint8_t> coverage, std::uint32_t x, std::uint32_t y,
                         std::uint32_t w, std::uint32_t h) const {
  if (w == 0 || h == 0 || x >= side || y >= side) return;
  w = std::min(w, side - x);
  h = std::min(h, side - y);
  // The last byte read is x + side·(y + h − 1) + w − 1.
  const std::uint64_t need = std::uint64_t{x} + std::uint64_t{side} * (y + h - 1) + w;
  // The test follows the clipping, so an overhanging rectangle needs bytes only for its inside
  // part. With side 4, a 2 × 2 block at (1, 2) needs 1 + 4·3 + 2 = 15 bytes.
  if (coverage.size() < need) {
    fendrix_hal::aviso::escribir(
        "fendrix-raster: subir del atlas ignorado: la cobertura tiene {} bytes y el bloque {}x{} en ({}, {}) pide {}",
        coverage.size(), w, h, x, y, need);
    return;
  }
  std::vector<std::uint8_t> block(std::size_t{w} * h);
  for (std::uint32_t row = 0; row < h; ++row) {
    const std::size_t from = std::size_t{x} + std::size_t{side} * (y + row);
    std::copy_n(coverage.begin() + static_cast<std::ptrdiff_t>(from), w, block.begin() + std::size_t{row} * w);
  }
  queue.write_texture({&texture, 0, {x, y, 0}}, std::as_bytes(std::span(block)), w, h, {w, h, 1});
}

}  // namespace fendrix_raster::gpu_atlas
