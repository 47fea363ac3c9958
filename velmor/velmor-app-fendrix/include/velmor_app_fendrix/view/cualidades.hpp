/*
 * Both tiles start from the list that cuerpos_natales returns and build a vector of views, which
 * tile_container stacks in a padded column. The qualities tile files each body key under one
 * element, one modality and one polarity by remainders of its sign index, then has fila_cualidad
 * draw each group. The box graph pairs each body with the ones before it and looks the pair up in
 * mapa_de_aspectos, so the keys of that map must be ordered as sorted_pair orders them. Apart from
 * one static palette nothing is kept between calls.
 */
#pragma once
// The qualities tile (the natal bodies counted by element, modality and
// polarity of their signs) and the box graph (the triangular aspect grid).
//
//   fila_cualidad<M>(label, members, theme)  label, a 64-px bar of n / 10,
//                                            the count, the first 8 glyphs
//   tile_cualidades<M>(render, theme)
//   tile_box_graph<M>(render, theme)         one 24-high row per natal body:
//                                            its glyph, then one box per
//                                            earlier body
//   cuerpos_natales(render)                  (key, longitude) of the natal bodies

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fendrix_compositor/view.hpp"
#include "fendrix_theme/theme.hpp"
#include "velmor_app_fendrix/glyphs.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_render/palette.hpp"
#include "velmor_render/render_model.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::view {

// The order of this list is what the user sees: it sets the order of glyphs in a quality row, and
// of rows and columns in the box graph.
std::vector<std::pair<std::string, float>> cuerpos_natales(const velmor_render::RenderModel& render);
// The natal summary's aspect of each pair, the later row winning.
std::map<std::pair<std::string, std::string>, std::string> mapa_de_aspectos(const velmor_render::RenderModel& render);

template <class M>
fendrix_compositor::View<M> fila_cualidad(std::string label, const std::vector<std::string>& members,
                                          const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  using fendrix_text::TextAlign;
  const std::size_t n = members.size();
  std::vector<fendrix_compositor::View<M>> c;
  c.push_back(txt_cell<M>(std::move(label), 56.0f, 11.0f, theme.at(9), TextAlign::Start));

  fendrix_compositor::View<M> relleno = fendrix_compositor::View<M>{}.with_children({});
  // The cap keeps the fill inside its track: 3 members give 30 % of 64, or 19.2 px, while 12 would
  // give 120 % and are held at 100 %. With none the fill has no width and the bare track remains.
  relleno.style.size = {fl::Dimension::percent(std::fmin(static_cast<float>(n) / 10.0f, 1.0f)),
                        fl::Dimension::percent(1.0f)};
  relleno.style.flex_shrink = 0.0f;
  relleno.background = theme.at(15);
  relleno.corner_radius = 3.0;
  fendrix_compositor::View<M> pista = fendrix_compositor::View<M>{}.with_children({});
  pista.children.push_back(std::move(relleno));
  pista.style.size = {fl::Dimension::length(64.0f), fl::Dimension::length(8.0f)};
  pista.style.flex_shrink = 0.0f;
  pista.background = theme.at(2);
  pista.corner_radius = 3.0;
  // The track is only 8 high, so a box as high as the row (20) centres it, leaving 6 above and
  // below.
  fendrix_compositor::View<M> barra = fendrix_compositor::View<M>{}.with_children({});
  barra.children.push_back(std::move(pista));
  barra.style.size = {fl::Dimension::length(64.0f), fl::Dimension::length(20.0f)};
  barra.style.align_items = fl::AlignItems::Center;
  barra.style.justify_content = fl::JustifyContent::Center;
  barra.style.flex_shrink = 0.0f;
  c.push_back(std::move(barra));

  c.push_back(txt_cell<M>(std::to_string(n), 16.0f, 11.0f, theme.at(10), TextAlign::Center));
  // The limit of eight bounds the row's length, since its cells don't shrink. The count still
  // tells the whole number: 10 members show "10" and eight glyphs.
  for (std::size_t i = 0; i < n && i < 8; ++i) c.push_back(glyphs::body_view<M>(members[i], 16.0f, rgba_de(theme.at(9))));
  return cells_row<M>(std::move(c));
}

