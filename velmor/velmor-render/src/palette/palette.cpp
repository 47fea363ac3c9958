// The palette tables. Sign colours are not stored: each sign has a hue, a
// saturation and two lightness values, turned into RGB for the palette's mode.

#include "velmor_render/palette.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor_render::palette {

namespace {

constexpr Rgba c(float r, float g, float b, float a) { return Rgba{r, g, b, a}; }

// Writes the thirty colours in field order.
void fill(Palette& p, const std::array<Rgba, 30>& v) {
  // The position in this list is the only link between a table entry and its field: v[0] goes to
  // base_red, v[18] to conjunction, v[29] to fallback. Reordering it without reordering all three
  // tables would swap colours with no compile error.
  Rgba* fields[30] = {&p.base_red,    &p.base_green, &p.base_gold,    &p.base_blue,   &p.sun,
                      &p.moon,        &p.mercury,    &p.venus,        &p.mars,        &p.jupiter,
                      &p.saturn,      &p.uranus,     &p.neptune,      &p.pluto,       &p.chiron,
                      &p.north_node,  &p.south_node, &p.lilith,       &p.conjunction, &p.sextile,
                      &p.square,      &p.trine,      &p.opposition,   &p.minor_aspect, &p.ring,
                      &p.house_line,  &p.axis,       &p.background,   &p.ink,         &p.fallback};
  for (std::size_t i = 0; i < 30; ++i) *fields[i] = v[i];
}

// Read left to right, two colours a row, in the order of the pointer list in fill. Entries 18 to
// 25, from conjunction to house_line, carry an alpha below 1; the rest are opaque. The array size
// is fixed, so a dropped entry still compiles: later colours shift up one field and the last is
// merely value-initialised.
const std::array<Rgba, 30> kDark = {
    c(0.9076f, 0.3725f, 0.2524f, 1), c(0.448f, 0.672f, 0.288f, 1),
    c(0.9048f, 0.8069f, 0.4152f, 1), c(0.2944f, 0.58f, 0.8656f, 1),
    c(0.9696f, 0.7948f, 0.2704f, 1), c(0.8125f, 0.8375f, 0.8875f, 1),
    c(0.468f, 0.772f, 0.5693f, 1),   c(0.865f, 0.535f, 0.7f, 1),
    c(0.901f, 0.2926f, 0.199f, 1),   c(0.8936f, 0.693f, 0.3464f, 1),
    c(0.6f, 0.4933f, 0.4f, 1),       c(0.373f, 0.7435f, 0.867f, 1),
    c(0.473f, 0.5665f, 0.847f, 1),   c(0.51f, 0.27f, 0.63f, 1),
    c(0.6175f, 0.685f, 0.415f, 1),   c(0.805f, 0.7175f, 0.595f, 1),
    c(0.54f, 0.465f, 0.36f, 1),      c(0.58f, 0.22f, 0.52f, 1),
    c(0.895f, 0.83f, 0.505f, 0.85f), c(0.392f, 0.734f, 0.848f, 0.75f),
    c(0.895f, 0.349f, 0.265f, 0.85f), c(0.3025f, 0.7975f, 0.4675f, 0.8f),
    c(0.6897f, 0.411f, 0.829f, 0.85f), c(0.46f, 0.52f, 0.64f, 0.55f),
    c(0.8196f, 0.7932f, 0.7404f, 0.85f), c(0.604f, 0.568f, 0.496f, 0.6f),
    c(0.9825f, 0.8717f, 0.3175f, 1), c(0.0767f, 0.072f, 0.128f, 1),
    c(0.838f, 0.88f, 0.922f, 1),     c(0.4876f, 0.5646f, 0.6724f, 1),
};

const std::array<Rgba, 30> kLight = {
    c(0.693f, 0.2471f, 0.147f, 1),   c(0.2775f, 0.435f, 0.165f, 1),
    c(0.651f, 0.5586f, 0.189f, 1),   c(0.152f, 0.38f, 0.608f, 1),
    c(0.8325f, 0.552f, 0.0675f, 1),  c(0.351f, 0.417f, 0.549f, 1),
    c(0.198f, 0.522f, 0.306f, 1),    c(0.6975f, 0.2025f, 0.45f, 1),
    c(0.7f, 0.18f, 0.1f, 1),         c(0.7224f, 0.5006f, 0.1176f, 1),
    c(0.375f, 0.295f, 0.225f, 1),    c(0.14f, 0.53f, 0.66f, 1),
    c(0.189f, 0.3045f, 0.651f, 1),   c(0.345f, 0.165f, 0.435f, 1),
    c(0.406f, 0.462f, 0.238f, 1),    c(0.6525f, 0.4837f, 0.2475f, 1),
    c(0.36f, 0.31f, 0.24f, 1),       c(0.45f, 0.15f, 0.4f, 1),
    c(0.646f, 0.513f, 0.114f, 0.95f), c(0.126f, 0.477f, 0.594f, 0.9f),
    c(0.684f, 0.1571f, 0.076f, 0.95f), c(0.128f, 0.512f, 0.256f, 0.92f),
    c(0.48f, 0.16f, 0.64f, 0.95f),   c(0.266f, 0.342f, 0.494f, 0.75f),
    c(0.336f, 0.2987f, 0.224f, 0.95f), c(0.368f, 0.336f, 0.272f, 0.8f),
    c(0.722f, 0.4712f, 0.038f, 1),   c(0.9775f, 0.9725f, 0.9625f, 1),
    c(0.207f, 0.18f, 0.153f, 1),     c(0.448f, 0.4f, 0.352f, 1),
};

const std::array<Rgba, 30> kPrint = {
    c(0.693f, 0.2471f, 0.147f, 1),   c(0.2775f, 0.435f, 0.165f, 1),
    c(0.4957f, 0.4254f, 0.1439f, 1), c(0.152f, 0.38f, 0.608f, 1),
    c(0.6063f, 0.402f, 0.0492f, 1),  c(0.351f, 0.417f, 0.549f, 1),
    c(0.1901f, 0.5011f, 0.2937f, 1), c(0.6975f, 0.2025f, 0.45f, 1),
    c(0.7f, 0.18f, 0.1f, 1),         c(0.5833f, 0.4043f, 0.095f, 1),
    c(0.375f, 0.295f, 0.225f, 1),    c(0.1288f, 0.4877f, 0.6073f, 1),
    c(0.189f, 0.3045f, 0.651f, 1),   c(0.345f, 0.165f, 0.435f, 1),
    c(0.393f, 0.4472f, 0.2304f, 1),  c(0.5453f, 0.4043f, 0.2068f, 1),
    c(0.36f, 0.31f, 0.24f, 1),       c(0.45f, 0.15f, 0.4f, 1),
    c(0.5294f, 0.4204f, 0.0934f, 0.95f), c(0.126f, 0.477f, 0.594f, 0.92f),
    c(0.684f, 0.1571f, 0.076f, 0.95f), c(0.128f, 0.512f, 0.256f, 0.92f),
    c(0.48f, 0.16f, 0.64f, 0.95f),   c(0.266f, 0.342f, 0.494f, 0.92f),
    c(0.336f, 0.2987f, 0.224f, 0.95f), c(0.368f, 0.336f, 0.272f, 0.92f),
    c(0.6148f, 0.4012f, 0.0324f, 1), c(1, 1, 1, 1),
    c(0, 0, 0, 1),                   c(0.3f, 0.3f, 0.3f, 1),
};

// Saturation and lightness are fractions from 0 to 1. Only lightness varies with the mode, so a
// sign keeps its hue and saturation in every palette.
struct SignHsl {
  std::string_view key;
  float hue;  // degrees
  float saturation;
  float light_on_dark;
  float light_on_light;
};

// In zodiac order, so that house(n) can index it.
constexpr SignHsl kSigns[12] = {
    {"aries", 2, 0.78f, 0.60f, 0.46f},       {"taurus", 128, 0.45f, 0.52f, 0.36f},
    {"gemini", 50, 0.80f, 0.62f, 0.46f},     {"cancer", 205, 0.20f, 0.78f, 0.52f},
    {"leo", 38, 0.88f, 0.60f, 0.46f},        {"virgo", 235, 0.24f, 0.60f, 0.42f},
    {"libra", 330, 0.55f, 0.72f, 0.55f},     {"scorpio", 348, 0.62f, 0.50f, 0.38f},
    {"sagittarius", 275, 0.55f, 0.64f, 0.48f}, {"capricorn", 24, 0.42f, 0.44f, 0.32f},
    {"aquarius", 195, 0.74f, 0.62f, 0.46f},  {"pisces", 165, 0.50f, 0.58f, 0.42f},
};

// Chroma-and-sector HSL conversion in f32; hue in degrees.
Rgba hsl_to_rgb(float hue, float s, float l) {
  // Aries on dark (hue 2, s 0.78, l 0.60) gives chroma 0.78 * (1 - 0.2) = 0.624, hp 0.033 and x
  // about 0.021. Sector 0 with m = 0.6 - 0.312 = 0.288 then yields roughly (0.912, 0.309, 0.288).
  const float chroma = s * (1.0f - std::fabs(2.0f * l - 1.0f));
  // fmod folds a hue of 360 back to sector 0 but keeps the sign of a negative hue; the hues in
  // kSigns run from 2 to 348, so hp stays within 0 to 6.
  const float hp = std::fmod(hue / 360.0f * 6.0f, 6.0f);
  const float x = chroma * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  // Casting NaN to int is undefined behaviour, so a NaN hue is sent to sector 0 first.
  const int sector = std::isnan(hp) ? 0 : static_cast<int>(hp);
  float r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;
  }
  // Adding m to each channel centres the spread of chroma on the wanted lightness.
  const float m = l - chroma / 2.0f;
  return Rgba{std::clamp(r + m, 0.0f, 1.0f), std::clamp(g + m, 0.0f, 1.0f),
              std::clamp(b + m, 0.0f, 1.0f), 1.0f};
}

