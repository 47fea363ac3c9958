/*
 * Replaces the runtime's GPU stack, application and clock with scripted ones, so that a test can
 * check a whole run as a sequence of text lines. `TraitsKit` makes the resources, and the `Rastro`
 * inside them puts their creation and release in the same log as the GPU calls. The queues of
 * `GuionGpu` are consumed from the front by the call they govern, so an answer has to be queued
 * before that call happens. `AppGuion` forwards to optional hooks and falls back to an empty view
 * or to no message. Text layout and the view tree are the real ones.
 */
#pragma once
// Scripted fakes of the runtime's neighbours, for headless tests on the
// window layer's fake back end.
//
//   Registro        one ordered log shared by every fake (thread-safe)
//   Rastro          a move-only token: logs "crea X#n" when made and
//                   "suelta X#n" when the last owner drops it
//   GuionGpu        what creation, acquisitions and renders answer
//   TraitsKit       the GPU stack, compositors, typesetter and accessibility
//                   adapter of the runtime, all logging
//   A11yGrabador    records its window's visibility at creation; the real
//                   adapter over the recording back end `TraitsKit::a11y`
//   AppGuion        a scripted application: counts views, logs messages,
//                   runs hooks at init and update
//   RelojKit        the back end's clock plus a shift the application adds
//                   (so init or update can "take" time)

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fendrix_ui/app.hpp"
#include "fendrix_ui/handle.hpp"
#include "fendrix_compositor/anim.hpp"
#include "fendrix_compositor/hero.hpp"
#include "fendrix_compositor/render/filtros.hpp"
#include "fendrix_compositor/ripple.hpp"
#include "fendrix_hal/surface.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_ui/puente_a11y.hpp"
#include "fendrix_ui/runtime.hpp"
#include "platform_accessibility/recording.hpp"
#include "platform_vector_scene/scene.hpp"
#include "platform_base/stop.hpp"
#include "platform_window/fake.hpp"

namespace fendrix_ui::kit {

class Registro {
 public:
  void anotar(std::string s) {
    std::lock_guard l(m_);
    lineas_.push_back(std::move(s));
  }
  std::vector<std::string> lineas() const {
    // Copying under the lock hands the caller a snapshot. A reference would be read without the
    // lock while another thread appends, and would dangle when the vector grows.
    std::lock_guard l(m_);
    return lineas_;
  }
  // The lines that start with `prefijo`, in order.
  std::vector<std::string> con(std::string_view prefijo) const {
    std::vector<std::string> out;
    // The range is the snapshot from `lineas`, complete before the loop starts, so the filtering
    // blocks no writer.
    for (const std::string& s : lineas())
      if (s.starts_with(prefijo)) out.push_back(s);
    return out;
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lineas_;
};

class Rastro {
 public:
  // Holds no log, so a token made this way reports neither its creation nor its release.
  Rastro() = default;
  Rastro(std::shared_ptr<Registro> log, std::string nombre) : log_(std::move(log)), nombre_(std::move(nombre)) {
    // Uses the member because the parameter has already been moved from. The log must not be null
    // here.
    log_->anotar("crea " + nombre_);
  }
  // A moved-from `shared_ptr` is null, so the source later dies silently and the one "suelta" line
  // comes from the last holder. Declaring the moves also suppresses the copies, which would report
  // the same release twice.
  Rastro(Rastro&& o) noexcept : log_(std::move(o.log_)), nombre_(std::move(o.nombre_)) {}
  Rastro& operator=(Rastro&& o) noexcept {
    // On a self-move, `soltar` would log the release of a token still in use and then lose its
    // log.
    if (this != &o) {
      // The old token is reported before the new one is taken over. Assigning a fresh scratch#2
      // over scratch#1 therefore logs "crea scratch#2" first, then "suelta scratch#1".
      soltar();
      log_ = std::move(o.log_);
      nombre_ = std::move(o.nombre_);
    }
    return *this;
  }
  ~Rastro() { soltar(); }
  const std::string& nombre() const { return nombre_; }

