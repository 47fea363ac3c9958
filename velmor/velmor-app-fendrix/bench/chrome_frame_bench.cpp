// One frame of the chrome at 1200 × 860 from a fixture model: the view
// built, mounted into a layout tree, laid out with the real typesetter's
// measure and painted into a vector scene, the over painters (the GPU
// canvases' labels) included, as the runtime does each frame; the scene's
// CPU rasterisation is a figure of its own. The GPU painters are not called
// here: their CPU side has benchmarks of their own.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "fendrix_widget_testing/cuadro.hpp"
#include "lima_1990.hpp"
#include "fendrix_hal/hal.hpp"
#include "velmor_app_fendrix/chrome/graficas.hpp"
#include "velmor_app_fendrix/chrome/graficas/cielo.hpp"
#include "velmor_app_fendrix/chrome/menu.hpp"
#include "velmor_app_fendrix/chrome/dock.hpp"
#include "velmor_app_fendrix/chrome/nav.hpp"
#include "velmor_app_fendrix/chrome/rectificar.hpp"
#include "velmor_app_fendrix/tools.hpp"
#include "velmor_corpus/destilar.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "fendrix_compositor/render/capas.hpp"

namespace {

namespace cg = velmor_app_fendrix::chrome::graficas;
namespace vm = velmor_app_fendrix::model;

vm::Model chrome_fixture(std::size_t tabs, bool mosaico) {
  vm::Model m;
  m.tabs.clear();
  for (std::size_t i = 0; i < tabs; ++i) {
    vm::OpenTab t;
    t.chart = vistas_test::lima_1990();
    t.chart.birth_data.hour = static_cast<int>(3 + 5 * i) % 24;
    t.chart.label = "Carta " + std::to_string(i + 1);
    if (auto r = velmor_engine::bridge::compute::compose(t.chart, 0, {}, velmor_engine::ComposeOptions{}))
      t.render = std::move(*r);
    m.tabs.push_back(std::move(t));
  }
  m.tile_mode = mosaico;
  m.chart = m.tabs[0].chart;
  m.render = m.tabs[0].render;
  return m;
}

// The body row with both docks open: fixed panes of the model's widths
// stand in for the dock sidebars' content on either side of the centre.
fendrix_compositor::View<vm::Msg> with_docks(const vm::Model& m, fendrix_compositor::View<vm::Msg> centre) {
  namespace fl = fendrix_layout;
  using V = fendrix_compositor::View<vm::Msg>;
  auto pane = [&](float w) {
    V p;
    p.style.size = {fl::Dimension::length(w), fl::Dimension::percent(1.0f)};
    p.style.flex_shrink = 0.0f;
    p.background = m.theme.bg_panel;
    return p;
  };
  V row = V{}.with_children({});
  row.children.push_back(pane(m.nav_w));
  row.children.push_back(std::move(centre));
  row.children.push_back(pane(m.tools_w));
  row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  return row;
}

class ChromeFrame {
 public:
  void frame(const vm::Model& m, bool docks = false) {
    frame_view(docks ? with_docks(m, cg::center_view(m, m.theme)) : cg::center_view(m, m.theme));
  }
  void frame_view(fendrix_compositor::View<vm::Msg> view) {
    namespace render = fendrix_compositor::render;
    tree_.clear();
    auto mounted = render::montaje::mount(tree_, std::move(view));
    const render::medicion::LeafMeasure<vm::Msg> measure(mounted, fendrix_widget_testing::tipografo(), true);
    layout_ = *tree_.compute_with_measure_reciclando(mounted.root, 1200, 860, measure, std::move(layout_));
    scene_.reset();
    render::rango::paint_range(scene_, mounted, layout_, fendrix_widget_testing::tipografo(), std::nullopt,
                               std::nullopt, 0, mounted.nodes.size(), platform_geometry::Affine::identity());
    render::capas::paint_over_at(scene_, mounted, layout_, fendrix_widget_testing::tipografo(), 0, 0);
    benchmark::DoNotOptimize(scene_);
  }
  const platform_vector_scene::Scene& scene() const { return scene_; }

