// Measuring through a per-thread typesetter.

#include "fendrix_widget_text_input/medir.hpp"

#include <algorithm>
#include <cmath>

#include "fendrix_text/typesetter.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"

namespace fendrix_widget_text_input {

namespace {

// While set, this replaces real measuring in medir_crudo, on this thread only.
thread_local MedidorDePrueba::Medida tl_fake;

// This thread's measuring typesetter, made on first use and dropped with the thread.
fendrix_text::Typesetter& measure_ts() {
  thread_local fendrix_text::Typesetter ts;
  return ts;
}

float layout_width(fendrix_text::Typesetter& ts, std::string_view text, float size, std::optional<std::string_view> family) {
  return ts.layout(text, size, std::nullopt, fendrix_text::TextAlign::Start, 1.2f, false, family, 400.0f, false, false,
                   0.0f, 0.0f)
      .width();
}

// The byte length of the first n characters.
std::size_t prefix_bytes(std::string_view text, std::size_t n) {
  // Stops at the end of the text when n exceeds its character count.
  std::size_t i = 0;
  for (std::size_t c = 0; c < n && i < text.size(); ++c) i += platform_unicode::decode_utf8(text, i).length;
  return i;
}

float round_half_away(float x) { return std::round(x); }

}  // namespace

// The line height is rounded to whole pixels: size 13 gives 18.2, so 18.
Metricas Metricas::mono(float size) {
  Metricas m;
  m.familia = "Liberation Mono";
  m.tamano = size;
  m.alto_linea = round_half_away(1.4f * size);
  return m;
}

// Zoom is held between 0.5 and 3, and only the font size and line height change. A line height of
// 18 at zoom 1.25 gives 22.5, rounded to 23, while the font size stays fractional.
Metricas Metricas::con_zoom(Metricas m, float z) {
  const float k = std::clamp(z, 0.5f, 3.0f);
  m.tamano *= k;
  m.alto_linea = round_half_away(m.alto_linea * k);
  return m;
}

float medir_crudo(std::string_view text, const Metricas& m) {
  if (tl_fake) return tl_fake(text, m);
  const std::optional<std::string_view> family = m.familia ? std::optional<std::string_view>(*m.familia) : std::nullopt;
  return layout_width(measure_ts(), text, m.tamano, family);
}

float ancho_con_ts(fendrix_text::Typesetter& ts, std::string_view text) {
  return layout_width(ts, text, 13.0f, std::nullopt);
}

float prefix_width(std::string_view text, std::size_t n) { return prefix_width_m(text, n, Metricas{}); }

// A prefix ending in white space is measured with a "0" after it, less the width of "0", so the
// caret moves on after a typed space.
float prefix_width_m(std::string_view text, std::size_t n, const Metricas& m) {
  if (n == 0) return 0.0f;
  const std::string_view prefix = text.substr(0, prefix_bytes(text, n));
  if (prefix.empty()) return medir_crudo(prefix, m);
  std::size_t last = prefix.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(prefix[last]) & 0xC0) == 0x80) --last;
  if (platform_unicode::is_white_space(platform_unicode::decode_utf8(prefix, last).scalar)) {
    return medir_crudo(std::string(prefix) + "0", m) - medir_crudo("0", m);
  }
  return medir_crudo(prefix, m);
}

// Finds the caret column nearest to x by binary search, which needs prefix widths that do not
// shrink. An x inside the padding gives 0, and one past the text gives its length.
std::size_t col_from_x_pad_m(std::string_view text, float x, float pad, const Metricas& m) {
  const float a = std::max(x - pad, 0.0f);
  const std::size_t n = platform_unicode::scalar_count(text);
  if (!(a > 0.0f) || n == 0) return 0;
  const auto w = [&](std::size_t k) { return prefix_width_m(text, k, m); };
  std::size_t lo = 1, hi = n + 1;  // the first k in [lo, hi) with W(k) > a, hi when none
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (w(mid) > a) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo > n) return n;
  // The midpoint of the character under x decides the side. With 8 px characters and a pad of 11,
  // x = 29 gives a = 18, below the midpoint 20 of the third character, so column 2; x = 32 gives
  // 21, so column 3.
  return (w(lo - 1) + w(lo)) * 0.5f > a ? lo - 1 : lo;
}

// The previous measure is kept and put back on destruction, so nested instances must end in
// reverse order, on the thread that made them.
MedidorDePrueba::MedidorDePrueba(Medida medida) : anterior_(std::move(tl_fake)) { tl_fake = std::move(medida); }

MedidorDePrueba::~MedidorDePrueba() { tl_fake = std::move(anterior_); }

}  // namespace fendrix_widget_text_input
