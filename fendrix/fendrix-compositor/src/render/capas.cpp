/*
 * Computes how far a node paints beyond its layout box, and provides the text form of a rectangle
 * and the environment switch for debug output.
 */
#include "fendrix_compositor/render/capas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <charconv>

#include "platform_unicode/utf8.hpp"

namespace fendrix_compositor::render::capas {

OverBox node_extent(const fendrix_layout::Rect& r, const std::optional<Shadow>& shadow) {
  OverBox e{r.x, r.y, r.x + r.w, r.y + r.h};
  if (shadow) {
    // The blur is taken to reach three times its value. With blur 4, spread 2 and a y offset of 5,
    // reach is 14, so a box from y 0 to 100 extends from -9 to 119. The min and max keep the box
    // itself covered when the shadow lies inside it.
    const float reach = float(3.0 * shadow->blur + shadow->spread);
    const float ox = float(shadow->offset[0]), oy = float(shadow->offset[1]);
    e.x1 = std::max(e.x1, r.x + r.w + ox + reach);
    e.y1 = std::max(e.y1, r.y + r.h + oy + reach);
    e.x0 = std::min(e.x0, r.x + ox - reach);
    e.y0 = std::min(e.y0, r.y + oy - reach);
  }
  return e;
}

namespace {

// A float as a debug form prints it: whole numbers keep a ".0".
std::string debug_float(float v) {
  if (std::isnan(v)) return "NaN";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  // The letters catch exponents and "inf", which must not get a ".0": 2 becomes "2.0", but 1e+20
  // stays.
  if (s.find_first_of(".eni") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string debug_rect(const std::optional<fendrix_layout::Rect>& r) {
  if (!r) return "None";
  return "Some(Rect { x: " + debug_float(r->x) + ", y: " + debug_float(r->y) + ", w: " + debug_float(r->w) +
         ", h: " + debug_float(r->h) + " })";
}

bool debug_over_switch(const char* value) {
  return value != nullptr && platform_unicode::is_well_formed_utf8(value);
}

bool debug_over_enabled() {
  // Read once per process; any valid value, "0" and empty included, is on.
  static const bool on = debug_over_switch(std::getenv("FENDRIX_DEBUG_OVER"));
  return on;
}

}  // namespace fendrix_compositor::render::capas
