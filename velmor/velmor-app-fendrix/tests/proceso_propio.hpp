#pragma once
// Cases that need a process of their own (the process-wide catalogue cell,
// thread counts): the case runs in this test program re-executed as a death
// test, returns whether it held, and says why on standard error when not.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace velmor_app_fendrix::proceso_propio {

inline void en_proceso_propio(const std::function<bool()>& caso) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool ok = caso();
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A new directory under the temporary one, "velmor-<tag>-XXXXXX".
inline std::filesystem::path dir_temporal(const std::string& tag) {
  std::string patron = (std::filesystem::temp_directory_path() / ("velmor-" + tag + "-XXXXXX")).string();
  if (::mkdtemp(patron.data()) == nullptr) std::abort();
  return patron;
}

}  // namespace velmor_app_fendrix::proceso_propio
