#pragma once
// FreeType faces opened from font blobs in memory, and Cairo font faces over
// them, cached by blob identifier, face index, variation coordinates and
// hinting.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "platform_vector_scene/paint.hpp"

namespace platform_vector_raster::detail {

struct FreeTypeLibrary;

class FontCache {
 public:
  FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // nullptr when FreeType cannot read the blob as a font.
  cairo_font_face_t* face(const platform_vector_scene::FontData& font,
                          std::span<const std::int16_t> normalized_coords, bool hint);

 private:
  using Key = std::tuple<std::uint64_t, std::uint32_t, std::vector<std::int16_t>, bool>;
  std::shared_ptr<FreeTypeLibrary> lib_;
  std::map<Key, cairo_font_face_t*> faces_;
};

}  // namespace platform_vector_raster::detail
