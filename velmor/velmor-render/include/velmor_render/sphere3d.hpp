#pragma once
// velmor_render::sphere3d — points on the unit sphere for the celestial-sphere views.
// Coordinates and angles are 32-bit floats; degrees become radians by × 0.017453292.
//
//   Vec3                          a point or direction: x to (0°, 0°), y to (90°, 0°), z to the pole
//   direction(a, d)               (cos a cos d, sin a cos d, sin d) of a longitude and latitude [deg]
//   rotate_x(p, e)                p turned about x by e [rad]: (x, y cos e − z sin e, y sin e + z cos e)
//   rotated_copy(points, e)       every point turned about x by e
//   constellation_points(ad, e)   the directions of (RA, dec) pairs [deg], turned about x by e
//   ring_points(n)                n points of the equator, first at 0°
//   meridian_points(λ, n)         n points of the great circle through both poles at λ [deg]
//   parallel_points(β, n)         n points of the small circle at latitude β [deg]
//   Camera / Camera::project      orthographic view: turn about z, tilt, scale; screen y grows down
//   Camera::of_view(view, size)   the camera of a square drawing of side size [px]
//   SphereView, SphereOpts        the view angles and the drawing options (SphereOpts{} is the default)
//   depth_alpha(d), dim(c, d)     opacity of depth d: 0.3 at the back, 0.65 on the limb, 1 in front
//   equatorial_to_sphere(v, ε)    an equatorial direction in the ecliptic sphere frame
//   DepthList                     (depth key, command) pairs in push order; larger keys paint later
//
// The samplers step by 360°/n from angle 0 and never repeat the first point.
// Each also comes as an index-range form: point i of a caller's range with the
// angle still divided by n (a closed ring of n points is the range 0..n), and
// the circle's cosine and sine given by the caller (meridian: a = cos λ,
// b = sin λ; parallel: r = cos β, h = sin β). The short forms are these over 0..n.

#include <cstdint>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "velmor_render/draw.hpp"
#include "velmor_render/palette.hpp"

namespace velmor_render::sphere3d {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  bool operator==(const Vec3&) const = default;
};

// Indices i of a sampler, with i / n the fraction of the turn.
using IndexRange = std::ranges::iota_view<std::uint32_t, std::uint32_t>;

Vec3 direction(float a_deg, float d_deg);
Vec3 rotate_x(Vec3 p, float e);
std::vector<Vec3> rotated_copy(std::span<const Vec3> points, float e);
// Pairs are (right ascension, declination) [deg], right ascension first.
std::vector<Vec3> constellation_points(std::span<const std::pair<float, float>> ra_dec, float e);

// (cos t, sin t, 0), t = i/n × 360°.
std::vector<Vec3> ring_points(std::uint32_t n);
std::vector<Vec3> ring_points(std::uint32_t n, IndexRange range);
// (a cos t, b cos t, sin t), t = 2π i/n.
std::vector<Vec3> meridian_points(float longitude_deg, std::uint32_t n);
std::vector<Vec3> meridian_points(std::uint32_t n, IndexRange range, float a, float b);
// (r cos t, r sin t, h), t = i/n × 360°.
std::vector<Vec3> parallel_points(float latitude_deg, std::uint32_t n);
std::vector<Vec3> parallel_points(std::uint32_t n, IndexRange range, float r, float h);

// The viewer's place [deg]: yaw turns the globe about the ecliptic pole, pitch
// tilts it. At (0, 0) the viewer looks down on the north ecliptic pole with
// longitude 0° to the right and 90° up; a negative pitch brings the north pole
// toward the top of the picture.
struct SphereView {
  float yaw = 0.0f;
  float pitch = 0.0f;
  bool operator==(const SphereView&) const = default;
};

// What the celestial sphere draws. The chart area sets size and palette
// (dark or light with the theme) and keeps the rest.
struct SphereOpts {
  float size = 600.0f;          // side of the square drawing [px]
  float obliquity = 23.4393f;   // ε [deg], the J2000 mean obliquity to 0.0001°
  palette::Palette palette = palette::Palette::dark_palette();  // its dark flag picks the fixed colours
  bool show_grid = true;            // ecliptic meridians and parallels
  bool show_equator = true;         // celestial equator and polar axis
  bool show_bodies = true;          // natal bodies and topocentric positions
  bool show_signs = true;           // sign boundaries and labels
  bool show_horizon = true;         // horizon, local meridian, zenith and nadir
  bool show_milky_way = true;       // Milky Way glow and background stars
  bool show_earth = true;           // the small Earth at the centre
  bool show_constellations = true;  // constellation figures and names
  bool operator==(const SphereOpts&) const = default;
};

// The view's seven numbers: sines and cosines of yaw ψ and pitch θ, the screen
// centre and the sphere's radius on screen [px].
struct Camera {
  float sin_yaw = 0.0f, cos_yaw = 1.0f, sin_pitch = 0.0f, cos_pitch = 1.0f;
  float centre_x = 0.0f, centre_y = 0.0f, radius = 1.0f;

  struct Projected {
    float x, y;   // screen position [px]
    float depth;  // +1 faces the viewer, −1 the far side
  };
  // u = x sin ψ + y cos ψ; screen (cx + R(x cos ψ − y sin ψ), cy − R(u cos θ − z sin θ)); depth u sin θ + z cos θ.
  Projected project(Vec3 p) const;

  // Sines and cosines of yaw and pitch (degrees × 0.017453292), centre at
  // 0.5 size, radius R = 0.36 size.
  static Camera of_view(const SphereView& view, float size);
};

// clamp((d + 1) / 2, 0, 1) × 0.7 + 0.3.
float depth_alpha(float d);
// c with its alpha multiplied by depth_alpha(d).
draw::Rgba dim(draw::Rgba c, float d);

// v turned about x by −ε [rad]: (x, y cos ε + z sin ε, −y sin ε + z cos ε);
// the north celestial pole becomes (0, sin ε, cos ε).
Vec3 equatorial_to_sphere(Vec3 v, float obliquity_rad);

using DepthList = std::vector<std::pair<float, draw::DrawCommand>>;

}  // namespace velmor_render::sphere3d
