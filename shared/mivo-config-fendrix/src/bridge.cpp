/*
 * Builds one interface theme from the settings and keeps the framework's accent gradient in step
 * with it. theme_from_mivo picks the base theme, writes the accent and then the palette into it,
 * and turns the whole theme once: by the slow drift, or to the gradient's middle hue when a
 * gradient exists. build_gradient is the common source of stops: acento_gradiente hands them out
 * as computed, while theme_from_mivo publishes them rounded to bytes. The published gradient is
 * shared state held in fendrix_theme, and each theme_from_mivo call replaces or clears it.
 */
#include "mivo_config_fendrix/bridge.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "fendrix_theme/acento.hpp"
#include "marca/anim.hpp"
#include "mivo_config/reloj.hpp"
#include "mivo_config/theme.hpp"
#include "platform_unicode/white_space.hpp"

namespace mivo_config_fendrix {

namespace {

constexpr float kByte = 0.003921569f;  // the float nearest 1/255

Color from8(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r * kByte, g * kByte, b * kByte, 1.0f}; }

float linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float encode(float y) { return y <= 0.0031308f ? 12.92f * y : 1.055f * std::pow(y, 0.41666666f) - 0.055f; }
// The weights add up to 1, so a grey of channel v has luminance linear(v), and encode of a
// luminance gives back the matching grey.
float luminance(const Color& c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

// The hue in degrees, or none for black and near-greys.
std::optional<float> hue(const Color& c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  const float chroma = mx - mn;
  // Written as negated tests so that NaN channels also end as no hue. Under 2 % saturation the hue
  // is mostly rounding noise.
  if (!(mx > 0.0f) || !(chroma / mx >= 0.02f)) return std::nullopt;
  float h = 0.0f;
  if (mx == c.r) {
    h = std::fmod((c.g - c.b) / chroma, 6.0f);
  } else if (mx == c.g) {
    h = (c.b - c.r) / chroma + 2.0f;
  } else {
    h = (c.r - c.g) / chroma + 4.0f;
  }
  h = std::fmod(h * 60.0f, 360.0f);
  // fmod keeps the sign: (1, 0, 0.5) gives -0.5, then -30, and comes out as 330.
  return h < 0.0f ? h + 360.0f : h;
}

// The index serves both kRoleNames and Theme::at, so the two must keep the same order. The match
// is case-sensitive.
std::optional<std::size_t> slot_index(std::string_view name) {
  const std::string_view t = platform_unicode::trim_white_space(name);
  for (std::size_t i = 0; i < Theme::kColors; ++i)
    if (Theme::kRoleNames[i] == t) return i;  // the slot names are the role names
  return std::nullopt;
}

std::optional<Theme> named_theme(const mivo_config::MivoConfig& c) {
  const auto name = mivo_config::canonical_theme_name(c.theme_variant);
  return name ? Theme::by_name(*name) : std::nullopt;
}

Color scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color towards_white(const Color& n, float k) {
  return {n.r + (1.0f - n.r) * k, n.g + (1.0f - n.g) * k, n.b + (1.0f - n.b) * k, n.a};
}

// 24 halvings of [0, hi] for the factor whose colour reaches luminance L.
template <class Of>
float bisect_luminance(float hi, float target, Of colour_of) {
  float lo = 0.0f;
  for (int i = 0; i < 24; ++i) {
    const float m = (lo + hi) / 2.0f;
    // Needs a colour whose luminance rises with the factor. hi keeps the side that reaches the
    // target; after 24 halvings the interval is hi / 16777216 wide.
    if (target > luminance(colour_of(m))) lo = m; else hi = m;
  }
  return hi;
}

}  // namespace

std::optional<Color> slot(const Theme& theme, std::string_view name) {
  const auto i = slot_index(name);
  return i ? std::optional(theme.at(*i)) : std::nullopt;
}

bool set_slot(Theme& theme, std::string_view name, const Color& colour) {
  const auto i = slot_index(name);
  if (!i) return false;
  theme.at(*i) = colour;
  return true;
}

Color con_intensidad(const Color& c, float intensity) {
  const float t = std::clamp(intensity, 0.0f, 1.0f);
  // For pure red the grey is about 0.498, so intensity 0.5 gives about (0.75, 0.25, 0.25).
  const float g = encode(luminance(c));
  return {g + t * (c.r - g), g + t * (c.g - g), g + t * (c.b - g), c.a};
}

Color con_luz(const Color& c, float target) {
  // f lifts the largest channel to 1, the brightest form of this hue without white. The floor
  // keeps the division finite for black.
  const float f = 1.0f / std::max(std::max({c.r, c.g, c.b}), 0.000001f);
  const Color n = scaled(c, f);
  if (target <= luminance(n)) return scaled(c, bisect_luminance(f, target, [&](float m) { return scaled(c, m); }));
  // Scaling alone cannot get this bright, so white is mixed in: red at target 0.5 ends with green
  // and blue near 0.64.
  return towards_white(n, bisect_luminance(1.0f, target, [&](float m) { return towards_white(n, m); }));
}

namespace {

struct Gradient {
  std::vector<Color> stops;
  bool light_text = true;  // the text is at least as bright as the background
};

std::optional<Gradient> build_gradient(const mivo_config::MivoConfig& c) {
  if (!mivo_config::sigue_al_gradiente(c)) return std::nullopt;

  Color bg = from8(14, 16, 22), text = from8(214, 222, 232), accent = from8(110, 140, 220);
  if (const auto t = named_theme(c)) {
    bg = t->bg_app;
    text = t->fg_text;
    accent = t->accent;
  }
  const float yb = luminance(bg), yt = luminance(text), ya = luminance(accent);
  // Solves (brighter + 0.05) / (darker + 0.05) = 4.5 for the stop. White text allows at most 1.05
  // / 4.5 - 0.05 = 0.183, black text needs at least 0.175. An accent already on the readable side
  // keeps its own luminance.
  const float target = yt >= yb ? std::min(ya, std::max((yt + 0.05f) / 4.5f - 0.05f, 0.0f))
                                : std::max(ya, std::min((yt + 0.05f) * 4.5f - 0.05f, 1.0f));

  const auto arc = static_cast<float>(std::clamp<std::uint32_t>(mivo_config::reloj::arco_del_gradiente(c), 20, 300));
  const float intensity = static_cast<float>(std::min<std::uint32_t>(c.accent_gradient_intensity, 100)) / 100.0f;
  const float rotation = mivo_config::giro_del_gradiente_con(c);

  Gradient g;
  g.light_text = yt >= yb;
  // con_luz comes last because blending towards grey can shift the luminance that the contrast
  // depends on.
  for (const auto& rgb : marca::anim::acento_gradiente_arco(rotation, 5, arc))
    g.stops.push_back(con_luz(con_intensidad(from8(rgb[0], rgb[1], rgb[2]), intensity), target));
  return g;
}

// The framework keeps 8 bits a channel. Rounding to the nearest byte can
// take a stop across the 4.5 : 1 contrast limit that its luminance was
// chosen for (down to 4.47), so each channel goes to the byte on the
// readable side: down under light text, up under dark text.
std::vector<Color> readable_bytes(const Gradient& g) {
  std::vector<Color> out = g.stops;
  const auto snap = [&](float v) {
    const float q = v * 255.0f;
    return std::clamp(g.light_text ? std::floor(q) : std::ceil(q), 0.0f, 255.0f) / 255.0f;
  };
  for (Color& s : out) s = {snap(s.r), snap(s.g), snap(s.b), s.a};
  return out;
}

}  // namespace

std::optional<std::vector<Color>> acento_gradiente(const mivo_config::MivoConfig& c) {
  auto g = build_gradient(c);
  if (!g) return std::nullopt;
  return std::move(g->stops);
}

Theme theme_from_mivo(const mivo_config::MivoConfig& c, const Theme& fallback) {
  Theme theme = named_theme(c).value_or(fallback);

  if (const auto rgb = mivo_config::accent_rgb(c.accent)) {
    // Both slots take the accent here, whereas a palette "accent" key changes only the accent
    // slot.
    theme.accent = theme.border_focus = from8(rgb->r, rgb->g, rgb->b);
  }

  const auto gradient = build_gradient(c);

  for (const auto& [key, value] : c.palette) {  // ascending key order
    // When two keys trim to the same slot the later one wins: " accent " sorts before "accent".
    // Bad colours and unknown slots are skipped.
    if (const auto rgb = mivo_config::parse_hex_rgb(value)) set_slot(theme, key, from8(rgb->r, rgb->g, rgb->b));
  }

  if (!gradient) {
    if (const auto step = mivo_config::paso_de_deriva_ahora(c)) {
      // One cycle is 720 steps: step 180 turns by +36 degrees, 360 by about 0 and 540 by -36.
      const float phase = 6.2831855f * static_cast<float>(*step % 720) / 720.0f;
      theme = theme.girado(36.0f * std::sin(phase));
    }
  } else {
    // Read after the palette step, so an overridden accent is what gets aligned. A grey on either
    // side leaves the theme unturned.
    const auto centre = hue(gradient->stops[2]), own = hue(theme.accent);
    if (centre && own) theme = theme.girado(*centre - *own);
  }

  // Published even when there is none, otherwise a gradient from earlier settings would stay in
  // force.
  publicar_acento_gradiente(gradient ? std::optional(readable_bytes(*gradient)) : std::nullopt);
  return theme;
}

void publicar_acento_gradiente(const std::optional<std::vector<Color>>& stops) {
  if (!stops) {
    fendrix_theme::publicar_acento_gradiente(std::nullopt);
    return;
  }
  fendrix_theme::publicar_acento_gradiente(std::span<const Color>(*stops));
}

std::optional<std::vector<Color>> acento_gradiente_vigente() {
  const auto stops = fendrix_theme::acento_gradiente_vigente();
  if (!stops) return std::nullopt;
  return std::vector<Color>(stops->begin(), stops->end());
}

bool acento_es_gradiente() { return fendrix_theme::acento_gradiente_vigente().has_value(); }

}  // namespace mivo_config_fendrix
