#pragma once
// Text as it was drawn, for checks of a laid-out screen.
//
//   TrazosDibujados   while one lives on a thread, every line that a drawing
//                     function of draw.hpp paints on that thread adds one
//                     TrazoDibujado: its text without trailing white space,
//                     its font size, and the box its glyphs advance through
//                     from the highest ascent to the deepest descent about
//                     the baseline, mapped by the drawing transform (the
//                     bounding box of the mapped rectangle)
//
// A recorder made while another lives takes over until it ends. Nothing is
// recorded, and drawing costs one thread-local read, while none lives.

#include <string>
#include <utility>
#include <vector>

#include "platform_geometry/basic.hpp"

namespace fendrix_text {

struct TrazoDibujado {
  std::string texto;
  platform_geometry::Rect caja;
  float size = 0.0f;
};

class TrazosDibujados {
 public:
  TrazosDibujados();
  ~TrazosDibujados();
  TrazosDibujados(const TrazosDibujados&) = delete;
  TrazosDibujados& operator=(const TrazosDibujados&) = delete;
  const std::vector<TrazoDibujado>& trazos() const { return trazos_; }
  std::vector<TrazoDibujado> tomar() { return std::exchange(trazos_, {}); }
  // The drawing functions' one entry: to the recorder of this thread, if any.
  static void anotar(TrazoDibujado t);

 private:
  TrazosDibujados* anterior_ = nullptr;
  std::vector<TrazoDibujado> trazos_;
};

}  // namespace fendrix_text
