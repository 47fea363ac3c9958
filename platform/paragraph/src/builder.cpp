// Building a layout: resolve the ranged style, analyse the text (bidi levels,
// scripts, grapheme clusters), choose a face per cluster, cut items and shape
// each with HarfBuzz.

#include <hb-ot.h>
#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "detail/font_impl.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_paragraph/layout.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace platform_paragraph::detail {

namespace {

// Turns recorded style ranges and UTF-8 text into shaped runs and the advance of each grapheme.
// Properties are only stored until build(), which decodes the text into character records and then
// works by character index: style, bidi level and script are arrays over that index, graphemes are
// ranges of it, and items are ranges of graphemes. ICU answers in UTF-16 units and HarfBuzz in
// bytes, so a record carries both positions. The order of steps matters: choosing faces needs
// styles, scripts and graphemes, and cutting items needs the faces as well.
struct Char {
  char32_t cp;
  std::uint32_t byte;
  std::uint32_t len;
  std::uint32_t u16;  // index of its first UTF-16 unit
};

// Overwrites one field of the style, so when properties are applied in push order the last one
// wins. Features and variations are replaced as whole lists, not merged with earlier ones. A new
// alternative in StyleProperty needs a lambda here, or the visit does not compile.
void apply(ResolvedStyle& s, const StyleProperty& p) {
  std::visit(platform_base::Overloaded{
                 [&](const FontFamily& v) { s.family = v; },
                 [&](const FontSize& v) { s.font_size = v.px; },
                 [&](const LineHeight& v) { s.line_height = v; },
                 [&](const FontWeight& v) { s.face.weight = v.value; },
                 [&](const FontStyleProp& v) { s.face.style = v.value; },
                 [&](const FontWidth& v) { s.face.width = v.ratio; },
                 [&](const Underline& v) { s.underline.on = v.on; },
                 [&](const UnderlineOffset& v) { s.underline.offset = v.px; },
                 [&](const UnderlineSize& v) { s.underline.size = v.px; },
                 [&](const Strikethrough& v) { s.strikethrough.on = v.on; },
                 [&](const StrikethroughOffset& v) { s.strikethrough.offset = v.px; },
                 [&](const StrikethroughSize& v) { s.strikethrough.size = v.px; },
                 [&](const LetterSpacing& v) { s.letter_spacing = v.px; },
                 [&](const WordSpacing& v) { s.word_spacing = v.px; },
                 [&](const OverflowWrapAnywhere& v) { s.overflow_wrap_anywhere = v.on; },
                 [&](const FontFeatures& v) { s.features = parse_features(v.css); },
                 [&](const FontVariations& v) { s.variations = parse_variations(v.css); },
                 [&](const BrushIndex& v) { s.brush = v.index; },
             },
             p);
}

// Characters that need no glyph of their own to be covered: joiners,
// variation selectors, tags' cancel, controls and separators.
bool needs_no_coverage(char32_t c) {
  // These are left out of the coverage test so that a face is not rejected for lacking them:
  // U+2764 U+FE0F asks only for U+2764, and two emoji joined by U+200D ask only for the two emoji.
  return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x200c || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f) ||
         (c >= 0xe0100 && c <= 0xe01ef) || c == 0x2028 || c == 0x2029;
}

bool is_hard_break(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// CSS Text 3 word-separator characters, which take word spacing.
bool is_word_separator(char32_t c) {
  return c == 0x20 || c == 0xa0 || c == 0x1361 || c == 0x10100 || c == 0x10101 || c == 0x1039f || c == 0x1091f;
}

// Packs the script's four-letter code with the first letter in the top byte, the layout HarfBuzz
// tags use: "Latn" gives 0x4C61746E. A missing name or one of another length counts as Common. The
// casts through unsigned char keep a negative char from spreading its sign into the higher bytes.
std::uint32_t script_tag(UScriptCode s) {
  const char* name = uscript_getShortName(s);
  if (name == nullptr || std::char_traits<char>::length(name) != 4) name = "Zyyy";
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// The inverse of script_tag, giving the four letters that FontContext::fallbacks() takes.
std::string tag_text(std::uint32_t tag) {
  return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16 & 0xff), static_cast<char>(tag >> 8 & 0xff),
          static_cast<char>(tag & 0xff)};
}

// Skew of a synthetic italic, as browsers draw it.
constexpr float kSyntheticSkewDegrees = 14.0f;

}  // namespace

