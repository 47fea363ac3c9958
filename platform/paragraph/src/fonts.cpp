/*
 * Keeps a collection of font faces grouped into families, filled from fontconfig's list when
 * system fonts are wanted and from font bytes registered in memory. Both sources go through
 * add_face, which makes a face's id its position in the faces vector and keeps the name and file
 * lookups in step. Matching by family and attributes reads the recorded FaceInfo alone; FreeType
 * and HarfBuzz objects are opened by load when coverage or font data is first asked for. The
 * generic lists can be taken from fontconfig only after the system faces are in, since they are
 * filtered to known families.
 */
#include <hb-ot.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "detail/font_impl.hpp"
#include FT_TRUETYPE_TABLES_H

namespace platform_paragraph {

namespace vs = platform_vector_scene;

namespace {

// Indexed by the numeric value of Generic in both directions, so the order here must follow the
// enumerators.
constexpr std::array<std::string_view, kGenericCount> kGenericNames = {
    "serif",   "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "ui-serif",
    "ui-sans-serif", "ui-monospace", "ui-rounded", "emoji", "math", "fangsong"};

// OS/2 usWidthClass 1–9 as a ratio of the normal width (CSS font-stretch).
float width_ratio_of_class(unsigned c) {
  // Class 3 reads index 2 and gives 0.75; class 5 gives 1.0. The range check comes before the
  // index, so 0 or 10 also gives 1.0.
  static constexpr float kRatios[] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.125f, 1.25f, 1.5f, 2.0f};
  return c >= 1 && c <= 9 ? kRatios[c - 1] : 1.0f;
}

// fontconfig widths are percentages (FC_WIDTH_NORMAL = 100).
float width_ratio_of_fc(double w) { return w > 0 ? static_cast<float>(w / 100.0) : 1.0f; }

}  // namespace

std::optional<Generic> generic_from_name(std::string_view css_name) {
  const std::string f = fold_ascii(css_name);
  for (int i = 0; i < kGenericCount; ++i)
    if (f == kGenericNames[static_cast<std::size_t>(i)]) return static_cast<Generic>(i);
  return std::nullopt;
}

std::string_view generic_name(Generic g) { return kGenericNames[static_cast<std::size_t>(g)]; }

// Changes A to Z only, whatever the locale. Bytes of multi-byte UTF-8 characters pass through
// unchanged, so names that differ in the case of accented letters stay different keys.
std::string fold_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

FontContext::Impl::Impl() { FT_Init_FreeType(&ft); }

// The order matters: FT_Done_FreeType also discards the faces still open in the library, so they
// are closed first. The font bytes outlive this body, because members are destroyed after it.
// Faces that were not loaded still hold nulls.
FontContext::Impl::~Impl() {
  for (FaceRec& f : faces) {
    if (f.hb_font != nullptr) hb_font_destroy(f.hb_font);
    if (f.hb_face != nullptr) hb_face_destroy(f.hb_face);
    if (f.ft != nullptr) FT_Done_Face(f.ft);
  }
  if (fc != nullptr) FcConfigDestroy(fc);
  FT_Done_FreeType(ft);
}

// The pointer leads into `families`, so it must not be kept across an add_face call that creates a
// family and may move the vector's storage.
FontContext::Impl::Family* FontContext::Impl::family(std::string_view name) {
  const auto it = by_folded_name.find(fold_ascii(name));
  return it == by_folded_name.end() ? nullptr : &families[it->second];
}

