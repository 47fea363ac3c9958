#include "vistas_apoyo.hpp"

#include <cairo.h>

#include <cstring>

namespace vistas_test {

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
        std::memcpy(&pal, datos + y * paso + x * 4, 4);
        out.push_back(std::uint8_t(pal >> 16));
        out.push_back(std::uint8_t(pal >> 8));
        out.push_back(std::uint8_t(pal));
      }
  }
  cairo_surface_destroy(s);
  return out;
}

}  // namespace vistas_test