 private:
  void soltar() {
    if (log_) log_->anotar("suelta " + nombre_);
    // Clearing the pointer turns a second call into a no-op, which the destructor relies on after
    // an assignment.
    log_.reset();
  }
  std::shared_ptr<Registro> log_;
  std::string nombre_;
};

struct GuionGpu {
  std::optional<std::string> fallo_hal, fallo_surface, fallo_renderer;
  // One entry per acquisition / render, in order; past the end: success.
  std::deque<std::optional<fendrix_hal::SurfaceError>> acquires;
  // An empty entry is a scripted success: with {nullopt, "x"} the first render succeeds, the
  // second fails with "x" and later ones succeed.
  std::deque<std::optional<std::string>> renders;
  std::deque<std::optional<std::string>> renders_over;  // of the over scratch
  // One entry per GPU rebuild, in order; past the end: fallo_recrear, else success.
  std::deque<std::optional<std::string>> recreaciones;
  // Consulted once `recreaciones` has run out; a queued entry, even an empty one, takes its place.
  std::optional<std::string> fallo_recrear;
  // Whether the renderer says the frame's target still holds its last render.
  bool conserva = false;
  // The fingerprint of every scene (the kit paints nothing into them).
  std::uint64_t huella = 42;
};

struct FrameFalso {
  int n = 0;
  double scale = 1.0;
};
struct EncoderFalso {};

struct HalFalso {
  Rastro rastro;
};

// Its zero sides become 1; any use after soltar_vk_surface stops the process.
struct SurfaceFalsa {
  Rastro rastro;
  std::shared_ptr<Registro> log;
  std::uint32_t ancho = 1, alto = 1;
  bool sin_vk = false;
  void resize(std::uint32_t w, std::uint32_t h) {
    vivo();
    ancho = w == 0 ? 1 : w;
    alto = h == 0 ? 1 : h;
    // Logs the sizes after the zeros were raised, so resize(0, 600) reads "resize 1x600".
    log->anotar("resize " + std::to_string(ancho) + "x" + std::to_string(alto));
  }
  void soltar_vk_surface() {
    // Checked before the flag is set, so releasing the surface twice also stops the process.
    vivo();
    sin_vk = true;
    log->anotar("soltar_vk " + rastro.nombre());
  }
  void vivo() const {
    if (sin_vk) platform_base::stop("surface used after soltar_vk_surface");
  }
};

struct ScratchFalsa {
  Rastro rastro;
};

struct RendererFalso {
  Rastro rastro;
};
struct CompositorFalso {
  Rastro rastro;
};

// The real adapter over the recording back end of TraitsKit::a11y.
struct A11yGrabador {
  // Declared first and therefore destroyed last: the "suelta a11y" line appears once `puente` is
  // already gone.
  Rastro rastro;
  bool ventana_visible = false;  // at creation
  PuenteA11y puente;
  template <class F>
  bool update_if_active(F&& build) {
    return puente.update_if_active(std::forward<F>(build));
  }
  bool ofrecer_tecla(const platform_accessibility::KeyOffer& k) { return puente.ofrecer_tecla(k); }
};

// The tag makes each use a type of its own, so the empty `RepaintCache` and `DetectorBoundaries`
// cannot be passed for one another.
template <class Tag>
struct RegistroVacio {};

class TraitsKit {
 public:
  using Hal = HalFalso;
  using Surface = SurfaceFalsa;
  using Renderer = RendererFalso;
  using Scene = platform_vector_scene::Scene;
  using OverlayCompositor = CompositorFalso;
  using BlurCompositor = CompositorFalso;
  using ColorFilterCompositor = CompositorFalso;
  using ScratchOver = ScratchFalsa;
  using Typesetter = fendrix_text::Typesetter;
  using LayoutTree = fendrix_layout::LayoutTree;
  using AnimRegistry = fendrix_compositor::anim::AnimRegistry;
  using SizeAnimRegistry = fendrix_compositor::anim::SizeAnimRegistry;
  using HeroRegistry = fendrix_compositor::hero::HeroRegistry;
  using RippleRegistry = fendrix_compositor::ripple::RippleRegistry;
  using RepaintCache = RegistroVacio<struct RepaintTag>;
  using DetectorBoundaries = RegistroVacio<struct DetectorTag>;
  using A11yAdapter = A11yGrabador;

  explicit TraitsKit(std::shared_ptr<Registro> log) : log(std::move(log)) {}

  std::shared_ptr<Registro> log;
  GuionGpu guion;
  // What the accessibility bridge saw; inactive until a test switches it on.
  std::shared_ptr<platform_accessibility::Recording> a11y = std::make_shared<platform_accessibility::Recording>();
  std::vector<eventloop::Instante> recreadas;  // when each GPU rebuild asked for a context