FaceId FontContext::Impl::add_face(FaceInfo info, vs::Blob blob, bool registered) {
  const auto id = static_cast<FaceId>(faces.size());
  info.id = id;
  Family* fam = family(info.family);
  if (fam == nullptr) {
    // families.size() is read before the push_back, so it is the index the new family is about to
    // get.
    by_folded_name.emplace(fold_ascii(info.family), families.size());
    families.push_back(Family{info.family, {}, 0});
    fam = &families.back();
  }
  if (registered) {
    // Memory faces go after earlier memory faces and before the system ones. With faces {4, 5} and
    // registered = 0, adding 9 gives {9, 4, 5}, then adding 10 gives {9, 10, 4, 5}. match_face
    // relies on this order for ties.
    fam->faces.insert(fam->faces.begin() + static_cast<std::ptrdiff_t>(fam->registered), id);
    ++fam->registered;
  } else {
    fam->faces.push_back(id);
  }
  // Lets system_fallback_for turn fontconfig's file and index back into a FaceId. It has to run
  // before `info` is moved into the record.
  if (!info.path.empty()) by_file.emplace(std::pair(info.path, info.index), id);
  FaceRec rec;
  rec.info = std::move(info);
  rec.blob = std::move(blob);
  faces.push_back(std::move(rec));
  return id;
}

