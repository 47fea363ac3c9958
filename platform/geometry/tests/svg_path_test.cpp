// SVG path data: checked against Debian's python3-svg.path (an independent
// parser), by hand-computed arcs, by an error table and by a fuzz loop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform_geometry/geometry.hpp"

namespace pg = platform_geometry;

namespace {

// Valid path data covering every command in both cases, implicit repeats,
// every number form, flags without separators and reflected control points.
const std::vector<std::string> kValid = {
    "M 10 10 L 20 20 H 30 V 40 Z",
    "m 10 10 l 5 5 h 3 v 2 z",
    "M 10 10 20 20 30 10",
    "m 10 10 20 20 30 10",
    "M10,10l5-5h3v2z",
    "M1.5.5L-.5e1,2",
    "M 0 0 C 10 0 20 10 30 30 S 50 40 60 60",
    "M 0 0 L 10 10 S 20 0 30 30",
    "m 0 0 c 10 0 20 10 30 30 s 20 10 30 30",
    "M 0 0 C 1 2 3 4 5 6 S 7 8 9 10 S 11 12 13 14",
    "M0,0 Q 5 10 10 0 T 20 0",
    "M 0 0 L 5 5 T 20 0",
    "m 0 0 q 5 10 10 0 t 10 0 t 10 0",
    "M 3 3 Q 4 4 5 5 Q 6 7 7 7 T 8 8 T 9 9",
    "M0 0A1 1 0 1110 10",
    "M 0 0 A 50 50 0 0 1 100 0",
    "M 0 0 a 50 50 0 1 0 100 0",
    "M 10 20 A 30 20 45 0 1 60 40",
    "M 100 100 a 25 25 0 1 1 50 0 a 25 25 0 1 1 -50 0",
    "M 0 0 A 0 5 0 0 1 10 10",
    "M 5 5 C 1e1 0 2E1 1.5e-1 3e+1 30",
    "m 10 10 l 5 0 z m 5 5 l 1 1",
    "M 0 0 H 10 V 10 h -5 v -5 Z M 20 20 L 30 30 z",
};

// One answer line of the oracle: a command letter and the numbers after it. As the test reads
// them, M has its point in v[0] and v[1], while L, Q and C have their points from v[2] on. Z has
// the pen position after closing in v[2] and v[3]. A has its end point in v[2] and v[3], then
// centre, both radii and the rotation in degrees.
struct Segment {
  char kind;
  std::vector<double> v;
};

// Writes one case per line, runs the Python script on that file and parses its output. A line
// "case" opens a new list and later lines add segments to it, so result[i] belongs to cases[i] as
// long as the script answers in order.
std::vector<std::vector<Segment>> run_oracle(const std::vector<std::string>& cases) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("svg_oracle_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The enclosing block closes the stream, which flushes the cases to disk before the script
    // opens the file.
    std::ofstream f(dir / "cases.txt");
    for (const auto& c : cases) f << c << '\n';
  }
  // VELMOR_ORACLE_PYTHON must be a string literal, since it is joined to " " by literal
  // concatenation. Standard error is merged into the pipe so that a Python traceback shows up in
  // the failure text.
  const std::string cmd = std::string(VELMOR_ORACLE_PYTHON " ") + VELMOR_TEST_DATA_DIR + "/svg_path_oracle.py " +
                          (dir / "cases.txt").string() + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  std::string out;
  if (pipe != nullptr) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    // pclose gives the script's exit status. If popen failed, out stays empty and so does the
    // result, which the caller's size check reports.
    EXPECT_EQ(::pclose(pipe), 0) << out;
  }
  std::filesystem::remove_all(dir);
  std::vector<std::vector<Segment>> result;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "case") {
      result.emplace_back();
      continue;
    }
    // A segment before the first "case" has no list to go into. ASSERT_ macros return void and
    // cannot be used in a function with a result, hence EXPECT and a break by hand.
    EXPECT_FALSE(result.empty()) << "oracle said: " << out;
    if (result.empty()) break;
    std::istringstream ls(line);
    Segment s;
    ls >> s.kind;
    double x;
    while (ls >> x) s.v.push_back(x);
    result.back().push_back(s);
  }
  return result;
}

