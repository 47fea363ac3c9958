/*
 * Computes what a flattened tree needs besides its views: which rows to build for a scroll offset,
 * where a keyboard step lands, which selection results from a toggle, which slots pinned rows
 * take, and how guides and progress bars are stroked. The functions keep no state between calls;
 * toggle_selection and pintar_fila change only the vector or scene they are given. Both public
 * window functions screen their input and then share one calculation.
 */
#include "fendrix_widget_tree/tree.hpp"

#include <algorithm>
#include <cmath>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/shapes.hpp"
#include "platform_geometry/stroke.hpp"

namespace fendrix_widget_tree {

namespace {

constexpr double kOverscan = 8.0;

// Needs a positive row height, which both callers check. For 100 rows of 26, offset 260 and
// viewport 520, rows 10 to 30 are in view, and 8 more at each end give {2, 38}.
std::pair<std::size_t, std::size_t> ventana(std::size_t count, float row_height, float offset, float viewport) {
  const auto capped = [count](double v) {
    // The cap at 1e18 comes before the cast because converting a double too large for size_t is
    // undefined.
    return v <= 0.0 ? std::size_t{0} : std::min(count, static_cast<std::size_t>(std::min(v, 1e18)));
  };
  const std::size_t first = capped(std::floor(double(offset) / row_height) - kOverscan);
  const std::size_t end = std::max(capped(std::ceil((double(offset) + viewport) / row_height) + kOverscan), first);
  return {first, end};
}

}  // namespace

std::pair<std::size_t, std::size_t> ventana_de_filas(std::size_t count, float row_height, float offset, float viewport) {
  // The negated comparisons also catch NaN; without a usable height or viewport the whole range is
  // returned.
  if (!(row_height > 0.0f) || !(viewport > 0.0f)) return {0, count};
  return ventana(count, row_height, std::max(offset, 0.0f), viewport);
}

std::pair<std::size_t, std::size_t> ventana_para(std::size_t count, float row_height, float offset, float viewport) {
  if (!(row_height > 0.0f) || !(viewport > 0.0f)) return {0, count};
  // Holds the offset at the last scroll position. With 10 rows of 26, viewport 100 and offset 1000
  // it becomes 160 and gives {0, 10}, where ventana_de_filas would give the empty {10, 10}.
  const float max = std::max(float(count) * row_height - viewport, 0.0f);
  return ventana(count, row_height, std::max(std::min(offset, max), 0.0f), viewport);
}

std::size_t step_visible(std::size_t count, std::size_t current, std::int32_t step) {
  if (count == 0) return 0;
  if (current == kNinguna) return step < 0 ? count - 1 : 0;
  // A current row past the end counts as the last one, and the signed sum lets a negative step go
  // below zero before the clamp.
  const long long next = static_cast<long long>(std::min(current, count - 1)) + step;
  return static_cast<std::size_t>(std::clamp<long long>(next, 0, static_cast<long long>(count - 1)));
}

void toggle_selection(std::vector<std::uint64_t>& selection, std::uint64_t id) {
  if (const auto it = std::find(selection.begin(), selection.end(), id); it != selection.end()) {
    selection.erase(it);
  } else {
    selection.push_back(id);
  }
}

// The result runs parallel to the entries, nullopt meaning not pinned. Capacity applies to each
// edge separately and is at least 1.
std::vector<std::optional<Placement>> reparto_fijadas(std::span<const std::pair<float, bool>> entries, float offset,
                                                      float viewport, float row_height, std::size_t capacity) {
  std::vector<std::optional<Placement>> out(entries.size());
  if (!(row_height > 0.0f)) return out;
  capacity = std::max<std::size_t>(capacity, 1);
  std::size_t arriba = 0, abajo = 0;
  for (std::size_t j = 0; j < capacity && j < entries.size(); ++j) {
    // Each slot lies one row lower than the one before. The first entry that has not scrolled
    // above its slot ends the pass, so the top slots fill without gaps.
    if (!(offset + float(j) * row_height > entries[j].first)) break;
    out[j] = Placement{Lado::Arriba, j};
    arriba = j + 1;
  }
  for (std::size_t i = 0; i < capacity && i < entries.size(); ++i) {
    const std::size_t k = entries.size() - 1 - i;
    // The same from the last entry upwards; meeting an entry already pinned at the top also ends
    // it, so none is placed twice.
    if (out[k] || !(entries[k].first + row_height > offset + viewport - float(i) * row_height)) break;
    out[k] = Placement{Lado::Abajo, i};
    abajo = i + 1;
  }
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (out[k] || !entries[k].second) continue;
    // Forced entries still without a place go to the edge of their half of the viewport, after the
    // slots already taken, or stay unpinned when that edge is full.
    if (offset + viewport * 0.5f > entries[k].first) {
      if (arriba < capacity) out[k] = Placement{Lado::Arriba, arriba++};
    } else if (abajo < capacity) {
      out[k] = Placement{Lado::Abajo, abajo++};
    }
  }
  return out;
}

std::size_t cupo_de_pila(float viewport, float row_height) {
  if (!(row_height > 0.0f)) return 1;
  // A stack may take a third of the viewport but has room for at least one row.
  const double n = std::floor(double(viewport) / row_height / 3.0);
  return n >= 1.0 ? static_cast<std::size_t>(std::min(n, 1e18)) : 1;
}

Color mezclar(Color a, Color b, float t) {
  const float u = std::clamp(t, 0.0f, 1.0f);
  auto mix = [u](float x, float y) { return x + (y - x) * u; };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

float paleta_scroll_line_px() { return fendrix_widget_scroll::ScrollPalette{}.line_px; }

// Shared by the row builder, which attaches a painter on this condition, and by the painter
// itself, so the two agree.
bool progreso_visible(const std::optional<float>& progress) {
  return progress && std::isfinite(*progress) && *progress > 0.0f;
}

void pintar_fila(platform_vector_scene::Scene& s, fendrix_compositor::PaintRect r, std::uint32_t depth, float indent,
                 bool guides, std::optional<float> progress, const TreePalette& p) {
  namespace geo = platform_geometry;
  geo::Stroke trazo = geo::Stroke::of_width(1.0).with_caps(geo::Cap::Round);
  trazo.join = geo::Join::Round;
  if (guides) {
    for (std::uint32_t i = 0; i < depth; ++i) {
      // 8 is the row's left padding and 7 falls inside the 16-wide toggle cell of level i, so the
      // line runs below that ancestor's toggle.
      const double x = double(r.x) + 8.0 + double(i) * indent + 7.0;
      s.stroke(trazo, geo::Affine::identity(), p.guide, std::nullopt, geo::Line{{x, r.y}, {x, double(r.y) + r.h}});
    }
  }
  if (!progreso_visible(progress)) return;
  const double x0 = double(r.x) + 8.0 + double(depth) * indent + 16.0;
  const double disponible = std::max(double(r.w) - (x0 - r.x) - 8.0, 0.0);
  if (disponible <= 1.0) return;
  const float f = std::clamp(*progress, 0.0f, 1.0f);
  Color c = mezclar(p.guide, p.bar_end, f);
  c.a *= 0.22f + 0.78f * f;
  trazo.width = 1.5;
  const double y = double(r.y) + r.h - 1.5;
  // A small value still gets 2 pixels, even when slightly less than that is available.
  s.stroke(trazo, geo::Affine::identity(), c, std::nullopt, geo::Line{{x0, y}, {x0 + std::max(disponible * f, 2.0), y}});
}

}  // namespace fendrix_widget_tree
