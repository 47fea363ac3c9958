// Scene "lectura": the reading tile of the Lima chart (1990-03-15 07:05 at
// UTC−5), no narrative yet. "lectura pasando": with the transits at 30 years
// and the solar return at 30, so that something is passing. "lectura relato":
// a narrative already written while a new one is being asked for.
#include <cstdio>
#include <string_view>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::vitrina::escena_lectura {

class EscenaLectura final : public Escena {
 public:
  explicit EscenaLectura(Argumentos a) {
    (void)volka_localize::set_locale("es-PE");
    const std::string_view modo = a.empty() ? std::string_view() : a[0];
    std::vector<velmor_engine::PipelineRequest> r;
    if (modo == "pasando") {
      r.push_back({velmor_engine::PipelineRequest::Transit{30.0}});
      r.push_back({velmor_engine::PipelineRequest::PlanetaryReturn{"sun", 30.0, 0}});
    }
    if (modo == "relato") {
      relato_ = "Una carta de contrastes: el empuje pide mostrarse en la carrera, y lo que sientes prefiere el "
                "resguardo de lo que ya viviste.";
      ocupado_ = true;
    }
    auto m = velmor_engine::compose(vistas_test::lima_1990(), 0, r);
    if (!m) std::fprintf(stderr, "vitrina: lectura: %s\n", velmor_engine::display(m.error()).c_str());
    else render_ = std::move(*m);
  }
  Vista vista() const override {
    return marco(view::tile_corpus<Mensaje>(render_, tema(), {relato_, error_, ocupado_}));
  }

 private:
  velmor_render::RenderModel render_;
  std::optional<std::string> relato_, error_;
  bool ocupado_ = false;
};

VITRINA_ESCENA("lectura", EscenaLectura);

}  // namespace velmor_app_fendrix::vitrina::escena_lectura
