#pragma once
// fendrix_ui::Runtime — the event loop's application handler — and
// fendrix_ui::RuntimeState, everything that lives only while the main
// window exists.
//
// The runtime is generic over the application A (app.hpp) and over a traits
// type T that names its neighbours and makes them:
//   types   Hal, Surface, Renderer, Scene, OverlayCompositor, BlurCompositor,
//           ColorFilterCompositor, ScratchOver, Typesetter, LayoutTree,
//           AnimRegistry, SizeAnimRegistry,
//           HeroRegistry, A11yAdapter, RippleRegistry, RepaintCache,
//           DetectorBoundaries (the last nine default-constructible)
//   calls   crear_hal(native) → expected<Hal, text>
//           crear_surface(hal, native) → expected<Surface, text>
//           crear_renderer(hal) → expected<Renderer, text>
//           crear_overlay(hal), crear_blur(hal), crear_filtro(hal)
//           crear_typesetter()
//           crear_a11y(shared window, ManejadoresA11y) → A11yAdapter,
//             which answers update_if_active(build) (eventloop/accesibilidad.hpp)
//           copiar(text)   the copy shortcut's clipboard
// (traits.hpp holds the production traits; tests/kit the scripted ones).
//
// States, as facts:
//   1. not started: no state, no parked model → the first resume: running.
//   2. running: a state (window, GPU, model) → a suspension: suspended (the
//      model parked in modelo_dormido); the loop's end: ended.
//   3. suspended: no state → a resume: running again around the same model,
//      without init; the loop's end: ended.
//   4. A resume while a state exists does nothing.
//   5. Messages that come while there is no state are dropped.
//   6. The state's model slot is empty only while update runs.
//   7. Dropping the state releases its fields in the order of the table in
//      RuntimeState (window first, the held key last).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_compositor/render/memo.hpp"
#include "fendrix_compositor/render/retenido.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/eventloop/accesibilidad.hpp"
#include "fendrix_ui/eventloop/eventloop.hpp"
#include "fendrix_ui/eventloop/input.hpp"
#include "fendrix_ui/eventloop/ventana.hpp"
#include "fendrix_ui/eventloop/perf.hpp"
#include "fendrix_ui/eventloop/recuperacion.hpp"
#include "fendrix_ui/eventloop/redraw.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"
#include "fendrix_ui/eventloop/secundaria.hpp"
#include "fendrix_ui/eventloop/teclado.hpp"
#include "fendrix_ui/eventloop/vigia.hpp"
#include "fendrix_ui/handle.hpp"
#include "fendrix_ui/identidad.hpp"
#include "fendrix_ui/native_window.hpp"
#include "fendrix_ui/records.hpp"
#include "platform_base/overloaded.hpp"
#include "platform_base/stop.hpp"
#include "platform_window/event_loop.hpp"

namespace fendrix_ui {

inline constexpr const char* kTituloVentana = "velmor · canvas (fendrix)";
inline constexpr std::uint32_t kAnchoVentana = 1200, kAltoVentana = 860;  // logical pixels

// The accessibility bridge's three handlers, each posting through its own
// clone of the proxy.
struct ManejadoresA11y {
  std::function<void()> arbol_pedido;
  std::function<void(EventoA11y::Accion)> accion;
  std::function<void()> desactivado;
};

template <App A, class T>
class RuntimeState {
 public:
  using Model = typename A::Model;
  using Msg = typename A::Msg;

