// The birth-data bridge: refusals, configuration mappings, the library inputs,
// the process-wide natal cache, and a bridged chart against Swiss Ephemeris
// (several threads at once: concurrency_test.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <swephexp.h>

#include "records.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "velmor_engine/bridge/maps.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/natal_cache.hpp"

namespace {

using namespace velmor_engine;
using velmor_astrology::chart_config::BodySet;
using velmor_astrology::zodiac::Ayanamsha;
using velmor_astrology::zodiac::Zodiac;
using velmor_engine::testing::lima_chart;
using velmor_sky::body::Body;

// Checks the bridge from the outside: stored records or configs go in, and what comes back is
// compared with values the tests build themselves or get straight from the libraries. A refused
// date, for instance, must carry the sky library's own debug text, obtained here by making the
// same failing call, so that its wording is not copied into the expectations. The natal cache
// outlives a single test, so the tests that look into it compare pointers and keys, and the
// eviction test keeps to a birth year of its own.
std::string civil_refusal(std::uint8_t month) {
  // The other arguments repeat the Lima record's birth, 4 March 1987 at 09:15, with the offset in
  // minutes: −300 is UTC−5. Only the month may be at fault, or the two error texts would differ.
  const auto refused = velmor_sky::instant::Instant::from_civil_local(1987, month, 4, 9, 15, 0.0, -300);
  EXPECT_FALSE(refused.has_value());
  return "Instant::from_civil_local: " + velmor_sky::error::debug(refused.error());
}

// The cases pin down the order of the checks as well as their texts: the record's own validation,
// then the width of each date field, then the sky library's calendar check.
TEST(Bridge, Refusals) {
  struct Case {
    const char* what;
    void (*edit)(velmor_model::Chart&);
    // Index 1 is the Model error, which wraps the record's refusal; index 2 is the one whose text
    // starts with "quessel: ".
    std::size_t variant;  // EngineError index
    std::string display;  // whole text, or its start for Model
  };
  // 256 is the first value past the u8 maximum of 255, while 13 fits and travels on to the sky
  // library. Two cases break two fields at once to show which check wins: month and day both 999
  // report the month, and longitude 181 with month 256 reports the model error.
  const Case cases[] = {
      {"month 256", [](velmor_model::Chart& c) { c.birth_data.month = 256; }, 2, "quessel: mes fuera de u8: 256"},
      {"day 300", [](velmor_model::Chart& c) { c.birth_data.day = 300; }, 2, "quessel: día fuera de u8: 300"},
      {"hour 1000", [](velmor_model::Chart& c) { c.birth_data.hour = 1000; }, 2, "quessel: hora fuera de u8: 1000"},
      {"minute 4294967295", [](velmor_model::Chart& c) { c.birth_data.minute = 4294967295u; }, 2,
       "quessel: minuto fuera de u8: 4294967295"},
      {"month is checked before day", [](velmor_model::Chart& c) { c.birth_data.month = 999; c.birth_data.day = 999; },
       2, "quessel: mes fuera de u8: 999"},
      {"month 13 passes the width check and the sky library refuses it",
       [](velmor_model::Chart& c) { c.birth_data.month = 13; }, 2, "quessel: " + civil_refusal(13)},
      {"latitude 91 is the record's own refusal", [](velmor_model::Chart& c) { c.birth_data.latitude_deg = 91; }, 1,
       "model: "},
      {"validation runs before the date checks",
       [](velmor_model::Chart& c) { c.birth_data.longitude_deg = 181; c.birth_data.month = 256; }, 1, "model: "},
  };
  for (const Case& c : cases) {
    velmor_model::Chart chart = lima_chart();
    c.edit(chart);
    const auto result = compute(chart);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error().value.index(), c.variant) << c.what;
    const std::string text = display(result.error());
    if (c.variant == 1) {
      EXPECT_TRUE(text.starts_with(c.display)) << c.what << ": " << text;
      // The prefix alone would accept any model error, so the whole text is also rebuilt from the
      // wrapped error.
      EXPECT_EQ(text, "model: " + velmor_model::display(result.error().as<EngineError::Model>()->error));
    } else {
      EXPECT_EQ(text, c.display) << c.what;
    }
  }
}

