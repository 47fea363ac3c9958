/*
 * Prefixes a label with a bullet when on, or with spaces when off.
 */
#include "velmor_app_fendrix/chrome/check.hpp"

namespace velmor_app_fendrix::chrome {

std::string check(std::string_view label, bool on) {
  std::string out(on ? "\u2022  " : "     ");
  out += label;
  return out;
}

}  // namespace velmor_app_fendrix::chrome
