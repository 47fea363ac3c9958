#pragma once
// The runtime's demo application (test code): a root with a button
// "Nueva carta" and a text "Sol en Aries", on the real view builders. A
// click on the button counts in the model.

#include "fendrix_ui/app.hpp"

namespace fendrix_ui::demo {

struct DemoApp {
  struct Model {
    int cartas = 0;
  };
  using Msg = int;  // 1: "Nueva carta"

  Model init(Handle<Msg>&) { return {}; }
  Model update(Model m, Msg msg, Handle<Msg>&) {
    if (msg == 1) ++m.cartas;
    return m;
  }
  fendrix_compositor::View<Msg> view(const Model& m) const {
    using fendrix_compositor::Color;
    using fendrix_compositor::View;
    namespace fl = fendrix_layout;
    View<Msg> boton = View<Msg>{}.with_text("Nueva carta", 16.0f, Color::rgba8(255, 255, 255)).with_on_click(1);
    boton.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(12.0f));
    boton.background = Color::rgba8(40, 110, 200);
    boton.corner_radius = 6.0;
    View<Msg> texto = View<Msg>{}.with_text(m.cartas == 0 ? "Sol en Aries" : "Sol en Aries · " + std::to_string(m.cartas),
                                            18.0f, Color::rgba8(230, 230, 230));
    View<Msg> raiz = View<Msg>{}.with_children({});
    raiz.children.push_back(std::move(boton));
    raiz.children.push_back(std::move(texto));
    raiz.style.flex_direction = fl::FlexDirection::Column;
    raiz.style.align_items = fl::AlignItems::Start;
    raiz.style.gap = {fl::LengthPercentage::length(12.0f), fl::LengthPercentage::length(12.0f)};
    raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
    raiz.style.padding = fl::Edges<fl::LengthPercentage>::all(fl::LengthPercentage::length(24.0f));
    raiz.background = Color::rgba8(24, 26, 32);
    return raiz;
  }
  std::optional<fendrix_compositor::View<Msg>> view_overlay(const Model&) const { return std::nullopt; }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent&) const { return std::nullopt; }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float, float) const { return 0; }
};

static_assert(App<DemoApp>);

}  // namespace fendrix_ui::demo
