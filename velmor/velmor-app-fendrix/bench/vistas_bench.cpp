// One frame of the glyph views: 40 cells built, mounted, laid out and
// painted into a vector scene, as the runtime does each frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fendrix_theme/theme.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "lima_1990.hpp"
#include "platform_testkit/allocation_counter.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view.hpp"
#include "velmor_engine/engine.hpp"

namespace {

// Benchmarks that measure the CPU cost of view code, most of them as whole frames. A frame
// benchmark prepares its model and theme once, then in each iteration builds a view and hands it
// to a Cuadros, which mounts, lays out and paints it; building the view is therefore part of the
// time. The Cuadros lives outside the loop, so its layout tree, rectangle map and scene pass from
// one iteration to the next. The row sort, the astronomy computation and the receipt of its result
// are timed alone, without layout or paint. MsgBanco is the message type with which the view
// templates are instantiated.
struct MsgBanco {
  int n = 0;
};
using VistaBanco = fendrix_compositor::View<MsgBanco>;

// The remainder of i by 4 picks the builder, so each of the four kinds gets ten cells. Within a
// kind the index still varies the glyph: the bodies alternate between saturn (i = 1, 9, 17…) and
// mars (i = 5, 13, 21…), while the signs only reach entries 2, 6 and 10 of kSignos.
VistaBanco cuarenta_glifos() {
  namespace g = velmor_app_fendrix::glyphs;
  namespace v = velmor_app_fendrix::view;
  const auto tinta = v::rgba_de(fendrix_theme::Theme::default_().at(9));
  std::vector<VistaBanco> celdas;
  for (int i = 0; i < 40; ++i) {
    if (i % 4 == 0) celdas.push_back(g::icon_view<MsgBanco>(g::IconKind(i % 26), 16, tinta));
    else if (i % 4 == 1) celdas.push_back(g::body_view<MsgBanco>(i % 8 == 1 ? "saturn" : "mars", 16, tinta));
    else if (i % 4 == 2) celdas.push_back(g::sign_view<MsgBanco>(v::kSignos[i % 12], 14, tinta));
    else celdas.push_back(g::chart_kind_colored<MsgBanco>(velmor_model::ChartKind(i % 14), 16));
  }
  VistaBanco fila = VistaBanco{}.with_children(std::move(celdas));
  // The glyph sizes alone add up to 620, more than the width of 336 set below, so wrapping lets
  // layout break the cells into several lines.
  fila.style.flex_wrap = fendrix_layout::FlexWrap::Wrap;
  fila.style.size.width = fendrix_layout::Dimension::length(336);
  return fila;
}

}  // namespace

namespace vistas_banco {
// One frame as the runtime's fallback path runs it: the layout tree and the
// rectangle map kept from frame to frame, the view mounted afresh, laid out
// with the real typesetter's measure and painted into a cleared scene.
class Cuadros {
 public:
  // Takes the view by value because mounting consumes it; the caller builds a new one for each
  // frame. The steps depend on each other: measuring needs the mounted nodes, and painting needs
  // both those nodes and the rectangles computed from them.
  template <class M>
  void cuadro(fendrix_compositor::View<M> v, float w, float h) {
    namespace render = fendrix_compositor::render;
    // Without this the nodes of the previous frame would still be in the tree when the new view is
    // mounted.
    arbol_.clear();
    auto m = render::montaje::mount(arbol_, std::move(v));
    const render::medicion::LeafMeasure<M> medir(m, fendrix_widget_testing::tipografo(), true);
    // The last frame's map is moved in for reuse and the new one takes its place; on the first
    // frame it is a default-constructed one.
    mapa_ = *arbol_.compute_with_measure_reciclando(m.root, w, h, medir, std::move(mapa_));
    escena_.reset();
    // The range from 0 to the node count covers the whole mounted view.
    render::rango::paint_range(escena_, m, mapa_, fendrix_widget_testing::tipografo(), std::nullopt, std::nullopt, 0,
                               m.nodes.size(), platform_geometry::Affine::identity());
    benchmark::DoNotOptimize(escena_);
  }

 private:
  fendrix_layout::LayoutTree arbol_;
  fendrix_layout::ComputedLayout mapa_;
  platform_vector_scene::Scene escena_;
};
}  // namespace vistas_banco

