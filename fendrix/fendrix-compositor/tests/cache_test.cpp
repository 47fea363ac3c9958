// The repaint-boundary cache frame after frame, its pixels against live
// painting through the CPU rasteriser, and the boundary suggestions.

#include "fendrix_compositor/render/cache.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fendrix_compositor/sugerencia.hpp"
#include "fendrix_text/typesetter.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "support/arbol.hpp"
#include "support/pantalla.hpp"

namespace fendrix_compositor::render {
namespace {

namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;
using prueba::boxed;
using prueba::Laid;
using prueba::raster;
using prueba::typesetter;
using prueba::V;
using prueba::with_child;

// Drives two stateful components frame by frame: the repaint cache, which replays stored boundary
// subtrees, and the detector that proposes new boundaries. Cache tests send small mounted trees
// through CacheFrames, which rasterises both the cached paint and a live paint of the same tree
// and compares them, while the hit and miss counters show which path was taken. Detector tests
// feed it laid-out trees and check after how many still frames a subtree is proposed. Both depend
// on one cache or detector surviving across calls, so the order of frames within a test matters,
// as do the preorder node indices, with the root at 0.
constexpr vs::Color kCacheBlue{0, 0, 1, 1}, kCacheRed{1, 0, 0, 1}, kCacheInk{0.1f, 0.1f, 0.1f, 1};

// Takes the largest difference over single colour bytes, not whole pixels. The loop is bounded by
// a alone, so both pixmaps must have the same dimensions.
int max_difference(const vr::Pixmap& a, const vr::Pixmap& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return worst;
}

// Paints the whole node range into a fresh scene with no cache involved, which makes it the
// reference for the cached result. The hovered node must be the same one given to the cached
// paint, or hover colours would differ.
template <class M>
vs::Scene live_paint(const montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout& layout,
                     std::optional<std::size_t> hovered = std::nullopt) {
  vs::Scene s;
  rango::paint_range(s, m, layout, typesetter(), hovered, std::nullopt, 0, m.nodes.size(),
                     platform_geometry::Affine::identity());
  return s;
}

// Paints one frame from the cache and checks it against a live paint.
struct CacheFrames {
  // Outlives each frame; without that no second frame could hit.
  cache::RepaintCache cache;
  void frame(const Laid& l, std::optional<std::size_t> hovered = std::nullopt) {
    vs::Scene s;
    cache::paint_cached(s, l.m, l.layout, typesetter(), hovered, std::nullopt, cache);
    // One level of difference per channel is allowed, so rounding in a replayed fragment passes
    // but a wrong colour or position does not.
    EXPECT_LE(max_difference(raster(s, 200, 120), raster(live_paint(l.m, l.layout, hovered), 200, 120)), 1);
  }
  // Running totals of hits, then misses, over every frame so far. Expected values therefore
  // accumulate: one miss followed by one hit reads (1, 1), not (1, 0).
  std::pair<std::uint64_t, std::uint64_t> counts() const { return {cache.aciertos, cache.fallos}; }
};
using Counts = std::pair<std::uint64_t, std::uint64_t>;

// A card with a border, a text line and an inner box, marked as boundary 7
// at (x, 20); `change` edits it before it is mounted.
Laid card_at(float x, const std::function<void(V&)>& change = {}) {
  V card = boxed(x, 20, 120, 60).border(2, kCacheInk).repaint_boundary(7);
  card.background = kCacheBlue;
  card.corner_radius = 6;
  std::vector<V> kids;
  // Child positions are relative to the card, so moving the card by x changes nothing in its
  // children's own styles.
  V line = boxed(8, 8, 100, 20);
  line.text = TextSpec::of("Sol en Aries", 13, kCacheInk);
  line.text->align = fendrix_text::TextAlign::Start;
  kids.push_back(std::move(line));
  V inner = boxed(8, 34, 40, 16);
  inner.background = kCacheRed;
  inner.hover_background = vs::Color{0, 1, 0, 1};
  kids.push_back(std::move(inner));
  card = std::move(card).with_children(std::move(kids));
  // Runs after the children are attached, so an edit can reach the text line as children[0] and
  // the inner box as children[1].
  if (change) change(card);
  return Laid(std::move(card), 200, 120);
}

TEST(RepaintCache, NoBoundaryPaintsOnceAndEmptiesTheCache) {
  CacheFrames f;
  // Plants an entry whose key no node in the tree declares. The frame must drop it, and since
  // nothing is looked up, neither counter moves.
  f.cache.entradas[99] = cache::CachedBoundary{};
  V plain = boxed(10, 10, 50, 50);
  plain.background = kCacheBlue;
  f.frame(Laid(std::move(plain), 200, 120));
  EXPECT_TRUE(f.cache.entradas.empty());
  EXPECT_EQ(f.counts(), Counts(0, 0));
}

TEST(RepaintCache, MovedIsAHitChangedIsAMiss) {
  CacheFrames f;
  f.frame(card_at(20));
  EXPECT_EQ(f.counts(), Counts(0, 1));
  // A shift of 10 pixels leaves the content equal, so the stored fragment is reused at the new
  // position.
  f.frame(card_at(30));  // pixels checked against live painting at the new place
  EXPECT_EQ(f.counts(), Counts(1, 1));
  const std::uint64_t before = f.cache.entradas.at(7).huella;
  f.frame(card_at(30, [](V& v) { v.background = kCacheRed; }));
  EXPECT_EQ(f.counts(), Counts(1, 2));
  // The changed card still has key 7, so its new fragment overwrites the entry instead of adding a
  // second one.
  EXPECT_EQ(f.cache.entradas.size(), 1u);
  EXPECT_NE(f.cache.entradas.at(7).huella, before) << "the new fragment replaced the old one";
}

TEST(RepaintCache, EligibleBoundaries) {
  // Under a node with alpha: never cached.
  CacheFrames under;
  // Two frames are needed: an entry wrongly stored in the first would show up as a hit in the
  // second.
  for (int i = 0; i < 2; ++i) {
    V parent = boxed(0, 0, 200, 120).with_alpha(0.5f);
    under.frame(Laid(with_child(std::move(parent),
                                [] {
                                  V b = boxed(10, 10, 40, 40).repaint_boundary(3);
                                  b.background = kCacheBlue;
                                  return b;
                                }()),
                     200, 120));
  }
  EXPECT_TRUE(under.cache.entradas.empty());
  EXPECT_EQ(under.counts(), Counts(0, 0));
  // With alpha itself, holding a nested boundary: only the outer one.
  CacheFrames outer;
  for (int i = 0; i < 2; ++i) {
    V nested = boxed(5, 5, 20, 20).repaint_boundary(5);
    nested.background = kCacheRed;
    // The alpha belongs to the boundary node itself here, which does not rule it out. The nested
    // boundary 5 is painted as part of fragment 4 and gets neither an entry nor a count, hence one
    // miss and then one hit.
    outer.frame(
        Laid(with_child(boxed(10, 10, 80, 80).with_alpha(0.5f).repaint_boundary(4), std::move(nested)), 200, 120));
  }
  EXPECT_EQ(outer.cache.entradas.size(), 1u);
  EXPECT_TRUE(outer.cache.entradas.contains(4));
  EXPECT_EQ(outer.counts(), Counts(1, 1));
}

TEST(RepaintCache, LiveWhileHoveredOrPainted) {
  CacheFrames f;
  // Preorder index of the red box, whose hover colour is green. Hovering it makes the whole
  // enclosing card 7 paint live.
  const std::size_t inner = 3;  // root, card, line, inner
  f.frame(card_at(20));
  f.frame(card_at(20), inner);
  EXPECT_TRUE(f.cache.entradas.empty()) << "evicted at the end of the first hovered frame";
  // A live boundary counts as neither hit nor miss, so the totals stay at (0, 1) through both
  // hovered frames. The next unhovered frame finds no entry and has to store the card again.
  f.frame(card_at(20), inner);
  EXPECT_EQ(f.counts(), Counts(0, 1));
  f.frame(card_at(20));
  EXPECT_EQ(f.counts(), Counts(0, 2)) << "the pointer left: a miss";
  // A custom painter inside: live every frame, never stored.
  CacheFrames painted;
  for (int i = 0; i < 2; ++i) {
    // The painter draws nothing, yet its presence alone keeps the card out of the cache.
    painted.frame(
        card_at(20, [](V& v) { v.children.push_back(boxed(0, 0, 4, 4).paint_with([](auto&, auto&, auto) {})); }));
  }
  EXPECT_TRUE(painted.cache.entradas.empty());
  EXPECT_EQ(painted.counts(), Counts(0, 0));
}

TEST(RepaintCache, EveryPaintedFieldCounts) {
  // Relies on card_at putting the text line first; dereferencing the optional is valid because
  // that child is given text there.
  auto text_of = [](V& card) -> TextSpec& { return *card.children[0].text; };
  // Each edit touches one aspect of the card or its children, and each must alter the fingerprint.
  // The hover_background case matters although nothing is hovered in these frames: the field
  // counts by itself.
  const std::pair<const char*, std::function<void(V&)>> changes[] = {
      {"hover_background", [](V& v) { v.hover_background = kCacheRed; }},
      {"blend",
       [](V& v) {
         v.raro().blend = vs::BlendMode{vs::Mix::Multiply, vs::Compose::SrcOver};
       }},
      {"sticky",
       [](V& v) {
         v.children[1].raro().sticky = Sticky{0.0f, {}, {}, {}};
       }},
      {"clip shape",
       [](V& v) {
         v.clip_children = true;
         v.raro().clip_inset = std::array<float, 4>{0, 0, 30, 0};
       }},
      {"drop shadow",
       [](V& v) {
         v.raro().filters = {FilterDropShadow{kCacheInk, 3, {2, 2}, 0}};
       }},
      {"spans",
       [&](V& v) {
         fendrix_text::TextSpan big;
         big.end = 3;
         big.size = 20.0f;
         text_of(v).spans = std::vector<fendrix_text::TextSpan>{big};
       }},
      {"runs",
       [&](V& v) {
         text_of(v).runs = std::vector<std::tuple<std::size_t, std::size_t, Color>>{{0, 3, kCacheRed}};
       }},
      {"family", [&](V& v) { text_of(v).family = "Liberation Mono"; }},
      {"underline", [&](V& v) { text_of(v).underline = true; }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh cache per case keeps the totals independent. The plain card misses first; a second
    // miss proves the edit was noticed, whereas a hit would have replayed the stale fragment.
    CacheFrames f;
    f.frame(card_at(20));
    f.frame(card_at(20, change));
    EXPECT_EQ(f.counts(), Counts(0, 2)) << what;
  }
  // A gradient in layout pixels does not move with its boundary.
  auto absolute = [](V& v) {
    // The ramp spans layout x from 0 to 200. The card's left edge takes the colour at 20/200 = 0.1
    // in the first frame and at 30/200 = 0.15 in the second, so a moved copy of the fragment would
    // show wrong colours and the move must miss.
    v.raro().gradient = vs::Gradient::linear({0, 0}, {200, 0}, {{0, kCacheRed}, {1, kCacheBlue}});
    v.raro().gradient_absolute = true;
  };
  CacheFrames g;
  g.frame(card_at(20, absolute));
  g.frame(card_at(30, absolute));
  EXPECT_EQ(g.counts(), Counts(0, 2));
}

TEST(RepaintCache, ReferenceScreenFromTheCacheMatchesLive) {
  prueba::Pantalla p;
  prueba::montar_pantalla(p, typesetter(), true);
  cache::RepaintCache c;
  vr::Pixmap from_cache;
  // The first pass fills the cache and the second replays it. Only the second pixmap survives the
  // loop, so the final comparison looks at replayed content.
  for (int i = 0; i < 2; ++i) {
    vs::Scene s;
    cache::paint_cached(s, p.m, p.layout, typesetter(), std::nullopt, std::nullopt, c);
    from_cache = raster(s, prueba::kPantallaW, prueba::kPantallaH);
  }
  EXPECT_EQ(c.fallos, 13u) << "the panel and twelve cards";
  EXPECT_EQ(c.aciertos, 13u);
  EXPECT_LE(max_difference(from_cache, raster(live_paint(p.m, p.layout), prueba::kPantallaW, prueba::kPantallaH)), 1);
}

// ---- boundary suggestions ----

// A root whose own subtree holds a painter (so only its other child can be
// suggested) and a still panel of `size` nodes; `change` edits the panel.
Laid panel_of(std::size_t size, const std::function<void(V&)>& change = {}) {
  V panel = boxed(10, 20, 300, 40);
  std::vector<V> kids;
  // Starts at 1 because the panel counts as one of its own nodes: size 20 gives 19 children. The
  // size must be at least 2, since kids[0] receives the label text.
  for (std::size_t i = 1; i < size; ++i) {
    V k = boxed(float(i), 0, 5, 5);
    k.hover_background = kCacheRed;
    kids.push_back(std::move(k));
  }
  kids[0].text = TextSpec::of("Panel de aspectos", 12, kCacheInk);
  panel = std::move(panel).with_children(std::move(kids));
  if (change) change(panel);
  std::vector<V> top;
  // Takes index 1, so the panel is node 2 and its children start at node 3.
  top.push_back(boxed(0, 0, 4, 4).paint_with([](auto&, auto&, auto) {}));
  top.push_back(std::move(panel));
  return Laid(std::move(top));
}

TEST(Sugerencias, StillSubtreesAfterThirtyFrames) {
  sugerencia::DetectorBoundaries d;
  for (int frame = 1; frame <= 29; ++frame) {
    // The tree is rebuilt on every pass, so stillness has to be recognised from equal content and
    // not from the same objects being handed in.
    const Laid l = panel_of(20);
    ASSERT_TRUE(d.observar(l.m, l.layout, std::nullopt, std::nullopt).empty()) << frame;
  }
  const Laid l = panel_of(20);
  const auto s30 = d.observar(l.m, l.layout, std::nullopt, std::nullopt);
  ASSERT_EQ(s30.size(), 1u);
  // The label comes from the text of the panel's first child, as the panel has none of its own.
  // The other values are the node index, the subtree size, the rectangle and the number of still
  // frames.
  EXPECT_EQ(s30[0], (sugerencia::SugerenciaBoundary{"Panel de aspectos", 2, 20, {10, 20, 300, 40}, 30}));
  EXPECT_EQ(sugerencia::describir(s30[0]),
            "  nodo 2 · 20 nodos · (10,20 300×40) · 30 cuadros quieto «Panel de aspectos»");
  EXPECT_EQ(d.observar(l.m, l.layout, std::nullopt, std::nullopt).at(0).cuadros, 31u);

  // Fifteen nodes fall short of the default minimum size, so even 40 still frames, ten more than
  // the twenty-node panel needed, bring no suggestion.
  sugerencia::DetectorBoundaries small;
  for (int frame = 0; frame < 40; ++frame) {
    const Laid s = panel_of(15);
    ASSERT_TRUE(small.observar(s.m, s.layout, std::nullopt, std::nullopt).empty());
  }
}

// CacheFrames until the panel is suggested (0: not within 40).
int frames_to_suggestion(sugerencia::DetectorBoundaries& d, const Laid& l, std::optional<std::size_t> hovered = {}) {
  // Counts from 1, so the result is the number of observations made in this call. The detector
  // keeps its state between calls, which lets a test continue from an earlier hovered run.
  for (int frame = 1; frame <= 40; ++frame) {
    if (!d.observar(l.m, l.layout, hovered, std::nullopt).empty()) return frame;
  }
  return 0;
}

TEST(Sugerencias, HoverLayersAndDeclaredBoundaries) {
  // The arguments are the minimum subtree size and the still frames required.
  sugerencia::DetectorBoundaries d = sugerencia::DetectorBoundaries::con(16, 3);
  const Laid l = panel_of(20);
  // Node 5 is a child inside the panel, so the pointer disturbs the panel's subtree without being
  // on the panel itself.
  EXPECT_EQ(frames_to_suggestion(d, l, 5), 0) << "hovered: not tracked";
  EXPECT_EQ(frames_to_suggestion(d, l), 3) << "counts from 1 after the pointer leaves";

  // Under an alpha node: never suggested; the alpha node itself can be.
  auto wrapped_in_alpha = [](std::size_t size) {
    V outer = boxed(0, 0, 400, 300).with_alpha(0.5f);
    std::vector<V> kids;
    for (std::size_t i = 0; i < size; ++i) kids.push_back(boxed(1, 1, 2, 2));
    V inner = boxed(0, 0, 100, 100).with_children(std::move(kids));
    std::vector<V> top;
    top.push_back(boxed(0, 0, 4, 4).paint_with([](auto&, auto&, auto) {}));
    top.push_back(with_child(std::move(outer), std::move(inner)));
    return Laid(std::move(top));
  };
  // outer (index 2) has 22 nodes, its child 21: with min 22 only the outer counts.
  sugerencia::DetectorBoundaries by_size = sugerencia::DetectorBoundaries::con(22, 3);
  const Laid wa = wrapped_in_alpha(20);
  EXPECT_EQ(frames_to_suggestion(by_size, wa), 3) << "the alpha node itself";
  sugerencia::DetectorBoundaries inner_only = sugerencia::DetectorBoundaries::con(21, 3);
  inner_only.observar(wa.m, wa.layout, std::nullopt, std::nullopt);
  std::vector<sugerencia::SugerenciaBoundary> got;
  // Both alpha node 2 with 22 nodes and its child 3 with 21 reach the minimum of 21, and six
  // observations exceed the three required. A single result shows that size was not what excluded
  // the child.
  for (int i = 0; i < 5; ++i) got = inner_only.observar(wa.m, wa.layout, std::nullopt, std::nullopt);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].nodo, 2u) << "never the subtree under it";