// An element without points would wrap the index below zero, so the caller must leave out
// ClosePath.
pg::Point end_of(const pg::PathEl& el) { return el.p[el.point_count() - 1]; }

// Bernstein form of a cubic: t = 0 gives a, t = 1 gives d, and t = 0.5 weighs the four points 1/8,
// 3/8, 3/8, 1/8.
pg::Point eval_cubic(pg::Point a, pg::Point b, pg::Point c, pg::Point d, double t) {
  const double u = 1 - t;
  return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
          u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

constexpr double kExact = 1e-9;  // exact up to the last bits of the oracle's arithmetic

void expect_near(pg::Point p, double x, double y, const std::string& where) {
  EXPECT_NEAR(p.x, x, kExact) << where;
  EXPECT_NEAR(p.y, y, kExact) << where;
}

}  // namespace

TEST(SvgPath, SegmentsEqualPythonSvgPath) {
  const auto oracle = run_oracle(kValid);
  // Must stop the test here, because the loop indexes oracle with the positions of kValid.
  ASSERT_EQ(oracle.size(), kValid.size()) << "python3-svg.path did not answer for every case";
  for (std::size_t i = 0; i < kValid.size(); ++i) {
    const std::string& text = kValid[i];
    const auto parsed = pg::BezPath::from_svg(text);
    ASSERT_TRUE(parsed.has_value()) << text << ": " << pg::display(parsed.error());
    const auto els = parsed->elements();
    // j walks the parsed elements beside the oracle's segments. cur is the pen position, kept
    // because a CurveTo holds no start point and the arc check needs one.
    std::size_t j = 0;
    pg::Point cur;
    for (const Segment& s : oracle[i]) {
      const std::string where = text + " / oracle " + s.kind + " / element " + std::to_string(j);
      ASSERT_LT(j, els.size()) << where;
      const pg::PathEl& el = els[j];
      switch (s.kind) {
        case 'M':
          ASSERT_EQ(el.kind, pg::PathElKind::MoveTo) << where;
          expect_near(el.p[0], s.v[0], s.v[1], where);
          break;
        case 'L':
          ASSERT_EQ(el.kind, pg::PathElKind::LineTo) << where;
          expect_near(el.p[0], s.v[2], s.v[3], where);
          break;
        case 'Q':
          ASSERT_EQ(el.kind, pg::PathElKind::QuadTo) << where;
          expect_near(el.p[0], s.v[2], s.v[3], where);
          expect_near(el.p[1], s.v[4], s.v[5], where);
          break;
        case 'C':
          ASSERT_EQ(el.kind, pg::PathElKind::CurveTo) << where;
          expect_near(el.p[0], s.v[2], s.v[3], where);
          expect_near(el.p[1], s.v[4], s.v[5], where);
          expect_near(el.p[2], s.v[6], s.v[7], where);
          break;
        case 'Z': ASSERT_EQ(el.kind, pg::PathElKind::ClosePath) << where; break;
        case 'A': {
          // Cubics up to the arc's end point; each within 3e-4 of the
          // oracle's ellipse, measured in units of its radii.
          const pg::Point c{s.v[4], s.v[5]};
          // The oracle gives degrees, std::cos and std::sin take radians.
          const double rx = s.v[6], ry = s.v[7], rot = s.v[8] * std::numbers::pi / 180.0;
          int cubics = 0;
          while (true) {
            ASSERT_LT(j, els.size()) << where;
            ASSERT_EQ(els[j].kind, pg::PathElKind::CurveTo) << where;
            ++cubics;
            // Seventeen samples from t = 0 to t = 1, both ends included.
            for (int k = 0; k <= 16; ++k) {
              const pg::Point p = eval_cubic(cur, els[j].p[0], els[j].p[1], els[j].p[2], k / 16.0);
              const double dx = p.x - c.x, dy = p.y - c.y;
              // Turns the offset from the centre back by the rotation and divides by the radii, so
              // a point on the ellipse has length 1. For "M 0 0 A 50 50 0 0 1 100 0" the centre is
              // (50, 0), and the point (50, -50) gives u = 0, v = -1.
              const double u = (std::cos(rot) * dx + std::sin(rot) * dy) / rx;
              const double v = (-std::sin(rot) * dx + std::cos(rot) * dy) / ry;
              EXPECT_NEAR(std::hypot(u, v), 1.0, 3e-4) << where << " t=" << k / 16.0;
            }
            cur = els[j].p[2];
            // The arc is over once a cubic ends on its end point. Leaving before ++j keeps j on
            // that last cubic, and the shared ++j after the switch steps past it. If no cubic gets
            // there, the asserts at the top of the loop end the test.
            if (std::abs(cur.x - s.v[2]) < kExact && std::abs(cur.y - s.v[3]) < kExact) break;
            ++j;
          }
          EXPECT_LE(cubics, 4) << where;
          expect_near(cur, s.v[2], s.v[3], where);
          break;
        }
        default: FAIL() << "unknown oracle segment " << s.kind;
      }
      // An arc has already moved cur to its last cubic's end, while el still refers to its first
      // one, so end_of(el) would put the pen back.
      if (el.kind != pg::PathElKind::ClosePath && s.kind != 'A') cur = end_of(el);
      if (s.kind == 'Z') cur = {s.v[2], s.v[3]};
      ++j;
    }
    EXPECT_EQ(j, els.size()) << text << ": elements beyond the oracle's segments";
  }
}

