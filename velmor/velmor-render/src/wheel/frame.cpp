// The frame of one wheel drawing, the palette roles and the small rules the
// painter's passes share.

#include <cmath>

#include "wheel/wheel_parts.hpp"

namespace velmor_render::draw::detail {

Frame Frame::of(const RenderModel& model, const CompositionOpts& opts) {
  Frame f;
  f.S = opts.size;
  f.c = opts.size / 2.0f;
  f.s = std::fmax(opts.scale, 0.1f);  // fmax also turns a NaN zoom into 0.1
  f.k = std::pow(f.s, 0.35f);
  f.radii = math::Radii::for_wheel(opts.size, opts.scale);
  f.R = f.radii.outer;
  f.asc = model.angles[0];
  f.rot = opts.rotation;
  return f;
}

std::pair<float, float> Frame::point(float longitude, float radius) const {
  const float theta = (180.0f - (longitude - asc + rot)) * (kPi / 180.0f);
  return {c + radius * std::cos(theta), c + radius * std::sin(theta)};
}

acomodo::Proyeccion Frame::projection() const {
  return [frame = *this](float angle, float radius) { return frame.point(angle, radius); };
}

Roles Roles::of(const palette::Palette& p) {
  return Roles{.background = p.background,
               .ring = p.ring,
               .cusp = p.house_line,
               .angle = p.axis,
               .ink = p.ink,
               .house_number = p.fallback};
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (const char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;  // skip continuation bytes
  }
  return n;
}

bool leader_wanted(float display_angle, float longitude, bool board_moved) {
  return board_moved || math::separation(display_angle, longitude) > 0.8f;
}

void monochrome_finish(std::vector<DrawCommand>& list) {
  // Thin strokes stay thin when made opaque: the width is scaled by the old
  // alpha (within 0.35 … 1) and never drops below 0.35.
  const auto thinned = [](float width, float alpha) {
    return std::fmax(std::fmin(1.0f, std::fmax(0.35f, alpha)) * width, 0.35f);
  };
  // Rec. 709 luminance: light fills print as opaque, dark ones are dropped.
  const auto fill_rule = [](std::optional<Rgba>& fill) {
    if (!fill) return;
    if (0.2126f * fill->r + 0.7152f * fill->g + 0.0722f * fill->b >= 0.5f) fill->a = 1.0f;
    else fill.reset();
  };
  // Only outlined shapes change: filled dots (glyph centres, leader ends,
  // retrograde marks) and label boxes keep their fills.
  for (DrawCommand& cmd : list) {
    if (auto* c = std::get_if<DrawCommand::Circle>(&cmd.value)) {
      if (c->stroke) {
        c->stroke_width = thinned(c->stroke_width, c->stroke->a);
        c->stroke->a = 1.0f;
        fill_rule(c->fill);
      }
    } else if (auto* p = std::get_if<DrawCommand::Polygon>(&cmd.value)) {
      if (p->stroke) {
        p->stroke_width = thinned(p->stroke_width, p->stroke->a);
        p->stroke->a = 1.0f;
        fill_rule(p->fill);
      }
    } else if (auto* l = std::get_if<DrawCommand::Line>(&cmd.value)) {
      l->width = thinned(l->width, l->color.a);
      l->color.a = 1.0f;
    } else if (auto* t = std::get_if<DrawCommand::Text>(&cmd.value)) {
      t->color.a = 1.0f;
    }
  }
}

}  // namespace velmor_render::draw::detail
