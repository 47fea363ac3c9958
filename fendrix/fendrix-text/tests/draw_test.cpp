// Text drawn into the scene (read back through the decoder and compared by
// fingerprint), text blocks, widths on many threads, and wire-scene measuring.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fendrix_raster/huella.hpp"
#include "fendrix_text/draw.hpp"
#include "fendrix_text/trazos.hpp"
#include "platform_vector_scene/decoder.hpp"

namespace ft = fendrix_text;
namespace pg = platform_geometry;
namespace vs = platform_vector_scene;
namespace wire = fendrix_wire_escena::texto;
using fendrix_raster::huella::huella_escena;

namespace {

// Checks the commands, bars and recorded boxes that the drawing calls produce against the layout
// they were given. The drawing tests lay out a short text, draw it into a scene, then compare the
// fingerprints of two scenes, decode the encoding, or read a recorder that was alive during the
// call. The typesetter returned here is built on first use and shared by the layout and measuring
// tests. The width tests go through ft::text_width instead and watch a counter of typesetters that
// also sees those made on other threads.
ft::Typesetter& shared() {
  static ft::Typesetter ts;
  return ts;
}

// Fixes everything but the text and the two decorations: 16 px, no maximum width, line height 1.2,
// weight 400. Without a maximum width these one-line texts stay on one line, so tests may read
// lines()[0] alone.
ft::PlainLayout decorated(std::string_view text, bool underline, bool strike) {
  return shared().layout(text, 16, std::nullopt, ft::TextAlign::Start, 1.2f, false, std::nullopt, 400, underline,
                         strike, 0, 0);
}

// Drops the glyph commands and keeps the decoder's order, which lets callers match bar 0 to the
// first run and bar 1 to the second.
std::vector<vs::Command> fills(const vs::Scene& s) {
  std::vector<vs::Command> out;
  for (auto& c : vs::decode(s.encoding()))
    if (c.kind == vs::CommandKind::Fill) out.push_back(std::move(c));
  return out;
}

}  // namespace

TEST(Draw, TranslationEqualsTransform) {
  const auto l = decorated("Sol en Aries 👍", true, false);
  vs::Scene a, b;
  ft::draw_layout(a, l, {0, 0, 0, 1}, 12.5, 30);
  // The first four numbers are the identity, so this matrix only moves by (12.5, 30).
  ft::draw_layout_xf(b, l, {0, 0, 0, 1}, pg::Affine{1, 0, 0, 1, 12.5, 30});
  EXPECT_EQ(huella_escena(a), huella_escena(b));
  // Two empty scenes would also have equal fingerprints, so the comparison above needs this check
  // to mean anything.
  EXPECT_FALSE(a.encoding().is_empty());

  ft::TextBlock block;
  block.text = "Luna en Cáncer";
  block.size = 14;
  block.origin = {7, 9};
  block.color = {0.2f, 0.3f, 0.4f, 1};
  vs::Scene c, d;
  // draw_block must equal its two steps done by hand: layout_block, then draw_layout with the
  // block's own colour and origin (7, 9).
  ft::draw_block(c, shared(), block);
  ft::draw_layout(d, ft::layout_block(shared(), block), block.color, 7, 9);
  EXPECT_EQ(huella_escena(c), huella_escena(d));
}

