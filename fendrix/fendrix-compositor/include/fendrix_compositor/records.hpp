#pragma once
// The plain records a view node holds (besides its text and callables).
//
//   PaintRect, DragPhase          what painters and drag handlers receive
//   Role, Cursor, ImageFit        one-byte enumerations (absence stored as 21 / 4)
//   Border, Shadow, Sticky        decoration and sticky offsets
//   ClipPoint, ClipRadius, ClipEllipse   child clip geometry
//   FilterOp                      Blur 0, ColorMatrix 1, DropShadow 2
//   IntrinsicSize                 a leaf's declared size
//   CargaArrastre                 what a drag carries
//   Easing, AnimSpec, SizeAnimSpec, HeroSpec, RippleSpec   animation specifications

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform_geometry/affine.hpp"
#include "platform_vector_scene/paint.hpp"

namespace fendrix_compositor {

using Color = platform_vector_scene::Color;

// A node's rectangle as painters and handlers get it: window pixels.
struct PaintRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  friend constexpr bool operator==(const PaintRect&, const PaintRect&) = default;
};

enum class DragPhase : std::uint8_t { Move = 0, Release = 1 };

// Accessibility roles; each exports as the toolkit's role of the same name,
// Generic as a plain container that counts as no role.
enum class Role : std::uint8_t {
  Button = 0, TextInput, Heading, CheckBox, Label, Link, MenuItem, Tab, Image, Slider, Group,
  TabList, Toolbar, MenuBar, Menu, List, ListItem, Tree, TreeItem, Table, Row, Cell,
  ColumnHeader, ProgressIndicator, Alert, Status, Tooltip, Switch, Dialog, MultilineTextInput,
  Terminal, Splitter, Generic = 32,
};

// The windowing library's system cursors. A node that sets none stores
// kNoCursor (21).
enum class Cursor : std::uint8_t {
  Default = 0, Pointer, Text, Crosshair, Move, Grab, Grabbing, NotAllowed, Copy, NoDrop, Wait,
  Progress, Help, ColResize, RowResize, EwResize, NsResize, NeswResize, NwseResize, ZoomIn, ZoomOut,
};
inline constexpr Cursor kNoCursor = static_cast<Cursor>(21);

// How a node's picture fits its box; an absent fit is stored as kNoImageFit
// (4) and draws like Contain.
enum class ImageFit : std::uint8_t { Contain = 0, Cover = 1, Fill = 2, None = 3 };
inline constexpr ImageFit kNoImageFit = static_cast<ImageFit>(4);

struct Border {
  Color color;
  double width = 0.0;
  friend constexpr bool operator==(const Border&, const Border&) = default;
};

// A drop shadow: blurred by `blur` (a standard deviation), moved by `offset`,
// grown by `spread`.
struct Shadow {
  Color color;
  double blur = 0.0;
  std::array<double, 2> offset{0.0, 0.0};
  double spread = 0.0;
  friend constexpr bool operator==(const Shadow&, const Shadow&) = default;
};

struct Sticky {
  std::optional<float> top, right, bottom, left;
  friend constexpr bool operator==(const Sticky&, const Sticky&) = default;
};

// (box x + x_px + x_pct / 100 × box width, box y + y_px + y_pct / 100 × box height)
struct ClipPoint {
  float x_px = 0.0f, x_pct = 0.0f, y_px = 0.0f, y_pct = 0.0f;
  friend constexpr bool operator==(const ClipPoint&, const ClipPoint&) = default;
};

// Pixels, percent of the box's width, of its height, of its diagonal / √2,
// and a keyword code (truncated toward zero; NaN counts as 0).
struct ClipRadius {
  float px = 0.0f, pct_w = 0.0f, pct_h = 0.0f, pct_diag = 0.0f, keyword = 0.0f;
  friend constexpr bool operator==(const ClipRadius&, const ClipRadius&) = default;
};

struct ClipEllipse {
  ClipPoint centre;
  ClipRadius rx, ry;
  friend constexpr bool operator==(const ClipEllipse&, const ClipEllipse&) = default;
};

struct FilterBlur {
  float std_dev = 0.0f;
  friend constexpr bool operator==(const FilterBlur&, const FilterBlur&) = default;
};
// 4 × 5, row-major: r0 r1 r2 r3 bias_r, g…, b…, a….
struct FilterColorMatrix {
  std::array<float, 20> matrix{};
  friend constexpr bool operator==(const FilterColorMatrix&, const FilterColorMatrix&) = default;
};
// Colour, blur, offset and spread read like a Shadow's.
using FilterDropShadow = Shadow;
// The alternative index is the discriminant: 0 Blur, 1 ColorMatrix, 2 DropShadow.
using FilterOp = std::variant<FilterBlur, FilterColorMatrix, FilterDropShadow>;

struct IntrinsicSize {
  float width = 0.0f;
  float height = 0.0f;
  friend constexpr bool operator==(const IntrinsicSize&, const IntrinsicSize&) = default;
};

// What a drag from a node carries: `paths` are offered to the system when
// the drag leaves the window.
struct CargaArrastre {
  std::string kind;
  std::vector<std::string> paths;
  std::uint64_t id = 0;
  friend bool operator==(const CargaArrastre&, const CargaArrastre&) = default;
};

using Easing = float (*)(float);
using Duration = std::chrono::nanoseconds;

struct AnimSpec {
  std::uint64_t key = 0;
  std::optional<platform_geometry::Affine> enter_from;
  std::optional<std::uint64_t> version;
  std::optional<platform_geometry::Affine> exit_to;
  Duration duration{};
  Easing easing = nullptr;
  bool enter = false;
  bool exit = false;
  bool fade_on_version = false;
  bool ghost_under = false;
  bool hold_ghost = false;
};

struct SizeAnimSpec {
  std::uint64_t key = 0;
  Easing easing = nullptr;
  Duration duration{};
};

struct HeroSpec {
  std::uint64_t key = 0;
  Easing easing = nullptr;
  Duration duration{};
};

struct RippleSpec {
  Color color;
  std::uint64_t key = 0;
  Duration duration{};
};

}  // namespace fendrix_compositor
