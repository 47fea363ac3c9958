#pragma once
// The CPU rasteriser: a vector scene replayed through its decoder into a
// Cairo image surface, with our own passes where Cairo has none (luminance
// masks, blurred rounded rectangles).
//
//   RasterError, display()         a refused render and its text
//   Rasterizer::render             clear to a base colour, draw the scene
//   Rasterizer::render_bands       the same in some bands of a planned frame only
//   Rasterizer::mark_image_dirty   forget the converted copy of an image
//
// Invariants:
//  1. Each image identifier is converted to premultiplied pixels once and
//     kept until mark_image_dirty(id): pixels changed under the same
//     identifier show only after the identifier is marked.
//  2. Font faces are opened from the font blob in memory, once per blob
//     identifier, face index and variation coordinates.
//  3. A failed render changes nothing the next render depends on.
//  4. A frame is drawn in bands (the rows of its tile grid) on the process's
//     raster workers (one fewer than the cores, and the caller), each band
//     in its own Cairo surface that keeps the frame's coordinates; render is
//     render_bands over every band, so a band drawn again alone equals the
//     same pixels of a whole render, byte for byte. (The raster library's
//     coverage and gradient stepping depend on where a surface starts, so
//     bands never split or merge.) One render at a time per rasteriser.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "platform_vector_raster/pixmap.hpp"
#include "platform_vector_raster/tiles.hpp"
#include "platform_vector_scene/paint.hpp"
#include "platform_vector_scene/scene.hpp"

namespace platform_vector_raster {

struct RasterError {
  std::string text;
  friend bool operator==(const RasterError&, const RasterError&) = default;
};

// "vector-raster: " followed by the text.
std::string display(const RasterError& e);

class Rasterizer {
 public:
  Rasterizer();
  ~Rasterizer();
  Rasterizer(Rasterizer&&) noexcept;
  Rasterizer& operator=(Rasterizer&&) noexcept;

  // Clears `target` to `base` and draws the scene over it with area
  // anti-aliasing. Fails for an empty pixmap, one beyond Cairo's limits
  // (32767 pixels a side), pixels that do not match the size, or a Cairo
  // error; the pixmap is then left as it was.
  std::expected<void, RasterError> render(const platform_vector_scene::Scene& scene,
                                          Pixmap& target, platform_vector_scene::Color base);

  // Clears the given bands of `target` to `base` and draws the planned scene
  // there; other pixels keep what they held. Fails as render does, and for a
  // plan or grid of another size; the pixmap is then left as it was.
  std::expected<void, RasterError> render_bands(const Plan& plan, const TileGrid& grid, Pixmap& target,
                                                platform_vector_scene::Color base, std::span<const std::uint32_t> rows);

  void mark_image_dirty(std::uint64_t image_id);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform_vector_raster
