// Scene "controles": the small controls at fixed places (window pixels):
//   dots of the five tones at (40 + 20 i, 40), 8 × 8
//   count pills 0, 9, 99, 100 at x 40, 80, 120, 160, y 80, 16 high
//   a 300 × 120 panel at (40, 130), signature 1, accent (110, 140, 220)
//   a 240 × 16 skeleton at (40, 270), asking for frames so its band sweeps
//   a 0–360 slider at 90 in a 400-wide row at (40, 310): track x 128–248
//   three segments, index 1 selected, 300 wide at (40, 360)
//   switches at 0, 0.5 and 1 at x 40, 100, 160, y 410
// Messages: "slider <change>", "segmento <i>", "switch <k>"; each applies
// itself (the slider's value held to 0…360, the switch toggled).
#include <array>
#include <string>

#include <fmt/format.h>

#include "fendrix_widget_badge/badge.hpp"
#include "fendrix_widget_panel/panel.hpp"
#include "fendrix_widget_segmented/segmented.hpp"
#include "fendrix_widget_skeleton/skeleton.hpp"
#include "fendrix_widget_slider/slider.hpp"
#include "fendrix_widget_switch/switch.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_controles {

namespace fl = fendrix_layout;
using fendrix_compositor::Color;

// Takes v out of the flow and pins its top left corner, replacing any position and left or top
// inset it had; its size stays as the caller set it.
Vista en(float x, float y, Vista v) {
  v.style.position = fl::Position::Absolute;
  v.style.inset.left = fl::Dimension::length(x);
  v.style.inset.top = fl::Dimension::length(y);
  return v;
}

// Puts hijo in a box of fixed width w at (x, y). The height is left unset.
Vista caja(float x, float y, float w, Vista hijo) {
  Vista c = Vista{}.with_children({});
  c.style.size.width = fl::Dimension::length(w);
  c.children.push_back(std::move(hijo));
  return en(x, y, std::move(c));
}

// The view is rebuilt from three fields: the slider value, the chosen segment and the switch
// positions. The controls' messages carry steps that write those fields, so a change shows when
// vista is next called; dots, pills, panel and skeleton depend on no state.
class EscenaControles final : public Escena {
 public:
  explicit EscenaControles(Argumentos) {}

  bool anima() const override { return true; }

  Vista vista() const override {
    namespace wb = fendrix_widget_badge;
    std::vector<Vista> hijos;
    // The result of badge_tone is dereferenced unchecked, so the bound must stay within the
    // indices that have a tone.
    for (std::uint8_t i = 0; i < 5; ++i)
      hijos.push_back(en(40.0f + 20.0f * i, 40, wb::dot_badge_view<Mensaje>(*wb::badge_tone(i))));
    // 9 to 99 to 100 crosses from one digit to two and then three.
    const std::array<std::uint32_t, 4> cuentas{0, 9, 99, 100};
    for (std::size_t i = 0; i < cuentas.size(); ++i)
      hijos.push_back(en(40.0f + 40.0f * float(i), 80, wb::count_badge_view<Mensaje>(cuentas[i], wb::BadgeTone::Info)));

    Vista panel;
    panel.style.size = {fl::Dimension::length(300), fl::Dimension::length(120)};
    panel.painter = fendrix_widget_panel::panel_signature_painter(
        {Color::rgba8(40, 46, 60), Color::rgba8(110, 140, 220), 8.0, 1.0f, 0.06f});
    hijos.push_back(en(40, 130, std::move(panel)));

    hijos.push_back(en(40, 270,
                       fendrix_widget_skeleton::skeleton_view<Mensaje>(fl::Dimension::length(240), 16,
                                                                       Color::rgba8(30, 36, 48),
                                                                       Color::rgba8(90, 104, 130))));

    hijos.push_back(caja(40, 310, 400,
                         fendrix_widget_slider::slider_view<Mensaje>(
                             "Rotación", valor_, 0, 360, {}, [](float d) {
                               // d is a change, not the new value, and the log shows it before
                               // clamping: at 350, a d of 20 logs "slider 20" but stores 360.
                               return con_paso<EscenaControles>(fmt::format("slider {:g}", d), [d](EscenaControles& e) {
                                 // What goes past an end is not remembered: after that clamp to
                                 // 360, a d of -20 gives 340.
                                 e.valor_ = std::clamp(e.valor_ + d, 0.0f, 360.0f);
                               });
                             })));

    // Static, so a reference to the names that outlives this call stays valid.
    static constexpr std::array<std::string_view, 3> kSegmentos{"Uno", "Dos", "Tres"};
    const fendrix_widget_segmented::SegmentedPalette seg{Color::rgba8(22, 26, 36), Color::rgba8(110, 140, 220),
                                                         Color::rgba8(255, 255, 255), Color::rgba8(214, 222, 232),
                                                         Color::rgba8(36, 44, 60)};
    hijos.push_back(caja(40, 360, 300,
                         fendrix_widget_segmented::segmented_view<Mensaje>(
                             kSegmentos, segmento_,
                             [](std::size_t i) {
                               return con_paso<EscenaControles>(fmt::format("segmento {}", i),
                                                                [i](EscenaControles& e) { e.segmento_ = i; });
                             },
                             seg)));

    const fendrix_widget_switch::SwitchPalette sw{Color::rgba8(46, 54, 70), Color::rgba8(110, 140, 220),
                                                  Color::rgba8(240, 240, 245)};
    // Each message is built with the view and captures k by value. The log names the switch, not
    // the position it ends in.
    for (std::size_t k = 0; k < 3; ++k) {
      hijos.push_back(en(40.0f + 60.0f * float(k), 410,
                         fendrix_widget_switch::switch_view<Mensaje>(
                             interruptores_[k],
                             con_paso<EscenaControles>(fmt::format("switch {}", k),
                                                       [k](EscenaControles& e) {
                                                         // The position is read when the step runs, not when
                                                         // the view was built. From 0.5 a switch goes to 0,
                                                         // then to 1, so the middle one does not come back to
                                                         // its halfway start.
                                                         e.interruptores_[k] = e.interruptores_[k] >= 0.5f ? 0.0f : 1.0f;
                                                       }),
                             sw)));
    }

    // The children are all placed absolutely, so their order in the list does not move them.
    Vista raiz = Vista{}.with_children(std::move(hijos));
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(14, 16, 22);
    return raiz;
  }

 private:
  float valor_ = 90.0f;
  // Indexes kSegmentos, so it has to stay below 3.
  std::size_t segmento_ = 1;
  // Floats rather than flags so that a switch can be shown part way, as the middle one is at the
  // start.
  std::array<float, 3> interruptores_{0.0f, 0.5f, 1.0f};
};

VITRINA_ESCENA("controles", EscenaControles);

}  // namespace fendrix_widget_testing::vitrina::escena_controles
