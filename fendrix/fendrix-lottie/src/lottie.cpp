/*
 * Parses a Lottie document into a shared Composition and draws single frames of it into the vector
 * scene. from_bytes reads the timing and size fields from the JSON itself and refuses documents
 * that name image files; only then does rlottie get the text, so that check must stay ahead of
 * loadFromData. Painting by time goes through frame_at_time to paint_alpha, where all drawing ends
 * up. Copies of an asset share one rlottie animation, so each render tree is drawn before another
 * is requested.
 */
#include "fendrix_lottie/lottie.hpp"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform_json/json.hpp"
#include "platform_json/value.hpp"
#include "render_tree.hpp"

namespace fendrix_lottie {

// 107 bytes in UTF-8.
const std::string_view kTextoPanico =
    "pánico del lector Lottie al importar; quizá no admita rotación y posición separadas, assets o "
    "fusiones.";

namespace detail {

// first and last keep the document's own frame numbers, which need not start at 0, while rlottie
// counts frames from 0. paint_alpha converts between the two.
struct Composition {
  std::unique_ptr<rlottie::Animation> animation;
  double first = 0.0;
  double last = 0.0;
  double rate = 0.0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace detail

namespace {

// Returns null both when the value is not an object and when the key is absent. The result points
// into obj and is valid only while the document lives.
const platform_json::Value* member(const platform_json::Value& obj, std::string_view key) {
  const auto* o = obj.get<platform_json::Value::Object>();
  if (!o) return nullptr;
  for (const auto& m : *o) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// A parsed number may be held as any of four types, so each is tried. Strings, booleans and null
// give nullopt, with no conversion attempted.
std::optional<double> number(const platform_json::Value& v) {
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* d = v.get<double>()) return *d;
  if (const auto* f = v.get<float>()) return static_cast<double>(*f);
  return std::nullopt;
}

std::expected<double, LottieError> read_number(const platform_json::Value& doc, std::string_view key) {
  const platform_json::Value* v = member(doc, key);
  if (!v) return std::unexpected(LottieError{"missing field `" + std::string(key) + "`"});
  const std::optional<double> n = number(*v);
  if (!n) return std::unexpected(LottieError{"field `" + std::string(key) + "` is not a number"});
  return *n;
}

std::expected<std::uint32_t, LottieError> read_extent(const platform_json::Value& doc,
                                                      std::string_view key) {
  auto n = read_number(doc, key);
  if (!n) return std::unexpected(n.error());
  // Written as !(n >= 0) so that NaN is refused too. These checks must come before the cast, which
  // is undefined for values outside the target's range. 512.0 passes and 512.5 does not; 0 is
  // accepted here, and paint_alpha then draws nothing.
  if (!(*n >= 0.0) || *n > std::numeric_limits<std::uint32_t>::max() || std::floor(*n) != *n) {
    return std::unexpected(
        LottieError{"field `" + std::string(key) + "` is not a whole number of units"});
  }
  return static_cast<std::uint32_t>(*n);
}

// rlottie reads an image asset that is not embedded from a path the document
// builds ("u" + "p"); only data: URIs may pass.
bool names_a_file(const platform_json::Value& doc) {
  const platform_json::Value* assets = member(doc, "assets");
  if (!assets) return false;
  const auto* list = assets->get<platform_json::Value::Array>();
  if (!list) return false;
  for (const platform_json::Value& a : *list) {
    const platform_json::Value* p = member(a, "p");
    // Assets without a "p" entry, such as nested compositions, name no image and are skipped.
    if (!p) continue;
    const auto* s = p->get<std::string>();
    // A "p" that is not a string is refused as well, and the prefix must match in lower case
    // exactly.
    if (!s || !s->starts_with("data:")) return true;
  }
  return false;
}

}  // namespace

std::string display(const LottieError& e) { return "lottie: " + e.text; }

std::expected<LottieAsset, LottieError> LottieAsset::from_bytes(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto doc = platform_json::parse(text);
  if (!doc) return std::unexpected(LottieError{platform_json::display(doc.error())});
  auto comp = std::make_shared<detail::Composition>();
  {
    // The fields are read in a fixed order and the first bad one ends the parse, so a document
    // lacking both "op" and "w" reports "op".
    auto ip = read_number(*doc, "ip");
    if (!ip) return std::unexpected(ip.error());
    auto op = read_number(*doc, "op");
    if (!op) return std::unexpected(op.error());
    auto fr = read_number(*doc, "fr");
    if (!fr) return std::unexpected(fr.error());
    auto w = read_extent(*doc, "w");
    if (!w) return std::unexpected(w.error());
    auto h = read_extent(*doc, "h");
    if (!h) return std::unexpected(h.error());
    comp->first = *ip;
    comp->last = *op;
    comp->rate = *fr;
    comp->width = *w;
    comp->height = *h;
  }
  if (names_a_file(*doc)) return std::unexpected(LottieError{std::string(kTextoPanico)});
  // Not cached: rlottie's cache is keyed by the key alone, so a second
  // document under the same key would get the first one's model. No
  // resource path: nothing is ever looked up on disk.
  try {
    comp->animation = rlottie::Animation::loadFromData(std::string(text), std::string(),
                                                       std::string(), false);
  } catch (...) {
    // Turns whatever rlottie throws into an error value, so callers need handle only the expected.
    // A null animation, checked next, gives the same text.
    return std::unexpected(LottieError{std::string(kTextoPanico)});
  }
  if (!comp->animation) return std::unexpected(LottieError{std::string(kTextoPanico)});
  return LottieAsset(std::move(comp));
}

std::expected<LottieAsset, LottieError> LottieAsset::from_str(std::string_view text) {
  return from_bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::pair<double, double> LottieAsset::frames() const { return {comp_->first, comp_->last}; }
double LottieAsset::frame_rate() const { return comp_->rate; }
std::uint32_t LottieAsset::width() const { return comp_->width; }
std::uint32_t LottieAsset::height() const { return comp_->height; }

double LottieAsset::frame_at_time(double seconds) const {
  const double span = comp_->last - comp_->first;
  // The negated comparisons also catch NaN. A zero span must not reach fmod, which would return
  // NaN.
  if (!(span > 0.0) || !(comp_->rate > 0.0)) return comp_->first;
  // With first 10, last 70 and rate 30, 3 s is 90 frames; 90 mod 60 = 30 gives frame 40. At 2 s
  // the remainder is 0, so the loop is back at frame 10 and last itself is not returned.
  return comp_->first + std::fmod(std::max(seconds, 0.0) * comp_->rate, span);
}

void LottieAsset::paint_alpha(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                              double frame, double opacity) const {
  const detail::Composition& c = *comp_;
  // NaN opacity or sizes fail these tests and draw nothing. Zero extents have to stop here because
  // the scale below divides by them.
  if (!(opacity > 0.0) || c.width == 0 || c.height == 0 || !(rect.w > 0.0f) || !(rect.h > 0.0f)) {
    return;
  }
  const double cw = c.width, ch = c.height;
  // The smaller ratio keeps the whole composition inside: 200x100 in a 240x240 rectangle scales by
  // min(1.2, 2.4) = 1.2 to 240x120, and centring moves it down by 60.
  const double s = std::min(rect.w / cw, rect.h / ch);
  const platform_geometry::Affine fit =
      platform_geometry::Affine::scale(s).then_translate(
          {rect.x + (rect.w - s * cw) / 2.0, rect.y + (rect.h - s * ch) / 2.0});
  // A first frame after the last: the first frame.
  const double hi = std::max(c.first, c.last);
  // std::clamp needs its low bound not above its high one, which hi ensures. NaN would pass
  // through clamp unchanged, so it is mapped to the first frame; an infinite time arrives here as
  // NaN from fmod.
  const double f = std::isnan(frame) ? c.first : std::clamp(frame, c.first, hi);
  // f is never below first, so the cast gets no negative number. With first 10, frame 40.7 becomes
  // rlottie's frame 30.
  const auto n = static_cast<std::size_t>(std::floor(f - c.first));
  // The tree is built at the composition's own size; fit does all the scaling afterwards.
  const LOTLayerNode* tree = c.animation->renderTree(n, c.width, c.height);
  // Leaves before push_layer, so that pushes and pops stay paired.
  if (!tree) return;
  const platform_geometry::Rect bounds{0.0, 0.0, cw, ch};
  // Opacity goes on the layer, so the frame fades as one picture instead of shape by shape. Only
  // the upper end needs a cap, as values of 0 or less returned earlier.
  scene.push_layer({}, static_cast<float>(std::min(opacity, 1.0)), fit, bounds);
  detail::draw_layer(scene, fit, bounds, *tree);
  scene.pop_layer();
}

void LottieAsset::paint(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                        double frame) const {
  paint_alpha(scene, rect, frame, 1.0);
}

void LottieAsset::paint_at_time(platform_vector_scene::Scene& scene,
                                fendrix_compositor::PaintRect rect, double seconds) const {
  paint_alpha(scene, rect, frame_at_time(seconds), 1.0);
}

void paint_render_frame(platform_vector_scene::Scene& scene, fendrix_compositor::PaintRect rect,
                        const RenderFrame& frame, std::span<const LottieAsset> assets) {
  auto draw = [&](std::uint32_t index, double seconds, double opacity) {
    if (index >= assets.size()) return;
    const LottieAsset& a = assets[index];
    // Each asset maps the time with its own rate and span, so the two sides of a transition may
    // loop at different lengths.
    a.paint_alpha(scene, rect, a.frame_at_time(seconds), opacity);
  };
  if (frame.kind == RenderFrameKind::Single) {
    draw(frame.from_index, frame.from_time, 1.0);
    return;
  }
  // The old asset goes first so the new one lies over it. A mix of 0.25 draws them at 0.75 and
  // 0.25; at 0 or 1 the side with zero opacity is skipped by paint_alpha.
  draw(frame.from_index, frame.from_time, 1.0 - static_cast<double>(frame.mix));
  draw(frame.to_index, frame.to_time, static_cast<double>(frame.mix));
}

}  // namespace fendrix_lottie