  std::expected<Hal, std::string> crear_hal(std::shared_ptr<platform_gpu::NativeWindow> w) {
    // Logged ahead of the scripted failure, so a failed attempt leaves its line too.
    // `crear_surface` and `crear_renderer` fail without writing any.
    log->anotar("crear_hal " + tam(*w));
    if (guion.fallo_hal) return std::unexpected(*guion.fallo_hal);
    // The counter moves on success alone, and `recrear_hal` shares it: after a start with hal#1,
    // the first successful rebuild makes hal#2, however many attempts failed in between.
    return Hal{Rastro(log, "hal#" + std::to_string(++n_hal_))};
  }
  std::expected<Surface, std::string> crear_surface(const Hal&, std::shared_ptr<platform_gpu::NativeWindow> w) {
    if (guion.fallo_surface) return std::unexpected(*guion.fallo_surface);
    const auto [ancho, alto] = w->inner_size();
    // Applies the same minimum of 1 as `SurfaceFalsa::resize`, so a window of zero size starts
    // with a surface of 1x1.
    return Surface{Rastro(log, "surface#" + std::to_string(++n_surface_)), log, ancho == 0 ? 1 : ancho,
                   alto == 0 ? 1 : alto};
  }
  std::expected<Renderer, std::string> crear_renderer(const Hal&) {
    if (guion.fallo_renderer) return std::unexpected(*guion.fallo_renderer);
    return Renderer{Rastro(log, "renderer")};
  }
  void soltar_vk(Surface& s) { s.soltar_vk_surface(); }
  std::expected<std::pair<Hal, Surface>, std::string> recrear_hal(std::shared_ptr<platform_gpu::NativeWindow> w) {
    log->anotar("recrear_hal " + tam(*w));
    // Taken before the outcome is decided, so failed attempts are recorded as well and a test can
    // measure the wait between retries.
    recreadas.push_back(eventloop::ahora());
    std::optional<std::string> fallo = guion.fallo_recrear;
    if (!guion.recreaciones.empty()) {
      // Overrides the default even when the entry is empty. With `fallo_recrear` "x" and one
      // nullopt queued, the first rebuild succeeds and the second fails with "x".
      fallo = std::move(guion.recreaciones.front());
      guion.recreaciones.pop_front();
    }
    if (fallo) return std::unexpected(*fallo);
    Hal hal{Rastro(log, "hal#" + std::to_string(++n_hal_))};
    // Going through `crear_surface` lets `fallo_surface` fail a rebuild too. The new `hal` is then
    // destroyed on return, which logs its release right after its creation.
    auto s = crear_surface(hal, std::move(w));
    if (!s) return std::unexpected(s.error());
    return std::pair{std::move(hal), std::move(*s)};
  }
  CompositorFalso crear_overlay(const Hal&) { return {Rastro(log, "overlay")}; }
  CompositorFalso crear_blur(const Hal&) { return {Rastro(log, "blur")}; }
  CompositorFalso crear_filtro(const Hal&) { return {Rastro(log, "filtro")}; }
  // One typesetter for every run of a test binary: loading fonts is the slow part.
  fendrix_text::Typesetter crear_typesetter() { return fendrix_text::Typesetter::create(); }
  A11yGrabador crear_a11y(const std::shared_ptr<platform_window::Window>& w, const ManejadoresA11y& m) {
    // The token is made before the bridge, so "crea a11y" precedes anything logged while the
    // bridge is built. The visibility is part of the name and shows again in the release line.
    Rastro r(log, std::string("a11y visible=") + (w->is_visible() ? "1" : "0"));
    const bool visible = w->is_visible();
    return A11yGrabador{std::move(r), visible, PuenteA11y(w, m, platform_accessibility::recording_backend(a11y))};
  }

  void copiar(std::string_view texto) { log->anotar("portapapeles " + std::string(texto)); }

