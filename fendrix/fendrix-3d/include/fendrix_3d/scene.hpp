#pragma once
// The depth buffer the library's passes share: depth32float, render
// attachment only, remade whenever the size asked for changes.

#include <cstdint>
#include <optional>

#include "platform_gpu/gpu.hpp"

namespace fendrix_3d::scene {

struct DepthBuffer {
  platform_gpu::Texture texture;  // "fendrix-3d-depth"
  platform_gpu::TextureView view;
  std::uint32_t width = 0, height = 0;
};

// Makes sure `holder` has a depth buffer of exactly width × height: an empty
// holder or one of another size gets a new texture (the old is released);
// one of that size is left alone.
void ensure_depth(std::optional<DepthBuffer>& holder, const platform_gpu::Device& device, std::uint32_t width,
                  std::uint32_t height);

}  // namespace fendrix_3d::scene