  // Resource fields, in the order they are released.
  std::shared_ptr<platform_window::Window> window;        // 1
  std::optional<typename T::Hal> gpu;                     // 2
  std::optional<typename T::Surface> surface;             // 3
  std::optional<typename T::Renderer> renderer;           // 4
  std::optional<typename T::Scene> scene;                 // 5
  std::optional<typename T::OverlayCompositor> overlay;   // 6
  std::optional<typename T::ScratchOver> scratch_over;    // 7
  std::vector<float> coords_previas;                      // 8
  std::optional<typename T::BlurCompositor> blur;         // 9
  std::optional<typename T::ColorFilterCompositor> filtro;  // 10
  std::optional<Model> model;                             // 11
  std::optional<typename T::Typesetter> typesetter;       // 12
  std::optional<typename T::LayoutTree> layout_main;      // 13
  std::optional<typename T::LayoutTree> layout_overlay;   // 14
  std::optional<fendrix_compositor::render::retenido::RetainedLayout> retenido;  // 15
  std::optional<fendrix_compositor::render::memo::MemoRegistry<Msg>> memo;      // 16
  std::optional<RenderCache<Msg>> cache_render;           // 17
  std::optional<fendrix_compositor::render::montaje::Mounted<Msg>> montado_reciclado;  // 18
  std::optional<fendrix_layout::ComputedLayout> layout_reciclado;     // 19
  std::optional<DragState<Msg>> arrastre;                 // 20
  std::optional<typename T::AnimRegistry> anims;          // 21
  std::optional<typename T::SizeAnimRegistry> size_anims;  // 22
  std::optional<typename T::HeroRegistry> heroes;         // 23
  std::optional<typename T::A11yAdapter> a11y;            // 24
  std::optional<typename T::RippleRegistry> ripples;      // 25
  std::optional<typename T::RepaintCache> repaint_cache;  // 26
  std::optional<typename T::DetectorBoundaries> detector;  // 27
  std::optional<PendingLongPress<Msg>> pulsacion_larga;   // 28
  std::optional<ToquePendiente<Msg>> toque_pendiente;     // 29
  std::optional<ToquePendiente<Msg>> toque_derecho;       // 30
  std::optional<TeclaRepetida> repeticion;                // 31

  // Plain fields.
  std::optional<std::uint64_t> foco;
  // The focus kept aside while a dialog is open, given back when it closes.
  std::optional<std::optional<std::uint64_t>> foco_antes_del_dialogo;
  // The focusable node the application marked focused in the last frame.
  std::optional<std::uint64_t> foco_marcado;
  // The main window has the keyboard focus (what an assistive technology
  // reads as the active window).
  bool ventana_activa = false;
  double puntero_x = 0.0, puntero_y = 0.0;  // layout units
  std::optional<std::size_t> bajo_puntero;
  // Where the enter/leave containers were last compared (the pointer of the
  // last move that had a hit cache): a move without one changes nothing, so
  // the next move with one still sees the containers the pointer left.
  std::optional<std::pair<float, float>> regiones_en;
  fendrix_entrada::Modifiers modificadores;
  std::optional<SeleccionTexto> seleccion;
  std::optional<std::pair<float, float>> rueda_pendiente;
  std::optional<UltimoToque> ultimo_toque;
  std::optional<platform_window::CursorKind> cursor_forzado;  // imposed by a drag
  bool arrastre_entregado = false;                             // its files went to the desktop
  std::optional<file_drop::Puente> puente;
  bool repeticion_nativa = false;
  UltimoCuadro ultimo_cuadro;
  HuellaPrevia huella_previa;
  // The scene the window shows, when it shows exactly one (no GPU pass drew
  // over it): a full frame whose scene is this one at this size presents
  // nothing.
  HuellaPrevia en_pantalla;
  std::uint32_t fallos_acquire = 0;
  bool gpu_perdida = false;
  eventloop::recuperacion::Recuperacion recuperacion;
  std::pair<std::uint32_t, std::uint32_t> tam_scratch{0, 0};  // of scratch_over
  std::optional<std::uint64_t> huella_over;                   // of the scene last rendered into it
  std::array<std::uint64_t, 6> tramos_previos{};              // diagnostics only

  RuntimeState() = default;
  RuntimeState(const RuntimeState&) = delete;
  RuntimeState& operator=(const RuntimeState&) = delete;
  ~RuntimeState() { soltar(); }

