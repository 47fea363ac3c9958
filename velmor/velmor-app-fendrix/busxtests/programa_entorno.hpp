#pragma once
// What the tests that start the whole program share: a fresh directory of
// the case's own, and the program's environment inside it.
//
//   dir_nuevo(prefijo)   a new directory "<prefijo>-XXXXXX" in the temporary one
//   entorno_de(raiz)     HOME and the XDG directories inside `raiz`, the
//                        validation layer on, no leak check on the child, and
//                        a map search that answers at once, refused; the
//                        runtime directory is the case's own, where the
//                        accessibility bus lives

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace programa_entorno {

inline std::filesystem::path dir_nuevo(const std::string& prefijo) {
  std::string patron = (std::filesystem::temp_directory_path() / (prefijo + "-XXXXXX")).string();
  if (::mkdtemp(patron.data()) == nullptr) std::abort();
  return patron;
}

inline std::vector<std::string> entorno_de(const std::filesystem::path& raiz) {
  namespace fs = std::filesystem;
  std::vector<std::string> env{"HOME=" + (raiz / "home").string()};
  fs::create_directories(raiz / "home");
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    fs::create_directories(raiz / var);
    env.push_back(std::string(var) + "=" + (raiz / var).string());
  }
  env.insert(env.end(), {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation", "FENDRIX_TIMING=",
                         // No leak check on the child: the Vulkan driver's allocations
                         // outlive its unloading with no module name to suppress.
                         "LSAN_OPTIONS=detect_leaks=0",
                         // The map search answers at once, refused, and reaches nothing outside.
                         "DORVENKA_NOMINATIM_URL=http://127.0.0.1:9/search"});
  return env;
}

}  // namespace programa_entorno
