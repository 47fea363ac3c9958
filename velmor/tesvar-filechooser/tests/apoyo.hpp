#pragma once
// What the chooser's test programs share: a fresh directory of the test's
// own, and a file's whole text.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tesvar_prueba {

inline std::filesystem::path dir_nuevo() {
  std::string patron = (std::filesystem::temp_directory_path() / "tesvar-prueba-XXXXXX").string();
  if (::mkdtemp(patron.data()) == nullptr) std::abort();
  return patron;
}

inline std::string leer(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace tesvar_prueba
