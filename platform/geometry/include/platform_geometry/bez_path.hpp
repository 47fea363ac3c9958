#pragma once
// Bézier paths and SVG path data.
//
//   PathEl                       move-to, line-to, quad-to, curve-to, close
//   PathSink                     receives path elements one by one (shapes write into it)
//   BezPath                      a list of elements; builders, bounding box, apply_affine
//   BezPath::from_svg(text)      SVG path data, every command; std::expected with SvgParseError
//   BezPath::to_svg()            absolute commands, shortest round-trip numbers
//   flatten(elements, tol, f)    line segments within tol of every curve
//   arc_to_cubics(...)           the SVG elliptical arc as cubics of at most 90° each
//
// Invariants of a parsed path: every subpath starts with a move-to (one is
// inserted after a close when a drawing command follows), and no curve comes
// from nothing: a zero-radius arc is a line, an arc to its own start is dropped.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform_geometry/affine.hpp"
#include "platform_geometry/basic.hpp"

namespace platform_geometry {

enum class PathElKind : std::uint8_t { MoveTo, LineTo, QuadTo, CurveTo, ClosePath };

// p[0..n) are used: 1 point for move and line, 2 for quad, 3 for curve, 0 for close.
struct PathEl {
  PathElKind kind = PathElKind::MoveTo;
  Point p[3] = {};

  static constexpr PathEl move_to(Point a) { return {PathElKind::MoveTo, {a, {}, {}}}; }
  static constexpr PathEl line_to(Point a) { return {PathElKind::LineTo, {a, {}, {}}}; }
  static constexpr PathEl quad_to(Point a, Point b) { return {PathElKind::QuadTo, {a, b, {}}}; }
  static constexpr PathEl curve_to(Point a, Point b, Point c) { return {PathElKind::CurveTo, {a, b, c}}; }
  static constexpr PathEl close_path() { return {PathElKind::ClosePath, {}}; }
  // How many of p are meaningful.
  constexpr int point_count() const {
    switch (kind) {
      case PathElKind::MoveTo:
      case PathElKind::LineTo: return 1;
      case PathElKind::QuadTo: return 2;
      case PathElKind::CurveTo: return 3;
      case PathElKind::ClosePath: return 0;
    }
    return 0;
  }
  friend bool operator==(const PathEl& l, const PathEl& r);
};

class PathSink {
 public:
  virtual void element(const PathEl& el) = 0;

 protected:
  ~PathSink() = default;
};

// Where SVG path data stopped being valid.
struct SvgParseError {
  enum class Kind : std::uint8_t {
    ExpectedNumber,    // a missing or malformed number, a dangling sign or exponent
    ExpectedFlag,      // an arc flag other than 0 or 1
    ExpectedMoveTo,    // the data does not start with a move-to
    UnknownCommand,    // a byte that is no command letter where one must stand
  };
  Kind kind = Kind::ExpectedNumber;
  std::size_t offset = 0;  // byte offset into the text

  friend bool operator==(const SvgParseError&, const SvgParseError&) = default;
};

// "expected a number", … : one text per kind.
std::string_view describe(SvgParseError::Kind kind);
// "invalid SVG path data at byte 7: expected a number"
std::string display(const SvgParseError& e);

class BezPath final : public PathSink {
 public:
  BezPath() = default;
  explicit BezPath(std::vector<PathEl> elements) : els_(std::move(elements)) {}

  static std::expected<BezPath, SvgParseError> from_svg(std::string_view text);
  std::string to_svg() const;

  void move_to(Point p) { els_.push_back(PathEl::move_to(p)); }
  void line_to(Point p) { els_.push_back(PathEl::line_to(p)); }
  void quad_to(Point a, Point b) { els_.push_back(PathEl::quad_to(a, b)); }
  void curve_to(Point a, Point b, Point c) { els_.push_back(PathEl::curve_to(a, b, c)); }
  void close_path() { els_.push_back(PathEl::close_path()); }
  void push(const PathEl& el) { els_.push_back(el); }
  void element(const PathEl& el) override { els_.push_back(el); }
  void clear() { els_.clear(); }

  std::span<const PathEl> elements() const { return els_; }
  bool is_empty() const { return els_.empty(); }
  std::size_t size() const { return els_.size(); }

  // Tight box of the curves (extrema of each segment), not of the control
  // points; an empty rectangle at the origin for an empty path.
  Rect bounding_box() const;
  void apply_affine(const Affine& m);

  friend bool operator==(const BezPath& l, const BezPath& r) { return l.els_ == r.els_; }

 private:
  std::vector<PathEl> els_;
};

// Calls `line` with (from, to) for each segment; a close emits the segment
// back to the subpath start when it has length. Every point of every segment
// lies within `tolerance` of the curve it replaces. A path that does not start
// with a move-to starts at the origin.
void flatten(std::span<const PathEl> elements, double tolerance,
             const std::function<void(Point from, Point to)>& line);

// The SVG elliptical arc from `from` to `to` (radii, x-axis rotation in
// degrees, large-arc and sweep flags) as the endpoint-to-centre conversion of
// the SVG specification gives it: radii scaled up when too small for the
// chord, a zero radius a straight line, equal end points nothing at all.
// Each cubic spans at most 90°.
void arc_to_cubics(Point from, double rx, double ry, double x_rotation_deg, bool large_arc, bool sweep,
                   Point to, PathSink& sink);

// Tight box of one segment starting at `from`.
Rect segment_bbox(Point from, const PathEl& el);

}  // namespace platform_geometry