TEST(Maps, BodySetsAndZodiacs) {
  using bridge::maps::map_body_set;
  using bridge::maps::map_zodiac;
  struct SetCase {
    const char* what;
    std::vector<std::string> keys;
    bool south, lilith, asteroids;
    BodySet want;
  };
  // Keys match without regard to case, and those with no library body are dropped. When none is
  // left, the result is the plain classical-modern set and the Lilith and asteroid flags are
  // ignored; otherwise the flags append to the listed bodies, as in the Mars case. The second
  // BodySet argument is the south node flag.
  const SetCase sets[] = {
      {"capitals accepted, chiron has no key", {"Sun", "chiron", "Moon"}, true, false, false,
       BodySet({Body::Sun, Body::Moon}, true)},
      {"only unknown keys with Lilith: classical-modern without Lilith", {"chiron", "eris"}, false, true, true,
       BodySet::classical_modern()},
      {"empty list", {}, false, false, false, BodySet::classical_modern()},
      {"repeats kept, Lilith and asteroids appended", {"mars", "MARS"}, false, true, true,
       BodySet({Body::Mars, Body::Mars}, false).with_lilith().with_main_belt_asteroids()},
      {"node and Lilith spellings", {"MeanNode", "true_node", "lilith", "true_lilith"}, false, false, false,
       BodySet({Body::MeanNode, Body::TrueNode, Body::MeanLilith, Body::TrueLilith}, false)},
  };
  for (const SetCase& c : sets) {
    velmor_model::StoredChartConfig config;
    config.bodies = c.keys;
    config.include_south_node = c.south;
    config.include_lilith = c.lilith;
    config.include_main_belt_asteroids = c.asteroids;
    config.include_fixed_stars = true;  // plays no part
    EXPECT_EQ(map_body_set(config), c.want) << c.what;
  }

  struct ZodiacCase {
    velmor_model::Zodiac zodiac;
    std::optional<std::string> ayanamsha;
    Zodiac want;
  };
  // The ayanamsha counts only for a sidereal zodiac: draconic and tropical both give tropical,
  // whatever name is stored. Names match without regard to case, and the hyphen in "FAGAN-BRADLEY"
  // and the underscore in "De_Luce" are accepted. A missing, empty or unrecognised name falls back
  // to Lahiri, and "fagan bradley" with a space counts as unrecognised.
  const ZodiacCase zodiacs[] = {
      {velmor_model::Zodiac::Draconic, "raman", Zodiac::tropical()},
      {velmor_model::Zodiac::Tropical, "lahiri", Zodiac::tropical()},
      {velmor_model::Zodiac::Sidereal, "FAGAN-BRADLEY", Zodiac::sidereal(Ayanamsha::FaganBradley)},
      {velmor_model::Zodiac::Sidereal, "faganbradley", Zodiac::sidereal(Ayanamsha::FaganBradley)},
      {velmor_model::Zodiac::Sidereal, std::nullopt, Zodiac::sidereal(Ayanamsha::Lahiri)},
      {velmor_model::Zodiac::Sidereal, "", Zodiac::sidereal(Ayanamsha::Lahiri)},
      {velmor_model::Zodiac::Sidereal, "fagan bradley", Zodiac::sidereal(Ayanamsha::Lahiri)},
      {velmor_model::Zodiac::Sidereal, "De_Luce", Zodiac::sidereal(Ayanamsha::DeLuce)},
      {velmor_model::Zodiac::Sidereal, "raman", Zodiac::sidereal(Ayanamsha::Raman)},
      {velmor_model::Zodiac::Sidereal, "ushashashi", Zodiac::sidereal(Ayanamsha::Ushashashi)},
      {velmor_model::Zodiac::Sidereal, "Krishnamurti", Zodiac::sidereal(Ayanamsha::Krishnamurti)},
      {velmor_model::Zodiac::Sidereal, "djwhalkhul", Zodiac::sidereal(Ayanamsha::DjwhalKhul)},
      {velmor_model::Zodiac::Sidereal, "yukteshwar", Zodiac::sidereal(Ayanamsha::Yukteshwar)},
  };
  for (const ZodiacCase& c : zodiacs) {
    EXPECT_EQ(map_zodiac(c.zodiac, c.ayanamsha), c.want) << c.ayanamsha.value_or("(none)");
  }

  using bridge::maps::map_house_system;
  using LHS = velmor_astrology::house_system::HouseSystem;
  using SHS = velmor_model::HouseSystem;
  // The stored and library enums are separate types and one name differs between them
  // (Topocentrico, Topocentric), so each pair is written out.
  const std::pair<SHS, LHS> houses[] = {
      {SHS::Placidus, LHS::Placidus},   {SHS::Koch, LHS::Koch},   {SHS::Regiomontanus, LHS::Regiomontanus},
      {SHS::Campanus, LHS::Campanus},   {SHS::Porphyry, LHS::Porphyry}, {SHS::Equal, LHS::Equal},
      {SHS::WholeSign, LHS::WholeSign}, {SHS::Topocentrico, LHS::Topocentric},
  };
  for (const auto& [stored, library] : houses) EXPECT_EQ(map_house_system(stored), library);
}

