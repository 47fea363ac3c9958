#pragma once
// The brand cross: a stepped cross of twenty vertices in cross units.
//
//   Punto                    a vertex (32-bit floats, y downwards as on screen)
//   CRUZ                     the twenty vertices, a closed ring in drawing order
//   dentro(x, y)             inside the cross polygon (even-odd crossing test)
//   dentro_poligono(p, x, y) the same test over any closed ring
//
// All coordinates are multiples of 0.3125: the arms are 2 steps wide either
// side of the axis, the step corners lie at 5 steps and the arm tips at 8
// (2.5 units). The drawn cross has a hole of radius 0.726 about the centre;
// the polygon does not, and the callers cut it themselves.
//
// Points exactly on an edge follow the strict comparisons of the crossing
// test: on a left or top edge they are inside, on a right or bottom edge
// outside. The arithmetic is 32-bit so that every drawing agrees with the
// test pixel for pixel.

#include <array>
#include <span>

namespace marca_geom {

struct Punto {
  float x = 0.0f;
  float y = 0.0f;
};

inline constexpr std::array<Punto, 20> CRUZ = {{
    {-0.625f, -2.5f},    {0.625f, -2.5f},     {0.625f, -1.5625f},  {1.5625f, -1.5625f},
    {1.5625f, -0.625f},  {2.5f, -0.625f},     {2.5f, 0.625f},      {1.5625f, 0.625f},
    {1.5625f, 1.5625f},  {0.625f, 1.5625f},   {0.625f, 2.5f},      {-0.625f, 2.5f},
    {-0.625f, 1.5625f},  {-1.5625f, 1.5625f}, {-1.5625f, 0.625f},  {-2.5f, 0.625f},
    {-2.5f, -0.625f},    {-1.5625f, -0.625f}, {-1.5625f, -1.5625f}, {-0.625f, -1.5625f},
}};

// Even-odd crossing test over the closed ring `anillo` (the last vertex
// joined to the first); false for an empty ring.
bool dentro_poligono(std::span<const Punto> anillo, float x, float y);

// dentro_poligono(CRUZ, x, y).
bool dentro(float x, float y);

}  // namespace marca_geom