  // A declared boundary's descendants are never suggested: with the panel
  // hovered elsewhere, the boundary's 4-node child would be the only
  // candidate, and is one only without the boundary.
  auto holding = [](bool declared) {
    return panel_of(20, [declared](V& v) {
      std::vector<V> leaves;
      for (int i = 0; i < 3; ++i) leaves.push_back(boxed(0, 0, 1, 1));
      // Replaces node 6 (panel 2, children from 3) with a subtree of five nodes: the box, its
      // child 7 and three leaves under that.
      v.children[3] = with_child(boxed(0, 0, 9, 9), boxed(0, 0, 8, 8).with_children(std::move(leaves)));
      if (declared) v.children[3] = std::move(v.children[3]).repaint_boundary(9);
    });
  };
  for (const bool declared : {false, true}) {
    sugerencia::DetectorBoundaries dd = sugerencia::DetectorBoundaries::con(4, 3);
    const Laid h = holding(declared);
    std::vector<sugerencia::SugerenciaBoundary> seen;
    // Hovering node 3 rules out the surrounding panel, and the remaining plain children are single
    // nodes below the minimum of 4. Undeclared, the outermost still subtree, node 6, is reported;
    // declared, neither it nor its four-node child is.
    for (int i = 0; i < 3; ++i) seen = dd.observar(h.m, h.layout, 3, std::nullopt);
    if (declared) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].nodo, 6u);
    }
  }
  // … while the panel around a boundary can be.
  sugerencia::DetectorBoundaries around = sugerencia::DetectorBoundaries::con(16, 3);
  EXPECT_EQ(frames_to_suggestion(around, holding(true)), 3);
}

