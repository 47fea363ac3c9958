#pragma once
// fendrix_raster::gpu_atlas — the single-channel coverage atlas that glyph
// quads sample: side × side R8Unorm texels, updated by rectangles between
// flushes.
//
//   AtlasTextura::create(device, pipelines, side)   side at least 1
//   subir(queue, coverage, x, y, w, h)              the rectangle of a source
//       laid out like the whole atlas (side bytes a row), clipped to the
//       atlas; nothing for an empty or outside rectangle. A source too short
//       for the rectangle writes nothing and one notice: it is never read past
//       its end.

#include <cstdint>
#include <memory>
#include <span>

#include "fendrix_raster/gpu.hpp"

namespace fendrix_raster::gpu_atlas {

struct AtlasTextura {
  platform_gpu::BindGroup bind_group;  // group 1 of the glyph pipeline
  platform_gpu::Texture texture;
  platform_gpu::TextureView view;
  std::uint32_t side = 1;

  static AtlasTextura create(const platform_gpu::Device& device, const gpu::GpuPipelines& pipelines,
                             std::uint32_t side);
  void subir(platform_gpu::Queue& queue, std::span<const std::uint8_t> coverage, std::uint32_t x, std::uint32_t y,
             std::uint32_t w, std::uint32_t h) const;
};

}  // namespace fendrix_raster::gpu_atlas
