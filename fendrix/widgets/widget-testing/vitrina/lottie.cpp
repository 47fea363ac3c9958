// Scene "lottie <file> <seconds>": the Lottie document in a 240 × 240 box at
// (100, 100), shown with view_at_time at that time, over the dark panel
// colour. A document that does not parse logs its error.
#include <fstream>
#include <sstream>
#include <string>

#include "fendrix_lottie/lottie.hpp"
#include "vitrina.hpp"

namespace fendrix_widget_testing::vitrina::escena_lottie {

namespace fl = fendrix_layout;
using fendrix_compositor::Color;

class EscenaLottie final : public Escena {
 public:
  explicit EscenaLottie(Argumentos args) {
    if (args.size() >= 1) {
      std::ifstream f{std::string(args[0])};
      std::stringstream ss;
      ss << f.rdbuf();
      auto a = fendrix_lottie::LottieAsset::from_str(ss.str());
      if (a) {
        asset_ = std::move(*a);
      } else {
        error_ = fendrix_lottie::display(a.error());
      }
    }
    if (args.size() >= 2) segundos_ = std::stod(std::string(args[1]));
  }

  Vista vista() const override {
    Vista caja;
    caja.style.position = fl::Position::Absolute;
    caja.style.inset.left = fl::Dimension::length(100.0f);
    caja.style.inset.top = fl::Dimension::length(100.0f);
    caja.style.size = {fl::Dimension::length(240.0f), fl::Dimension::length(240.0f)};
    if (asset_) caja.children.push_back(asset_->view_at_time<Mensaje>(segundos_));
    Vista raiz;
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.background = Color::rgba8(22, 26, 36);
    raiz.children.push_back(std::move(caja));
    if (!error_.empty()) raiz = std::move(raiz).with_on_click(nota(error_));
    return raiz;
  }

 private:
  std::optional<fendrix_lottie::LottieAsset> asset_;
  std::string error_;
  double segundos_ = 0.0;
};

VITRINA_ESCENA("lottie", EscenaLottie);

}  // namespace fendrix_widget_testing::vitrina::escena_lottie
