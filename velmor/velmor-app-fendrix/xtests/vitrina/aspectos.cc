// Scenes "aspectos" (the Lima chart's aspects with the topocentric overlay),
// "aspectos-vacio <lottie file>" (no aspects: the empty state with that
// animation at 0.5 s) and "aspectario" (the Lima chart's box graph).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "lima_1990.hpp"
#include "velmor_app_fendrix/view/aspectos.hpp"
#include "velmor_app_fendrix/view/cualidades.hpp"
#include "velmor_engine/engine.hpp"
#include "vitrina_velmor.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::vitrina::escena_aspectos {

struct Modelo {
  velmor_render::RenderModel render;
  std::optional<fendrix_lottie::LottieAsset> empty_anim;
  float empty_anim_t = 0.5f;
};

// With `true` the request list holds one `Topocentric` entry; with `false` it is empty. If
// `compose` fails, the error goes to stderr and a default render model comes back, so the scene
// still opens.
velmor_render::RenderModel lima(bool topocentrico) {
  (void)volka_localize::set_locale("es-PE");
  std::vector<velmor_engine::PipelineRequest> r;
  if (topocentrico) r.push_back({velmor_engine::PipelineRequest::Topocentric{}});
  auto m = velmor_engine::compose(vistas_test::lima_1990(), 0, r);
  if (!m) {
    std::fprintf(stderr, "vitrina: aspectos: %s\n", velmor_engine::display(m.error()).c_str());
    return {};
  }
  // `*m` is an lvalue, so without the move the whole render model would be copied.
  return std::move(*m);
}

class EscenaAspectos final : public Escena {
 public:
  explicit EscenaAspectos(Argumentos) { m_.render = lima(true); }
  Vista vista() const override { return marco(view::tile_aspectos<Mensaje>(m_, tema())); }

 private:
  Modelo m_;
};

class EscenaVacio final : public Escena {
 public:
  // Never calls `compose`: `m_.render` stays as default-constructed, which is what leads the tile
  // to its empty state. As `lima` is not used, the locale has to be set here.
  explicit EscenaVacio(Argumentos a) {
    (void)volka_localize::set_locale("es-PE");
    if (a.empty()) return;
    std::ifstream f{std::string(a[0])};
    // A file that cannot be opened puts nothing in the stream, so `from_str` receives an empty
    // text.
    std::stringstream s;
    s << f.rdbuf();
    auto anim = fendrix_lottie::LottieAsset::from_str(s.str());
    if (anim) m_.empty_anim = std::move(*anim);
    else std::fprintf(stderr, "vitrina: %s\n", fendrix_lottie::display(anim.error()).c_str());
  }
  Vista vista() const override { return marco(view::tile_aspectos<Mensaje>(m_, tema())); }

 private:
  Modelo m_;
};

class EscenaAspectario final : public Escena {
 public:
  // Keeps the render model alone, since `tile_box_graph` takes no animation.
  explicit EscenaAspectario(Argumentos) : render_(lima(false)) {}
  Vista vista() const override { return marco(view::tile_box_graph<Mensaje>(render_, tema())); }

 private:
  velmor_render::RenderModel render_;
};

VITRINA_ESCENA("aspectos", EscenaAspectos);
VITRINA_ESCENA("aspectos-vacio", EscenaVacio);
VITRINA_ESCENA("aspectario", EscenaAspectario);

}  // namespace velmor_app_fendrix::vitrina::escena_aspectos