TEST(Bridge, LibraryInputs) {
  const velmor_model::Chart chart = lima_chart();
  const auto at0 = bridge::compute::build_quessel_inputs(chart, 0);
  const auto later = bridge::compute::build_quessel_inputs(chart, 3600);
  ASSERT_TRUE(at0 && later);
  // 09:15 at UTC−5 is 14:15 UTC.
  const auto utc = velmor_sky::instant::Instant::from_civil_utc(1987, 3, 4, 14, 15, 0.0);
  // Near Julian day 2.4 million neighbouring doubles lie about 4.7e-10 day apart, so 1e-9 leaves
  // room for two rounding steps, some 86 µs.
  EXPECT_NEAR(at0->birth.instant.jd(), utc->jd(), 1e-9);
  EXPECT_EQ(later->birth.instant.jd1(), at0->birth.instant.jd1());
  // The offset in seconds is added to the small part of the split Julian date alone: 3600 s is
  // 3600 ÷ 86400 ≈ 0.0417 day. Leaving jd1 untouched keeps the precision that the split exists
  // for.
  EXPECT_EQ(later->birth.instant.jd2(), at0->birth.instant.jd2() + 3600.0 / 86400.0);
  // Degrees become radians through a single product with this same factor, so exact equality is
  // expected.
  EXPECT_EQ(at0->place.latitude, -12.0464 * 0.017453292519943295);
  EXPECT_EQ(at0->place.longitude, -77.0428 * 0.017453292519943295);
  EXPECT_EQ(at0->place.height, 154.0);
  EXPECT_EQ(at0->birth.location, at0->place);
  EXPECT_EQ(at0->birth.name, std::optional<std::string>("Ana"));
  EXPECT_FALSE(at0->config.with_horizon);
}

TEST(Bridge, SharedNatalCharts) {
  const velmor_model::Chart ana = lima_chart();
  velmor_model::Chart bea = lima_chart();
  // Only the name and the id differ from Ana's record. Neither may enter the cache key, so both
  // records must share one chart.
  bea.birth_data.subject_name = "Beatriz";
  bea.id = velmor_model::ChartId::create();
  const auto first = bridge::compute::compute_natal_chart(ana, 0);
  const auto again = bridge::compute::compute_natal_chart(ana, 0);
  const auto other_subject = bridge::compute::compute_natal_chart(bea, 0);
  const auto one_minute_later = bridge::compute::compute_natal_chart(ana, 60);
  ASSERT_TRUE(first && again && other_subject && one_minute_later);
  // These compare addresses, not contents: a second chart with equal values would fail here.
  EXPECT_EQ(first->chart.get(), again->chart.get());
  EXPECT_EQ(first->chart.get(), other_subject->chart.get());
  EXPECT_NE(first->chart.get(), one_minute_later->chart.get());
  // A key built from the record, its config and the same 60 s offset must find the entry that the
  // bridge stored.
  EXPECT_NE(natal_cache::get(natal_cache::key_for(ana.birth_data, ana.config, 60)), nullptr);
}

TEST(Bridge, NineChartsEvictTheFirst) {
  // Charts born on days 1 … 9; the second is composed again before the ninth.
  std::vector<velmor_model::Chart> charts;
  for (std::uint32_t d = 1; d <= 9; ++d) {
    velmor_model::Chart c = lima_chart();
    c.birth_data.year = 1901;  // a year no other test uses
    c.birth_data.day = d;
    charts.push_back(c);
  }
  // Holding the pointers keeps an evicted chart alive, so its address cannot be reused by a later
  // one and the comparisons below stay meaningful.
  std::vector<std::shared_ptr<const velmor_astrology::chart::NatalChart>> held;
  for (std::size_t i = 0; i < 8; ++i) held.push_back(bridge::compute::compute_natal_chart(charts[i], 0)->chart);
  // Getting back the same pointer shows that this was a cache hit, not a new computation.
  ASSERT_EQ(bridge::compute::compute_natal_chart(charts[1], 0)->chart, held[1]);
  // The ninth chart exceeds the eight places. Day 1 is then the oldest entry both by insertion and
  // by last use, so it is the one to go, and days 2 to 9 stay.
  held.push_back(bridge::compute::compute_natal_chart(charts[8], 0)->chart);
  const auto key = [&](std::size_t i) { return natal_cache::key_for(charts[i].birth_data, charts[i].config, 0); };
  EXPECT_EQ(natal_cache::get(key(0)), nullptr);
  for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(natal_cache::get(key(i)), held[i]) << "day " << i + 1;
}

