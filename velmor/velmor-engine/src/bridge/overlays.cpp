// The natal layers, dignity marks and the shared aspect table.

#include "velmor_engine/bridge/overlays.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <unordered_map>

#include <fmt/format.h>

#include "bridge/placement_keys.hpp"
#include "platform_base/stable_order.hpp"
#include "velmor_engine/dignity.hpp"
#include "velmor_render/math.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

using velmor_astrology::aspect::AspectKind;
using velmor_render::Geometry;
using velmor_render::Glyph;
using velmor_render::Layer;
using velmor_render::LayerKind;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Converts in double and narrows last. The result is not folded into a range: π/2 gives 90, −π/2
// gives −90.
float degrees(double radians) { return static_cast<float>(radians * kDegreesPerRadian); }

// By body index (velmor_sky::body::Body).
constexpr std::array<std::string_view, velmor_sky::body::kBodyCount> kRenderKeys = {
    "sun",        "moon",   "mercury", "venus",  "mars",   "jupiter", "saturn", "uranus",
    "neptune",    "pluto",  "north_node", "north_node", "lilith", "lilith", "ceres", "pallas",
    "juno",       "vesta",  "chiron",  "chiron", "chiron", "chiron",
};

// By aspect kind index.
constexpr std::array<std::string_view, velmor_astrology::aspect::kAspectKindCount> kAspectKeys = {
    "conjunction",  "opposition",  "trine",          "square",   "sextile",    "quincunx",
    "semi_sextile", "semi_square", "sesquiquadrate", "quintile", "biquintile", "septile",
};

// In zodiac order, so that the index is the longitude in degrees divided by 30 and rounded down.
constexpr std::array<std::string_view, 12> kSignKeys = {
    "aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio", "sagittarius", "capricorn",
    "aquarius", "pisces",
};

std::string render_key_text(velmor_sky::body::Body body) { return std::string(render_key(body)); }

// Natal rows carry a value here, while cross-chart rows leave the field empty.
std::optional<bool> applying_of(bool applying) { return applying; }

}  // namespace

// The key is not unique to a body: both node bodies give "north_node" and both Liliths give
// "lilith". An index past the table gives "chiron" instead of reading out of bounds.
std::string_view render_key(velmor_sky::body::Body body) {
  const auto i = static_cast<std::size_t>(body);
  return i < kRenderKeys.size() ? kRenderKeys[i] : std::string_view("chiron");
}

std::string_view aspect_key(AspectKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kAspectKeys.size() ? kAspectKeys[i] : std::string_view("conjunction");
}

// The modulo keeps any index inside the table: 12 wraps to "aries" and 13 to "taurus".
std::string_view sign_key(std::size_t sign_index) { return kSignKeys[sign_index % kSignKeys.size()]; }

// Divides the normalised longitude into 30° signs: 95 / 30 is about 3.17, index 3, "cancer".
std::string_view sign_key_of_degrees(float longitude) {
  const float index = velmor_render::math::normalize_degrees(longitude) / 30.0f;
  // Written as a negated test so that NaN is caught too; converting NaN or a negative float to
  // size_t is undefined.
  if (!(index >= 0.0f)) return kSignKeys[0];
  return sign_key(static_cast<std::size_t>(index));
}

// Overwrites the orb of each kind in all_kinds() with its default times the factor, so 0.5 halves
// them. A negative or NaN factor counts as 0.
velmor_astrology::aspect::OrbTable build_orb_table(double orb_factor) {
  const double f = orb_factor >= 0.0 ? orb_factor : 0.0;  // NaN fails the test too
  velmor_astrology::aspect::OrbTable table = velmor_astrology::aspect::OrbTable::modern_western();
  for (AspectKind kind : velmor_astrology::aspect::all_kinds()) {
    table.set_orb(kind, velmor_astrology::aspect::default_orb(kind) * f);
  }
  return table;
}

