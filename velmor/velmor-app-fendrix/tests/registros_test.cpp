// First include: the file records must build without the model.
#include "velmor_app_fendrix/persist/registros.hpp"

#include <gtest/gtest.h>

#include <string>

#include "apoyo.hpp"
#include "velmor_model/json.hpp"
#include "velmor_model_testkit/records.hpp"

namespace {

namespace m = velmor_app_fendrix::model;
namespace p = velmor_app_fendrix::persist;
namespace pj = platform_json;

// A text that reads without error gives "(read)", which matches none of the expected messages, so
// an input accepted by mistake shows up as a plain mismatch.
template <class R>
std::string leer_error(std::string_view text) {
  auto r = pj::from_text<R>(text);
  return r ? std::string("(read)") : pj::display(r.error());
}

// Compact text of a complete birth record, to be pasted into larger JSON texts as an object member
// or an array element.
std::string birth_json() { return pj::to_compact(velmor_model_testkit::lima_1990()); }

TEST(Registros, UiStateDefaultsAndValueRules) {
  const p::UiState d = p::UiState::default_();
  EXPECT_EQ(d.overlays, p::default_overlays());
  // The list is also spelled out, because the line above would still hold if default_overlays
  // itself changed.
  EXPECT_EQ(d.overlays, std::vector<m::OverlayKind>{m::OverlayKind::Topocentric});
  EXPECT_EQ(d.harmonic, 1u);
  EXPECT_EQ(d.nav_w, 232.0f);
  EXPECT_EQ(d.tools_w, 360.0f);
  EXPECT_EQ(d.expanded_panels, m::defaults_expanded());
  EXPECT_EQ(d.sphere_yaw, 26.0f);
  EXPECT_EQ(d.sphere_pitch, -64.0f);
  EXPECT_EQ(d.cfg, m::VelmorConfig{});

  // An empty object reads as the defaults. A value that is present is kept as written: harmonic 0
  // is not raised to the default 1. An integer is accepted for a float field, as 300 for nav_w,
  // but a float is not accepted for an integer one, even 1.0.
  EXPECT_EQ(*pj::from_text<p::UiState>("{}"), d);
  auto zero = pj::from_text<p::UiState>(R"({"harmonic": 0, "nav_w": 300})");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->harmonic, 0u);
  EXPECT_EQ(zero->nav_w, 300.0f);
  // The column is that of the value's last character: the value starts at column 14, so "1.0" ends
  // at 16 and "-1" below at 15.
  EXPECT_EQ(leer_error<p::UiState>(R"({"harmonic": 1.0})"),
            "invalid type: floating point `1.0`, expected u32 at line 1 column 16");
  EXPECT_EQ(leer_error<p::UiState>(R"({"harmonic": -1})"),
            "invalid value: integer `-1`, expected u32 at line 1 column 15");
  // The defaults fill in a missing cfg, not a partial one: once the object is there, its own
  // required fields must be too. In the same way null is not taken for an absent list.
  EXPECT_TRUE(leer_error<p::UiState>(R"({"cfg": {}})").starts_with("missing field `theme_dark`"));
  EXPECT_TRUE(leer_error<p::UiState>(R"({"overlays": null})").starts_with("invalid type: null, expected a sequence"));
}

