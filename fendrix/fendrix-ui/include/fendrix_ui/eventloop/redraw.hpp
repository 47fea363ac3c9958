#pragma once
// fendrix_ui::eventloop::redraw — one frame of the main window.
//
//   handle_redraw(rt)          the retained re-present when nothing can have
//                              changed, else the full frame
//   politica_acquire(st, e)    what a failed acquisition does (notices,
//                              counters, redraw, GPU rebuild)
//
// The frame reaches the GPU stack through the runtime's traits (runtime.hpp):
//   adquirir(surface) → expected<Frame, fendrix_hal::SurfaceError>
//   tam_surface(surface) → (width, height)
//   renderizar(renderer, hal, scene, frame, base, capa_overlay) → optional error text
//   presentar(surface, frame, hal)
//   pintar(scene, mounted, layout, typesetter, hover, drop, repaint cache or null)
//   pintar_rango(scene, mounted, layout, typesetter, start, end)   one subtree alone
//   huella(scene) → optional u64
//   crear_encoder(hal[, label]), enviar(hal, encoder)
//   blur(compositor, hal, encoder, frame, rect, std_dev, capa_overlay)
//   filtro(blur, filtro, hal, encoder, frame, pass)
//   pintar_gpu(mounted, layout, hal, encoder, frame, capa_overlay) → any painter ran
//   componer_overlay(compositor, hal, encoder, frame)
//   conserva(renderer, frame) → the frame's target still holds the last render,
//                               untouched (optional: without it the re-present renders)
//   tocado(renderer, frame)     GPU passes drew into the frame's target (optional)
//   tocado_en(renderer, frame, rect)   only the over pass drew, inside rect (optional)
//   stats_render(renderer) → the last render's tiles and times (optional)
//
// Facts:
//   1. Re-present only with a render cache, no drag or long press pending, no
//      animation, ripple, overlay or GPU compositing in the last frame
//      (compuesto 0) and an unchanged surface size. Its acquire error other
//      than DeviceLost, or a failed render, falls through to the full frame.
//      When the target still holds the last render (nothing drew there since:
//      compuesto 0 means no GPU pass did) the re-present renders nothing and
//      only presents (CONSERVADOS counts these).
//   2. A full frame leaves cache_render present and the spare slots empty.
//      It acquires its image only once its scene is painted: a scene whose
//      fingerprint, size and scale equal those of the one on screen, with no
//      GPU pass, blur, filter or over painter in either, is not presented
//      (IGUALES counts these; PRESENTADOS counts the images presented by
//      both paths). A failed acquisition moves the frame's trees to the
//      spare slots.
//      Its render draws only the tiles whose share of the scene changed; after
//      GPU passes the target is marked touched, so the next render draws all;
//      when the over pass was the only one, touched inside its region alone,
//      so the next render draws the tiles meeting it (and what changed).
//   3. No command buffer is submitted when no GPU pass was recorded.
//   4. Occluded skips silently (OCLUIDOS); DeviceLost asks for a rebuild;
//      other failures count, write a notice for the first three, request a
//      redraw up to the seventh and ask for a rebuild at the eighth.
//   5. With FENDRIX_RASTER_ENTERO every frame, a re-present included, starts
//      by making the renderer forget its targets: each render rasters every
//      tile, the reference a tiled frame must equal.
//   6. Views, layout, hit tests and painting are in layout units: the
//      surface's pixels over the window's scale (escala.hpp). The frame
//      carries the scale, so the scene, GPU painters, blurs, filters and the
//      over pass are drawn in the window's pixels.

#include <chrono>
#include <cstdint>
#include <optional>
#include <tuple>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "fendrix_compositor/anim.hpp"
#include "fendrix_compositor/hero.hpp"
#include "fendrix_compositor/layout_builder.hpp"
#include "fendrix_compositor/ripple.hpp"
#include "fendrix_compositor/render/capas.hpp"
#include "fendrix_compositor/render/filtros.hpp"
#include "fendrix_compositor/render/hit.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/memo.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/retenido.hpp"
#include "fendrix_hal/compositors.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_ui/alloc.hpp"
#include "fendrix_ui/eventloop/accesibilidad.hpp"
#include "fendrix_ui/eventloop/escala.hpp"
#include "fendrix_ui/eventloop/eventloop.hpp"
#include "fendrix_ui/eventloop/helpers.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/modal.hpp"
#include "fendrix_ui/eventloop/over.hpp"
#include "fendrix_ui/eventloop/perf.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "fendrix_ui/fantasma.hpp"
#include "fendrix_ui/geometria.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/stop.hpp"
#include "platform_vector_scene/scene.hpp"