Rgba sign_colour(const Palette& p, const SignHsl& s) {
  float l = s.light_on_light;
  // Print is tested first, so it wins even if dark is also set. It darkens the light-mode value:
  // taurus goes from 0.36 to about 0.223. The floor of 0.18 lies below what the present table
  // gives, the lowest being capricorn at about 0.198, and guards darker entries.
  if (p.print) l = std::fmax(0.62f * s.light_on_light, 0.18f);
  else if (p.dark) l = s.light_on_dark;
  return hsl_to_rgb(s.hue, s.saturation, l);
}

}  // namespace

// Default construction yields the dark palette. The light and print factories start from it and
// overwrite all thirty colours, so they must also reset the dark flag themselves.
Palette::Palette() {
  fill(*this, kDark);
  dark = true;
}

Palette Palette::dark_palette() { return Palette(); }

Palette Palette::light_palette() {
  Palette p;
  fill(p, kLight);
  p.dark = false;
  return p;
}

Palette Palette::print_palette() {
  Palette p;
  fill(p, kPrint);
  // Clearing dark matters beyond the table: house_ring would otherwise return its dark-mode
  // colour.
  p.dark = false;
  p.print = true;
  return p;
}

Rgba Palette::sign(std::string_view key) const {
  // Mono is decided before the lookup, so even an unknown key gives ink rather than fallback.
  if (mono) return ink;
  for (const SignHsl& s : kSigns) {
    if (s.key == key) return sign_colour(*this, s);
  }
  return fallback;
}

