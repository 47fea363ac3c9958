#pragma once
// velmor_render — the render model: one computed chart reduced to keys,
// texts and angles in degrees, read by the painters, the chart facts, the
// tiles and the reading.
//
//   RenderModel                  the chart: layers, overlays, aspect table,
//                                Uranian groups, triggers, spectrum, angles
//   Layer, Geometry, LayerKind   one drawable layer and its shapes
//   Glyph, LineSeg, PointMark    its symbols, aspect lines and marked points
//   AspectSummary, UranianGroup, OverlayMeta
//   RenderModel::clone()         a deep copy (the copies share nothing)
//   aspect_max_orb(key)          8, 7, 5 or 3 degrees by aspect kind
//   aspect_line_strength(key, o) 1 − min(|o| ÷ max orb, 1), at least 0.25
//   coordinate_subtitle(…)       "1990-05-17 · lat -12.05° · lon -77.04°"
//
// Longitudes are ecliptic degrees in f32; keys are lower-case snake case
// ("sun", "north_node", "aries", "conjunction", "solar_arc").
//
// Invariants the engine keeps and every reader relies on:
//   1. The four "natal" layers (Signs, Houses, Bodies, Aspects) come first,
//      in that order; each overlay's layers follow, contiguous, in request order.
//   2. An overlay entry's key equals the source of its layers, except that
//      "primary_directions" goes with "pd_direct" and "pd_converse" layers
//      and the Uranian overlay has groups and no layer.
//   3. harmonic is 1 exactly when spectrum is empty.
//   4. House glyphs stand at cusp + 4, not reduced (a cusp at 358° puts its
//      glyph at 362°); readers use sine and cosine.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmor_model/chart.hpp"
#include "velmor_render/gr.hpp"

namespace velmor_render {

enum class LayerKind : std::uint8_t {
  Signs = 0,      // the sign ring
  Houses = 1,     // house cusps and numbers (natal, topocentric)
  Bodies = 2,     // body glyphs on a wheel ring
  Aspects = 3,    // aspect lines
  Lots = 4,
  Stars = 5,      // fixed stars
  Midpoints = 6,
  Outer = 7,      // a second chart's bodies on the outer ring of a bi-wheel
};

struct Glyph {
  std::string key{};                   // sign, body, or house key "h1" … "h12"
  std::optional<std::string> label{};  // natal bodies: degrees in the sign, "12.3°"
  std::optional<std::string> note{};   // the engine's one-character dignity mark
  float longitude = 0.0f;            // degrees; may exceed 360 for house glyphs
  std::optional<std::uint8_t> house{}; // 1 … 12; absent for sign glyphs
  bool retrograde = false;           // longitude speed strictly negative

  bool operator==(const Glyph&) const = default;
};

struct LineSeg {
  std::string aspect{};  // "conjunction", "opposition", "trine", "square", …
  std::string body_a{};
  std::string body_b{};
  float lon_a = 0.0f;
  float lon_b = 0.0f;
  float strength = 0.0f;  // aspect_line_strength(aspect, orb)
  float orb = 0.0f;       // absolute, degrees

  bool operator==(const LineSeg&) const = default;
};

struct PointMark {
  std::string label{};  // display name: "Sun", "Mean Node", "True Lilith"
  std::string key{};    // body key
  float longitude = 0.0f;

  bool operator==(const PointMark&) const = default;
};

// A layer's shapes; the variant index is the tag (0 Ring … 3 Points).
struct Geometry {
  struct Ring {  // the layer's content is its glyphs alone
    bool operator==(const Ring&) const = default;
  };
  struct Cusps {  // sign boundaries or house cusps
    std::vector<float> longitudes{};
    bool operator==(const Cusps&) const = default;
  };
  struct Lines {
    std::vector<LineSeg> segments{};
    bool operator==(const Lines&) const = default;
  };
  struct Points {
    std::vector<PointMark> marks{};
    bool operator==(const Points&) const = default;
  };

  std::variant<Ring, Cusps, Lines, Points> value{};

  bool operator==(const Geometry&) const = default;
};

struct Layer {
  Geometry geometry{};
  std::string source{};  // "natal", or the overlay key ("transit", "pd_direct", …)
  std::vector<Glyph> glyphs{};
  float radius = 0.0f;     // producer's hint, fraction of the wheel radius
  std::uint32_t ring = 0;  // producer's hint; the wheel places by source and kind
  LayerKind kind = LayerKind::Signs;

  bool operator==(const Layer&) const = default;
};

struct AspectSummary {
  std::string source{};  // "natal" or the overlay key
  std::string body_a{};
  std::string body_b{};
  std::string aspect{};
  double orb = 0.0;               // absolute, degrees
  std::optional<bool> applying{};   // natal rows only; absent for cross and harmonic rows

  bool operator==(const AspectSummary&) const = default;
};

struct UranianGroup {
  std::vector<std::string> members{};  // body keys
  double position = 0.0;             // mean on the 90° dial, 0 ≤ value < 90

  bool operator==(const UranianGroup&) const = default;
};

struct OverlayMeta {
  std::string key{};    // equals the source of the overlay's layers
  std::string label{};  // caption composed by the engine

  bool operator==(const OverlayMeta&) const = default;
};

struct RenderModel {
  unsigned __int128 chart_id = 0;  // the ULID value of the chart record's identifier
  velmor_model::ChartKind chart_kind = velmor_model::ChartKind::Natal;  // the chart record's kind
  std::string title{};               // the record's label; "{} · H{}" after a harmonic
  std::optional<std::string> subtitle{};
  std::vector<Layer> layers{};
  std::vector<OverlayMeta> overlays{};
  std::vector<AspectSummary> aspect_summary{};
  std::vector<UranianGroup> uranian_groups{};
  std::vector<gr::GrTrigger> gr_triggers{};
  std::vector<float> spectrum{};   // harmonics 1 … 32 once a harmonic n ≥ 2 is applied
  std::array<float, 4> angles{};  // ascendant, midheaven, descendant, imum coeli
  float latitude = 0.0f;          // degrees, north positive
  float longitude = 0.0f;         // degrees, east positive
  std::uint32_t harmonic = 1;
  std::uint64_t elapsed_ms = 0;

  // Every text and list duplicated: transforming or dropping the copy leaves
  // this model as it was.
  RenderModel clone() const { return *this; }

  bool operator==(const RenderModel&) const = default;
};

// Largest orb an aspect line is measured against: 8° conjunction and
// opposition, 7° trine and square, 5° sextile, 3° every other key.
float aspect_max_orb(std::string_view aspect);

// 1 − min(|orb| ÷ maximum orb, 1), raised to at least 0.25: an aspect at
// three quarters of its orb or beyond still draws at a quarter strength.
float aspect_line_strength(std::string_view aspect, float orb);

// The subtitle of a chart without a birthplace label:
// "{:04}-{:02}-{:02} · lat {:+.2}° · lon {:+.2}°" of the civil birth date and
// the place in degrees, for example "1990-05-17 · lat -12.05° · lon -77.04°".
std::string coordinate_subtitle(std::int32_t year, std::uint8_t month, std::uint8_t day,
                                double latitude_deg, double longitude_deg);

// The model's subtitle: the birthplace label when there is one, else the
// coordinate subtitle.
std::string model_subtitle(const std::optional<std::string>& birthplace, std::int32_t year,
                           std::uint8_t month, std::uint8_t day, double latitude_deg,
                           double longitude_deg);

}  // namespace velmor_render
