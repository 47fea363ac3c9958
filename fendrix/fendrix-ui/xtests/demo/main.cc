// The demo as a program: the x-tests start it under their X server.
#include "demo_app.hpp"
#include "fendrix_ui/run.hpp"

// Under the sanitizer build: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs, never the demo's (the X11
// and SDL ones come with the x-tests' LSAN_OPTIONS).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

int main() { fendrix_ui::run(fendrix_ui::demo::DemoApp{}); }