// Does its work once per face and remembers either outcome, so a face that failed is not read or
// parsed again on later calls.
bool FontContext::Impl::load(FaceRec& f) {
  if (f.loaded) return true;
  if (f.load_failed) return false;
  if (f.blob.size() == 0 && !f.info.path.empty()) {
    // Blobs are shared by path, so the faces of one collection file cost a single read. A file
    // that cannot be opened yields no bytes.
    auto it = file_blobs.find(f.info.path);
    if (it == file_blobs.end()) {
      std::ifstream in(f.info.path, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      it = file_blobs.emplace(f.info.path, vs::Blob::from_vector(std::move(bytes))).first;
    }
    f.blob = it->second;
  }
  if (f.blob.size() == 0 ||
      FT_New_Memory_Face(ft, f.blob.data(), static_cast<FT_Long>(f.blob.size()), static_cast<FT_Long>(f.info.index),
                         &f.ft) != 0) {
    f.load_failed = true;
    return false;
  }
  // HarfBuzz, like FT_New_Memory_Face above, reads the bytes in place without copying or owning
  // them; f.blob has to keep them alive as long as the two faces exist.
  hb_blob_t* hb = hb_blob_create(reinterpret_cast<const char*>(f.blob.data()), static_cast<unsigned>(f.blob.size()),
                                 HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  f.hb_face = hb_face_create(hb, f.info.index);
  // Drops only the local reference; hb_face holds its own.
  hb_blob_destroy(hb);
  f.upem = hb_face_get_upem(f.hb_face);
  f.hb_font = hb_font_create(f.hb_face);
  hb_font_set_scale(f.hb_font, static_cast<int>(f.upem), static_cast<int>(f.upem));
  // Bitmap colour fonts are shaped at their strike size (their advances are
  // whole pixels of the strike), then scaled to the requested size.
  if ((hb_ot_color_has_png(f.hb_face) || FT_HAS_COLOR(f.ft)) && f.ft->num_fixed_sizes > 0 && !FT_IS_SCALABLE(f.ft)) {
    // Takes the largest strike, the earlier one on a tie. y_ppem is 26.6 fixed point, so a stored
    // 6976 shifted by 6 is 109 pixels. If selecting it fails, strike_ppem stays 0.
    int best = 0, best_index = 0;
    for (int i = 0; i < f.ft->num_fixed_sizes; ++i)
      if (const int ppem = static_cast<int>(f.ft->available_sizes[i].y_ppem >> 6); ppem > best) {
        best = ppem;
        best_index = i;
      }
    if (FT_Select_Size(f.ft, best_index) == 0) f.strike_ppem = best;
  }
  f.loaded = true;
  return true;
}

// May open the face as a side effect. Glyph index 0 is the missing glyph, so it means the
// character is not covered.
bool FontContext::Impl::covers(FaceId id, char32_t c) {
  FaceRec& f = faces[id];
  if (!load(f)) return false;
  return FT_Get_Char_Index(f.ft, c) != 0;
}

// Walks fontconfig's preference order and takes the first font that has all the characters and is
// also in the collection.
std::optional<FaceId> FontContext::Impl::system_fallback_for(std::span<const char32_t> chars) {
  if (fc == nullptr || chars.empty()) return std::nullopt;
  const auto cached = system_fallback.find(chars.front());
  // The cache is keyed by one character, so it answers only single-character requests: a longer
  // sequence needs a face covering all of it, which may be another one. A cached nullopt counts as
  // an answer too.
  if (chars.size() == 1 && cached != system_fallback.end()) return cached->second;
  std::optional<FaceId> found;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  for (char32_t c : chars) FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcConfigSubstitute(fc, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcFontSet* set = FcFontSort(fc, pat, FcTrue, nullptr, &res);
  if (set != nullptr) {
    for (int i = 0; i < set->nfont && !found; ++i) {
      FcChar8* file = nullptr;
      int index = 0;
      FcCharSet* fcs = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fcs) != FcResultMatch) continue;
      bool all = true;
      for (char32_t c : chars) all = all && FcCharSetHasChar(fcs, c);
      if (!all) continue;
      // Fontconfig can offer entries the constructor left out, such as named instances; these have
      // no key here and the search goes on.
      const auto it = by_file.find({reinterpret_cast<const char*>(file), static_cast<std::uint32_t>(index)});
      if (it != by_file.end()) found = it->second;
    }
    // `file` and `fcs` point into the set's patterns, so the set is released only after the loop.
    FcFontSetDestroy(set);
  }
  FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  if (chars.size() == 1) system_fallback.emplace(chars.front(), found);
  return found;
}

FontContext::FontContext(ContextOptions options) : impl_(std::make_unique<Impl>()) {
  if (!options.system_fonts) return;
  Impl& m = *impl_;
  // Stays null when system fonts are off or the configuration does not load, and
  // system_fallback_for then finds nothing.
  m.fc = FcInitLoadConfigAndFonts();
  if (m.fc == nullptr) return;
  FcPattern* pat = FcPatternCreate();
  // The empty pattern matches every font, and the listed patterns carry only the properties named
  // here; one read in the loop below must be added to this set.
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(m.fc, pat, os);
  struct Sys {
    std::string family, path;
    int index;
    FaceAttributes attrs;
  };
  std::vector<Sys> found;
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8 *family = nullptr, *file = nullptr;
    int index = 0, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    if ((index >> 16) != 0) continue;  // named instances of a variable font: the default face serves
    FaceAttributes a;
    // Fontconfig has its own weight scale, with regular at 80 and bold at 200. These become 400
    // and 700, the scale match_face compares in. If neither read succeeds, the default weight
    // stays.
    double w = 0.0;
    if (FcPatternGetDouble(p, FC_WEIGHT, 0, &w) == FcResultMatch)
      a.weight = static_cast<float>(FcWeightToOpenTypeDouble(w));
    else if (int wi = 0; FcPatternGetInteger(p, FC_WEIGHT, 0, &wi) == FcResultMatch)
      a.weight = static_cast<float>(FcWeightToOpenType(wi));
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    a.style = slant == FC_SLANT_ITALIC ? FontStyle::Italic : slant == FC_SLANT_OBLIQUE ? FontStyle::Oblique : FontStyle::Normal;
    double wd = 0.0;
    if (FcPatternGetDouble(p, FC_WIDTH, 0, &wd) == FcResultMatch)
      a.width = width_ratio_of_fc(wd);
    else if (int wdi = 0; FcPatternGetInteger(p, FC_WIDTH, 0, &wdi) == FcResultMatch)
      a.width = width_ratio_of_fc(wdi);
    // Sys copies both strings, because the pointers die with the font set.
    found.push_back(Sys{reinterpret_cast<const char*>(family), reinterpret_cast<const char*>(file), index, a});
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // fontconfig lists in no fixed order; the collection's order is by family, then file.
  std::sort(found.begin(), found.end(), [](const Sys& a, const Sys& b) {
    // The index separates faces of one collection file that share family and path. Ids follow this
    // order, so the same installed fonts give the same ids.
    return std::tie(a.family, a.path, a.index) < std::tie(b.family, b.path, b.index);
  });
  for (Sys& s : found)
    m.add_face(FaceInfo{0, s.family, s.attrs, s.path, static_cast<std::uint32_t>(s.index)}, vs::Blob{}, false);
  // Generic families as fontconfig's configuration orders them, kept to families we have.
  for (int g = 0; g < kGenericCount; ++g) {
    FcPattern* q = FcPatternCreate();
    // The temporary string may end with this statement, since the pattern keeps its own copy.
    FcPatternAddString(q, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(kGenericNames[g]).c_str()));
    FcConfigSubstitute(m.fc, q, FcMatchPattern);
    FcDefaultSubstitute(q);
    std::vector<std::string>& out = m.generics[static_cast<std::size_t>(g)];
    FcChar8* name = nullptr;
    // Substitution puts the configured families into the pattern next to the generic's own name,
    // which drops out unless a family is really called that. Comparing stored spellings keeps a
    // family from being listed twice.
    for (int k = 0; FcPatternGetString(q, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
      const Impl::Family* fam = m.family(reinterpret_cast<const char*>(name));
      if (fam != nullptr && std::find(out.begin(), out.end(), fam->name) == out.end()) out.push_back(fam->name);
    }
    FcPatternDestroy(q);
  }
}

// These are defaulted here because unique_ptr needs the complete Impl to destroy it. A moved-from
// context has no Impl, so it can only be assigned to or destroyed.
FontContext::~FontContext() = default;
FontContext::FontContext(FontContext&&) noexcept = default;
FontContext& FontContext::operator=(FontContext&&) noexcept = default;

std::vector<std::string> FontContext::register_fonts(const vs::Blob& data) {
  Impl& m = *impl_;
  std::vector<std::string> added;
  FT_Face probe = nullptr;
  // Index -1 asks FreeType only to recognise the format and report the number of faces.
  // Unrecognised data returns an empty list.
  if (FT_New_Memory_Face(m.ft, data.data(), static_cast<FT_Long>(data.size()), -1, &probe) != 0) return added;
  const FT_Long n = probe->num_faces;
  FT_Done_Face(probe);
  for (FT_Long i = 0; i < n; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m.ft, data.data(), static_cast<FT_Long>(data.size()), i, &face) != 0) continue;
    FaceInfo info;
    info.family = face->family_name != nullptr ? face->family_name : "";
    info.index = static_cast<std::uint32_t>(i);
    // Weight and width come from the OS/2 table when there is one; otherwise the bold flag alone
    // gives 700 and the width keeps its default.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 != nullptr) {
      info.attributes.weight = os2->usWeightClass;
      info.attributes.width = width_ratio_of_class(os2->usWidthClass);
    } else if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0) {
      info.attributes.weight = 700;
    }
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) info.attributes.style = FontStyle::Italic;
    FT_Done_Face(face);
    if (info.family.empty()) continue;
    // The returned name is the font's own spelling, recorded before the face takes over that of an
    // existing family. Registering "inter" beside "Inter" returns "inter" but stores "Inter".
    if (std::find(added.begin(), added.end(), info.family) == added.end()) added.push_back(info.family);
    const Impl::Family* existing = m.family(info.family);
    if (existing != nullptr) info.family = existing->name;
    m.add_face(std::move(info), data, true);
  }
  return added;
}

