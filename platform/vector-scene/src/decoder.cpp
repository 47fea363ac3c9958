/*
 * Replays an encoding's parallel streams as self-contained commands. One pass over the draw tags
 * drives everything: each tag decides which of the other streams to read, and a separate cursor
 * per stream remembers how far that reading has come. Geometry is read before the paint or layer
 * words of the same object. A failed check stops the pass silently, so a caller keeps the commands
 * delivered up to then and gets no error.
 */
#include "platform_vector_scene/decoder.hpp"

#include <bit>

namespace platform_vector_scene {

namespace pg = platform_geometry;

namespace {

float f32(std::uint32_t w) { return std::bit_cast<float>(w); }

// Walks the streams in step (invariants 1–4 of encoding.hpp). Any
// inconsistency (a hand-made encoding) ends the walk; nothing reads out of bounds.
class Walker {
 public:
  // Only a reference is kept, so the encoding must outlive the walker.
  explicit Walker(const Encoding& e) : e_(e) {}

  void run(const std::function<void(const Command&)>& fn) {
    for (std::size_t t = 0; t < e_.draw_tags.size(); ++t) {
      const auto tag = static_cast<DrawTag>(e_.draw_tags[t]);
      Command cmd;
      switch (tag) {
        // A pop owns no path and no draw data, so no cursor moves and the command keeps its
        // default transform.
        case DrawTag::EndClip: cmd.kind = CommandKind::PopLayer; break;
        case DrawTag::GlyphRun: {
          // The second test makes sure that the brush tag read further down exists.
          if (run_ >= e_.resources.glyph_runs.size() || t + 1 >= e_.draw_tags.size()) return;
          const GlyphRun& r = e_.resources.glyph_runs[run_++];
          const auto& res = e_.resources;
          // Checking begin against end matters as well as the upper bound: the lengths below are
          // unsigned subtractions and would wrap.
          if (r.glyphs_end > res.glyphs.size() || r.glyphs_begin > r.glyphs_end ||
              r.normalized_coords_end > res.normalized_coords.size() ||
              r.normalized_coords_begin > r.normalized_coords_end)
            return;
          cmd.kind = CommandKind::GlyphRun;
          cmd.transform = r.transform.to_affine();
          // This pointer and the two spans below stay valid only while the encoding lives and its
          // resource vectors are unchanged.
          cmd.glyph_run = &r;
          cmd.glyphs = std::span(res.glyphs).subspan(r.glyphs_begin, r.glyphs_end - r.glyphs_begin);
          cmd.normalized_coords = std::span(res.normalized_coords)
                                      .subspan(r.normalized_coords_begin, r.normalized_coords_end - r.normalized_coords_begin);
          cmd.alpha = r.brush_alpha;
          // Advancing t here consumes the brush tag. Otherwise the loop would take it for a draw
          // object of its own and read a path that belongs to a later one.
          const auto brush_tag = static_cast<DrawTag>(e_.draw_tags[++t]);
          if (!brush(brush_tag, cmd)) return;
          break;
        }
        default: {
          // Sets the kind to Fill or Stroke from the style word; the clip and blur branches then
          // overwrite it, so this has to come first.
          if (!path(cmd)) return;
          if (tag == DrawTag::BeginClip) {
            if (!have(3)) return;
            const std::uint32_t blend = e_.draw_data[dd_];
            // The mix is in the second byte and the compose in the lowest: 0x0203 gives mix 2
            // (Screen) and compose 3 (SrcOver).
            cmd.blend = BlendMode{static_cast<Mix>(blend >> 8 & 0xffu), static_cast<Compose>(blend & 0xffu)};
            cmd.alpha = f32(e_.draw_data[dd_ + 1]);
            cmd.kind = e_.draw_data[dd_ + 2] == 1 ? CommandKind::PushLuminanceMask : CommandKind::PushLayer;
            dd_ += 3;
          } else if (tag == DrawTag::BlurredRoundedRect) {
            if (!have(8)) return;
            const std::uint32_t* w = &e_.draw_data[dd_];
            cmd.kind = CommandKind::BlurredRoundedRect;
            cmd.color = Color{f32(w[0]), f32(w[1]), f32(w[2]), f32(w[3])};
            // The rectangle comes from the path, in its own coordinates before the transform; the
            // recorded width and height, w[4] and w[5], are skipped.
            cmd.rect = cmd.path.bounding_box();
            cmd.radius = f32(w[6]);
            cmd.std_dev = f32(w[7]);
            dd_ += 8;
          } else {
            if (!brush(tag, cmd)) return;
          }
        }
      }
      fn(cmd);
    }
  }

 private:
  // Must pass before draw data is read at dd_; the cursor moves only after the words have been
  // used.
  bool have(std::size_t words) const { return dd_ + words <= e_.draw_data.size(); }

