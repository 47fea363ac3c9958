// The chart sheet of a computed chart: the engine's corpus inputs and the
// built-in archetype profiles.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "records.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_corpus/sabana.hpp"
#include "velmor_engine/corpus_inputs.hpp"
#include "velmor_engine/engine.hpp"

namespace {

// Runs the whole path from a birth record through the computed model to the sheet, and checks the
// sheet's shape and value range rather than particular scores.
TEST(Sabana, OfTheLimaChart) {
  const auto m = velmor_engine::compute(velmor_engine::testing::lima_chart());
  ASSERT_TRUE(m.has_value()) << display(m.error());
  const auto [colocaciones, aspectos] = velmor_engine::corpus_inputs(*m);
  // The natal aspect lines with their orbs.
  std::vector<velmor_corpus::sabana::AspectoConOrbe> con_orbe;
  for (const auto& layer : m->layers) {
    // The kind is tested before the geometry is read, because std::get throws on a layer that
    // holds another alternative.
    if (layer.source != "natal" || layer.kind != velmor_render::LayerKind::Aspects) continue;
    for (const auto& s : std::get<velmor_render::Geometry::Lines>(layer.geometry.value).segments) {
      con_orbe.push_back({s.body_a, s.aspect, s.body_b, s.orb});
    }
  }
  const auto sheet =
      velmor_corpus::sabana::sabana(velmor_corpus::destilar::arquetipos_destilados(), colocaciones, con_orbe);
  EXPECT_EQ(sheet.filas.size(), colocaciones.size());
  EXPECT_EQ(sheet.ejes.size(), 11u);
  // The values are one flat table of placements by axes: 10 placements and 11 axes make 110
  // values.
  ASSERT_EQ(sheet.valores.size(), colocaciones.size() * 11);
  for (float v : sheet.valores) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  ASSERT_TRUE(sheet.pico().has_value());
}

}  // namespace
