// The CPU rasteriser's 1200×860 reference frame through the renderer on
// lavapipe (raster, then the texture write, waited for), beside the raster alone.
#include <benchmark/benchmark.h>

#include "fendrix_hal/hal.hpp"
#include "fendrix_raster/renderer.hpp"
#include "reference_scene.hpp"

namespace {

namespace pg = platform_gpu;
namespace vs = platform_vector_scene;

// The order of members matters: the scene is built from the font and the target from the device.
// COPY_DST is needed because the finished pixels arrive by a texture write, not by a render pass.
struct RendererRig {
  fendrix_hal::Hal hal = *fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  vs::FontData font{platform_vector_raster::reference::font_blob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0};
  vs::Scene scene = platform_vector_raster::reference::build(font);
  pg::Texture target = hal.device.create_texture({"frame", {1200, 860, 1}, 1, 1, pg::TextureDimension::D2,
                                                  pg::TextureFormat::Rgba8Unorm, {pg::TextureUsages::COPY_DST | pg::TextureUsages::TEXTURE_BINDING}, {}});
};

// Both benchmarks draw this one scene. The raster-only one therefore also sets up the device on
// first use, though outside its timed loop.
RendererRig& renderer_rig() {
  static RendererRig r;
  return r;
}

void BM_RenderToViewReferenceFrame(benchmark::State& state) {
  RendererRig& rig = renderer_rig();
  // Renderer and view are made once, so their creation is not timed and the renderer is reused
  // from frame to frame.
  auto renderer = fendrix_raster::Renderer::create(rig.hal);
  const pg::TextureView view = rig.target.create_view();
  for (auto _ : state) {
    if (!renderer->render_to_view(rig.hal, rig.scene, view, 1200, 860, vs::Color{1, 1, 1, 1})) {
      // Marks the benchmark as failed, so a frame that was not drawn does not pass for a fast one.
      state.SkipWithError("render failed");
    }
    rig.hal.queue.submit({});
    rig.hal.device.poll(true);
  }
}
BENCHMARK(BM_RenderToViewReferenceFrame)->Unit(benchmark::kMillisecond);

// Scene, size and white background match the benchmark above, so the gap between the two times is
// roughly the cost of the texture write and the wait. The rasteriser and pixmap are likewise
// reused across iterations.
void BM_RasterOnlyReferenceFrame(benchmark::State& state) {
  RendererRig& rig = renderer_rig();
  platform_vector_raster::Rasterizer r;
  auto p = platform_vector_raster::Pixmap::create(1200, 860);
  for (auto _ : state) {
    if (!r.render(rig.scene, p, vs::Color{1, 1, 1, 1})) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_RasterOnlyReferenceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
