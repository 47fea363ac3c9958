#pragma once
// The application's gallery (test code): the widget kit's gallery program
// with scenes of the tiles and glyph views. Its one message is the kit's
// text record; the tiles' messages come through TileMessages as texts
// ("copiar", "relato", "pan <dx> <dy>", "astro <generation>").
//
//   marco(tile)   the window's 1200 × 860 in the Dark theme's colour 0, the
//                 tile at the top-left in a 360-wide column (the tools pane's
//                 default width)

#include <cstdint>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
#include "vitrina.hpp"

namespace velmor_app_fendrix::vitrina {

using fendrix_widget_testing::vitrina::Argumentos;
using fendrix_widget_testing::vitrina::Escena;
using fendrix_widget_testing::vitrina::Mensaje;
using fendrix_widget_testing::vitrina::Vista;

inline const fendrix_theme::Theme& tema() {
  static const fendrix_theme::Theme t = *fendrix_theme::Theme::by_name("Dark");
  return t;
}

inline Vista marco(Vista tile) {
  namespace fl = fendrix_layout;
  Vista columna = Vista{}.with_children({});
  columna.children.push_back(std::move(tile));
  columna.style.flex_direction = fl::FlexDirection::Column;
  columna.style.size = {fl::Dimension::length(360.0f), fl::Dimension::percent(1.0f)};
  columna.style.flex_shrink = 0.0f;
  Vista raiz = Vista{}.with_children({});
  raiz.children.push_back(std::move(columna));
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  raiz.background = tema().at(0);
  return raiz;
}

}  // namespace velmor_app_fendrix::vitrina

template <>
struct velmor_app_fendrix::view::TileMessages<fendrix_widget_testing::vitrina::Mensaje> {
  using Mensaje = fendrix_widget_testing::vitrina::Mensaje;
  static Mensaje reading_copy() { return fendrix_widget_testing::vitrina::nota("copiar"); }
  static Mensaje narrative_request() { return fendrix_widget_testing::vitrina::nota("relato"); }
  static Mensaje graphic_pan(float dx, float dy) {
    return fendrix_widget_testing::vitrina::nota(fmt::format("pan {} {}", dx, dy));
  }
  static Mensaje astro_ready(std::uint64_t g, std::shared_ptr<astroview::AstroState>) {
    return fendrix_widget_testing::vitrina::nota(fmt::format("astro {}", g));
  }
};
