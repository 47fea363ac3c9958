#pragma once
// Measuring the leaves of a mounted tree for the layout pass.
//
//   measure_text_node(ts, tm, known, available)   a text leaf's content size
//   measure_intrinsic(size, known, available)     a declared size, keeping its aspect ratio
//   LeafMeasure<M>                                the measure callable over a Mounted:
//                                                 text first, then (if asked) the
//                                                 intrinsic size, else zero
//
// The layout engine hands a leaf's content-box sizes; a text's width limit
// is the known width plus 1 px of slack (painting lays the text out with the
// same slack), else the available width (min-content 0, max-content none);
// `nowrap` lifts every limit.

#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_layout/engine.hpp"
#include "fendrix_text/typesetter.hpp"

namespace fendrix_compositor::render::medicion {

fendrix_layout::Size<float> measure_text_node(fendrix_text::Typesetter& ts, const montaje::TextMeasure& tm,
                                              fendrix_layout::KnownSize known, fendrix_layout::AvailableSize available);

fendrix_layout::Size<float> measure_intrinsic(IntrinsicSize declared, fendrix_layout::KnownSize known,
                                              fendrix_layout::AvailableSize available);

template <class M>
class LeafMeasure {
 public:
  // with_intrinsic: the main and overlay views' callable; the runtime's
  // other passes measure text only.
  LeafMeasure(const montaje::Mounted<M>& mounted, fendrix_text::Typesetter& ts, bool with_intrinsic)
      : mounted_(mounted), ts_(ts), with_intrinsic_(with_intrinsic) {}

  fendrix_layout::Size<float> operator()(fendrix_layout::KnownSize known, fendrix_layout::AvailableSize available,
                                         fendrix_layout::NodeId node, const fendrix_layout::Style&) const {
    if (auto t = mounted_.text_measures.find(node); t != mounted_.text_measures.end()) {
      return measure_text_node(ts_, t->second, known, available);
    }
    if (with_intrinsic_) {
      if (auto s = mounted_.intrinsic_sizes.find(node); s != mounted_.intrinsic_sizes.end()) {
        return measure_intrinsic(s->second, known, available);
      }
    }
    return {0.0f, 0.0f};
  }

 private:
  const montaje::Mounted<M>& mounted_;
  fendrix_text::Typesetter& ts_;
  bool with_intrinsic_;
};

}  // namespace fendrix_compositor::render::medicion
