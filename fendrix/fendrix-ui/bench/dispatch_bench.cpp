// Allocations per dispatched message on the fake stack: this binary's
// operator new is the product's counter (ContadorAlloc), so the figure is
// the runtime's own cost per message (update, invalidation, redraw request),
// with an application whose update allocates nothing.
#include <benchmark/benchmark.h>

#include "fendrix_ui/alloc.hpp"
#include "fendrix_ui/run.hpp"
#include "kit/kit.hpp"

namespace {

using namespace fendrix_ui;

struct AppQuieta {
  using Model = int;
  using Msg = int;
  Model init(Handle<Msg>&) { return 0; }
  Model update(Model m, Msg msg, Handle<Msg>&) { return m + msg; }
  fendrix_compositor::View<Msg> view(const Model&) const { return {}; }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model&) const { return std::nullopt; }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent&) const { return std::nullopt; }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float, float) const { return 0; }
};

void BM_DispatchModel(benchmark::State& state) {
  auto backend = std::make_shared<platform_window::FakeBackend>();
  kit::TraitsKit traits(std::make_shared<kit::Registro>());
  AppQuieta app;
  Runtime<AppQuieta, kit::TraitsKit>* rt = nullptr;
  backend->resume_at(backend->start());
  backend->call_at(backend->start(), [&](platform_window::ActiveLoop&) {
    for (int i = 0; i < 64; ++i) rt->dispatch_model(1);  // the fake's record list reaches its steady size
    const std::uint64_t antes = alloc::HILO_ASIGNACIONES;
    for (auto _ : state) rt->dispatch_model(1);
    state.counters["allocs_por_mensaje"] = benchmark::Counter(
        static_cast<double>(alloc::HILO_ASIGNACIONES - antes), benchmark::Counter::kAvgIterations);
  });
  run_con(CrearBackend([backend] { return std::shared_ptr<platform_window::Backend>(backend); }), traits, app,
          nullptr, std::function<void(Runtime<AppQuieta, kit::TraitsKit>&)>([&](auto& r) { rt = &r; }));
}
BENCHMARK(BM_DispatchModel);

}  // namespace
