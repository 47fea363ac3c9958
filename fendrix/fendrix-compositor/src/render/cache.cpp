/*
 * Turns paint inputs into 64-bit hashes and drops cached entries that were not seen. The hash
 * functions feed their fields one by one into a Hasher, which mixes each word into a running
 * state, so the order of the calls is part of the result. A new field that affects painting has to
 * be fed in here too, or two different looks would share a hash.
 */
#include "fendrix_compositor/render/cache.hpp"

#include <random>

namespace fendrix_compositor::render::cache {

namespace {

// The splitmix64 finaliser: every input bit reaches every output bit.
std::uint64_t avalanche(std::uint64_t x) {
  // Each step can be undone, so different inputs always give different outputs. Zero stays zero.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

}  // namespace

void Hasher::word(std::uint64_t v) {
  // Since avalanche(0) is 0, the added constant keeps the state moving even when state_ equals v.
  state_ = avalanche(state_ ^ v) + 0x9e3779b97f4a7c15ull;
  ++count_;
}

void Hasher::text(std::string_view s) {
  // Eight bytes to a word, the last one padded, then the terminator.
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    word(w);
  }
  // Bytes past the end stay zero. A 10-byte text gives one full word, a tail with 2 bytes and the
  // terminator; a 16-byte text gives two full words, a zero tail and the terminator.
  std::uint64_t tail = 0;
  std::memcpy(&tail, s.data() + i, s.size() - i);
  word(tail);
  word(0xFF);
}

// Mixing in the word count separates inputs of different length. The state is not changed, so
// hashing can go on afterwards.
std::uint64_t Hasher::finish() const { return avalanche(state_ ^ count_); }

void hash_color(const Color& c, Hasher& h) {
  h.f32(c.r);
  h.f32(c.g);
  h.f32(c.b);
  h.f32(c.a);
}

// Two draws fill the upper and lower 32 bits. A table must keep its seed for as long as it holds
// keys, or lookups would miss them.
SeededKeyHash::SeededKeyHash() : seed((std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()) {}

std::size_t SeededKeyHash::operator()(std::uint64_t key) const { return std::size_t(avalanche(key ^ seed)); }

// Keeps only the entries whose key is in vistos. The set is not emptied here.
void RepaintCache::gc() {
  std::erase_if(entradas, [&](const auto& e) { return !vistos.contains(e.first); });
}

namespace detail {

void hash_gradient(const platform_vector_scene::Gradient& g, Hasher& h) {
  h.word(std::uint64_t(g.kind));
  h.f64(g.p0.x);
  h.f64(g.p0.y);
  h.f64(g.p1.x);
  h.f64(g.p1.y);
  h.f32(g.r0);
  h.f32(g.r1);
  h.word(std::uint64_t(g.extend));
  h.word(std::uint64_t(g.interpolation));
  h.word(std::uint64_t(g.hue));
  // The count goes before the stops, so the end of the list cannot be confused with the fields
  // hashed after it.
  h.word(g.stops.size());
  for (const auto& s : g.stops) {
    h.f32(s.offset);
    hash_color(s.color, h);
  }
}

void hash_image(const platform_vector_scene::ImageBrush& b, Hasher& h) {
  // The identifier stands for the pixels: new pixels come with a new one.
  h.word(b.image.data.id());
  h.word(std::uint64_t(b.image.format));
  h.word(std::uint64_t(b.image.alpha_type));
  h.word(b.image.width);
  h.word(b.image.height);
  h.word(std::uint64_t(b.x_extend));
  h.word(std::uint64_t(b.y_extend));
  h.word(std::uint64_t(b.quality));
  h.f32(b.alpha);
}

void hash_text(const TextSpec& t, Hasher& h) {
  h.text(t.text);
  h.f32(t.size);
  hash_color(t.color, h);
  h.f32(t.line_height);
  h.f32(t.weight);
  h.flag(t.italic);
  h.word(std::uint64_t(t.align));
  optional_of(t.family, h, [&](const std::string& f) { h.text(f); });
  optional_of(t.spans, h, [&](const std::vector<fendrix_text::TextSpan>& spans) {
    h.word(spans.size());
    for (const auto& s : spans) {
      h.word(s.start);
      h.word(s.end);
      optional_of(s.family, h, [&](const std::string& f) { h.text(f); });
      optional_of(s.size, h, [&](float v) { h.f32(v); });
      optional_of(s.weight, h, [&](float v) { h.f32(v); });
      optional_of(s.color, h, [&](const Color& c) { hash_color(c, h); });
      optional_of(s.italic, h, [&](bool v) { h.flag(v); });
      optional_of(s.underline, h, [&](bool v) { h.flag(v); });
      optional_of(s.strikethrough, h, [&](bool v) { h.flag(v); });
    }
  });
  optional_of(t.runs, h, [&](const auto& runs) {
    h.word(runs.size());
    for (const auto& [s, e, c] : runs) {
      h.word(s);
      h.word(e);
      hash_color(c, h);
    }
  });
  h.text(t.features);
  h.text(t.variations);
  optional_of(t.max_lines, h, [&](std::size_t v) { h.word(v); });
  h.flag(t.ellipsis);
  h.flag(t.underline);
  h.flag(t.strikethrough);
  h.f32(t.letter_spacing);
  h.f32(t.word_spacing);
  h.f32(t.font_width);
  h.flag(t.nowrap);
  h.flag(t.wrap_anywhere);
}

void hash_shadow(const Shadow& s, Hasher& h) {
  hash_color(s.color, h);
  h.f64(s.blur);
  h.f64(s.offset[0]);
  h.f64(s.offset[1]);
  h.f64(s.spread);
}

void hash_filter(const FilterOp& f, Hasher& h) {
  // The index goes first, so two kinds of filter holding the same numbers hash differently. A kind
  // without a branch below adds only its index.
  h.word(f.index());
  if (const auto* b = std::get_if<FilterBlur>(&f)) h.f32(b->std_dev);
  if (const auto* c = std::get_if<FilterColorMatrix>(&f)) f32s(c->matrix, h);
  if (const auto* s = std::get_if<FilterDropShadow>(&f)) hash_shadow(*s, h);
}

void hash_clip_point(const ClipPoint& p, Hasher& h) {
  // Pixels and percentages are separate words, so 10 px and 10 % do not hash alike.
  h.f32(p.x_px);
  h.f32(p.x_pct);
  h.f32(p.y_px);
  h.f32(p.y_pct);
}

void hash_clip_radius(const ClipRadius& r, Hasher& h) {
  h.f32(r.px);
  h.f32(r.pct_w);
  h.f32(r.pct_h);
  h.f32(r.pct_diag);
  h.f32(r.keyword);
}

}  // namespace detail

}  // namespace fendrix_compositor::render::cache
