/*
 * Gives the Lottie tests their documents as strings, either the raw bytes of a file under
 * VELMOR_TEST_DATA_DIR or JSON formatted from a few numbers.
 */
#include "support.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace fendrix_lottie::testing_support {

std::string read_data(const std::string& name) {
  std::ifstream f(std::string(VELMOR_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream ss;
  // A file that could not be opened gives an empty string: the copy inserts no characters and
  // nothing throws.
  ss << f.rdbuf();
  return ss.str();
}

std::string square_doc(int w, int h, double ip, double op, double fr, double r, double g,
                       double b) {
  // Doubled braces are fmt's escape for the JSON's own; single ones name an argument. A Lottie
  // rectangle is placed by its centre, hence cx and cy, and halving as double keeps odd sizes
  // exact: w = 5 gives 2.5.
  return fmt::format(
      R"({{"v":"5.7.0","fr":{fr},"ip":{ip},"op":{op},"w":{w},"h":{h},"layers":[{{"ty":4,"ind":1,"ip":{ip},"op":{op},"st":0,"sr":1,)"
      R"("ks":{{"o":{{"a":0,"k":100}},"r":{{"a":0,"k":0}},"p":{{"a":0,"k":[0,0,0]}},"a":{{"a":0,"k":[0,0,0]}},"s":{{"a":0,"k":[100,100,100]}}}},)"
      R"("shapes":[{{"ty":"gr","it":[{{"ty":"rc","p":{{"a":0,"k":[{cx},{cy}]}},"s":{{"a":0,"k":[{w},{h}]}},"r":{{"a":0,"k":0}},"d":1}},)"
      R"({{"ty":"fl","c":{{"a":0,"k":[{r},{g},{b},1]}},"o":{{"a":0,"k":100}},"r":1}},)"
      R"({{"ty":"tr","p":{{"a":0,"k":[0,0]}},"a":{{"a":0,"k":[0,0]}},"s":{{"a":0,"k":[100,100]}},"r":{{"a":0,"k":0}},"o":{{"a":0,"k":100}}}}]}}]}}]}})",
      fmt::arg("fr", fr), fmt::arg("ip", ip), fmt::arg("op", op), fmt::arg("w", w),
      fmt::arg("h", h), fmt::arg("cx", w / 2.0), fmt::arg("cy", h / 2.0), fmt::arg("r", r),
      fmt::arg("g", g), fmt::arg("b", b));
}

}  // namespace fendrix_lottie::testing_support
