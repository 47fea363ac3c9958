// Coordinate labels of the natal cusps and bodies: places within 5′ of one
// another share one label, written with the compact coordinate of the
// group's first place and put where the board finds room.

#include <cmath>
#include <numeric>

#include "math/stable_order.hpp"
#include "velmor_render/math.hpp"
#include "wheel/wheel_parts.hpp"

namespace velmor_render::draw {

namespace {

// Five arc-minutes in degrees.
constexpr float kGroupGap = 1.0f / 12.0f;

// The f32 degree-radian factors of the circular mean.
constexpr float kRadPerDeg = 0.017453292f;
// Rounded counterpart of kRadPerDeg: circular_mean converts degrees with the one before cos and
// sin, and converts the atan2 result back with the other.
constexpr float kDegPerRad = 57.29578f;

// Adds one unit vector per angle and takes the direction of the sum, because a plain average fails
// across 0°: 350° and 20° would give 185°, while the vectors give 5°. With n = 0 both sums stay
// zero and the result is 0.
template <class Angles>
float circular_mean(std::size_t n, Angles angle_of) {
  float x = 0.0f;
  float y = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    x += std::cos(angle_of(i) * kRadPerDeg);
    y += std::sin(angle_of(i) * kRadPerDeg);
  }
  // atan2 takes y first and answers between −180° and 180°, so the next line lifts negative
  // results by a full turn: −90° becomes 270°.
  const float mean = std::atan2(y, x) * kDegPerRad;
  return mean < 0.0f ? mean + 360.0f : mean;
}

}  // namespace

// Averages the display angles, not the longitudes. An empty span is answered with 0 before any
// trigonometry.
float mean_angle(std::span<const CoordItem> items) {
  if (items.empty()) return 0.0f;
  return circular_mean(items.size(), [&](std::size_t i) { return items[i].angle; });
}

namespace detail {

// Works on sorted indices in one pass and then closes the circle at 0°. The gap is measured from
// the last member, not the first, so a chain may span more than 5′: 10.00°, 10.08° and 10.16° form
// one group although its ends are 0.16° apart.
std::vector<std::vector<std::size_t>> coordinate_groups(const std::vector<CoordItem>& items) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  math::detail::stable_order(order, [&](std::size_t i) { return items[i].longitude; });

  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i : order) {
    // The order is ascending, so the last index of the last group is the nearest place below this
    // one and no other group needs checking.
    if (!groups.empty() &&
        std::fabs(items[i].longitude - items[groups.back().back()].longitude) <= kGroupGap) {
      groups.back().push_back(i);
    } else {
      groups.push_back({i});
    }
  }
  // A single group would be both front and back, and popping it would leave nothing to merge into.
  if (groups.size() >= 2) {
    // The distance from the highest longitude up through 360° to the lowest: 359.97° and 0.02°
    // give 0.03 + 0.02 = 0.05°, within the gap of about 0.083°.
    const float across = 360.0f - items[groups.back().back()].longitude +
                         items[groups.front().front()].longitude;
    if (std::fabs(across) <= kGroupGap) {
      // The group before 0° goes in front, so its first place stays the group's first and supplies
      // the label text and the leader colour.
      std::vector<std::size_t> merged = std::move(groups.back());
      groups.pop_back();
      merged.insert(merged.end(), groups.front().begin(), groups.front().end());
      groups.front() = std::move(merged);
    }
  }
  return groups;
}

