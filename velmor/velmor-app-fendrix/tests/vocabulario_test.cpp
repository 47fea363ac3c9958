// First include: the vocabularies must build without the model.
#include "velmor_app_fendrix/model/vocabulario.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "velmor_model_testkit/records.hpp"

namespace {

namespace m = velmor_app_fendrix::model;
namespace pj = platform_json;
using Request = velmor_engine::PipelineRequest;

// Reads the text as E and returns the displayed error, or "(read)" when the read succeeds. A test
// that expects a message then fails with that marker in its output instead of asking a successful
// result for an error.
template <class E>
std::string error_of(std::string_view text) {
  auto r = pj::from_text<E>(text);
  return r ? std::string("(read)") : pj::display(r.error());
}

// Every value of one enumeration writes its name and reads back.
template <class E, std::size_t N>
void ida_y_vuelta(const std::array<std::string_view, N>& names, std::size_t expected) {
  // The table's length is pinned first because the loop takes its bound from it. A fatal failure
  // here leaves only this helper, so the caller still checks its other enumerations.
  ASSERT_EQ(N, expected);
  for (std::size_t i = 0; i < N; ++i) {
    // The cast works only while the enumerators run from 0 without gaps, in the same order as the
    // table.
    const E e = static_cast<E>(i);
    EXPECT_EQ(pj::to_compact(e), "\"" + std::string(names[i]) + "\"");
    auto back = pj::from_text<E>(pj::to_compact(e));
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(back) << names[i];
    EXPECT_EQ(*back, e) << names[i];
  }
}

// The helper takes its expected text from the tables themselves, so a renamed entry could still
// round-trip. The literals at the end pin two hyphenated names independently.
TEST(Vocabulario, EveryValueWritesItsNameAndReadsBack) {
  ida_y_vuelta<m::ChartView>(m::kChartViewJson, 9);
  ida_y_vuelta<m::DockItem>(m::kDockItemJson, 5);
  ida_y_vuelta<m::ToolCat>(m::kToolCatJson, 4);
  ida_y_vuelta<m::ToolPanel>(m::kToolPanelJson, 19);
  ida_y_vuelta<m::OverlayKind>(m::kOverlayKindJson, 11);
  EXPECT_EQ(m::kMenuKindTitle.size(), 6u);
  EXPECT_EQ(m::json_name(m::ChartView::Esfera25D), "esfera25-d");
  EXPECT_EQ(m::json_name(m::ToolPanel::AspectosTopo), "aspectos-topo");
}

TEST(Vocabulario, ChartViewNamesAreExact) {
  // The braces hold plain positions, so this ties each stored name to its number: moving an
  // enumerator fails here even if its name is unchanged.
  EXPECT_EQ(*pj::from_text<m::ChartView>("\"esfera25-d\""), m::ChartView{4});
  EXPECT_EQ(*pj::from_text<m::ChartView>("\"esfera3d\""), m::ChartView{5});
  // A value may also come as an object whose single key is the name and whose content is null; it
  // reads like the bare string.
  EXPECT_EQ(*pj::from_text<m::ChartView>(R"({"carto": null})"), m::ChartView{3});
  // Names match exactly: a capital letter or the missing hyphen of "esfera25d" is enough to be
  // refused.
  for (const char* bad : {"\"Estandar\"", "\"esfera25d\"", "\"ESFERA3D\""}) {
    const std::string e = error_of<m::ChartView>(bad);
    EXPECT_TRUE(e.starts_with("unknown variant `")) << e;
    EXPECT_NE(e.find("expected one of `estandar`, `uraniano`"), std::string::npos) << e;
  }
  // 3 is the position of "carto", yet numbers are refused: only names are accepted, and the error
  // says which type was expected and where.
  EXPECT_EQ(error_of<m::ChartView>("3"), "invalid type: integer `3`, expected enum ChartView at line 1 column 1");
  EXPECT_NE(error_of<m::OverlayKind>("true").find("expected enum OverlayKind"), std::string::npos);
}

TEST(Vocabulario, TablesForTheChromeAndMenus) {
  EXPECT_EQ(m::kChartViewLabel[1], "Dial 90°");
  EXPECT_EQ(m::kDockItemIcon[3], "astro");
  // Two neighbouring panels share one title, so a title can't serve to identify a panel.
  EXPECT_EQ(m::kToolPanelTitle[1], m::kToolPanelTitle[2]);
  EXPECT_EQ(m::kOverlayKindLabel[8], "Sinastría (con otra carta)");
  // Sums the panels over all categories. With 19 panels and one left out, the total must be 18; a
  // new panel that is put in no category leaves the sum unchanged, but it breaks the count of 19
  // in the round-trip test.
  std::size_t listed = 0;
  for (const auto& panels : m::kPanelesDe) {
    listed += panels.size();
    for (m::ToolPanel p : panels) EXPECT_NE(p, m::ToolPanel::AspectosTopo);
  }
  EXPECT_EQ(listed, 18u);  // every panel but "aspectos-topo", once
  EXPECT_EQ(m::kPanelesDe[1].back(), m::ToolPanel::Corpus);
}

// The number 12.5 must reach the progression, the solar arc and the solar return, while the other
// kinds drop it. Synastry and composite need a second chart and give no request without one.
TEST(Vocabulario, OverlaysBecomeEngineRequests) {
  velmor_model::Chart partner;
  partner.label = "Otra";
  partner.birth_data = velmor_model_testkit::lima_1990();
  struct Caso {
    m::OverlayKind kind;
    // Not owned; the partner chart is declared before the table and outlives it.
    const velmor_model::Chart* partner;
    std::optional<Request> expected;
  };
  const Caso casos[] = {
      {m::OverlayKind::Transit, nullptr, Request{Request::TransitNow{}}},
      {m::OverlayKind::Progression, nullptr, Request{Request::Progression{12.5}}},
      {m::OverlayKind::SolarArc, nullptr, Request{Request::SolarArc{12.5}}},
      {m::OverlayKind::SolarReturn, nullptr, Request{Request::PlanetaryReturn{"sun", 12.5, 0}}},
      {m::OverlayKind::Uranian, nullptr, Request{Request::Uranian{}}},
      {m::OverlayKind::Lots, nullptr, Request{Request::Lots{}}},
      {m::OverlayKind::FixedStars, nullptr, Request{Request::FixedStars{}}},
      {m::OverlayKind::Midpoints, nullptr, Request{Request::Midpoints{}}},
      {m::OverlayKind::Topocentric, nullptr, Request{Request::Topocentric{}}},
      {m::OverlayKind::Synastry, nullptr, std::nullopt},
      {m::OverlayKind::Composite, nullptr, std::nullopt},
      {m::OverlayKind::Synastry, &partner, Request{Request::Synastry{partner}}},
      {m::OverlayKind::Composite, &partner, Request{Request::Composite{partner}}},
  };
  for (const Caso& c : casos) EXPECT_EQ(m::to_request(c.kind, 12.5, c.partner), c.expected) << m::json_name(c.kind);
  // A different number gives the same transit request, so the argument has no influence on this
  // kind.
  EXPECT_EQ(m::to_request(m::OverlayKind::Transit, 99.0, nullptr), (Request{Request::TransitNow{}}));

  std::vector<Request> sent;
  // Collects requests for a list of overlays: synastry without a partner yields nothing and is
  // skipped, so two kinds leave one request, the topocentric one.
  for (m::OverlayKind k : {m::OverlayKind::Synastry, m::OverlayKind::Topocentric})
    if (auto r = m::to_request(k, 35.0, nullptr)) sent.push_back(std::move(*r));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].as<Request::Topocentric>(), nullptr);
}