std::vector<std::string> FontContext::family_names() const {
  std::vector<std::string> out;
  for (const auto& f : impl_->families) out.push_back(f.name);
  return out;
}

std::optional<std::string> FontContext::find_family(std::string_view name) const {
  const Impl::Family* f = impl_->family(name);
  return f == nullptr ? std::nullopt : std::optional(f->name);
}

std::vector<FaceInfo> FontContext::faces(std::string_view family) const {
  std::vector<FaceInfo> out;
  if (const Impl::Family* f = impl_->family(family))
    for (FaceId id : f->faces) out.push_back(impl_->faces[id].info);
  return out;
}

// The pointer leads into the faces vector, so registering more fonts can invalidate it. An unknown
// id gives null.
const FaceInfo* FontContext::face(FaceId id) const {
  return id < impl_->faces.size() ? &impl_->faces[id].info : nullptr;
}

// Replaces the whole list, including what fontconfig supplied. Names are not checked against the
// collection.
void FontContext::set_generic_families(Generic g, std::vector<std::string> families) {
  impl_->generics[static_cast<std::size_t>(g)] = std::move(families);
}

const std::vector<std::string>& FontContext::generic_families(Generic g) const {
  return impl_->generics[static_cast<std::size_t>(g)];
}

// Repeated calls add to the end and keep duplicates. Unlike family names, the script code is
// compared with its case.
void FontContext::append_fallbacks(std::string_view script, std::span<const std::string> families) {
  auto& list = impl_->fallbacks[std::string(script)];
  list.insert(list.end(), families.begin(), families.end());
}

