#pragma once
// velmor_validation::houses — Ascendant, Midheaven and the twelve cusps of the
// Equal, Porphyry, Placidus, Koch, Regiomontanus, Campanus and Polich-Page
// (topocentric) house systems.
//
//   ascendant(ramc, lat, eps)             horizon-ecliptic point ahead of the MC
//   midheaven(ramc, eps)                  meridian-ecliptic point
//   equal_houses(asc)                     Asc + 30° steps
//   porphyry_houses / regiomontanus_houses (ramc, lat, eps)   never fail
//   placidus_houses / koch_houses / campanus_houses / polich_page_houses
//                                         cusps, or a fixed message text
//
// Arguments: RAMC (local sidereal time as an angle), geographic latitude
// (north positive) and obliquity of the ecliptic, radians. Results are
// ecliptic longitudes in radians in [0, 2π), cusp 1 first. The quadrant
// systems follow the classical spherical constructions as Swiss Ephemeris
// (swehouse.c, Asc1/Asc2) formulates them; Placidus iterates the semi-arc
// condition to 1e-12°. Placidus, Koch and Polich-Page refuse |lat| ≥ 90° − ε,
// limit included; Campanus refuses only an exactly zero cos(lat). Pure
// functions, no allocation except to build an error text.

#include <array>
#include <expected>
#include <string>

namespace velmor_validation::houses {

using Cusps = std::array<double, 12>;

double ascendant(double ramc, double latitude, double obliquity);
double midheaven(double ramc, double obliquity);

Cusps equal_houses(double ascendant);
Cusps porphyry_houses(double ramc, double latitude, double obliquity);
Cusps regiomontanus_houses(double ramc, double latitude, double obliquity);

// "Placidus undefined inside the polar circle", "Placidus iteration did not converge"
std::expected<Cusps, std::string> placidus_houses(double ramc, double latitude, double obliquity);
// "Koch undefined inside the polar circle"
std::expected<Cusps, std::string> koch_houses(double ramc, double latitude, double obliquity);
// "Campanus undefined exactly at the geographic pole"
std::expected<Cusps, std::string> campanus_houses(double ramc, double latitude, double obliquity);
// "Polich-Page undefined inside the polar circle"
std::expected<Cusps, std::string> polich_page_houses(double ramc, double latitude, double obliquity);

}  // namespace velmor_validation::houses
