#pragma once
// velmor_astrology::mundane — semi-arcs and the quadrant position of a point
// in the sky's daily rotation (the semi-arc, or Placidus, measure).
//
//   ascensional_difference_rad(δ, φ)   asin(tan δ · tan φ); NaN when |tan δ tan φ| > 1
//   diurnal_semi_arc_rad(δ, φ)         π/2 + AD, or NaN (circumpolar)
//   nocturnal_semi_arc_rad(δ, φ)       π/2 − AD, or NaN
//   natal_mundane_position(RAMC, α, δ, φ)   [0, 4): 0 rising, 1 upper meridian,
//                                           2 setting, 3 lower meridian; NaN when circumpolar
//   hour_angle(RAMC, α)                RAMC − α brought into (−π, π]; > 0 west
//
// All angles in radians: RAMC the right ascension of the midheaven, α and δ
// the point's right ascension and declination of date, φ the geographic
// latitude. Inside a quadrant the position grows linearly with the hour angle
// as a fraction of the point's own semi-arc.
namespace velmor_astrology::mundane {

double ascensional_difference_rad(double declination, double latitude);
double diurnal_semi_arc_rad(double declination, double latitude);
double nocturnal_semi_arc_rad(double declination, double latitude);
double natal_mundane_position(double ramc, double right_ascension, double declination, double latitude);

// Remainder modulo 2π, plus 2π when negative, minus 2π when then above π.
double hour_angle(double ramc, double right_ascension);

}  // namespace velmor_astrology::mundane