std::vector<std::string> FontContext::fallbacks(std::string_view script) const {
  const auto it = impl_->fallbacks.find(std::string(script));
  return it == impl_->fallbacks.end() ? std::vector<std::string>{} : it->second;
}

// CSS Fonts 4 §5.2 step 4: narrow by width, then by style, then by weight.
std::optional<FaceId> FontContext::match_face(std::string_view family, const FaceAttributes& want) const {
  const Impl::Family* fam = impl_->family(family);
  if (fam == nullptr || fam->faces.empty()) return std::nullopt;
  // A copy, because each narrowing step erases candidates from it.
  std::vector<FaceId> c = fam->faces;
  const auto attrs = [&](FaceId id) -> const FaceAttributes& { return impl_->faces[id].info.attributes; };
  // Keep the candidates whose value of `key` is the best by `order` (a lower rank is better).
  const auto narrow = [&](auto rank) {
    // Erasing by exact comparison works because the same rank function gives the same value for
    // the same face, so the best candidates remain for the next step.
    double best = 1e300;
    for (FaceId id : c) best = std::min(best, rank(attrs(id)));
    std::erase_if(c, [&](FaceId id) { return rank(attrs(id)) != best; });
  };
  // Width: at or below the wanted ratio first (nearest first) when it is at
  // most normal, at or above it first otherwise.
  narrow([&](const FaceAttributes& a) {
    // The added 10 puts the wrong side last. Wanting 1.0 with faces at 0.75 and 1.125 ranks them
    // 0.25 and 10.125, so 0.75 wins though 1.125 is nearer.
    const double d = a.width - want.width;
    if (want.width <= 1.0f) return d <= 0 ? -d : 10.0 + d;
    return d >= 0 ? d : 10.0 - d;
  });
  narrow([&](const FaceAttributes& a) {
    // Each row is indexed by the candidate's style as Normal, Italic, Oblique, so it depends on
    // the enumerators' order. Wanting Italic prefers italic, then oblique, then normal.
    static constexpr int kItalic[] = {2, 0, 1}, kOblique[] = {2, 1, 0}, kNormal[] = {0, 2, 1};
    const int* order = want.style == FontStyle::Italic ? kItalic : want.style == FontStyle::Oblique ? kOblique : kNormal;
    return static_cast<double>(order[static_cast<int>(a.style)]);
  });
  narrow([&](const FaceAttributes& a) {
    // Steps of 1000 separate the groups. Wanting 400 with faces 300, 500 and 700 gives 1100, 100
    // and 2300, so 500 wins; wanting 600 with 500 and 900 gives 1100 and 300, so 900 wins.
    const double w = want.weight, x = a.weight;
    if (x == w) return 0.0;
    if (w >= 400 && w <= 500) {
      if (x > w && x <= 500) return x - w;
      if (x < w) return 1000.0 + (w - x);
      return 2000.0 + (x - w);
    }
    if (w < 400) return x < w ? w - x : 1000.0 + (x - w);
    return x > w ? x - w : 1000.0 + (w - x);
  });
  // On a tie the first face wins, so one registered from memory takes precedence over a system
  // face with equal attributes.
  return c.front();
}

// Loads first because a system face's blob is empty until then. Unknown ids and faces that do not
// open give nullopt.
std::optional<vs::FontData> FontContext::font_data(FaceId id) {
  if (id >= impl_->faces.size()) return std::nullopt;
  FaceRec& f = impl_->faces[id];
  if (!impl_->load(f)) return std::nullopt;
  return vs::FontData{f.blob, f.info.index};
}

}  // namespace platform_paragraph
