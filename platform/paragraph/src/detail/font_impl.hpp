#pragma once
// The collection's inner records: faces with their FreeType and HarfBuzz
// objects (made on first use), families, generics, fallbacks.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform_paragraph/fonts.hpp"

namespace platform_paragraph {

struct FaceRec {
  FaceInfo info;
  platform_vector_scene::Blob blob;  // empty until a system face is first used
  bool loaded = false;
  bool load_failed = false;
  FT_Face ft = nullptr;
  hb_face_t* hb_face = nullptr;
  hb_font_t* hb_font = nullptr;  // at the face's own units (scale = upem)
  unsigned upem = 1000;
  int strike_ppem = 0;           // bitmap colour fonts (CBDT, sbix): the strike shaped at; 0 otherwise
};

struct FontContext::Impl {
  Impl();
  ~Impl();

  FT_Library ft = nullptr;
  FcConfig* fc = nullptr;  // the system's configuration, or null without system fonts
  std::vector<FaceRec> faces;
  struct Family {
    std::string name;
    std::vector<FaceId> faces;
    std::size_t registered = 0;  // faces from memory, which come first
  };
  std::vector<Family> families;
  std::unordered_map<std::string, std::size_t> by_folded_name;  // ASCII-lowercased name → family
  std::array<std::vector<std::string>, kGenericCount> generics;
  std::map<std::string, std::vector<std::string>> fallbacks;  // script code → families
  std::map<std::string, platform_vector_scene::Blob> file_blobs;
  std::map<std::pair<std::string, std::uint32_t>, FaceId> by_file;
  std::unordered_map<char32_t, std::optional<FaceId>> system_fallback;  // per first character

  Family* family(std::string_view name);
  FaceId add_face(FaceInfo info, platform_vector_scene::Blob blob, bool registered);
  // Opens FreeType and HarfBuzz for the face; false when the bytes do not load.
  bool load(FaceRec& f);
  bool covers(FaceId id, char32_t c);
  // fontconfig's sorted fallback for the characters; a face of the collection.
  std::optional<FaceId> system_fallback_for(std::span<const char32_t> chars);
};

std::string fold_ascii(std::string_view s);

}  // namespace platform_paragraph