TEST(Registros, FileRecordsTable) {
  const std::string b = birth_json();
  struct Caso {
    std::string json;
    std::string error;  // a prefix; empty: reads
  };
  // A record may be an object or an array of its fields in order. In an array config may be left
  // off the end, so two elements read and get the default config; one is too few because
  // birth_data is required, and four are too many. The error speaks of 3 elements even so, the
  // full count.
  const Caso charts[] = {
      {"[\"L\", " + b + "]", ""},
      {R"({"label": "L", "label": "M", "birth_data": )" + b + "}", "duplicate field `label`"},
      {"[\"L\"]", "invalid length 1, expected struct ChartFile with 3 elements"},
      {"[\"L\", " + b + ", {}, 1]", "invalid length 4, expected struct ChartFile with 3 elements"},
      {R"({"birth_data": )" + b + "}", "missing field `label`"},
  };
  for (const Caso& c : charts) {
    auto r = pj::from_text<p::ChartFile>(c.json);
    if (c.error.empty()) {
      ASSERT_TRUE(r) << pj::display(r.error());
      EXPECT_EQ(r->label, "L");
      EXPECT_EQ(r->birth_data, velmor_model_testkit::lima_1990());
      EXPECT_EQ(r->config, velmor_model::StoredChartConfig::default_config());
    } else {
      ASSERT_FALSE(r) << c.json;
      // Just the start is compared, since the message goes on with the position in the text.
      EXPECT_TRUE(pj::display(r.error()).starts_with(c.error)) << pj::display(r.error());
    }
  }

  // kind is optional in an object and falls back to Natal. In an array it sits second, before
  // birth_data, so its place has to be filled, and two elements stop short of the birth data.
  auto chart = pj::from_text<p::GroupChartFile>(R"({"label": "X", "birth_data": )" + b + "}");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->kind, velmor_model::ChartKind::Natal);
  auto arr = pj::from_text<p::GroupChartFile>("[\"X\", \"synastry\", " + b + "]");
  ASSERT_TRUE(arr);
  EXPECT_EQ(arr->kind, velmor_model::ChartKind::Synastry);
  EXPECT_TRUE(leer_error<p::GroupChartFile>("[\"X\", \"natal\"]")
                  .starts_with("invalid length 2, expected struct GroupChartFile with 4 elements"));

  auto group = pj::from_text<p::GroupFile>(R"({"name": "G"})");
  ASSERT_TRUE(group);
  EXPECT_EQ(*group, (p::GroupFile{"G", {}, {}}));
  // Array and object forms may be mixed at any depth of this text: the group and its contact are
  // arrays, the subgroup an object. The unknown key "extra" is skipped, and the lists left out
  // come back empty.
  auto nested = pj::from_text<p::GroupFile>(R"(["G", [["Ana"]], [{"name": "H", "extra": [1, 2]}]])");
  ASSERT_TRUE(nested) << pj::display(nested.error());
  EXPECT_EQ(*nested, (p::GroupFile{"G", {p::ContactFile{"Ana", {}}}, {p::GroupFile{"H", {}, {}}}}));
  // A contact without its name fails the whole group, though the group's own name is there.
  EXPECT_TRUE(leer_error<p::GroupFile>(R"({"name": "G", "contacts": [{"charts": []}]})")
                  .starts_with("missing field `name`"));
}

TEST(Registros, ChartFileFromAndIntoChart) {
  velmor_model::Chart c;
  // Kind, related chart and creation time are given values other than those expected after the
  // round trip, so their loss can be seen below.
  c.kind = velmor_model::ChartKind::Synastry;
  c.label = "Ana";
  c.birth_data = velmor_model_testkit::lima_1990();
  c.config.house_system = velmor_model::HouseSystem::Koch;
  c.related_chart_id = velmor_model::ChartId::create();
  c.created_at_ms = 1'700'000'000'000;
  const p::ChartFile f = p::ChartFile::from(c);
  EXPECT_EQ(f, (p::ChartFile{"Ana", c.birth_data, c.config}));
  // A fresh copy of f is converted each time, so the same record can be turned into a chart twice
  // and the identifiers compared.
  velmor_model::Chart back = p::ChartFile(f).into_chart();
  velmor_model::Chart again = p::ChartFile(f).into_chart();
  // The file record has no place for the kind, so a synastry comes back as a natal chart. The
  // related chart and creation time are lost as well.
  EXPECT_EQ(back.kind, velmor_model::ChartKind::Natal);
  EXPECT_EQ(back.related_chart_id, std::nullopt);
  EXPECT_EQ(back.created_at_ms, 0);
  EXPECT_EQ(back.label, "Ana");
  EXPECT_EQ(back.config, c.config);
  EXPECT_NE(back.id, again.id);
  EXPECT_NE(back.contact_id, again.contact_id);
  // The contact's identifier is made right after the chart's.
  EXPECT_LE(back.id.ulid().timestamp_ms(), back.contact_id.ulid().timestamp_ms());
}

