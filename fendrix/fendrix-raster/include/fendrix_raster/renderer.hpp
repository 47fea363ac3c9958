#pragma once
// fendrix_raster::Renderer — a finished vector scene into a GPU texture: the
// CPU rasteriser draws it into a pixmap kept between frames for each target
// texture, and the queue writes it into the target as premultiplied RGBA8
// (what the frame texture and the overlay compositor's default blend expect).
// Only the tiles whose share of the scene changed since the last render into
// the same texture are drawn again and written.
//
//   Renderer::create(hal)                   writes the one notice naming the
//                                           rasteriser and the adapter, then builds
//   render_to_view(hal, scene, view, w, h, base[, scale])   scale: pixels of
//                                           the target per unit of the scene
//   render(hal, scene, frame, base)         into the frame's intermediate view,
//                                           at the frame's scale
//   RasterError, display(), debug()         Init / Render with their texts
//   mark_touched(view)   something else drew into the view's texture (GPU
//                        passes): the next render there writes every tile
//   mark_touched(view, box)   they drew only inside that box: the next render
//                        there writes the tiles meeting it (and whatever changed)
//   forget_targets()     every next render writes every tile
//   holds(view)          the texture still holds what the last render drew
//                        there, untouched since: presenting it again needs
//                        no render
//   last_stats(), totals()   tiles drawn and written, raster and upload times
//
// Invariants:
//  1. seen_images holds each image identifier once, in the order first seen;
//     an identifier new to it is marked dirty in the rasteriser, so its pixels
//     are converted afresh. A scene without any resource patch empties it; a
//     scene with patches but no image leaves it as it is.
//  2. A refused render writes nothing into the target and leaves the renderer
//     usable for the next frame; the next render there writes every tile.
//  3. A render leaves the target equal to a whole render of the scene,
//     provided nothing else drew into it since the last render there
//     without mark_touched. Up to kTargets textures are remembered (the one
//     unused longest is forgotten), each held alive while remembered.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "fendrix_hal/hal.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_raster/mosaico.hpp"
#include "platform_gpu/gpu.hpp"
#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_raster {

class RasterError {
 public:
  enum class Kind : std::uint8_t { Init, Render };
  static RasterError init(std::string text) { return RasterError(Kind::Init, std::move(text)); }
  static RasterError render(std::string text) { return RasterError(Kind::Render, std::move(text)); }
  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  friend bool operator==(const RasterError&, const RasterError&) = default;

 private:
  RasterError(Kind k, std::string t) : kind_(k), text_(std::move(t)) {}
  Kind kind_;
  std::string text_;
};

// "vector-raster init: …", "vector-raster render: …"
std::string display(const RasterError& e);
// Init("…"), Render("…")
std::string debug(const RasterError& e);

// The rasteriser's name as the notice and the error texts give it.
inline constexpr const char* kRasterizerName = "vector-raster";

struct FrameStats {
  std::uint32_t tiles = 0;        // of the frame
  std::uint32_t tiles_drawn = 0;  // whose fingerprint changed, written to the texture
  std::uint32_t bands = 0;        // bands of the tile grid drawn again
  double raster_us = 0, upload_us = 0;
};

struct RenderTotals {
  std::uint64_t renders = 0, tiles_drawn = 0, bands = 0;
};

class Renderer {
 public:
  static constexpr std::size_t kTargets = 8;

  static std::expected<Renderer, RasterError> create(const fendrix_hal::Hal& hal);

  std::expected<void, RasterError> render_to_view(const fendrix_hal::Hal& hal, const platform_vector_scene::Scene& scene,
                                                  const platform_gpu::TextureView& view, std::uint32_t width,
                                                  std::uint32_t height, platform_vector_scene::Color base,
                                                  double scale = 1.0);
  std::expected<void, RasterError> render(const fendrix_hal::Hal& hal, const platform_vector_scene::Scene& scene,
                                          const fendrix_hal::Frame& frame, platform_vector_scene::Color base);

  const std::vector<std::uint64_t>& seen_images() const { return seen_images_; }

  void mark_touched(const platform_gpu::TextureView& view);
  void mark_touched(const platform_gpu::TextureView& view, const platform_vector_raster::PixelBox& box);
  bool holds(const platform_gpu::TextureView& view) const;
  void forget_targets() { targets_.clear(); }
  const FrameStats& last_stats() const { return last_; }
  const RenderTotals& totals() const { return totals_; }

 private:
  struct Target {
    platform_gpu::Texture texture;
    mosaico::CuadroRetenido frame;
    bool intact = false;  // holds what the last render drew, nothing else since
    std::uint64_t used = 0;
    bool in_part = false;  // not intact only inside the boxes its frame was told of
  };
  Renderer() = default;
  void note_images(const platform_vector_scene::Scene& scene);
  Target& target_for(const platform_gpu::Texture& texture);

  platform_vector_raster::Rasterizer rasterizer_;
  std::vector<Target> targets_;
  std::uint64_t clock_ = 0;
  std::vector<std::uint64_t> seen_images_;
  FrameStats last_;
  RenderTotals totals_;
};

}  // namespace fendrix_raster
