/*
 * Casts a second chart for a moment shifted from birth by a number of days that grows with age.
 * The three named wrappers all go through progress with the houses recomputed; a caller who wants
 * the natal houses calls progress directly. An error from the chart computation is handed back
 * unchanged, and the natal chart is only read.
 */
#include "velmor_astrology/progression.hpp"

#include "velmor_core/angle/validate.hpp"

namespace velmor_astrology::progression {

namespace {

constexpr double kTropicalYearDays = 365.24219;

}  // namespace

// How many days of life one day of chart motion stands for; progress divides by it, so a smaller
// value pushes the chart further from birth.
double days_per_day(ProgressionMode mode) {
  switch (mode) {
    case ProgressionMode::Secondary: return 365.24219;
    case ProgressionMode::Tertiary: return 29.53058885;
    case ProgressionMode::Minor: return 27.321661;
  }
  // A mode that matches no case gets the secondary rate.
  return 365.24219;
}

std::expected<ProgressedChart, AstrologyError> progress(const chart::NatalChart& natal,
                                                        const velmor_sky::session::EphemerisSession& session,
                                                        double age_years, ProgressionMode mode,
                                                        bool keep_natal_houses) {
  // For Secondary the two year lengths cancel: age 30 gives 365.24219 × 30 / 365.24219 = 30 days.
  // A negative age reaches back before birth.
  const double offset_days = kTropicalYearDays * age_years / days_per_day(mode);
  birth_data::BirthData birth = natal.birth;
  // The shift goes into the second part of the two-part Julian date, so jd1 stays exactly the
  // natal one.
  birth.instant = velmor_sky::instant::Instant(natal.birth.instant.jd1(), natal.birth.instant.jd2() + offset_days);

  auto computed = chart::NatalChart::compute(birth, natal.config, session);
  if (!computed) return std::unexpected(std::move(computed.error()));
  chart::NatalChart progressed = std::move(*computed);

  if (keep_natal_houses) {
    // The angles, obliquity and sidereal time belong with the cusps, so they are copied as one
    // set. The placements were housed against the progressed cusps and must be housed again below.
    progressed.houses = natal.houses;
    progressed.ascendant = natal.ascendant;
    progressed.midheaven = natal.midheaven;
    progressed.descendant = natal.descendant;
    progressed.imum_coeli = natal.imum_coeli;
    progressed.obliquity = natal.obliquity;
    progressed.sidereal_time = natal.sidereal_time;
    // Cusps are tropical; placements carry the chart's zodiac.
    for (auto& p : progressed.placements) {
      // The sum can pass a full turn, as 350° + 24° = 374°, which has to become 14° before the
      // cusp lookup.
      const double tropical = velmor_core::angle::validate::normalize_two_pi(p.longitude + progressed.ayanamsha);
      p.house = natal.houses.house_containing(tropical);
    }
  }

  return ProgressedChart{natal, std::move(progressed), age_years, birth.instant, keep_natal_houses, mode};
}

std::expected<ProgressedChart, AstrologyError> secondary_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years) {
  return progress(natal, session, age_years, ProgressionMode::Secondary, false);
}

std::expected<ProgressedChart, AstrologyError> tertiary_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years) {
  return progress(natal, session, age_years, ProgressionMode::Tertiary, false);
}

std::expected<ProgressedChart, AstrologyError> minor_progression(
    const chart::NatalChart& natal, const velmor_sky::session::EphemerisSession& session, double age_years) {
  return progress(natal, session, age_years, ProgressionMode::Minor, false);
}

}  // namespace velmor_astrology::progression
