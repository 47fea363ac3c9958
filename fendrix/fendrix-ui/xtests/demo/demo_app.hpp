#pragma once
// The runtime's demo application (test code): a root with the buttons
// "Nueva carta" and "Abrir carta" and a label "Sol en Aries", a text input
// holding "hola ñandú" and a slider at "0.25", on the real view builders. A
// click on the first button counts in the model. `vistas` counts the views
// built. Both buttons take the focus, the label's text can be selected, and
// every key is written as a line. Pointer targets at fixed places
// (pointer_targets) write what reached them to standard error as "demo: …"
// lines: a hover target asking for the pointer cursor, a scroll area, a
// double-tap target, a long-press target, a drag source with a payload and a
// drop target. F2 opens a second window. The button "Panel" opens and
// closes an overlay: a panel with the buttons "Uno" (written as "demo: uno")
// and "Dos", disabled.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_text/draw.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/a11y.hpp"
#include "fendrix_ui/handle.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_ui::demo {

struct DemoApp {
  struct Model {
    int cartas = 0;
    bool panel = false;
    int giro = 0;  // the wheel's turn, in steps of 7°
  };
  // 1: "Nueva carta", 2: "Abrir carta", 3: open the second window, 4: the
  // panel opened or closed, 5 and 6: its buttons; the pointer targets' from
  // kEntra on.
  using Msg = int;
  static constexpr std::uint64_t kFocoNueva = 1, kFocoAbrir = 2, kClaveTexto = 7;
  enum : Msg { kEntra = 10, kSale, kDoble, kLarga, kClickLarga, kSoltado, kRueda, kGiro };
  static constexpr const char* kTituloSegunda = "Segunda ventana - demo";

  Model init(Handle<Msg>&) {
    informar_cuentas = std::getenv("FENDRIX_DEMO_A11Y") != nullptr;
    if (std::getenv("FENDRIX_DEMO_SIN_GPU") != nullptr) con_gpu = false;
    if (std::getenv("FENDRIX_DEMO_CARTA") != nullptr) con_carta = true;
    return {};
  }
  Model update(Model m, Msg msg, Handle<Msg>& h) {
    static constexpr const char* kNombres[] = {"entra", "sale", "doble", "larga", "click larga", "soltado"};
    if (msg == 1) ++m.cartas;
    if (msg == 4) m.panel = !m.panel;
    if (msg == kGiro) ++m.giro;
    if (msg == 5) std::fprintf(stderr, "demo: uno\n");
    if (msg >= kEntra && msg < kRueda) std::fprintf(stderr, "demo: %s\n", kNombres[msg - kEntra]);
    seguir_archivo_sin_driver();
    if (msg == 3) h.post_evento(UserEvent<Msg>{UserEvent<Msg>::OpenWindow{1, kTituloSegunda, 480, 320}});
    return m;
  }
  static inline std::atomic<std::uint64_t> vistas{0};
  static inline bool informar_cuentas = false;
  // The GPU painter (whose pass rules the retained re-present out) and the
  // chart wheel (a full scene's worth of vector work) are switched by the
  // environment at init, or by a benchmark before it.
  static inline bool con_gpu = true;
  static inline bool con_carta = false;

