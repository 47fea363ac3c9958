// Scene "select": a drop-down 320 wide at (100, 100) in the window of
// 1200 × 860, fully open, with the search header showing the query "lim"
// and twelve items, each with a second line and a badge: items 0, 4 and 8
// the text pill "Nuevo" (tone 1), 1, 5 and 9 a count (12, tone 0), the
// others a dot (tone 2 and 3 alternately); items 3, 7 and 11 carry the icon
// "★". Items 2 and 5 are selected, item 10 is disabled, the row at
// position 1 starts highlighted. Visible in the items' order.
// Geometry: the header 107–141, then twelve rows of 46 shrunk to share the
// 20 pixels that the 2-px gaps take from the 590 of the content box.
// Messages: "on_pick(k)", "on_hover(i)" (applied: it becomes the
// highlighted row), "on_close".
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_widget_select/select.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_select {

namespace fl = fendrix_layout;
namespace ws = fendrix_widget_select;
using fendrix_compositor::Color;
using fendrix_compositor::share;
using fendrix_widget_badge::BadgeTone;

constexpr std::array<const char*, 12> kCiudades{"Lima",     "Limache",  "Limbani",   "Limoncocha", "Limón",  "Limburgo",
                                                "Limerick", "Limoges",  "Limassol",  "Limpopo",    "Limuru", "Limbe"};
constexpr std::array<const char*, 12> kPaises{"Perú",    "Chile",   "Perú",   "Ecuador", "Costa Rica", "Bélgica",
                                              "Irlanda", "Francia", "Chipre", "Sudáfrica", "Kenia",    "Camerún"};

std::vector<ws::SelectItem> items() {
  std::vector<ws::SelectItem> v;
  for (std::size_t i = 0; i < kCiudades.size(); ++i) {
    ws::SelectItem it = ws::SelectItem(kCiudades[i]).with_sublabel(kPaises[i]);
    if (i % 4 == 3) it = std::move(it).with_icon("★");
    switch (i % 4) {
      case 0: it.badge = ws::SelectBadge{"Nuevo", std::nullopt, BadgeTone::Success}; break;
      case 1: it.badge = ws::SelectBadge{std::nullopt, 12, BadgeTone::Info}; break;
      default:
        it.badge = ws::SelectBadge{std::nullopt, std::nullopt, i % 2 ? BadgeTone::Danger : BadgeTone::Warning};
        break;
    }
    if (i == 10) it.enabled = false;
    v.push_back(std::move(it));
  }
  return v;
}

const ws::SelectMenuPalette kPaleta{
    .search_bg = Color::rgba8(30, 36, 50),
    .status_bg = Color::rgba8(28, 33, 45),
    .hover_bg = Color::rgba8(36, 44, 60),
    .active_bg = Color::rgba8(58, 78, 128),
    .text = Color::rgba8(214, 222, 232),
    .text_active = Color::rgba8(255, 255, 255),
    .text_muted = Color::rgba8(140, 152, 170),
    .placeholder = Color::rgba8(100, 108, 124),
    .text_error = Color::rgba8(230, 100, 100),
    .accent = Color::rgba8(110, 140, 220),
    .panel_bg = Color::rgba8(22, 26, 36),
    .backdrop = Color::rgba8(0, 0, 0, 40),
    .panel_style = {Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220), 10.0, 0.6f, 0.03f},
    .radius = 10.0,
};

class EscenaSelect final : public Escena {
 public:
  explicit EscenaSelect(Argumentos) : items_(items()) {}

  Vista vista() const override {
    Vista raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(70, 78, 96);
    return raiz;
  }

  std::optional<Vista> vista_overlay() const override {
    return ws::select_menu_view(ws::SelectMenuSpec<Mensaje>{
        .state = ws::Ready{items_},
        .visible = visibles_,
        .selected = elegidos_,
        .active = activa_,
        .show_search = true,
        .query = "lim",
        .empty_text = "Sin resultados",
        .x = 100,
        .y = 100,
        .viewport_w = 1200,
        .viewport_h = 860,
        .width = 320,
        .progress = 1.0f,
        .on_pick = share<Mensaje(std::size_t)>([](std::size_t k) { return nota(fmt::format("on_pick({})", k)); }),
        .on_hover = share<Mensaje(std::size_t)>([](std::size_t i) {
          return con_paso<EscenaSelect>(fmt::format("on_hover({})", i), [i](EscenaSelect& s) { s.activa_ = i; });
        }),
        .on_close = nota("on_close"),
        .on_retry = std::nullopt,
        .palette = kPaleta,
    });
  }

 private:
  std::vector<ws::SelectItem> items_;
  std::vector<std::size_t> visibles_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<std::size_t> elegidos_{2, 5};
  std::size_t activa_ = 1;
};

VITRINA_ESCENA("select", EscenaSelect);

}  // namespace fendrix_widget_testing::vitrina::escena_select
