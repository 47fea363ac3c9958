// Scene "glifos": every glyph view as a 32-px cell, one group a block of
// rows of ten, cells 4 apart, from (12, 8): the 26 icons in colour 9, the
// 15 bodies, the 12 signs, the 5 aspects and the 14 chart kinds.
#include <array>
#include <string_view>

#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "vitrina_velmor.hpp"

namespace velmor_app_fendrix::vitrina::escena_glifos {

namespace fl = fendrix_layout;
namespace g = velmor_app_fendrix::glyphs;

// Ten cells and their nine gaps take 10 × 32 + 9 × 4 = 356; an eleventh would need 392, more than
// the 360 column that `marco` gives.
constexpr float kCelda = 32.0f, kHueco = 4.0f;
// Keys for `body_view`, drawn in this order; adding or moving one shifts the cells after it.
constexpr std::array<std::string_view, 15> kCuerpos = {
    "sun",    "moon",    "mercury", "venus",  "earth",  "mars",       "jupiter",   "saturn",
    "uranus", "neptune", "pluto",   "chiron", "lilith", "north_node", "south_node",
};
constexpr std::array<std::string_view, 5> kAspectos = {"conjunction", "sextile", "square", "trine", "opposition"};

// Lays one group out as a wrapping row at full width, so each group starts on a fresh row even
// when the last one ended part-way. The gap applies between cells and between wrapped rows alike.
Vista bloque(std::vector<Vista> celdas) {
  Vista b = Vista{}.with_children(std::move(celdas));
  b.style.flex_wrap = fl::FlexWrap::Wrap;
  b.style.gap = {fl::LengthPercentage::length(kHueco), fl::LengthPercentage::length(kHueco)};
  b.style.size.width = fl::Dimension::percent(1.0f);
  b.style.flex_shrink = 0.0f;
  return b;
}

class EscenaGlifos final : public Escena {
 public:
  explicit EscenaGlifos(Argumentos) {}
  Vista vista() const override {
    const auto tinta = view::rgba_de(tema().at(9));
    std::vector<Vista> grupos;
    std::vector<Vista> c;
    // Casts a counter to the enum, so the kinds must run without holes from 0 to `kIconKinds` - 1.
    for (int k = 0; k < int(g::kIconKinds); ++k) c.push_back(g::icon_view<Mensaje>(g::IconKind(k), kCelda, tinta));
    grupos.push_back(bloque(std::move(c)));
    // A moved-from vector is valid but its contents are unspecified; clearing it makes sure the
    // next group starts empty.
    c.clear();
    for (std::string_view k : kCuerpos) c.push_back(g::body_view<Mensaje>(k, kCelda, tinta));
    grupos.push_back(bloque(std::move(c)));
    c.clear();
    for (std::string_view k : view::kSignos) c.push_back(g::sign_view<Mensaje>(k, kCelda, tinta));
    grupos.push_back(bloque(std::move(c)));
    c.clear();
    // Aspects take their colours from the palette, not from `tinta`.
    const auto pal = velmor_render::palette::Palette::dark_palette();
    for (std::string_view k : kAspectos) c.push_back(g::aspect_view_pal<Mensaje>(k, kCelda, pal));
    grupos.push_back(bloque(std::move(c)));
    c.clear();
    // `Mundane` is included as the upper end, so 0 to 13 gives the 14 kinds; one declared after it
    // would not be drawn.
    for (int k = 0; k <= int(velmor_model::ChartKind::Mundane); ++k)
      c.push_back(g::chart_kind_colored<Mensaje>(velmor_model::ChartKind(k), kCelda));
    grupos.push_back(bloque(std::move(c)));

    Vista col = Vista{}.with_children(std::move(grupos));
    col.style.flex_direction = fl::FlexDirection::Column;
    col.style.size.width = fl::Dimension::percent(1.0f);
    // Left and right 12, top and bottom 8, which puts the first cell at (12, 8).
    col.style.padding = {fl::LengthPercentage::length(12.0f), fl::LengthPercentage::length(12.0f),
                         fl::LengthPercentage::length(8.0f), fl::LengthPercentage::length(8.0f)};
    // The same gap as inside a block, so rows keep a step of 36 across group borders: the second
    // row starts at y = 44.
    col.style.gap = {fl::LengthPercentage::length(kHueco), fl::LengthPercentage::length(kHueco)};
    col.style.flex_shrink = 0.0f;
    return marco(std::move(col));
  }
};

VITRINA_ESCENA("glifos", EscenaGlifos);

}  // namespace velmor_app_fendrix::vitrina::escena_glifos
