// The bi-wheel end to end: real charts (Lima, Cusco) through the engine's
// transit, synastry and planetary-return overlays, alone and two at once, and
// the wheel painter's drawing of them, measured in drawing units:
//   - every second-chart glyph stands on the outer ring (0.82 R), outside
//     the natal ring and the aspect disc;
//   - no two glyph discs overlap, and no label box overlaps a glyph disc or
//     another label box;
//   - every cross-aspect line stays inside the aspect disc and ends on its
//     rim at the second body's own longitude, where a mark stands;
//   - a natal wheel without a second chart draws what it always drew (the
//     digest of its SVG text, recorded from the painter before the bi-wheel
//     had a ring of its own).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform_json/read.hpp"
#include "records.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_model/json.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/math.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/wheel.hpp"

namespace biwheel_prueba {

using namespace velmor_render;
using namespace velmor_render::draw;
using Request = velmor_engine::PipelineRequest;

velmor_model::Chart lima_record() {
  auto chart = platform_json::from_text<velmor_model::Chart>(velmor_engine::testing::kLimaRecord);
  if (!chart) ADD_FAILURE() << "test record does not parse";
  return chart.value_or(velmor_model::Chart{});
}

// Born 1986-11-03 06:45 at Cusco (UTC−5), with Chiron and Lilith.
velmor_model::Chart cusco_record() {
  velmor_model::Chart chart = lima_record();
  chart.id = *velmor_model::ChartId::from_str("01HZ8Q7W3V9K2M4N6P8R0T2V4X");
  chart.label = "Cusco 1986";
  auto& b = chart.birth_data;
  b.year = 1986;
  b.month = 11;
  b.day = 3;
  b.hour = 6;
  b.minute = 45;
  b.latitude_deg = -13.5320;
  b.longitude_deg = -71.9675;
  b.altitude_m = 3399.0;
  b.birthplace_label = "Cusco, Perú";
  chart.config.bodies.push_back("chiron");
  chart.config.include_lilith = true;
  return chart;
}

RenderModel with_overlays(const velmor_model::Chart& chart, const std::vector<Request>& requests) {
  auto model = velmor_engine::compose_with_options(chart, 0, requests,
                                                   velmor_engine::ComposeOptions{1.0, 1, true, false, true});
  if (!model) ADD_FAILURE() << display(model.error());
  return model ? std::move(*model) : RenderModel{};
}

// FNV-1a, 64 bits.
std::uint64_t digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(BiWheel, ANatalWheelWithoutASecondChartIsUnchanged) {
  const velmor_model::Chart lima = lima_record();
  CompositionOpts light;
  light.palette = palette::Palette::light_palette();
  light.show_minor_aspects = true;
  light.rotation = 10.0f;
  light.scale = 1.3f;
  struct Case {
    const char* name;
    std::vector<Request> requests;
    CompositionOpts opts;
    std::uint64_t want;
  };
  const Case cases[] = {
      {"natal", {}, CompositionOpts{}, 12471377952110962461ull},
      {"natal, light, zoomed", {}, light, 13897659939376562044ull},
      {"progression and topocentric", {Request{Request::Progression{30.0}}, Request{Request::Topocentric{}}},
       CompositionOpts{}, 2536859250478099356ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderModel m = with_overlays(lima, c.requests);
    const std::string svg = draw_commands_to_svg(compose_wheel(m, c.opts), c.opts.size);
    EXPECT_EQ(digest(svg), c.want) << std::hex << digest(svg);
  }
}

// A box by its centre and half extents.
struct Box {
  float x, y, hw, hh;
  std::string what;
};

bool overlap(const Box& a, const Box& b) {
  return std::fabs(a.x - b.x) < a.hw + b.hw && std::fabs(a.y - b.y) < a.hh + b.hh;
}

bool is_second_chart(const std::string& source) {
  return source == "transit" || source == "synastry" || source == "planetary_return";
}

TEST(BiWheel, TheSecondChartStandsOnItsOwnRingClearOfEverything) {
  const velmor_model::Chart lima = lima_record();
  const velmor_model::Chart cusco = cusco_record();
  const Request transit{Request::Transit{36.6}};
  const Request synastry{Request::Synastry{cusco}};
  const Request solar_return{Request::PlanetaryReturn{"sun", 30.0, 0}};
  struct Case {
    const char* name;
    std::vector<Request> requests;
  };
  const Case cases[] = {
      {"transit", {transit}},
      {"synastry", {synastry}},
      {"planetary return", {solar_return}},
      {"transit and synastry", {transit, synastry}},
      {"synastry and planetary return", {synastry, solar_return}},
  };
  CompositionOpts print;
  print.palette = palette::Palette::print_palette();
  print.halo = false;
  CompositionOpts large;
  large.size = 1200.0f;
  for (const Case& c : cases) {
    const RenderModel m = with_overlays(lima, c.requests);
    std::size_t outer_glyphs = 0;
    for (const Layer& l : m.layers) outer_glyphs += l.kind == LayerKind::Outer ? l.glyphs.size() : 0;
    ASSERT_GT(outer_glyphs, 10u) << c.name;
    for (const CompositionOpts& o : {CompositionOpts{}, print, large}) {
      SCOPED_TRACE(std::string(c.name) + " at size " + std::to_string(o.size));
      const float S = o.size, cx = S / 2, R = 0.45f * S * o.scale, k = std::pow(o.scale, 0.35f);
      const auto at = [&](float lon, float r) {
        const float t = (180.0f - (lon - m.angles[0] + o.rotation)) * (3.1415927f / 180.0f);
        return std::pair{cx + r * std::cos(t), cx + r * std::sin(t)};
      };
      const WheelDrawing d = compose_wheel_with_hits(m, o);
      const std::vector<DrawCommand>& list = d.commands;

      // Glyphs: the natal ones by their hits (0.55 of the glyph size about
      // the centre), the second chart's by their backing discs, the signs by
      // their size; discs among themselves, boxes for the labels.
      std::vector<Box> glyph_boxes;
      for (const BodyHit& h : d.hits.bodies) {
        const float r = h.radius / 1.6f;
        const float g = std::fmax(0.023f / 0.0175f * r, 0.018f * S);
        const float half = 0.55f * std::fmax(2.3f * g, 2.8f * r);
        glyph_boxes.push_back({h.x, h.y, half, half, "natal " + h.key});
      }
      std::size_t discs = 0;
      for (const DrawCommand& cmd : list) {
        const auto* disc = std::get_if<DrawCommand::Circle>(&cmd.value);
        if (disc == nullptr || !disc->stroke || !disc->fill || disc->stroke_width != 1.2f) continue;
        ++discs;
        EXPECT_NEAR(std::hypot(disc->cx - cx, disc->cy - cx), 0.82f * R, 0.01f);
        glyph_boxes.push_back({disc->cx, disc->cy, disc->r, disc->r, "second-chart disc"});
      }
      EXPECT_EQ(discs, outer_glyphs);
      for (std::size_t i = 0; i < glyph_boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < glyph_boxes.size(); ++j) {
          const Box& a = glyph_boxes[i];
          const Box& b = glyph_boxes[j];
          EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), a.hw + b.hw) << a.what << " and " << b.what;
        }
      }
      for (const Layer& l : m.layers) {
        if (l.kind != LayerKind::Signs) continue;
        for (const Glyph& g : l.glyphs) {
          const auto [x, y] = at(g.longitude, 0.95f * R);
          glyph_boxes.push_back({x, y, 0.0225f * S * k, 0.0225f * S * k, g.key});
        }
      }

      // Labels: a text on its box, the box polygon just before it.
      std::vector<Box> labels;
      for (std::size_t i = 1; i < list.size(); ++i) {
        const auto* t = std::get_if<DrawCommand::Text>(&list[i].value);
        const auto* box = std::get_if<DrawCommand::Polygon>(&list[i - 1].value);
        if (t == nullptr || box == nullptr || box->points.size() != 4) continue;
        const float hw = 0.5f * (box->points[1].first - box->points[0].first);
        const float hh = 0.5f * (box->points[2].second - box->points[1].second);
        labels.push_back({t->x, t->y, hw, hh, t->text});
        EXPECT_GE(t->x - hw, 0.0f) << t->text;
        EXPECT_LE(t->x + hw, S) << t->text;
        EXPECT_GE(t->y - hh, 0.0f) << t->text;
        EXPECT_LE(t->y + hh, S) << t->text;
      }
      EXPECT_GE(labels.size(), outer_glyphs);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        for (const Box& g : glyph_boxes) EXPECT_FALSE(overlap(labels[i], g)) << labels[i].what << " on " << g.what;
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
          EXPECT_FALSE(overlap(labels[i], labels[j])) << labels[i].what << " on " << labels[j].what;
        }
      }

      // Cross aspects: from the disc's rim to the rim at the other body's
      // longitude, marked there.
      std::size_t cross = 0;
      for (const Layer& l : m.layers) {
        if (l.kind != LayerKind::Aspects || !is_second_chart(l.source)) continue;
        for (const LineSeg& seg : std::get<Geometry::Lines>(l.geometry.value).segments) {
          if (seg.aspect != "conjunction" && seg.aspect != "sextile" && seg.aspect != "square" &&
              seg.aspect != "trine" && seg.aspect != "opposition") {
            continue;
          }
          ++cross;
          const auto [ex, ey] = at(seg.lon_b, 0.64f * R);
          bool line = false, mark = false;
          for (const DrawCommand& cmd : list) {
            if (const auto* ln = std::get_if<DrawCommand::Line>(&cmd.value)) {
              line = line || (std::hypot(ln->x2 - ex, ln->y2 - ey) < 0.01f &&
                              std::fabs(std::hypot(ln->x1 - cx, ln->y1 - cx) - 0.64f * R) < 0.01f);
            } else if (const auto* dot = std::get_if<DrawCommand::Circle>(&cmd.value)) {
              mark = mark || (!dot->stroke && dot->fill && std::hypot(dot->cx - ex, dot->cy - ey) < 0.01f);
            }
          }
          EXPECT_TRUE(line) << l.source << " " << seg.body_a << " " << seg.aspect << " " << seg.body_b;
          EXPECT_TRUE(mark) << l.source << " " << seg.body_b;
        }
      }
      EXPECT_GT(cross, 5u);
    }
  }
}

}  // namespace biwheel_prueba
