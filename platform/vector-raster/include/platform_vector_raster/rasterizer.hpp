#pragma once
// The CPU rasteriser: a vector scene replayed through its decoder into a
// Cairo image surface, with our own passes where Cairo has none (luminance
// masks, blurred rounded rectangles).
//
//   RasterError, display()         a refused render and its text
//   Rasterizer::render             clear to a base colour, draw the scene
//   Rasterizer::mark_image_dirty   forget the converted copy of an image
//
// Invariants:
//  1. Each image identifier is converted to premultiplied pixels once and
//     kept until mark_image_dirty(id): pixels changed under the same
//     identifier show only after the identifier is marked.
//  2. Font faces are opened from the font blob in memory, once per blob
//     identifier, face index and variation coordinates.
//  3. A failed render changes nothing the next render depends on.
//  4. Single-threaded: nothing here starts a thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "platform_vector_raster/pixmap.hpp"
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

  void mark_image_dirty(std::uint64_t image_id);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform_vector_raster
