/*
 * Reads a PNG into plain RGB bytes and turns a chart with integer request codes into a render
 * model; each gives an empty result on failure, and componer also records a test failure.
 */
#include "vistas_apoyo.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/request.hpp"

namespace vistas_test {

// On failure w and h keep the caller's values.
std::vector<std::uint8_t> leer_png_rgb(const std::string& path, int& w, int& h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::vector<std::uint8_t> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    w = cairo_image_surface_get_width(s);
    h = cairo_image_surface_get_height(s);
    const int paso = cairo_image_surface_get_stride(s);
    const unsigned char* datos = cairo_image_surface_get_data(s);
    out.reserve(std::size_t(w) * std::size_t(h) * 3);
    // Opaque images (rsvg-convert -b): premultiplied words are the colours.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t pal;
        // Rows are a stride apart, which may exceed 4 * w. The pixel is a native-endian word with
        // red in bits 16 to 23, so 0xFF102030 gives 16, 32, 48.
        std::memcpy(&pal, datos + y * paso + x * 4, 4);
        out.push_back(std::uint8_t(pal >> 16));
        out.push_back(std::uint8_t(pal >> 8));
        out.push_back(std::uint8_t(pal));
      }
  }
  cairo_surface_destroy(s);
  return out;
}

velmor_render::RenderModel componer(const velmor_model::Chart& chart, std::vector<int> peticiones) {
  using velmor_engine::PipelineRequest;
  std::vector<PipelineRequest> r;
  for (int p : peticiones) {
    // A code that matches none of the three still adds a default request.
    PipelineRequest q;
    if (p == kFixedStars) q.value = PipelineRequest::FixedStars{};
    if (p == kUranian) q.value = PipelineRequest::Uranian{};
    if (p == kTopocentric) q.value = PipelineRequest::Topocentric{};
    r.push_back(std::move(q));
  }
  auto m = velmor_engine::bridge::compute::compose(chart, 0, r, velmor_engine::ComposeOptions{});
  if (!m) ADD_FAILURE() << "compose: " << velmor_engine::display(m.error());
  return m ? std::move(*m) : velmor_render::RenderModel{};
}

}  // namespace vistas_test
