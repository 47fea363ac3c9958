/*
 * Turns a vector scene into a drawing plan and does the tile arithmetic that goes with it. The
 * plan holds the decoded commands in device space, a pixel box per command that bounds what it may
 * change, and the index where each layer closes. Boxes err on the large side, and each is cut to
 * the layer around it, so a stack of open layers is carried through one forward pass. Separate
 * helpers turn per-tile marks into merged pixel boxes or into a list of tile rows.
 */
#include "platform_vector_raster/tiles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

namespace platform_vector_raster {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;

namespace {

// Anti-aliasing spreads coverage into the neighbouring pixel; one more keeps
// rounding of the f32 encoding out of the question.
constexpr double kMargin = 2.0;
// How far an outline may lie from its glyph's origin, in ems.
constexpr double kGlyphEms = 3.0;

bool finite(const geo::Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

PixelBox whole(std::uint32_t w, std::uint32_t h) { return {0, 0, w, h}; }

std::uint32_t clamp_to(double v, std::uint32_t limit) {
  // Written as a negated test so that NaN also gives 0. Both ends are handled before the cast
  // because converting an out-of-range double to an integer is undefined.
  if (!(v > 0.0)) return 0;
  if (v >= double(limit)) return limit;
  return static_cast<std::uint32_t>(v);
}

// The device rectangle grown by `margin` and widened to whole pixels.
PixelBox to_box(const geo::Rect& r, double margin, std::uint32_t w, std::uint32_t h) {
  // With a NaN or infinite edge no bound can be trusted, so the whole target is taken. Otherwise
  // 10.3 to 20.6 with margin 2 becomes 8 to 23.
  if (!finite(r)) return whole(w, h);
  return {clamp_to(std::floor(r.x0 - margin), w), clamp_to(std::floor(r.y0 - margin), h),
          clamp_to(std::ceil(r.x1 + margin), w), clamp_to(std::ceil(r.y1 + margin), h)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  // Disjoint inputs leave x1 below x0 or y1 below y0; they collapse to the zero box so that no
  // inverted box gets out.
  if (r.empty()) return {};
  return r;
}

geo::Rect grow(geo::Rect r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// Where the blend changes the backdrop although the layer holds nothing there.
bool clears_outside(vs::BlendMode b) {
  if (b.mix != vs::Mix::Normal) return false;
  switch (b.compose) {
    case vs::Compose::Clear:
    case vs::Compose::Copy:
    case vs::Compose::SrcIn:
    case vs::Compose::SrcOut:
    case vs::Compose::DestIn:
    case vs::Compose::DestAtop:
      return true;
    default:
      return false;
  }
}

// The largest stretch a linear map gives any unit vector, bounded above.
double stretch(const geo::Affine& m) {
  // Each sum bounds one output axis when both input components are at most 1, which is what a box
  // needs: a = 2 with c = 1 gives 3.
  return std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
}

geo::Affine affine(const vs::Transform& t) { return t.to_affine(); }

PixelBox stroke_reach(const vs::Command& c, std::uint32_t w, std::uint32_t h) {
  const geo::Stroke& s = *c.stroke;
  const double join = s.join == geo::Join::Miter ? std::max(s.miter_limit, 1.0) : 1.0;
  // A miter tip may lie miter_limit half widths from the path and a square cap's corner √2 half
  // widths. Width 5 with limit 4 therefore grows the box by 10, in path units, before the
  // transform scales it.
  const double half = 0.5 * std::fabs(s.width) * std::max(join, std::numbers::sqrt2);
  return to_box(c.transform.transform_rect_bbox(grow(c.path.bounding_box(), half)), kMargin, w, h);
}

PixelBox glyph_reach(const vs::Command& c, std::uint32_t w, std::uint32_t h) {
  const vs::GlyphRun& run = *c.glyph_run;
  // Must come before the calls to front(), which are undefined on an empty list.
  if (c.glyphs.empty()) return {};
  geo::Rect origins{c.glyphs.front().x, c.glyphs.front().y, c.glyphs.front().x, c.glyphs.front().y};
  for (const vs::Glyph& g : c.glyphs) {
    origins.x0 = std::min<double>(origins.x0, g.x);
    origins.y0 = std::min<double>(origins.y0, g.y);
    origins.x1 = std::max<double>(origins.x1, g.x);
    origins.y1 = std::max<double>(origins.y1, g.y);
  }
  // The run's size alone sets this bound, as no outline is loaded: size 32 reaches 96 units around
  // each origin.
  double outline = kGlyphEms * std::fabs(run.font_size);
  if (run.glyph_transform) {
    const geo::Affine gt = affine(*run.glyph_transform);
    outline = outline * stretch(gt) + std::fabs(gt.e) + std::fabs(gt.f);
  }
  if (const auto* s = std::get_if<geo::Stroke>(&run.style)) {
    const double join = s->join == geo::Join::Miter ? std::max(s->miter_limit, 1.0) : 1.0;
    outline += 0.5 * std::fabs(s->width) * std::max(join, std::numbers::sqrt2);
  }
  return to_box(c.transform.transform_rect_bbox(grow(origins, outline)), kMargin, w, h);
}

PixelBox blur_reach(const vs::Command& c, std::uint32_t w, std::uint32_t h) {
  // The root of the determinant is the geometric mean of the scale. A deviation of 4 under a
  // uniform scale of 2 gives s = 8 and a spread of 25, so the margin becomes 27.
  const double s = c.std_dev * std::sqrt(std::fabs(c.transform.determinant()));
  const double spread = s > 0.0 ? std::ceil(3.0 * s) + 1.0 : 0.0;
  return to_box(c.transform.transform_rect_bbox(c.rect.abs()), kMargin + spread, w, h);
}

}  // namespace

Plan plan(const vs::Scene& scene, std::uint32_t w, std::uint32_t h, const geo::Affine& root) {
  Plan p;
  p.width = w;
  p.height = h;
  p.commands = vs::decode(scene.encoding());
  const std::size_t n = p.commands.size();
  // Runs before any reach is computed, so all boxes come out in device pixels. Root stands on the
  // left because it applies after the command's own transform.
  if (!(root == geo::Affine::identity()))
    for (vs::Command& c : p.commands)
      if (c.kind != vs::CommandKind::PopLayer) c.transform = root * c.transform;
  p.reach.resize(n);
  p.closer.resize(n);
  // The reach of each open layer, innermost last, and its push.
  std::vector<std::pair<PixelBox, std::uint32_t>> open;
  // Boxes on the stack have already been cut to their outer layers, so intersecting with the
  // innermost one is enough.
  auto enclosing = [&] { return open.empty() ? whole(w, h) : open.back().first; };
  for (std::size_t i = 0; i < n; ++i) {
    const vs::Command& c = p.commands[i];
    p.closer[i] = static_cast<std::uint32_t>(i);
    PixelBox own;
    switch (c.kind) {
      case vs::CommandKind::Fill:
        own = c.brush ? to_box(c.transform.transform_rect_bbox(c.path.bounding_box()), kMargin, w, h) : PixelBox{};
        break;
      case vs::CommandKind::Stroke:
        own = c.brush && c.stroke ? stroke_reach(c, w, h) : PixelBox{};
        break;
      case vs::CommandKind::GlyphRun:
        own = c.glyph_run && c.brush ? glyph_reach(c, w, h) : PixelBox{};
        break;
      case vs::CommandKind::BlurredRoundedRect:
        own = blur_reach(c, w, h);
        break;
      case vs::CommandKind::PushLayer:
      case vs::CommandKind::PushLuminanceMask: {
        // Such a layer can change pixels outside its own path, so its reach is everything the
        // enclosing layer covers.
        const bool clears = c.kind == vs::CommandKind::PushLuminanceMask || clears_outside(c.blend);
        own = clears ? enclosing()
                     : to_box(c.transform.transform_rect_bbox(c.path.bounding_box()), kMargin, w, h);
        p.reach[i] = intersect(own, enclosing());
        // Stays at n if no pop follows. For push, fill, pop the closers end as 2, 1, 2.
        p.closer[i] = static_cast<std::uint32_t>(n);
        open.emplace_back(p.reach[i], static_cast<std::uint32_t>(i));
        continue;
      }
      case vs::CommandKind::PopLayer:
        if (open.empty()) {
          own = {};  // closes nothing, draws nothing
          break;
        }
        // The pop shares its push's box, and must read it before pop_back drops the entry.
        p.reach[i] = open.back().first;
        p.closer[open.back().second] = static_cast<std::uint32_t>(i);
        open.pop_back();
        continue;
    }
    p.reach[i] = intersect(own, enclosing());
  }
  return p;
}

PixelBox TileGrid::box(std::size_t i) const {
  // Tiles are numbered row by row, and the grid needs at least one column. Edge tiles are trimmed:
  // with width 100 and tile_w 64, tile 1 spans 64 to 100.
  const std::uint32_t c = static_cast<std::uint32_t>(i % cols()), r = static_cast<std::uint32_t>(i / cols());
  return {c * tile_w, r * tile_h, std::min(width, (c + 1) * tile_w), std::min(height, (r + 1) * tile_h)};
}

std::vector<PixelBox> runs(const TileGrid& grid, std::span<const std::uint8_t> marked) {
  std::vector<PixelBox> out;
  const std::uint32_t cols = grid.cols();
  for (std::uint32_t r = 0; r < grid.rows(); ++r) {
    for (std::uint32_t c = 0; c < cols;) {
      const std::size_t i = std::size_t{r} * cols + c;
      // Tiles past the end of a short `marked` count as unmarked.
      if (i >= marked.size() || !marked[i]) {
        ++c;
        continue;
      }
      std::uint32_t end = c + 1;
      while (end < cols && std::size_t{r} * cols + end < marked.size() && marked[std::size_t{r} * cols + end]) ++end;
      // Runs stay within one row, so the first and last tile give the corners. Marks 1 1 0 1 in a
      // row of four yield two boxes.
      const PixelBox a = grid.box(i), b = grid.box(std::size_t{r} * cols + end - 1);
      out.push_back({a.x0, a.y0, b.x1, b.y1});
      c = end;
    }
  }
  return out;
}

std::vector<std::uint32_t> bands(const TileGrid& grid, std::span<const std::uint8_t> marked) {
  std::vector<std::uint32_t> out;
  const std::uint32_t cols = grid.cols();
  for (std::uint32_t r = 0; r < grid.rows(); ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      const std::size_t i = std::size_t{r} * cols + c;
      if (i < marked.size() && marked[i]) {
        out.push_back(r);
        // One mark is enough; stopping here keeps each row number unique, and the list ascends.
        break;
      }
    }
  }
  return out;
}

}  // namespace platform_vector_raster
