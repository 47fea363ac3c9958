// The astronomy panels for the Lima chart's instant and place (1990-03-15
// 07:05 at UTC−5, computed at start): scenes "cielo", "ortoocaso",
// "sundial", "mareas", "eclipses" and "efemerides"; and "calculando", the
// placeholder shown before the first state, redrawn every 16 ms so that
// its band sweeps.
#include "lima_1990.hpp"
#include "velmor_app_fendrix/astroview.hpp"
#include "vitrina_velmor.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::vitrina::escena_astro {

using Panel = Vista (*)(const astroview::AstroState&, const fendrix_theme::Theme&);

template <int N>
class EscenaPanel final : public Escena {
 public:
  explicit EscenaPanel(Argumentos) {
    (void)volka_localize::set_locale("es-PE");
    s_ = astroview::compute_astro(vistas_test::lima_1990(), false);
  }
  Vista vista() const override {
    static constexpr Panel kPaneles[6] = {&astroview::view_cielo<Mensaje>,    &astroview::view_ortoocaso<Mensaje>,
                                          &astroview::view_sundial<Mensaje>,  &astroview::view_mareas<Mensaje>,
                                          &astroview::view_eclipses<Mensaje>, &astroview::view_efemerides<Mensaje>};
    return marco(kPaneles[N](s_, tema()));
  }

 private:
  astroview::AstroState s_;
};

class EscenaCalculando final : public Escena {
 public:
  explicit EscenaCalculando(Argumentos) {}
  Vista vista() const override { return marco(astroview::calculando<Mensaje>(tema())); }
  bool anima() const override { return true; }
};

VITRINA_ESCENA("cielo", EscenaPanel<0>);
VITRINA_ESCENA("ortoocaso", EscenaPanel<1>);
VITRINA_ESCENA("sundial", EscenaPanel<2>);
VITRINA_ESCENA("mareas", EscenaPanel<3>);
VITRINA_ESCENA("eclipses", EscenaPanel<4>);
VITRINA_ESCENA("efemerides", EscenaPanel<5>);
VITRINA_ESCENA("calculando", EscenaCalculando);

}  // namespace velmor_app_fendrix::vitrina::escena_astro
