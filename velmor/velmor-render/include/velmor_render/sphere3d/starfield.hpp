#pragma once
// velmor_render::sphere3d::starfield — the sky behind the celestial sphere: a
// fixed background of stars, the Milky Way as a band of stars and a soft glow,
// and the chart's fixed stars.
//
//   unit_hash(x)                       MurmurHash3's 32-bit finaliser scaled to [0, 1]
//   kGalacticPole, kGalacticCentre     J2000 equatorial unit vectors G and C
//   push_star(list, cam, size, dir, b, c, dark)
//                                      one background star of brightness b, colour value c
//   add_starfield(list, cam, size, ε, dark)
//                                      210 stars spread over the sphere, then 240 along
//                                      the galactic equator, the same on every call
//   add_milky_way_glow(list, cam, ε, size, zenith, dark)
//                                      54 faint discs along the galactic equator
//   fixed_star_latitude(name)          ecliptic latitude [deg] of nine named stars, else 0
//   add_fixed_star(list, cam, dir, size, name, palette)
//                                      a star with four rays and its name
//
// The background stars come from hashes of their index, not from a catalogue,
// so every frame of every run draws the same sky. Their keys lie 3 (stars) and
// 4 (glow) below their depth, behind everything on the sphere. ε is the
// obliquity [rad]; dark picks the colours of a dark or a light palette. Seeds
// add and multiply modulo 2^32.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velmor_render/palette.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d::starfield {

// North galactic pole (RA 192.85948°, Dec 27.12825°) and galactic centre of the
// Hipparcos galactic frame (ESA 1997, vol. 1 §1.5.3), J2000 equatorial axes.
inline constexpr Vec3 kGalacticPole{-0.86766976f, -0.19806951f, 0.45597988f};
inline constexpr Vec3 kGalacticCentre{-0.05487559f, -0.87343854f, -0.48383236f};

// h ^= h >> 16; h *= 0x85EBCA6B; h ^= h >> 13; h *= 0xC2B2AE35; h ^= h >> 16;
// then float(h) × 2^−32. 0 maps to 0; the rounding to f32 can give exactly 1.
float unit_hash(std::uint32_t x);

// One Circle at key d − 3, radius size × (0.0026 b² + 0.0011), no stroke, fill
// at alpha (0.62 b² + 0.2) × depth_alpha(d). Dark palette: bluish below c 0.22,
// warm above 0.86, else near white (a NaN c too); light palette: one dark ink.
void push_star(DepthList& list, const Camera& camera, float size, Vec3 direction, float brightness,
               float colour_value, bool dark);

void add_starfield(DepthList& list, const Camera& camera, float size, float obliquity_rad, bool dark);

// Brighter toward the galactic centre; 0.4 as bright below the horizon when
// a zenith is given.
void add_milky_way_glow(DepthList& list, const Camera& camera, float obliquity_rad, float size,
                        std::optional<Vec3> zenith, bool dark);

// Regulus, Spica, Antares, Aldebaran, Pollux, Algol, Fomalhaut, Sirius, Vega
// by exact name; any other name lies on the ecliptic.
float fixed_star_latitude(std::string_view name);

// With d the depth of dir: a disc (key d + 0.004, radius 0.006 size), four
// rays of 0.018 size (right, left, down, up), and the name centred at 1.1 dir
// in the palette's ink, key (its depth) + 0.005, font 0.017 size.
void add_fixed_star(DepthList& list, const Camera& camera, Vec3 direction, float size, std::string_view name,
                    const palette::Palette& palette);

}  // namespace velmor_render::sphere3d::starfield