Rgba Palette::house(std::uint32_t index) const {
  if (mono) return ink;
  // The index is zero-based and wraps: 0 and 12 both give aries, 13 gives taurus. The modulo also
  // keeps large values inside the table.
  return sign_colour(*this, kSigns[index % 12]);
}

Rgba Palette::planet(std::string_view key) const {
  // The pointers refer to this palette's own fields and the table is rebuilt on each call, so
  // colours changed after construction are picked up. It must not become static, or it would keep
  // pointing into the first palette that used it.
  const std::pair<std::string_view, const Rgba*> bodies[] = {
      {"sun", &sun},         {"moon", &moon},       {"mercury", &mercury},
      {"venus", &venus},     {"mars", &mars},       {"jupiter", &jupiter},
      {"saturn", &saturn},   {"uranus", &uranus},   {"neptune", &neptune},
      {"pluto", &pluto},     {"chiron", &chiron},   {"north_node", &north_node},
      {"south_node", &south_node}, {"lilith", &lilith},
  };
  for (const auto& [k, colour] : bodies) {
    if (k == key) return *colour;
  }
  return fallback;
}

Rgba Palette::aspect(std::string_view key) const {
  if (key == "conjunction") return conjunction;
  if (key == "sextile") return sextile;
  if (key == "square") return square;
  if (key == "trine") return trine;
  if (key == "opposition") return opposition;
  // Unlisted names count as minor aspects and do not get the fallback colour.
  return minor_aspect;
}

Rgba Palette::house_ring() const {
  if (mono) return ink;
  // The alpha is borrowed from house_line, so ring and house lines stay equally transparent: 0.6
  // in the dark table, 0.8 in the light one. Print uses the second colour, as its dark flag is
  // off.
  if (dark) return Rgba{0.415f, 0.685f, 0.64f, house_line.a};
  return Rgba{0.192f, 0.448f, 0.4053333f, house_line.a};
}

}  // namespace velmor_render::palette