// Compares with == rather than a tolerance, so to_svg must write numbers that read back unchanged.
// Arcs became cubics in the first parse, so the second one sees curves in their place.
TEST(SvgPath, RoundTripThroughToSvg) {
  for (const auto& text : kValid) {
    const auto p = pg::BezPath::from_svg(text);
    ASSERT_TRUE(p.has_value()) << text;
    const std::string out = p->to_svg();
    const auto back = pg::BezPath::from_svg(out);
    ASSERT_TRUE(back.has_value()) << out;
    EXPECT_EQ(*back, *p) << text << " → " << out;
  }
}

// y grows downwards: sweep 1 runs clockwise on screen, over the top.
TEST(SvgPath, HalfCirclesPassThroughTheirApex) {
  // The chord from (0, 0) to (100, 0) is a full diameter at radius 50, so the centre is (50, 0)
  // and the sweep flag alone decides which apex is passed.
  struct Case {
    const char* text;
    pg::Point apex;
  } cases[] = {{"M 0 0 A 50 50 0 0 1 100 0", {50, -50}}, {"M 0 0 A 50 50 0 0 0 100 0", {50, 50}}};
  for (const auto& c : cases) {
    const auto p = pg::BezPath::from_svg(c.text);
    ASSERT_TRUE(p.has_value());
    // Starts far above the limit, so a path that flattens to nothing fails.
    double best = 1e9;
    pg::flatten(p->elements(), 1e-4, [&](pg::Point, pg::Point to) { best = std::min(best, to.distance(c.apex)); });
    // That deviation is 50 × 2.7e-4 = 0.0135, which leaves a little room for the flattening.
    EXPECT_LT(best, 0.02) << c.text;  // 2.7e-4 of r = 50 is the cubic's own deviation
  }
}

