// The application's window host (test code): Velmor's own views, keys and
// wheel over the real update, with a model that start-up has not filled —
// Model{} with the example chart in its one tab, computed, and no files,
// store or watchers. Each message is written as "msg <tag>" on standard
// output as update receives it.
//
// The x-tests start it under their X server.
#include <dlfcn.h>

#include <cstdio>
#include <utility>

#include "fendrix_ui/app.hpp"
#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/velmor.hpp"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

namespace velmor_app_fendrix::ventana {

struct Anfitrion : Velmor {
  Model init(fendrix_ui::Handle<Msg>&) {
    Model m;
    m.chart = engine::sample_chart();
    m.tabs.at(0).chart = m.chart;
    velmor_app_fendrix::update::recompute_chart(m);
    return m;
  }
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>& h) const {
    std::printf("msg %zu\n", msg.index());
    std::fflush(stdout);
    return velmor_app_fendrix::update::update(std::move(m), std::move(msg), h);
  }
};

}  // namespace velmor_app_fendrix::ventana

int main() {
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  using A = velmor_app_fendrix::ventana::Anfitrion;
  static_assert(fendrix_ui::App<A>);
  fendrix_ui::run<A>(A{});
}
