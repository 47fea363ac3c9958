/*
 * Keeps a rendered picture between calls and repaints where its tiles changed. Each command is
 * digested to one word, which is written in command order to the hasher of each tile its reach box
 * touches. Comparing the tile fingerprints with those of the previous call marks the tiles to
 * draw, and tiles under boxes reported as overwritten are marked too. The marks become bands for
 * the rasterizer and regions for the caller. The new fingerprints are kept only once drawing has
 * succeeded.
 */
#include "fendrix_raster/mosaico.hpp"

#include <algorithm>
#include <bit>
#include <variant>

#include "fendrix_raster/huella.hpp"
#include "platform_base/overloaded.hpp"

namespace fendrix_raster::mosaico {

namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;
namespace geo = platform_geometry;

namespace {

using huella::Hasher;

// Doubles go in by bit pattern: 0.0 and -0.0 compare equal but feed different words, which costs
// at most a needless redraw.
void f64(double v, Hasher& h) { h.write(std::bit_cast<std::uint64_t>(v)); }

void affine(const geo::Affine& m, Hasher& h) {
  for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) f64(v, h);
}

void color(const vs::Color& c, Hasher& h) {
  for (float v : {c.r, c.g, c.b, c.a}) h.write_f32(v);
}

void path(const geo::BezPath& p, Hasher& h) {
  h.write(p.elements().size());
  for (const geo::PathEl& el : p.elements()) {
    h.write(static_cast<std::uint64_t>(el.kind));
    for (const geo::Point& q : el.p) {
      f64(q.x, h);
      f64(q.y, h);
    }
  }
}

void brush(const vs::Brush& b, Hasher& h) {
  std::visit(platform_base::Overloaded{
                 [&](const vs::Color& c) {
                   // The leading 0, 1 or 2 names the alternative, so a colour's values cannot pass
                   // for the start of a gradient or an image.
                   h.write(0);
                   color(c, h);
                 },
                 [&](const vs::Gradient& g) {
                   h.write(1);
                   h.write(static_cast<std::uint64_t>(g.kind));
                   for (double v : {g.p0.x, g.p0.y, g.p1.x, g.p1.y}) f64(v, h);
                   h.write_f32(g.r0);
                   h.write_f32(g.r1);
                   h.write(static_cast<std::uint64_t>(g.extend));
                   h.write(static_cast<std::uint64_t>(g.interpolation));
                   h.write(static_cast<std::uint64_t>(g.hue));
                   h.write(g.stops.size());
                   for (const vs::ColorStop& s : g.stops) {
                     h.write_f32(s.offset);
                     color(s.color, h);
                   }
                 },
                 [&](const vs::ImageBrush& ib) {
                   h.write(2);
                   // The blob's id stands for the pixels, so the cost does not grow with the
                   // image, and different pixels under an unchanged id leave the digest as it was.
                   h.write(ib.image.data.id());
                   h.write(static_cast<std::uint64_t>(ib.image.format));
                   h.write(static_cast<std::uint64_t>(ib.image.alpha_type));
                   h.write(ib.image.width);
                   h.write(ib.image.height);
                   h.write(static_cast<std::uint64_t>(ib.x_extend));
                   h.write(static_cast<std::uint64_t>(ib.y_extend));
                   h.write(static_cast<std::uint64_t>(ib.quality));
                   h.write_f32(ib.alpha);
                 },
             },
             b);
}

// One command as one word: everything its pixels depend on.
std::uint64_t digest(const vs::Command& c) {
  Hasher h;
  h.write(static_cast<std::uint64_t>(c.kind));
  affine(c.transform, h);
  path(c.path, h);
  // Each optional is preceded by a 1 or 0, so that an absent value cannot be confused with the
  // fields that follow it.
  h.write(c.brush.has_value() ? 1 : 0);
  if (c.brush) brush(*c.brush, h);
  h.write(c.brush_transform.has_value() ? 1 : 0);
  if (c.brush_transform) affine(*c.brush_transform, h);
  h.write(static_cast<std::uint64_t>(c.fill_rule));
  h.write(c.stroke.has_value() ? 1 : 0);
  if (c.stroke) huella::hash_stroke(*c.stroke, h);
  h.write(static_cast<std::uint64_t>(c.blend.mix));
  h.write(static_cast<std::uint64_t>(c.blend.compose));
  h.write_f32(c.alpha);
  color(c.color, h);
  for (double v : {c.rect.x0, c.rect.y0, c.rect.x1, c.rect.y1}) f64(v, h);
  h.write_f32(c.radius);
  h.write_f32(c.std_dev);
  h.write(c.glyph_run != nullptr ? 1 : 0);
  if (c.glyph_run) {
    const vs::GlyphRun& run = *c.glyph_run;
    h.write(run.font.data.id());
    h.write(run.font.index);
    huella::hash_transform(run.transform, h);
    h.write(run.glyph_transform.has_value() ? 1 : 0);
    if (run.glyph_transform) huella::hash_transform(*run.glyph_transform, h);
    h.write(run.brush_transform.has_value() ? 1 : 0);
    if (run.brush_transform) huella::hash_transform(*run.brush_transform, h);
    h.write_f32(run.font_size);
    h.write_f32(run.brush_alpha);
    h.write(run.hint ? 1 : 0);
    if (const auto* rule = std::get_if<vs::Fill>(&run.style)) {
      h.write(0);
      h.write(static_cast<std::uint64_t>(*rule));
    } else {
      h.write(1);
      huella::hash_stroke(std::get<geo::Stroke>(run.style), h);
    }
  }
  h.write(c.glyphs.size());
  for (const vs::Glyph& g : c.glyphs) {
    h.write(g.id);
    h.write_f32(g.x);
    h.write_f32(g.y);
  }
  h.write(c.normalized_coords.size());
  // Going through uint16_t stops sign extension: -1 enters as 65535.
  for (std::int16_t v : c.normalized_coords) h.write(static_cast<std::uint16_t>(v));
  return h.finish();
}

}  // namespace