TEST(SvgPath, ErrorTable) {
  using K = pg::SvgParseError::Kind;
  // Offsets count bytes from 0 and may equal the text's length, as for "M 10". A broken number is
  // reported where it starts: "M 1e" gives 2, not the end of the text.
  struct Case {
    const char* text;
    K kind;
    std::size_t offset;
    const char* message;
  } cases[] = {
      {"M 10", K::ExpectedNumber, 4, "invalid SVG path data at byte 4: expected a number"},
      {"L 1 1", K::ExpectedMoveTo, 0, "invalid SVG path data at byte 0: path data must start with a move-to"},
      {"M 0 0 X 1", K::UnknownCommand, 6, "invalid SVG path data at byte 6: unknown command"},
      {"M 0 0 L 1", K::ExpectedNumber, 9, "invalid SVG path data at byte 9: expected a number"},
      {"M 10 10 Q", K::ExpectedNumber, 9, "invalid SVG path data at byte 9: expected a number"},
      {"M 1e", K::ExpectedNumber, 2, "invalid SVG path data at byte 2: expected a number"},
      {"M 0 0 A 1 1 0 2 0 5 5", K::ExpectedFlag, 14, "invalid SVG path data at byte 14: expected an arc flag (0 or 1)"},
      {"M 0 0 L 1 -", K::ExpectedNumber, 10, "invalid SVG path data at byte 10: expected a number"},
      {"M 0 0 Z 5 5", K::UnknownCommand, 8, "invalid SVG path data at byte 8: unknown command"},
  };
  for (const auto& c : cases) {
    const auto p = pg::BezPath::from_svg(c.text);
    ASSERT_FALSE(p.has_value()) << c.text;
    EXPECT_EQ(p.error(), (pg::SvgParseError{c.kind, c.offset})) << c.text;
    EXPECT_EQ(pg::display(p.error()), c.message);
  }
  // Empty or blank text is a valid path without elements, not a missing move-to.
  const auto empty = pg::BezPath::from_svg("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->is_empty());
  EXPECT_TRUE(pg::BezPath::from_svg(" \t\n")->is_empty());
}

TEST(SvgPath, ArcToItsOwnStartDrawsNothing) {
  const auto p = pg::BezPath::from_svg("M 5 5 A 10 10 0 0 1 5 5");
  ASSERT_TRUE(p.has_value());
  // The one element is the move-to.
  EXPECT_EQ(p->size(), 1u);
}

// Random bytes and mutations of the valid table: never a crash, never a read
// past the text (the sanitizer build runs this too), and every accepted text
// writes out and reads back to the same path.
TEST(SvgPath, FuzzNeverCrashes) {
  // The fixed seed and the plain use of rng() with %, without library distributions, make a
  // failing iteration come back on the next run.
  std::mt19937 rng(34);
  const char alphabet[] = "MmLlHhVvCcSsQqTtAaZzXe0123456789.-+, \t\n";
  int accepted = 0;
  for (int iter = 0; iter < 10000; ++iter) {
    std::string s;
    // Even rounds build text of 0 to 39 bytes, about a quarter of them of arbitrary value. Odd
    // rounds edit a valid case, which gets deeper into the parser. The -1 on sizeof alphabet
    // leaves out its terminating zero.
    if (iter % 2 == 0) {
      const std::size_t n = rng() % 40;
      for (std::size_t i = 0; i < n; ++i)
        s += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % (sizeof alphabet - 1)];
    } else {
      s = kValid[rng() % kValid.size()];
      const int edits = 1 + static_cast<int>(rng() % 3);
      // Erasing can empty the string, and rng() % 0 would be undefined.
      for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = rng() % s.size();
        switch (rng() % 3) {
          case 0: s.erase(at, 1); break;
          case 1: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), alphabet[rng() % (sizeof alphabet - 1)]); break;
          default: s[at] = alphabet[rng() % (sizeof alphabet - 1)];
        }
      }
    }
    // A heap copy with no slack, so reading one byte too far trips ASan.
    std::vector<char> exact(s.begin(), s.end());
    // The view has no terminating zero behind it, so the parser has to stop by length.
    const auto p = pg::BezPath::from_svg(std::string_view(exact.data(), exact.size()));
    if (p.has_value()) {
      ++accepted;
      const auto back = pg::BezPath::from_svg(p->to_svg());
      ASSERT_TRUE(back.has_value()) << s;
      // Compares element counts; the round-trip test above compares whole paths.
      ASSERT_EQ(back->size(), p->size()) << s;
    } else {
      // Equality is allowed, since an error may lie at the end of the text.
      EXPECT_LE(p.error().offset, s.size()) << s;
    }
  }
  // Guards against a loop that passes because nearly everything was rejected and the round trip
  // hardly ran.
  EXPECT_GT(accepted, 100);
}
