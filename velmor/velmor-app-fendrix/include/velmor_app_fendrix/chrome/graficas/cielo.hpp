#pragma once
// velmor_app_fendrix::chrome::graficas — the sky canvas: the observer's sky
// as a round all-sky map seen from below the zenith (or, turned over, the
// hemisphere below the horizon): equatorial grid, ecliptic, constellation
// figures, 26 named bright stars, horizon, altitude rings, compass, the ten
// sky-watch bodies, and the catalogue's stars painted on the GPU over it.
//
//   sky_canvas(model, theme, size, fill)   the view: the "computing" tile while
//                                          the astronomy state is absent, else
//                                          the nadir button over the canvas
//   BRIGHT_STARS, CONSTELLATION_FIGURES    the tables it draws
//
//   detail::equatorial_to_horizontal(α, δ, θ, φ)   altitude and azimuth [deg]
//   detail::ecliptic_to_equatorial(λ, ε)          right ascension and declination [deg]
//   detail::sky_disc(rect, zoom, pan, nadir)      centre and radius of the disc
//   detail::zenith_projection / nadir_projection / sky_project
//   detail::hour_circle_points(α), declination_circle_points(δ), ecliptic_points(ε)
//   detail::sky_label(scene, ts, x, y, text, size, colour)
//   detail::sky_polyline(scene, frame, points, width, colour)
//   detail::SkyPainter, StarPainter             the canvas node's two painters
//   detail::star_scissor(rect, W, H)             the stars' clip in target pixels
//   detail::fill_star_batch(batch, disc, stars[, escala])  the stars' squares into a GPU batch
//
// Angles in degrees unless named _rad; azimuth from north through east.
// Every colour reaches the scene as 8-bit RGBA.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_raster/gpu.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_theme/theme.hpp"
#include "platform_vector_scene/scene.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_canvas_fendrix/estrellas.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/sphere3d/layers.hpp"

