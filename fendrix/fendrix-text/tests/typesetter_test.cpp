// The typesetter: its cache generations, family rules, line limits and
// which style settings it applies.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fendrix_text/typesetter.hpp"

namespace ft = fendrix_text;
namespace pp = platform_paragraph;

namespace {

// One typesetter for the whole file: creating one reads the system's fonts.
ft::Typesetter& shared_typesetter() {
  static ft::Typesetter ts;
  return ts;
}

ft::PlainLayout plain(ft::Typesetter& ts, std::string_view text, std::optional<std::string_view> family = std::nullopt,
                      float size = 16.0f, std::optional<float> max_width = std::nullopt) {
  return ts.layout(text, size, max_width, ft::TextAlign::Start, 1.2f, false, family, 400, false, false, 0, 0);
}

std::string family_of(const ft::Typesetter& ts, const pp::ShapedRun& r) {
  return const_cast<ft::Typesetter&>(ts).font_context_mut().face(r.face)->family;
}

std::string text_of(const ft::PlainLayout& l) { return std::string(l.text()); }

ft::TextSpan span_of(std::size_t start, std::size_t end) {
  ft::TextSpan s;
  s.start = start;
  s.end = end;
  return s;
}

}  // namespace

TEST(ShapeCache, Generations) {
  ft::Typesetter ts;
  const auto before = ts.shaped_count();
  plain(ts, "Sol");
  plain(ts, "Sol");
  EXPECT_EQ(ts.shaped_count(), before + 1);  // shaped once, the second a hit in current

  for (int i = 0; i < 511; ++i) plain(ts, "etiqueta " + std::to_string(i));
  ASSERT_EQ(ts.cache().current.size(), 512u);
  plain(ts, "nueva");  // a miss at 512: rotation
  EXPECT_EQ(ts.cache().current.size(), 1u);
  EXPECT_EQ(ts.cache().previous.size(), 512u);
  const auto shaped = ts.shaped_count();
  plain(ts, "etiqueta 7");  // back from previous, no rotation, not shaped again
  EXPECT_EQ(ts.cache().current.size(), 2u);
  EXPECT_EQ(ts.cache().previous.size(), 511u);
  EXPECT_EQ(ts.shaped_count(), shaped);

  // 0.0 and −0.0 are two keys.
  plain(ts, "cero", std::nullopt, 0.0f);
  plain(ts, "cero", std::nullopt, -0.0f);
  EXPECT_EQ(ts.shaped_count(), shaped + 2);

  // After font_context_mut every label is shaped again.
  ts.font_context_mut();
  EXPECT_TRUE(ts.cache().current.empty());
  EXPECT_TRUE(ts.cache().previous.empty());
  plain(ts, "Sol");
  EXPECT_EQ(ts.shaped_count(), shaped + 3);
}

TEST(Typesetter, MonospaceStack) {
  EXPECT_EQ(ft::stack_monospace({}), "Liberation Mono");
  const std::vector<std::string> hack = {"Hack Nerd Font", "Hack Nerd Font Mono", "Hack Nerd Font Propo", "Inter"};
  EXPECT_EQ(ft::stack_monospace(hack), "Liberation Mono, Hack Nerd Font Mono");
  const std::vector<std::string> equal = {"Zeta Nerd Font", "Alfa Nerd Font"};
  EXPECT_EQ(ft::stack_monospace(equal), "Liberation Mono, Alfa Nerd Font");
  // This machine has no Nerd Font.
  EXPECT_EQ(shared_typesetter().mono_stack(), "Liberation Mono");
}

TEST(Typesetter, Families) {
  auto& ts = shared_typesetter();
  const auto mono = plain(ts, "Sol", "Liberation Mono");
  EXPECT_EQ(family_of(ts, mono.runs()[0]), "Liberation Mono");
  // Without a family: Inter (embedded, first in sans-serif); ☉ from DejaVu Sans.
  const auto l = plain(ts, "Sol ☉ en casa 1");
  std::vector<std::string> fams;
  for (const auto& r : l.runs()) fams.push_back(family_of(ts, r));
  EXPECT_EQ(fams, (std::vector<std::string>{"Inter", "DejaVu Sans", "Inter"}));
  // A span's "Liberation Mono" is a plain family name.
  ft::TextSpan span = span_of(0, 3);
  span.family = "Liberation Mono";
  const auto sp = ts.layout_spans("Sol y Luna", 16, {0, 0, 0, 1}, 400, 1.2f, false, std::nullopt, false, false,
                                  std::span(&span, 1), std::nullopt, ft::TextAlign::Start);
  EXPECT_EQ(const_cast<ft::Typesetter&>(ts).font_context_mut().face(sp.runs()[0].face)->family, "Liberation Mono");

  EXPECT_TRUE(ts.hay_familia("inter"));
  EXPECT_FALSE(ts.hay_familia("No Such Family"));
  const auto names = ts.familias_disponibles();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(ts.hay_fuente_de_emoji());  // fonts-noto-color-emoji
}

