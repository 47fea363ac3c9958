/*
 * Turns longitudes into what a table row shows or a screen reader says: the sign, the position
 * inside it, its colour and a full phrase. sign_index is the base, sign_key names its result, and
 * the colour and the phrase both start from that key. The remaining helpers collect body
 * longitudes and put pairs of names in one order.
 */
#include "velmor_app_fendrix/view/filas.hpp"

#include <cmath>

#include "mordet_render/color.hpp"
#include "velmor_app_fendrix/format.hpp"
#include "velmor_render/palette.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

namespace {
// r mod m with the remainder's sign made positive.
double modulo_positivo(double x, double m) {
  // fmod keeps the sign of x: -30 over 360 leaves -30, which becomes 330.
  const double r = std::fmod(x, m);
  return r < 0.0 ? r + m : r;
}

// The engine's dignity marks, by the word a reader says for each.
std::optional<std::string_view> dignidad_de(std::string_view mark) {
  static constexpr std::pair<std::string_view, std::string_view> kDignidades[] = {
      {"+", "velmor-a11y-dignity-domicile"},
      {"·", "velmor-a11y-dignity-exaltation"},
      {"−", "velmor-a11y-dignity-detriment"},
      {"*", "velmor-a11y-dignity-fall"},
  };
  // Marks are compared whole; one that is not in the table gives no word instead of an error.
  for (const auto& [m, id] : kDignidades)
    if (m == mark) return id;
  return std::nullopt;
}
}  // namespace

std::size_t sign_index(double longitude) {
  const double q = modulo_positivo(longitude, 360.0) / 30.0;
  // NaN (an infinite or NaN longitude) gives 0; the cast would be undefined
  // there. Otherwise q lies in [0, 12], 12 when the remainder rounds up to 360.
  if (!(q > 0.0)) return 0;
  // The remainder folds 12 back to the first sign. As an ordinary case, -15 becomes 345, then
  // 11.5, then index 11.
  return static_cast<std::size_t>(q) % 12;
}

std::string_view sign_key(double longitude) { return kSignos[sign_index(longitude)]; }

// fabs is there for negative zero: -30 over 30 leaves -0.0, which the "r < 0" test lets through
// and which could print with a minus.
std::string pos_en_signo(double longitude) { return format::fmt_dms(std::fabs(modulo_positivo(longitude, 30.0))); }

Color color_vista(const velmor_render::draw::Rgba& c) {
  using mordet_render::color::quantize_channel;
  return {quantize_channel(c.r), quantize_channel(c.g), quantize_channel(c.b), quantize_channel(c.a)};
}

Color sign_color(double longitude) {
  // Built on the first call and kept for the later ones.
  static const velmor_render::palette::Palette kOscura = velmor_render::palette::Palette::dark_palette();
  return color_vista(kOscura.sign(sign_key(longitude)));
}

// If a key repeats among the natal glyphs, the last longitude stays.
std::unordered_map<std::string, float> body_lons(const velmor_render::RenderModel& render) {
  std::unordered_map<std::string, float> out;
  for (const velmor_render::Layer& l : render.layers) {
    if (l.source != "natal" || l.kind != velmor_render::LayerKind::Bodies) continue;
    for (const velmor_render::Glyph& g : l.glyphs) out[g.key] = g.longitude;
  }
  // try_emplace fills in the angles only where no glyph already brought that key.
  out.try_emplace("asc", render.angles[0]);
  out.try_emplace("mc", render.angles[1]);
  return out;
}

// Makes a pair independent of its order: "sun", "moon" and "moon", "sun" both give "moon", "sun".
std::pair<std::string, std::string> sorted_pair(std::string_view a, std::string_view b) {
  if (a <= b) return {std::string(a), std::string(b)};
  return {std::string(b), std::string(a)};
}

// Builds the phrase from the position onwards, adding house, retrograde and dignity only when
// present. The leading spaces of the formatted degrees are cut off, through a view into grados,
// which must stay alive during the call.
std::string frase_posicion(std::string_view name, double longitude, std::optional<std::uint8_t> house, bool retrograde,
                           std::optional<std::string_view> note) {
  const std::string grados = pos_en_signo(longitude);
  const std::string signo = format::nombre_signo(sign_key(longitude));
  std::string out = volka_localize::t_args(
      "velmor-a11y-position",
      {{"cuerpo", name}, {"grados", std::string_view(grados).substr(grados.find_first_not_of(' '))}, {"signo", signo}});
  if (house) out += ", " + volka_localize::t_n("velmor-casa-n", "n", *house);
  if (retrograde) out += ", " + volka_localize::t("velmor-a11y-retrograde");
  if (const auto id = note ? dignidad_de(*note) : std::nullopt) out += ", " + volka_localize::t(*id);
  return out;
}

}  // namespace velmor_app_fendrix::view
