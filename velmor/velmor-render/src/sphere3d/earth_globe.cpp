// The small Earth at the centre of the celestial sphere: where the observer
// stands and which side the Sun lights.

#include <algorithm>
#include <cmath>
#include <optional>

#include "sphere3d/detail/earth_side.hpp"
#include "sphere3d/detail/vec_ops.hpp"
#include "velmor_render/sphere3d/earth.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_render::sphere3d::earth {

using draw::DrawCommand;
using draw::Rgba;
using detail::with_alpha;

namespace {

// Coarse outlines, a dozen or two points each: enough to tell the continents
// apart on a globe a few dozen pixels wide.
constexpr std::pair<float, float> kAfrica[] = {
    {35, -6}, {37, 10}, {33, 22},  {31, 32},   {12, 43},  {11, 51},  {-4, 40},   {-26, 33},
    {-34, 26}, {-34, 19}, {-18, 12}, {0, 9}, {5, -4}, {11, -15}, {21, -17}, {28, -13}};
constexpr std::pair<float, float> kSouthAmerica[] = {
    {12, -72}, {11, -61}, {5, -52}, {-5, -35}, {-23, -43}, {-34, -54}, {-52, -69},
    {-55, -67}, {-42, -74}, {-18, -70}, {-5, -81}, {2, -79}, {8, -77}};
constexpr std::pair<float, float> kNorthAmerica[] = {
    {70, -160}, {71, -125}, {68, -95}, {63, -78}, {47, -53}, {45, -67}, {30, -81},
    {25, -81}, {20, -97}, {23, -110}, {34, -120}, {48, -125}, {60, -148}};
constexpr std::pair<float, float> kEurasia[] = {
    {36, -9}, {43, -9}, {58, 5}, {71, 26}, {73, 80}, {73, 140}, {66, 180}, {53, 141}, {40, 130}, {30, 122},
    {22, 110}, {9, 105}, {8, 77}, {21, 72}, {25, 57}, {13, 45}, {30, 33}, {41, 28}, {38, 15}, {40, 0}};
constexpr std::pair<float, float> kAustralia[] = {
    {-11, 131}, {-12, 142}, {-25, 153}, {-38, 147}, {-35, 138}, {-32, 116}, {-22, 114}, {-14, 127}};
constexpr std::pair<float, float> kAntarctica[] = {
    {-72, -180}, {-70, -120}, {-73, -60}, {-70, 0}, {-73, 60}, {-70, 120}, {-72, 170}};

// The first natal Bodies glyph keyed "sun", in layer and glyph order.
std::optional<float> sun_longitude(const RenderModel& model) {
  for (const Layer& layer : model.layers) {
    if (layer.kind != LayerKind::Bodies || layer.source != "natal") continue;
    for (const Glyph& g : layer.glyphs) {
      if (g.key == "sun") return g.longitude;
    }
  }
  return std::nullopt;
}

}  // namespace

const std::array<Continent, 6> CONTINENTS = {{
    {"Africa", kAfrica},
    {"South America", kSouthAmerica},
    {"North America", kNorthAmerica},
    {"Eurasia", kEurasia},
    {"Australia", kAustralia},
    {"Antarctica", kAntarctica},
}};

