// The validation watch: switched on while the process starts, before any
// test (or library code under test) makes an instance.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include <gtest/gtest.h>

#include "core.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace platform_gpu_testing {

namespace {

std::atomic<std::size_t> g_messages{0};

constexpr int kWarning = 0x100;  // VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT

void sink(bool is_validation, int severity, const char* text) {
  if (!is_validation) {
    std::fprintf(stderr, "[vulkan loader] %s\n", text);
    return;
  }
  if (severity < kWarning) return;
  g_messages.fetch_add(1);
  std::fprintf(stderr, "[vulkan validation] %s\n", text);
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    ADD_FAILURE() << "Vulkan validation: " << text;
  }
}

const bool g_switched_on = [] {
  // The loader unloads the driver and the layer with every instance; kept
  // loaded, their allocations keep a module name that LeakSanitizer's
  // suppressions can match even with its fast, shallow stack traces.
  (void)dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
  (void)dlopen("libVkLayer_khronos_validation.so", RTLD_NOW | RTLD_NODELETE);
  auto& sw = platform_gpu::detail::validation_switch();
  sw.sink = &sink;
  sw.forced.store(true);
  return true;
}();

}  // namespace

std::size_t validation_messages() { return g_switched_on ? g_messages.load() : 0; }

}  // namespace platform_gpu_testing

// Leaks that the driver, the layer and LLVM keep for the life of the
// process; never our code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}
