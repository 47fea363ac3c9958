#pragma once
// fendrix_ui::eventloop::over — the over layers: over painters and over-layer
// subtrees drawn above the frame's GPU passes through a scratch texture no
// larger than the area they cover, rendered again only when their scene
// changed.
//
//   Interruptores             FENDRIX_OVER_FULLFRAME / _NOCACHE / DEBUG_OVER
//   region(main, overlay, fullframe, w, h)   the padded boxes' union snapped
//                             outwards to a 32-pixel grid, clamped to the frame
//   pase(st, tr, ...)         one frame's pass; whether it composited, and
//                             where (Medidas::region, in the frame's pixels)
//
// The runtime's traits add:
//   crear_scratch(hal, w, h) → ScratchOver
//   renderizar_scratch(renderer, hal, scene, scratch, w, h, scale) → optional error text
//   componer_rect(overlay compositor, hal, encoder, frame, scratch, rect, w, h)
//
// Facts:
//   1. No over painter called and no over-layer subtree painted: no scratch
//      work, no composite.
//   2. The scratch is replaced only when its size changes; the render is
//      skipped when the over scene's fingerprint equals the last rendered one.
//   3. A failed render clears the fingerprint (the next frame renders again);
//      the stale scratch is still composited.
//   4. The over scene is painted in layout units and rendered at the frame's
//      scale: the region is the one of scale 1 in layout units, widened to
//      whole pixels of the frame.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_hal/aviso.hpp"
#include "fendrix_hal/compositors.hpp"
#include "fendrix_raster/huella.hpp"
#include "fendrix_ui/entorno.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/number_text.hpp"
#include "platform_base/stop.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_ui::eventloop::over {

struct Interruptores {
  bool fullframe = false, nocache = false, debug = false;
  static Interruptores del_entorno() {
    return {redraw::over_fullframe(), redraw::over_nocache(), redraw::over_debug()};
  }
};

struct Region {
  float x0 = 0, y0 = 0, ancho = 0, alto = 0;
  friend bool operator==(const Region&, const Region&) = default;
};

inline std::optional<Region> region(std::optional<fendrix_compositor::render::capas::OverBox> a,
                                    std::optional<fendrix_compositor::render::capas::OverBox> b, bool fullframe,
                                    std::uint32_t ancho, std::uint32_t alto) {
  if (fullframe) return std::nullopt;
  if (!a) a = b;
  if (!a) return std::nullopt;
  if (b) *a = {std::min(a->x0, b->x0), std::min(a->y0, b->y0), std::max(a->x1, b->x1), std::max(a->y1, b->y1)};
  constexpr float g = 32.0f;
  const float x0 = std::max(std::floor(a->x0 / g) * g, 0.0f), y0 = std::max(std::floor(a->y0 / g) * g, 0.0f);
  const float x1 = std::min(std::ceil(a->x1 / g) * g, static_cast<float>(ancho));
  const float y1 = std::min(std::ceil(a->y1 / g) * g, static_cast<float>(alto));
  if (!(x1 - x0 > 0.0f) || !(y1 - y0 > 0.0f)) return std::nullopt;
  return Region{x0, y0, x1 - x0, y1 - y0};
}

struct Medidas {
  double paint_us = 0, render_us = 0, composite_us = 0;
  bool acierto = false;
  Region region{};  // where the composite drew
};

namespace detail {

inline std::uint32_t lado(float v) {
  const float m = std::max(v, 1.0f);
  return m >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(m);
}

// "path_data,draw_tags" (or "nada") and "[3] 10→12 …" for the first six
// differing coordinates.
inline std::pair<std::string, std::string> cambios(const std::array<std::uint64_t, 6>& previos,
                                                   const std::array<std::pair<std::string_view, std::uint64_t>, 6>& hoy,
                                                   const std::vector<float>& antes, const std::vector<float>& ahora) {
  std::string tramos, coords;
  for (std::size_t i = 0; i < hoy.size(); ++i) {
    if (hoy[i].second == previos[i]) continue;
    if (!tramos.empty()) tramos += ',';
    tramos += hoy[i].first;
  }
  if (tramos.empty()) tramos = "nada";
  const std::size_t n = std::min(antes.size(), ahora.size());
  int vistos = 0;
  for (std::size_t i = 0; i < n && vistos < 6; ++i) {
    if (antes[i] == ahora[i]) continue;
    if (vistos++ > 0) coords += ' ';
    coords += fmt::format("[{}] {}→{}", i, platform_base::plain_decimal_f32(antes[i]),
                          platform_base::plain_decimal_f32(ahora[i]));
  }
  return {tramos, coords};
}

}  // namespace detail