namespace {

void BM_CuarentaGlifosPorCuadro(benchmark::State& state) {
  vistas_banco::Cuadros c;
  for (auto _ : state) c.cuadro(cuarenta_glifos(), 360, 400);
}
BENCHMARK(BM_CuarentaGlifosPorCuadro)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 15 bodies around the wheel (natal), and 40 named points of an overlay.
velmor_render::RenderModel modelo_banco() {
  static const char* kClaves[15] = {"sun",    "moon",    "mercury", "venus",  "mars",   "jupiter",    "saturn",    "uranus",
                                    "neptune", "pluto", "chiron",  "lilith", "earth",  "north_node", "south_node"};
  velmor_render::RenderModel r;
  velmor_render::Layer natal{.source = "natal", .kind = velmor_render::LayerKind::Bodies};
  // Steps of 24 degrees spread the 15 bodies from 0.3 to 336.3. Houses wrap after 12, so the body
  // at i = 12 is in house 1 again. Every third body carries a note and every fourth is retrograde,
  // which gives the tiles a mix of rows.
  for (int i = 0; i < 15; ++i)
    natal.glyphs.push_back({.key = kClaves[i], .note = i % 3 == 0 ? std::optional<std::string>("+") : std::nullopt,
                            .longitude = 24.0f * i + 0.3f, .house = std::uint8_t(1 + i % 12), .retrograde = i % 4 == 0});
  velmor_render::Layer lotes{.source = "lots", .kind = velmor_render::LayerKind::Lots};
  for (int i = 0; i < 40; ++i)
    lotes.glyphs.push_back({.key = "lot:" + std::to_string(i), .label = "Parte " + std::to_string(i),
                            .longitude = 9.0f * i, .house = std::uint8_t(1 + i % 12)});
  // The natal layer must stay first: BM_BoxGraph15PorCuadro takes its bodies from layers[0].
  r.layers = {natal, lotes};
  return r;
}

void BM_TileCuerposPorCuadro(benchmark::State& state) {
  const auto r = modelo_banco();
  const auto tema = fendrix_theme::Theme::default_();
  vistas_banco::Cuadros c;
  for (auto _ : state) c.cuadro(velmor_app_fendrix::view::tile_cuerpos<MsgBanco>(r, tema), 360, 860);
}
BENCHMARK(BM_TileCuerposPorCuadro)->Unit(benchmark::kMicrosecond);

void BM_TileCapa40PorCuadro(benchmark::State& state) {
  const auto r = modelo_banco();
  const auto tema = fendrix_theme::Theme::default_();
  vistas_banco::Cuadros c;
  for (auto _ : state)
    c.cuadro(velmor_app_fendrix::view::tile_layer_glyphs<MsgBanco>(r, 4, "lots", "—", tema), 360, 1200);
}
BENCHMARK(BM_TileCapa40PorCuadro)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// 300 summary rows: 150 pairs, natal and topocentric.
std::vector<velmor_render::AspectSummary> resumen_banco(int n) {
  static const char* kAsp[5] = {"conjunction", "sextile", "square", "trine", "opposition"};
  std::vector<velmor_render::AspectSummary> out;
  // Rows 2k and 2k+1 describe the same pair and aspect, once natal and once topocentric; only
  // natal rows carry the optional flag. For example, row 62 is natal, b1 with c2, sextile, 6.94,
  // false; row 63 is topocentric with the same names, 7.31 and no flag. The remainder by 8 keeps
  // the values from arriving in order.
  for (int i = 0; i < n; ++i)
    out.push_back({i % 2 == 0 ? "natal" : "topocentric", "b" + std::to_string((i / 2) % 15), "c" + std::to_string(i / 30),
                   kAsp[(i / 2) % 5], std::fmod(i * 0.37, 8.0), i % 2 == 0 ? std::optional<bool>(i % 4 == 0) : std::nullopt});
  return out;
}

void BM_AspRowsSorted300(benchmark::State& state) {
  const auto r = resumen_banco(300);
  for (auto _ : state) {
    auto filas = velmor_app_fendrix::view::asp_rows_sorted(r);
    benchmark::DoNotOptimize(filas);
  }
}
BENCHMARK(BM_AspRowsSorted300)->Unit(benchmark::kMicrosecond);

// Takes the place of the application's model in tile_aspectos, so that tile can use no model
// fields other than these three.
struct ModeloBanco {
  velmor_render::RenderModel render;
  std::optional<fendrix_lottie::LottieAsset> empty_anim;
  float empty_anim_t = 0.0f;
};

void BM_TileAspectos60PorCuadro(benchmark::State& state) {
  ModeloBanco m{modelo_banco(), std::nullopt, 0.0f};
  m.render.aspect_summary = resumen_banco(160);
  const auto tema = fendrix_theme::Theme::default_();
  vistas_banco::Cuadros c;
  for (auto _ : state) c.cuadro(velmor_app_fendrix::view::tile_aspectos<MsgBanco>(m, tema), 360, 1600);
}
BENCHMARK(BM_TileAspectos60PorCuadro)->Unit(benchmark::kMicrosecond);

void BM_BoxGraph15PorCuadro(benchmark::State& state) {
  auto r = modelo_banco();
  const auto& natal = r.layers[0].glyphs;
  // Pairs each body with the even-numbered ones before it: i = 5 gives j = 0, 2 and 4. That makes
  // 56 of the 105 possible pairs. The rows go into aspect_summary, a different vector from the
  // glyphs, so the reference natal stays valid while they are added.
  for (std::size_t i = 0; i < natal.size(); ++i)
    for (std::size_t j = 0; j < i; j += 2) r.aspect_summary.push_back({"natal", natal[i].key, natal[j].key, "trine", 1.0, true});
  const auto tema = fendrix_theme::Theme::default_();
  vistas_banco::Cuadros c;
  for (auto _ : state) c.cuadro(velmor_app_fendrix::view::tile_box_graph<MsgBanco>(r, tema), 420, 600);
}
BENCHMARK(BM_BoxGraph15PorCuadro)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The astronomy panel's job for the Lima chart (off the UI thread).
void BM_ComputeAstroLima(benchmark::State& state) {
  const velmor_model::Chart c = vistas_test::lima_1990();
  for (auto _ : state) {
    auto s = velmor_app_fendrix::astroview::compute_astro(c, false);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ComputeAstroLima)->Unit(benchmark::kMillisecond);

void BM_RecibirAstroMoviendo(benchmark::State& state) {
  const velmor_model::Chart c = vistas_test::lima_1990();
  const auto base = velmor_app_fendrix::astroview::compute_astro(c, false);
  std::optional<velmor_app_fendrix::astroview::AstroState> actual;
  std::uint64_t asignadas = 0;
  for (auto _ : state) {
    // The copy of base and its shared pointer are made with the clock stopped and before the
    // allocation count is read, so neither figure includes them. Moving caja into the call keeps
    // it the only holder; a second holder here would break the condition for the zero count.
    state.PauseTiming();
    auto caja = std::make_shared<velmor_app_fendrix::astroview::AstroState>(base);
    state.ResumeTiming();
    const std::uint64_t antes = platform_testkit::allocation_count();
    benchmark::DoNotOptimize(velmor_app_fendrix::astroview::recibir_astro(actual, 1, 1, std::move(caja)));
    asignadas += platform_testkit::allocation_count() - antes;
  }
  // The sole holder's state is moved in: no allocation at all.
  state.counters["allocs_per_call"] = double(asignadas) / double(state.iterations());
}
BENCHMARK(BM_RecibirAstroMoviendo)->Unit(benchmark::kNanosecond);

}  // namespace

// A specialization has to be declared before the first use that would instantiate the general
// template for MsgBanco. The numbers only tell the messages apart, and the arguments are dropped.
template <>
struct velmor_app_fendrix::view::TileMessages<MsgBanco> {
  static MsgBanco reading_copy() { return {94}; }
  static MsgBanco narrative_request() { return {95}; }
  static MsgBanco graphic_pan(float, float) { return {7}; }
  static MsgBanco astro_ready(std::uint64_t, std::shared_ptr<velmor_app_fendrix::astroview::AstroState>) { return {118}; }
};

namespace {

// The reading tile of the Lima chart, pipeline included (facts, axes,
// discourse, phrases), as the tools panel builds it every frame it shows.
void BM_TileCorpusLimaPorCuadro(benchmark::State& state) {
  auto r = velmor_engine::compose(vistas_test::lima_1990(), 0, {});
  // Composition runs once, outside the timing. If it fails there is no model to dereference, so
  // the benchmark is reported as skipped and returns before the loop.
  if (!r) {
    state.SkipWithError("compose");
    return;
  }
  const auto tema = fendrix_theme::Theme::default_();
  const std::optional<std::string> nada;
  const bool ocupado = false;
  vistas_banco::Cuadros c;
  for (auto _ : state)
    c.cuadro(velmor_app_fendrix::view::tile_corpus<MsgBanco>(*r, tema, {nada, nada, ocupado}), 360, 1600);
}
BENCHMARK(BM_TileCorpusLimaPorCuadro)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The sky panel of the Lima state: the sorted copy, ten rows, layout and paint.
void BM_ViewCieloPorCuadro(benchmark::State& state) {
  // Computed before the loop, so the frames time only the panel and not the astronomy, which
  // BM_ComputeAstroLima measures.
  const auto s = velmor_app_fendrix::astroview::compute_astro(vistas_test::lima_1990(), false);
  const auto tema = fendrix_theme::Theme::default_();
  vistas_banco::Cuadros c;
  for (auto _ : state) c.cuadro(velmor_app_fendrix::astroview::view_cielo<MsgBanco>(s, tema), 360, 860);
}
BENCHMARK(BM_ViewCieloPorCuadro)->Unit(benchmark::kMicrosecond);

}  // namespace
