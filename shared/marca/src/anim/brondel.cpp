// The animated mark, its arrowheads, the tile logo and the bare cross.

#include <algorithm>
#include <cmath>

#include "anim/detail.hpp"
#include "marca_geom/marca_geom.hpp"
#include "platform_base/stop.hpp"

namespace marca::anim {

namespace detail {

// A zero side needs no bytes, so even an empty buffer passes; a longer buffer is accepted too, and
// the drawing code stays within the returned size.
std::size_t comprobar_buffer(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h) {
  const std::size_t need = bytes_de(w, h);
  if (buf.size() < need) platform_base::stop("marca::anim: pixel buffer shorter than w × h × 4 bytes");
  return need;
}

}  // namespace detail

namespace {

using detail::a_byte;
using detail::a_i64;
using detail::sumar;

// Adds the brand line colour × k to the pixel at byte offset i.
void sumar_linea(std::span<std::uint8_t> buf, std::size_t i, float k) {
  sumar(buf[i + 0], detail::kLineaAzul * k);
  sumar(buf[i + 1], detail::kLineaVerde * k);
  sumar(buf[i + 2], detail::kLineaRojo * k);
}

// Both coordinates must already be clipped to the frame: a negative one would wrap to a huge
// unsigned offset. For w = 10 the pixel (3, 2) starts at (2 · 10 + 3) · 4 = 92.
std::size_t offset(std::int64_t x, std::int64_t y, std::uint32_t w) {
  return (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4u;
}

// A light pulse of width omega at distance d, repeating every unit.
float pulso(float d, float omega) {
  // Subtracting the nearest integer leaves a distance between −0.5 and 0.5, so negative phases
  // need no special handling. With d = 0.9 and omega = 0.1, q is −1 and the result about 0.37.
  const float q = (d - std::round(d)) / omega;
  return std::exp(-(q * q));
}

float smoothstep_raw(float a) { return a * a * (3.0f - 2.0f * a); }

// The mean colour of the counted sub-samples of one supersampled pixel.
struct Muestras {
  // Only sums are stored. Callers test c before dividing by it, and c out of 9 is also the pixel's
  // coverage.
  int c = 0;
  float r = 0.0f, g = 0.0f, b = 0.0f;
  void add(const Rgbf& col) {
    ++c;
    r += col.r;
    g += col.g;
    b += col.b;
  }
};

// Sub-sample offsets 1/6, 1/2 and 5/6 of a pixel.
float sub(int k) { return (static_cast<float>(k) + 0.5f) / 3.0f; }

}  // namespace

// The base is centred on (cx, cy), size to either side, and the tip lies 1.7 · size along (dx,
// dy), which should have length 1 because it scales all three corners. Drawing adds light, so
// overlapping figures brighten each other.
void draw_arrow(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h, float cx, float cy, float dx,
                float dy, float size, float intensity) {
  detail::comprobar_buffer(buf, w, h);
  if (w == 0 || h == 0) return;
  const float s = size;
  const marca_geom::Punto tri[3] = {
      {cx + 1.7f * s * dx, cy + 1.7f * s * dy},
      {cx - s * dy, cy + s * dx},
      {cx + s * dy, cy - s * dx},
  };
  const float min_x = std::fmin(tri[0].x, std::fmin(tri[1].x, tri[2].x));
  const float max_x = std::fmax(tri[0].x, std::fmax(tri[1].x, tri[2].x));
  const float min_y = std::fmin(tri[0].y, std::fmin(tri[1].y, tri[2].y));
  const float max_y = std::fmax(tri[0].y, std::fmax(tri[1].y, tri[2].y));
  // Clip the bounding box to the frame before any offset is formed. The ends are inclusive, and a
  // box wholly outside leaves x0 > x1 or y0 > y1, so nothing is drawn.
  const std::int64_t x0 = std::max<std::int64_t>(a_i64(std::floor(min_x)), 0);
  const std::int64_t x1 = std::min<std::int64_t>(a_i64(std::ceil(max_x)), std::int64_t{w} - 1);
  const std::int64_t y0 = std::max<std::int64_t>(a_i64(std::floor(min_y)), 0);
  const std::int64_t y1 = std::min<std::int64_t>(a_i64(std::ceil(max_y)), std::int64_t{h} - 1);
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      if (marca_geom::dentro_poligono(tri, static_cast<float>(x), static_cast<float>(y))) {
        sumar_linea(buf, offset(x, y, w), intensity);
      }
    }
  }
}

