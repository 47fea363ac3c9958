#pragma once
// Fixtures of the Lottie tests: the documents in tests/data and small ones
// written here.

#include <string>

#include "fendrix_lottie/lottie.hpp"

namespace fendrix_lottie::testing_support {

std::string read_data(const std::string& name);

// A shape layer document of w × h units, first frame `ip`, last `op`, at
// `fr` frames per second, holding one filled square of colour (r, g, b)
// in 0..1 over its whole box.
std::string square_doc(int w, int h, double ip, double op, double fr, double r, double g,
                       double b);

}  // namespace fendrix_lottie::testing_support
