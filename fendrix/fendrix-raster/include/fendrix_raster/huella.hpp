#pragma once
// The scene fingerprint: a 64-bit hash over the whole scene encoding, compared
// within one process to skip a frame that did not change. Never stored or sent.
//
//   Hasher                    fixed-seed streaming hasher; every value fed as one 64-bit word
//   huella_escena(scene)      the whole encoding: streams, resources, counters (always present)
//   huella_por_tramo(scene)   one fingerprint per stream: "path_tags" … "resources"
//   coords_de_paths(scene)    the path-data words read as floats, in order (debugging)
//   hash_transform(t, h)      a transform's six f32, matrix then translation
//   hash_resources(r, h)      patches, colour stops, glyphs, glyph runs, coordinates
//
// Pixels behind an image identifier are not read: a blob given the same
// identifier stands for the same pixels. huella_escena makes one pass and
// allocates nothing.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform_vector_scene/encoding.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_raster::huella {

// Two pending words are folded into the state by one 128-bit multiply whose
// halves are combined by exclusive or (the folded-multiply construction of
// wyhash and foldhash); the constants are wyhash's published secrets.
class Hasher {
 public:
  void write(std::uint64_t w) {
    if (!pending_) {
      first_ = w;
      pending_ = true;
      return;
    }
    state_ = fold(state_ ^ first_ ^ kK1, w ^ kK2);
    pending_ = false;
  }
  void write_f32(float f) { write(std::bit_cast<std::uint32_t>(f)); }
  std::uint64_t finish() const {
    std::uint64_t s = state_;
    if (pending_) s = fold(s ^ first_ ^ kK1, kK2);
    return fold(s ^ kK3, kK4);
  }

 private:
  static std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
  }
  static constexpr std::uint64_t kSeed = 0x243f6a8885a308d3ull;  // π's fraction, a fixed seed
  static constexpr std::uint64_t kK1 = 0xa0761d6478bd642full, kK2 = 0xe7037ed1a0b428dbull;
  static constexpr std::uint64_t kK3 = 0x8ebc6af09c88c6e3ull, kK4 = 0x589965cc75374cc3ull;
  std::uint64_t state_ = kSeed;
  std::uint64_t first_ = 0;
  bool pending_ = false;
};

template <class H>
void hash_transform(const platform_vector_scene::Transform& t, H& h) {
  for (float f : t.matrix) h.write_f32(f);
  for (float f : t.translation) h.write_f32(f);
}

template <class H>
void hash_stroke(const platform_geometry::Stroke& s, H& h) {
  h.write(std::bit_cast<std::uint64_t>(s.width));
  h.write(static_cast<std::uint64_t>(s.join));
  h.write(std::bit_cast<std::uint64_t>(s.miter_limit));
  h.write(static_cast<std::uint64_t>(s.start_cap));
  h.write(static_cast<std::uint64_t>(s.end_cap));
  h.write(s.dash_pattern.size());
  for (double d : s.dash_pattern) h.write(std::bit_cast<std::uint64_t>(d));
  h.write(std::bit_cast<std::uint64_t>(s.dash_offset));
}

template <class H>
void hash_resources(const platform_vector_scene::Resources& r, H& h) {
  namespace vs = platform_vector_scene;
  h.write(r.patches.size());
  for (const vs::Patch& p : r.patches) {
    if (const auto* ramp = std::get_if<vs::RampPatch>(&p)) {
      h.write(0);
      h.write(ramp->draw_data_offset);
      h.write(ramp->stops_begin);
      h.write(ramp->stops_end);
      h.write(static_cast<std::uint64_t>(ramp->extend));
    } else if (const auto* run = std::get_if<vs::GlyphRunPatch>(&p)) {
      h.write(1);
      h.write(run->index);
    } else {
      const auto& im = std::get<vs::ImagePatch>(p);
      h.write(2);
      h.write(im.draw_data_offset);
      h.write(im.image.data.id());
      h.write(static_cast<std::uint64_t>(im.image.format));
      h.write(static_cast<std::uint64_t>(im.image.alpha_type));
      h.write(im.image.width);
      h.write(im.image.height);
    }
  }
  h.write(r.color_stops.size());
  for (const vs::ColorStop& s : r.color_stops) {
    h.write_f32(s.offset);
    h.write(static_cast<std::uint64_t>(vs::ColorSpace::Srgb));  // stops are always sRGB
    h.write_f32(s.color.r);
    h.write_f32(s.color.g);
    h.write_f32(s.color.b);
    h.write_f32(s.color.a);
  }
  h.write(r.glyphs.size());
  for (const vs::Glyph& g : r.glyphs) {
    h.write(g.id);
    h.write_f32(g.x);
    h.write_f32(g.y);
  }
  h.write(r.glyph_runs.size());
  for (const vs::GlyphRun& run : r.glyph_runs) {
    h.write(run.font.data.id());
    h.write(run.font.index);
    hash_transform(run.transform, h);
    h.write(run.glyph_transform.has_value() ? 1 : 0);
    if (run.glyph_transform) hash_transform(*run.glyph_transform, h);
    h.write(run.brush_transform.has_value() ? 1 : 0);
    if (run.brush_transform) hash_transform(*run.brush_transform, h);
    h.write_f32(run.font_size);
    h.write_f32(run.brush_alpha);
    h.write(run.hint ? 1 : 0);
    h.write(run.normalized_coords_begin);
    h.write(run.normalized_coords_end);
    if (const auto* rule = std::get_if<vs::Fill>(&run.style)) {
      h.write(0);
      h.write(static_cast<std::uint64_t>(*rule));
    } else {
      h.write(1);
      hash_stroke(std::get<platform_geometry::Stroke>(run.style), h);
    }
    h.write(run.glyphs_begin);
    h.write(run.glyphs_end);
    const auto& o = run.stream_offsets;
    for (std::uint32_t v : {o.path_tags, o.path_data, o.draw_tags, o.draw_data, o.transforms, o.styles}) h.write(v);
  }
  h.write(r.normalized_coords.size());
  for (std::int16_t c : r.normalized_coords) h.write(static_cast<std::uint16_t>(c));
}

std::optional<std::uint64_t> huella_escena(const platform_vector_scene::Scene& scene);
std::array<std::pair<std::string_view, std::uint64_t>, 6> huella_por_tramo(const platform_vector_scene::Scene& scene);
std::vector<float> coords_de_paths(const platform_vector_scene::Scene& scene);

}  // namespace fendrix_raster::huella