// In a raw string the backslashes are literal, so this is the text as written: quotes and the line
// break are escaped, while the accented letters stay as they are. Absent optionals are written as
// null, not left out, and whole floats keep their ".0".
constexpr std::string_view kGolden = R"({
  "label": "Ñandú \"x\"\n",
  "birth_data": {
    "year": 0,
    "month": 0,
    "day": 0,
    "hour": 0,
    "minute": 0,
    "second": 0.0,
    "tz_offset_minutes": 0,
    "latitude_deg": 0.0,
    "longitude_deg": 0.0,
    "altitude_m": 0.0,
    "time_certainty": "exact",
    "subject_name": "Ana",
    "birthplace_label": null
  },
  "config": {
    "zodiac": "tropical",
    "house_system": "placidus",
    "ayanamsha": null,
    "bodies": [
      "sun",
      "moon",
      "mercury",
      "venus",
      "mars",
      "jupiter",
      "saturn",
      "uranus",
      "neptune",
      "pluto",
      "mean_node"
    ],
    "include_south_node": true,
    "include_lilith": false,
    "include_main_belt_asteroids": false,
    "include_fixed_stars": false,
    "orb_table": null
  }
})";

TEST(Registros, ChartFileGoldenText) {
  p::ChartFile f;
  f.label = "Ñandú \"x\"\n";
  f.birth_data.subject_name = "Ana";
  const std::string text = pj::to_pretty(f);
  EXPECT_EQ(text, kGolden);
}

// python3 reads every writer's output, and sees the keys in the tables' order.
TEST(Registros, WritersReadBackInPython) {
  app_test::HogarTemporal home;
  p::UiState s;
  // One user location and one entry in hoy_locations give the two "label,lat,lon" lines expected
  // from the script below.
  s.cfg.user_location = m::GeoLoc{"Casa", -12.5, -77.25};
  s.cfg.hoy_locations = {m::GeoLoc{"Cusco", -13.5, -72.0}};
  p::GroupFile g{"G",
                 {p::ContactFile{"Ana", {p::GroupChartFile{"Natal", velmor_model::ChartKind::Composite,
                                                           velmor_model_testkit::lima_1990(), {}}}}},
                 {p::GroupFile{"H", {}, {}}}};
  const auto dir = home.root();
  app_test::escribir(dir / "ui.json", pj::to_pretty(s));
  app_test::escribir(dir / "g.json", pj::to_pretty(g));
  app_test::escribir(dir / "c.json", pj::to_pretty(p::ChartFile{"L", {}, {}}));
  for (const char* name : {"ui.json", "g.json", "c.json"}) {
    const std::string text = app_test::leer(dir / name);
    EXPECT_TRUE(text.ends_with("}")) << name;
    // The text ends at the brace, with no line break after it.
    EXPECT_FALSE(text.ends_with("\n}\n")) << name;
  }
  auto run = app_test::python(dir, app_test::kClavesEnOrden, {(dir / "ui.json").string()});
  ASSERT_EQ(run.status, 0) << run.text;
  // Inner objects come before the one that holds them: the two locations, then cfg, then the whole
  // state. A field moved in a table changes its line here.
  EXPECT_EQ(run.text,
            "label,lat,lon\nlabel,lat,lon\n"
            "theme_dark,print_mode,sheet_mono,minor_aspects,coord_labels,dial_3d,asc_cross,radix_ascensional,"
            "rot_offset_deg,use_now,user_location,hoy_locations\n"
            "overlays,harmonic,cfg,nav_w,tools_w,nav_open,tools_open,chart_view,tool_cat,expanded_panels,tile_mode,"
            "dock_left,dock_right,sphere_yaw,sphere_pitch,sky_nadir\n");
  run = app_test::python(dir, app_test::kClavesEnOrden, {(dir / "g.json").string()});
  ASSERT_EQ(run.status, 0) << run.text;
  const std::string lines = run.text;
  // The chart's line is followed at once by that of its contact. The last two lines are the
  // subgroup H and then the outer group, which have the same keys.
  EXPECT_NE(lines.find("label,kind,birth_data,config\nname,charts\n"), std::string::npos) << lines;
  EXPECT_TRUE(lines.ends_with("name,contacts,subgroups\nname,contacts,subgroups\n")) << lines;
  run = app_test::python(dir, app_test::kClavesEnOrden, {(dir / "c.json").string()});
  ASSERT_EQ(run.status, 0) << run.text;
  EXPECT_TRUE(run.text.ends_with("label,birth_data,config\n")) << run.text;

  // And what was written reads back as the same records.
  EXPECT_EQ(*pj::from_text<p::UiState>(app_test::leer(dir / "ui.json")), s);
  EXPECT_EQ(*pj::from_text<p::GroupFile>(app_test::leer(dir / "g.json")), g);
}

}  // namespace