namespace fendrix_ui::eventloop::redraw {

inline constexpr std::uint32_t kFallosAntesDeRehacer = 8;
inline constexpr platform_vector_scene::Color kNegro{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr platform_vector_scene::Color kTransparente{0.0f, 0.0f, 0.0f, 0.0f};

struct Decision {
  bool pedir_redraw = false;
};

// D: applies the policy to the state's counters; returns whether to request
// another redraw.
template <class State>
Decision politica_acquire(State& st, const fendrix_hal::SurfaceError& e) {
  using K = fendrix_hal::SurfaceError::Kind;
  if (e.kind() == K::Occluded) {
    perf::OCLUIDOS.fetch_add(1, std::memory_order_relaxed);
    return {};
  }
  if (e.kind() == K::DeviceLost) {
    st.gpu_perdida = true;
    return {};
  }
  st.fallos_acquire += 1;
  const std::uint32_t n = st.fallos_acquire;
  if (n < 4)
    aviso_error(fmt::format("fendrix-ui: acquire falló ({}), salteo el frame ({}/{})", fendrix_hal::debug(e), n,
                            kFallosAntesDeRehacer));
  if (n <= 7) return {true};
  aviso_error(fmt::format("fendrix-ui: {} acquire fallidos seguidos (último: {}) → rehago el stack GPU",
                          kFallosAntesDeRehacer, fendrix_hal::debug(e)));
  st.fallos_acquire = 0;
  st.gpu_perdida = true;
  return {};
}

namespace detail {

inline double us_desde(Instante t0) { return duracion_us(ahora() - t0); }

// This thread's allocations so far (zero unless the counting allocator is in).
struct Asignado {
  std::uint64_t n = alloc::HILO_ASIGNACIONES, bytes = alloc::HILO_BYTES;
  std::pair<std::uint64_t, std::uint64_t> desde(const Asignado& a) const { return {n - a.n, bytes - a.bytes}; }
};

// A: the last full frame again, unchanged. True when the frame is done
// (presented, or a rebuild requested); false to go on with the full frame.
template <class Rt>
bool re_presentar(Rt& rt) {
  auto& st = *rt.state;
  auto& tr = rt.traits();
  const auto& u = st.ultimo_cuadro;
  if (!st.cache_render || st.arrastre || st.pulsacion_larga || u.animando || u.ripple_activo || u.overlay_activo ||
      u.compuesto != 0)
    return false;
  if (tr.tam_surface(*st.surface) != std::pair{u.ancho, u.alto}) return false;
  st.huella_previa.valida = false;
  perf::RETENIDOS.fetch_add(1, std::memory_order_relaxed);
  auto frame = tr.adquirir(*st.surface);
  if (!frame) {
    if (frame.error().kind() == fendrix_hal::SurfaceError::Kind::DeviceLost) {
      st.gpu_perdida = true;
      return true;
    }
    return false;
  }
  frame->scale = escala_de(*st.window);
  bool conservado = false;
  if constexpr (requires { tr.conserva(*st.renderer, *frame); }) conservado = tr.conserva(*st.renderer, *frame);
  if (conservado) {
    perf::CONSERVADOS.fetch_add(1, std::memory_order_relaxed);
  } else if (tr.renderizar(*st.renderer, *st.gpu, *st.scene, *frame, kNegro, false)) {
    return false;
  }
  timing_primer_present();
  notificar_present(*st.window);
  tr.presentar(*st.surface, std::move(*frame), *st.gpu);
  perf::PRESENTADOS.fetch_add(1, std::memory_order_relaxed);
  if (perf::interval()) perf::sellar_fin();
  (void)modo_vsync_activo();
  return true;
}

}  // namespace detail

template <class Rt>
void handle_redraw(Rt& rt) {
  namespace montaje = fendrix_compositor::render::montaje;
  using Msg = typename Rt::Msg;
  auto& st = *rt.state;
  auto& tr = rt.traits();
  if constexpr (requires { st.renderer->forget_targets(); }) {
    if (raster_entero()) st.renderer->forget_targets();
  }
  if (detail::re_presentar(rt)) return;

  // B1–B3.
  if (!st.model) platform_base::stop("model");
  const bool stats = perf::interval().has_value();
  perf::FrameSample s{};
  Instante t_inicio{}, t{};
  if (stats) {
    s.entre_us = perf::hueco();
    t_inicio = ahora();
  }
  detail::Asignado a_inicio, a_etapa;
  auto cerrar_etapa = [&](std::uint64_t& n, std::uint64_t& bytes) {
    const detail::Asignado ahora_;
    std::tie(n, bytes) = ahora_.desde(a_etapa);
    a_etapa = ahora_;
  };
  if (stats) {
    perf::set_tam_view(sizeof(fendrix_compositor::View<Msg>));
    t = ahora();
    a_inicio = a_etapa = detail::Asignado{};
  }
  const auto [ancho, alto] = tr.tam_surface(*st.surface);
  const double escala = escala_de(*st.window);
  const float lw = en_unidades(ancho, escala), lh = en_unidades(alto, escala);

  // B4–B9: the views.
  fendrix_compositor::View<Msg> vista = fendrix_compositor::layout_builder::resolve_layout_builders<Msg>(
      [&] { return vigia::aplicar_view(rt.app(), *st.model); }, lw, lh, *st.typesetter);
  const Instante now = ahora();
  const bool animando_tam = fendrix_compositor::anim::reconcile_size_anim(vista, *st.size_anims, now);
  auto vista_overlay = vigia::aplicar_view_overlay(rt.app(), *st.model);
  std::vector<fendrix_compositor::render::memo::MemoBuilder<Msg>> memos;
  fendrix_compositor::render::memo::take_memo_builders(vista, memos);
  if (stats && !perf::CENSO_HECHO.exchange(true)) {
    std::uint64_t nodos = 0, raros = 0;
    fendrix_compositor::censo_rec(vista, nodos, raros);
    perf::set_censo(nodos, raros);
  }
  if (stats) {
    s.view_us = detail::us_desde(t);
    cerrar_etapa(s.asignaciones_view, s.bytes_view);
    t = ahora();
  }

  // B10–B11: what the mount may reuse, then the mount.
  std::optional<fendrix_layout::ComputedLayout> reciclado = std::move(st.layout_reciclado);
  st.layout_reciclado.reset();
  std::optional<montaje::Mounted<Msg>> previo;
  if (st.montado_reciclado) {
    previo = std::move(st.montado_reciclado);
    st.montado_reciclado.reset();
  } else if (st.cache_render) {
    previo = std::move(st.cache_render->montado);
    reciclado = std::move(st.cache_render->layout);
    st.cache_render.reset();
  }
  s.mount_reciclado = previo.has_value();
  s.layout_reciclado = reciclado.has_value();
  auto retenido = fendrix_compositor::render::retenido::mount_incremental_reciclando(
      *st.layout_main, std::move(vista), std::move(st.retenido), std::move(previo));
  st.retenido = std::move(retenido.retained);
  s.layout_reusado = retenido.kept;
  montaje::Mounted<Msg> montado = std::move(retenido.mounted);
  if (stats) {
    s.mount_us = detail::us_desde(t);
    cerrar_etapa(s.asignaciones_mount, s.bytes_mount);
    t = ahora();
  }

  // B12: layout at the frame size.
  if (reciclado) reciclado->limpiar();
  fendrix_compositor::render::medicion::LeafMeasure<Msg> medir(montado, *st.typesetter, true);
  auto layout =
      st.layout_main->compute_with_measure_reciclando(montado.root, lw, lh, medir, std::move(reciclado));
  if (!layout) platform_base::stop("layout");
  if (!memos.empty())
    fendrix_compositor::render::memo::splice_memos(montado.nodes, *layout, memos, *st.memo, *st.typesetter);
  if (stats) {
    s.layout_us = detail::us_desde(t);
    cerrar_etapa(s.asignaciones_layout, s.bytes_layout);
    t = ahora();
  }

  // B14: animations of the mounted nodes.
  const bool animando_nodos = st.anims->reconcile(montado.nodes, now);
  st.anims->prepare_underlays(montado.nodes, now);
  const bool animando_heroes = st.heroes->reconcile(montado.nodes, *layout, now);

  // B15: the overlay in a layout of its own.
  std::optional<OverlayCache<Msg>> overlay;
  if (vista_overlay) {
    st.layout_overlay->clear();
    auto m = montaje::mount(*st.layout_overlay, std::move(*vista_overlay));
    fendrix_compositor::render::medicion::LeafMeasure<Msg> medir_o(m, *st.typesetter, true);
    auto l = st.layout_overlay->compute_with_measure_reciclando(m.root, lw, lh, medir_o, std::nullopt);
    if (!l) platform_base::stop("layout overlay");
    overlay.emplace(OverlayCache<Msg>{std::nullopt, std::move(m), std::move(*l)});
  }
  const bool overlay_aparte = overlay && fendrix_compositor::render::capas::has_gpu_painter(montado);

  // B16: pointer tests against this frame's trees.
  namespace hit = fendrix_compositor::render::hit;
  const float px = static_cast<float>(st.puntero_x), py = static_cast<float>(st.puntero_y);
  std::optional<std::size_t> hover, destino;
  if (overlay) {
    overlay->hover = hit::hit_test_hover(overlay->montado.nodes, overlay->layout, px, py);
  } else {
    hover = hit::hit_test_hover(montado.nodes, *layout, px, py);
  }
  if (st.arrastre && st.arrastre->dato) destino = hit::hit_test_drop(montado.nodes, *layout, px, py);
  // The node of the layer that input reaches: the overlay's while there is
  // one, so that the next move compares like with like.
  st.bajo_puntero = overlay ? overlay->hover : hover;

  // B17–B24: painting.
  *st.scene = platform_vector_scene::Scene{};
  tr.pintar(*st.scene, montado, *layout, *st.typesetter, hover, destino, &*st.repaint_cache);
  if constexpr (requires { st.detector->observar(montado, *layout, hover, destino); }) {
    if (st.detector) perf::reportar_boundaries(st.detector->observar(montado, *layout, hover, destino));
  }
  // B19–B20: pictures of nodes that may leave, then the ghosts of those gone.
  for (const auto& [i, fin, clave] : st.anims->live_exit_nodes(montado.nodes, now)) {
    auto& nodo = montado.nodes[i];
    if (!nodo.rare().anim) platform_base::stop("nodo exit lleva anim");
    std::optional<platform_vector_scene::Scene> apartada = std::move(nodo.underlay);
    nodo.underlay.reset();
    platform_vector_scene::Scene foto;
    tr.pintar_rango(foto, montado, *layout, *st.typesetter, i, fin);
    nodo.underlay = std::move(apartada);
    const auto r = layout->get(nodo.layout_node).value_or(fendrix_layout::Rect{});
    st.anims->store_live_exit_en(clave, std::move(foto), r.x + r.w / 2.0f, r.y + r.h / 2.0f, *nodo.rare().anim, now);
  }
  st.anims->replay_ghosts(*st.scene, now, lw, lh);

  // B21: the selection highlight, in plain text only.
  if (st.seleccion) {
    for (const auto& n : montado.nodes) {
      if (n.rare().selectable != st.seleccion->clave) continue;
      const auto r = layout->get(n.layout_node);
      if (n.text && !n.text->spans && !n.text->runs && r)
        helpers::pintar_seleccion(*st.scene, *st.typesetter, *n.text, *r, st.seleccion->ancla, st.seleccion->cursor);
      break;
    }
  }
  const bool ripple_activo = st.ripples->paint(*st.scene, montado.nodes, *layout, now);
  if (st.arrastre && st.arrastre->carga) {
    const fantasma::Carga carga{st.arrastre->carga->kind, std::max<std::uint64_t>(st.arrastre->carga->paths.size(), 1)};
    const auto c = fantasma::caja(static_cast<float>(st.puntero_x), static_cast<float>(st.puntero_y),
                                  fantasma::ancho_contenido(carga), lw, lh);
    fendrix_layout::LayoutTree arbol;
    auto mf = montaje::mount(arbol, fantasma::vista<Msg>(carga, c));
    fendrix_compositor::render::medicion::LeafMeasure<Msg> medir_f(mf, *st.typesetter, false);
    auto lf = arbol.compute_with_measure_reciclando(mf.root, lw, lh, medir_f, std::nullopt);
    if (!lf) platform_base::stop("layout del fantasma");
    tr.pintar(*st.scene, mf, *lf, *st.typesetter, std::nullopt, std::nullopt, nullptr);
  }
  if (overlay && !overlay_aparte)
    tr.pintar(*st.scene, overlay->montado, overlay->layout, *st.typesetter, overlay->hover, std::nullopt, nullptr);
  if (stats) {
    s.paint_us = detail::us_desde(t);
    cerrar_etapa(s.asignaciones_paint, s.bytes_paint);
    t = ahora();
  }

  // B25: the fingerprint. A scene equal to the one on screen, at the same
  // size and scale, with nothing for the GPU to draw over it, is not
  // presented: no image is acquired and nothing is rendered.
  const std::optional<std::uint64_t> huella = tr.huella(*st.scene);
  if (skip_habilitado() && huella && st.huella_previa.valida) {
    // Compared for diagnostics only: an equal fingerprint changes nothing.
    (void)(*huella == st.huella_previa.huella && ancho == st.huella_previa.ancho && alto == st.huella_previa.alto);
  }
  st.huella_previa = HuellaPrevia{huella.has_value(), huella.value_or(0), ancho, alto, escala};
  namespace capas = fendrix_compositor::render::capas;
  const auto blurs = fendrix_compositor::render::pintado::collect_backdrop_blurs(montado, *layout);
  const auto filtros = fendrix_compositor::render::pintado::collect_filters(montado, *layout);
  const bool con_over = !over_off() && (capas::has_over_painter(montado) ||
                                        (overlay && capas::has_over_painter(overlay->montado)));
  const bool sin_gpu = !overlay_aparte && blurs.empty() && filtros.empty() && !con_over &&
                       !capas::has_gpu_painter(montado) && !(overlay && capas::has_gpu_painter(overlay->montado));
  const auto& visto = st.en_pantalla;
  const bool igual = sin_gpu && huella && visto.valida && visto.huella == *huella && visto.ancho == ancho &&
                     visto.alto == alto && visto.escala == escala;
  std::optional<typename decltype(tr.adquirir(*st.surface))::value_type> frame;
  if (igual) {
    perf::IGUALES.fetch_add(1, std::memory_order_relaxed);
    s.salteado = 1;
  } else {
    // B3, after the picture: a failed acquisition leaves this frame's trees
    // for the next one to reuse.
    const Instante t_acquire = ahora();
    auto adquirido = tr.adquirir(*st.surface);
    if (!adquirido) {
      st.montado_reciclado = std::move(montado);
      st.layout_reciclado = std::move(*layout);
      if (politica_acquire(st, adquirido.error()).pedir_redraw) st.window->request_redraw();
      return;
    }
    st.fallos_acquire = 0;
    frame.emplace(std::move(*adquirido));
    frame->scale = escala;
    if (stats) {
      s.acquire_us = detail::us_desde(t_acquire);
      t = ahora();
    }
  }
  bool rendido = false;
  if (frame) {
    if (auto err = tr.renderizar(*st.renderer, *st.gpu, *st.scene, *frame, kNegro, false)) {
      aviso_error("render error: " + *err);
      st.huella_previa.valida = false;
    } else {
      rendido = true;
    }
  }
  if (stats) {
    s.raster_us = detail::us_desde(t);
    if constexpr (requires { tr.stats_render(*st.renderer); }) {
      // A frame left out rendered nothing: the renderer's figures are the last frame's.
      if (frame) {
        const auto r = tr.stats_render(*st.renderer);
        s.mosaicos = r.tiles;
        s.mosaicos_dibujados = r.tiles_drawn;
        s.bandas = r.bands;
        s.raster_cpu_us = r.raster_us;
        s.subida_us = r.upload_us;
      }
    }
    t = ahora();
  }
  if (overlay_aparte) {
    *st.scene = platform_vector_scene::Scene{};
    tr.pintar(*st.scene, overlay->montado, overlay->layout, *st.typesetter, overlay->hover, std::nullopt, nullptr);
    if (auto err = tr.renderizar(*st.renderer, *st.gpu, *st.scene, *frame, kTransparente, true))
      aviso_error("render overlay error: " + *err);
  }

  // B28–B29 with C: the GPU passes in recording order (none for a frame
  // that is not presented: it has none to record).
  bool pases = false;
  if (frame) {
    auto encoder = tr.crear_encoder(*st.gpu);
    for (const auto& b : blurs) {
      tr.blur(*st.blur, *st.gpu, encoder, *frame, fendrix_hal::PixelRect{b.x, b.y, b.w, b.h}, b.std_dev);
      pases = true;
    }
    for (const auto& f : filtros) {
      tr.filtro(*st.blur, *st.filtro, *st.gpu, encoder, *frame, f);
      pases = true;
    }
    pases |= tr.pintar_gpu(montado, *layout, *st.gpu, encoder, *frame, false);
    if (overlay) pases |= tr.pintar_gpu(overlay->montado, overlay->layout, *st.gpu, encoder, *frame, overlay_aparte);
    // Passes so far may draw anywhere; the over pass, alone, only inside its region.
    const bool pases_enteros = pases;
    std::optional<fendrix_hal::PixelRect> caja_over;
    if (con_over) {
      over::Medidas m;
      if (over::pase(st, tr, montado, *layout, hover, destino, overlay ? &*overlay : nullptr, *frame, ancho, alto,
                     encoder, over::Interruptores::del_entorno(), &m)) {
        pases = true;
        caja_over = fendrix_hal::PixelRect{m.region.x0, m.region.y0, m.region.ancho, m.region.alto};
      }
      s.over_paint_us = m.paint_us;
      s.over_tex_us = m.render_us;
      s.over_raster_us = m.composite_us;
      s.over_cache = m.acierto ? 1 : 0;
    }
    if (overlay_aparte) {
      tr.componer_overlay(*st.overlay, *st.gpu, encoder, *frame);
      pases = true;
    }
    if (pases) {
      tr.enviar(*st.gpu, std::move(encoder));
      if constexpr (requires { tr.tocado_en(*st.renderer, *frame, *caja_over); }) {
        if (!pases_enteros && !overlay_aparte && caja_over) {
          tr.tocado_en(*st.renderer, *frame, *caja_over);
        } else {
          tr.tocado(*st.renderer, *frame);
        }
      } else if constexpr (requires { tr.tocado(*st.renderer, *frame); }) {
        tr.tocado(*st.renderer, *frame);
      }
    }
  }
  if (stats) {
    s.gpu_us = detail::us_desde(t);
    t = ahora();
  }

  // B30–B31. The window shows this scene alone when it was rendered and no
  // GPU pass drew over it.
  if (frame) {
    timing_primer_present();
    notificar_present(*st.window);
    tr.presentar(*st.surface, std::move(*frame), *st.gpu);
    perf::PRESENTADOS.fetch_add(1, std::memory_order_relaxed);
    st.en_pantalla = HuellaPrevia{rendido && !pases && huella.has_value(), huella.value_or(0), ancho, alto, escala};
  }
  if (stats) {
    s.present_us = detail::us_desde(t);
    s.total_us = detail::us_desde(t_inicio) - s.acquire_us;
    s.eventos_us = perf::tomar_otros();
    s.nodos = montado.nodes.size();
    std::tie(s.asignaciones, s.bytes) = detail::Asignado{}.desde(a_inicio);
    if constexpr (requires { st.repaint_cache->aciertos; }) {
      s.boundary_hits = st.repaint_cache->aciertos;
      s.boundary_miss = st.repaint_cache->fallos;
    }
    perf::sellar_fin();
    perf::submit(s);
  }
  (void)modo_vsync_activo();

  // B32–B35: the next frame while anything runs; what the next frame and
  // input handling read.
  const bool animando = animando_tam || animando_nodos || animando_heroes;
  if (animando || ripple_activo) st.window->request_redraw();
  st.ultimo_cuadro =
      UltimoCuadro{ancho, alto, animando, ripple_activo, overlay.has_value(), static_cast<std::uint8_t>(pases ? 1 : 0)};
  geometria::publicar_de(montado, *layout);
  st.cache_render.emplace(RenderCache<Msg>{destino, std::move(overlay), std::move(montado), std::move(*layout)});
  modal::tras_cuadro(st);
  push_a11y_tree(rt);

  // B37: the wheel deltas parked while there was no cache.
  input::entregar_rueda_pendiente(rt);
}

}  // namespace fendrix_ui::eventloop::redraw
