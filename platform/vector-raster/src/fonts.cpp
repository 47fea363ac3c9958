#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include "detail/fonts.hpp"

namespace platform_vector_raster::detail {

struct FreeTypeLibrary {
  FT_Library lib = nullptr;
  FreeTypeLibrary() { FT_Init_FreeType(&lib); }
  ~FreeTypeLibrary() {
    if (lib) FT_Done_FreeType(lib);
  }
};

namespace {

// What a Cairo font face keeps alive: Cairo may hold a face in its own
// caches after ours lets go, so the face, the blob's bytes and the library
// are released only when Cairo drops it.
struct FaceOwner {
  FT_Face face = nullptr;
  platform_vector_scene::Blob blob;
  std::shared_ptr<FreeTypeLibrary> lib;
};

const cairo_user_data_key_t kOwnerKey{};

void release_owner(void* p) {
  auto* o = static_cast<FaceOwner*>(p);
  FT_Done_Face(o->face);
  delete o;
}

}  // namespace

FontCache::FontCache() : lib_(std::make_shared<FreeTypeLibrary>()) {}

FontCache::~FontCache() {
  for (auto& [k, f] : faces_) cairo_font_face_destroy(f);
}

cairo_font_face_t* FontCache::face(const platform_vector_scene::FontData& font,
                                   std::span<const std::int16_t> coords, bool hint) {
  Key key{font.data.id(), font.index, std::vector<std::int16_t>(coords.begin(), coords.end()), hint};
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  if (!lib_->lib) return nullptr;
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(lib_->lib, font.data.data(), static_cast<FT_Long>(font.data.size()),
                         static_cast<FT_Long>(font.index), &ft) != 0) {
    faces_.emplace(std::move(key), nullptr);
    return nullptr;
  }
  if (!coords.empty()) {
    // Normalised coordinates are F2DOT14; FreeType takes 16.16.
    std::vector<FT_Fixed> fixed;
    for (std::int16_t c : coords) fixed.push_back(static_cast<FT_Fixed>(c) * 4);
    FT_Set_Var_Blend_Coordinates(ft, static_cast<FT_UInt>(fixed.size()), fixed.data());
  }
  const int flags = FT_LOAD_COLOR | (hint ? 0 : FT_LOAD_NO_HINTING);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, flags);
  auto* owner = new FaceOwner{ft, font.data, lib_};
  if (cairo_font_face_set_user_data(cf, &kOwnerKey, owner, release_owner) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    release_owner(owner);
    faces_.emplace(std::move(key), nullptr);
    return nullptr;
  }
  faces_.emplace(std::move(key), cf);
  return cf;
}

}  // namespace platform_vector_raster::detail
