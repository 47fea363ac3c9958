#pragma once
// velmor_validation::delta_t — ΔT = TT − UT1 [s] for a date, when no
// Earth-orientation data is at hand.
//
//   delta_t_seconds(jd)   jd: UTC (or UT1) Julian date as one double
//
// Decimal year y = (jd − 2451545) / 365.25 + 2000. By era:
//   1968–2030   linear interpolation in the table of observed (IERS) values,
//               biennial to 2016, yearly to 2030 (2024 on: predictions);
//   −720–1968   the cubic-spline reconstruction of Morrison, Stephenson,
//               Hohenkerk & Zawilski, "Addendum 2020 to 'Measurement of the
//               Earth's rotation: 720 BC to AD 2015'", Proc. R. Soc. A 477,
//               20200776 (2021), Table S15.2020 (data/deltat/), after the
//               method of Stephenson, Morrison & Hohenkerk, Proc. R. Soc. A
//               472, 20160404 (2016); its 0.64 s below the table's 1968 value
//               is taken up linearly over 1961–1968, so the two join there;
//   outside     the long-term parabola of the 2016 paper, −320 + 32.5 u² with
//               u = (y − 1825)/100, shifted by a constant so that it meets the
//               spline at −720 and the table at 2030 without a step.
// Uncertainty: the reconstruction's own (about 1 s around 1800, tens of
// seconds around AD 1000, several minutes in antiquity; Morrison & Stephenson
// put it near 0.8 u² s, u centuries from 1820); after 2030 the parabola is a
// trend, not a prediction, and may be off by a minute within the century.
// Against Swiss Ephemeris (its 2016 reconstruction with DE431's tidal term):
// within 1 s over 1700–2016. Pure, total, allocation-free; very large or small
// years grow without bound.

namespace velmor_validation::delta_t {

double delta_t_seconds(double jd);

}  // namespace velmor_validation::delta_t