  // Releases every resource field in the table's order.
  void soltar() {
    window.reset();
    gpu.reset();
    surface.reset();
    renderer.reset();
    scene.reset();
    overlay.reset();
    scratch_over.reset();
    coords_previas = {};
    blur.reset();
    filtro.reset();
    model.reset();
    typesetter.reset();
    layout_main.reset();
    layout_overlay.reset();
    retenido.reset();
    memo.reset();
    cache_render.reset();
    montado_reciclado.reset();
    layout_reciclado.reset();
    arrastre.reset();
    anims.reset();
    size_anims.reset();
    heroes.reset();
    a11y.reset();
    ripples.reset();
    repaint_cache.reset();
    detector.reset();
    pulsacion_larga.reset();
    toque_pendiente.reset();
    toque_derecho.reset();
    repeticion.reset();
  }

  // The rendered frame is stale: its trees move to the spare slots for the
  // next mount to reuse, the overlay's are dropped.
  void invalidar_render() {
    if (!cache_render) return;
    RenderCache<Msg> cache = std::move(*cache_render);
    cache_render.reset();
    montado_reciclado = std::move(cache.montado);
    layout_reciclado = std::move(cache.layout);
  }
};

template <App A, class T>
class Runtime final : public platform_window::ApplicationHandler<UserEvent<typename A::Msg>> {
 public:
  using Model = typename A::Model;
  using Msg = typename A::Msg;
  using State = RuntimeState<A, T>;
  using Evento = UserEvent<Msg>;

  Runtime(A& app, T& traits, Handle<Msg> h) : handle(std::move(h)), app_(app), traits_(traits) {}

  // Declared in reverse, so that C++ drops the handle, then the state, the
  // secondary windows and the parked model.
  std::optional<std::uint64_t> toque_activo;
  std::optional<Model> modelo_dormido;
  std::vector<SecondaryState<T, Msg>> secundarias;  // in opening order
  std::optional<State> state;
  Handle<Msg> handle;

  // The update threshold for init and messages (FENDRIX_UI_SLOW_MS).
  double umbral_update = eventloop::vigia::umbral_ms();

  A& app() { return app_; }
  T& traits() { return traits_; }

  void resumed(platform_window::ActiveLoop& loop) override {
    if (state) return;
    eventloop::timing_hito("resumed:entrada");
    platform_window::WindowAttributes attrs;
    attrs.title = identidad().titulo;
    attrs.logical_width = identidad().ancho;
    attrs.logical_height = identidad().alto;
    attrs.visible = false;
    auto creada = loop.create_window(attrs);
    if (!creada) platform_base::stop("create window: " + creada.error());
    std::shared_ptr<platform_window::Window> window = std::move(*creada);

    if (handle.tipo() == Handle<Msg>::Tipo::SinLoop)
      platform_base::stop("internal error: entered unreachable code: resumed sin event loop real");
    if (handle.tipo() == Handle<Msg>::Tipo::Lifteado)
      platform_base::stop("internal error: entered unreachable code: el runtime nunca corre con un handle lifteado");

    if (window->is_visible())
      platform_base::stop("the accessibility adapter must be created before the window is first shown");
    auto a11y = traits_.crear_a11y(window, manejadores_a11y(window->id()));
    window->set_visible(true);

    eventloop::timing_hito("resumed:antes-de-Hal");
    auto nativa = std::make_shared<VentanaNativa>(window);
    auto gpu = traits_.crear_hal(nativa);
    if (!gpu) platform_base::stop("hal: " + gpu.error());
    eventloop::timing_hito("resumed:Hal-listo");
    auto surface = traits_.crear_surface(*gpu, nativa);
    if (!surface) platform_base::stop("surface: " + surface.error());
    auto renderer = traits_.crear_renderer(*gpu);
    if (!renderer) platform_base::stop("renderer: " + renderer.error());
    eventloop::timing_hito("resumed:renderer-listo");

    State& st = state.emplace();
    st.window = window;
    st.gpu.emplace(std::move(*gpu));
    st.surface.emplace(std::move(*surface));
    st.renderer.emplace(std::move(*renderer));
    st.overlay.emplace(traits_.crear_overlay(*st.gpu));
    st.blur.emplace(traits_.crear_blur(*st.gpu));
    st.filtro.emplace(traits_.crear_filtro(*st.gpu));
    st.typesetter.emplace(traits_.crear_typesetter());
    window->request_redraw();
    st.scene.emplace();
    st.a11y.emplace(std::move(a11y));

    if (modelo_dormido) {
      st.model = std::move(modelo_dormido);
      modelo_dormido.reset();
    } else {
      const eventloop::Instante t0 = eventloop::ahora();
      st.model.emplace(app_.init(handle));
      const double ms = eventloop::duracion_ms(eventloop::ahora() - t0);
      if (umbral_update > 0.0 && ms >= umbral_update)
        fendrix_hal::aviso::escribir(
            "fendrix: init tardó {:.0f} ms antes del primer cuadro — corre DENTRO de `resumed`, con la ventana ya "
            "creada, así que eso es la ventana congelada (ver COMPUTO-FUERA-DEL-HILO-UI.md)",
            ms);
    }

    st.layout_main.emplace();
    st.layout_overlay.emplace();
    st.anims.emplace();
    st.size_anims.emplace();
    st.heroes.emplace();
    st.ripples.emplace();
    st.repaint_cache.emplace();
    if (eventloop::perf::boundary_hint()) st.detector.emplace();
    st.memo.emplace();
  }