TEST(Vocabulario, ExpandedPanelsAndMenuAnchors) {
  EXPECT_EQ(m::defaults_expanded(), (std::vector<m::ToolPanel>{m::ToolPanel::Carta, m::ToolPanel::Cualidades,
                                                               m::ToolPanel::Cielo, m::ToolPanel::Rectificador}));
  // Anchors are 84 apart and start at one full step: the first menu at 84, the sixth at 6 × 84 =
  // 504.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m::anchor_x(static_cast<m::MenuKind>(k)), 84.0f * static_cast<float>(k + 1));
  // Values past the last menu stay at its anchor; without that limit, 6 would give 588.
  EXPECT_EQ(m::anchor_x(static_cast<m::MenuKind>(6)), 504.0f);
  EXPECT_EQ(m::anchor_x(static_cast<m::MenuKind>(255)), 504.0f);
  EXPECT_EQ(m::default_dock_left(), std::vector<m::DockItem>{m::DockItem::Arbol});
  EXPECT_EQ(m::default_dock_right().size(), 4u);
}

TEST(Vocabulario, SphereOrientation) {
  const m::YawPitch d = m::orient_to_yaw_pitch(m::default_orient());
  EXPECT_NEAR(d.yaw, 0.0f, 1e-4);
  EXPECT_NEAR(d.pitch, -55.0f, 1e-4);
  // A quaternion of zeros describes no rotation and can't be normalised, so it must come back as
  // zero angles and not as NaN.
  EXPECT_EQ(m::orient_to_yaw_pitch({0, 0, 0, 0}), (m::YawPitch{0.0f, 0.0f}));
  const m::Quat id = m::orient_from_yaw_pitch(0, 0);
  EXPECT_EQ(id, (m::Quat{0, 0, 0, 1}));
  // 26° and −64° go round within a few units of the last place of an f32.
  const m::YawPitch back = m::orient_to_yaw_pitch(m::orient_from_yaw_pitch(26.0f, -64.0f));
  // The tolerance grows with the angle: eight float epsilons of 26 is about 2.5e-5 degrees, and of
  // 64 about 6.1e-5.
  EXPECT_NEAR(back.yaw, 26.0f, 26.0f * 8 * std::numeric_limits<float>::epsilon());
  EXPECT_NEAR(back.pitch, -64.0f, 64.0f * 8 * std::numeric_limits<float>::epsilon());
  // The opposite direction to the first check. A quaternion and its negative turn the same way, so
  // comparing component by component also fixes the sign.
  const m::Quat q = m::orient_from_yaw_pitch(0, -55);
  const m::Quat r = m::default_orient();
  EXPECT_FLOAT_EQ(q.x, r.x);
  EXPECT_FLOAT_EQ(q.y, r.y);
  EXPECT_FLOAT_EQ(q.z, r.z);
  EXPECT_FLOAT_EQ(q.w, r.w);
}

