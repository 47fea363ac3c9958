/*
 * Provides a fixed star table as compile-time constants, so using it needs no loading or
 * initialisation order.
 */
#pragma once
// The 26 brightest stars the sphere shows, brightest first: name, J2000 right
// ascension and declination [deg], visual magnitude.
#include <array>
#include <string_view>

namespace velmor_app_fendrix::sphere_gpu::detail {

struct EstrellaBrillante {
  // Views a string literal, which lives as long as the program, so copies of an entry stay valid.
  std::string_view nombre;
  // A smaller magnitude is brighter and may be negative: Sirius at -1.46 comes before Canopus at
  // -0.74.
  float ra, dec, mag;
};

// Keep magnitudes ascending when editing. The size is part of the type: an extra entry fails to
// compile, while a missing one leaves a nameless star at 0, 0.
inline constexpr std::array<EstrellaBrillante, 26> kEstrellasBrillantes{{
    {"Sirius", 101.287f, -16.716f, -1.46f},     {"Canopus", 95.988f, -52.696f, -0.74f},
    {"Rigil Kent.", 219.901f, -60.836f, -0.10f}, {"Arcturus", 213.915f, 19.182f, -0.05f},
    {"Vega", 279.235f, 38.784f, 0.03f},          {"Capella", 79.172f, 45.998f, 0.08f},
    {"Rigel", 78.634f, -8.202f, 0.13f},          {"Procyon", 114.825f, 5.225f, 0.37f},
    {"Betelgeuse", 88.793f, 7.407f, 0.42f},      {"Achernar", 24.429f, -57.237f, 0.46f},
    {"Hadar", 210.956f, -60.373f, 0.60f},        {"Altair", 297.696f, 8.868f, 0.76f},
    {"Acrux", 186.650f, -63.099f, 0.81f},        {"Aldebaran", 68.980f, 16.509f, 0.86f},
    {"Antares", 247.352f, -26.432f, 0.91f},      {"Spica", 201.298f, -11.161f, 0.97f},
    {"Pollux", 116.329f, 28.026f, 1.14f},        {"Fomalhaut", 344.413f, -29.622f, 1.16f},
    {"Deneb", 310.358f, 45.280f, 1.25f},         {"Mimosa", 191.930f, -59.689f, 1.25f},
    {"Regulus", 152.093f, 11.967f, 1.40f},       {"Adhara", 104.656f, -28.972f, 1.50f},
    {"Castor", 113.649f, 31.888f, 1.58f},        {"Shaula", 263.402f, -37.104f, 1.62f},
    {"Bellatrix", 81.283f, 6.350f, 1.64f},       {"Elnath", 81.573f, 28.607f, 1.65f},
}};

}  // namespace velmor_app_fendrix::sphere_gpu::detail