  void suspended(platform_window::ActiveLoop&) override {
    if (state) {
      modelo_dormido = std::move(state->model);
      state.reset();
    }
    secundarias.clear();
    toque_activo.reset();
  }

  void window_event(platform_window::ActiveLoop& loop, platform_window::WindowId id,
                    platform_window::WindowEvent event) override {
    const bool redraw = std::holds_alternative<platform_window::RedrawRequested>(event);
    std::optional<eventloop::perf::CronometroOtros> cronometro;
    if (!redraw && eventloop::perf::interval()) cronometro.emplace();
    if (const auto i = eventloop::secundaria::indice(*this, id)) {
      handle_secondary_event(loop, *i, std::move(event));
      return;
    }
    // Events of windows no longer known are the main window's.
    if (state && state->window && std::holds_alternative<platform_window::Resized>(event))
      eventloop::recuperacion::ventana_cambio(*state, *state->window);
    if (const auto* t = std::get_if<platform_window::Touch>(&event)) {
      for (const auto& e : eventloop::input::emular_toque(toque_activo, *t))
        eventloop::input::handle_primary_window_event(*this, loop, e);
    } else if (redraw) {
      if (!state) return;
      if (!eventloop::recuperacion::cuadro_permitido(*state)) {
      } else if (al_redibujar_) {
        al_redibujar_(*this);
      } else {
        eventloop::redraw::handle_redraw(*this);
      }
      if (state && eventloop::recuperacion::intento_debido(*state, eventloop::ahora())) rebuild_gpu_after_device_loss();
    } else {
      eventloop::input::handle_primary_window_event(*this, loop, event);
    }
  }

  void user_event(platform_window::ActiveLoop& loop, Evento evento) override {
    std::optional<eventloop::perf::CronometroOtros> cronometro;
    if (eventloop::perf::interval()) cronometro.emplace();
    std::visit(platform_base::Overloaded{
                   [&](typename Evento::Msg& m) { dispatch_model(std::move(m.msg)); },
                   [&](typename Evento::Exit&) { loop.exit(); },
                   [&](typename Evento::Minimize& m) {
                     if (state) state->window->set_minimized(m.minimizar);
                   },
                   [&](typename Evento::Fullscreen& f) {
                     if (state) state->window->set_fullscreen(f.pantalla_completa);
                   },
                   [&](typename Evento::PickFile& p) { p.respuesta.set_value(std::nullopt); },
                   [&](typename Evento::A11y& a) { eventloop::a11y_rt::manejar(*this, a.evento); },
                   [&](typename Evento::OpenWindow& o) { eventloop::secundaria::abrir(*this, loop, o); },
                   [&](typename Evento::CloseWindow& c) { eventloop::secundaria::cerrar(*this, c.clave); },
                   // Wake only woke the loop, and Text is discarded.
                   [&](auto&) {},
               },
               evento.que);
  }