  // The frame's GPU work, logged.
  using Frame = FrameFalso;
  using Encoder = EncoderFalso;
  std::expected<Frame, fendrix_hal::SurfaceError> adquirir(Surface& s) {
    // Runs before the log line, so an acquisition on a released surface stops the process without
    // leaving "acquire" behind.
    s.vivo();
    log->anotar("acquire");
    if (!guion.acquires.empty()) {
      auto r = std::move(guion.acquires.front());
      guion.acquires.pop_front();
      // An empty entry stands for success and falls through to a normal frame.
      if (r) return std::unexpected(*r);
    }
    // Numbers start at 1 and count successful acquisitions; a failed one uses no number.
    return Frame{++n_frame_, 1.0};
  }
  std::pair<std::uint32_t, std::uint32_t> tam_surface(const Surface& s) const { return {s.ancho, s.alto}; }
  std::optional<std::string> renderizar(Renderer&, const Hal&, const Scene&, const Frame&,
                                        platform_vector_scene::Color base, bool capa_overlay) {
    // Only the alpha is looked at: exactly 0 is logged as "transparente", and any other base as
    // "negro" whatever its colour.
    log->anotar(std::string(capa_overlay ? "render overlay" : "render") + (base.a == 0.0f ? " transparente" : " negro"));
    if (guion.renders.empty()) return std::nullopt;
    auto r = std::move(guion.renders.front());
    guion.renders.pop_front();
    // Here an empty optional means success and a string is the error, the reverse of what an empty
    // result usually suggests.
    return r;
  }
  void presentar(Surface&, Frame, const Hal&) { log->anotar("present"); }
  bool conserva(Renderer&, const Frame&) const { return guion.conserva; }
  void tocado(Renderer&, const Frame&) { log->anotar("tocado"); }
  void tocado_en(Renderer&, const Frame&, fendrix_hal::PixelRect r) {
    log->anotar(fmt::format("tocado en ({},{},{},{})", r.x, r.y, r.width, r.height));
  }
  template <class M>
  void pintar(Scene&, const fendrix_compositor::render::montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout&,
              Typesetter&, std::optional<std::size_t> hover, std::optional<std::size_t>, RepaintCache*) {
    // Logs the node count and whether some node is hovered, not which one, so a change of hover
    // between two nodes gives the same line.
    log->anotar("pintar " + std::to_string(m.nodes.size()) + (hover ? " hover" : ""));
  }
  template <class M>
  void pintar_rango(Scene&, const fendrix_compositor::render::montaje::Mounted<M>&, const fendrix_layout::ComputedLayout&,
                    Typesetter&, std::size_t start, std::size_t end) {
    log->anotar("pintar rango " + std::to_string(start) + ".." + std::to_string(end));
  }
  std::optional<std::uint64_t> huella(const Scene&) const { return guion.huella; }
  Encoder crear_encoder(const Hal&, const char* etiqueta = nullptr) {
    // An encoder without a label leaves no trace; its "submit" line still appears.
    if (etiqueta) log->anotar(std::string("encoder ") + etiqueta);
    return {};
  }
  void enviar(const Hal&, Encoder) { log->anotar("submit"); }
  void blur(BlurCompositor&, const Hal&, Encoder&, const Frame&, fendrix_hal::PixelRect, float) { log->anotar("blur"); }
  void filtro(BlurCompositor&, ColorFilterCompositor&, const Hal&, Encoder&, const Frame&,
              const fendrix_compositor::render::pintado::FilterPass&) {
    log->anotar("filtro");
  }
  template <class M>
  bool pintar_gpu(const fendrix_compositor::render::montaje::Mounted<M>& m, const fendrix_layout::ComputedLayout&,
                  const Hal&, Encoder&, const Frame&, bool capa_overlay) {
    // Looks for nodes that carry a GPU painter without calling it. The result is true when at
    // least one has it, and only then is a line logged.
    bool alguno = false;
    for (const auto& n : m.nodes) alguno |= static_cast<bool>(n.rare().gpu_painter);
    if (alguno) log->anotar(capa_overlay ? "gpu en capa overlay" : "gpu");
    return alguno;
  }
  void componer_overlay(OverlayCompositor&, const Hal&, Encoder&, const Frame&) { log->anotar("composite overlay"); }
  ScratchFalsa crear_scratch(const Hal&, std::uint32_t w, std::uint32_t h) {
    // The size is part of the token's name, so the release line and the later render and composite
    // lines show it as well.
    return {Rastro(log, "scratch#" + std::to_string(++n_scratch_) + " " + std::to_string(w) + "x" + std::to_string(h))};
  }
  std::optional<std::string> renderizar_scratch(Renderer&, const Hal&, const Scene&, const ScratchFalsa& s,
                                                std::uint32_t, std::uint32_t, double escala) {
    // The scale is added only when it is not 1: a scratch of 144x96 at 1.5 gives "render over
    // scratch#1 144x96 a 1.5".
    log->anotar("render over " + s.rastro.nombre() + (escala != 1.0 ? fmt::format(" a {}", escala) : ""));
    if (guion.renders_over.empty()) return std::nullopt;
    auto r = std::move(guion.renders_over.front());
    guion.renders_over.pop_front();
    return r;
  }
  void componer_rect(OverlayCompositor&, const Hal&, Encoder&, const Frame&, const ScratchFalsa& s,
                     fendrix_hal::PixelRect r, std::uint32_t, std::uint32_t) {
    log->anotar(fmt::format("composite over {} en ({},{},{},{})", s.rastro.nombre(), r.x, r.y, r.width, r.height));
  }