void add_inner_earth(DepthList& list, const Camera& camera, const RenderModel& model, const SphereOpts& opts) {
  const palette::Palette& pal = opts.palette;
  const bool dark = pal.dark;
  const float size = opts.size;
  const float eps = opts.obliquity * detail::kDegToRad;
  const float globe_r = kEarthScale * camera.radius;

  // T = RAMC − λg [deg]: a place of longitude L stands at right ascension L + T.
  const float mc = model.angles[1] * detail::kDegToRad;
  const float ramc_deg = std::atan2(std::sin(mc) * std::cos(eps), std::cos(mc)) / detail::kDegToRad;
  const float turn = ramc_deg - model.longitude;

  const std::optional<float> sun_lon = sun_longitude(model);
  std::optional<Vec3> sun;
  if (sun_lon) {
    const float l = *sun_lon * detail::kDegToRad;
    sun = Vec3{std::cos(l), std::sin(l), 0.0f};
  }

  // 1. The disc.
  const Rgba disc = dark ? Rgba{0.1f, 0.21f, 0.39f, 0.55f} : Rgba{0.58f, 0.72f, 0.86f, 0.55f};
  list.emplace_back(-0.95f, DrawCommand::Circle{.cx = camera.centre_x, .cy = camera.centre_y, .r = globe_r,
                                                .stroke_width = 0.8f, .stroke = with_alpha(pal.fallback, 0.3f),
                                                .fill = disc});

  // 2. The sunlit glow: ten stacked discs toward the subsolar point.
  if (sun) {
    const auto g = camera.project(detail::scale(*sun, kEarthScale));
    const float facing = std::clamp(0.5f + 0.5f * camera.project(*sun).depth, 0.0f, 1.0f);
    const Rgba glow = dark ? Rgba{0.4f, 0.6f, 0.85f, 1.0f} : Rgba{1.0f, 0.98f, 0.88f, 1.0f};
    for (int k = 0; k < 10; ++k) {
      const float f = static_cast<float>(k) / 9.0f;
      list.emplace_back(-0.93f + 0.04f * f,
                        DrawCommand::Circle{.cx = g.x, .cy = g.y, .r = globe_r * (1.0f - 0.92f * f),
                                            .stroke_width = 0.0f, .stroke = std::nullopt,
                                            .fill = with_alpha(glow, 0.07f * facing)});
    }
  }

  // 3. The equator, 72 points 5° apart from right ascension T.
  layers::add_loop(list, camera, equator_points(StepRange(0, 72), -eps, turn), with_alpha(pal.fallback, 0.2f), 0.5f);

  // 4. The terminator: the great circle perpendicular to the Sun.
  if (sun) {
    layers::add_loop(list, camera, scaled_copy(layers::great_circle_perp(*sun, 72)), with_alpha(pal.axis, 0.45f),
                     0.7f);
  }

  // 5. The continents, each drawn whole at its mean depth.
  for (const Continent& c : CONTINENTS) {
    Vec3 point_sum{};
    float depth_sum = 0.0f;
    const std::vector<Vec3> points = outline_points(c.lat_lon, -eps, turn);
    std::vector<std::pair<float, float>> screen = project_points(points, camera, point_sum, depth_sum);
    const float m = static_cast<float>(std::max<std::size_t>(points.size(), 1));
    const bool night = detail::night_side(detail::divide(point_sum, m), sun);
    const Rgba colour = night ? (dark ? Rgba{0.13f, 0.25f, 0.19f, 1.0f} : Rgba{0.4f, 0.5f, 0.4f, 1.0f})
                              : (dark ? Rgba{0.38f, 0.6f, 0.34f, 1.0f} : Rgba{0.52f, 0.66f, 0.4f, 1.0f});
    const float key = depth_sum / m;
    const float h = depth_alpha(key);
    list.emplace_back(key, DrawCommand::Polygon{.points = std::move(screen), .stroke_width = 0.7f,
                                                .fill = with_alpha(colour, 0.62f * h), .stroke = with_alpha(colour, h)});
  }

  // 6. The observer, under the zenith at right ascension RAMC.
  const std::pair<float, float> place[] = {{model.latitude, model.longitude}};
  const Vec3 o = outline_points(place, -eps, turn).front();
  const auto p = camera.project(o);
  const float v = pal.sun.a * depth_alpha(p.depth);
  const float fill = sun && detail::dot(o, *sun) <= 0.0f ? 0.15f : 0.6f;
  list.emplace_back(p.depth + 0.01f,
                    DrawCommand::Circle{.cx = p.x, .cy = p.y, .r = 0.0075f * size, .stroke_width = 1.2f,
                                        .stroke = with_alpha(pal.sun, v), .fill = with_alpha(pal.sun, fill * v)});
}

}  // namespace velmor_render::sphere3d::earth
