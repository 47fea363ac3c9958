#pragma once
// velmor_app_fendrix::chrome::check — the label of an entry that carries a
// check mark, for the menus and the tool rows.
//
//   check(label, on)   "•  " (U+2022, two spaces) before the label when on,
//                      five spaces when off: the bullet and its two spaces
//                      are about as wide as five spaces in the interface's
//                      font, so marked and unmarked labels start together

#include <string>
#include <string_view>

namespace velmor_app_fendrix::chrome {

std::string check(std::string_view label, bool on);

}  // namespace velmor_app_fendrix::chrome