  void about_to_wait(platform_window::ActiveLoop& loop) override {
    std::optional<eventloop::perf::CronometroOtros> cronometro;
    if (eventloop::perf::interval()) cronometro.emplace();
    eventloop::teclado::about_to_wait(*this, loop);
  }

  // The key path of the main window (eventloop/teclado.hpp).
  void handle_keyboard_input(const platform_window::KeyEvent& e) { eventloop::teclado::handle_keyboard_input(*this, e); }

  // Rebuilds the GPU stack in place after a lost device (recuperacion.hpp).
  void rebuild_gpu_after_device_loss() { eventloop::recuperacion::reconstruir(*this); }

  // The one entry of a message into the model.
  void dispatch_model(Msg msg, std::source_location sitio = std::source_location::current()) {
    if (!state) return;
    if (!state->model) platform_base::stop("model");
    Model m = std::move(*state->model);
    state->model.reset();
    state->model.emplace(eventloop::vigia::detail::aplicar_update_con(umbral_update, app_, std::move(m),
                                                                      std::move(msg), handle, sitio));
    // What is on screen is still right: the last frame and its hit cache stand.
    if (!app::cambio_visible(app_, *state->model)) return;
    state->invalidar_render();
    state->window->request_redraw();
  }

  // The pointer buttons (eventloop/puntero.hpp).
  void handle_left_press() { eventloop::input::handle_left_press(*this); }
  void handle_left_release() { eventloop::input::handle_left_release(*this); }
  void handle_right_press() { eventloop::input::handle_right_press(*this); }
  void handle_right_release() { eventloop::input::handle_right_release(*this); }
  void handle_middle_press() { eventloop::input::handle_middle_press(*this); }
  // A secondary window's events, frame and messages (eventloop/secundaria.hpp).
  void handle_secondary_event(platform_window::ActiveLoop&, std::size_t i, platform_window::WindowEvent event) {
    eventloop::secundaria::evento(*this, i, event);
  }
  void render_secondary(std::size_t i) { eventloop::secundaria::render(*this, i); }
  void dispatch_and_render_secondary(std::size_t i, Msg msg) {
    eventloop::secundaria::despachar_y_render(*this, i, std::move(msg));
  }

  // The wheel step over the last frame's trees (eventloop/input.hpp).
  void process_wheel(float dx, float dy) { eventloop::input::process_wheel(*this, dx, dy); }

  // Replaces what a redraw request of the main window runs (the frame
  // pipeline), for tests.
  void al_redibujar(std::function<void(Runtime&)> f) { al_redibujar_ = std::move(f); }

  // Told of every focus change, for tests.
  void al_enfocar(std::function<void(std::optional<std::uint64_t>)> f) { al_enfocar_ = std::move(f); }
  void foco_movido() {
    if (al_enfocar_ && state) al_enfocar_(state->foco);
  }

 private:
  // Each handler posts through its own clone of the proxy.
  ManejadoresA11y manejadores_a11y(platform_window::WindowId id) const {
    auto poster = [id, h = handle](auto que) { h.post_evento(Evento{typename Evento::A11y{EventoA11y{id, que}}}); };
    return ManejadoresA11y{
        [poster] { poster(EventoA11y::ArbolPedido{}); },
        [poster](EventoA11y::Accion a) { poster(std::move(a)); },
        [poster] { poster(EventoA11y::Desactivado{}); },
    };
  }

  A& app_;
  T& traits_;
  std::function<void(Runtime&)> al_redibujar_;
  std::function<void(std::optional<std::uint64_t>)> al_enfocar_;
};

}  // namespace fendrix_ui
