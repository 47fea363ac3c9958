#pragma once
// The uniform blocks' layouts as glslang reflected them at build time
// (cmake/gpu.cmake): member offsets and block sizes of one shader.

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace fendrix_3d_testing {

struct Reflection {
  std::map<std::string, int> offsets;  // "Block.member" → byte offset
  std::map<std::string, int> sizes;    // "Block" → byte size
  bool read = false;
};

// `name` as the build names it: "mesh_fs.frag".
inline Reflection reflection_of(const std::string& name) {
  Reflection r;
  std::ifstream in(std::string(FENDRIX_3D_REFLECTION_DIR) + "/" + name + ".txt");
  if (!in) return r;
  r.read = true;
  enum class Section { Other, Uniforms, Blocks } section = Section::Other;
  const std::regex entry(R"(^([A-Za-z0-9_.\[\]]+): offset (-?\d+), type [0-9a-f]+, size (\d+))");
  std::string line;
  while (std::getline(in, line)) {
    if (line == "Uniform reflection:") section = Section::Uniforms;
    else if (line == "Uniform block reflection:") section = Section::Blocks;
    else if (line.ends_with("reflection:")) section = Section::Other;
    std::smatch m;
    if (!std::regex_search(line, m, entry)) continue;
    if (section == Section::Uniforms) r.offsets[m[1]] = std::stoi(m[2]);
    if (section == Section::Blocks) r.sizes[m[1]] = std::stoi(m[3]);
  }
  return r;
}

}  // namespace fendrix_3d_testing
