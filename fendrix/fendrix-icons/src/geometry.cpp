// The figures of every icon, element by element.

#include <cmath>

#include "fendrix_icons/geometry.hpp"

namespace fendrix_icons {

namespace {

// One full turn, the nearest double to 2π. append_circle uses it as its sweep and path_settings
// divides it into sixteen steps.
constexpr double kTwoPi = 6.283185307179586;

// A move-to and n line-tos at the angles a0 + sweep · i / n about (cx, cy).
void append_arc(BezPath& p, double cx, double cy, double r, double a0, double sweep, std::uint32_t n) {
  // The bound is inclusive, so n segments take n + 1 points. Needs n ≥ 1: the angle is divided by
  // n even for i = 0, and a zero n would give points that are not numbers.
  for (std::uint32_t i = 0; i <= n; ++i) {
    // y grows downwards, so a growing angle turns clockwise on screen: 0 is the right, π/2 the
    // bottom, −π/2 the top. A negative sweep would turn the other way.
    const double a = a0 + sweep * static_cast<double>(i) / static_cast<double>(n);
    const platform_geometry::Point q{cx + r * std::cos(a), cy + r * std::sin(a)};
    // The first point is a move-to, so an arc added to a path that already has figures starts a
    // new one and no line joins it to the previous figure.
    if (i == 0) p.move_to(q); else p.line_to(q);
  }
}

// The polygon circle: the arc from angle 0 over a whole turn (θᵢ = i · 2π / n).
void append_circle(BezPath& p, double cx, double cy, double r, std::uint32_t n) {
  // Point n falls back on point 0, up to rounding, and the figure is not closed. The round caps of
  // the stroke cover the seam, where butt caps would leave a small notch.
  append_arc(p, cx, cy, r, 0.0, kTwoPi, n);
}

}  // namespace

// The vertices lie on the circle and the edges cut inside it by up to r · (1 − cos(π / n)). With r
// = 9 and n = 32 that is about 0.04 grid units; a larger radius needs more segments to look as
// round. The same n ≥ 1 holds as for the arc.
BezPath path_circle(double cx, double cy, double r, std::uint32_t n) {
  BezPath p;
  append_circle(p, cx, cy, r, n);
  return p;
}

// At 0 degrees the tip (12, 8) points up, and positive degrees turn it clockwise. At 90 the three
// points become (10, 6), (16, 12) and (10, 18), pointing right; 180 points down and 270 left.
BezPath path_chevron(double degrees) {
  const double t = degrees * (3.141592653589793 / 180.0);
  const double c = std::cos(t), s = std::sin(t);
  // Rotation about the grid centre (12, 12), not the origin: the centre is subtracted, the offset
  // turned, the centre added back. Turning about the origin would swing the figure off the grid.
  const auto turned = [&](double x, double y) {
    return platform_geometry::Point{12.0 + (x - 12.0) * c - (y - 12.0) * s, 12.0 + (x - 12.0) * s + (y - 12.0) * c};
  };
  BezPath p;
  p.move_to(turned(6, 14)); p.line_to(turned(12, 8)); p.line_to(turned(18, 14));
  return p;
}

// An eight-pointed star with a ring in the middle. Sixteen vertices, 22.5 degrees apart, alternate
// between two radii.
BezPath path_settings() {
  BezPath p;
  for (int i = 0; i < 16; ++i) {
    // Even vertices are the outer points and odd ones the notches: i = 0 gives (21.5, 12), i = 1
    // about (18.0, 14.5). The vertex count must stay even, or two outer points would meet at the
    // seam.
    const double a = static_cast<double>(i) * kTwoPi / 16.0, r = i % 2 == 0 ? 9.5 : 6.5;
    const platform_geometry::Point q{12.0 + r * std::cos(a), 12.0 + r * std::sin(a)};
    if (i == 0) p.move_to(q); else p.line_to(q);
  }
  // The loop stops at i = 15, so closing draws the last edge back to vertex 0. It has to come
  // before the ring is appended, since closing acts on the figure in progress.
  p.close_path();
  append_circle(p, 12, 12, 3, 16);
  return p;
}

BezPath path_power() {
  BezPath p;
  // A ring open by 1.1 rad around its top.
  append_arc(p, 12, 13, 7, -1.0207963267948965, 5.183185307179587, 28);
  p.move_to({12, 4}); p.line_to({12, 12});
  return p;
}

BezPath path_refresh() {
  BezPath p;
  // Runs clockwise from −2.2 to 2.2 rad, through the right side, and leaves about 1.88 rad open on
  // the left. The arrowhead below is written out as literals, so a new centre, radius or sweep
  // here means working out its three points again.
  append_arc(p, 12, 12, 7, -2.2, 4.4, 24);
  // The arrowhead about the arc's end E = (12 + 7 cos 2.2, 12 + 7 sin 2.2):
  // E − (1.6, 1.9), E, E + (2.2, −0.7).
  p.move_to({6.28049217921258, 15.759474826737131});
  p.line_to({7.880492179212579, 17.65947482673713});
  p.line_to({10.08049217921258, 16.959474826737132});
  return p;
}

// The outline cuts the corner from (14, 3) to (19, 8), and the second figure draws the fold
// between the same two points. path_file_text starts from this path, so changes here show in both
// icons.
BezPath path_file() {
  BezPath p;
  p.move_to({6, 3}); p.line_to({14, 3}); p.line_to({19, 8}); p.line_to({19, 21}); p.line_to({6, 21});
      p.close_path();
  p.move_to({14, 3}); p.line_to({14, 8}); p.line_to({19, 8});
  return p;
}

BezPath path_folder() {
  BezPath p;
  p.move_to({3, 8}); p.line_to({3, 19}); p.line_to({21, 19}); p.line_to({21, 8}); p.line_to({11, 8});
      p.line_to({9, 5}); p.line_to({3, 5}); p.close_path();
  return p;
}

// The first figure is the front flap and stays open: closing it would draw a stray line from (5,
// 19) to (3, 8). The second adds the back edge and its tab. The point at x = 23 is the furthest
// right of the set and fixes the upper bound given in icon.hpp.
BezPath path_folder_open() {
  BezPath p;
  p.move_to({3, 8}); p.line_to({3, 19}); p.line_to({21, 19}); p.line_to({23, 11}); p.line_to({7, 11});
      p.line_to({5, 19});
  p.move_to({3, 8}); p.line_to({9, 8}); p.line_to({11, 11}); p.line_to({21, 11});
  return p;
}

// The upper inset is left open at the top, where it hangs from the body's edge at y = 4. The lower
// one is closed and shares the edge at y = 20.
BezPath path_save() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({17, 4}); p.line_to({20, 7}); p.line_to({20, 20}); p.line_to({4, 20});
      p.close_path();
  p.move_to({8, 4}); p.line_to({8, 9}); p.line_to({15, 9}); p.line_to({15, 4});
  p.move_to({7, 13}); p.line_to({17, 13}); p.line_to({17, 20}); p.line_to({7, 20}); p.close_path();
  return p;
}