TEST(Draw, OneGlyphDrawPerRunAtPenPlusOffsets) {
  const auto l = decorated("Sol 👍", false, false);
  vs::Scene s;
  ft::draw_layout(s, l, {0, 0, 0, 1}, 0, 0);
  const auto cmds = vs::decode(s.encoding());
  ASSERT_EQ(cmds.size(), 2u);  // a Latin run and an emoji run
  const auto& line = l.lines()[0];
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& lr = line.runs[i];
    ASSERT_EQ(cmds[i].kind, vs::CommandKind::GlyphRun);
    EXPECT_EQ(cmds[i].glyph_run->font_size, 16.0f);
    ASSERT_EQ(cmds[i].glyphs.size(), lr.glyphs.size());
    // The pen starts at the run's offset in the line and moves by advances alone; a glyph's own
    // offset shifts that glyph and not the ones after it. With offset 0, a first advance of 9 and
    // a second x_offset of 1, the second glyph sits at 10 while the pen stays at 9. The
    // comparisons are exact, so no rounding difference is tolerated.
    float pen = lr.offset;
    for (std::size_t g = 0; g < lr.glyphs.size(); ++g) {
      EXPECT_EQ(cmds[i].glyphs[g].x, pen + lr.glyphs[g].x_offset);
      EXPECT_EQ(cmds[i].glyphs[g].y, line.baseline + lr.glyphs[g].y_offset);
      pen += lr.glyphs[g].advance;
    }
    EXPECT_FALSE(cmds[i].glyph_run->glyph_transform.has_value());
    EXPECT_TRUE(cmds[i].normalized_coords.empty());
  }
}

// The recorder gets each drawn line's text and box, mapped by the drawing
// transform; a nested recorder takes the lines until it ends, and none is
// kept once both have ended.
TEST(Draw, RecordedLinesAsDrawn) {
  // The two spaces before the line break belong to the first line but must be missing from its
  // recorded text below.
  const auto l = shared().layout("Sol en Aries  \nLuna", 16, std::nullopt, ft::TextAlign::Start, 1.2f, false,
                                 std::nullopt, 400, false, false, 0, 0);
  ASSERT_EQ(l.lines().size(), 2u);
  ft::TrazosDibujados fuera;
  vs::Scene s;
  {
    ft::TrazosDibujados dentro;
    // This matrix maps x to 2x + 10 and y to 2y + 20, so a baseline at 15 lands at 50.
    ft::draw_layout_xf(s, l, {0, 0, 0, 1}, pg::Affine{2, 0, 0, 2, 10, 20});
    const auto& t = dentro.trazos();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].texto, "Sol en Aries");
    EXPECT_EQ(t[1].texto, "Luna");
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& line = l.lines()[i];
      // The box's height comes from the metrics of the line's first run: y grows downwards, so the
      // top is baseline − ascent and the bottom is baseline + descent.
      const float asc = l.runs()[line.runs[0].run].metrics.ascent, desc = l.runs()[line.runs[0].run].metrics.descent;
      EXPECT_DOUBLE_EQ(t[i].caja.x0, 10 + 2.0 * line.offset) << i;
      // The offset is widened before the addition; a sum rounded to float could miss the few-ulp
      // tolerance of EXPECT_DOUBLE_EQ.
      EXPECT_DOUBLE_EQ(t[i].caja.x1, 10 + 2.0 * (double(line.offset) + line.advance)) << i;
      EXPECT_DOUBLE_EQ(t[i].caja.y0, 20 + 2.0 * (double(line.baseline) - asc)) << i;
      EXPECT_DOUBLE_EQ(t[i].caja.y1, 20 + 2.0 * (double(line.baseline) + desc)) << i;
      // The recorded size is the layout's own 16, not the 32 that the doubling transform would
      // give.
      EXPECT_EQ(t[i].size, 16.0f);
    }
    EXPECT_LT(t[0].caja.y1, t[1].caja.y1);
    EXPECT_GT(t[0].caja.x1 - t[0].caja.x0, t[1].caja.x1 - t[1].caja.x0) << "trailing spaces left out, still wider";
  }
  // Lines taken by the inner recorder are not handed on to the outer one when the inner ends; the
  // outer one records again from the next draw.
  EXPECT_TRUE(fuera.trazos().empty());
  ft::draw_layout(s, l, {0, 0, 0, 1}, 0, 0);
  EXPECT_EQ(fuera.trazos().size(), 2u);
}

