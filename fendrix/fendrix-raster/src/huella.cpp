/*
 * Reduces the encoding of a vector scene to 64-bit fingerprints, one for the whole scene or one
 * per stream, so that a changed scene shows as a changed number. Both forms send the streams
 * through the same helpers, but the whole-scene form also takes in lengths, styles and counters. A
 * separate function reads the path words back as floats.
 */
#include "fendrix_raster/huella.hpp"

namespace fendrix_raster::huella {

namespace vs = platform_vector_scene;

namespace {

template <class T>
void each(const std::vector<T>& v, Hasher& h) {
  for (const T& x : v) h.write(x);
}

void transforms(const std::vector<vs::Transform>& v, Hasher& h) {
  for (const vs::Transform& t : v) hash_transform(t, h);
}

}  // namespace

std::optional<std::uint64_t> huella_escena(const vs::Scene& scene) {
  const vs::Encoding& e = scene.encoding();
  Hasher h;
  // Each length goes in ahead of its contents to fix where a stream ends; otherwise {1, 2} then
  // {3} could feed the hasher like {1} then {2, 3}.
  h.write(e.path_tags.size());
  each(e.path_tags, h);
  h.write(e.path_data.size());
  each(e.path_data, h);
  h.write(e.draw_tags.size());
  each(e.draw_tags, h);
  h.write(e.draw_data.size());
  each(e.draw_data, h);
  h.write(e.transforms.size());
  transforms(e.transforms, h);
  h.write(e.styles.size());
  for (const vs::Style& s : e.styles) {
    h.write(s.flags_and_miter_limit);
    h.write_f32(s.line_width);
  }
  hash_resources(e.resources, h);
  for (std::uint32_t c : {e.n_paths, e.n_path_segments, e.n_clips, e.n_open_clips, e.flags}) h.write(c);
  return h.finish();
}

std::array<std::pair<std::string_view, std::uint64_t>, 6> huella_por_tramo(const vs::Scene& scene) {
  const vs::Encoding& e = scene.encoding();
  // One hasher per stream and no lengths, so an empty stream ends as the value of an untouched
  // hasher.
  Hasher tags, data, dtags, ddata, xfs, res;
  each(e.path_tags, tags);
  each(e.path_data, data);
  each(e.draw_tags, dtags);
  each(e.draw_data, ddata);
  transforms(e.transforms, xfs);
  // No resources at all is no input, like every other empty stream.
  const vs::Resources& r = e.resources;
  if (!r.patches.empty() || !r.color_stops.empty() || !r.glyphs.empty() || !r.glyph_runs.empty() ||
      !r.normalized_coords.empty())
    hash_resources(r, res);
  return {{{"path_tags", tags.finish()},
           {"path_data", data.finish()},
           {"draw_tags", dtags.finish()},
           {"draw_data", ddata.finish()},
           {"transforms", xfs.finish()},
           {"resources", res.finish()}}};
}

std::vector<float> coords_de_paths(const vs::Scene& scene) {
  const auto& words = scene.encoding().path_data;
  std::vector<float> out;
  out.reserve(words.size());
  // The bits are reinterpreted, not converted: the word 0x3F800000 comes out as 1.0f.
  for (std::uint32_t w : words) out.push_back(std::bit_cast<float>(w));
  return out;
}

}  // namespace fendrix_raster::huella