// Builds the four natal layers from the computed chart, in the order signs, houses, bodies, aspect
// lines. The aspects are drawn as given, so the caller must filter them first. Dignity marks and
// the aspect table are added to the model by separate calls afterwards.
velmor_render::RenderModel build_render_model(const velmor_model::Chart& chart,
                                              const velmor_astrology::chart::NatalChart& natal,
                                              std::span<const velmor_astrology::aspect::Aspect> aspects,
                                              std::chrono::steady_clock::time_point start) {
  velmor_render::RenderModel model;
  const platform_ulid::Ulid id = chart.id.ulid();
  // The cast must come before the shift, since shifting a 64-bit value by 64 is undefined. The
  // high half fills the upper 64 bits and the low half the lower ones.
  model.chart_id = (static_cast<unsigned __int128>(id.high()) << 64) | id.low();
  model.chart_kind = chart.kind;
  model.title = chart.label;
  const velmor_model::StoredBirthData& b = chart.birth_data;
  // The casts would cut off larger values; in compose, the natal computation has already rejected
  // a month or day above 255.
  model.subtitle = velmor_render::model_subtitle(b.birthplace_label, b.year, static_cast<std::uint8_t>(b.month),
                                                 static_cast<std::uint8_t>(b.day), b.latitude_deg, b.longitude_deg);

  Layer signs{Geometry{Geometry::Cusps{}}, "natal", {}, 1.0f, 0, LayerKind::Signs};
  // This reference, like house_cusps, marks and segments below, points into its layer's geometry
  // and must not be used once the layer is moved into the model.
  auto& sign_cusps = std::get<Geometry::Cusps>(signs.geometry.value).longitudes;
  for (std::size_t i = 0; i < 12; ++i) {
    sign_cusps.push_back(30.0f * static_cast<float>(i));
    // The cusp is at the start of the sign and the glyph at its middle: for taurus, i = 1, they
    // are at 30° and 45°.
    signs.glyphs.push_back(Glyph{std::string(kSignKeys[i]), {}, {}, 30.0f * static_cast<float>(i) + 15.0f, {}, false});
  }

  Layer houses{Geometry{Geometry::Cusps{}}, "natal", {}, 0.86f, 1, LayerKind::Houses};
  auto& house_cusps = std::get<Geometry::Cusps>(houses.geometry.value).longitudes;
  for (std::size_t n = 1; n <= 12; ++n) {
    const float cusp = degrees(natal.houses.cusps[n - 1]);
    house_cusps.push_back(cusp);
    // Houses are numbered from 1 while the cusps array starts at 0. The glyph sits 4° past its
    // cusp, so a cusp at 100° puts it at 104°.
    houses.glyphs.push_back(Glyph{fmt::format("h{}", n), {}, {}, cusp + 4.0f, static_cast<std::uint8_t>(n), false});
  }

  Layer bodies{Geometry{Geometry::Points{}}, "natal", {}, 0.72f, 2, LayerKind::Bodies};
  auto& marks = std::get<Geometry::Points>(bodies.geometry.value).marks;
  for (std::size_t i = 0; i < natal.placements.size(); ++i) {
    const velmor_astrology::placement::BodyPlacement& p = natal.placements[i];
    const float lon = degrees(p.longitude);
    // Taken by placement index, not by body: the south node shares the body of the north node, and
    // only its position tells the two apart.
    const std::string key = detail::placement_key(natal, i);
    marks.push_back(velmor_render::PointMark{detail::placement_name(natal, i), key, lon});
    // The note shows degrees inside the sign with one decimal. A negative speed, which is
    // retrograde motion, sets the last flag.
    bodies.glyphs.push_back(
        Glyph{key, fmt::format("{:.1f}°", p.within_sign * kDegreesPerRadian), {}, lon, p.house, p.speed < 0.0});
  }

  Layer lines{Geometry{Geometry::Lines{}}, "natal", {}, 0.58f, 3, LayerKind::Aspects};
  auto& segments = std::get<Geometry::Lines>(lines.geometry.value).segments;
  // Runs parallel to aspects, so index i means the same aspect in both. The two end pointers are
  // set together or stay null together.
  const std::vector<detail::AspectEnds> ends = detail::aspect_ends(natal, aspects);
  for (std::size_t i = 0; i < aspects.size(); ++i) {
    if (!ends[i].a || !ends[i].b) continue;  // the row still goes into the aspect table
    const std::string_view key = aspect_key(aspects[i].kind);
    // The library's orb carries a sign; the strength and the stored value use only its size.
    const float orb = static_cast<float>(std::fabs(aspects[i].orb));
    segments.push_back(velmor_render::LineSeg{std::string(key), ends[i].key_a, ends[i].key_b,
                                              degrees(ends[i].a->longitude), degrees(ends[i].b->longitude),
                                              velmor_render::aspect_line_strength(key, orb), orb});
  }

  model.layers = {std::move(signs), std::move(houses), std::move(bodies), std::move(lines)};
  // The order is ascendant, midheaven, descendant, imum coeli.
  model.angles = {degrees(natal.ascendant.longitude), degrees(natal.midheaven.longitude),
                  degrees(natal.descendant.longitude), degrees(natal.imum_coeli.longitude)};
  model.latitude = static_cast<float>(b.latitude_deg);
  model.longitude = static_cast<float>(b.longitude_deg);
  model.harmonic = 1;
  // Covers the time up to this point; compose writes the field again once the overlays are in.
  model.elapsed_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  return model;
}