TEST(Draw, DecorationBars) {
  // Underlined "Sol 👍": two runs, two abutting bars at the fonts' underline metrics.
  const auto l = decorated("Sol 👍", true, false);
  vs::Scene s;
  ft::draw_layout(s, l, {0, 0, 0, 1}, 0, 0);
  const auto bars = fills(s);
  ASSERT_EQ(bars.size(), 2u);
  const pg::Rect b0 = bars[0].path.bounding_box(), b1 = bars[1].path.bounding_box();
  EXPECT_FLOAT_EQ(static_cast<float>(b0.x1), static_cast<float>(b1.x0));
  const auto& line = l.lines()[0];
  const auto& run0 = l.runs()[line.runs[0].run];
  // The offset is measured upwards from the baseline, hence the subtraction: with a baseline of 15
  // and an offset of −2 the bar's top is at 17, below the baseline.
  EXPECT_NEAR(b0.y0, line.baseline - run0.metrics.underline_offset, 1e-4);
  EXPECT_NEAR(b0.height(), run0.metrics.underline_size, 1e-4);
  EXPECT_EQ(bars[0].fill_rule, vs::Fill::NonZero);

  // Strikethrough takes the strikethrough metrics.
  const auto st = decorated("Sol", false, true);
  vs::Scene t;
  ft::draw_layout(t, st, {0, 0, 0, 1}, 0, 0);
  const auto sbars = fills(t);
  ASSERT_EQ(sbars.size(), 1u);
  const auto& r = st.runs()[0];
  EXPECT_NEAR(sbars[0].path.bounding_box().y0, st.lines()[0].baseline - r.metrics.strikethrough_offset, 1e-4);
  EXPECT_NEAR(sbars[0].path.bounding_box().height(), r.metrics.strikethrough_size, 1e-4);
}

TEST(Draw, ColouredRunsKeepTheirColours) {
  // Ranges are byte offsets with an exclusive end: 0–3 is "Sol", 4–8 is "Luna", and the space at
  // byte 3 keeps the black base colour.
  const ft::ColorRun runs[] = {{0, 3, {1, 0, 0, 1}}, {4, 8, {0, 0, 1, 1}}};
  const auto l = shared().layout_runs("Sol Luna", 16, {0, 0, 0, 1}, runs, ft::TextAlign::Start, 1.2f, 400, false,
                                      false, std::nullopt);
  vs::Scene s;
  ft::draw_layout_runs(s, l, 0, 0);
  // Each glyph run's brush and where its glyphs sit: red only within "Sol",
  // blue only within "Luna" (the word boxes come from the layout's clusters).
  float sol_end = 0, luna_start = 1e9f;
  // The space's cluster runs from 3 to 4, so it passes neither test and widens neither word's box.
  for (const auto& lc : l.lines()[0].clusters) {
    const auto& c = l.clusters()[lc.cluster];
    if (c.text_end <= 3) sol_end = std::max(sol_end, lc.x1);
    if (c.text_start >= 4) luna_start = std::min(luna_start, lc.x0);
  }
  int red = 0, blue = 0;
  for (const auto& c : vs::decode(s.encoding())) {
    if (c.kind != vs::CommandKind::GlyphRun) continue;
    // std::get throws if the brush holds something other than a plain colour, which fails the
    // test.
    const auto col = std::get<vs::Color>(*c.brush);
    for (const auto& g : c.glyphs) {
      if (col == vs::Color{1, 0, 0, 1}) {
        ++red;
        EXPECT_LT(g.x, sol_end);
      } else if (col == vs::Color{0, 0, 1, 1}) {
        ++blue;
        EXPECT_GE(g.x, luna_start - 1e-3f);
      }
    }
  }
  // One glyph per letter; the exact counts also catch a run that lost its colour, which the
  // position checks would pass over.
  EXPECT_EQ(red, 3);
  EXPECT_EQ(blue, 4);
}

