#include "velmor_app_fendrix/view/aspectos.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "mordet_render/color.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/stable_order.hpp"
#include "velmor_app_fendrix/format.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

std::vector<AspRow> asp_rows_sorted(std::span<const velmor_render::AspectSummary> summary) {
  // Rows in the order their keys first appear, so that rows whose orbs do
  // not compare (NaN) keep one order from run to run.
  std::vector<AspRow> filas;
  std::map<std::tuple<std::string, std::string, std::string>, std::size_t> indice;
  for (const velmor_render::AspectSummary& s : summary) {
    const bool geo = s.source == "natal";
    if (!geo && s.source != "topocentric") continue;
    auto [a, b] = sorted_pair(s.body_a, s.body_b);
    auto [it, nueva] = indice.try_emplace({a, b, s.aspect}, filas.size());
    if (nueva) filas.push_back({std::move(a), std::move(b), s.aspect, std::nullopt, std::nullopt, std::nullopt});
    AspRow& r = filas[it->second];
    if (geo) {
      r.orb_geo = s.orb;
      r.applying = s.applying;
    } else {
      r.orb_topo = s.orb;
    }
  }
  // A NaN key is equal to every key: no strict weak order, so no std::sort.
  platform_base::stable_insertion_sort(std::span<AspRow>(filas), [](const AspRow& x, const AspRow& y) {
    const double kx = asp_sort_key(x), ky = asp_sort_key(y);
    if (kx < ky) return true;
    if (ky < kx) return false;
    return std::tie(x.body_a, x.body_b, x.aspect) < std::tie(y.body_a, y.body_b, y.aspect);
  });
  return filas;
}

double asp_sort_key(const AspRow& r) {
  if (r.orb_geo) return *r.orb_geo;
  if (r.orb_topo) return *r.orb_topo;
  return 99.0;
}

double asp_strength(const AspRow& r) {
  if (!r.orb_geo && !r.orb_topo) return 0.0;
  return 1.0 - asp_sort_key(r) / 8.0;
}

std::string asp_orb_text(const std::optional<double>& orb) { return orb ? format::fmt_dms(*orb) : "—"; }

std::string asp_delta_text(const AspRow& r) {
  if (!r.orb_geo || !r.orb_topo) return "—";
  const double d = (*r.orb_topo - *r.orb_geo) * 60.0;
  // The shortest form while it has at most two decimals ("+30'", "+3.75'");
  // a longer one ("+0.0008551118061106422'") cannot be read in its 40-px
  // cell, where it was cut: two decimals then.
  std::string corto = platform_base::plain_decimal(d);
  if (const auto punto = corto.find('.'); punto != std::string::npos && corto.size() - punto - 1 > 2)
    corto = fmt::format("{:.2f}", d);
  return fmt::format("{}{}'", d < 0.0 ? "" : "+", corto);
}

std::string asp_row_name(const AspRow& r) {
  const auto orbe = [](double orb) {
    std::string t = format::fmt_dms(orb);
    return t.substr(t.find_first_not_of(' '));
  };
  const std::string a = format::nombre_cuerpo(r.body_a), b = format::nombre_cuerpo(r.body_b);
  const std::string aspecto = format::nombre_aspecto(r.aspect);
  std::string out = volka_localize::t_args("velmor-a11y-aspect", {{"a", a}, {"aspecto", aspecto}, {"b", b}});
  if (r.orb_geo) out += ", " + volka_localize::t_args("velmor-a11y-orb", {{"orbe", orbe(*r.orb_geo)}});
  if (r.orb_topo) out += ", " + volka_localize::t_args("velmor-a11y-orb-topo", {{"orbe", orbe(*r.orb_topo)}});
  if (r.applying)
    out += ", " + (*r.applying ? volka_localize::t("velmor-a11y-applying") : volka_localize::t("velmor-a11y-separating"));
  return out;
}

Color asp_bar_color(const AspRow& r) {
  static const velmor_render::palette::Palette kOscura = velmor_render::palette::Palette::dark_palette();
  Color c = color_vista(kOscura.aspect(r.aspect));
  const double s = asp_strength(r);
  c.a = mordet_render::color::quantize_channel(static_cast<float>(std::fmin(1.0, std::fmax(0.15, s))));
  return c;
}

}  // namespace velmor_app_fendrix::view