void dibujar_brondel(std::span<std::uint8_t> buf, std::uint32_t w, std::uint32_t h, float t, float fx, float fy,
                     float hue) {
  detail::comprobar_buffer(buf, w, h);
  if (w == 0 || h == 0) return;
  // Phases: ph runs once in 24 s, p1 twice (a 12-second pulse cycle), p2
  // half a pulse cycle behind p1.
  const float ph = t / 24.0f - std::trunc(t / 24.0f);
  // Negative t gives negative phases, which pulso treats like the phase one unit later. At t = 6,
  // ph is 0.25, p1 is 0.5 and p2 is 0.
  const float p1 = 2.0f * ph - std::trunc(2.0f * ph);
  const float p2 = (p1 + 0.5f) - std::trunc(p1 + 0.5f);

  const float cx = static_cast<float>(w) / 2.0f;
  const float cy = static_cast<float>(h) / 2.0f;
  // The lower clamp keeps lx and ly above zero, as both are divisors below. fx and fy shorten the
  // lines and move the arrowheads; the cross keeps its size.
  const float lx = cx * 0.8f * std::clamp(fx, 0.05f, 1.0f);
  const float ly = cy * 0.8f * std::clamp(fy, 0.05f, 1.0f);
  const std::int64_t icx = a_i64(std::trunc(cx));
  const std::int64_t icy = a_i64(std::trunc(cy));

  auto intensidad_linea = [&](float u) {
    // Two pulses half a unit apart, capped together at 1, give 0.07 to 0.52. Since pulso repeats
    // every unit, at t = 0 the line is bright at u = 0, 0.5 and 1 at once.
    return 0.45f * std::fmin(pulso(u - p1, 0.1f) + pulso(u - p2, 0.1f), 1.0f) + 0.07f;
  };
  // The horizontal line, three rows thick.
  for (std::uint32_t x = 0; x < w; ++x) {
    const float u = std::fabs(static_cast<float>(x) - cx) / lx;
    // The negated test also skips a not-a-number u.
    if (!(u <= 1.0f)) continue;
    const float k = intensidad_linea(u);
    for (std::int64_t y = icy - 1; y <= icy + 1; ++y) {
      if (y >= 0 && y < std::int64_t{h}) sumar_linea(buf, offset(x, y, w), k);
    }
  }
  // The vertical line, three columns thick; where the lines cross both add.
  for (std::uint32_t y = 0; y < h; ++y) {
    const float u = std::fabs(static_cast<float>(y) - cy) / ly;
    if (!(u <= 1.0f)) continue;
    const float k = intensidad_linea(u);
    for (std::int64_t x = icx - 1; x <= icx + 1; ++x) {
      if (x >= 0 && x < std::int64_t{w}) sumar_linea(buf, offset(x, y, w), k);
    }
  }

  // Arrowheads, flashing when a pulse reaches the ends.
  const float s = std::fmax(0.035f * std::fmin(lx, ly), 8.0f);
  const float a = 0.45f * std::fmin(pulso(1.0f - p1, 0.14f) + pulso(1.0f - p2, 0.14f), 1.0f) + 0.22f;
  draw_arrow(buf, w, h, cx + lx, cy, 1.0f, 0.0f, s, a);
  draw_arrow(buf, w, h, cx - lx, cy, -1.0f, 0.0f, s, a);
  draw_arrow(buf, w, h, cx, cy + ly, 0.0f, 1.0f, s, a);
  draw_arrow(buf, w, h, cx, cy - ly, 0.0f, -1.0f, s, a);

  // Breathing over 24 s: 0.9 at t = 0, 1.0 at 12 s.
  const float b = 0.9f + 0.1f * (0.5f - 0.5f * std::cos(detail::kTau * ph));
  const float borde_k = 0.66f + 0.24f * b;
  const std::uint8_t borde[3] = {a_byte(detail::kLineaAzul * borde_k), a_byte(detail::kLineaVerde * borde_k),
                                 a_byte(detail::kLineaRojo * borde_k)};

  // The cross: arm tips at 0.11 · min(w, h) from the centre.
  const float escala = static_cast<float>(std::min(w, h)) * 0.11f / 2.5f;
  // The outline is 2.6 px wide, or 0.04 units where that is more. If the shorter side is 81 px or
  // less, e exceeds the hole's radius and the hole is filled with the outline colour.
  const float e = std::fmax(2.6f / escala, 0.04f);
  const std::int64_t r = a_i64(std::ceil(2.5f * escala));
  // The box ends before fila1 and col1. It reaches about 2 px past the arm tips, and the halo is
  // cut off there too.
  const std::int64_t fila0 = std::max<std::int64_t>(icy - r - 2, 0);
  const std::int64_t fila1 = std::min<std::int64_t>(icy + r + 2, std::int64_t{h});
  const std::int64_t col0 = std::max<std::int64_t>(icx - r - 2, 0);
  const std::int64_t col1 = std::min<std::int64_t>(icx + r + 2, std::int64_t{w});
  // The halo's ramps: 2.6 − 2.4 and 3.4 − 2.5 as 32-bit floats.
  const float ancho_a = 2.6f - 2.4f;
  const float ancho_b = 3.4f - 2.5f;
  for (std::int64_t py = fila0; py < fila1; ++py) {
    for (std::int64_t px = col0; px < col1; ++px) {
      const float ux = (static_cast<float>(px) - cx) / escala;
      const float uy = (static_cast<float>(py) - cy) / escala;
      const float rho = std::sqrt(ux * ux + uy * uy);
      const std::size_t i = offset(px, py, w);
      // Overwrites the colour where sumar_linea would add, so the cross must come after the lines
      // to cover them.
      auto poner = [&](std::uint8_t bb, std::uint8_t gg, std::uint8_t rr) {
        buf[i + 0] = bb;
        buf[i + 1] = gg;
        buf[i + 2] = rr;
      };
      if (rho < detail::kHueco - e) continue;  // the hole shows what lies under it
      if (rho <= detail::kHueco) {
        poner(borde[0], borde[1], borde[2]);
      } else if (marca_geom::dentro(ux, uy)) {
        const bool en_borde = !marca_geom::dentro(ux + e, uy) || !marca_geom::dentro(ux - e, uy) ||
                              !marca_geom::dentro(ux, uy + e) || !marca_geom::dentro(ux, uy - e);
        if (en_borde) {
          poner(borde[0], borde[1], borde[2]);
        } else {
          const Rgbf c = color_conico_girado(ux, uy, hue);
          poner(a_byte(c.b * b), a_byte(c.g * b), a_byte(c.r * b));
        }
      } else {
        const float ra = std::clamp((rho - 2.4f) / ancho_a, 0.0f, 1.0f);
        const float rb = std::clamp((rho - 2.5f) / ancho_b, 0.0f, 1.0f);
        // The first ramp rises from radius 2.4 to 2.6, the second fades the light out from 2.5 to
        // 3.4. At rho = 2.6 glow is about 0.193, which adds 42 to blue over black.
        const float glow = 0.2f * smoothstep_raw(ra) * (1.0f - smoothstep_raw(rb));
        if (glow > 0.001f) sumar_linea(buf, i, glow);
      }
    }
  }
}