TEST(Widths, EmptyTextTouchesNoTypesetter) {
  std::uint64_t created = 0;
  float w = -1;
  // A new thread has no typesetter yet, so one made for the empty text would show in the count. On
  // the main thread an earlier test might already have made it.
  std::thread([&] {
    const auto before = ft::measure_typesetters_created();
    w = ft::text_width("", 16);
    created = ft::measure_typesetters_created() - before;
  }).join();
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(created, 0u);
}

TEST(Widths, EveryThreadItsOwnTypesetter) {
  const float main_width = ft::text_width("Sol en Aries", 16);  // this thread's typesetter
  EXPECT_GT(main_width, 0.0f);
  // Read after the main thread has measured, so its own typesetter stays out of the difference.
  const auto before = ft::measure_typesetters_created();
  // Sized before the threads start, so each writes its own element without a lock or a
  // reallocation; −1 would reveal one that never wrote.
  std::vector<float> widths(8, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      widths[static_cast<std::size_t>(i)] = ft::text_width("Sol en Aries", 16);
      ft::text_width("Luna", 16);  // the same thread's typesetter again
    });
  for (auto& t : threads) t.join();
  for (float w : widths) EXPECT_EQ(w, main_width);
  // Sixteen calls on eight threads create eight typesetters, one per thread.
  EXPECT_EQ(ft::measure_typesetters_created() - before, 8u);
}

TEST(Measure, TrailingSpaces) {
  ft::TextBlock b;
  b.text = "Sol   ";
  ft::TextBlock bare = b;
  bare.text = "Sol";
  EXPECT_EQ(ft::measure(shared(), b).first, ft::measure(shared(), bare).first);
  wire::TextoWire w;
  const auto m = ft::medir::medir_peticion(shared(), "Sol   ", w, std::nullopt);
  const auto mb = ft::medir::medir_peticion(shared(), "Sol", w, std::nullopt);
  EXPECT_EQ(m.ancho, mb.ancho);
  // ancho leaves trailing spaces out and ancho_completo counts them: the three spaces must add
  // more than 8 px.
  EXPECT_GT(m.ancho_completo, mb.ancho_completo + 8.0f);
}

TEST(Measure, WireRequests) {
  const std::string text = "La carta natal muestra el Sol en Aries y la Luna en Cáncer, con ascendente en Libra.";
  wire::TextoWire w;
  w.max_lineas = 1;
  w.elipsis = true;
  const auto one = ft::medir::medir_peticion(shared(), text, w, 80.0f);
  // 19.2 rounds to 19.
  const float line = std::round(16 * 1.2f);  // one quantised line of 1.2 × 16 px
  EXPECT_EQ(one.alto, line);

  wire::TextoWire spans = w;
  spans.rangos.push_back(wire::RangoWire{.familia = std::nullopt, .tamano = std::nullopt, .peso = 700.0f,
                                         .cursiva = std::nullopt, .subrayado = std::nullopt, .tachado = std::nullopt,
                                         .inicio = 0, .fin = 2});
  const auto wrapped = ft::medir::medir_peticion(shared(), text, spans, 80.0f);
  EXPECT_GT(wrapped.alto, 5 * line);  // the full wrapped height: max_lineas takes no part

  wire::TextoWire past = w;
  // The end, 10000, lies far beyond the text, so the 40 px size is not applied. The request still
  // carries max_lineas = 1, yet it must measure like one without a limit.
  past.rangos.push_back(wire::RangoWire{.familia = std::nullopt, .tamano = 40.0f, .peso = std::nullopt,
                                        .cursiva = std::nullopt, .subrayado = std::nullopt, .tachado = std::nullopt,
                                        .inicio = 0, .fin = 10000});
  const auto ignored = ft::medir::medir_peticion(shared(), text, past, 80.0f);
  wire::TextoWire plain;
  const auto unlimited = ft::medir::medir_peticion(shared(), text, plain, 80.0f);
  EXPECT_EQ(ignored, unlimited);  // the span styles nothing, yet the span path holds
}