// The arrow's shaft and head meet in the same point, (12, 14); move both together.
BezPath path_open() {
  BezPath p;
  p.move_to({3, 19}); p.line_to({3, 8}); p.line_to({9, 8}); p.line_to({11, 10}); p.line_to({21, 10});
      p.line_to({21, 19}); p.close_path();
  p.move_to({12, 2}); p.line_to({12, 14});
  p.move_to({9, 11}); p.line_to({12, 14}); p.line_to({15, 11});
  return p;
}

// Each bar needs its own move-to, or a diagonal from (12, 19) to (5, 12) would be stroked as well.
BezPath path_plus() {
  BezPath p;
  p.move_to({12, 5}); p.line_to({12, 19});
  p.move_to({5, 12}); p.line_to({19, 12});
  return p;
}

BezPath path_minus() {
  BezPath p;
  p.move_to({5, 12}); p.line_to({19, 12});
  return p;
}

BezPath path_x() {
  BezPath p;
  p.move_to({6, 6}); p.line_to({18, 18});
  p.move_to({18, 6}); p.line_to({6, 18});
  return p;
}

BezPath path_check() {
  BezPath p;
  p.move_to({5, 13}); p.line_to({10, 18}); p.line_to({20, 6});
  return p;
}

// The long sides lie on x + y = 21 and x + y = 27. The cross line runs from (14, 7) on the first
// to (17, 10) on the second, so it spans the shaft exactly.
BezPath path_edit() {
  BezPath p;
  p.move_to({4, 20}); p.line_to({8, 19}); p.line_to({20, 7}); p.line_to({17, 4}); p.line_to({5, 16});
      p.close_path();
  p.move_to({14, 7}); p.line_to({17, 10});
  return p;
}

BezPath path_trash() {
  BezPath p;
  p.move_to({4, 6}); p.line_to({20, 6});
  p.move_to({9, 6}); p.line_to({9, 4}); p.line_to({15, 4}); p.line_to({15, 6});
  p.move_to({6, 6}); p.line_to({7, 21}); p.line_to({17, 21}); p.line_to({18, 6});
  p.move_to({10, 10}); p.line_to({10, 17});
  p.move_to({14, 10}); p.line_to({14, 17});
  return p;
}

BezPath path_home() {
  BezPath p;
  p.move_to({3, 12}); p.line_to({12, 4}); p.line_to({21, 12});
  p.move_to({5, 11}); p.line_to({5, 20}); p.line_to({19, 20}); p.line_to({19, 11});
  p.move_to({10, 20}); p.line_to({10, 14}); p.line_to({14, 14}); p.line_to({14, 20});
  return p;
}

// The lens reaches about (14.39, 14.39) at 45 degrees, so the handle starts just outside the rim
// at (14.5, 14.5) and the two strokes join. 45 degrees is vertex 3 of 24.
BezPath path_search() {
  BezPath p;
  append_circle(p, 10.5, 10.5, 5.5, 24);
  p.move_to({14.5, 14.5}); p.line_to({20, 20});
  return p;
}

BezPath path_info() {
  BezPath p;
  append_circle(p, 12, 12, 9, 32);
  p.move_to({12, 7}); p.line_to({12, 8.5});
  p.move_to({12, 11}); p.line_to({12, 17});
  return p;
}

BezPath path_warning() {
  BezPath p;
  p.move_to({12, 3}); p.line_to({22, 21}); p.line_to({2, 21}); p.close_path();
  p.move_to({12, 10}); p.line_to({12, 15});
  p.move_to({12, 17.5}); p.line_to({12, 18.5});
  return p;
}

BezPath path_error() {
  BezPath p;
  append_circle(p, 12, 12, 9, 32);
  p.move_to({8.5, 8.5}); p.line_to({15.5, 15.5});
  p.move_to({15.5, 8.5}); p.line_to({8.5, 15.5});
  return p;
}

// The controls on both sides of (12, 5) share its y, so the two halves meet in a level, smooth
// top. Closing draws the base at y = 17, and the rim line over it sticks out 1.5 on each side.
BezPath path_bell() {
  BezPath p;
  p.move_to({5, 17}); p.curve_to({5, 8}, {8, 5}, {12, 5}); p.curve_to({16, 5}, {19, 8}, {19, 17});
      p.close_path();
  p.move_to({3.5, 17}); p.line_to({20.5, 17});
  p.move_to({10.5, 20}); p.line_to({13.5, 20});
  return p;
}

// Rings rather than discs, since icons are stroked. Centres 6 apart with radius 1.5 leave 3
// between neighbouring rings, less the stroke width.
BezPath path_more() {
  BezPath p;
  append_circle(p, 6, 12, 1.5, 12);
  append_circle(p, 12, 12, 1.5, 12);
  append_circle(p, 18, 12, 1.5, 12);
  return p;
}

BezPath path_play() {
  BezPath p;
  p.move_to({8, 5}); p.line_to({8, 19}); p.line_to({18, 12}); p.close_path();
  return p;
}

BezPath path_pause() {
  BezPath p;
  p.move_to({9, 6}); p.line_to({9, 18});
  p.move_to({15, 6}); p.line_to({15, 18});
  return p;
}

BezPath path_stop() {
  BezPath p;
  p.move_to({7, 7}); p.line_to({17, 7}); p.line_to({17, 17}); p.line_to({7, 17}); p.close_path();
  return p;
}

// The lower arrow is the upper one turned by half about (12, 12): (x, y) becomes (24 − x, 24 − y),
// so the tip (17, 9) answers to (7, 15). Change both halves together to keep the balance.
BezPath path_repeat() {
  BezPath p;
  p.move_to({6, 9}); p.line_to({16, 9});
  p.move_to({14, 7}); p.line_to({17, 9}); p.line_to({14, 11});
  p.move_to({18, 15}); p.line_to({8, 15});
  p.move_to({10, 13}); p.line_to({7, 15}); p.line_to({10, 17});
  return p;
}

// The second arrow mirrors the first across y = 12, with y becoming 24 − y: the tip (20, 16.5)
// answers to (20, 7.5).
BezPath path_shuffle() {
  BezPath p;
  p.move_to({5, 8}); p.line_to({19, 16});
  p.move_to({16, 15.5}); p.line_to({20, 16.5}); p.line_to({17.5, 13});
  p.move_to({5, 16}); p.line_to({19, 8});
  p.move_to({17.5, 11}); p.line_to({20, 7.5}); p.line_to({16, 8.5});
  return p;
}

// Each knob is a tick 4 wide centred on its rail, so a rail moved sideways must take its tick
// along.
BezPath path_equalizer() {
  BezPath p;
  p.move_to({7, 5}); p.line_to({7, 19});
  p.move_to({12, 5}); p.line_to({12, 19});
  p.move_to({17, 5}); p.line_to({17, 19});
  p.move_to({5, 9}); p.line_to({9, 9});
  p.move_to({10, 14}); p.line_to({14, 14});
  p.move_to({15, 8}); p.line_to({19, 8});
  return p;
}

BezPath path_camera() {
  BezPath p;
  p.move_to({4, 8}); p.line_to({7, 8}); p.line_to({9, 6}); p.line_to({15, 6}); p.line_to({17, 8});
      p.line_to({20, 8}); p.line_to({20, 18}); p.line_to({4, 18}); p.close_path();
  append_circle(p, 12, 13, 3.5, 16);
  return p;
}