TEST(Bridge, BridgedChartAgainstSwissEphemeris) {
  // 1987-03-04 09:15 at UTC−5 through the bridge, against swe_calc_ut (its
  // default apparent places of date) at the same UTC instant. The render model
  // keeps f32 degrees (half an ulp near 340° is 0.055″). Measured: bodies
  // within 0.16″ (Saturn), the ascendant 0.29″; bounds 0.25″ and 1″ (the
  // cusps inherit the sidereal-time and obliquity models of both sides).
  const auto model = compute(lima_chart());
  ASSERT_TRUE(model.has_value()) << display(model.error());
  swe_set_ephe_path(const_cast<char*>(VELMOR_SWE_EPHE_PATH));
  double jd[2];
  char err[AS_MAXCH];
  // swe_utc_to_jd fills jd[0] with terrestrial time and jd[1] with UT1. The calls below take
  // universal time, hence jd[1]; using jd[0] would shift the moment by ΔT, close to a minute in
  // 1987.
  ASSERT_EQ(swe_utc_to_jd(1987, 3, 4, 14, 15, 0.0, SE_GREG_CAL, jd, err), OK) << err;
  const auto& glyphs = model->layers[2].glyphs;
  const std::pair<const char*, int> bodies[] = {{"sun", SE_SUN},         {"moon", SE_MOON},   {"mercury", SE_MERCURY},
                                                {"venus", SE_VENUS},     {"mars", SE_MARS},   {"jupiter", SE_JUPITER},
                                                {"saturn", SE_SATURN},   {"uranus", SE_URANUS},
                                                {"neptune", SE_NEPTUNE}, {"pluto", SE_PLUTO}};
  for (const auto& [key, ipl] : bodies) {
    double xx[6];
    // SEFLG_SPEED is needed for xx[3], the daily motion in longitude, whose sign is checked
    // against the retrograde flag below.
    ASSERT_GE(swe_calc_ut(jd[1], ipl, SEFLG_SWIEPH | SEFLG_SPEED, xx, err), 0) << err;
    const auto glyph = std::find_if(glyphs.begin(), glyphs.end(), [&](const auto& g) { return g.key == key; });
    ASSERT_NE(glyph, glyphs.end()) << key;
    // remainder folds the difference into ±180° before it is turned into arcseconds. With
    // 359.9999° against 0.0001° the raw difference is 359.9998°, which folds to −0.0002°, or
    // −0.72″.
    const double diff = std::remainder(glyph->longitude - xx[0], 360.0) * 3600.0;
    EXPECT_LT(std::fabs(diff), 0.25) << key << " model " << glyph->longitude << "° swe " << xx[0] << "°";
    EXPECT_EQ(glyph->retrograde, xx[3] < 0) << key;
  }
  double cusps[13], ascmc[10];
  // swe_houses_ex takes latitude before longitude, both in degrees; 'P' asks for Placidus and flag
  // 0 for tropical cusps. It puts the ascendant in ascmc[0] and the midheaven in ascmc[1].
  ASSERT_EQ(swe_houses_ex(jd[1], 0, -12.0464, -77.0428, 'P', cusps, ascmc), OK);
  EXPECT_LT(std::fabs(std::remainder(model->angles[0] - ascmc[0], 360.0)) * 3600.0, 1.0) << "ascendant";
  EXPECT_LT(std::fabs(std::remainder(model->angles[1] - ascmc[1], 360.0)) * 3600.0, 1.0) << "midheaven";
  for (int n = 1; n <= 12; ++n) {
    // Swiss Ephemeris numbers the cusps from 1 and leaves cusps[0] unused, while the model's list
    // starts at 0, hence n − 1.
    const float cusp = std::get<velmor_render::Geometry::Cusps>(model->layers[1].geometry.value).longitudes[n - 1];
    EXPECT_LT(std::fabs(std::remainder(cusp - cusps[n], 360.0)) * 3600.0, 1.0) << "cusp " << n;
  }
}

}  // namespace