TEST(Sugerencias, Describir) {
  // 40 characters, two bytes each: the first 28 are shown.
  sugerencia::SugerenciaBoundary s{"áéíóúáéíóúáéíóúáéíóúáéíóúáéíóúáéíóúáéíóú", 3, 20, {10, 20, 300, 40}, 30};
  // The cut counts characters, not bytes: 28 characters here take 56 bytes, and no two-byte letter
  // is split.
  EXPECT_EQ(sugerencia::describir(s),
            "  nodo 3 · 20 nodos · (10,20 300×40) · 30 cuadros quieto «áéíóúáéíóúáéíóúáéíóúáéíóúáéí»");
  s.etiqueta = "Panel de aspectos";
  EXPECT_EQ(sugerencia::describir(s),
            "  nodo 3 · 20 nodos · (10,20 300×40) · 30 cuadros quieto «Panel de aspectos»");
  // Without a label the quoted part disappears altogether, together with the space before it.
  s.etiqueta.reset();
  // Ties go to the even neighbour, 10.5 to 10 and 19.5 to 20, while 299.6 and 40.4 round normally
  // to 300 and 40.
  s.rect = {10.5f, 19.5f, 299.6f, 40.4f};
  EXPECT_EQ(sugerencia::describir(s), "  nodo 3 · 20 nodos · (10,20 300×40) · 30 cuadros quieto")
      << "no decimals, halves to even";
}

}  // namespace
}  // namespace fendrix_compositor::render