 private:
  static std::string tam(const platform_gpu::NativeWindow& w) {
    const auto [a, b] = w.inner_size();
    return std::to_string(a) + "x" + std::to_string(b);
  }
  int n_hal_ = 0, n_surface_ = 0, n_frame_ = 0, n_scratch_ = 0;
};

class RelojKit final : public eventloop::Reloj {
 public:
  // Keeps a reference, so the loop has to outlive the clock.
  explicit RelojKit(const platform_window::ActiveLoop& loop) : loop_(loop) {}
  // `extra` shifts just what this clock answers; the back end's own time, by which events are
  // scheduled, stays where it was.
  eventloop::Instante ahora() const override { return loop_.now() + extra; }
  std::chrono::nanoseconds extra{0};

 private:
  const platform_window::ActiveLoop& loop_;
};

struct ModeloGuion {
  int valor = 0;
  Rastro rastro;
  bool visible = true;  // the last update changed what the view shows
};

struct AppGuion {
  using Model = ModeloGuion;
  using Msg = int;

  std::shared_ptr<Registro> log;
  std::function<void(Handle<Msg>&)> al_init;
  std::function<void(int)> al_update;
  std::function<fendrix_compositor::View<Msg>()> vista;
  std::function<std::optional<fendrix_compositor::View<Msg>>()> vista_overlay;
  // Mutable because `view` is const and still has to count its calls.
  mutable int vistas = 0;
  std::function<std::optional<Msg>(float, float, float, float, fendrix_entrada::Modifiers)> al_rueda;
  std::function<std::optional<Msg>(const fendrix_entrada::KeyEvent&)> al_tecla;
  std::function<fendrix_compositor::View<Msg>()> vista_secundaria;
  // The message whose update changes nothing the view shows.
  std::optional<Msg> invisible;

  Model init(Handle<Msg>& h) {
    log->anotar("init");
    if (al_init) al_init(h);
    // Made after the hook, so "crea modelo" follows whatever `al_init` logs.
    return Model{0, Rastro(log, "modelo")};
  }
  Model update(Model m, Msg msg, Handle<Msg>&) {
    log->anotar("update " + std::to_string(msg));
    // Runs before the model changes, so what the hook logs or shifts on the clock comes ahead of
    // the new value.
    if (al_update) al_update(msg);
    m.valor += msg;
    // An empty `invisible` compares unequal to every message, so by default each update counts as
    // a visible change.
    m.visible = msg != invisible;
    return m;
  }
  bool cambio_visible(const Model& m) const { return m.visible; }
  fendrix_compositor::View<Msg> view(const Model&) const {
    ++vistas;
    // The test for an empty hook is needed because calling an empty `std::function` throws. The
    // call is counted in either case.
    return vista ? vista() : fendrix_compositor::View<Msg>{};
  }
  fendrix_compositor::View<Msg> view_secondary(const Model&) const {
    return vista_secundaria ? vista_secundaria() : fendrix_compositor::View<Msg>{};
  }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model&) const {
    return vista_overlay ? vista_overlay() : std::nullopt;
  }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent& k) const {
    return al_tecla ? al_tecla(k) : std::nullopt;
  }
  std::optional<Msg> on_wheel(const Model&, float dx, float dy, float x, float y, fendrix_entrada::Modifiers m) const {
    return al_rueda ? al_rueda(dx, dy, x, y, m) : std::nullopt;
  }
  Msg on_resize(float w, float h) const {
    log->anotar(fmt::format("on_resize {}x{}", w, h));
    // Message 0 goes through `update` and is logged there, but adds nothing to `valor`.
    return 0;
  }
};

// Reports a mismatch with the `App` concept here rather than deep inside the runtime's templates.
static_assert(App<AppGuion>);

}  // namespace fendrix_ui::kit
