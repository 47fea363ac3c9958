#pragma once
// The layout style of one node: the CSS box, flexbox and block properties
// that the framework's screens set, with CSS's initial values as defaults.
//
//   Dimension          a length in pixels, a fraction of the containing block, or auto
//   LengthPercentage   a length or a fraction, never auto (padding, gaps)
//   Edges<T>           left, right, top, bottom
//   Size<T>            width, height
//   Style              the record; operator== compares every field
//
// Every box is a border box: width, height, their limits and the flex basis
// include the padding. A percentage is written as a fraction: 0.5 is 50 %.

#include <cstdint>
#include <optional>

namespace fendrix_layout {

// Length, percentage or auto. Sizes, their limits, margins, insets and the
// flex basis use it; where auto means nothing (a maximum size) it means
// "none".
struct Dimension {
  enum class Kind : std::uint8_t { Auto, Length, Percent };
  Kind kind = Kind::Auto;
  float value = 0.0f;  // pixels for Length, a fraction for Percent (1 = 100 %)

  static constexpr Dimension automatic() { return {}; }
  static constexpr Dimension length(float px) { return {Kind::Length, px}; }
  static constexpr Dimension percent(float fraction) { return {Kind::Percent, fraction}; }

  constexpr bool is_auto() const { return kind == Kind::Auto; }
  friend constexpr bool operator==(const Dimension&, const Dimension&) = default;
};

// Length or percentage: padding and gaps.
struct LengthPercentage {
  enum class Kind : std::uint8_t { Length, Percent };
  Kind kind = Kind::Length;
  float value = 0.0f;  // pixels for Length, a fraction for Percent

  static constexpr LengthPercentage length(float px) { return {Kind::Length, px}; }
  static constexpr LengthPercentage percent(float fraction) { return {Kind::Percent, fraction}; }

  friend constexpr bool operator==(const LengthPercentage&, const LengthPercentage&) = default;
};

template <class T>
struct Edges {
  T left{};
  T right{};
  T top{};
  T bottom{};

  static constexpr Edges all(T v) { return {v, v, v, v}; }
  friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

template <class T>
struct Size {
  T width{};
  T height{};

  friend constexpr bool operator==(const Size&, const Size&) = default;
};

enum class Display : std::uint8_t { Flex, Block };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Row, Column };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };
// align-items and align-self (CSS flex-start, flex-end, center, stretch).
enum class AlignItems : std::uint8_t { Start, End, Center, Stretch };
enum class AlignContent : std::uint8_t { Start, End, Center, Stretch, SpaceBetween };
enum class JustifyContent : std::uint8_t { Start, End, Center, SpaceBetween };

struct Style {
  Display display = Display::Flex;
  Position position = Position::Relative;
  // Offsets: an absolute box's insets from its container's padding box; a
  // relative box is shifted by them after layout (left over right, top over
  // bottom).
  Edges<Dimension> inset = Edges<Dimension>::all(Dimension::automatic());

  Size<Dimension> size{};      // auto
  Size<Dimension> min_size{};  // auto: a flex item's automatic minimum, else 0
  Size<Dimension> max_size{};  // auto: none
  Edges<Dimension> margin = Edges<Dimension>::all(Dimension::length(0.0f));
  Edges<LengthPercentage> padding{};
  // width: the gap between columns (along a row), height: between rows.
  Size<LengthPercentage> gap{};

  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::NoWrap;
  AlignItems align_items = AlignItems::Stretch;
  std::optional<AlignItems> align_self;  // absent: the container's align-items
  AlignContent align_content = AlignContent::Stretch;
  JustifyContent justify_content = JustifyContent::Start;

  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;
  Dimension flex_basis{};  // auto: the main size, else the content

  friend bool operator==(const Style&, const Style&) = default;
};

}  // namespace fendrix_layout