// Returns one fingerprint per tile, indexed as in the grid. plan.reach runs parallel to
// plan.commands: reach[i] is the box that commands[i] may paint.
std::vector<std::uint64_t> huellas_de_mosaicos(const vr::Plan& plan, const vr::TileGrid& grid, vs::Color base) {
  std::vector<Hasher> h(grid.count());
  for (std::size_t t = 0; t < h.size(); ++t) {
    // The base colour and the box seed each tile, so a tile that no command reaches still changes
    // with the background.
    color(base, h[t]);
    const vr::PixelBox b = grid.box(t);
    for (std::uint32_t v : {b.x0, b.y0, b.x1, b.y1}) h[t].write(v);
  }
  const std::uint32_t cols = grid.cols();
  for (std::size_t i = 0; i < plan.commands.size(); ++i) {
    const vr::PixelBox& r = plan.reach[i];
    // Must come before the loops: the coordinates are unsigned, and x1 - 1 would wrap round when
    // x1 is 0.
    if (r.empty()) continue;
    const std::uint64_t d = digest(plan.commands[i]);
    // Boxes are half-open, so the last row touched comes from y1 - 1. With tiles 16 high, y0 = 10
    // and y1 = 32 give rows 0 to 31 / 16 = 1; dividing 32 would add row 2. The tests against
    // rows() and cols stop boxes that run past the grid.
    for (std::uint32_t ty = r.y0 / grid.tile_h; ty <= (r.y1 - 1) / grid.tile_h && ty < grid.rows(); ++ty) {
      for (std::uint32_t tx = r.x0 / grid.tile_w; tx <= (r.x1 - 1) / grid.tile_w && tx < cols; ++tx) {
        h[std::size_t{ty} * cols + tx].write(d);
      }
    }
  }
  std::vector<std::uint64_t> out(h.size());
  for (std::size_t t = 0; t < h.size(); ++t) out[t] = h[t].finish();
  return out;
}

std::expected<Cambios, vr::RasterError> CuadroRetenido::actualizar(vr::Rasterizer& raster, const vs::Scene& scene,
                                                                   std::uint32_t width, std::uint32_t height,
                                                                   vs::Color base, double escala) {
  // A new size or base colour drops the fingerprints, which leaves each tile marked below. The
  // pixmap is recreated for a new size alone.
  if (pixmap_.width != width || pixmap_.height != height || !(base_ == base)) {
    huellas_.clear();
    if (pixmap_.width != width || pixmap_.height != height) pixmap_ = vr::Pixmap::create(width, height);
    base_ = base;
  }
  const vr::TileGrid grid{width, height};
  // The scale reaches every command's transform, hence every tile's fingerprint.
  const vr::Plan plan = vr::plan(scene, width, height, geo::Affine::scale(escala));
  std::vector<std::uint64_t> nuevas = huellas_de_mosaicos(plan, grid, base);
  // Tiles start out marked; one is unmarked only when its old fingerprint is known and equal.
  std::vector<std::uint8_t> marcados(nuevas.size(), 1);
  Cambios c;
  c.mosaicos = static_cast<std::uint32_t>(nuevas.size());
  for (std::size_t t = 0; t < nuevas.size(); ++t) {
    // The size test guards the index and also covers the first call and the calls after a clear,
    // when huellas_ is empty.
    if (huellas_.size() == nuevas.size() && huellas_[t] == nuevas[t]) {
      const vr::PixelBox caja = grid.box(t);
      // An equal fingerprint is not enough if something painted over the tile since: a tile that
      // meets a noted box stays marked.
      marcados[t] = std::any_of(cajas_.begin(), cajas_.end(), [&](const vr::PixelBox& k) { return caja.meets(k); });
    }
    c.cambiados += marcados[t];
  }
  // The boxes are used up here. Losing them on a failed draw does no harm, since that path clears
  // the fingerprints and the next call marks each tile.
  cajas_.clear();
  const std::vector<std::uint32_t> filas = vr::bands(grid, marcados);
  c.bandas = static_cast<std::uint32_t>(filas.size());
  c.regiones = vr::runs(grid, marcados);
  if (!filas.empty()) {
    if (auto drawn = raster.render_bands(plan, grid, pixmap_, base, filas); !drawn) {
      // The pixmap may be half painted after a failure, so no old fingerprint may vouch for its
      // tiles.
      huellas_.clear();
      return std::unexpected(drawn.error());
    }
  }
  huellas_ = std::move(nuevas);
  return c;
}

}  // namespace fendrix_raster::mosaico