namespace velmor_app_fendrix::chrome::graficas {

struct BrightStar {
  std::string_view name;
  float ra = 0.0f, dec = 0.0f;  // J2000 [deg]
  float mag = 0.0f;
};
// The brightest stars, brightest first.
extern const std::array<BrightStar, 26> BRIGHT_STARS;
// The stick figures the 2.5D sphere draws too.
inline const std::span<const velmor_render::sphere3d::layers::Constellation>& CONSTELLATION_FIGURES =
    velmor_render::sphere3d::layers::CONSTELLATIONS;

Vista sky_canvas(const model::Model& m, const fendrix_theme::Theme& theme, float size, bool fill);

namespace detail {

// The obliquity the ecliptic is drawn with, 23.4393°.
inline constexpr double kSkyObliquityRad = 0.4090929593627069;

struct Horizontal {
  double alt = 0.0, az = 0.0;
};
struct Equatorial {
  double ra = 0.0, dec = 0.0;
};
struct SkyPoint {
  double x = 0.0, y = 0.0;
};
struct SkyDisc {
  double cx = 0.0, cy = 0.0, r = 0.0;
  bool nadir = false;
};
// A disc and the instant's sky: what turns (α, δ) into a point.
struct SkyFrame {
  SkyDisc disc;
  double lst = 0.0, lat = 0.0;
};

// H = θ − α in [0, 360); a = asin(sin δ sin φ + cos δ cos φ cos H);
// A = atan2(sin H, sin φ cos H − tan δ cos φ) + 180 in [0, 360).
Horizontal equatorial_to_horizontal(double ra, double dec, double lst, double lat);
// α = atan2(cos ε sin λ, cos λ) in [0, 360), δ = asin(sin ε sin λ).
Equatorial ecliptic_to_equatorial(double lon, double eps_rad);

// c = (x + w/2 + pan.x, y + h/2 + pan.y), R = min(w, h) × 0.42 × zoom.
SkyDisc sky_disc(fendrix_compositor::PaintRect rect, double zoom, std::array<float, 2> pan, bool nadir);
// Above the horizon only: ρ = (90 − a) R / 90 at (c.x + ρ sin A, c.y − ρ cos A).
std::optional<SkyPoint> zenith_projection(double alt, double az, const SkyDisc& d);
// Below it only: ρ = (a + 90) R / 90 at (c.x − ρ sin A, c.y − ρ cos A), east on the left.
std::optional<SkyPoint> nadir_projection(double alt, double az, const SkyDisc& d);
// The disc's own projection.
std::optional<SkyPoint> sky_project(double alt, double az, const SkyDisc& d);
std::optional<SkyPoint> sky_project(const Equatorial& p, const SkyFrame& f);

// (α, 10k) for k = −8..8.
std::vector<Equatorial> hour_circle_points(double ra);
// (5k, δ) for k = 0..72.
std::vector<Equatorial> declination_circle_points(double dec);
// The ecliptic at λ = 2i, i = 0..180.
std::vector<Equatorial> ecliptic_points(double eps_rad);

// A label centred on (x, y): laid out at most W = characters × size wide,
// centred, its box's corner at (x − W/2, y − size/2).
void sky_label(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts, double x, double y,
               std::string_view text, float size, platform_vector_scene::Color colour);
// One straight segment between consecutive points both visible; a hidden
// point breaks the line.
void sky_polyline(platform_vector_scene::Scene& scene, const SkyFrame& frame, std::span<const Equatorial> points,
                  double width, platform_vector_scene::Color colour);

struct SkyBody {
  std::string key;  // "sun" … "pluto"
  double alt = 0.0, az = 0.0;
};
std::vector<SkyBody> sky_bodies(const astroview::AstroState& s);

// The vector drawing of the sky, items in paint order; records the painted
// rectangle into the slot first.
struct SkyPainter {
  std::vector<SkyBody> bodies;
  std::shared_ptr<model::Ranura<model::Rect4>> slot;
  double zoom = 1.0;
  double lst = 0.0, lat = 0.0;
  Color fg_muted, border, fg_text;  // snapped to 8 bits
  velmor_render::palette::Palette palette;
  std::array<float, 2> pan{};
  bool nadir = false;
  bool dark = true;
  void operator()(platform_vector_scene::Scene& scene, fendrix_text::Typesetter& ts,
                  fendrix_compositor::PaintRect rect) const;
};
SkyPainter sky_painter(const model::Model& m, const fendrix_theme::Theme& theme);

// The node's rectangle clipped to the W × H target, its corner rounded up to
// even pixels (the batch's scratch starts on even ones); none when empty.
std::optional<fendrix_raster::gpu::ScissorRect> star_scissor(fendrix_compositor::PaintRect rect, std::uint32_t width,
                                                             std::uint32_t height);

// The catalogue stars brighter than magnitude 9 on the disc's visible side
// into the batch, room made for all of them first; how many went in. The
// squares are escala times their size (the target's pixels per layout unit).
std::size_t fill_star_batch(fendrix_raster::gpu::GpuBatch& batch, const SkyDisc& disc,
                            std::span<const velmor_canvas_fendrix::estrellas::EstrellaHorizontal> stars,
                            float escala = 1.0f);

// The catalogue stars brighter than magnitude 9 on the visible side, one GPU
// batch composited over the target, clipped to the node; in the target's
// pixels (the pan, in layout units, scaled to them).
struct StarPainter {
  std::shared_ptr<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>> stars;
  double zoom = 1.0;
  std::array<float, 2> pan{};
  bool nadir = false;
  void operator()(const fendrix_compositor::GpuTarget& target, fendrix_compositor::PaintRect rect,
                  std::uint32_t width, std::uint32_t height) const;
};
StarPainter star_painter(const model::Model& m);

}  // namespace detail

}  // namespace velmor_app_fendrix::chrome::graficas