// The needle is about 5.66 long and so ends a little inside the ring of radius 6.
BezPath path_gauge() {
  BezPath p;
  append_circle(p, 12, 13, 6, 20);
  p.move_to({12, 13}); p.line_to({16, 9});
  return p;
}

BezPath path_image() {
  BezPath p;
  p.move_to({4, 5}); p.line_to({20, 5}); p.line_to({20, 19}); p.line_to({4, 19}); p.close_path();
  append_circle(p, 8.5, 9.5, 1.6, 12);
  p.move_to({4, 17}); p.line_to({10, 12}); p.line_to({14, 15}); p.line_to({17, 12}); p.line_to({20, 15});
  return p;
}

// The heads sit left of their stems by exactly their radius: 7 + 2 = 9 and 17 + 2 = 19. Each
// stem's foot therefore touches the rim at angle 0.
BezPath path_music() {
  BezPath p;
  p.move_to({9, 18}); p.line_to({9, 6}); p.line_to({19, 4}); p.line_to({19, 16});
  append_circle(p, 7, 18, 2, 14);
  append_circle(p, 17, 16, 2, 14);
  return p;
}

// The perforation lines are 3.5 apart and run from the frame to the inner rails at x = 8 and x =
// 16. The middle stays empty.
BezPath path_film() {
  BezPath p;
  p.move_to({4, 5}); p.line_to({20, 5}); p.line_to({20, 19}); p.line_to({4, 19}); p.close_path();
  p.move_to({8, 5}); p.line_to({8, 19});
  p.move_to({16, 5}); p.line_to({16, 19});
  p.move_to({4, 7.5}); p.line_to({8, 7.5});
  p.move_to({16, 7.5}); p.line_to({20, 7.5});
  p.move_to({4, 11}); p.line_to({8, 11});
  p.move_to({16, 11}); p.line_to({20, 11});
  p.move_to({4, 14.5}); p.line_to({8, 14.5});
  p.move_to({16, 14.5}); p.line_to({20, 14.5});
  return p;
}

BezPath path_archive() {
  BezPath p;
  p.move_to({3, 5}); p.line_to({21, 5}); p.line_to({21, 9}); p.line_to({3, 9}); p.close_path();
  p.move_to({4.5, 9}); p.line_to({4.5, 20}); p.line_to({19.5, 20}); p.line_to({19.5, 9});
  p.move_to({10, 12}); p.line_to({14, 12});
  return p;
}

BezPath path_code() {
  BezPath p;
  p.move_to({9, 7}); p.line_to({4, 12}); p.line_to({9, 17});
  p.move_to({15, 7}); p.line_to({20, 12}); p.line_to({15, 17});
  p.move_to({13, 6}); p.line_to({11, 18});
  return p;
}

// The second link is the first turned by half about the grid centre: (10, 14) answers to (14, 10)
// and (7, 5) to (17, 19). Both stay open, which leaves the gap where they interlock.
BezPath path_link() {
  BezPath p;
  p.move_to({10, 14}); p.line_to({7, 11}); p.curve_to({5, 9}, {5, 7}, {7, 5});
      p.curve_to({9, 3}, {11, 3}, {13, 5}); p.line_to({15, 7});
  p.move_to({14, 10}); p.line_to({17, 13}); p.curve_to({19, 15}, {19, 17}, {17, 19});
      p.curve_to({15, 21}, {13, 21}, {11, 19}); p.line_to({9, 17});
  return p;
}

// At y = 14 the legs are at x = 8.25 and 15.75, and the crossbar ends a quarter unit inside them
// so that its caps do not poke out. The serifs are centred on the feet at 6 and 18.
BezPath path_font() {
  BezPath p;
  p.move_to({6, 20}); p.line_to({12, 4}); p.line_to({18, 20});
  p.move_to({8.5, 14}); p.line_to({15.5, 14});
  p.move_to({4.5, 20}); p.line_to({7.5, 20});
  p.move_to({16.5, 20}); p.line_to({19.5, 20});
  return p;
}

