// Scene "scroll [offset]": 40 rows of 25 px (content 1000) in a 400-high
// scroll area at (100, 100), 300 wide; each message logs its pixel delta
// ("+48") and moves the offset, clamped.
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "fendrix_widget_scroll/scroll.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_scroll {

namespace fl = fendrix_layout;
namespace ws = fendrix_widget_scroll;
using fendrix_compositor::Color;

// The content is 40 × 25 = 1000 high and the visible part 400, which leaves 600 to scroll.
constexpr float kFilas = 40, kAltoFila = 25, kVista = 400;

class EscenaScroll final : public Escena {
 public:
  // std::stof throws when the text does not start with a number. Without an argument the offset
  // stays 0.
  explicit EscenaScroll(Argumentos args) {
    if (!args.empty()) offset_ = ws::clamp_offset(std::stof(std::string(args[0])), kFilas * kAltoFila, kVista);
  }

  Vista vista() const override {
    std::vector<Vista> filas;
    for (int i = 0; i < int(kFilas); ++i) {
      Vista f = Vista{}.text_aligned(fmt::format("Fila {}", i), 14.0f, Color::rgba8(214, 222, 232),
                                     fendrix_text::TextAlign::Start);
      // The fixed row height has to match the kFilas * kAltoFila given to scroll_y as content
      // height.
      f.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::length(kAltoFila)};
      f.style.padding.left = fl::LengthPercentage::length(8.0f);
      f.background = i % 2 == 0 ? Color::rgba8(30, 36, 48) : Color::rgba8(40, 48, 64);
      filas.push_back(std::move(f));
    }
    Vista contenido = Vista{}.with_children(std::move(filas));
    contenido.style.flex_direction = fl::FlexDirection::Column;
    contenido.style.size.width = fl::Dimension::percent(1.0f);

    Vista caja = Vista{}.with_children({});
    caja.style.position = fl::Position::Absolute;
    caja.style.inset.left = fl::Dimension::length(100.0f);
    caja.style.inset.top = fl::Dimension::length(100.0f);
    // The box is as high as the kVista passed to scroll_y; change them together.
    caja.style.size = {fl::Dimension::length(300.0f), fl::Dimension::length(kVista)};
    // The callback moves nothing itself, since vista is const: it returns a message whose step the
    // program runs on the scene, and the next vista reads the new offset. The text is the delta
    // before clamping: at offset 590, a delta of 48 logs "+48" but moves only 10, to 600.
    caja.children.push_back(ws::scroll_y(offset_, kFilas * kAltoFila, kVista, std::move(contenido), ws::ScrollPalette{},
                                         [](float d) {
                                           return con_paso<EscenaScroll>(fmt::format("{:+g}", d), [d](EscenaScroll& e) {
                                             e.offset_ = ws::clamp_offset(e.offset_ + d, kFilas * kAltoFila, kVista);
                                           });
                                         }));
    Vista raiz = Vista{}.with_children({});
    raiz.children.push_back(std::move(caja));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(14, 16, 22);
    return raiz;
  }

 private:
  // Both writers, the constructor and the message step, go through clamp_offset.
  float offset_ = 0.0f;
};

VITRINA_ESCENA("scroll", EscenaScroll);

}  // namespace fendrix_widget_testing::vitrina::escena_scroll
