// The demo as a program: the x-tests start it under their X server.
#include <dlfcn.h>

#include "demo_app.hpp"
#include "fendrix_ui/run.hpp"

// Under the sanitizer build: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs, never the demo's (the X11
// and SDL ones come with the x-tests' LSAN_OPTIONS).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

int main() {
  // The Vulkan loader unloads the driver and the layer when the instance goes;
  // kept loaded, their allocations still name their library in a leak report
  // (and the suppressions above can match them).
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  fendrix_ui::run(fendrix_ui::demo::DemoApp{});
}