// Squares of side 7 with a gap of 2: 4 to 11 and 13 to 20 on both axes.
BezPath path_grid() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({11, 4}); p.line_to({11, 11}); p.line_to({4, 11}); p.close_path();
  p.move_to({13, 4}); p.line_to({20, 4}); p.line_to({20, 11}); p.line_to({13, 11}); p.close_path();
  p.move_to({4, 13}); p.line_to({11, 13}); p.line_to({11, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({13, 13}); p.line_to({20, 13}); p.line_to({20, 20}); p.line_to({13, 20}); p.close_path();
  return p;
}

BezPath path_rows() {
  BezPath p;
  p.move_to({4, 6}); p.line_to({20, 6});
  p.move_to({4, 12}); p.line_to({20, 12});
  p.move_to({4, 18}); p.line_to({20, 18});
  return p;
}

// The column line starts at the header rule, y = 9.5, so the header row stays undivided.
BezPath path_table() {
  BezPath p;
  p.move_to({4, 5}); p.line_to({20, 5}); p.line_to({20, 19}); p.line_to({4, 19}); p.close_path();
  p.move_to({4, 9.5}); p.line_to({20, 9.5});
  p.move_to({11, 9.5}); p.line_to({11, 19});
  return p;
}

BezPath path_columns() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({11, 4}); p.line_to({11, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({13, 4}); p.line_to({20, 4}); p.line_to({20, 20}); p.line_to({13, 20}); p.close_path();
  return p;
}

// A cubic whose two controls share an x reaches three quarters of the way to it, so the meridians
// bulge to 12 ± 4.125. At 2.7 above and below the centre the ring is about 8.59 wide to each side;
// the parallels stop at 8.4 and stay inside.
BezPath path_globe() {
  BezPath p;
  append_circle(p, 12, 12, 9, 32);
  p.move_to({12, 3}); p.curve_to({6.5, 7}, {6.5, 17}, {12, 21});
  p.move_to({12, 3}); p.curve_to({17.5, 7}, {17.5, 17}, {12, 21});
  p.move_to({3.6, 9.3}); p.line_to({20.4, 9.3});
  p.move_to({3.6, 14.7}); p.line_to({20.4, 14.7});
  return p;
}

BezPath path_mountain() {
  BezPath p;
  p.move_to({2, 20}); p.line_to({8.5, 8}); p.line_to({13, 15}); p.line_to({16, 11}); p.line_to({22, 20});
      p.close_path();
  p.move_to({6.6, 11.5}); p.line_to({8.5, 8}); p.line_to({10.3, 11});
  return p;
}

BezPath path_leaf() {
  BezPath p;
  p.move_to({5, 19}); p.curve_to({5, 9}, {12, 4}, {19, 5}); p.curve_to({20, 12}, {15, 19}, {5, 19});
      p.close_path();
  p.move_to({7.5, 16.5}); p.line_to({16.5, 7.5});
  return p;
}

// The shoulders peak at y = 20 − 0.75 · 5.5 = 15.875, clear of the head, which ends at y = 12. The
// curve is left open, without a base line.
BezPath path_user() {
  BezPath p;
  append_circle(p, 12, 8, 4, 24);
  p.move_to({4.5, 20}); p.curve_to({4.5, 14.5}, {19.5, 14.5}, {19.5, 20});
  return p;
}

// The first control repeats the start (12, 3) and the last one repeats the end. The curves thus
// leave the tip slanting towards their other control, which keeps it pointed instead of round.
BezPath path_droplet() {
  BezPath p;
  p.move_to({12, 3}); p.curve_to({12, 3}, {18.5, 11}, {18.5, 15.5});
      p.curve_to({18.5, 19.5}, {15.5, 21.5}, {12, 21.5}); p.curve_to({8.5, 21.5}, {5.5, 19.5}, {5.5, 15.5});
      p.curve_to({5.5, 11}, {12, 3}, {12, 3}); p.close_path();
  return p;
}

// The face has the radius and segment count that paint.hpp gives for path_clock_at; keep them
// equal if the two are to look alike. The hands here are fixed.
BezPath path_clock() {
  BezPath p;
  append_circle(p, 12, 12, 8.5, 28);
  p.move_to({12, 12}); p.line_to({12, 6.5});
  p.move_to({12, 12}); p.line_to({16, 13.5});
  return p;
}

BezPath path_mail() {
  BezPath p;
  p.move_to({3.5, 6}); p.line_to({20.5, 6}); p.line_to({20.5, 18}); p.line_to({3.5, 18}); p.close_path();
  p.move_to({3.5, 6.5}); p.line_to({12, 13}); p.line_to({20.5, 6.5});
  return p;
}

// The keys are dashes 1.6 long placed every 3.5 units, from x = 5.5 to 17.6.
BezPath path_keyboard() {
  BezPath p;
  p.move_to({2.5, 7}); p.line_to({21.5, 7}); p.line_to({21.5, 17}); p.line_to({2.5, 17}); p.close_path();
  p.move_to({5.5, 10}); p.line_to({7.1, 10});
  p.move_to({9, 10}); p.line_to({10.6, 10});
  p.move_to({12.5, 10}); p.line_to({14.1, 10});
  p.move_to({16, 10}); p.line_to({17.6, 10});
  p.move_to({8, 13.8}); p.line_to({16, 13.8});
  return p;
}

// Small circles need fewer segments for the same roundness: radius 8.5 with 28 and radius 1 with
// 10 both stray from the true circle by about 0.05.
BezPath path_palette() {
  BezPath p;
  append_circle(p, 12, 12, 8.5, 28);
  append_circle(p, 12, 16.5, 1.8, 12);
  append_circle(p, 8.3, 9, 1, 10);
  append_circle(p, 12, 7.4, 1, 10);
  append_circle(p, 15.7, 9.4, 1, 10);
  return p;
}

// The shackle's curve has its controls straight above its ends, so it leaves the legs without a
// kink and tops out at y = 8 − 0.75 · 3 = 5.75.
BezPath path_lock() {
  BezPath p;
  p.move_to({6, 11}); p.line_to({18, 11}); p.line_to({18, 20}); p.line_to({6, 20}); p.close_path();
  p.move_to({8.5, 11}); p.line_to({8.5, 8}); p.curve_to({8.5, 5}, {15.5, 5}, {15.5, 8});
      p.line_to({15.5, 11});
  return p;
}

// The shaft starts at (10.5, 10.5), where the ring passes at 45 degrees (8 + 3.5 · 0.707 ≈ 10.47).
// The bit leaves the shaft at a right angle.
BezPath path_key() {
  BezPath p;
  append_circle(p, 8, 8, 3.5, 18);
  p.move_to({10.5, 10.5}); p.line_to({19, 19});
  p.move_to({16.5, 16.5}); p.line_to({19, 14});
  return p;
}

BezPath path_monitor() {
  BezPath p;
  p.move_to({3, 5}); p.line_to({21, 5}); p.line_to({21, 16}); p.line_to({3, 16}); p.close_path();
  p.move_to({9.5, 19}); p.line_to({14.5, 19});
  p.move_to({12, 16}); p.line_to({12, 19});
  return p;
}

// The four inner corners lie 1.7 from the centre on both axes; a smaller offset makes the rays
// thinner.
BezPath path_sparkle() {
  BezPath p;
  p.move_to({12, 3}); p.line_to({13.7, 10.3}); p.line_to({21, 12}); p.line_to({13.7, 13.7});
      p.line_to({12, 21}); p.line_to({10.3, 13.7}); p.line_to({3, 12}); p.line_to({10.3, 10.3});
      p.close_path();
  return p;
}

BezPath path_mic() {
  BezPath p;
  p.move_to({9, 6}); p.curve_to({9, 3.5}, {15, 3.5}, {15, 6}); p.line_to({15, 11});
      p.curve_to({15, 13.5}, {9, 13.5}, {9, 11}); p.close_path();
  p.move_to({6.5, 11}); p.curve_to({6.5, 16}, {17.5, 16}, {17.5, 11});
  p.move_to({12, 16}); p.line_to({12, 20});
  p.move_to({8.5, 20}); p.line_to({15.5, 20});
  return p;
}

// The top curve peaks at y = 8 − 0.75 · 4 = 5, exactly where the wheel line starts. Closing draws
// the left side.
BezPath path_mouse() {
  BezPath p;
  p.move_to({7, 8}); p.curve_to({7, 4}, {17, 4}, {17, 8}); p.line_to({17, 16});
      p.curve_to({17, 20}, {7, 20}, {7, 16}); p.close_path();
  p.move_to({12, 5}); p.line_to({12, 9});
  return p;
}

BezPath path_cloud() {
  BezPath p;
  p.move_to({7, 17}); p.curve_to({3.5, 17}, {3.5, 12}, {7, 12}); p.curve_to({7, 7.5}, {13.5, 7}, {14.5, 11});
      p.curve_to({18.5, 10.5}, {20.5, 16}, {17, 17}); p.close_path();
  return p;
}

// Both curves join the same two points and bulge left, the outer to x = 10.5 and the inner to
// 11.25. The difference in their control x, 9 against 10, sets the thickness of the crescent.
BezPath path_moon() {
  BezPath p;
  p.move_to({15, 4.5}); p.curve_to({9, 6}, {9, 18}, {15, 19.5}); p.curve_to({10, 17}, {10, 7}, {15, 4.5});
      p.close_path();
  return p;
}

BezPath path_puzzle() {
  BezPath p;
  p.move_to({5, 9}); p.line_to({9.5, 9}); p.curve_to({9.5, 6}, {14.5, 6}, {14.5, 9}); p.line_to({19, 9});
      p.line_to({19, 19}); p.line_to({5, 19}); p.close_path();
  return p;
}

// The rear sheet is drawn only where the front one does not cover it. Its ends (16, 8) and (8, 16)
// lie on the front outline, because a stroke cannot hide what is behind it.
BezPath path_copy() {
  BezPath p;
  p.move_to({16, 8}); p.line_to({16, 4}); p.line_to({4, 4}); p.line_to({4, 16}); p.line_to({8, 16});
  p.move_to({8, 8}); p.line_to({20, 8}); p.line_to({20, 20}); p.line_to({8, 20}); p.close_path();
  return p;
}

BezPath path_move() {
  BezPath p;
  p.move_to({12, 2.5}); p.line_to({12, 21.5});
  p.move_to({2.5, 12}); p.line_to({21.5, 12});
  p.move_to({9, 5.5}); p.line_to({12, 2.5}); p.line_to({15, 5.5});
  p.move_to({9, 18.5}); p.line_to({12, 21.5}); p.line_to({15, 18.5});
  p.move_to({5.5, 9}); p.line_to({2.5, 12}); p.line_to({5.5, 15});
  p.move_to({18.5, 9}); p.line_to({21.5, 12}); p.line_to({18.5, 15});
  return p;
}

BezPath path_eyedropper() {
  BezPath p;
  p.move_to({3.5, 20.5}); p.line_to({5.5, 15.5}); p.line_to({13, 8}); p.line_to({16, 11});
      p.line_to({8.5, 18.5}); p.close_path();
  p.move_to({14.5, 4}); p.line_to({20, 9.5}); p.line_to({17, 12.5}); p.line_to({11.5, 7}); p.close_path();
  return p;
}

// The gaps are part of the geometry, since icons are stroked without a dash. Each side of 16
// splits into 3.5 corner, 3 gap, 3 dash, 3 gap and 3.5 corner. path_select_all builds on this
// path.
BezPath path_marquee() {
  BezPath p;
  p.move_to({4, 7.5}); p.line_to({4, 4}); p.line_to({7.5, 4});
  p.move_to({10.5, 4}); p.line_to({13.5, 4});
  p.move_to({16.5, 4}); p.line_to({20, 4}); p.line_to({20, 7.5});
  p.move_to({20, 10.5}); p.line_to({20, 13.5});
  p.move_to({20, 16.5}); p.line_to({20, 20}); p.line_to({16.5, 20});
  p.move_to({13.5, 20}); p.line_to({10.5, 20});
  p.move_to({7.5, 20}); p.line_to({4, 20}); p.line_to({4, 16.5});
  p.move_to({4, 13.5}); p.line_to({4, 10.5});
  return p;
}

BezPath path_bucket() {
  BezPath p;
  p.move_to({4, 7.5}); p.line_to({16, 7.5}); p.line_to({14, 20}); p.line_to({6, 20}); p.close_path();
  p.move_to({6.5, 7.5}); p.curve_to({6.5, 3}, {13.5, 3}, {13.5, 7.5});
  p.move_to({19.5, 11}); p.curve_to({21.5, 14}, {21.5, 16.5}, {19.5, 16.5});
      p.curve_to({17.5, 16.5}, {17.5, 14}, {19.5, 11}); p.close_path();
  return p;
}

// The handle ends at (13, 11), the middle of the crossbar, so the two form a T.
BezPath path_brush() {
  BezPath p;
  p.move_to({20.5, 3.5}); p.line_to({13, 11});
  p.move_to({10.5, 8.5}); p.line_to({15.5, 13.5});
  p.move_to({9, 10}); p.line_to({14, 15}); p.line_to({10.5, 18.5});
      p.curve_to({8.5, 20.5}, {6, 20}, {3.5, 20.5}); p.curve_to({4, 18}, {3.5, 15.5}, {5.5, 13.5});
      p.close_path();
  return p;
}

// The dividing line joins the midpoints of the two long sides, (15, 9) and (9.5, 14.5).
BezPath path_eraser() {
  BezPath p;
  p.move_to({9.5, 3.5}); p.line_to({20.5, 14.5}); p.line_to({15, 20}); p.line_to({4, 9}); p.close_path();
  p.move_to({15, 9}); p.line_to({9.5, 14.5});
  p.move_to({10, 20}); p.line_to({21, 20});
  return p;
}

// Shading is hinted at by diagonals on x + y = 24, 28 and 32.5, kept one unit inside the frame.
BezPath path_gradient() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({20, 4}); p.line_to({20, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({5, 19}); p.line_to({19, 5});
  p.move_to({9, 19}); p.line_to({19, 9});
  p.move_to({13.5, 19}); p.line_to({19, 13.5});
  return p;
}

BezPath path_wand() {
  BezPath p;
  p.move_to({3.5, 20.5}); p.line_to({13, 11});
  p.move_to({17.5, 3}); p.line_to({17.5, 9});
  p.move_to({14.5, 6}); p.line_to({20.5, 6});
  p.move_to({8, 3.5}); p.line_to({8, 7.5});
  p.move_to({6, 5.5}); p.line_to({10, 5.5});
  return p;
}

// Four curves make an oval centred on (12, 10.5), with half-axes 9 and 6.5. The controls at each
// joint lie on one line, so the outline has no corners; the tail is a separate open figure.
BezPath path_lasso() {
  BezPath p;
  p.move_to({12, 4}); p.curve_to({17.5, 4}, {21, 7}, {21, 10.5}); p.curve_to({21, 14}, {17.5, 17}, {12, 17});
      p.curve_to({6.5, 17}, {3, 14}, {3, 10.5}); p.curve_to({3, 7}, {6.5, 4}, {12, 4}); p.close_path();
  p.move_to({7, 15.8}); p.curve_to({6, 18.5}, {7.5, 20}, {9.5, 20.5});
  return p;
}

BezPath path_polygon() {
  BezPath p;
  p.move_to({4, 9}); p.line_to({11, 3.5}); p.line_to({20, 8}); p.line_to({17, 19.5}); p.line_to({7, 20.5});
      p.close_path();
  return p;
}

BezPath path_type() {
  BezPath p;
  p.move_to({5, 6.5}); p.line_to({5, 4}); p.line_to({19, 4}); p.line_to({19, 6.5});
  p.move_to({12, 4}); p.line_to({12, 20});
  p.move_to({8.5, 20}); p.line_to({15.5, 20});
  return p;
}

// The parts are stacked on shared edges: the handle's foot rests on the plate at y = 15 and the
// knob starts at y = 9.5. Moving one edge means moving its neighbour.
BezPath path_stamp() {
  BezPath p;
  p.move_to({3.5, 20.5}); p.line_to({20.5, 20.5});
  p.move_to({5.5, 18}); p.line_to({18.5, 18}); p.line_to({18.5, 15}); p.line_to({5.5, 15}); p.close_path();
  p.move_to({8, 15}); p.line_to({9.5, 9.5}); p.line_to({14.5, 9.5}); p.line_to({16, 15});
  p.move_to({9.5, 9.5}); p.line_to({9.5, 6}); p.curve_to({9.5, 3}, {14.5, 3}, {14.5, 6});
      p.line_to({14.5, 9.5});
  return p;
}

// The long sides lie on x + y = 19.8 and x + y = 28.2. The controls of the round ends continue
// those lines, so curve and side meet smoothly, and the two seams run from one side to the other.
// The controls at 1.8 are the smallest coordinates of the set and fix its lower bound.
BezPath path_bandage() {
  BezPath p;
  p.move_to({3.9, 15.9}); p.line_to({15.9, 3.9}); p.curve_to({18, 1.8}, {22.2, 6}, {20.1, 8.1});
      p.line_to({8.1, 20.1}); p.curve_to({6, 22.2}, {1.8, 18}, {3.9, 15.9}); p.close_path();
  p.move_to({11.3, 8.5}); p.line_to({15.5, 12.7});
  p.move_to({8.5, 11.3}); p.line_to({12.7, 15.5});
  return p;
}

// The body is symmetric about the diagonal x + y = 24, which carries the tip, the far end and the
// slit.
BezPath path_pen() {
  BezPath p;
  p.move_to({20.5, 3.5}); p.line_to({10, 8}); p.line_to({4.5, 19.5}); p.line_to({16, 14}); p.close_path();
  p.move_to({4.5, 19.5}); p.line_to({13, 11});
  return p;
}

// Just the top sheet is a full rhombus; the two below show their front edges alone, each 4 lower
// than the last (13, 17, 21 at the middle).
BezPath path_layers() {
  BezPath p;
  p.move_to({12, 3}); p.line_to({21, 8}); p.line_to({12, 13}); p.line_to({3, 8}); p.close_path();
  p.move_to({3, 12}); p.line_to({12, 17}); p.line_to({21, 12});
  p.move_to({3, 16}); p.line_to({12, 21}); p.line_to({21, 16});
  return p;
}

// Each arrow is a shaft and an open head sharing the tip. The four are mirror images, with 3.5 and
// 20.5 as tip coordinates, so one change has to be made four times.
BezPath path_expand() {
  BezPath p;
  p.move_to({9, 9}); p.line_to({15, 9}); p.line_to({15, 15}); p.line_to({9, 15}); p.close_path();
  p.move_to({7, 7}); p.line_to({3.5, 3.5});
  p.move_to({3.5, 7}); p.line_to({3.5, 3.5}); p.line_to({7, 3.5});
  p.move_to({17, 7}); p.line_to({20.5, 3.5});
  p.move_to({17, 3.5}); p.line_to({20.5, 3.5}); p.line_to({20.5, 7});
  p.move_to({7, 17}); p.line_to({3.5, 20.5});
  p.move_to({3.5, 17}); p.line_to({3.5, 20.5}); p.line_to({7, 20.5});
  p.move_to({17, 17}); p.line_to({20.5, 20.5});
  p.move_to({17, 20.5}); p.line_to({20.5, 20.5}); p.line_to({20.5, 17});
  return p;
}

// Built like path_expand but with the tips at 10.5 and 13.5, pointing inwards, and a frame around
// them.
BezPath path_contract() {
  BezPath p;
  p.move_to({3.5, 3.5}); p.line_to({20.5, 3.5}); p.line_to({20.5, 20.5}); p.line_to({3.5, 20.5});
      p.close_path();
  p.move_to({6.5, 6.5}); p.line_to({10.5, 10.5});
  p.move_to({10.5, 7}); p.line_to({10.5, 10.5}); p.line_to({7, 10.5});
  p.move_to({17.5, 6.5}); p.line_to({13.5, 10.5});
  p.move_to({13.5, 7}); p.line_to({13.5, 10.5}); p.line_to({17, 10.5});
  p.move_to({6.5, 17.5}); p.line_to({10.5, 13.5});
  p.move_to({7, 13.5}); p.line_to({10.5, 13.5}); p.line_to({10.5, 17});
  p.move_to({17.5, 17.5}); p.line_to({13.5, 13.5});
  p.move_to({17, 13.5}); p.line_to({13.5, 13.5}); p.line_to({13.5, 17});
  return p;
}

// The blades cross at x = 12, y ≈ 11.5, and each ends about 2.42 from the centre of the opposite
// ring, just inside its radius of 2.6, so that the strokes connect.
BezPath path_scissors() {
  BezPath p;
  append_circle(p, 7.5, 18, 2.6, 20);
  append_circle(p, 16.5, 18, 2.6, 20);
  p.move_to({5.5, 3.5}); p.line_to({15.5, 15.8});
  p.move_to({18.5, 3.5}); p.line_to({8.5, 15.8});
  return p;
}

// The board's top edge is left open between x = 9 and x = 15, where the clip sits.
BezPath path_paste() {
  BezPath p;
  p.move_to({9, 5}); p.line_to({5.5, 5}); p.line_to({5.5, 20.5}); p.line_to({18.5, 20.5});
      p.line_to({18.5, 5}); p.line_to({15, 5});
  p.move_to({9, 7}); p.line_to({9, 3.5}); p.line_to({15, 3.5}); p.line_to({15, 7}); p.close_path();
  return p;
}

// The rear sheet is cut off at the front one, as in path_copy. The plus is centred on (19.5,
// 18.25) and starts at x = 16.8, just right of the front sheet's edge.
BezPath path_duplicate() {
  BezPath p;
  p.move_to({15, 7.5}); p.line_to({15, 4}); p.line_to({4, 4}); p.line_to({4, 15}); p.line_to({7.5, 15});
  p.move_to({7.5, 7.5}); p.line_to({16.5, 7.5}); p.line_to({16.5, 16.5}); p.line_to({7.5, 16.5});
      p.close_path();
  p.move_to({19.5, 15.5}); p.line_to({19.5, 21});
  p.move_to({16.8, 18.25}); p.line_to({22.2, 18.25});
  return p;
}

// The second bracket is the first with x and y swapped; they cross at (7, 7) and (17, 17).
BezPath path_crop() {
  BezPath p;
  p.move_to({7, 2.5}); p.line_to({7, 17}); p.line_to({21.5, 17});
  p.move_to({2.5, 7}); p.line_to({17, 7}); p.line_to({17, 21.5});
  return p;
}

BezPath path_trim() {
  BezPath p;
  p.move_to({9, 9}); p.line_to({15, 9}); p.line_to({15, 15}); p.line_to({9, 15}); p.close_path();
  p.move_to({4, 7.5}); p.line_to({4, 4}); p.line_to({7.5, 4});
  p.move_to({16.5, 4}); p.line_to({20, 4}); p.line_to({20, 7.5});
  p.move_to({20, 16.5}); p.line_to({20, 20}); p.line_to({16.5, 20});
  p.move_to({7.5, 20}); p.line_to({4, 20}); p.line_to({4, 16.5});
  return p;
}

BezPath path_mask() {
  BezPath p;
  p.move_to({3.5, 4}); p.line_to({14.5, 4}); p.line_to({14.5, 15}); p.line_to({3.5, 15}); p.close_path();
  append_circle(p, 15.5, 15.5, 5, 28);
  return p;
}

// The right half is marked by hatching, as there is no fill. The lines stop inside the ring: at y
// = 8 its edge is at x = 19.5 and the line ends at 19.
BezPath path_invert() {
  BezPath p;
  append_circle(p, 12, 12, 8.5, 32);
  p.move_to({12, 3.5}); p.line_to({12, 20.5});
  p.move_to({14, 8}); p.line_to({19, 8});
  p.move_to({14, 12}); p.line_to({20.3, 12});
  p.move_to({14, 16}); p.line_to({19, 16});
  return p;
}

// The figure is 17 wide and 12 high, not equal-sided.
BezPath path_square() {
  BezPath p;
  p.move_to({3.5, 6}); p.line_to({20.5, 6}); p.line_to({20.5, 18}); p.line_to({3.5, 18}); p.close_path();
  return p;
}

// An ellipse with half-axes 8.5 and 6.5, one cubic per quarter. The controls lie 0.5523 of the
// half-axis from the joints, the usual factor for a quarter ellipse: 8.5 · 0.5523 ≈ 4.69, giving
// 7.31 and 16.69.
BezPath path_circulo() {
  BezPath p;
  p.move_to({3.5, 12}); p.curve_to({3.5, 8.41}, {7.31, 5.5}, {12, 5.5});
      p.curve_to({16.69, 5.5}, {20.5, 8.41}, {20.5, 12});
      p.curve_to({20.5, 15.59}, {16.69, 18.5}, {12, 18.5}); p.curve_to({7.31, 18.5}, {3.5, 15.59}, {3.5, 12});
      p.close_path();
  return p;
}

// Corners of radius 4 with the controls 2.2 from the joints, close to the 0.5523 · 4 of a true
// quarter circle.
BezPath path_rounded_square() {
  BezPath p;
  p.move_to({8, 4}); p.line_to({16, 4}); p.curve_to({18.2, 4}, {20, 5.8}, {20, 8}); p.line_to({20, 16});
      p.curve_to({20, 18.2}, {18.2, 20}, {16, 20}); p.line_to({8, 20});
      p.curve_to({5.8, 20}, {4, 18.2}, {4, 16}); p.line_to({4, 8}); p.curve_to({4, 5.8}, {5.8, 4}, {8, 4});
      p.close_path();
  return p;
}

// Ten vertices every 36 degrees from the top, alternating between radius 9 and 3.9 about (12, 12).
// The second one is 3.9 · sin 36° ≈ 2.29 right of the centre, at x = 14.29.
BezPath path_star() {
  BezPath p;
  p.move_to({12, 3}); p.line_to({14.29, 8.85}); p.line_to({20.56, 9.22}); p.line_to({15.71, 13.21});
      p.line_to({17.29, 19.28}); p.line_to({12, 15.9}); p.line_to({6.71, 19.28}); p.line_to({8.29, 13.21});
      p.line_to({3.44, 9.22}); p.line_to({9.71, 8.85}); p.close_path();
  return p;
}

// Radius 8.5 with a corner at the top: 8.5 · cos 30° ≈ 7.36 gives x = 19.36, and half the radius
// gives y = 7.75.
BezPath path_hexagon() {
  BezPath p;
  p.move_to({12, 3.5}); p.line_to({19.36, 7.75}); p.line_to({19.36, 16.25}); p.line_to({12, 20.5});
      p.line_to({4.64, 16.25}); p.line_to({4.64, 7.75}); p.close_path();
  return p;
}

BezPath path_line() {
  BezPath p;
  p.move_to({6.5, 17.5}); p.line_to({17.5, 6.5});
  p.move_to({3.5, 17}); p.line_to({6.5, 17}); p.line_to({6.5, 20}); p.line_to({3.5, 20}); p.close_path();
  p.move_to({17.5, 4}); p.line_to({20.5, 4}); p.line_to({20.5, 7}); p.line_to({17.5, 7}); p.close_path();
  return p;
}

BezPath path_flatten() {
  BezPath p;
  p.move_to({3.5, 12}); p.line_to({20.5, 12});
  p.move_to({12, 3.5}); p.line_to({12, 9});
  p.move_to({9, 6}); p.line_to({12, 9}); p.line_to({15, 6});
  p.move_to({12, 20.5}); p.line_to({12, 15});
  p.move_to({9, 18}); p.line_to({12, 15}); p.line_to({15, 18});
  return p;
}

BezPath path_shadow() {
  BezPath p;
  p.move_to({8.5, 8.5}); p.line_to({20.5, 8.5}); p.line_to({20.5, 20.5}); p.line_to({8.5, 20.5});
      p.close_path();
  p.move_to({3.5, 3.5}); p.line_to({15.5, 3.5}); p.line_to({15.5, 15.5}); p.line_to({3.5, 15.5});
      p.close_path();
  return p;
}

// The diagonal rays match the straight ones: both start about 6.5 from the centre and end about
// 9.5 from it. Changing one kind means working out the other by dividing by √2.
BezPath path_brightness() {
  BezPath p;
  append_circle(p, 12, 12, 4.5, 24);
  p.move_to({12, 2.5}); p.line_to({12, 5.5});
  p.move_to({12, 18.5}); p.line_to({12, 21.5});
  p.move_to({2.5, 12}); p.line_to({5.5, 12});
  p.move_to({18.5, 12}); p.line_to({21.5, 12});
  p.move_to({5.3, 5.3}); p.line_to({7.4, 7.4});
  p.move_to({16.6, 16.6}); p.line_to({18.7, 18.7});
  p.move_to({18.7, 5.3}); p.line_to({16.6, 7.4});
  p.move_to({7.4, 16.6}); p.line_to({5.3, 18.7});
  return p;
}

// The hatching fills the upper left half: lines on x + y = 15 and 20, bounded by the diagonal on
// 24.
BezPath path_contrast() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({20, 4}); p.line_to({20, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({20, 4}); p.line_to({4, 20});
  p.move_to({11, 4}); p.line_to({4, 11});
  p.move_to({16, 4}); p.line_to({4, 16});
  return p;
}

// The spokes end on the ring, 120 degrees apart: straight up, and 30 degrees below level on each
// side.
BezPath path_color_wheel() {
  BezPath p;
  append_circle(p, 12, 12, 8.5, 32);
  p.move_to({12, 12}); p.line_to({12, 3.5});
  p.move_to({12, 12}); p.line_to({19.36, 16.25});
  p.move_to({12, 12}); p.line_to({4.64, 16.25});
  return p;
}

// The frame is open on the right, and bars of length 13, 9 and 5 fade out from there.
BezPath path_blur() {
  BezPath p;
  p.move_to({12, 4}); p.line_to({4, 4}); p.line_to({4, 20}); p.line_to({12, 20});
  p.move_to({14.5, 5.5}); p.line_to({14.5, 18.5});
  p.move_to({17.5, 7.5}); p.line_to({17.5, 16.5});
  p.move_to({20, 9.5}); p.line_to({20, 14.5});
  return p;
}

BezPath path_levels() {
  BezPath p;
  p.move_to({3.5, 20}); p.line_to({20.5, 20});
  p.move_to({6, 20}); p.line_to({6, 15});
  p.move_to({9, 20}); p.line_to({9, 9});
  p.move_to({12, 20}); p.line_to({12, 4.5});
  p.move_to({15, 20}); p.line_to({15, 11});
  p.move_to({18, 20}); p.line_to({18, 16});
  return p;
}

// The controls cross over in x (15 before 9), which makes the curve nearly level at both ends and
// steep in the middle. It passes through (12, 12).
BezPath path_curve() {
  BezPath p;
  p.move_to({4, 4}); p.line_to({20, 4}); p.line_to({20, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({4, 20}); p.curve_to({15, 20.5}, {9, 3.5}, {20, 4});
  return p;
}

BezPath path_segment() {
  BezPath p;
  p.move_to({8, 18.5}); p.curve_to({5, 14}, {7, 6.5}, {12, 6.5}); p.curve_to({17, 6.5}, {19, 14}, {16, 18.5});
      p.close_path();
  p.move_to({3.5, 8}); p.line_to({3.5, 12});
  p.move_to({3.5, 15}); p.line_to({3.5, 19});
  p.move_to({20.5, 8}); p.line_to({20.5, 12});
  p.move_to({20.5, 15}); p.line_to({20.5, 19});
  return p;
}

// Drawn from the lower tip round and back to it, with the notch at (12, 8). The right half mirrors
// the left, x becoming 24 − x.
BezPath path_heart() {
  BezPath p;
  p.move_to({12, 20.5}); p.curve_to({3, 14.5}, {2, 10.5}, {3.5, 7.5});
      p.curve_to({5.5, 3.5}, {10.5, 4}, {12, 8}); p.curve_to({13.5, 4}, {18.5, 3.5}, {20.5, 7.5});
      p.curve_to({22, 10.5}, {21, 14.5}, {12, 20.5}); p.close_path();
  return p;
}

BezPath path_upscale() {
  BezPath p;
  p.move_to({4, 13}); p.line_to({11, 13}); p.line_to({11, 20}); p.line_to({4, 20}); p.close_path();
  p.move_to({13, 11}); p.line_to({20.5, 3.5});
  p.move_to({14.5, 3.5}); p.line_to({20.5, 3.5}); p.line_to({20.5, 9.5});
  return p;
}

// A quadratic reaches half-way to its control, so the lids run to y = 7.25 and 16.75. The iris of
// radius 3.2 spans 8.8 to 15.2 and stays clear of them.
BezPath path_eye() {
  BezPath p;
  p.move_to({2, 12}); p.quad_to({12, 2.5}, {22, 12}); p.quad_to({12, 21.5}, {2, 12}); p.close_path();
  append_circle(p, 12, 12, 3.2, 20);
  return p;
}

// The two branches mirror each other across x = 12, and the triangle's tip stops one unit short of
// the bar in both.
BezPath path_skip(bool backward) {
  BezPath p;
  if (backward) {
    p.move_to({7, 6}); p.line_to({7, 18});
    p.move_to({17, 6}); p.line_to({17, 18}); p.line_to({8, 12}); p.close_path();
  } else {
    p.move_to({7, 6}); p.line_to({7, 18}); p.line_to({16, 12}); p.close_path();
    p.move_to({17, 6}); p.line_to({17, 18});
  }
  return p;
}

BezPath path_seek(bool backward) {
  BezPath p;
  if (backward) {
    p.move_to({11, 6}); p.line_to({11, 18}); p.line_to({4, 12}); p.close_path();
    p.move_to({20, 6}); p.line_to({20, 18}); p.line_to({13, 12}); p.close_path();
  } else {
    p.move_to({4, 6}); p.line_to({4, 18}); p.line_to({11, 12}); p.close_path();
    p.move_to({13, 6}); p.line_to({13, 18}); p.line_to({20, 12}); p.close_path();
  }
  return p;
}

// The speaker body is the same in both branches, so a change to it must be made twice. The waves
// are quadratics that bulge half-way to their controls, to x = 16.25 and 19.5.
BezPath path_volume(bool muted) {
  BezPath p;
  if (muted) {
    p.move_to({3, 9}); p.line_to({8, 9}); p.line_to({12, 5}); p.line_to({12, 19}); p.line_to({8, 15});
        p.line_to({3, 15}); p.close_path();
    p.move_to({15, 9}); p.line_to({21, 15});
    p.move_to({21, 9}); p.line_to({15, 15});
  } else {
    p.move_to({3, 9}); p.line_to({8, 9}); p.line_to({12, 5}); p.line_to({12, 19}); p.line_to({8, 15});
        p.line_to({3, 15}); p.close_path();
    p.move_to({15, 9}); p.quad_to({17.5, 12}, {15, 15});
    p.move_to({17.5, 7}); p.quad_to({21.5, 12}, {17.5, 17});
  }
  return p;
}

// True puts the dashed axis on x = 12 with the triangles to its left and right; false is the same
// figure with x and y swapped. The dashes are written out as separate lines, 4 long with gaps of
// 3.
BezPath path_mirror(bool vertical_axis) {
  BezPath p;
  if (vertical_axis) {
    p.move_to({12, 3}); p.line_to({12, 7});
    p.move_to({12, 10}); p.line_to({12, 14});
    p.move_to({12, 17}); p.line_to({12, 21});
    p.move_to({9.5, 7}); p.line_to({4, 12}); p.line_to({9.5, 17}); p.close_path();
    p.move_to({14.5, 7}); p.line_to({20, 12}); p.line_to({14.5, 17}); p.close_path();
  } else {
    p.move_to({3, 12}); p.line_to({7, 12});
    p.move_to({10, 12}); p.line_to({14, 12});
    p.move_to({17, 12}); p.line_to({21, 12});
    p.move_to({7, 9.5}); p.line_to({12, 4}); p.line_to({17, 9.5}); p.close_path();
    p.move_to({7, 14.5}); p.line_to({12, 20}); p.line_to({17, 14.5}); p.close_path();
  }
  return p;
}

// Three quarters of a circle of radius 7, leaving one upper quarter open. The clockwise one runs
// from the right through the bottom and the left to the top, where its head points right; the
// other is its mirror image across x = 12.
BezPath path_rotate(bool clockwise) {
  BezPath p;
  if (clockwise) {
    p.move_to({19, 12}); p.curve_to({19, 15.87}, {15.87, 19}, {12, 19});
        p.curve_to({8.13, 19}, {5, 15.87}, {5, 12}); p.curve_to({5, 8.13}, {8.13, 5}, {12, 5});
    p.move_to({9.2, 2.3}); p.line_to({12.4, 5}); p.line_to({9.2, 7.7});
  } else {
    p.move_to({5, 12}); p.curve_to({5, 15.87}, {8.13, 19}, {12, 19});
        p.curve_to({15.87, 19}, {19, 15.87}, {19, 12}); p.curve_to({19, 8.13}, {15.87, 5}, {12, 5});
    p.move_to({14.8, 2.3}); p.line_to({11.6, 5}); p.line_to({14.8, 7.7});
  }
  return p;
}

// The branches mirror each other across x = 12: the tip at 5 answers to 19, and the text lines
// from 14 to 20 answer to 4 to 10.
BezPath path_list_skip(bool previous) {
  BezPath p;
  if (previous) {
    p.move_to({4, 6}); p.line_to({4, 18});
    p.move_to({11, 7}); p.line_to({11, 17}); p.line_to({5, 12}); p.close_path();
    p.move_to({14, 7.5}); p.line_to({20, 7.5});
    p.move_to({14, 12}); p.line_to({20, 12});
    p.move_to({14, 16.5}); p.line_to({20, 16.5});
  } else {
    p.move_to({4, 7.5}); p.line_to({10, 7.5});
    p.move_to({4, 12}); p.line_to({10, 12});
    p.move_to({4, 16.5}); p.line_to({10, 16.5});
    p.move_to({13, 7}); p.line_to({13, 17}); p.line_to({19, 12}); p.close_path();
    p.move_to({20, 6}); p.line_to({20, 18});
  }
  return p;
}

// The text lines start below the fold, which ends at y = 8, and keep 2.5 from the page's sides at
// 6 and 19.
BezPath path_file_text() {
  BezPath p = path_file();
  p.move_to({8.5, 12}); p.line_to({16.5, 12});
  p.move_to({8.5, 15}); p.line_to({16.5, 15});
  p.move_to({8.5, 18}); p.line_to({13.5, 18});
  return p;
}

// The tick is a separate figure within the dashed frame.
BezPath path_select_all() {
  BezPath p = path_marquee();
  p.move_to({8, 12}); p.line_to({11, 15}); p.line_to({16.5, 8.5});
  return p;
}

}  // namespace fendrix_icons
