// End to end: a stored Lima chart record through the engine, the wheel
// painter and the SVG writer, then xmllint (well-formed XML) and rsvg-convert
// (librsvg renders it). The PNG stays in the test's temporary directory,
// velmor_engine_svg/lima_wheel.png, for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform_json/read.hpp"
#include "velmor_engine/engine.hpp"
#include "velmor_model/json.hpp"
#include "velmor_render/draw.hpp"
#include "velmor_render/wheel.hpp"

namespace {

// The record as the library store keeps it.
constexpr const char* kLimaRecord = R"({
  "id": "01ARZ3NDEKTSV4RRFFQ69G5FAV", "contact_id": "01BX5ZZKBKACTAV9WEVGEMMVRZ", "kind": "natal",
  "label": "Lima 1990",
  "birth_data": {"year": 1990, "month": 5, "day": 17, "hour": 10, "minute": 30, "second": 0.0,
                 "tz_offset_minutes": -300, "latitude_deg": -12.0464, "longitude_deg": -77.0428,
                 "altitude_m": 154.0, "time_certainty": "exact", "subject_name": "Ana",
                 "birthplace_label": "Lima, Perú"},
  "config": {"zodiac": "tropical", "house_system": "placidus", "ayanamsha": null,
             "bodies": ["sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune",
                        "pluto", "mean_node"],
             "include_south_node": true, "include_lilith": false, "include_main_belt_asteroids": false,
             "include_fixed_stars": false, "orb_table": null},
  "related_chart_id": null, "created_at_ms": 1700000000000
})";

TEST(WheelSvg, LimaRecordToPicture) {
  const auto chart = platform_json::from_text<velmor_model::Chart>(kLimaRecord);
  ASSERT_TRUE(chart.has_value());
  const auto model = velmor_engine::compose_with_options(*chart, 0, {},
                                                         velmor_engine::ComposeOptions{1.0, 1, true, true, true});
  ASSERT_TRUE(model.has_value()) << display(model.error());
  EXPECT_EQ(model->subtitle, std::optional<std::string>("Lima, Perú"));

  velmor_render::draw::CompositionOpts opts;
  opts.show_minor_aspects = true;
  const velmor_render::draw::WheelDrawing wheel = velmor_render::draw::compose_wheel_with_hits(*model, opts);
  ASSERT_FALSE(wheel.commands.empty());
  // One hit circle per natal body glyph, in glyph order.
  const auto& glyphs = model->layers[2].glyphs;
  ASSERT_EQ(wheel.hits.bodies.size(), glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(wheel.hits.bodies[i].key, glyphs[i].key);

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "velmor_engine_svg";
  fs::create_directories(dir);
  const fs::path svg = dir / "lima_wheel.svg";
  const fs::path png = dir / "lima_wheel.png";
  {
    std::ofstream out(svg, std::ios::binary);
    out << velmor_render::draw::draw_commands_to_svg(wheel.commands, opts.size);
  }
  fs::remove(png);
  // Fixed file names under the test's own directory; quoted for the shell.
  EXPECT_EQ(std::system(("xmllint --noout '" + svg.string() + "'").c_str()), 0);
  EXPECT_EQ(std::system(("rsvg-convert -b white -o '" + png.string() + "' '" + svg.string() + "'").c_str()), 0);
  ASSERT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(png), 10'000u);  // a drawn wheel, not an empty canvas
}

}  // namespace
