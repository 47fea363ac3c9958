/*
 * Checks the pass that draws a view's over content into a scratch texture and composites it onto
 * the frame. The region is computed first, on its own; the other tests drive the pass frame by
 * frame through `Banco`, which keeps the pass's state between calls, and then compare the logged
 * GPU work. The state carries the scratch, its size and the last fingerprint, so the order of the
 * frames inside a test matters.
 */
#include "fendrix_ui/eventloop/over.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fendrix_hal/aviso_testing.hpp"
#include "../xtests/demo/demo_app.hpp"
#include "kit/kit.hpp"

namespace fendrix_ui {
namespace {

namespace fl = fendrix_layout;
using eventloop::over::Interruptores;
using eventloop::over::Region;
using fendrix_compositor::View;
using fendrix_compositor::render::capas::OverBox;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Boxes are given by their edges, and regions by origin and size on a grid of 32. Edges 40 to 100
// widen to 32 to 128, hence width 96; 40 to 70 widen to 32 to 96, hence height 64. The frame cuts
// the third case at 800 and 600, so its height of 120 is no multiple of 32. Two boxes give the
// region of their union: 40 to 310 becomes 32 to 320, width 288.
TEST(Over, RegionSnapsToTheGridAndClampsToTheFrame) {
  struct Caso {
    std::optional<OverBox> a, b;
    bool fullframe;
    std::optional<Region> region;
  };
  const std::vector<Caso> casos = {
      {OverBox{40, 40, 100, 70}, std::nullopt, false, Region{32, 32, 96, 64}},
      {OverBox{-20, -5, 50, 50}, std::nullopt, false, Region{0, 0, 64, 64}},
      {OverBox{700, 500, 900, 700}, std::nullopt, false, Region{672, 480, 128, 120}},
      {std::nullopt, OverBox{10, 10, 20, 20}, false, Region{0, 0, 32, 32}},
      {OverBox{40, 40, 100, 70}, OverBox{300, 10, 310, 20}, false, Region{32, 0, 288, 96}},
      {OverBox{900, 700, 1000, 800}, std::nullopt, false, std::nullopt},  // outside: the whole frame
      {OverBox{40, 40, 100, 70}, std::nullopt, true, std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(eventloop::over::region(c.a, c.b, c.fullframe, 800, 600), c.region);
}

// What the pass reads and keeps of the runtime's state.
struct Estado {
  std::optional<kit::HalFalso> gpu;
  std::optional<kit::RendererFalso> renderer;
  std::optional<kit::CompositorFalso> overlay;
  std::optional<kit::ScratchFalsa> scratch_over;
  std::vector<float> coords_previas;
  // Built in place so that the pass finds a typesetter from the first frame on.
  std::optional<fendrix_text::Typesetter> typesetter{std::in_place};
  std::pair<std::uint32_t, std::uint32_t> tam_scratch{0, 0};
  std::optional<std::uint64_t> huella_over;
  std::array<std::uint64_t, 6> tramos_previos{};
};

View<int> caja(float x, float y, float w, float h) { return demo::DemoApp::caja(x, y, w, h); }

struct Banco {
  std::shared_ptr<kit::Registro> log = std::make_shared<kit::Registro>();
  kit::TraitsKit tr{log};
  Estado st;
  fl::LayoutTree arbol;
  Banco() {
    // These hold default tokens without a log, so the three add no lines to the sequences compared
    // below.
    st.gpu.emplace();
    st.renderer.emplace();
    st.overlay.emplace();
  }
  // One frame of 800 × 600 layout units over a root holding `hijo`, drawn at
  // `escala`; with_layout false leaves every node without a rectangle.
  bool cuadro(View<int> hijo, Interruptores sw = {}, bool con_layout = true, double escala = 1.0) {
    // The tree is rebuilt for every frame while `st` stays, so reuse between frames can come only
    // from the pass's state.
    arbol.clear();
    View<int> raiz;
    std::vector<View<int>> hijos;
    hijos.push_back(std::move(hijo));
    auto m = fendrix_compositor::render::montaje::mount(arbol, std::move(raiz).with_children(std::move(hijos)));
    // With the empty layout the painters are still mounted, but no node has a rectangle to paint
    // in.
    fl::ComputedLayout l = con_layout ? *arbol.compute(m.root, 800, 600) : fl::ComputedLayout{};
    kit::EncoderFalso e;
    // The frame is measured in pixels while the layout stays at 800 by 600 units: at 1.5 the pass
    // gets 1200 by 900.
    const auto px = [escala](double v) { return static_cast<std::uint32_t>(v * escala); };
    return eventloop::over::pase(st, tr, m, l, std::nullopt, std::nullopt,
                                 static_cast<const OverlayCache<int>*>(nullptr), kit::FrameFalso{0, escala}, px(800),
                                 px(600), e, sw, nullptr);
  }
  std::vector<std::string> gpu() const {
    std::vector<std::string> out;
    for (auto& s : log->lineas())
      if (!s.starts_with("suelta renderer") && !s.starts_with("suelta overlay")) out.push_back(s);
    return out;
  }
};

// Padded by 8 px, this painter's node covers (40, 40)–(100, 70).
View<int> pintada(float ancho = 44) {
  // With the padding, the right edge is 48 + 44 + 8 = 100 and the bottom 48 + 14 + 8 = 70. A width
  // of 76 puts the right edge at 132, which crosses the grid line at 128.
  return caja(48, 48, ancho, 14).paint_over([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&,
                                               fendrix_compositor::PaintRect r) {
    s.fill(platform_vector_scene::Fill::NonZero, platform_geometry::Affine::identity(),
           platform_vector_scene::Color{1, 0, 0, 1}, std::nullopt, platform_geometry::Rect{r.x, r.y, r.x + r.w, r.y + r.h});
  });
}

TEST(Over, ScratchKeptWhileItsSizeHoldsRenderSkippedOnAnEqualFingerprint) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Banco b;
  // The switches are, in order, whole frame, no cache and debug lines.
  const Interruptores debug{false, false, true};
  EXPECT_TRUE(b.cuadro(pintada(), debug));
  EXPECT_TRUE(b.cuadro(pintada(), debug));
  EXPECT_TRUE(b.cuadro(pintada(44 + 32), debug));  // one grid cell wider
  // The kit gives every scene the same fingerprint, so the third frame renders because its scratch
  // is new, not because the fingerprint changed. The new scratch is made before the old one is
  // released.
  EXPECT_THAT(b.gpu(), ElementsAre("crea scratch#1 96x64", "render over scratch#1 96x64",
                                   "composite over scratch#1 96x64 en (32,32,96,64)",
                                   "composite over scratch#1 96x64 en (32,32,96,64)",  // a hit
                                   "crea scratch#2 128x64", "suelta scratch#1 96x64", "render over scratch#2 128x64",
                                   "composite over scratch#2 128x64 en (32,32,128,64)"));
  const auto l = captura.lineas();
  // Two debug lines per frame, the region and then the cache outcome, which puts the outcomes at
  // 1, 3 and 5. The region's share is 96 × 64 / (800 × 600), about 1.3%.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "[over] recorte 96x64 en (32,32) — 1.3% del frame 800x600");
  EXPECT_THAT(l[1], StartsWith("[over] falla   scratch 96x64 reusa=false cambió: path_tags,path_data"));
  EXPECT_EQ(l[3], "[over] ACIERTO scratch 96x64 reusa=true cambió: nada | ");
  EXPECT_THAT(l[5], StartsWith("[over] falla   scratch 128x64 reusa=false cambió: "));
  // The painted rectangle ends at 48 + 44 = 92 and then at 48 + 76 = 124; less the region's origin
  // of 32, that is 60 and 92.
  EXPECT_THAT(l[5], ::testing::HasSubstr("[2] 60→92"));  // the right edge moved, in region coordinates
}

TEST(Over, WithoutCacheEveryFrameRenders) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Banco b;
  for (int i = 0; i < 2; ++i) b.cuadro(pintada(), Interruptores{false, true, true});
  EXPECT_EQ(b.log->con("render over").size(), 2u);
  // Index 3 is the outcome of the second frame: the scratch is reused, yet its content is rendered
  // again.
  EXPECT_THAT(captura.lineas()[3], StartsWith("[over] falla   scratch 96x64 reusa=true"));
}

TEST(Over, WholeFrameWhenAskedOrWhenTheContentLiesOutside) {
  // The first case asks for the whole frame by switch. The second gets it because a node at (900,
  // 700) has no overlap with the frame.
  for (const auto& [hijo, fullframe] :
       std::vector<std::pair<std::function<View<int>()>, bool>>{{[] { return pintada(); }, true},
                                                                {[] { return caja(900, 700, 10, 10).paint_over([](auto&, auto&, auto) {}); }, false}}) {
    Banco b;
    EXPECT_TRUE(b.cuadro(hijo(), Interruptores{fullframe, false, false}));
    EXPECT_THAT(b.gpu(), ElementsAre("crea scratch#1 800x600", "render over scratch#1 800x600",
                                     "composite over scratch#1 800x600 en (0,0,800,600)"));
  }
}

// At a scale the region is the one of scale 1 in layout units, in the
// frame's pixels, and the scene is rendered at that scale.
TEST(Over, AtAScaleTheRegionIsTheLayoutUnitsRegionInPixels) {
  for (const double escala : {1.5, 2.0}) {
    Banco b;
    EXPECT_TRUE(b.cuadro(pintada(), {}, true, escala));
    // Scales the expected numbers: at 1.5 the region 96 by 64 at (32, 32) becomes 144 by 96 at
    // (48, 48).
    const auto p = [escala](double v) { return fmt::format("{}", v * escala); };
    EXPECT_THAT(b.gpu(), ElementsAre(fmt::format("crea scratch#1 {}x{}", p(96), p(64)),
                                     fmt::format("render over scratch#1 {}x{} a {}", p(96), p(64), escala),
                                     fmt::format("composite over scratch#1 {}x{} en ({},{},{},{})", p(96), p(64),
                                                 p(32), p(32), p(96), p(64))));
  }
}

TEST(Over, NothingPaintedNoScratchWork) {
  Banco b;
  // The return value tells whether anything was composited; false here, and no scratch is even
  // created.
  EXPECT_FALSE(b.cuadro(pintada(), {}, false));  // painters without a rectangle
  EXPECT_FALSE(b.cuadro(caja(0, 0, 10, 10)));     // no over content at all
  EXPECT_TRUE(b.gpu().empty());
}

TEST(Over, AFailedRenderIsReportedTheStaleScratchCompositedAndRenderedAgainNextFrame) {
  fendrix_hal::aviso::CapturaAvisos captura;
  Banco b;
  // One failure is queued, so the second frame's render succeeds.
  b.tr.guion.renders_over.push_back("x");
  b.cuadro(pintada());
  b.cuadro(pintada());
  EXPECT_THAT(captura.lineas(), ElementsAre("render over-layer error: x"));
  // The fingerprint is equal in both frames, so the second "render over" shows that a failed
  // render does not count as cached content. The scratch itself is kept, with no second "crea".
  EXPECT_THAT(b.gpu(), ElementsAre("crea scratch#1 96x64", "render over scratch#1 96x64",
                                   "composite over scratch#1 96x64 en (32,32,96,64)", "render over scratch#1 96x64",
                                   "composite over scratch#1 96x64 en (32,32,96,64)"));
}

}  // namespace
}  // namespace fendrix_ui
