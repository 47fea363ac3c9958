// The glyph recipes. Coordinates are in units of the half-size h (k for the
// sub-glyphs); each builder lists its commands in paint order.

#include "velmor_render/glyphs.hpp"

#include "glyphs/glyph_pen.hpp"

namespace velmor_render::glyphs {

using detail::GlyphPen;

// The arc spans 1.12, twice its radius of 0.56, so it is a half circle over the top, and the two
// short lines carry on outward from its ends. The lowest line sits 1.1 units below the centre,
// which is outside half of the given size.
std::vector<DrawCommand> libra_commands(float cx, float cy, float size, Rgba color,
                                        float stroke_width) {
  GlyphPen pen(cx, cy, size / 2.0f, color, stroke_width);
  pen.path("M -0.56 0.1 A 0.56 0.56 0 0 1 0.56 0.1");
  pen.line(-0.935f, 0.1f, -0.56f, 0.1f);
  pen.line(0.56f, 0.1f, 0.935f, 0.1f);
  pen.line(-0.935f, 1.1f, 0.935f, 1.1f);
  return pen.take();
}

// The second dot and arc are the first pair turned by 180°: every coordinate changes sign while
// the sweep flag stays 0, since a turn keeps the drawing direction. Each arc's ends lie about
// 2.193 apart against a diameter of 2.2, so they are nearly half circles. Moving the ends further
// apart would make the SVG rules enlarge the radius.
std::vector<DrawCommand> cancer_commands(float cx, float cy, float size, Rgba color,
                                         float stroke_width) {
  GlyphPen pen(cx, cy, size / 2.0f, color, stroke_width);
  pen.dot(0.8f, -0.7f, 0.4f);
  pen.dot(-0.8f, 0.7f, 0.4f);
  pen.path("M 0.4 -0.7 A 1.1 1.1 0 0 0 -1.6 0.2");
  pen.path("M -0.4 0.7 A 1.1 1.1 0 0 0 1.6 -0.2");
  return pen.take();
}

// A crescent over a cross. The outer half circle rises 1.1 above y -0.4 and the flatter ellipse
// returns to the start rising only 0.605, so the outline is 0.495 thick at the top. Both arcs must
// share their end points for the tips to close.
std::vector<DrawCommand> lilith_commands(float cx, float cy, float size, Rgba color,
                                         float stroke_width) {
  GlyphPen pen(cx, cy, size / 2.0f, color, stroke_width);
  pen.path("M -1.1 -0.4 A 1.1 1.1 0 0 1 1.1 -0.4 A 1.1 0.605 0 0 0 -1.1 -0.4 Z");
  pen.line(0.0f, 0.7f, 0.0f, 1.9f);
  pen.line(-0.56f, 1.1f, 0.56f, 1.1f);
  return pen.take();
}

// The south form is the north form mirrored top to bottom: each y changes sign and the sweep flag
// goes from 1 to 0, because a mirror reverses the drawing direction. Change both branches
// together. The rings are centred on the leg ends.
std::vector<DrawCommand> node_commands(float cx, float cy, float size, Rgba color,
                                       float stroke_width, bool north) {
  GlyphPen pen(cx, cy, size / 2.0f, color, stroke_width);
  if (north) {
    pen.path("M -1 0.5 L -1 -0.55 A 1 1 0 0 1 1 -0.55 L 1 0.5");
    pen.ring(-1.0f, 0.5f, 0.36f);
    pen.ring(1.0f, 0.5f, 0.36f);
  } else {
    pen.path("M -1 -0.5 L -1 0.55 A 1 1 0 0 0 1 0.55 L 1 -0.5");
    pen.ring(-1.0f, -0.5f, 0.36f);
    pen.ring(1.0f, -0.5f, 0.36f);
  }
  return pen.take();
}

std::vector<DrawCommand> sign_commands(std::string_view key, float cx, float cy, float size,
                                       Rgba color, float stroke_width) {
  const float h = size / 2.0f;
  // These builders halve the size they receive, so passing h gives them a unit of size / 4. With
  // size 40 they draw in units of 10, while the signs below use units of 20.
  if (key == "cancer") return cancer_commands(cx, cy, h, color, stroke_width);
  if (key == "libra") return libra_commands(cx, cy, h, color, stroke_width);
  GlyphPen pen(cx, cy, h, color, stroke_width);
  if (key == "aries") {
    // The second path repeats the first with every x negated, so the two horns stay symmetric and
    // meet at (0, 0.7).
    pen.path("M 0 0.7 C -0.1 0.05, -0.48 -0.16, -0.5 -0.66 C -0.52 -0.92, -0.8 -0.84, -0.82 -0.52");
    pen.path("M 0 0.7 C 0.1 0.05, 0.48 -0.16, 0.5 -0.66 C 0.52 -0.92, 0.8 -0.84, 0.82 -0.52");
  } else if (key == "taurus") {
    // The bowl hangs down to -0.85 + 0.7 = -0.15 and the ring starts at 0.3 - 0.38 = -0.08, which
    // leaves 0.07 between the two centre lines.
    pen.path("M -0.7 -0.85 A 0.7 0.7 0 0 0 0.7 -0.85");
    pen.ring(0.0f, 0.3f, 0.38f);
  } else if (key == "gemini") {
    pen.line(-0.42f, -0.72f, -0.42f, 0.72f);
    pen.line(0.42f, -0.72f, 0.42f, 0.72f);
    // A quadratic curve with level ends reaches only halfway to its control point, so this bow
    // peaks at -0.82, not at -0.92.
    pen.path("M -0.54 -0.72 Q 0 -0.92 0.54 -0.72");
    pen.path("M -0.54 0.72 Q 0 0.92 0.54 0.72");
  } else if (key == "leo") {
    pen.ring(0.0f, -0.4f, 0.3f);
    // The tail starts about 0.255 from the ring's centre, inside its radius of 0.3, so the two
    // strokes overlap without a gap.
    pen.path("M 0.18 -0.22 C 0.5 0, 0.7 0.3, 0.4 0.6 C 0.05 0.85, -0.2 0.8, -0.45 0.6");
  } else if (key == "virgo") {
    // The two literals join into one template; the blank that ends the first keeps the following M
    // a token of its own. That M lifts the pen from the top of the last stroke back to its foot,
    // where the loop starts.
    pen.path("M -0.66 0.55 L -0.66 -0.6 L -0.15 0.55 L -0.15 -0.6 L 0.36 0.55 L 0.36 -0.6 "
             "M 0.36 0.55 C 0.54 0.5, 0.48 0.15, 0.21 0.3");
  } else if (key == "scorpio") {
    pen.path("M -0.66 0.55 L -0.66 -0.6 L -0.15 0.55 L -0.15 -0.6 L 0.36 0.55 L 0.36 -0.6 "
             "L 0.36 0.55 M 0.36 0.55 L 0.6 0.55 L 0.6 -0.2");
    pen.path("M 0.6 -0.2 L 0.42 -0.02 M 0.6 -0.2 L 0.78 -0.02");
  } else if (key == "sagittarius") {
    pen.path("M -0.75 0.75 L 0.75 -0.75");
    pen.path("M 0.75 -0.75 L 0.35 -0.75 M 0.75 -0.75 L 0.75 -0.35");
    pen.path("M -0.22 -0.22 L 0.22 0.22");
  } else if (key == "capricorn") {
    pen.path("M -0.65 -0.5 L -0.15 0.1 L 0.05 -0.7 L 0.2 0.1");
    pen.path("M 0.2 0.1 C 0.65 0.1, 0.65 0.55, 0.2 0.6 C -0.05 0.55, 0.05 0.25, 0.2 0.1 Z");
  } else if (key == "aquarius") {
    // Both waves have the same shape, the second 0.55 lower.
    pen.path("M -0.85 -0.25 L -0.3 -0.45 L 0 -0.25 L 0.3 -0.45 L 0.85 -0.25");
    pen.path("M -0.85 0.3 L -0.3 0.1 L 0 0.3 L 0.3 0.1 L 0.85 0.3");
  } else if (key == "pisces") {
    // Each pair of ends is 1.1 apart, twice the radius, so both arcs are half circles. They bulge
    // inward by 0.55 from x -0.55 and 0.55 and therefore touch at the centre, on the crossbar.
    pen.path("M -0.55 -0.55 A 0.55 0.55 0 0 1 -0.55 0.55");
    pen.path("M 0.55 -0.55 A 0.55 0.55 0 0 0 0.55 0.55");
    pen.line(-0.55f, 0.0f, 0.55f, 0.0f);
  } else {
    // An unknown key still yields a visible mark, a small outlined square.
    pen.polygon({{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}});
  }
  return pen.take();
}

std::vector<DrawCommand> planet_commands(std::string_view key, float cx, float cy, float size,
                                         Rgba color, float stroke_width) {
  const float h = size / 2.0f;
  // Passing h gives these three a unit of size / 4, which leaves room for their taller shapes: the
  // stem of lilith ends at 1.9 units, or 0.475 of the size, just inside the half-size.
  if (key == "north_node") return node_commands(cx, cy, h, color, stroke_width, true);
  if (key == "south_node") return node_commands(cx, cy, h, color, stroke_width, false);
  if (key == "lilith") return lilith_commands(cx, cy, h, color, stroke_width);
  GlyphPen pen(cx, cy, h, color, stroke_width);
  if (key == "sun") {
    pen.ring(0.0f, 0.0f, 0.85f);
    pen.dot(0.0f, 0.0f, 0.15f);
  } else if (key == "moon") {
    // Two curves between the same tips form the crescent. At mid-height the outer one reaches x
    // -0.375 and the inner one x 0.1, so their control points set the thickness of 0.475.
    pen.path("M 0.25 -0.9 Q -1 0 0.25 0.9 Q -0.05 0 0.25 -0.9 Z");
  } else if (key == "mercury") {
    pen.path("M -0.33 -0.5 A 0.33 0.27 0 0 0 0.33 -0.5");
    pen.path("M -0.33 -0.5 L -0.33 -0.95");
    pen.path("M 0.33 -0.5 L 0.33 -0.95");
    pen.ring(0.0f, -0.05f, 0.3f);
    pen.line(0.0f, 0.25f, 0.0f, 0.95f);
    pen.line(-0.3f, 0.55f, 0.3f, 0.55f);
  } else if (key == "venus") {
    pen.ring(0.0f, -0.3f, 0.4f);
    // The stem begins at the ring's lower edge, -0.3 + 0.4 = 0.1, and the crossbar at 0.525 halves
    // it. Moving the ring means moving both.
    pen.line(0.0f, 0.1f, 0.0f, 0.95f);
    pen.line(-0.35f, 0.525f, 0.35f, 0.525f);
  } else if (key == "mars") {
    // The shaft leaves the ring 45° up and to the right: −0.15 + 0.4·cos 45° = 0.1328.
    pen.ring(-0.15f, 0.15f, 0.4f);
    pen.line(0.1328f, -0.1328f, 0.85f, -0.85f);
    pen.line(0.85f, -0.85f, 0.69f, -0.85f);
    pen.line(0.85f, -0.85f, 0.85f, -0.69f);
  } else if (key == "jupiter") {
    pen.path("M -0.6 -0.7 L 0 -0.7 M 0 -0.7 C 0 0, 0.5 0, 0.5 0.45 L 0.5 0.7 A 0.3 0.3 0 0 0 0 0.7");
  } else if (key == "saturn") {
    pen.line(0.0f, -0.95f, 0.0f, -0.15f);
    pen.line(-0.25f, -0.55f, 0.25f, -0.55f);
    pen.line(0.0f, -0.55f, 0.0f, 0.35f);
    pen.path("M 0 0.35 Q 0 0.95, 0.55 0.95");
  } else if (key == "uranus") {
    // The ends are 1.0 apart, more than the diameter of 0.9, so under the SVG rules the radius
    // grows to 0.5 and the arc becomes a half circle reaching x -0.05. The second path mirrors it.
    pen.path("M -0.55 -0.85 A 0.45 0.45 0 0 1 -0.55 0.15");
    pen.path("M 0.55 -0.85 A 0.45 0.45 0 0 0 0.55 0.15");
    pen.line(-0.6f, -0.3f, 0.6f, -0.3f);
    pen.line(0.0f, 0.15f, 0.0f, 0.4f);
    // The ring's top, 0.62 - 0.22 = 0.4, is where the stem above it ends.
    pen.ring(0.0f, 0.62f, 0.22f);
  } else if (key == "neptune") {
    pen.path("M -0.5 -0.95 L -0.5 -0.1 A 0.5 0.5 0 0 0 0.5 -0.1 L 0.5 -0.95");
    pen.line(0.0f, -0.95f, 0.0f, 0.65f);
    pen.line(-0.3f, 0.35f, 0.3f, 0.35f);
  } else if (key == "pluto") {
    pen.path("M -0.45 -0.414 L -0.45 -0.95 A 0.45 0.45 0 0 0 0.45 -0.95 L 0.45 -0.414");
    pen.ring(0.0f, -0.35f, 0.32f);
    // Starts at the ring's lower edge, -0.35 + 0.32 = -0.03.
    pen.line(0.0f, -0.03f, 0.0f, 0.95f);
    pen.line(-0.3f, 0.55f, 0.3f, 0.55f);
  } else if (key == "chiron") {
    pen.line(-0.35f, -0.95f, -0.35f, 0.28f);
    pen.line(-0.35f, -0.1f, 0.4f, -0.95f);
    pen.line(-0.35f, -0.1f, 0.2f, 0.23f);
    pen.ring(0.0f, 0.55f, 0.27f);
  } else {
    pen.dot(0.0f, 0.0f, 0.35f);
  }
  return pen.take();
}

std::vector<DrawCommand> aspect_commands(std::string_view key, float cx, float cy, float size,
                                         Rgba color, float stroke_width) {
  GlyphPen pen(cx, cy, size / 2.0f, color, stroke_width);
  if (key == "conjunction") {
    // The line starts at (0.55·0.42, −0.55·0.42) from the ring's centre.
    pen.ring(-0.18f, 0.22f, 0.42f);
    pen.line(0.051f, -0.011f, 0.75f, -0.85f);
  } else if (key == "opposition") {
    pen.line(0.0f, -0.7f, 0.0f, 0.7f);
    pen.dot(0.0f, -0.7f, 0.22f);
    pen.dot(0.0f, 0.7f, 0.22f);
  } else if (key == "trine") {
    pen.polygon({{0.0f, -0.8f}, {0.72f, 0.55f}, {-0.72f, 0.55f}});
  } else if (key == "square") {
    pen.polygon({{-0.62f, -0.62f}, {0.62f, -0.62f}, {0.62f, 0.62f}, {-0.62f, 0.62f}});
  } else if (key == "sextile") {
    // Three diameters of a circle of radius 0.8: 0.6928 = 0.8·cos 30°, 0.4 = 0.8·sin 30°.
    pen.line(0.0f, -0.8f, 0.0f, 0.8f);
    pen.line(0.6928f, -0.4f, -0.6928f, 0.4f);
    pen.line(0.6928f, 0.4f, -0.6928f, -0.4f);
  } else if (key == "quincunx") {
    pen.line(0.0f, 0.8f, 0.0f, -0.25f);
    pen.line(0.0f, -0.25f, -0.6f, -0.8f);
    pen.line(0.0f, -0.25f, 0.6f, -0.8f);
  } else if (key == "semi_sextile") {
    pen.line(-0.6f, 0.5f, 0.0f, -0.5f);
    pen.line(0.0f, -0.5f, 0.6f, 0.5f);
  } else if (key == "semi_square") {
    pen.line(-0.65f, 0.55f, 0.65f, 0.55f);
    pen.line(-0.65f, 0.55f, 0.4f, -0.6f);
  } else if (key == "sesquiquadrate") {
    pen.line(-0.65f, 0.55f, 0.65f, 0.55f);
    // The first two strokes are those of semi_square; the short third one tells the two glyphs
    // apart.
    pen.line(-0.65f, 0.55f, 0.4f, -0.6f);
    pen.line(0.15f, -0.7f, 0.7f, -0.2f);
  } else {
    pen.dot(0.0f, 0.0f, 0.22f);
  }
  return pen.take();
}

}  // namespace velmor_render::glyphs
