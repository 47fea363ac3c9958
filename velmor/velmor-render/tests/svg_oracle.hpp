#pragma once
// Runs the two external SVG oracles on a document the tests wrote:
// `xmllint --noout` (well-formed XML) and `rsvg-convert` (librsvg renders it
// to PNG). Files go to velmor_render_svg/ under the working directory, so a
// person can look at the PNGs after a run.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmor_render_test {

struct SvgVerdict {
  bool well_formed = false;
  bool renders = false;
  std::string png_path;
};

inline SvgVerdict check_svg(const std::string& svg, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::current_path() / "velmor_render_svg";
  fs::create_directories(dir);
  const fs::path svg_path = dir / (name + ".svg");
  const fs::path png_path = dir / (name + ".png");
  {
    std::ofstream out(svg_path, std::ios::binary);
    out << svg;
  }
  fs::remove(png_path);
  // The names are the tests' own identifiers; quoting keeps the build path safe.
  const std::string quoted_svg = "'" + svg_path.string() + "'";
  const std::string quoted_png = "'" + png_path.string() + "'";
  SvgVerdict v;
  v.png_path = png_path.string();
  v.well_formed = std::system(("xmllint --noout " + quoted_svg).c_str()) == 0;
  v.renders = std::system(("rsvg-convert -b white -o " + quoted_png + " " + quoted_svg).c_str()) == 0 &&
              fs::exists(png_path) && fs::file_size(png_path) > 0;
  return v;
}

}  // namespace velmor_render_test
