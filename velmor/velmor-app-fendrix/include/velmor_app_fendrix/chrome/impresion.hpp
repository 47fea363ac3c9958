#pragma once
// velmor_app_fendrix::chrome::impresion — the framed panels of the print
// sheet and of the mosaic.
//
//   tile_cell_panel(caption, graphic, theme, width)   a column width + 16 wide,
//       padding 8, 6 between the two, corner radius 8, clipped, its ground the
//       widget kit's signature panel in bg_panel with the theme's accent

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::chrome::impresion {

fendrix_compositor::View<model::Msg> tile_cell_panel(fendrix_compositor::View<model::Msg> caption,
                                                     fendrix_compositor::View<model::Msg> graphic,
                                                     const fendrix_theme::Theme& theme, float width);

}  // namespace velmor_app_fendrix::chrome::impresion
