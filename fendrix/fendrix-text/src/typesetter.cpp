/*
 * Turns text and style settings into laid-out paragraphs, using the system's fonts and four
 * embedded faces. Plain requests, including each trial cut of layout_clamped, end in layout_inner,
 * which looks in the two cache generations before it shapes, breaks and aligns. Coloured layouts
 * repeat that building work on every call. All of them share font_cx_, and cached layouts depend
 * on its fonts, so font_context_mut empties the cache before handing it out. Nothing here locks:
 * one Typesetter serves one thread at a time.
 */
#include "fendrix_text/typesetter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "detail/embedded_fonts.hpp"
#include "fendrix_text/emoji.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_text {

namespace pp = platform_paragraph;
namespace vs = platform_vector_scene;

namespace {

// As bit patterns, equal NaNs match each other, so even such a request can be found again in the
// cache.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Fixed identifiers of the embedded faces' blobs, so their fingerprints in a
// scene do not depend on creation order.
constexpr std::uint64_t kInterId = 0xfe0001, kDejaVuId = 0xfe0002, kMonoId = 0xfe0003, kMonoBoldId = 0xfe0004;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Drops trailing Unicode white space.
std::string_view trim_end(std::string_view s) {
  // The trimmed view points into s, so its position there tells how much to keep, leading white
  // space included: "  ab " has "ab" at 2, hence length 4 and "  ab". An all-white text returns
  // early, with no position to rely on.
  const std::string_view t = platform_unicode::trim_white_space(s);
  if (t.empty()) return {};
  return s.substr(0, static_cast<std::size_t>(t.data() - s.data()) + t.size());
}

// Back to the start of the UTF-8 sequence holding byte i (or i itself).
std::size_t char_boundary(std::string_view s, std::size_t i) {
  // Continuation bytes have the form 10xxxxxx, so stepping back over them finds the lead byte: in
  // "é" (C3 A9) index 1 becomes 0. The end of the text already is a boundary and is not read.
  i = std::min(i, s.size());
  while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

// The shifts of the running hash make the order count, so swapped letter and word spacing normally
// hash differently.
template <class H>
void mix(std::size_t& h, const H& v) {
  h ^= std::hash<H>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace

// The hash only picks the bucket; the defaulted == on ShapeKey decides. A new layout input must
// become a field of ShapeKey and be filled in by layout_inner, or requests that differ in it would
// share a layout.
std::size_t ShapeKeyHash::operator()(const ShapeKey& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  mix(h, k.size);
  // Keeps "no width" apart from a width of 0.0, whose bits are also zero: the first mixes 0, the
  // second 0x5a5a5a5a.
  mix(h, k.max_width.value_or(0) ^ (k.max_width ? 0x5a5a5a5au : 0u));
  mix(h, static_cast<int>(k.align));
  mix(h, k.line_height);
  mix(h, k.italic);
  mix(h, k.family.value_or(std::string("\x01none")));
  mix(h, k.weight);
  mix(h, k.underline);
  mix(h, k.strikethrough);
  mix(h, k.letter_spacing);
  mix(h, k.word_spacing);
  mix(h, k.wrap_anywhere);
  mix(h, k.features);
  mix(h, k.variations);
  mix(h, k.font_width);
  return h;
}

std::string stack_monospace(std::span<const std::string> family_names) {
  std::vector<std::pair<int, std::string>> nerd;
  for (const std::string& n : family_names) {
    if (n.find("Nerd Font") == std::string::npos) continue;
    // Lower is better, and equal priorities fall back to name order in the sort: "B Nerd Font
    // Mono" beats "A Nerd Font", which beats "A Nerd Font Propo".
    const int priority = ends_with(n, "Nerd Font Mono") ? 0 : ends_with(n, "Nerd Font") ? 1 : 2;
    nerd.emplace_back(priority, n);
  }
  if (nerd.empty()) return "Liberation Mono";
  std::sort(nerd.begin(), nerd.end());
  // A comma-separated list, in the form that family_list passes on to FontFamily::parse.
  return "Liberation Mono, " + nerd.front().second;
}

Typesetter::Typesetter() {
  // 1. The system's fonts; 2. Inter first in sans-serif; 3. DejaVu Sans for
  // Common characters; 4. Liberation Mono by name.
  const auto inter = font_cx_.register_fonts(vs::Blob::from_static(detail::inter_regular(), kInterId));
  if (!inter.empty()) {
    // set_generic_families receives the complete list, so the families already there are carried
    // over behind Inter, without repeats.
    std::vector<std::string> sans = inter;
    for (const std::string& f : font_cx_.generic_families(pp::Generic::SansSerif))
      if (std::find(sans.begin(), sans.end(), f) == sans.end()) sans.push_back(f);
    font_cx_.set_generic_families(pp::Generic::SansSerif, std::move(sans));
  }
  const auto dejavu = font_cx_.register_fonts(vs::Blob::from_static(detail::dejavu_sans(), kDejaVuId));
  if (!dejavu.empty()) font_cx_.append_fallbacks("Zyyy", std::span(dejavu.data(), 1));
  font_cx_.register_fonts(vs::Blob::from_static(detail::liberation_mono(), kMonoId));
  font_cx_.register_fonts(vs::Blob::from_static(detail::liberation_mono_bold(), kMonoBoldId));
  // Read after the registrations and only here: families added later through font_context_mut do
  // not change mono_stack_.
  const auto names = font_cx_.family_names();
  mono_stack_ = stack_monospace(names);
}

std::string Typesetter::family_list(std::string_view requested) const {
  // Only the exact name is replaced; a list that merely contains it passes through unchanged.
  return requested == "Liberation Mono" ? mono_stack_ : std::string(requested);
}

// The key is filled from every field of the request, then looked up in current, then in previous.
// The layout is returned by value, so callers can change theirs without touching the cache.
PlainLayout Typesetter::layout_inner(const LayoutRequest& r) {
  ShapeKey key;
  key.text = std::string(r.text);
  key.size = bits(r.size);
  if (r.max_width) key.max_width = bits(*r.max_width);
  key.align = r.align;
  key.line_height = bits(r.line_height);
  key.italic = r.italic;
  if (r.family) key.family = std::string(*r.family);
  key.weight = bits(r.weight);
  key.underline = r.underline;
  key.strikethrough = r.strikethrough;
  key.letter_spacing = bits(r.letter_spacing);
  key.word_spacing = bits(r.word_spacing);
  key.wrap_anywhere = r.wrap_anywhere;
  key.features = std::string(r.features);
  key.variations = std::string(r.variations);
  key.font_width = bits(r.font_width);

  if (!cache_.current.empty())
    if (const auto it = cache_.current.find(key); it != cache_.current.end()) return it->second;
  // extract moves the whole node between the maps without copying key or text. The layout is
  // copied out first, since insert takes the node away. As current was searched before, a key
  // lives in one generation only.
  if (auto node = cache_.previous.extract(key); !node.empty()) {
    PlainLayout copy = node.mapped();
    cache_.current.insert(std::move(node));
    return copy;
  }

  // A miss: build in the order of the style settings.
  ++shaped_;
  auto b = layout_cx_.ranged_builder(font_cx_, r.text, 1.0f, true);
  b.push_default(pp::FontSize{r.size});
  b.push_default(pp::LineHeight::font_size_relative(r.line_height));
  b.push_default(pp::FontWeight{r.weight});
  if (r.italic) b.push_default(pp::FontStyleProp{pp::FontStyle::Italic});
  if (r.family) b.push_default(pp::FontFamily::parse(family_list(*r.family)));
  if (r.underline) b.push_default(pp::Underline{true});
  if (r.strikethrough) b.push_default(pp::Strikethrough{true});
  // Neutral values are left to the builder's defaults. Here -0.0 counts as zero, although it has a
  // key of its own.
  if (!(r.letter_spacing == 0.0f)) b.push_default(pp::LetterSpacing{r.letter_spacing});
  if (!(r.word_spacing == 0.0f)) b.push_default(pp::WordSpacing{r.word_spacing});
  if (r.wrap_anywhere) b.push_default(pp::OverflowWrapAnywhere{true});
  if (!r.features.empty()) b.push_default(pp::FontFeatures{std::string(r.features)});
  if (!r.variations.empty()) b.push_default(pp::FontVariations{std::string(r.variations)});
  // Percent becomes a ratio, 75 giving 0.75; anything within 0.01 of 100 counts as normal width.
  if (std::abs(r.font_width - 100.0f) > 0.01f) b.push_default(pp::FontWidth{r.font_width / 100.0f});
  // Pushed over byte ranges rather than as a default, so the requested family still holds for the
  // rest of the text.
  for (const auto& [s, e] : rangos_emoji(r.text)) b.push(pp::FontFamily::generic(pp::Generic::Emoji), s, e);
  PlainLayout layout = b.build();
  // Lines must exist before align can place them; both steps get the same width.
  layout.break_all_lines(r.max_width);
  layout.align(r.max_width, to_alignment(r.align));

  // With a capacity of 512 and 512 entries in current, the next miss moves them all to previous,
  // discards what was there and starts current with one entry. Entries not asked for during a
  // whole generation thus fall out without any per-entry bookkeeping.
  if (cache_.current.size() >= cache_.capacity) {
    cache_.previous = std::move(cache_.current);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    cache_.current.clear();
  }
  cache_.current.emplace(std::move(key), layout);
  return layout;
}

PlainLayout Typesetter::layout(std::string_view text, float size, std::optional<float> max_width, TextAlign align,
                               float line_height, bool italic, std::optional<std::string_view> family, float weight,
                               bool underline, bool strikethrough, float letter_spacing, float word_spacing) {
  // Fields without a parameter here keep the defaults of LayoutRequest, so an equal request made
  // through layout_clamped finds the same cache entry.
  LayoutRequest r;
  r.text = text;
  r.size = size;
  r.max_width = max_width;
  r.align = align;
  r.line_height = line_height;
  r.italic = italic;
  r.family = family;
  r.weight = weight;
  r.underline = underline;
  r.strikethrough = strikethrough;
  r.letter_spacing = letter_spacing;
  r.word_spacing = word_spacing;
  return layout_inner(r);
}

PlainLayout Typesetter::layout_clamped(const LayoutRequest& request, std::optional<std::uint32_t> max_lines,
                                       bool ellipsis) {
  PlainLayout full = layout_inner(request);
  // A limit of 0 means no limit, just like an absent one.
  if (!max_lines || *max_lines == 0 || full.lines().size() <= *max_lines) return full;
  const auto lines = full.lines();
  const std::string_view text = request.text;
  // The cut falls where the last permitted line ends, so with a limit of 2 it is the text_end of
  // lines[1].
  const std::size_t cut_at = *max_lines <= lines.size() ? lines[*max_lines - 1].text_end : text.size();
  std::string cut(trim_end(text.substr(0, char_boundary(text, cut_at))));
  LayoutRequest r = request;
  if (!ellipsis) {
    r.text = cut;
    return layout_inner(r);
  }
  // Shortens until text and ellipsis fit: "hello wo…", then "hello w…", then "hello…", as the
  // exposed space goes too. Each pass removes at least one byte, and an empty cut returns whatever
  // "…" alone gives, so the loop ends. Every attempt is an ordinary cached request and may start a
  // new generation.
  while (true) {
    const std::string attempt = cut + "\u2026";
    r.text = attempt;
    PlainLayout l = layout_inner(r);
    if (cut.empty() || l.lines().size() <= *max_lines) return l;
    // One character less, then no trailing white space.
    cut.resize(char_boundary(cut, cut.size() - 1));
    cut = std::string(trim_end(cut));
  }
}

// Defaults are set for the whole text first, then each span pushes only the fields it holds.
ColoredLayout Typesetter::layout_spans(std::string_view text, float size, Color default_color, float weight,
                                       float line_height, bool italic, std::optional<std::string_view> family,
                                       bool underline, bool strikethrough, std::span<const TextSpan> spans,
                                       std::optional<float> max_width, TextAlign align) {
  auto b = runs_cx_.ranged_builder(font_cx_, text, 1.0f, true);
  b.push_default(pp::FontSize{size});
  b.push_default(pp::LineHeight::font_size_relative(line_height));
  b.push_default(pp::FontWeight{weight});
  if (italic) b.push_default(pp::FontStyleProp{pp::FontStyle::Italic});
  if (family) b.push_default(pp::FontFamily::parse(family_list(*family)));
  b.push_default(RunBrush{default_color});
  if (underline) b.push_default(pp::Underline{true});
  if (strikethrough) b.push_default(pp::Strikethrough{true});
  for (const TextSpan& s : spans) {
    // A bad range is skipped whole, not clipped: in a text of 5 bytes, 3 to 6 styles nothing. The
    // comparison is written without subtraction, so unsigned offsets cannot wrap.
    if (!(s.start < s.end && s.end <= text.size())) continue;
    if (s.size) b.push(pp::FontSize{*s.size}, s.start, s.end);
    if (s.weight) b.push(pp::FontWeight{*s.weight}, s.start, s.end);
    // An explicit false pushes the normal style, which a span needs to stand upright inside italic
    // text.
    if (s.italic) b.push(pp::FontStyleProp{*s.italic ? pp::FontStyle::Italic : pp::FontStyle::Normal}, s.start, s.end);
    if (s.family) b.push(pp::FontFamily::parse(*s.family), s.start, s.end);  // no monospace replacement
    if (s.color) b.push(RunBrush{*s.color}, s.start, s.end);
    if (s.underline) b.push(pp::Underline{*s.underline}, s.start, s.end);
    if (s.strikethrough) b.push(pp::Strikethrough{*s.strikethrough}, s.start, s.end);
  }
  // Added after the spans, so a span's own family is already in the builder when the emoji ranges
  // arrive.
  empujar_familia_emoji(b, text);
  ColoredLayout l = b.build();
  l.break_all_lines(max_width);
  l.align(max_width, to_alignment(align));
  return l;
}

// Takes no width, so lines are not wrapped to a limit; runs change nothing but the colour.
ColoredLayout Typesetter::layout_runs(std::string_view text, float size, Color default_color,
                                      std::span<const ColorRun> runs, TextAlign align, float line_height, float weight,
                                      bool underline, bool strikethrough, std::optional<std::string_view> family) {
  auto b = runs_cx_.ranged_builder(font_cx_, text, 1.0f, true);
  if (family) b.push_default(pp::FontFamily::parse(family_list(*family)));
  b.push_default(pp::FontSize{size});
  b.push_default(pp::LineHeight::font_size_relative(line_height));
  b.push_default(pp::FontWeight{weight});
  b.push_default(RunBrush{default_color});
  if (underline) b.push_default(pp::Underline{true});
  if (strikethrough) b.push_default(pp::Strikethrough{true});
  for (const ColorRun& r : runs)
    if (r.start < r.end && r.end <= text.size()) b.push(RunBrush{r.color}, r.start, r.end);
  empujar_familia_emoji(b, text);
  ColoredLayout l = b.build();
  l.break_all_lines(std::nullopt);
  l.align(std::nullopt, to_alignment(align));
  return l;
}

bool Typesetter::hay_familia(std::string_view name) const { return font_cx_.find_family(name).has_value(); }

std::vector<std::string> Typesetter::familias_disponibles() const {
  std::vector<std::string> names = font_cx_.family_names();
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring repeats and so relies on the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool Typesetter::hay_fuente_de_emoji() const { return !font_cx_.generic_families(pp::Generic::Emoji).empty(); }

// Call it anew before each change of fonts: layouts made while an earlier reference is kept fill
// the cache again, and changing fonts through that reference does not empty it.
pp::FontContext& Typesetter::font_context_mut() {
  cache_.current.clear();
  cache_.previous.clear();
  return font_cx_;
}

}  // namespace fendrix_text