TEST(Vocabulario, PlacesAndSettings) {
  struct Caso {
    const char* json;
    const char* error;  // empty: reads
  };
  // The columns point at the closing bracket, where the reader knows that something is missing:
  // character 31 of the first text, 15 of the last. The unknown key "alt" is ignored, and an array
  // may stand for the object if it has all three elements.
  const Caso geo[] = {
      {R"({"label": "Lima", "lat": -12.0})", "missing field `lon` at line 1 column 31"},
      {R"({"label": "Lima", "lat": -12.0, "lon": -77.0, "alt": 154})", ""},
      {R"(["Lima", -12.0])", "invalid length 2, expected struct GeoLoc with 3 elements at line 1 column 15"},
  };
  for (const Caso& c : geo) {
    auto r = pj::from_text<m::GeoLoc>(c.json);
    EXPECT_EQ(r ? std::string() : pj::display(r.error()), c.error) << c.json;
    if (r) {
      EXPECT_EQ(*r, (m::GeoLoc{"Lima", -12.0, -77.0}));
    }
  }

  // Leaves out "use_now" and the braces, so that each case below adds its own ending.
  const std::string full = R"("theme_dark": false, "minor_aspects": true, "coord_labels": false,
      "dial_3d": false, "asc_cross": false, "rot_offset_deg": 12.5)";
  auto cfg = pj::from_text<m::VelmorConfig>("{" + full + R"(, "use_now": true})");
  ASSERT_TRUE(cfg) << pj::display(cfg.error());
  // From here on, fields absent from the text: flags read as false, the location as none and the
  // list as empty.
  EXPECT_FALSE(cfg->print_mode);
  EXPECT_FALSE(cfg->sheet_mono);
  EXPECT_FALSE(cfg->radix_ascensional);
  EXPECT_EQ(cfg->user_location, std::nullopt);
  EXPECT_TRUE(cfg->hoy_locations.empty());
  EXPECT_EQ(cfg->rot_offset_deg, 12.5f);
  // An explicit null location means the same as an absent one.
  auto with_null = pj::from_text<m::VelmorConfig>("{" + full + R"(, "use_now": true, "user_location": null})");
  ASSERT_TRUE(with_null);
  EXPECT_EQ(with_null->user_location, std::nullopt);
  EXPECT_TRUE(error_of<m::VelmorConfig>("{}").starts_with("missing field `theme_dark`"));
  // Required fields have no default; leaving out just one is an error that names it.
  EXPECT_TRUE(error_of<m::VelmorConfig>("{" + full + "}").starts_with("missing field `use_now`"));
  EXPECT_TRUE(error_of<m::VelmorConfig>(R"({"theme_dark": false, "minor_aspects": true, "coord_labels": false,
      "dial_3d": false, "asc_cross": false, "use_now": true})")
                  .starts_with("missing field `rot_offset_deg`"));
}

TEST(Vocabulario, ActiveThemeFollowsTwoFlags) {
  struct Caso {
    bool print, dark;
    std::string_view name;
  };
  // Print mode wins over the dark flag, which counts only when print mode is off.
  for (const Caso& c : {Caso{true, true, "Print"}, Caso{true, false, "Print"}, Caso{false, false, "Light"},
                        Caso{false, true, "Dark"}}) {
    m::VelmorConfig cfg;
    cfg.print_mode = c.print;
    cfg.theme_dark = c.dark;
    EXPECT_EQ(cfg.active_theme().name, c.name);
    EXPECT_EQ(cfg.active_theme(), *fendrix_theme::Theme::by_name(c.name));
  }
}

TEST(Vocabulario, CommandsAreSmallValues) {
  // Checked when compiling: adding or removing a command stops the build until this count and the
  // positions below are looked at again.
  static_assert(std::variant_size_v<decltype(m::MenuCmd::value)> == 18);
  const m::MenuCmd view{m::MenuCmd::SetView{m::ChartView::Cielo}};
  // The index is the alternative's place in the variant, so inserting a command before this one
  // shifts it.
  EXPECT_EQ(view.index(), 6u);
  EXPECT_EQ(view.as<m::MenuCmd::SetView>()->view, m::ChartView::Cielo);
  EXPECT_EQ((m::MenuCmd{m::MenuCmd::Compare{std::nullopt}}.index()), 11u);
  EXPECT_EQ((m::MenuCmd{m::MenuCmd::ClearWheelPick{}}.index()), 17u);
  EXPECT_EQ(static_cast<int>(m::NavAct::Delete), 7);
  EXPECT_EQ(static_cast<int>(m::kNavActNinguna), 8);
}

}  // namespace