  // Test switch: with FENDRIX_DEMO_SIN_DRIVER naming a file, each update
  // points the Vulkan loader's driver lists at a missing file while that file
  // exists and clears them once it is gone, so that a test can take the
  // driver away before a lost device and give it back later (the loader reads
  // them at every instance it makes).
  static void seguir_archivo_sin_driver() {
    const char* archivo = std::getenv("FENDRIX_DEMO_SIN_DRIVER");
    if (archivo == nullptr) return;
    std::error_code ec;
    for (const char* var : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
      if (std::filesystem::exists(archivo, ec))
        ::setenv(var, "/nonexistent/icd.json", 1);
      else
        ::unsetenv(var);
    }
  }
  fendrix_compositor::View<Msg> view(const Model& m) const {
    using fendrix_compositor::Color;
    using fendrix_compositor::Role;
    using fendrix_compositor::View;
    namespace fl = fendrix_layout;
    const std::uint64_t esta = vistas.fetch_add(1, std::memory_order_relaxed) + 1;
    if (informar_cuentas) informar(esta);
    auto boton = [](const char* etiqueta, Msg msg, std::uint64_t foco) {
      View<Msg> b =
          View<Msg>{}.with_text(etiqueta, 16.0f, Color::rgba8(255, 255, 255)).with_on_click(msg).role(Role::Button);
      b.raro().focus_key = foco;
      b.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(12.0f));
      b.background = Color::rgba8(40, 110, 200);
      b.corner_radius = 6.0;
      return b;
    };
    View<Msg> texto = View<Msg>{}.with_text(m.cartas == 0 ? "Sol en Aries" : "Sol en Aries · " + std::to_string(m.cartas),
                                            18.0f, Color::rgba8(230, 230, 230))
                            .role(Role::Label);
    texto.raro().selectable = kClaveTexto;
    View<Msg> raiz = View<Msg>{}.with_children({});
    raiz.children.push_back(boton("Nueva carta", 1, kFocoNueva));
    raiz.children.push_back(boton("Abrir carta", 2, kFocoAbrir));
    raiz.children.push_back(std::move(texto));
    raiz.children.push_back(control(Role::TextInput, "nombre", "hola ñandú"));
    raiz.children.push_back(control(Role::Slider, "orbe", "0.25"));
    if (con_gpu) raiz.children.push_back(relleno_gpu_con_cuadro());
    if (con_carta) raiz.children.push_back(carta(m.giro));
    raiz.children.push_back(boton_en(kBotonPanel, "Panel", 4));
    for (View<Msg>& v : pointer_targets()) raiz.children.push_back(std::move(v));
    raiz.style.flex_direction = fl::FlexDirection::Column;
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.style.gap = {fl::LengthPercentage::length(12.0f), fl::LengthPercentage::length(12.0f)};
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(24.0f));
    raiz.background = Color::rgba8(24, 26, 32);
    return raiz;
  }
  // With FENDRIX_DEMO_A11Y set, each view writes "[demo-a11y] vistas=V
  // arboles=N" on standard error as it begins: V counts it, N the
  // accessibility trees built so far. Frames run one after another on the main
  // thread, so N holds every tree of the frames before this one and none of
  // this one's: a test reads from the line of the frame after a given one what
  // that frame built.
  static void informar(std::uint64_t vista) {
    std::fprintf(stderr, "[demo-a11y] vistas=%llu arboles=%llu\n", static_cast<unsigned long long>(vista),
                 static_cast<unsigned long long>(a11y::arboles_construidos()));
  }
  // A 200 × 24 control of the flow with that role, label and value.
  static fendrix_compositor::View<Msg> control(fendrix_compositor::Role rol, std::string_view etiqueta,
                                               std::string valor) {
    namespace fl = fendrix_layout;
    fendrix_compositor::View<Msg> v =
        fendrix_compositor::View<Msg>{}.role(rol).aria_label(etiqueta).aria_value(std::move(valor));
    v.style.size = {fl::Dimension::length(200.0f), fl::Dimension::length(24.0f)};
    v.background = fendrix_compositor::Color::rgba8(48, 52, 64);
    return v;
  }
  // A box of its own size at (x, y) of its parent.
  static fendrix_compositor::View<Msg> caja(float x, float y, float w, float h) {
    namespace fl = fendrix_layout;
    fendrix_compositor::View<Msg> v;
    v.style.position = fl::Position::Absolute;
    v.style.inset.left = fl::Dimension::length(x);
    v.style.inset.top = fl::Dimension::length(y);
    v.style.size = {fl::Dimension::length(w), fl::Dimension::length(h)};
    return v;
  }

  // Where the pointer targets lie, in window pixels (x, y, w, h).
  static constexpr std::array<float, 4> kHover{300, 40, 120, 60}, kScroll{300, 140, 200, 100},
      kDobleToque{40, 300, 120, 80}, kPulsacionLarga{40, 400, 120, 80}, kFuente{40, 520, 120, 60},
      kDestino{300, 520, 200, 100};
  static fendrix_compositor::View<Msg> caja(const std::array<float, 4>& r) { return caja(r[0], r[1], r[2], r[3]); }

  static std::vector<fendrix_compositor::View<Msg>> pointer_targets() {
    using fendrix_compositor::Color;
    using fendrix_compositor::DragPhase;
    using fendrix_compositor::share;
    using fendrix_compositor::View;
    std::vector<View<Msg>> out;
    View<Msg> hover = caja(kHover).on_pointer_enter(kEntra).on_pointer_leave(kSale).cursor(
        fendrix_compositor::Cursor::Pointer);
    hover.background = Color::rgba8(60, 60, 70);
    hover.hover_background = Color::rgba8(90, 90, 110);
    out.push_back(std::move(hover));
    View<Msg> rueda = caja(kScroll);
    rueda.background = Color::rgba8(50, 70, 50);
    rueda.raro().on_wheel = share<std::optional<Msg>(float, float)>([](float dx, float dy) {
      std::fprintf(stderr, "demo: rueda dx=%g dy=%g\n", dx, dy);
      return std::optional<Msg>(kRueda);
    });
    out.push_back(std::move(rueda));
    View<Msg> doble = caja(kDobleToque);
    doble.background = Color::rgba8(70, 50, 50);
    doble.raro().on_double_tap = kDoble;
    out.push_back(std::move(doble));
    View<Msg> larga = caja(kPulsacionLarga).with_on_click(kClickLarga);
    larga.background = Color::rgba8(70, 70, 40);
    larga.raro().on_long_press = kLarga;
    out.push_back(std::move(larga));
    View<Msg> fuente = caja(kFuente);
    fuente.background = Color::rgba8(40, 70, 70);
    fuente.raro().draggable = share<std::optional<Msg>(DragPhase, float, float)>([](DragPhase f, float dx, float dy) {
      std::fprintf(stderr, "demo: arrastre fase=%d dx=%g dy=%g\n", static_cast<int>(f), dx, dy);
      return std::optional<Msg>();
    });
    fuente.raro().drag_value = 1;
    fuente.raro().drag_payload = std::make_shared<const fendrix_compositor::CargaArrastre>(
        fendrix_compositor::CargaArrastre{"carta", {}, 1});
    out.push_back(std::move(fuente));
    View<Msg> destino = caja(kDestino);
    destino.background = Color::rgba8(70, 40, 70);
    destino.raro().on_drop = share<std::optional<Msg>(std::uint64_t)>([](std::uint64_t) { return std::optional<Msg>(kSoltado); });
    out.push_back(std::move(destino));
    return out;
  }

  // A GPU painter's fill of (600, 300)–(800, 500) and, above the GPU passes, an
  // over painter's square of (680, 380)–(720, 420).
  static constexpr std::array<std::uint8_t, 4> kRelleno{30, 160, 60, 255};
  static fendrix_compositor::View<Msg> relleno_gpu_con_cuadro() {
    using fendrix_compositor::View;
    View<Msg> cuadro = caja(80, 80, 40, 40).paint_over([](platform_vector_scene::Scene& s, fendrix_text::Typesetter&,
                                                       fendrix_compositor::PaintRect r) {
      s.fill(platform_vector_scene::Fill::NonZero, platform_geometry::Affine::identity(),
             platform_vector_scene::Color{220.0f / 255.0f, 40.0f / 255.0f, 40.0f / 255.0f, 1.0f}, std::nullopt,
             platform_geometry::Rect{r.x, r.y, r.x + r.w, r.y + r.h});
    });
    View<Msg> relleno = caja(600, 300, 200, 200).gpu_paint_with([](const fendrix_compositor::GpuTarget& t,
                                                              fendrix_compositor::PaintRect r, std::uint32_t w,
                                                              std::uint32_t h) {
      if (!t.view || !t.queue) return;
      const auto x0 = static_cast<std::uint32_t>(std::clamp(r.x, 0.0f, float(w)));
      const auto y0 = static_cast<std::uint32_t>(std::clamp(r.y, 0.0f, float(h)));
      const auto x1 = static_cast<std::uint32_t>(std::clamp(r.x + r.w, 0.0f, float(w)));
      const auto y1 = static_cast<std::uint32_t>(std::clamp(r.y + r.h, 0.0f, float(h)));
      if (x1 <= x0 || y1 <= y0) return;
      std::vector<std::byte> px(std::size_t(x1 - x0) * (y1 - y0) * 4);
      for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::byte{kRelleno[i % 4]};
      const platform_gpu::Texture tex = t.view->texture();
      t.queue->write_texture(platform_gpu::ImageCopyTexture{&tex, 0, {x0, y0, 0}}, px, (x1 - x0) * 4, y1 - y0,
                             {x1 - x0, y1 - y0, 1});
    });
    std::vector<View<Msg>> hijos;
    hijos.push_back(std::move(cuadro));
    return std::move(relleno).with_children(std::move(hijos));
  }

  // A chart wheel in (540, 120)–(1180, 760): twelve gradient sectors, 360
  // ticks, twelve sign labels, forty planets and sixty aspect lines, all
  // turned by `giro` (a new chart changes every pixel of it).
  static constexpr std::array<float, 4> kCarta{540, 120, 640, 640};
  static fendrix_compositor::View<Msg> carta(int giro) {
    return caja(kCarta).paint_with([giro](platform_vector_scene::Scene& s, fendrix_text::Typesetter& ts,
                                          fendrix_compositor::PaintRect r) {
      namespace vs = platform_vector_scene;
      namespace geo = platform_geometry;
      constexpr double pi = 3.14159265358979323846;
      const geo::Point c{r.x + r.w / 2.0, r.y + r.h / 2.0};
      const double rad = std::min(r.w, r.h) / 2.0 - 4.0, t0 = giro * 7.0 * pi / 180.0;
      const geo::Affine id = geo::Affine::identity();
      auto polar = [&](double rr, double a) { return geo::Point{c.x + rr * std::cos(a + t0), c.y + rr * std::sin(a + t0)}; };
      for (int i = 0; i < 12; ++i) {
        geo::BezPath p;
        const int n = 16;
        for (int k = 0; k <= n; ++k) {
          const geo::Point q = polar(rad, (i + double(k) / n) * pi / 6);
          if (k == 0) {
            p.move_to(q);
          } else {
            p.line_to(q);
          }
        }
        for (int k = n; k >= 0; --k) p.line_to(polar(rad * 0.8, (i + double(k) / n) * pi / 6));
        p.close_path();
        const vs::Gradient g = vs::Gradient::radial(
            c, static_cast<float>(rad), {{0.75f, vs::Color{0.9f, 0.85f - 0.05f * (i % 4), 0.7f, 1}}, {1.0f, vs::Color{0.5f, 0.3f + 0.04f * i, 0.6f, 1}}});
        s.fill(vs::Fill::NonZero, id, g, std::nullopt, p);
        s.stroke(geo::Stroke::of_width(1.5), id, vs::Color{0.2f, 0.2f, 0.3f, 1}, std::nullopt, p);
        const geo::Point l = polar(rad * 0.9, (i + 0.5) * pi / 6);
        fendrix_text::TextBlock etiqueta;
        etiqueta.text = kSignos[i];
        etiqueta.size = 14.0f;
        etiqueta.color = fendrix_text::Color{0.1f, 0.1f, 0.15f, 1};
        etiqueta.origin = {l.x - 12, l.y - 9};
        fendrix_text::draw_block(s, ts, etiqueta);
      }
      for (int i = 0; i < 360; ++i) {
        geo::BezPath t;
        const double a = i * pi / 180, in = i % 10 == 0 ? 0.74 : i % 5 == 0 ? 0.765 : 0.78;
        t.move_to(polar(rad * in, a));
        t.line_to(polar(rad * 0.8, a));
        s.stroke(geo::Stroke::of_width(1), id, vs::Color{0.75f, 0.75f, 0.8f, 1}, std::nullopt, t);
      }
      for (int i = 0; i < 60; ++i) {
        geo::BezPath l;
        l.move_to(polar(rad * 0.55, i * 0.37));
        l.line_to(polar(rad * 0.55, i * 0.37 + 1.1 + 0.05 * i));
        s.stroke(geo::Stroke::of_width(1.2), id, vs::Color{float(i % 2), 0.2f, float(1 - i % 2), 1}, std::nullopt, l);
      }
      for (int i = 0; i < 40; ++i) {
        const geo::Point q = polar(rad * (0.62 + 0.08 * (i % 3)), i * 0.157 + 0.2 * (i % 5));
        s.fill(vs::Fill::NonZero, id, vs::Color{0.15f, 0.1f + 0.02f * (i % 10), 0.35f, 1}, std::nullopt,
               geo::Circle{q, 7.0});
      }
    });
  }
  static constexpr const char* kSignos[12] = {"Ari", "Tau", "Gem", "Cnc", "Leo", "Vir",
                                              "Lib", "Sco", "Sgr", "Cap", "Aqr", "Psc"};

  // The panel's opener, and the panel below it in a layer over the window.
  static constexpr std::array<float, 4> kBotonPanel{900, 40, 120, 40}, kPanel{900, 100, 200, 130};
  static fendrix_compositor::View<Msg> boton_en(const std::array<float, 4>& r, const char* etiqueta, Msg msg) {
    using fendrix_compositor::Color;
    fendrix_compositor::View<Msg> b = caja(r).with_text(etiqueta, 16.0f, Color::rgba8(255, 255, 255));
    b = std::move(b).with_on_click(msg).role(fendrix_compositor::Role::Button);
    b.background = Color::rgba8(40, 110, 200);
    b.corner_radius = 6.0;
    return b;
  }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model& m) const {
    namespace fl = fendrix_layout;
    using fendrix_compositor::Color;
    if (!m.panel) return std::nullopt;
    fendrix_compositor::View<Msg> panel = caja(kPanel);
    panel.background = Color::rgba8(56, 60, 72);
    panel.corner_radius = 8.0;
    fendrix_compositor::View<Msg> dos = boton_en({20, 75, 160, 40}, "Dos", 6).aria_disabled(true);
    dos.background = Color::rgba8(90, 94, 104);
    std::vector<fendrix_compositor::View<Msg>> botones;
    botones.push_back(boton_en({20, 20, 160, 40}, "Uno", 5));
    botones.push_back(std::move(dos));
    panel = std::move(panel).with_children(std::move(botones));
    fendrix_compositor::View<Msg> capa;
    capa.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    std::vector<fendrix_compositor::View<Msg>> hijos;
    hijos.push_back(std::move(panel));
    return std::move(capa).with_children(std::move(hijos));
  }
  // Every key as one line: state, repeat flag, the steady clock in ms and the
  // text as it came.
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent& k) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    fendrix_hal::aviso::escribir("demo-tecla {} repeat={} ms={} {}",
                                 k.state == fendrix_entrada::KeyState::Pressed ? "Pressed" : "Released", k.repeat, ms,
                                 k.text ? "texto=" + *k.text : std::string("sin texto"));
    const auto* n = std::get_if<fendrix_entrada::Key::Named>(&k.key.valor);
    if (n && n->key == fendrix_entrada::NamedKey::F2 && k.state == fendrix_entrada::KeyState::Pressed) return 3;
    return std::nullopt;
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float w, float h) const {
    std::fprintf(stderr, "demo: on_resize %gx%g\n", w, h);
    return 0;
  }
};

static_assert(App<DemoApp>);

}  // namespace fendrix_ui::demo
