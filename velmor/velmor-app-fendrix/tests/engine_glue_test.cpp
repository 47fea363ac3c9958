// The compute glue against the engine called directly, on the example chart
// and a 1985 Cusco chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_engine/error.hpp"
#include "velmor_engine/radix.hpp"
#include "volka_localize/localize.hpp"

namespace {

using velmor_app_fendrix::engine::compute;
using velmor_app_fendrix::model::OverlayKind;
using velmor_engine::PipelineRequest;
using velmor_render::RenderModel;

// The ids are fixed, so every call returns the same chart, unlike sample_chart. The tests rely on
// this when the Cusco chart is compared with itself.
velmor_model::Chart cusco_1985() {
  velmor_model::Chart c;
  c.id = *velmor_model::ChartId::from_str("01BX5ZZKBKACTAV9WEVGEMMVS0");
  c.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVS1");
  c.label = "Cusco 1985";
  c.birth_data.year = 1985;
  c.birth_data.month = 11;
  c.birth_data.day = 3;
  c.birth_data.hour = 16;
  c.birth_data.minute = 20;
  // Minutes from UTC, negative to the west: 16:20 local time is 21:20 UTC.
  c.birth_data.tz_offset_minutes = -300;
  c.birth_data.latitude_deg = -13.5319;
  c.birth_data.longitude_deg = -71.9675;
  c.birth_data.altitude_m = 3399.0;
  c.birth_data.birthplace_label = "Cusco";
  return c;
}

// The time the engine took is the one field two equal computations differ in.
RenderModel sin_reloj(RenderModel m) {
  m.elapsed_ms = 0;
  return m;
}

// The expected side of the comparisons: the engine called without the glue, with the options
// compute is held to and the clock field cleared. If the engine fails, the expectation records it
// and an empty model comes back, so the missing result is never dereferenced.
RenderModel directo(const velmor_model::Chart& c, std::int64_t offset, const std::vector<PipelineRequest>& req,
                    std::uint32_t harmonic = 1) {
  auto out = velmor_engine::compose_with_options(c, offset, req, {1.0, harmonic, true, false, true});
  EXPECT_TRUE(out.has_value());
  return out ? sin_reloj(*out) : RenderModel{};
}

// Keys stay in the order of the model's overlays, so comparing the list checks order as well as
// presence.
std::vector<std::string> claves(const RenderModel& m) {
  std::vector<std::string> out;
  for (const auto& o : m.overlays) out.push_back(o.key);
  return out;
}

// Built once, on first use. The sample chart would otherwise get new ids each time it was made.
const std::vector<velmor_model::Chart>& cartas() {
  static const std::vector<velmor_model::Chart> all{velmor_app_fendrix::engine::sample_chart(), cusco_1985()};
  return all;
}

TEST(EngineGlue, ComputeAgainstTheEngine) {
  const auto partner = cusco_1985();
  for (const auto& c : cartas()) {
    SCOPED_TRACE(c.label);
    const std::vector<OverlayKind> syn_topo{OverlayKind::Synastry, OverlayKind::Topocentric};

    // A two-chart overlay without a partner is left out; the rest computed.
    auto solo = compute(c, syn_topo, nullptr, 1, false, 0, false);
    // Leaving the synastry out is not a failure, so no error may be reported for it.
    EXPECT_EQ(solo.error, std::nullopt);
    EXPECT_EQ(claves(solo.render), (std::vector<std::string>{"topocentric"}));
    // Not with itself (the Cusco chart as its own partner).
    auto con = compute(c, syn_topo, &partner, 1, false, 0, false);
    // The Cusco chart comes round as its own partner, recognised by id, and keeps only the
    // topocentric overlay; the Lima chart gets both.
    const std::vector<std::string> con_pareja =
        c.id == partner.id ? std::vector<std::string>{"topocentric"} : std::vector<std::string>{"synastry", "topocentric"};
    EXPECT_EQ(claves(con.render), con_pareja);

    // The ascensional radix ignores every other option.
    const auto radix = velmor_engine::render_ascensional(c);
    ASSERT_TRUE(radix.has_value());
    // The rows vary overlays, harmonic and offset, from plain defaults to a negative offset, and
    // all must give the same radix.
    for (const auto& [ov, h, off] : std::vector<std::tuple<std::vector<OverlayKind>, std::uint32_t, std::int64_t>>{
             {{}, 1, 0}, {syn_topo, 5, 60}, {{OverlayKind::Transit}, 3, -600}}) {
      auto asc = compute(c, ov, &partner, h, true, off, true);
      EXPECT_EQ(asc.error, std::nullopt);
      EXPECT_EQ(sin_reloj(asc.render), sin_reloj(*radix));
    }

    // Progressions and solar arcs at 35 years, whatever the chart.
    auto prog = compute(c, std::vector{OverlayKind::Progression, OverlayKind::SolarArc}, nullptr, 1, false, 0, false);
    EXPECT_EQ(sin_reloj(prog.render),
              directo(c, 0, {{PipelineRequest::Progression{35.0}}, {PipelineRequest::SolarArc{35.0}}}));

    // An offset of 60 minutes is the chart an hour later.
    auto later = c;
    // Adding to the hour is enough because the charts stand at 12 and 16 o'clock, giving 13 and
    // 17; a chart at 23 would need its date moved too.
    later.birth_data.hour += 1;
    auto moved = compute(c, std::vector<OverlayKind>{}, nullptr, 1, false, 60, false);
    const auto expect = directo(later, 0, {});
    ASSERT_EQ(moved.render.angles.size(), expect.angles.size());
    // The sizes were asserted equal just before, so indexing both lists is in range. Angles are
    // compared within 1e-4 rather than exactly, as the two moments are given to the engine in
    // different ways.
    for (std::size_t i = 0; i < expect.angles.size(); ++i) EXPECT_NEAR(moved.render.angles[i], expect.angles[i], 1e-4);
    EXPECT_EQ(moved.render.layers.size(), expect.layers.size());
    // The hour must really turn the angles, or the agreement above would say little about the
    // offset.
    EXPECT_NE(moved.render.angles, compute(c, std::vector<OverlayKind>{}, nullptr, 1, false, 0, false).render.angles);

    // Harmonic 5 reaches the engine.
    auto h5 = compute(c, std::vector<OverlayKind>{}, nullptr, 5, false, 0, false);
    auto h1 = compute(c, std::vector<OverlayKind>{}, nullptr, 1, false, 0, false);
    // Equality with the engine at harmonic 5 proves something only if harmonics 5 and 1 differ for
    // this chart, so that is checked first.
    EXPECT_NE(sin_reloj(h5.render), sin_reloj(h1.render));
    EXPECT_EQ(sin_reloj(h5.render), directo(c, 0, {}, 5));
  }
}

// A comparison whose partner is the chart itself is left out of that chart
// (no layer, no entry, no cross aspects) and said once on the status line;
// the partner's own tab is composed against it as before.
TEST(EngineGlue, AChartIsNotComparedWithItself) {
  const velmor_model::Chart lima = velmor_app_fendrix::engine::sample_chart();
  const velmor_model::Chart cusco = cusco_1985();
  const std::vector both{OverlayKind::Synastry, OverlayKind::Composite, OverlayKind::Transit};
  // The partner pointer is the chart itself. Both two-chart overlays drop out while the transit,
  // which needs no partner, stays.
  const auto consigo = compute(lima, both, &lima, 1, false, 0, false);
  EXPECT_EQ(claves(consigo.render), (std::vector<std::string>{"transit"}));
  for (const auto& l : consigo.render.layers) EXPECT_NE(l.source, "synastry");
  for (const auto& a : consigo.render.aspect_summary) EXPECT_NE(a.source, "synastry");
  EXPECT_EQ(consigo.error, std::nullopt);
  // The message travels in aviso, apart from error, so callers can tell an omitted comparison from
  // a failed computation.
  EXPECT_EQ(consigo.aviso, std::optional<std::string>(velmor_app_fendrix::engine::kConsigoMisma));
  const auto otra = compute(lima, both, &cusco, 1, false, 0, false);
  EXPECT_EQ(claves(otra.render), (std::vector<std::string>{"synastry", "composite", "transit"}));
  EXPECT_EQ(otra.aviso, std::nullopt);
  // Without a comparison asked for, nothing is said.
  EXPECT_EQ(compute(lima, std::vector{OverlayKind::Lots}, &lima, 1, false, 0, false).aviso, std::nullopt);

  // The Lima tab shown while it is the comparison chart of the Cusco one.
  namespace vm = velmor_app_fendrix::model;
  vm::Model m;
  // Cusco is tab 0 and Lima tab 1. With partner_tab and active_tab both 1, the shown chart is its
  // own partner, while tab 0 still has a real one.
  m.tabs = {vm::OpenTab{std::nullopt, cusco, {}}, vm::OpenTab{std::nullopt, lima, {}}};
  m.partner_tab = 1;
  m.active_tab = 1;
  m.overlays = {OverlayKind::Synastry};
  velmor_app_fendrix::update::recompute_chart(m);
  // One recompute fills both the shown render and that of the other tab. The shown one loses its
  // synastry, and tab 0 keeps the comparison with Lima.
  EXPECT_EQ(claves(m.render), std::vector<std::string>{});
  EXPECT_EQ(claves(m.tabs[0].render), (std::vector<std::string>{"synastry"}));
  // The text lands in notice and leaves status unset.
  EXPECT_EQ(m.notice, std::optional<std::string>(velmor_app_fendrix::engine::kConsigoMisma));
  EXPECT_EQ(m.status, std::nullopt);
}

TEST(EngineGlue, FailureGivesTheDemonstrationModelAndTheEnginesText) {
  auto bad = cusco_1985();
  // A latitude lies between -90 and 90, so the engine refuses this chart.
  bad.birth_data.latitude_deg = 95.0;
  // The direct call is made to obtain the engine's own error, whose displayed text compute must
  // pass on unchanged.
  const auto first = velmor_engine::compose_with_options(bad, 0, {}, {1.0, 1, true, false, true});
  ASSERT_FALSE(first.has_value());
  auto out = compute(bad, std::vector{OverlayKind::Topocentric}, nullptr, 1, false, 0, false);
  // After a failure there is still something to draw: the render equals compute_mock for the same
  // chart, and the requested overlay plays no part in it.
  EXPECT_EQ(sin_reloj(out.render), sin_reloj(velmor_engine::compute_mock(bad)));
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(*out.error, velmor_engine::display(first.error()));
  EXPECT_TRUE(out.error->starts_with("model: invalid field latitude_deg")) << *out.error;
}

TEST(EngineGlue, NowChartReadsTheIsoText) {
  struct Caso {
    const char* text;
    std::int32_t y;
    std::uint32_t mo, d, h, mi;
    double s;
  };
  // Only the first text is a full ISO time. Each of the others falls back as a whole to 2000-01-01
  // 00:00:00: the text with minute "4x" does not keep its valid date, and "2026-12" does not keep
  // its year. The Julian date is not converted either, since JD 2451545.0 is noon and the expected
  // hour is 0.
  for (const Caso& k : {Caso{"2026-12-14T22:40:34.123", 2026, 12, 14, 22, 40, 34.123},
                        Caso{"JD2451545.0", 2000, 1, 1, 0, 0, 0.0}, Caso{"2026-12", 2000, 1, 1, 0, 0, 0.0},
                        Caso{"", 2000, 1, 1, 0, 0, 0.0}, Caso{"2026-12-14T22:4x:34.123", 2000, 1, 1, 0, 0, 0.0}}) {
    SCOPED_TRACE(k.text);
    const auto c = velmor_app_fendrix::engine::now_chart_at(k.text, "Cusco", -13.5, -71.9);
    const auto& b = c.birth_data;
    EXPECT_EQ(b.year, k.y);
    EXPECT_EQ(b.month, k.mo);
    EXPECT_EQ(b.day, k.d);
    EXPECT_EQ(b.hour, k.h);
    EXPECT_EQ(b.minute, k.mi);
    EXPECT_DOUBLE_EQ(b.second, k.s);
    // The text is taken as UTC, so the offset stays 0 whatever the place's longitude.
    EXPECT_EQ(b.tz_offset_minutes, 0);
    EXPECT_EQ(c.kind, velmor_model::ChartKind::Mundane);
    // The place arrives as label, latitude and longitude only; altitude has no source here and
    // stays 0.
    EXPECT_EQ(b.altitude_m, 0.0);
    EXPECT_EQ(b.time_certainty, velmor_model::TimeCertainty::Exact);
    EXPECT_EQ(b.birthplace_label, "Cusco");
    EXPECT_EQ(c.label, "Cusco");
    EXPECT_EQ(b.latitude_deg, -13.5);
    EXPECT_EQ(b.longitude_deg, -71.9);
  }
  // The live clock goes through the same reader: a year this side of 2026.
  EXPECT_GE(velmor_app_fendrix::engine::now_chart("x", 0, 0).birth_data.year, 2026);
}

TEST(EngineGlue, SampleChart) {
  // The sample label is translated when the chart is made, so the locale has to be set before the
  // call.
  ASSERT_TRUE(volka_localize::set_locale("es-PE").has_value());
  const auto a = velmor_app_fendrix::engine::sample_chart();
  const auto b = velmor_app_fendrix::engine::sample_chart();
  EXPECT_EQ(a.label, "Carta de muestra (Lima)");
  // Both ids are new on each call, so two sample charts never count as the same chart in a
  // comparison. The creation time, by contrast, is a fixed 0.
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(a.contact_id, b.contact_id);
  EXPECT_EQ(a.kind, velmor_model::ChartKind::Natal);
  EXPECT_EQ(a.created_at_ms, 0);
  EXPECT_EQ(a.related_chart_id, std::nullopt);
  EXPECT_EQ(a.config, velmor_model::StoredChartConfig{});
  // Compared as a whole, so fields not set here, such as minute and second, must keep their
  // defaults in the sample as well.
  velmor_model::StoredBirthData want;
  want.year = 1990;
  want.month = 6;
  want.day = 21;
  want.hour = 12;
  want.tz_offset_minutes = -300;
  want.latitude_deg = -12.0464;
  want.longitude_deg = -77.0428;
  want.altitude_m = 154.0;
  want.time_certainty = velmor_model::TimeCertainty::Estimated;
  want.birthplace_label = "Lima";
  EXPECT_EQ(a.birth_data, want);
  ASSERT_TRUE(volka_localize::set_locale("en-US").has_value());
  EXPECT_EQ(velmor_app_fendrix::engine::sample_chart().label, "Sample chart (Lima)");
  // The locale outlives the test, so Spanish is put back for whatever runs next in this process.
  ASSERT_TRUE(volka_localize::set_locale("es-PE").has_value());
}

}  // namespace