template <class M>
fendrix_compositor::View<M> tile_cualidades(const velmor_render::RenderModel& render, const fendrix_theme::Theme& theme) {
  std::array<std::vector<std::string>, 4> elemento;
  std::array<std::vector<std::string>, 3> modalidad;
  std::array<std::vector<std::string>, 2> polaridad;
  // Signs are numbered from aries = 0, and the three qualities repeat every 4, 3 and 2 signs. A
  // body at 95° is in cancer, index 3: 3 % 4 = 3 (Agua), 3 % 3 = 0 (Cardinal), 3 % 2 = 1 (Yin).
  for (const auto& [k, lon] : cuerpos_natales(render)) {
    const std::size_t i = sign_index(lon);
    elemento[i % 4].push_back(k);
    modalidad[i % 3].push_back(k);
    polaridad[i % 2].push_back(k);
  }
  // The order of these names is tied to the remainders above; moving one would mislabel its group.
  static constexpr const char* kElementos[4] = {"Fuego", "Tierra", "Aire", "Agua"};
  static constexpr const char* kModalidades[3] = {"Cardinal", "Fijo", "Mutable"};
  static constexpr const char* kPolaridades[2] = {"Yang", "Yin"};
  std::vector<fendrix_compositor::View<M>> h;
  h.push_back(section_label<M>("Elementos", theme));
  // A group without members still gets its row, with a 0, so the tile keeps nine rows whatever the
  // chart holds.
  for (std::size_t i = 0; i < 4; ++i) h.push_back(fila_cualidad<M>(kElementos[i], elemento[i], theme));
  h.push_back(section_label<M>("Modalidades", theme));
  for (std::size_t i = 0; i < 3; ++i) h.push_back(fila_cualidad<M>(kModalidades[i], modalidad[i], theme));
  h.push_back(section_label<M>("Polaridad", theme));
  for (std::size_t i = 0; i < 2; ++i) h.push_back(fila_cualidad<M>(kPolaridades[i], polaridad[i], theme));
  return tile_container<M>(std::move(h));
}

template <class M>
fendrix_compositor::View<M> tile_box_graph(const velmor_render::RenderModel& render, const fendrix_theme::Theme& theme) {
  namespace fl = fendrix_layout;
  const auto cuerpos = cuerpos_natales(render);
  std::vector<fendrix_compositor::View<M>> h;
  // A single body has no pair to show, so a message stands in for the grid.
  if (cuerpos.size() < 2) {
    h.push_back(line<M>(volka_localize::t("velmor-empty"), 12.0f, theme.at(10)));
    return tile_container<M>(std::move(h));
  }
  // Built on the first call and then reused; aspect glyphs take their colours from it whatever
  // theme is passed in.
  static const velmor_render::palette::Palette kOscura = velmor_render::palette::Palette::dark_palette();
  const auto mapa = mapa_de_aspectos(render);
  for (std::size_t i = 0; i < cuerpos.size(); ++i) {
    std::vector<fendrix_compositor::View<M>> c;
    c.push_back(box_cell<M>(glyphs::body_view<M>(cuerpos[i].first, 16.0f, rgba_de(theme.at(9))), std::nullopt));
    // Stopping before i shows each pair once and leaves out a body with itself: the first row is a
    // glyph alone, and 10 bodies make 45 pair boxes.
    for (std::size_t j = 0; j < i; ++j) {
      const auto it = mapa.find(sorted_pair(cuerpos[i].first, cuerpos[j].first));
      // A pair without an aspect still needs its empty box, or the later boxes of the row would
      // slide left under the wrong body.
      if (it == mapa.end()) c.push_back(box_cell<M>(std::nullopt, std::nullopt));
      else c.push_back(box_cell<M>(glyphs::aspect_view_pal<M>(it->second, 16.0f, kOscura), theme.at(2)));
    }
    fendrix_compositor::View<M> fila = fendrix_compositor::View<M>{}.with_children(std::move(c));
    fila.style.size.height = fl::Dimension::length(24.0f);
    fila.style.flex_shrink = 0.0f;
    h.push_back(std::move(fila));
  }
  return tile_container<M>(std::move(h));
}

}  // namespace velmor_app_fendrix::view
