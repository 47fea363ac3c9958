#include "velmor_app_fendrix/chrome/impresion.hpp"

#include <utility>

#include "fendrix_layout/style.hpp"
#include "fendrix_widget_panel/panel.hpp"

namespace velmor_app_fendrix::chrome::impresion {

fendrix_compositor::View<model::Msg> tile_cell_panel(fendrix_compositor::View<model::Msg> caption,
                                                     fendrix_compositor::View<model::Msg> graphic,
                                                     const fendrix_theme::Theme& theme, float width) {
  namespace fl = fendrix_layout;
  fendrix_compositor::View<model::Msg> panel = fendrix_compositor::View<model::Msg>{}.with_children({});
  panel.children.push_back(std::move(caption));
  panel.children.push_back(std::move(graphic));
  panel.style.flex_direction = fl::FlexDirection::Column;
  panel.style.size = {fl::Dimension::length(width + 16.0f), fl::Dimension::automatic()};
  panel.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(8.0f));
  panel.style.gap = {fl::LengthPercentage::length(6.0f), fl::LengthPercentage::length(6.0f)};
  panel.style.align_items = fl::AlignItems::Center;
  panel.style.flex_shrink = 0.0f;
  panel.corner_radius = 8.0;
  panel.clip_children = true;
  panel.painter = fendrix_widget_panel::panel_signature_painter({theme.bg_panel, theme.accent, 8.0, 0.3011765f, 0.04f});
  return panel;
}

}  // namespace velmor_app_fendrix::chrome::impresion
