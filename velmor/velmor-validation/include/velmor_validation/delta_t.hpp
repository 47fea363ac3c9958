#pragma once
// velmor_validation::delta_t — ΔT = TT − UT1 [s] for a date, when no
// Earth-orientation data is at hand.
//
//   delta_t_seconds(jd)   jd: UTC (or UT1) Julian date as one double
//
// Decimal year y = (jd − 2451545) / 365.25 + 2000. Inside 1968–2030 the
// values are linear interpolation in a table of observed (IERS) and predicted
// values, biennial to 2016 then yearly. Outside, the polynomial expressions of
// Espenak & Meeus (2006), "Five Millennium Canon of Solar Eclipses", NASA
// TP-2006-214141, section 2.6 (the long-term parabola −20 + 32u² before
// −500 and after 2150, u = (y − 1820)/100), joined to the table without a jump:
//   1961–1968  the 1961–1986 expression plus the table's 1968 offset, brought in
//              linearly from zero at 1961;
//   2030–2130  a linear hand-over from the table's 2030 value to the
//              Espenak-Meeus expressions over a century.
// Pure, total, allocation-free; very large or small years grow without bound.

namespace velmor_validation::delta_t {

double delta_t_seconds(double jd);

}  // namespace velmor_validation::delta_t