 private:
  fendrix_layout::LayoutTree tree_;
  fendrix_layout::ComputedLayout layout_;
  platform_vector_scene::Scene scene_;
};

void BM_ChromeWheelOneTab(benchmark::State& state) {
  const vm::Model m = chrome_fixture(1, false);
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeWheelOneTab)->Unit(benchmark::kMillisecond);

// The wheel with "Vista" open: the body, then the menu's overlay as a layer
// of its own over it, as the runtime builds them (target ≤ 8 ms).
void BM_ChromeWheelMenuVista(benchmark::State& state) {
  vm::Model m = chrome_fixture(1, false);
  m.open_menu = vm::MenuKind::Vista;
  ChromeFrame cuerpo, capa;
  for (auto _ : state) {
    cuerpo.frame(m);
    auto v = velmor_app_fendrix::chrome::menu::overlay_view(m, m.theme);
    if (v) capa.frame_view(std::move(*v));
  }
}
BENCHMARK(BM_ChromeWheelMenuVista)->Unit(benchmark::kMillisecond);

void BM_ChromeMosaicFourTabs(benchmark::State& state) {
  const vm::Model m = chrome_fixture(4, true);
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeMosaicFourTabs)->Unit(benchmark::kMillisecond);

void BM_ChromeRasterWheel(benchmark::State& state) {
  const vm::Model m = chrome_fixture(state.range(0), state.range(0) > 1);
  ChromeFrame f;
  f.frame(m);
  for (auto _ : state) benchmark::DoNotOptimize(fendrix_widget_testing::rasterizar(f.scene(), 1200, 860, m.theme.bg_app));
}
BENCHMARK(BM_ChromeRasterWheel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The harmonic wheel with 40 natal aspect lines and 10 topocentric bodies,
// and the dial with 14 natal bodies, each as one whole frame.
vm::Model chrome_canvas_fixture(vm::ChartView view) {
  vm::Model m = chrome_fixture(1, false);
  m.chart_view = view;
  m.harmonic = 5;
  m.cfg.minor_aspects = true;
  velmor_render::RenderModel r;
  velmor_render::Layer natal;
  natal.source = "natal";
  natal.kind = velmor_render::LayerKind::Bodies;
  velmor_render::Layer topo = natal;
  topo.source = "topocentric";
  static constexpr const char* kCuerpos[] = {"sun",    "moon",   "mercury", "venus", "mars",      "jupiter", "saturn",
                                             "uranus", "neptune", "pluto",  "chiron", "mean_node", "lilith", "ceres"};
  for (int i = 0; i < 14; ++i) {
    velmor_render::Glyph g;
    g.key = kCuerpos[i];
    g.longitude = 27.3f * static_cast<float>(i) + 4.0f;
    natal.glyphs.push_back(g);
    if (i < 10) {
      g.longitude = 31.7f * static_cast<float>(i);
      topo.glyphs.push_back(g);
    }
  }
  velmor_render::Layer aspectos;
  aspectos.source = "natal";
  aspectos.kind = velmor_render::LayerKind::Aspects;
  velmor_render::Geometry::Lines lineas;
  static constexpr const char* kAspectos[] = {"conjunction", "opposition", "trine", "square", "sextile", "quincunx"};
  for (int i = 0; i < 40; ++i) {
    velmor_render::LineSeg s;
    s.aspect = kAspectos[i % 6];
    s.lon_a = 9.0f * static_cast<float>(i);
    s.lon_b = s.lon_a + 60.0f + static_cast<float>(i % 5) * 30.0f;
    s.strength = 0.5f + 0.01f * static_cast<float>(i);
    s.orb = 0.2f * static_cast<float>(i % 30);
    lineas.segments.push_back(s);
  }
  aspectos.geometry.value = std::move(lineas);
  r.layers = {std::move(natal), std::move(aspectos), std::move(topo)};
  m.render = std::move(r);
  m.tabs[0].render = m.render.clone();
  return m;
}

void BM_ChromeHarmonicWheel(benchmark::State& state) {
  const vm::Model m = chrome_canvas_fixture(vm::ChartView::Armonica);
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeHarmonicWheel)->Unit(benchmark::kMillisecond);

void BM_ChromeUranianDial(benchmark::State& state) {
  const vm::Model m = chrome_canvas_fixture(vm::ChartView::Uraniano);
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeUranianDial)->Unit(benchmark::kMillisecond);

// The print sheet's pane with 34 aspect rows (17 a column) between open
// docks: view, layout and paint.
void BM_ChromePrintSheet(benchmark::State& state) {
  vm::Model m = chrome_fixture(1, false);
  m.chart_view = vm::ChartView::Impresion;
  static constexpr const char* kCuerpos[] = {"sun",    "moon",   "mercury", "venus", "mars",
                                             "jupiter", "saturn", "uranus",  "neptune"};
  m.render.aspect_summary.clear();
  for (int a = 0; a < 9; ++a)  // 36 distinct pairs, closest first; the page keeps 34
    for (int b = a + 1; b < 9; ++b)
      m.render.aspect_summary.push_back(
          {"natal", kCuerpos[a], kCuerpos[b], b % 2 ? "trine" : "square", 0.1 * (a * 9 + b), false});
  ChromeFrame f;
  for (auto _ : state) f.frame(m, true);
}
BENCHMARK(BM_ChromePrintSheet)->Unit(benchmark::kMillisecond);

// The sky of Lima 1990 with 2,000 catalogue stars between open docks.
vm::Model sky_fixture(std::size_t estrellas) {
  vm::Model m = chrome_fixture(1, false);
  m.chart_view = vm::ChartView::Cielo;
  m.astro = velmor_app_fendrix::astroview::compute_astro(m.chart, false);
  auto v = std::make_shared<std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>>();
  for (std::size_t i = 0; i < estrellas; ++i) {
    const double z = 2.0 * (static_cast<double>(i) + 0.5) / static_cast<double>(estrellas) - 1.0;
    v->push_back({std::asin(z) * 57.29577951308232, std::fmod(137.50776405003785 * static_cast<double>(i), 360.0),
                  static_cast<float>(1.0 + 8.0 * static_cast<double>((i * 7919) % 1000) / 1000.0)});
  }
  m.estrellas = std::move(v);
  return m;
}

void BM_ChromeSkyWithDocks(benchmark::State& state) {
  const vm::Model m = sky_fixture(2000);
  ChromeFrame f;
  for (auto _ : state) f.frame(m, true);
}
BENCHMARK(BM_ChromeSkyWithDocks)->Unit(benchmark::kMillisecond);

// The star painter's CPU side: 60,000 catalogue stars (half of them above
// the horizon) into one GPU batch.
void BM_SkyStarBatch60k(benchmark::State& state) {
  const vm::Model m = sky_fixture(60000);
  for (auto _ : state) {
    fendrix_raster::gpu::GpuBatch batch(nullptr);
    benchmark::DoNotOptimize(cg::detail::fill_star_batch(batch, {604, 460, 330, false}, *m.estrellas));
    benchmark::DoNotOptimize(batch.rects.data());
  }
}
BENCHMARK(BM_SkyStarBatch60k)->Unit(benchmark::kMillisecond);

// The whole star painter with its flush into a 1200 × 860 texture, submitted
// and waited for; on lavapipe, a CPU device, this is no GPU figure.
void BM_SkyStarPainterLavapipe(benchmark::State& state) {
  auto hal = fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  if (!hal) {
    state.SkipWithError("no GPU device");
    return;
  }
  using namespace platform_gpu;
  const Texture t = hal->device.create_texture({"bench-cielo", {1200, 860, 1}, 1, 1, TextureDimension::D2,
                                                TextureFormat::Rgba8Unorm, {TextureUsages::RENDER_ATTACHMENT}, {}});
  TextureView view = t.create_view();
  const auto painter = cg::detail::star_painter(sky_fixture(60000));
  const auto frame = [&] {
    CommandEncoder e = hal->device.create_command_encoder("bench-cielo");
    painter(fendrix_compositor::GpuTarget{&hal->device, &hal->queue, &e, &view}, {240, 80, 728, 760}, 1200, 860);
    hal->queue.submit({e.finish()});
    hal->device.poll(true);
  };
  frame();
  for (auto _ : state) frame();
}
BENCHMARK(BM_SkyStarPainterLavapipe)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The rectification panel expanded (24 triggers, 40 directions, 10 statements,
// a questions file of 12 houses with 3 questions each, house 3 unfolded), as
// the right column beside the wheel: the panel's view, layout and paint at
// 1200 × 860, the questions file read in every frame as the panel does.
// Target: at most 8 ms on one core.
void BM_ChromeRectificador(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "velmor_bench_XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  fs::create_directories(fs::path(dir) / "velmor");
  {
    std::ofstream f(fs::path(dir) / "velmor" / "preguntas-por-casa.json");
    f << "{";
    for (int c = 1; c <= 12; ++c) {
      f << (c > 1 ? "," : "") << "\"" << c << "\":[\"¿Cómo se vive la casa " << c << "?\",\"¿Qué pasó con ella?\","
        << "\"¿Quién la rige?\"]";
    }
    f << "}";
  }
  vm::Model m = chrome_fixture(1, false);
  for (int i = 0; i < 24; ++i) m.triggers.push_back({"sun", "moon", 10.0f, 11.0f, 0.1f * i, {}, i % 3 == 0});
  for (int i = 0; i < 40; ++i) m.direcciones.push_back({"mars", "asc", "square", 20.0, 1.5 * i});
  for (int i = 0; i < 10; ++i) {
    m.afirmaciones.push_back({"le va mal en el dinero " + std::to_string(i), {"dinero"}, 1, static_cast<std::uint8_t>(1 + i)});
  }
  m.rect_ages = {12.5, 18.3, 27.0};
  m.rect_sweep = vm::RectSweep{{}, -95, 0.25f};
  for (int s = -7200; s <= 7200; s += 60) m.rect_sweep->profile.emplace_back(s, 1.0f + 0.0001f * static_cast<float>(s));
  m.rect_cusp = 3;
  m.rect_house = 3;
  m.toques = {{"saturn", 0.2f, 90, 4}, {"pluto", 0.4f, 0, 1}};
  m.toques_topo = {{"uranus", 0.1f, 180, 7}};
  ChromeFrame f;
  for (auto _ : state) {
    namespace fl = fendrix_layout;
    fendrix_compositor::View<vm::Msg> columna;
    columna.children.push_back(velmor_app_fendrix::chrome::rectificar::rectify_view(m, m.theme));
    columna.style.size = {fl::Dimension::length(360.0f), fl::Dimension::percent(1.0f)};
    columna.style.flex_direction = fl::FlexDirection::Column;
    columna.clip_children = true;
    f.frame_view(std::move(columna));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ChromeRectificador)->Unit(benchmark::kMillisecond);

// The GPU sphere and the chart sheet of the Lima chart, each as one whole
// frame with its label overlay (target ≤ 8 ms each).
void BM_ChromeGpuSphere(benchmark::State& state) {
  vm::Model m = chrome_fixture(1, false);
  m.chart_view = vm::ChartView::Esfera3D;
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeGpuSphere)->Unit(benchmark::kMillisecond);

void BM_ChromeSabana(benchmark::State& state) {
  vm::Model m = chrome_fixture(1, false);
  m.chart_view = vm::ChartView::Sabana;
  m.corpus.arquetipos = velmor_corpus::destilar::arquetipos_destilados();
  ChromeFrame f;
  for (auto _ : state) f.frame(m);
}
BENCHMARK(BM_ChromeSabana)->Unit(benchmark::kMillisecond);

// Both dock sidebars open, the library's tree with `range(0)` visible rows: groups of ten contacts of
// four charts each, all expanded, with the wheel in the centre (target with
// 500 rows: at most 8 ms).
vm::Model nav_fixture(std::size_t filas) {
  vm::Model m = chrome_fixture(1, false);
  for (std::size_t g = 0; m.nav.size() < filas; ++g) {
    const std::string kg = fmt::format("g:{}", g);
    m.nav.push_back({kg, fmt::format("Grupo {}", g), std::nullopt, std::nullopt, 0, velmor_app_fendrix::library::NavKind::Group, {}});
    m.expanded.insert(kg);
    for (std::size_t c = 0; c < 10 && m.nav.size() < filas; ++c) {
      const std::string kc = fmt::format("c:{}-{}", g, c);
      m.nav.push_back({kc, fmt::format("Contacto {}", c), kg, std::nullopt, 1, velmor_app_fendrix::library::NavKind::Contact, {}});
      m.expanded.insert(kc);
      for (std::size_t h = 0; h < 4 && m.nav.size() < filas; ++h) {
        const std::string id = fmt::format("{}-{}-{}", g, c, h);
        m.nav.push_back({"h:" + id, fmt::format("Carta {}", h), kc, id, 2, velmor_app_fendrix::library::NavKind::Chart,
                         static_cast<velmor_model::ChartKind>(h)});
      }
    }
  }
  m.selected = "c:0-0";
  return m;
}

void BM_ChromeNavTree(benchmark::State& state) {
  namespace fl = fendrix_layout;
  namespace dk = velmor_app_fendrix::chrome::dock;
  const vm::Model m = nav_fixture(static_cast<std::size_t>(state.range(0)));
  ChromeFrame f;
  for (auto _ : state) {
    fendrix_compositor::View<vm::Msg> row = fendrix_compositor::View<vm::Msg>{}.with_children({});
    if (auto v = dk::dock_sidebar(0, m, m.theme)) row.children.push_back(std::move(*v));
    row.children.push_back(cg::center_view(m, m.theme));
    if (auto v = dk::dock_sidebar(1, m, m.theme)) row.children.push_back(std::move(*v));
    row.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    f.frame_view(std::move(row));
  }
}
BENCHMARK(BM_ChromeNavTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The tools panel of one category with every panel expanded, the reading
// included, as the right column of a 1200 × 860 window: view, layout and
// paint (target ≤ 8 ms each on one core).
vm::Model tools_fixture(vm::ToolCat cat) {
  vm::Model m = chrome_fixture(1, false);
  m.tool_cat = cat;
  const auto paneles = vm::kPanelesDe[static_cast<std::size_t>(cat)];
  m.expanded_panels.assign(paneles.begin(), paneles.end());
  m.rect_ages = {12.5, 18.3, 27.0};
  return m;
}

fendrix_compositor::View<vm::Msg> tools_column(const vm::Model& m) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<vm::Msg> columna;
  columna.children.push_back(velmor_app_fendrix::tools::dock_tool_content(m.tool_cat, m, m.theme));
  columna.style.size = {fl::Dimension::length(360.0f), fl::Dimension::percent(1.0f)};
  columna.style.flex_direction = fl::FlexDirection::Column;
  fendrix_compositor::View<vm::Msg> fila;
  fila.children.push_back(std::move(columna));
  fila.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  fila.style.justify_content = fl::JustifyContent::End;
  return fila;
}

void BM_ChromeToolsAnalisis(benchmark::State& state) {
  const vm::Model m = tools_fixture(vm::ToolCat::Analisis);
  ChromeFrame f;
  for (auto _ : state) f.frame_view(tools_column(m));
}
BENCHMARK(BM_ChromeToolsAnalisis)->Unit(benchmark::kMillisecond);

void BM_ChromeToolsSistema(benchmark::State& state) {
  const vm::Model m = tools_fixture(vm::ToolCat::Sistema);
  ChromeFrame f;
  for (auto _ : state) f.frame_view(tools_column(m));
}
BENCHMARK(BM_ChromeToolsSistema)->Unit(benchmark::kMillisecond);

// The height estimate of "analisis" with the reading expanded, as every
// frame and every ToolsScroll ask for it.
void BM_ToolsContentHAnalisis(benchmark::State& state) {
  const vm::Model m = tools_fixture(vm::ToolCat::Analisis);
  for (auto _ : state) benchmark::DoNotOptimize(velmor_app_fendrix::tools::tools_content_h(vm::ToolCat::Analisis, m));
  state.counters["filas_lectura"] =
      static_cast<double>(velmor_app_fendrix::tools::panel_rows(vm::ToolPanel::Corpus, m));
}
BENCHMARK(BM_ToolsContentHAnalisis)->Unit(benchmark::kMicrosecond);

}  // namespace