// The main tree with its hover and drop results; the overlay (its own hover)
// when present.
template <class St, class Tr, class M, class Frame, class Encoder>
bool pase(St& st, Tr& tr, const fendrix_compositor::render::montaje::Mounted<M>& montado,
          const fendrix_layout::ComputedLayout& layout, std::optional<std::size_t> hover,
          std::optional<std::size_t> destino, const OverlayCache<M>* overlay, const Frame& frame, std::uint32_t ancho,
          std::uint32_t alto, Encoder& encoder, const Interruptores& sw, Medidas* medidas) {
  namespace capas = fendrix_compositor::render::capas;
  Instante t = ahora();
  // The region in layout units, as at scale 1 (the same padding and grid),
  // then widened to whole pixels of the frame.
  const double escala = frame.scale;
  auto r = region(capas::over_bbox(montado, layout),
                  overlay ? capas::over_bbox(overlay->montado, overlay->layout) : std::nullopt, sw.fullframe,
                  static_cast<std::uint32_t>(std::ceil(en_unidades(double(ancho), escala))),
                  static_cast<std::uint32_t>(std::ceil(en_unidades(double(alto), escala))));
  if (r && escala != 1.0) {
    const double x0 = std::floor(r->x0 * escala), y0 = std::floor(r->y0 * escala);
    const double x1 = std::min(std::ceil((double{r->x0} + r->ancho) * escala), double(ancho));
    const double y1 = std::min(std::ceil((double{r->y0} + r->alto) * escala), double(alto));
    r = Region{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
  }
  const float fw = static_cast<float>(ancho), fh = static_cast<float>(alto);
  if (sw.debug && r)
    fendrix_hal::aviso::escribir("[over] recorte {}x{} en ({},{}) — {:.1f}% del frame {}x{}",
                                 platform_base::plain_decimal_f32(r->ancho), platform_base::plain_decimal_f32(r->alto),
                                 platform_base::plain_decimal_f32(r->x0), platform_base::plain_decimal_f32(r->y0),
                                 r->ancho * r->alto / (fw * fh) * 100.0f, ancho, alto);
  const float ox = r ? static_cast<float>(en_unidades(double{r->x0}, escala)) : 0.0f;
  const float oy = r ? static_cast<float>(en_unidades(double{r->y0}, escala)) : 0.0f;
  typename Tr::Scene escena{};
  bool algo = capas::paint_over_at(escena, montado, layout, *st.typesetter, ox, oy);
  algo |= capas::paint_over_layers_at(escena, montado, layout, *st.typesetter, hover, destino, ox, oy);
  if (overlay) {
    algo |= capas::paint_over_at(escena, overlay->montado, overlay->layout, *st.typesetter, ox, oy);
    algo |= capas::paint_over_layers_at(escena, overlay->montado, overlay->layout, *st.typesetter, overlay->hover,
                                        std::nullopt, ox, oy);
  }
  if (!algo) return false;
  if (!r) r = Region{0.0f, 0.0f, fw, fh};
  const std::pair<std::uint32_t, std::uint32_t> tam{detail::lado(r->ancho), detail::lado(r->alto)};
  Medidas m;
  m.paint_us = duracion_us(ahora() - t);
  t = ahora();

  std::optional<std::uint64_t> huella = sw.nocache ? std::nullopt : tr.huella(escena);
  // The same scene at another scale is another picture.
  if (huella && escala != 1.0) *huella ^= std::bit_cast<std::uint64_t>(escala) * 0x9E3779B97F4A7C15ull;
  const bool reusa = st.scratch_over && st.tam_scratch == tam;
  if (reusa) {
    m.acierto = huella && huella == st.huella_over;
  } else {
    auto nueva = tr.crear_scratch(*st.gpu, tam.first, tam.second);
    st.scratch_over.reset();
    st.scratch_over.emplace(std::move(nueva));
    st.tam_scratch = tam;
    st.huella_over.reset();
  }
  if (!st.scratch_over) platform_base::stop("scratch recién puesta");
  if (sw.debug) {
    const auto tramos = fendrix_raster::huella::huella_por_tramo(escena);
    std::vector<float> coords = fendrix_raster::huella::coords_de_paths(escena);
    const auto [nombres, lista] = detail::cambios(st.tramos_previos, tramos, st.coords_previas, coords);
    fendrix_hal::aviso::escribir("[over] {} scratch {}x{} reusa={} cambió: {} | {}", m.acierto ? "ACIERTO" : "falla  ",
                                 tam.first, tam.second, reusa, nombres, lista);
    for (std::size_t i = 0; i < tramos.size(); ++i) st.tramos_previos[i] = tramos[i].second;
    st.coords_previas = std::move(coords);
  }
  if (!m.acierto) {
    if (auto err =
            tr.renderizar_scratch(*st.renderer, *st.gpu, escena, *st.scratch_over, tam.first, tam.second, escala)) {
      fendrix_hal::aviso::escribir("render over-layer error: {}", *err);
      st.huella_over.reset();
    } else {
      st.huella_over = huella;
    }
  }
  m.render_us = duracion_us(ahora() - t);
  t = ahora();
  tr.componer_rect(*st.overlay, *st.gpu, encoder, frame, *st.scratch_over,
                   fendrix_hal::PixelRect{r->x0, r->y0, r->ancho, r->alto}, ancho, alto);
  m.composite_us = duracion_us(ahora() - t);
  m.region = *r;
  if (medidas) *medidas = m;
  return true;
}

}  // namespace fendrix_ui::eventloop::over
