#pragma once
// The font collection: which faces exist, how a family list picks one, and
// where characters that a family lacks go.
//
//   FontContext(options)            the system's fonts (fontconfig) unless options say not to
//   register_fonts(blob)            faces from memory (nothing copied); returns the new family names
//   family_names(), find_family()   names as written; lookup ignores ASCII case
//   set_generic_families(g, names)  what "sans-serif", "emoji", … mean; generic_families(g)
//   append_fallbacks(script, names) families tried for a script ("Latn", "Zyyy" for Common) …
//   fallbacks(script)               … after a cluster's own family list
//   parse_family_list(css)          "\"Liberation Mono\", monospace" → two entries
//   match_face(family, attrs)       the CSS font-matching rules: width, then style, then weight
//
// Invariants:
//  1. A family's faces are in insertion order, registered faces first: a face
//     registered from memory comes before a system face of the same family.
//  2. Face identifiers (FaceId) are stable for the life of the context; the
//     bytes behind a face stay alive as long as the context or any Blob
//     copied from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform_vector_scene/paint.hpp"

namespace platform_paragraph {

// The CSS generic families.
enum class Generic : std::uint8_t {
  Serif, SansSerif, Monospace, Cursive, Fantasy, SystemUi, UiSerif, UiSansSerif, UiMonospace, UiRounded,
  Emoji, Math, FangSong,
};
inline constexpr int kGenericCount = 13;
// "sans-serif" → SansSerif (ASCII case ignored); empty when no generic has that name.
std::optional<Generic> generic_from_name(std::string_view css_name);
std::string_view generic_name(Generic g);

// One entry of a family list: a family name or a generic family.
using FamilyRef = std::variant<std::string, Generic>;

// CSS font-family syntax: comma-separated; quoted names taken literally,
// unquoted identifiers joined by single spaces, a lone generic keyword read
// as that generic; empty entries dropped.
std::vector<FamilyRef> parse_family_list(std::string_view css);

enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };

// What a face is, or what is asked of one. Weight 1–1000 (400 normal);
// width as a ratio of the normal width (0.875 is semi-condensed).
struct FaceAttributes {
  float weight = 400.0f;
  FontStyle style = FontStyle::Normal;
  float width = 1.0f;
  friend constexpr bool operator==(const FaceAttributes&, const FaceAttributes&) = default;
};

using FaceId = std::uint32_t;

struct FaceInfo {
  FaceId id = 0;
  std::string family;
  FaceAttributes attributes;
  std::string path;      // empty for faces registered from memory
  std::uint32_t index = 0;
};

struct ContextOptions {
  bool system_fonts = true;  // off: only what is registered (deterministic tests)
};

class FontContext {
 public:
  explicit FontContext(ContextOptions options = {});
  ~FontContext();
  FontContext(FontContext&&) noexcept;
  FontContext& operator=(FontContext&&) noexcept;
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  std::vector<std::string> register_fonts(const platform_vector_scene::Blob& data);

  std::vector<std::string> family_names() const;
  // The name as the collection writes it.
  std::optional<std::string> find_family(std::string_view name) const;
  std::vector<FaceInfo> faces(std::string_view family) const;
  const FaceInfo* face(FaceId id) const;

  void set_generic_families(Generic g, std::vector<std::string> families);
  const std::vector<std::string>& generic_families(Generic g) const;

  // ISO 15924 code, four letters ("Latn", "Zyyy").
  void append_fallbacks(std::string_view script, std::span<const std::string> families);
  std::vector<std::string> fallbacks(std::string_view script) const;

  std::optional<FaceId> match_face(std::string_view family, const FaceAttributes& want) const;
  // The bytes of a face (read once from its file for system faces).
  std::optional<platform_vector_scene::FontData> font_data(FaceId id);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform_paragraph