// Collects the marks by render key first, then writes them to the glyphs with that key. The model
// must already hold its natal bodies layer, or nothing is marked.
void annotate_dignities(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model) {
  std::unordered_map<std::string_view, std::string_view> marks;
  for (const velmor_astrology::placement::BodyPlacement& p : natal.placements) {
    // floor(λ° / 30) limited to 0 … 255, then taken modulo 12 by the table.
    const double sign = std::floor(p.longitude * kDegreesPerRadian / 30.0);
    // The limits come before the cast because converting a double outside the range of uint8_t is
    // undefined. NaN fails both comparisons and gives 0. A longitude of 125° gives floor(4.17) =
    // 4.
    const auto index = static_cast<std::uint8_t>(sign >= 255.0 ? 255.0 : (sign > 0.0 ? sign : 0.0));
    const Dignity d = dignity::essential_dignity(static_cast<std::uint8_t>(p.body), index);
    if (const auto mark = dignity::dignity_mark(d)) marks[render_key(p.body)] = *mark;
  }
  for (Layer& layer : model.layers) {
    // Body glyphs from other sources can share these keys, so the source is tested as well as the
    // kind.
    if (layer.source != "natal" || layer.kind != LayerKind::Bodies) continue;
    for (Glyph& glyph : layer.glyphs) {
      // Replaces the degree text set by build_render_model; glyphs without a mark keep theirs.
      if (const auto it = marks.find(glyph.key); it != marks.end()) glyph.note = std::string(it->second);
    }
  }
}

// Adds a row for each aspect, including those without placed ends, which carry the plain body
// keys. Using aspect_ends here as for the lines gives a row and its line the same names.
void populate_natal_aspect_summary(const velmor_astrology::chart::NatalChart& natal,
                                   std::span<const velmor_astrology::aspect::Aspect> aspects,
                                   velmor_render::RenderModel& model) {
  const std::vector<detail::AspectEnds> ends = detail::aspect_ends(natal, aspects);
  for (std::size_t i = 0; i < aspects.size(); ++i) {
    const velmor_astrology::aspect::Aspect& a = aspects[i];
    model.aspect_summary.push_back(velmor_render::AspectSummary{"natal", ends[i].key_a, ends[i].key_b,
                                                                std::string(aspect_key(a.kind)), std::fabs(a.orb),
                                                                applying_of(a.applying)});
  }
  sort_aspect_summary(model.aspect_summary);
}

// Rows name their ends by body alone, without the placement search used for natal aspects. The
// applying field stays empty.
void populate_cross_aspect_summary(std::span<const velmor_astrology::synastry::SynastryAspect> aspects,
                                   std::string_view source, velmor_render::RenderModel& model) {
  for (const velmor_astrology::synastry::SynastryAspect& a : aspects) {
    model.aspect_summary.push_back(velmor_render::AspectSummary{std::string(source), render_key_text(a.body_a),
                                                                render_key_text(a.body_b),
                                                                std::string(aspect_key(a.kind)), std::fabs(a.orb),
                                                                std::nullopt});
  }
  // Sorts the whole table, so the new rows are merged among those already there.
  sort_aspect_summary(model.aspect_summary);
}

void push_overlay_meta(velmor_render::RenderModel& model, std::string_view key, std::string label) {
  model.overlays.push_back(velmor_render::OverlayMeta{std::string(key), std::move(label)});
}

// Puts the tightest orb first and breaks ties by source, first body, second body and aspect, so
// the order does not depend on which overlay was added first.
void sort_aspect_summary(std::vector<velmor_render::AspectSummary>& rows) {
  // A NaN orb ties with everything, which no strict weak order allows, so a
  // guarded insertion sort (stable, and safe with any comparator) does the
  // work; tables hold tens of rows, a few hundred with every overlay on.
  const auto before = [](const velmor_render::AspectSummary& a, const velmor_render::AspectSummary& b) {
    // Two "less than" tests instead of "not equal" let a NaN orb fall through to the text fields.
    if (a.orb < b.orb) return true;
    if (b.orb < a.orb) return false;
    if (a.source != b.source) return a.source < b.source;
    if (a.body_a != b.body_a) return a.body_a < b.body_a;
    if (a.body_b != b.body_b) return a.body_b < b.body_b;
    return a.aspect < b.aspect;
  };
  platform_base::stable_insertion_sort(std::span(rows), before);
}

}  // namespace velmor_engine::bridge::overlays