  // The next path with its transform and style.
  bool path(Command& cmd) {
    if (path_ >= e_.transforms.size() || path_ >= e_.styles.size()) return false;
    cmd.transform = e_.transforms[path_].to_affine();
    const Style& style = e_.styles[path_];
    ++path_;
    if (style_is_stroke(style)) {
      cmd.kind = CommandKind::Stroke;
      cmd.stroke = style_stroke(style);
    } else {
      cmd.kind = CommandKind::Fill;
      cmd.fill_rule = style_fill_rule(style);
    }
    const auto point = [&](pg::Point& out) {
      if (pd_ + 2 > e_.path_data.size()) return false;
      out = {f32(e_.path_data[pd_]), f32(e_.path_data[pd_ + 1])};
      pd_ += 2;
      return true;
    };
    // Only PathEnd completes a path, so running out of tags is a failure. A PathEnd straight away
    // is accepted and leaves the path empty, as an empty clip needs.
    while (pt_ < e_.path_tags.size()) {
      const std::uint8_t tag = e_.path_tags[pt_++];
      pg::PathEl el;
      switch (tag) {
        case PathTag::PathEnd: return true;
        case PathTag::Move: el.kind = pg::PathElKind::MoveTo; break;
        case PathTag::Line: el.kind = pg::PathElKind::LineTo; break;
        case PathTag::Quad: el.kind = pg::PathElKind::QuadTo; break;
        case PathTag::Cubic: el.kind = pg::PathElKind::CurveTo; break;
        case PathTag::Close: el.kind = pg::PathElKind::ClosePath; break;
        default: return false;
      }
      // The element's kind, set just above, determines how many points are pulled from the path
      // data.
      for (int i = 0; i < el.point_count(); ++i)
        if (!point(el.p[i])) return false;
      cmd.path.push(el);
    }
    return false;
  }

  // The patch for draw data at `offset`: patches are in draw-data order.
  const Patch* patch_at(std::uint32_t offset) {
    // The cursor never goes back, so all lookups together cost one pass over the patches. Those
    // that don't match, glyph run patches among them, are dropped for good.
    const auto& ps = e_.resources.patches;
    while (patch_ < ps.size()) {
      const Patch& p = ps[patch_++];
      if (const auto* r = std::get_if<RampPatch>(&p); r != nullptr && r->draw_data_offset == offset) return &p;
      if (const auto* i = std::get_if<ImagePatch>(&p); i != nullptr && i->draw_data_offset == offset) return &p;
    }
    return nullptr;
  }

  std::optional<pg::Affine> brush_transform(const std::uint32_t* w) {
    if (w[0] == 0) return std::nullopt;
    return Transform{{f32(w[1]), f32(w[2]), f32(w[3]), f32(w[4])}, {f32(w[5]), f32(w[6])}}.to_affine();
  }

  bool brush(DrawTag tag, Command& cmd) {
    // An unknown tag needs 0 words, passes the length check and is refused by the switch's
    // default.
    const std::uint32_t n = draw_data_words(tag);
    if (!have(n)) return false;
    // Pointer arithmetic rather than indexing, because with n equal to 0 the cursor may stand at
    // the very end of the data.
    const std::uint32_t* w = e_.draw_data.data() + dd_;
    switch (tag) {
      case DrawTag::Color: cmd.brush = Color{f32(w[0]), f32(w[1]), f32(w[2]), f32(w[3])}; break;
      case DrawTag::LinearGradient:
      case DrawTag::RadialGradient: {
        // dd_ still points at the object's placeholder word here, which is the offset its patch
        // recorded.
        const Patch* p = patch_at(static_cast<std::uint32_t>(dd_));
        if (p == nullptr) return false;
        const auto& ramp = std::get<RampPatch>(*p);
        const auto& stops = e_.resources.color_stops;
        if (ramp.stops_end > stops.size() || ramp.stops_begin > ramp.stops_end) return false;
        Gradient g;
        const bool radial = tag == DrawTag::RadialGradient;
        g.kind = radial ? GradientKind::Radial : GradientKind::Linear;
        cmd.brush_transform = brush_transform(w + 1);
        // One byte each from the lowest up: 0x0201 means extend 1 (Repeat), space 2 (Oklab) and
        // hue 0 (Shorter).
        g.extend = static_cast<Extend>(w[8] & 0xffu);
        g.interpolation = static_cast<ColorSpace>(w[8] >> 8 & 0xffu);
        g.hue = static_cast<HueDirection>(w[8] >> 16 & 0xffu);
        g.p0 = {f32(w[9]), f32(w[10])};
        // A radial gradient has r0 between its two points, so its p1 starts at word 12 instead of
        // 11.
        if (radial) {
          g.r0 = f32(w[11]);
          g.p1 = {f32(w[12]), f32(w[13])};
          g.r1 = f32(w[14]);
        } else {
          g.p1 = {f32(w[11]), f32(w[12])};
        }
        g.stops.assign(stops.begin() + ramp.stops_begin, stops.begin() + ramp.stops_end);
        cmd.brush = std::move(g);
        break;
      }
      case DrawTag::Image: {
        const Patch* p = patch_at(static_cast<std::uint32_t>(dd_));
        if (p == nullptr) return false;
        ImageBrush b;
        b.image = std::get<ImagePatch>(*p).image;
        cmd.brush_transform = brush_transform(w + 1);
        b.x_extend = static_cast<Extend>(w[8] & 0xffu);
        b.y_extend = static_cast<Extend>(w[8] >> 8 & 0xffu);
        b.quality = static_cast<ImageQuality>(w[8] >> 16 & 0xffu);
        b.alpha = f32(w[9]);
        cmd.brush = std::move(b);
        break;
      }
      default: return false;
    }
    dd_ += n;
    return true;
  }

  const Encoding& e_;
  // In order: path index (shared by transforms and styles), path tags, path data words, draw data
  // words, patches, glyph runs. Nothing resets them, so a walker serves for one run.
  std::size_t path_ = 0, pt_ = 0, pd_ = 0, dd_ = 0, patch_ = 0, run_ = 0;
};

}  // namespace

void for_each_command(const Encoding& enc, const std::function<void(const Command&)>& fn) { Walker(enc).run(fn); }

std::vector<Command> decode(const Encoding& enc) {
  std::vector<Command> out;
  // The command is copied, but its glyph pointer and spans still refer to enc, so the list must
  // not be used for glyph runs after enc is gone.
  for_each_command(enc, [&](const Command& c) { out.push_back(c); });
  return out;
}

}  // namespace platform_vector_scene
