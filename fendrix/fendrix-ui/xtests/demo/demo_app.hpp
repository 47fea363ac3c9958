#pragma once
// The runtime's demo application (test code): a root with the buttons
// "Nueva carta" and "Abrir carta" and a label "Sol en Aries", a text input
// holding "hola ñandú" and a slider at "0.25", on the real view builders. A
// click on the first button counts in the model. `vistas` counts the views
// built. Both buttons take the focus, the label's text can be selected, and
// every key is written as a line.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "fendrix_hal/aviso.hpp"
#include "fendrix_ui/app.hpp"
#include "fendrix_ui/a11y.hpp"
#include "platform_gpu/gpu.hpp"

namespace fendrix_ui::demo {

struct DemoApp {
  struct Model {
    int cartas = 0;
  };
  using Msg = int;  // 1: "Nueva carta", 2: "Abrir carta"
  static constexpr std::uint64_t kFocoNueva = 1, kFocoAbrir = 2, kClaveTexto = 7;

  Model init(Handle<Msg>&) {
    contar_si_se_pide();
    return {};
  }
  Model update(Model m, Msg msg, Handle<Msg>&) {
    if (msg == 1) ++m.cartas;
    seguir_archivo_sin_driver();
    return m;
  }
  static inline std::atomic<std::uint64_t> vistas{0};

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
    vistas.fetch_add(1, std::memory_order_relaxed);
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
    raiz.children.push_back(relleno_gpu_con_cuadro());
    raiz.style.flex_direction = fl::FlexDirection::Column;
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.style.gap = {fl::LengthPercentage::length(12.0f), fl::LengthPercentage::length(12.0f)};
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(24.0f));
    raiz.background = Color::rgba8(24, 26, 32);
    return raiz;
  }
  // With FENDRIX_DEMO_A11Y set, the views and accessibility trees built so
  // far, as "[demo-a11y] vistas=V arboles=N" on standard error at each change.
  static void contar_si_se_pide() {
    if (!std::getenv("FENDRIX_DEMO_A11Y")) return;
    std::thread([] {
      std::pair<std::uint64_t, std::uint64_t> previo{0, 0};
      for (;;) {
        const std::pair ahora{vistas.load(), a11y::arboles_construidos()};
        if (ahora != previo)
          std::fprintf(stderr, "[demo-a11y] vistas=%llu arboles=%llu\n", static_cast<unsigned long long>(ahora.first),
                       static_cast<unsigned long long>(ahora.second));
        previo = ahora;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }).detach();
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

  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model&) const { return std::nullopt; }
  // Every key as one line: state, repeat flag, the steady clock in ms and the
  // text as it came.
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent& k) const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    fendrix_hal::aviso::escribir("demo-tecla {} repeat={} ms={} {}",
                                 k.state == fendrix_entrada::KeyState::Pressed ? "Pressed" : "Released", k.repeat, ms,
                                 k.text ? "texto=" + *k.text : std::string("sin texto"));
    return std::nullopt;
  }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float, float) const { return 0; }
};

static_assert(App<DemoApp>);

}  // namespace fendrix_ui::demo