// Colours are averaged over the counted sub-samples only and coverage goes into alpha, so edge
// pixels are not darkened; the result is not premultiplied.
Pixels logo_tessar(std::uint32_t n) {
  n = std::max<std::uint32_t>(n, 1);
  Pixels out(detail::bytes_de(n, n), 0);
  const float nf = static_cast<float>(n);
  const float half = nf / 2.0f;
  const float radio = 0.203f * nf;
  const float escala = half * 0.78f / 2.5f;
  const float ccy = 0.484f * nf;
  for (std::uint32_t y = 0; y < n; ++y) {
    for (std::uint32_t x = 0; x < n; ++x) {
      Muestras m;
      for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < 3; ++k) {
          const float sx = static_cast<float>(x) + sub(k);
          const float sy = static_cast<float>(y) + sub(l);
          // Signed distance to the rounded square of corner radius `radio`.
          const float qx = std::fabs(sx - half) - (half - radio);
          const float qy = std::fabs(sy - half) - (half - radio);
          const float mx = std::fmax(qx, 0.0f);
          const float my = std::fmax(qy, 0.0f);
          // Outside the inner square the corner distance counts, inside it the negative term. For
          // n = 100 and radio 20.3, a sample near (0.17, 0.17) gets 28.5 and is dropped, while
          // (0.17, 50) gets 20.1 and stays.
          const float dist = std::sqrt(mx * mx + my * my) + std::fmin(std::fmax(qx, qy), 0.0f);
          if (!(dist <= radio)) continue;
          const float ux = (sx - half) / escala;
          const float uy = (sy - ccy) / escala;
          if (ux * ux + uy * uy > detail::kHueco2 && marca_geom::dentro(ux, uy)) {
            m.add(color_conico(ux, uy));
          } else {
            const float gx = sx - half;
            const float gy = sy - 0.42f * nf;
            const float t = std::fmin(std::sqrt(gx * gx + gy * gy) / (0.75f * nf), 1.0f);
            m.add({27.0f - 13.0f * t, 32.0f - 16.0f * t, 48.0f - 26.0f * t});
          }
        }
      }
      if (m.c == 0) continue;
      const float c = static_cast<float>(m.c);
      const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4u;
      out[i + 0] = a_byte(m.b / c);
      out[i + 1] = a_byte(m.g / c);
      out[i + 2] = a_byte(m.r / c);
      // Five of nine sub-samples give 255 · 5 / 9 = 141.7, stored as 141.
      out[i + 3] = a_byte(255.0f * c / 9.0f);
    }
  }
  return out;
}