TEST(Typesetter, EmbeddedFacesAreStaticMemory) {
  auto& ts = shared_typesetter();
  const auto l = plain(ts, "Sol");
  const auto& font = l.runs()[0].font;
  // The face's bytes are the library's own, not a copy: an OpenType 'OTTO' header.
  ASSERT_GE(font.data.size(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(font.data.data()), 4), "OTTO");
  EXPECT_EQ(plain(ts, "Luna").runs()[0].font.data.data(), font.data.data());
}

TEST(Typesetter, LayoutClamped) {
  auto& ts = shared_typesetter();
  ft::LayoutRequest r;
  r.text = "uno\ndos\ntres\ncuatro\ncinco";
  EXPECT_EQ(ts.layout_clamped(r, 0, true).lines().size(), 5u);
  EXPECT_EQ(ts.layout_clamped(r, std::nullopt, true).lines().size(), 5u);
  const auto two = ts.layout_clamped(r, 2, true);
  EXPECT_LE(two.lines().size(), 2u);
  EXPECT_TRUE(text_of(two).ends_with("…")) << text_of(two);

  // Nothing fits beside "…": the layout of "…" alone.
  ft::LayoutRequest narrow;
  narrow.text = "Sol Luna";
  narrow.max_width = 1.0f;
  narrow.wrap_anywhere = true;
  EXPECT_EQ(text_of(ts.layout_clamped(narrow, 1, true)), "…");

  // Without the ellipsis the cut text loses its trailing white space.
  ft::LayoutRequest cut;
  cut.text = "Sol en   \nLuna";
  EXPECT_EQ(text_of(ts.layout_clamped(cut, 1, false)), "Sol en");
}

TEST(Typesetter, SettingsAppliedOrNot) {
  auto& ts = shared_typesetter();
  ft::LayoutRequest r;
  r.text = "Sol en Aries";
  r.family = "DejaVu Sans";
  const float normal = ts.layout_inner(r).width();
  r.font_width = 100.005f;  // within 0.01 of 100: not set
  EXPECT_EQ(ts.layout_inner(r).width(), normal);
  r.font_width = 87.5f;  // DejaVu Sans Condensed
  EXPECT_LT(ts.layout_inner(r).width(), normal - 5.0f);
  r.font_width = 100.0f;
  r.letter_spacing = 0.0f;
  EXPECT_EQ(ts.layout_inner(r).width(), normal);
  r.letter_spacing = 1.0f;  // after each of the 12 clusters, the last one too (as CSS)
  EXPECT_NEAR(ts.layout_inner(r).width(), normal + 12.0f, 0.01f);

  // Spans that style nothing change nothing.
  const auto base = ts.layout_spans("Sol y Luna", 16, {0, 0, 0, 1}, 400, 1.2f, false, std::nullopt, false, false, {},
                                    std::nullopt, ft::TextAlign::Start);
  ft::TextSpan bad[] = {span_of(5, 5), span_of(2, 99)};
  bad[0].size = bad[1].size = 40.0f;
  const auto same = ts.layout_spans("Sol y Luna", 16, {0, 0, 0, 1}, 400, 1.2f, false, std::nullopt, false, false, bad,
                                    std::nullopt, ft::TextAlign::Start);
  EXPECT_EQ(same.width(), base.width());
  EXPECT_EQ(same.runs().size(), base.runs().size());

  // layout_runs breaks only at hard breaks.
  std::string longline(600, 'x');
  for (std::size_t i = 5; i < longline.size(); i += 6) longline[i] = ' ';
  const std::string text = longline + "\n" + longline;
  const ft::ColorRun red{0, 3, {1, 0, 0, 1}};
  const auto runs = ts.layout_runs(text, 16, {0, 0, 0, 1}, std::span(&red, 1), ft::TextAlign::Start, 1.2f, 400, false,
                                   false, std::nullopt);
  EXPECT_EQ(runs.lines().size(), 2u);
  EXPECT_EQ(runs.brush(runs.runs()[0]).color, (ft::Color{1, 0, 0, 1}));
}
