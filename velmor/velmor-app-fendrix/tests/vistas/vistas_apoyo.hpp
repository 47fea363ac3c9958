#pragma once
// Test helpers of the tile and glyph views: the tests' own message record
// with its TileMessages specialisation, the dark theme, and pixels of a view
// painted on the headless frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "lima_1990.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_render/render_model.hpp"

namespace vistas_test {

struct Msg {
  std::string que;
  float dx = 0.0f, dy = 0.0f;
  std::uint64_t gen = 0;
  std::shared_ptr<velmor_app_fendrix::astroview::AstroState> estado{};
};

using Vista = fendrix_compositor::View<Msg>;
using Cuadro = fendrix_widget_testing::Cuadro<Msg>;

inline const fendrix_theme::Theme& oscuro() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}

// The direct children of node i of the frame's view, in order.
template <class M>
std::vector<std::size_t> hijos(const fendrix_widget_testing::Cuadro<M>& c, std::size_t i) {
  const auto& n = c.base().m.nodes;
  std::vector<std::size_t> out;
  for (std::size_t j = i + 1; j < n[i].subtree_end; j = n[j].subtree_end) out.push_back(j);
  return out;
}
// The texts of node i's subtree, in pre-order.
template <class M>
std::vector<std::string> textos(const fendrix_widget_testing::Cuadro<M>& c, std::size_t i) {
  const auto& n = c.base().m.nodes;
  std::vector<std::string> out;
  for (std::size_t j = i; j < n[i].subtree_end; ++j)
    if (n[j].text) out.push_back(n[j].text->text);
  return out;
}

// Its render model through the engine's pipeline with these requests.
velmor_render::RenderModel componer(const velmor_model::Chart& chart, std::vector<int> peticiones = {});
inline constexpr int kFixedStars = 10, kUranian = 8, kTopocentric = 11;

// The record tile_carta and tile_aspectos read.
struct Modelo {
  velmor_model::Chart chart;
  velmor_render::RenderModel render;
};

// RGB bytes of a PNG file (read through Cairo); empty when unreadable.
std::vector<std::uint8_t> leer_png_rgb(const std::string& path, int& w, int& h);

// One byte triple of a rasterised pixmap (opaque background: straight colours).
struct Rgb8 {
  int r = 0, g = 0, b = 0;
};
inline Rgb8 px(const platform_vector_raster::Pixmap& p, std::uint32_t x, std::uint32_t y) {
  const auto v = p.at(x, y);
  return {v[0], v[1], v[2]};
}
inline bool cerca(Rgb8 a, Rgb8 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace vistas_test

template <>
struct velmor_app_fendrix::view::TileMessages<vistas_test::Msg> {
  static vistas_test::Msg reading_copy() { return {"copiar"}; }
  static vistas_test::Msg narrative_request() { return {"relato"}; }
  static vistas_test::Msg graphic_pan(float dx, float dy) { return {"pan", dx, dy}; }
  static vistas_test::Msg astro_ready(std::uint64_t g, std::shared_ptr<velmor_app_fendrix::astroview::AstroState> e) {
    return {"astro", 0, 0, g, std::move(e)};
  }
};
