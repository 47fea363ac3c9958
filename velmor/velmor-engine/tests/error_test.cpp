// EngineError texts, the essential-dignity table and the request variants.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "velmor_engine/dignity.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_engine/request.hpp"
#include "velmor_model/chart.hpp"

namespace {

using velmor_engine::Dignity;
using velmor_engine::EngineError;

// Each error has two texts: display for a reader and debug in a constructor-like form, where a
// string payload is quoted and a nested model error is rendered by its own debug function.
TEST(EngineError, DisplayAndDebugTexts) {
  const velmor_model::ModelError latitude{velmor_model::InvalidField{"latitude_deg", "91 fuera de [-90, 90]"}};
  struct Case {
    EngineError error;
    std::string display;
    std::string debug;
  };
  // The rows stand in the order of the variant's alternatives, because the loop compares each row
  // number with the active index. A new alternative needs its row at the matching position.
  const Case cases[] = {
      {EngineError::bridge_unavailable(),
       "bridge a quessel-astrology no disponible (recompila con feature `quessel-bridge`)", "BridgeUnavailable"},
      {EngineError::model(latitude), "model: " + velmor_model::display(latitude),
       "Model(" + velmor_model::debug(latitude) + ")"},
      {EngineError::quessel("mes fuera de u8: 256"), "quessel: mes fuera de u8: 256",
       "Quessel(\"mes fuera de u8: 256\")"},
      {EngineError::kind_not_implemented(velmor_model::ChartKind::Synastry), "kind Synastry todavía no implementado",
       "KindNotImplemented(Synastry)"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].error.value.index(), i);
    EXPECT_EQ(display(cases[i].error), cases[i].display);
    EXPECT_EQ(debug(cases[i].error), cases[i].debug);
  }
  // The model's own text follows the prefix unchanged.
  EXPECT_EQ(display(EngineError::model(latitude)), "model: invalid field latitude_deg: 91 fuera de [-90, 90]");
}

// Rulership is tested before exaltation and fall, which decides the signs where two entries meet:
// Mercury (2) both rules and is exalted in Virgo (5), and the answer is Domicile. Bodies beyond
// Saturn have no entry and come out Peregrine in the signs tried here.
TEST(Dignity, TableAndMarks) {
  // Body indices 0 Sun … 6 Saturn, 7 Uranus; signs 0 Aries … 11 Pisces.
  struct Case {
    // The sign is reduced modulo 12, so an index past 11 is still valid input.
    std::uint8_t body, sign;
    Dignity want;
  };
  const Case cases[] = {
      {0, 4, Dignity::Domicile},   {0, 10, Dignity::Detriment}, {0, 0, Dignity::Exaltation},
      {0, 6, Dignity::Fall},       {0, 1, Dignity::Peregrine},  {1, 3, Dignity::Domicile},
      {1, 1, Dignity::Exaltation}, {1, 7, Dignity::Fall},       {2, 5, Dignity::Domicile},  // Virgo: domicile first
      {2, 11, Dignity::Detriment},  // Pisces: detriment before fall
      {3, 0, Dignity::Detriment},  {3, 11, Dignity::Exaltation}, {4, 9, Dignity::Exaltation},
      {4, 3, Dignity::Fall},       {5, 2, Dignity::Detriment},  {6, 10, Dignity::Domicile},
      {6, 0, Dignity::Fall},       {6, 6, Dignity::Exaltation}, {0, 16, Dignity::Domicile},  // 16 mod 12 = Leo
      {7, 10, Dignity::Peregrine}, {21, 4, Dignity::Peregrine},
  };
  for (const Case& c : cases) {
    // The casts make the message print numbers; a std::uint8_t would be streamed as a character.
    EXPECT_EQ(velmor_engine::dignity::essential_dignity(c.body, c.sign), c.want)
        << "body " << int(c.body) << " sign " << int(c.sign);
  }
  using velmor_engine::dignity::dignity_mark;
  // The marks are compared byte for byte. Detriment uses the minus sign U+2212, not the ASCII
  // hyphen, and a peregrine body yields no mark at all instead of an empty text.
  EXPECT_EQ(dignity_mark(Dignity::Domicile), "+");
  EXPECT_EQ(dignity_mark(Dignity::Exaltation), "·");
  EXPECT_EQ(dignity_mark(Dignity::Detriment), "\u2212");
  EXPECT_EQ(dignity_mark(Dignity::Fall), "*");
  EXPECT_EQ(dignity_mark(Dignity::Peregrine), std::nullopt);
}

TEST(PipelineRequest, VariantIndexIsTheRequestIndex) {
  using R = velmor_engine::PipelineRequest;
  // The array lists the alternatives in their declared order, so TransitNow must have index 0 and
  // PrimaryDirections index 12. The payload values play no part in the check.
  const R requests[] = {
      {R::TransitNow{}},  {R::Progression{1}},       {R::SolarArc{2}},   {R::Synastry{}},
      {R::PlanetaryReturn{"sun", 30, 0}}, {R::Transit{1}}, {R::Midpoints{}}, {R::Composite{}},
      {R::Uranian{}},     {R::Lots{}},               {R::FixedStars{}},  {R::Topocentric{}},
      {R::PrimaryDirections{"ptolemy", 30}},
  };
  for (std::size_t i = 0; i < std::size(requests); ++i) EXPECT_EQ(requests[i].index(), i);
  // Nothing is passed in, so these checks pin what a caller gets who sets no option: major aspects
  // on, minor ones and dignity marks off.
  const velmor_engine::ComposeOptions defaults;
  EXPECT_EQ(defaults.orb_factor, 1.0);
  EXPECT_EQ(defaults.harmonic, 1u);
  EXPECT_TRUE(defaults.include_majors);
  EXPECT_FALSE(defaults.include_minors);
  EXPECT_FALSE(defaults.annotate_dignities);
}

}  // namespace
