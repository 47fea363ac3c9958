// The chrome's demo as a program: the x-tests start it under their X server.
#include <dlfcn.h>
#include <signal.h>

#include "chrome_demo.hpp"
#include "fendrix_ui/run.hpp"

// Under the sanitizer build: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs, never the demo's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  fendrix_ui::run(velmor_chrome_demo::ChromeDemo{});
}