// The text is copied, but the font context is held by reference and must outlive the builder.
BuilderCore::BuilderCore(FontContext& fonts, std::string_view text, float display_scale, bool quantize)
    : fonts_(fonts), text_(text), scale_(display_scale), quantize_(quantize) {}

void BuilderCore::push_default(StyleProperty p) { defaults_.push_back(std::move(p)); }

// Offsets are bytes. The end is clamped to the text, and a range left empty or reversed is
// dropped: in a text of 5 bytes, 2 to 99 becomes 2 to 5, while 7 to 9 vanishes. build() can
// therefore rely on start < end <= size.
void BuilderCore::push(StyleProperty p, std::size_t start, std::size_t end) {
  end = std::min(end, text_.size());
  if (start >= end) return;
  ranged_.push_back(Ranged{std::move(p), start, end});
}

LayoutData BuilderCore::build() {
  LayoutData out;
  out.text = text_;
  out.display_scale = scale_;
  out.quantize = quantize_;
  // A view into out.text, which must stay unchanged until shaping is done.
  const std::string_view text = out.text;
  auto& m = fonts_.impl();

  // 1. Characters, with their UTF-16 positions for ICU.
  std::vector<Char> chars;
  icu::UnicodeString u16;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = platform_unicode::decode_utf8(text, i);
    // The UTF-16 position is read before the append, so it names the character's first unit. For
    // "a", U+1F600, "b" the bytes are 0, 1, 5 and the UTF-16 positions 0, 1, 3.
    chars.push_back(Char{d.scalar, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(d.length),
                         static_cast<std::uint32_t>(u16.length())});
    u16.append(static_cast<UChar32>(d.scalar));
    i += d.length;
  }
  const std::size_t n = chars.size();

  // 2. Styles: one resolved style per stretch between range boundaries.
  std::vector<std::uint32_t> char_style(n, 0);
  {
    // Cutting at the start and end of each range means that no range begins or ends inside a
    // stretch. Ranges 2 to 6 and 4 to 8 in 10 bytes give the cuts 0, 2, 4, 6, 8, 10, and the
    // stretch 4 to 6 takes both ranges in push order.
    std::vector<std::size_t> cuts = {0, text.size()};
    for (const Ranged& r : ranged_) {
      cuts.push_back(r.start);
      cuts.push_back(r.end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    ResolvedStyle base;
    for (const StyleProperty& p : defaults_) apply(base, p);
    std::size_t ci = 0;
    // Empty text leaves the single cut 0 and so no stretch. The second condition still runs the
    // body once, so that the layout has a style made from the defaults.
    for (std::size_t k = 0; k + 1 < cuts.size() || (k == 0 && n == 0); ++k) {
      ResolvedStyle s = base;
      if (k + 1 < cuts.size())
        for (const Ranged& r : ranged_)
          if (r.start <= cuts[k] && r.end >= cuts[k + 1]) apply(s, r.p);
      // Scaling comes after the ranges are applied and works on the copy, so base stays unscaled
      // for the next stretch. Relative line heights are factors and are left alone.
      if (scale_ != 1.0f) {
        // The display scale multiplies every length of the style.
        s.font_size *= scale_;
        s.letter_spacing *= scale_;
        s.word_spacing *= scale_;
        if (s.line_height.kind == LineHeight::Kind::Absolute) s.line_height.value *= scale_;
        for (Decoration* d : {&s.underline, &s.strikethrough}) {
          if (d->offset) *d->offset *= scale_;
          if (d->size) *d->size *= scale_;
        }
      }
      // Equal styles share one index, and items are cut where the index changes, so pushing a
      // value the text already has does not split a run. The brush is part of the comparison: a
      // change of brush does split it.
      auto it = std::find(out.styles.begin(), out.styles.end(), s);
      if (it == out.styles.end()) it = out.styles.insert(out.styles.end(), std::move(s));
      const auto idx = static_cast<std::uint32_t>(it - out.styles.begin());
      // A character belongs to the stretch that holds its first byte, even if a range boundary
      // falls inside its encoding.
      const std::size_t stop = k + 1 < cuts.size() ? cuts[k + 1] : 0;
      while (ci < n && chars[ci].byte < stop) char_style[ci++] = idx;
    }
  }
  if (n == 0) return out;

  // 3. Bidi levels.
  std::vector<std::uint8_t> level(n, 0);
  {
    UErrorCode err = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    // The direction comes from the first strong character, and is left to right if there is none.
    // ICU keeps pointing at the buffer of u16, which must not change before ubidi_close.
    ubidi_setPara(bidi, u16.getBuffer(), u16.length(), UBIDI_DEFAULT_LTR, nullptr, &err);
    if (U_SUCCESS(err)) {
      const UBiDiLevel* lv = ubidi_getLevels(bidi, &err);
      if (U_SUCCESS(err) && lv != nullptr)
        for (std::size_t i = 0; i < n; ++i) level[i] = lv[chars[i].u16];
      out.base_level = ubidi_getParaLevel(bidi);
    }
    ubidi_close(bidi);
  }

  // 4. Scripts: Common and Inherited take the script before them, or after
  //    them at the start of a run.
  std::vector<UScriptCode> raw(n), script(n);
  for (std::size_t i = 0; i < n; ++i) {
    UErrorCode err = U_ZERO_ERROR;
    raw[i] = uscript_getScript(static_cast<UChar32>(chars[i].cp), &err);
  }
  // Unknown characters are treated like Common ones, so they do not cut a run out of the text
  // around them.
  const auto weak = [](UScriptCode s) { return s == USCRIPT_COMMON || s == USCRIPT_INHERITED || s == USCRIPT_UNKNOWN; };
  // Neighbours count within one bidi level run only, so the space between
  // right-to-left and left-to-right words goes with the words of its own level.
  {
    // The forward pass hands the last real script on to weak characters, and the backward pass
    // fills those with none before them. In "(abc" the parenthesis is still Common after the first
    // pass and becomes Latin in the second. A level run with no real script stays Common.
    UScriptCode last = USCRIPT_COMMON;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && level[i] != level[i - 1]) last = USCRIPT_COMMON;
      if (!weak(raw[i])) last = raw[i];
      script[i] = weak(raw[i]) ? last : raw[i];
    }
    UScriptCode next = USCRIPT_COMMON;
    for (std::size_t i = n; i-- > 0;) {
      if (i + 1 < n && level[i] != level[i + 1]) next = USCRIPT_COMMON;
      if (!weak(raw[i])) next = raw[i];
      if (script[i] == USCRIPT_COMMON) script[i] = next;
    }
  }

  // 5. Grapheme clusters, as character index ranges.
  std::vector<std::pair<std::size_t, std::size_t>> graphemes;
  {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    std::size_t prev = 0;
    if (U_SUCCESS(err)) {
      it->setText(u16);
      std::size_t ci = 0;
      for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
        while (ci < n && static_cast<int32_t>(chars[ci].u16) < b) ++ci;
        // Boundaries arrive in UTF-16 units and are turned into character indices. If ICU provides
        // no iterator, the whole text becomes one cluster through the check after the loop.
        if (ci > prev) graphemes.emplace_back(prev, ci);
        prev = ci;
      }
    }
    if (prev < n) graphemes.emplace_back(prev, n);
  }

  // 6. A face per cluster.
  std::vector<std::vector<std::string>> stacks(out.styles.size());
  // Each style's family list becomes names the collection has, with generics expanded in place.
  // Unknown names drop out, so the front entry is the first family that exists, and the primary
  // face is taken from it.
  for (std::size_t s = 0; s < out.styles.size(); ++s)
    for (const FamilyRef& f : out.styles[s].family.families) {
      const auto add = [&](std::string_view name) {
        if (auto found = fonts_.find_family(name)) stacks[s].push_back(*found);
      };
      if (const auto* g = std::get_if<Generic>(&f))
        for (const std::string& name : fonts_.generic_families(*g)) add(name);
      else
        add(std::get<std::string>(f));
    }
  std::vector<std::optional<FaceId>> primary_face(out.styles.size());
  for (std::size_t s = 0; s < out.styles.size(); ++s)
    if (!stacks[s].empty()) primary_face[s] = fonts_.match_face(stacks[s].front(), out.styles[s].face);
  std::vector<FaceId> cluster_face(graphemes.size(), 0);
  std::optional<FaceId> previous;
  for (std::size_t g = 0; g < graphemes.size(); ++g) {
    const auto [a, b] = graphemes[g];
    const ResolvedStyle& st = out.styles[char_style[a]];
    std::vector<char32_t> need;
    for (std::size_t i = a; i < b; ++i)
      if (!needs_no_coverage(chars[i].cp)) need.push_back(chars[i].cp);
    // True when nothing needs covering, so a cluster of controls at the start of the text takes
    // the first face its families match.
    const auto covers_all = [&](FaceId id) {
      for (char32_t c : need)
        if (!m.covers(id, c)) return false;
      return true;
    };
    const auto try_families = [&](const std::vector<std::string>& fams) -> std::optional<FaceId> {
      for (const std::string& fam : fams)
        if (auto id = fonts_.match_face(fam, st.face); id && covers_all(*id)) return id;
      return std::nullopt;
    };
    std::optional<FaceId> chosen;
    // A cluster with nothing to draw, such as a line break, stays with the face before it, which
    // avoids cutting an item there on account of the font.
    if (need.empty()) chosen = previous;
    if (!chosen) chosen = try_families(stacks[char_style[a]]);
    if (!chosen) chosen = try_families(fonts_.fallbacks(tag_text(script_tag(script[a]))));
    // A weak character is tried first with the script it took from its neighbours, then with its
    // own: a Common comma in Latin text asks for "Latn" and then "Zyyy".
    if (!chosen && raw[a] != script[a]) chosen = try_families(fonts_.fallbacks(tag_text(script_tag(raw[a]))));
    if (!chosen && script[a] != USCRIPT_COMMON) chosen = try_families(fonts_.fallbacks("Zyyy"));
    if (!chosen) {
      if (auto id = m.system_fallback_for(need)) {
        // The system's face, matched to the style within its family.
        const auto fam = m.faces[*id].info.family;
        // The system's answer may have the wrong weight or slant, so its family is matched again
        // to the style. The result is used only if it covers the cluster too.
        auto better = fonts_.match_face(fam, st.face);
        chosen = better && covers_all(*better) ? better : id;
      }
    }
    // No face covers the cluster. The first family's face is used anyway, so the text is still
    // shaped, with the font's missing-glyph shape where needed.
    if (!chosen && !stacks[char_style[a]].empty()) chosen = fonts_.match_face(stacks[char_style[a]].front(), st.face);
    if (!chosen && !m.faces.empty()) chosen = FaceId{0};
    // The styles and the base level are already filled in, but the layout has no runs or clusters.
    if (!chosen) return out;  // no face at all: nothing can be shaped
    cluster_face[g] = *chosen;
    previous = chosen;
  }

  // 7. Items: clusters with one style, script, level and face.
  struct Item {
    std::size_t g0, g1;
  };
  std::vector<Item> items;
  for (std::size_t g = 0; g < graphemes.size(); ++g) {
    const std::size_t c = graphemes[g].first;
    if (!items.empty()) {
      const std::size_t p = graphemes[g - 1].first;
      // Clusters are compared by their first character, and so is the style they get. A range that
      // covers only the accent of a letter and its combining accent has no effect.
      if (char_style[p] == char_style[c] && script[p] == script[c] && level[p] == level[c] &&
          cluster_face[g - 1] == cluster_face[g]) {
        items.back().g1 = g + 1;
        continue;
      }
    }
    items.push_back(Item{g, g + 1});
  }

  // 8. Shaping.
  hb_buffer_t* buf = hb_buffer_create();
  for (const Item& item : items) {
    const std::size_t c0 = graphemes[item.g0].first, c1 = graphemes[item.g1 - 1].second;
    const std::uint32_t start = chars[c0].byte, end = c1 < n ? chars[c1].byte : static_cast<std::uint32_t>(text.size());
    const std::uint32_t style_idx = char_style[c0];
    const ResolvedStyle& st = out.styles[style_idx];
    FaceRec& face = m.faces[cluster_face[item.g0]];
    ShapedRun run;
    run.face = face.info.id;
    run.style = style_idx;
    // An empty optional never equals an identifier, so a style with none of its families present
    // has no primary run.
    run.primary = primary_face[style_idx] == face.info.id;
    run.bidi_level = level[c0];
    run.script = script_tag(script[c0]);
    run.text_start = start;
    run.text_end = end;
    run.font_size = st.font_size;
    if (!m.load(face)) continue;
    run.font = platform_vector_scene::FontData{face.blob, face.info.index};
    const FaceAttributes& got = face.info.attributes;
    // Emboldening needs a request of at least 600 and a face more than 150 lighter. Asking for 700
    // and getting 400 emboldens (400 < 550); getting 600 does not.
    run.synthesis.embolden = st.face.weight >= 600.0f && got.weight < st.face.weight - 150.0f;
    if (st.face.style != FontStyle::Normal && got.style == FontStyle::Normal) run.synthesis.skew_degrees = kSyntheticSkewDegrees;

    const bool bitmap = face.strike_ppem > 0;
    // The font's scale is set to this number, so HarfBuzz works in font units for outlines and in
    // strike pixels for bitmaps. At 20 px, a 1000-unit em gives k = 0.02 and an advance of 500
    // becomes 10 px; a strike of 100 ppem gives k = 0.2.
    const double units = bitmap ? face.strike_ppem : face.upem;
    const double k = st.font_size / units;  // px per shaping unit
    // A font of its own per item: variations set on a sub-font would not reach
    // the advances its parent computes.
    hb_font_t* font = hb_font_create(face.hb_face);
    hb_font_set_scale(font, static_cast<int>(units), static_cast<int>(units));
    if (bitmap) hb_font_set_ppem(font, face.strike_ppem, face.strike_ppem);
    if (!st.variations.empty()) {
      std::vector<hb_variation_t> vars;
      for (const Variation& v : st.variations) vars.push_back(hb_variation_t{v.tag, v.value});
      hb_font_set_variations(font, vars.data(), static_cast<unsigned>(vars.size()));
      unsigned len = 0;
      const int* coords = hb_font_get_var_coords_normalized(font, &len);
      bool any = false;
      // Coordinates that are all zero mean the default instance, which the run shows by an empty
      // list. Otherwise all axes are stored, including those at zero, because position identifies
      // the axis.
      for (unsigned i = 0; i < len; ++i) any = any || coords[i] != 0;
      if (any)
        for (unsigned i = 0; i < len; ++i) run.normalized_coords.push_back(static_cast<std::int16_t>(coords[i]));
    }
    // Clearing also resets direction, script and language, so these have to be set again for each
    // item.
    hb_buffer_clear_contents(buf);
    // The whole paragraph is passed with the item's range, which lets letters join across item
    // boundaries. Cluster values therefore count bytes from the start of the paragraph, not of the
    // item.
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), start, static_cast<int>(end - start));
    hb_buffer_set_direction(buf, run.is_rtl() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, hb_script_from_iso15924_tag(run.script));
    hb_buffer_set_language(buf, hb_language_get_default());
    std::vector<hb_feature_t> feats;
    // Feature ranges are compared with cluster values, so they too are byte offsets in the
    // paragraph.
    for (const Feature& f : st.features) feats.push_back(hb_feature_t{f.tag, f.value, f.start, f.end});
    hb_shape(font, buf, feats.data(), static_cast<unsigned>(feats.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    // Cluster ends: the next larger cluster start within the item, else its end.
    std::vector<std::uint32_t> starts;
    for (unsigned i = 0; i < count; ++i) starts.push_back(info[i].cluster);
    // Glyphs of right-to-left runs come in descending cluster order, and several glyphs can share
    // a cluster, hence sorting and removing duplicates. With starts 0, 2, 3 and an item end of 5,
    // cluster 0 ends at 2 and cluster 3 at 5.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const auto cluster_end = [&](std::uint32_t cs) {
      const auto it = std::upper_bound(starts.begin(), starts.end(), cs);
      return it == starts.end() ? end : *it;
    };
    for (unsigned i = 0; i < count; ++i) {
      ShapedGlyph g;
      g.id = info[i].codepoint;
      g.advance = static_cast<float>(pos[i].x_advance * k);
      // A strike's advances are whole pixels of its bitmaps' metrics (what
      // FreeType reads from CBDT), not the outline table scaled.
      if (bitmap && FT_Load_Glyph(face.ft, g.id, FT_LOAD_COLOR) == 0)
        g.advance = static_cast<float>(face.ft->glyph->advance.x / 64.0 * k);
      g.x_offset = static_cast<float>(pos[i].x_offset * k);
      g.y_offset = static_cast<float>(-pos[i].y_offset * k);  // HarfBuzz y is up; ours is down
      g.cluster_start = info[i].cluster;
      g.cluster_end = cluster_end(info[i].cluster);
      run.glyphs.push_back(g);
    }
    // Spacing: letter spacing after each cluster (on its visually last glyph),
    // word spacing on word separators.
    if (st.letter_spacing != 0.0f || st.word_spacing != 0.0f) {
      for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        // Glyphs of one cluster are adjacent, so a change of cluster start marks its last glyph. A
        // base with separate mark glyphs gets the spacing once.
        const bool last_of_cluster = i + 1 == run.glyphs.size() || run.glyphs[i + 1].cluster_start != run.glyphs[i].cluster_start;
        if (!last_of_cluster) continue;
        run.glyphs[i].advance += st.letter_spacing;
        const auto d = platform_unicode::decode_utf8(text, run.glyphs[i].cluster_start);
        if (is_word_separator(d.scalar)) run.glyphs[i].advance += st.word_spacing;
      }
    }
    // Summed after spacing, which the run's advance thus includes, as do the cluster shares below.
    for (const ShapedGlyph& g : run.glyphs) run.advance += g.advance;
    // Metrics from the font's tables at the run's size.
    const auto metric = [&](hb_ot_metrics_tag_t tag, hb_position_t fallback) {
      hb_position_t v = fallback;
      // Falls back to a fraction of the em when the font lacks the value. Fallbacks are in font
      // units, hence the division by upem even for bitmap faces: with 1000 units at 20 px, the
      // ascent becomes 16 px.
      if (!hb_ot_metrics_get_position(face.hb_font, tag, &v)) v = fallback;
      return static_cast<float>(v * (st.font_size / static_cast<double>(face.upem)));
    };
    const auto upem = static_cast<hb_position_t>(face.upem);
    run.metrics.ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, upem * 4 / 5);
    // HarfBuzz gives the descender as negative below the baseline; the sign is turned because
    // RunMetrics counts descent as positive.
    run.metrics.descent = -metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -upem / 5);
    run.metrics.leading = metric(HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, 0);
    run.metrics.underline_size = metric(HB_OT_METRICS_TAG_UNDERLINE_SIZE, upem / 14);
    run.metrics.underline_offset = metric(HB_OT_METRICS_TAG_UNDERLINE_OFFSET, -upem / 10);
    run.metrics.strikethrough_size = metric(HB_OT_METRICS_TAG_STRIKEOUT_SIZE, upem / 14);
    run.metrics.strikethrough_offset = metric(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, upem * 3 / 10);
    hb_font_destroy(font);

    // Grapheme clusters of the item, each with its share of the advance of
    // the HarfBuzz cluster it sits in (a ligature splits evenly).
    const auto run_index = static_cast<std::uint32_t>(out.runs.size());
    const std::size_t first_cluster = out.clusters.size();
    for (std::size_t g = item.g0; g < item.g1; ++g) {
      ClusterInfo ci;
      ci.text_start = chars[graphemes[g].first].byte;
      ci.text_end = graphemes[g].second < n ? chars[graphemes[g].second].byte : static_cast<std::uint32_t>(text.size());
      ci.run = run_index;
      const char32_t c = chars[graphemes[g].first].cp;
      // The first character decides for the whole cluster. CR LF is one grapheme, so it counts as
      // a single hard break.
      ci.whitespace = platform_unicode::is_white_space(c);
      ci.hard_break = is_hard_break(c);
      // The clusters of the item are added before iterators into the vector are taken, since
      // growing it could invalidate them.
      out.clusters.push_back(ci);
    }
    // Graphemes are sorted by start: each glyph's ones are found by bisection.
    const auto first = out.clusters.begin() + static_cast<std::ptrdiff_t>(first_cluster);
    const auto by_start = [](const ClusterInfo& c, std::uint32_t v) { return c.text_start < v; };
    for (const ShapedGlyph& gl : run.glyphs) {
      const auto a = std::lower_bound(first, out.clusters.end(), gl.cluster_start, by_start);
      const auto b = std::lower_bound(a, out.clusters.end(), gl.cluster_end, by_start);
      // A range in which no grapheme starts adds nothing, which also avoids dividing by zero
      // below.
      if (a == b) continue;
      // A ligature of "f" and "i" 12 px wide gives each grapheme 6 px. In the other direction, a
      // base glyph and its mark both add to the same grapheme.
      const float share = gl.advance / static_cast<float>(b - a);
      for (auto c = a; c != b; ++c) c->advance += share;
    }
    out.runs.push_back(std::move(run));
  }
  hb_buffer_destroy(buf);
  return out;
}

}  // namespace platform_paragraph::detail