// Needs w.items filled beforehand, and respects whatever the board already holds. Boxes and texts
// stay recorded in w, so the order of passes over one Work affects where labels land.
void coordinate_labels(Work& w, const RenderModel& model, const CompositionOpts& opts, const Frame& f,
                       const Roles& roles) {
  const acomodo::Proyeccion proj = f.projection();

  // The angle texts are drawn last, over everything; their spots are kept
  // free here so that no label lands under them.
  if (opts.show_angles) {
    const float fa = 0.022f * f.S * f.k;
    const auto& a = model.angles;
    // The model keeps its angles as Asc, MC, Desc, IC, hence the indices 0, 2, 1, 3.
    const std::pair<const char*, float> spots[4] = {{"Asc", a[0]}, {"Desc", a[2]}, {"MC", a[1]}, {"IC", a[3]}};
    for (const auto& [text, lon] : spots) {
      const auto [x, y] = f.point(lon, f.R + 0.025f * f.S);
      w.board.reservar(x, y, label_half_width(text, fa), 0.62f * fa);
    }
  }

  const std::vector<std::vector<std::size_t>> groups = coordinate_groups(w.items);
  std::vector<float> means(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Groups are formed by longitude but placed by display angle, which the spread may have moved
    // away from it.
    means[g] = circular_mean(groups[g].size(), [&](std::size_t i) { return w.items[groups[g][i]].angle; });
  }
  std::vector<std::size_t> visit(groups.size());
  std::iota(visit.begin(), visit.end(), std::size_t{0});
  // Each placed label occupies board space for the later ones, so the visiting order decides who
  // gets the preferred spot; here it follows the mean angle.
  math::detail::stable_order(visit, [&](std::size_t g) { return means[g]; });

  const float h = 0.018f * f.S * f.k;
  for (std::size_t g : visit) {
    const std::vector<std::size_t>& group = groups[g];
    const CoordItem& first = w.items[group.front()];
    const std::string text = math::format_coord_compact(first.longitude);
    // Two separate groups can still format to the same text. The second is skipped before it takes
    // any room on the board.
    if (!w.drawn_texts.insert(text).second) continue;

    // A label with a body sits on the centre side of its glyph, no deeper
    // than just inside 0.49R; cusps alone sit between house band and sign ring.
    bool has_body = false;
    float rmax = 0.0f;
    float hmax = 0.0f;
    for (std::size_t i : group) {
      const CoordItem& item = w.items[i];
      if (item.kind != CoordKind::Body) continue;
      rmax = has_body ? std::fmax(rmax, item.radius) : item.radius;
      hmax = has_body ? std::fmax(hmax, item.half_size) : item.half_size;
      has_body = true;
    }
    // The largest radius and the largest half-size may come from different bodies. With S = 600
    // and R = 270, a body at 200 with half-size 12 gives 200 − 12 − 9 = 179, above the floor of
    // 132.3 − 3 = 129.3.
    const float radius = has_body ? std::fmax(rmax - hmax - 0.015f * f.S, 0.49f * f.R - 0.005f * f.S)
                                  : 0.83f * f.R;
    const Rgba text_colour = has_body ? roles.ink : roles.cusp;
    const float anchor_radius = has_body ? rmax : f.radii.ring_76a;

    const float hw = label_half_width(text, h);
    const float hh = 0.62f * h;
    // The negative step makes the board try inward before outward: from 179 with S = 600 it tries
    // 158.6, then 199.4. After six steps each way it fans out sideways in eighths of 10°.
    const acomodo::EtiquetaColocada at = w.board.colocar(
        acomodo::PedidoEtiqueta{.angulo = means[g], .radio = radius, .medio_ancho = hw, .medio_alto = hh,
                                .paso_radial = -0.034f * f.S, .pasos = 6, .abanico = 10.0f,
                                .umbral_guia = 0.055f * f.S, .un_lado = false},
        proj);
    // The leader goes into the list before the box and the text, so that these are painted over
    // its end.
    if (at.guia) {
      const auto [ax, ay] = f.point(means[g], anchor_radius);
      w.list.push_back(DrawCommand::Line{.x1 = ax, .y1 = ay, .x2 = at.x, .y2 = at.y,
                                         .color = with_alpha(first.color, 0.45f), .width = 0.8f,
                                         .dash = std::pair{2.5f, 2.5f}});
      // Without a stroke, monochrome_finish leaves the dot's fill alone. The radius stops
      // shrinking at 1.2: S = 200 would give 0.8.
      w.list.push_back(DrawCommand::Circle{.cx = ax, .cy = ay, .r = std::fmax(0.004f * f.S, 1.2f),
                                           .stroke_width = 0.0f, .stroke = {},
                                           .fill = with_alpha(first.color, 0.85f)});
    }
    w.list.push_back(DrawCommand::Polygon{
        .points = {{at.x - hw, at.y - hh}, {at.x + hw, at.y - hh}, {at.x + hw, at.y + hh}, {at.x - hw, at.y + hh}},
        .stroke_width = 0.0f,
        .fill = with_alpha(roles.background, 0.72f),
        .stroke = {}});
    w.list.push_back(DrawCommand::Text{.x = at.x, .y = at.y, .size = h, .color = text_colour,
                                       .anchor = TextAnchor::Middle, .text = text});
  }
}

}  // namespace detail

}  // namespace velmor_render::draw
