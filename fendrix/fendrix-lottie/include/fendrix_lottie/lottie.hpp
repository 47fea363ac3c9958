#pragma once
// Lottie animations read by rlottie and drawn into the vector scene.
//
//   LottieAsset                 a parsed composition behind a shared pointer;
//                               copies share it
//   LottieAsset::from_bytes / from_str   parse, or a LottieError
//   frames()                    (first frame, last frame)
//   frame_at_time(seconds)      the frame a time shows (looping)
//   paint_alpha / paint / paint_at_time   draw one frame fitted and centred
//                               in a rectangle
//   view_at_time(seconds)       an absolute node of its parent's full size
//                               that paints the frame of that time
//   RenderFrame, paint_render_frame   one asset of a list, or a cross-fade
//   LottieError, display()      "lottie: " and the reason
//
// Protocol: everything here runs on the main thread. rlottie rebuilds its
// items while it builds a frame's render tree, so two assets that share a
// composition are painted one after the other, each tree drawn before the
// next is built.
//
// A composition whose first frame lies after its last shows its first frame.
// Fractional frames show the whole frame below them (rlottie renders whole
// frames only).
//
// No document makes the program open a file: image assets other than
// embedded "data:" URIs are refused.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "fendrix_compositor/records.hpp"
#include "fendrix_compositor/view.hpp"
#include "fendrix_layout/style.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_lottie {

struct LottieError {
  std::string text;
  friend bool operator==(const LottieError&, const LottieError&) = default;
};

// "lottie: " followed by the text.
std::string display(const LottieError& e);

// The text of a parse that rlottie could not survive or refused outright,
// and of documents naming features that are not supported (107 bytes).
extern const std::string_view kTextoPanico;

namespace detail {
struct Composition;
}

class LottieAsset {
 public:
  static std::expected<LottieAsset, LottieError> from_bytes(std::span<const std::uint8_t> bytes);
  static std::expected<LottieAsset, LottieError> from_str(std::string_view text);

  std::pair<double, double> frames() const;
  double frame_rate() const;
  std::uint32_t width() const;
  std::uint32_t height() const;

  // first + fmod(max(seconds, 0) · rate, last − first) when the span and the
  // rate are positive, else the first frame.
  double frame_at_time(double seconds) const;

  void paint_alpha(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                   double frame, double opacity) const;
  void paint(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
             double frame) const;
  void paint_at_time(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                     double seconds) const;

  template <class M>
  fendrix_compositor::View<M> view_at_time(double seconds) const {
    using fendrix_layout::Dimension;
    fendrix_compositor::View<M> v;
    v.style.position = fendrix_layout::Position::Absolute;
    v.style.inset.left = Dimension::length(0.0f);
    v.style.inset.top = Dimension::length(0.0f);
    v.style.size = {Dimension::percent(1.0f), Dimension::percent(1.0f)};
    return std::move(v).paint_with(
        [asset = *this, seconds](platform_vector_scene::Scene& scene, fendrix_text::Typesetter&,
                                 fendrix_compositor::PaintRect r) {
          asset.paint_at_time(scene, r, seconds);
        });
  }

 private:
  explicit LottieAsset(std::shared_ptr<detail::Composition> c) : comp_(std::move(c)) {}
  std::shared_ptr<detail::Composition> comp_;
};

enum class RenderFrameKind : std::uint8_t { Single, Transition };

struct RenderFrame {
  RenderFrameKind kind = RenderFrameKind::Single;
  double to_time = 0.0;
  std::uint32_t to_index = 0;
  float mix = 0.0f;
  double from_time = 0.0;
  std::uint32_t from_index = 0;
};

// Single: the asset at from_index at from_time. Transition: the old one
// (from_index, from_time) at 1 − mix, then the new one at mix. An index
// outside the list draws nothing for that asset.
void paint_render_frame(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                        const RenderFrame& frame, std::span<const LottieAsset> assets);

}  // namespace fendrix_lottie