// The background is given red first but written blue first. With it the cross is blended and alpha
// is 255; without it, pixels the cross does not touch stay transparent black.
Pixels brondel_color(std::uint32_t w, std::uint32_t h, std::optional<Rgb8> background) {
  w = std::max<std::uint32_t>(w, 1);
  h = std::max<std::uint32_t>(h, 1);
  Pixels out(detail::bytes_de(w, h), 0);
  const float cx = static_cast<float>(w) / 2.0f;
  const float cy = static_cast<float>(h) / 2.0f;
  // Tips at 86.7 % of half the shorter side.
  const float escala = static_cast<float>(std::min(w, h)) * 0.5f * 0.867f / 2.5f;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      Muestras m;
      for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < 3; ++k) {
          const float ux = (static_cast<float>(x) + sub(k) - cx) / escala;
          const float uy = (static_cast<float>(y) + sub(l) - cy) / escala;
          if (ux * ux + uy * uy > detail::kHueco2 && marca_geom::dentro(ux, uy)) m.add(color_conico(ux, uy));
        }
      }
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4u;
      if (background) {
        const float bg_r = (*background)[0], bg_g = (*background)[1], bg_b = (*background)[2];
        if (m.c == 0) {
          out[i + 0] = (*background)[2];
          out[i + 1] = (*background)[1];
          out[i + 2] = (*background)[0];
        } else {
          const float c = static_cast<float>(m.c);
          const float cov = c / 9.0f;
          // With 3 of 9 sub-samples, a background of 30 and a mean of 200 give 20 + 66.7, stored
          // as 86.
          out[i + 0] = a_byte((1.0f - cov) * bg_b + cov * (m.b / c));
          out[i + 1] = a_byte((1.0f - cov) * bg_g + cov * (m.g / c));
          out[i + 2] = a_byte((1.0f - cov) * bg_r + cov * (m.r / c));
        }
        out[i + 3] = 255;
      } else if (m.c > 0) {
        const float c = static_cast<float>(m.c);
        out[i + 0] = a_byte(m.b / c);
        out[i + 1] = a_byte(m.g / c);
        out[i + 2] = a_byte(m.r / c);
        out[i + 3] = a_byte(255.0f * c / 9.0f);
      }
    }
  }
  return out;
}

}  // namespace marca::anim
