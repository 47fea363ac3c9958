// A window at a scale above 1: the application lays out in layout units,
// the pointer is divided by the scale, the accessibility tree is in the
// window's pixels, and a new scale lays the window out again; a secondary
// window likewise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "fendrix_ui/eventloop/escala.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;
using kit::Corrida;
using platform_window::ElementState;
using platform_window::WindowEvent;
using ::testing::ElementsAre;
namespace fl = fendrix_layout;

// A 200 × 40 button (message 7) 100 units from the left, 50 from the top.
View<int> con_boton() {
  View<int> b = View<int>{}.with_on_click(7).role(fendrix_compositor::Role::Button);
  b.style.size = {fl::Dimension::length(200.0f), fl::Dimension::length(40.0f)};
  View<int> raiz;
  raiz.style.size = {fl::Dimension::percent(1.0f), fl::Dimension::percent(1.0f)};
  raiz.style.padding = {fl::LengthPercentage::length(100.0f), fl::LengthPercentage::length(0.0f),
                        fl::LengthPercentage::length(50.0f), fl::LengthPercentage::length(0.0f)};
  raiz.children.push_back(std::move(b));
  return raiz;
}

// The root's rectangle in the last frame, if there is one.
std::optional<fl::Rect> raiz(const Corrida::Rt& rt) {
  if (!rt.state || !rt.state->cache_render || rt.state->cache_render->montado.nodes.empty()) return std::nullopt;
  const auto& k = *rt.state->cache_render;
  return k.layout.get(k.montado.nodes[0].layout_node);
}

TEST(Escala, UnitsOfTheWindowAtScaleTwoAndAfterItChanges) {
  Corrida c(platform_window::FakeBackend::Options{.scale_factor = 2.0});
  c.app.vista = con_boton;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.a11y->set_active(true); });
  auto evento = [&](int ms, WindowEvent e) { c.backend->window_event_at(c.t(ms), 1, std::move(e)); };
  auto click = [&](int ms, double x, double y) {
    evento(ms, platform_window::CursorMoved{x, y});
    evento(ms + 1, platform_window::MouseInput{ElementState::Pressed, {platform_window::MouseButton::Kind::Left, 0}});
    evento(ms + 2, platform_window::MouseInput{ElementState::Released, {platform_window::MouseButton::Kind::Left, 0}});
  };
  std::optional<fl::Rect> raiz_a_2, raiz_a_1_5;
  std::optional<platform_accessibility::Bounds> boton_a11y;
  c.backend->call_at(c.t(5), [&](auto&) {
    raiz_a_2 = raiz(*c.rt);
    const auto arboles = c.traits.a11y->updates();
    if (arboles.empty()) return;
    for (const auto& [id, n] : arboles.back().nodes)
      if (n.role == platform_accessibility::Role::Button) boton_a11y = n.bounds;
  });
  evento(6, platform_window::Resized{2400, 1720});
  click(10, 300, 140);  // (150, 70): on the button
  click(20, 700, 140);  // (350, 70): right of it
  // Xft.dpi now 144: the window keeps its 2400 pixels, now 1600 units wide.
  c.backend->call_at(c.t(30), [&](auto&) { c.backend->window(1)->set_scale_factor(1.5); });
  evento(31, platform_window::ScaleFactorChanged{1.5});
  c.backend->call_at(c.t(40), [&](auto&) { raiz_a_1_5 = raiz(*c.rt); });
  click(50, 540, 100);  // (360, 66.7): right of it, where (270, 50) was on it
  click(60, 300, 120);  // (200, 80): on it
  std::vector<double> raras;  // what a scale that is no usable number counts as
  c.backend->call_at(c.t(70), [&](auto&) {
    auto& w = *c.backend->window(1);
    for (const double s : {0.0, -2.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
      w.set_scale_factor(s);
      raras.push_back(eventloop::escala_de(w));
    }
    w.set_scale_factor(1.5);
  });
  c.correr();

  ASSERT_TRUE(raiz_a_2 && raiz_a_1_5);
  EXPECT_EQ(raiz_a_2->w, 1200.0f);
  EXPECT_EQ(raiz_a_2->h, 860.0f);
  EXPECT_FLOAT_EQ(raiz_a_1_5->w, 1600.0f);
  ASSERT_TRUE(boton_a11y);
  EXPECT_EQ(*boton_a11y, (platform_accessibility::Bounds{200, 100, 600, 180}));
  EXPECT_THAT(c.log->con("on_resize"), ElementsAre("on_resize 1200x860"));
  EXPECT_THAT(c.log->con("update 7"), ElementsAre("update 7", "update 7"));
  EXPECT_THAT(raras, ElementsAre(1.0, 1.0, 1.0, 1.0));
}

// A secondary window at scale 2: laid out in its 400 × 300 units, clicked
// in its pixels.
TEST(Escala, ASecondaryWindowAtScaleTwo) {
  using Evento = UserEvent<int>;
  Corrida c(platform_window::FakeBackend::Options{.scale_factor = 2.0});
  c.app.vista_secundaria = con_boton;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(1), [&](auto&) { c.rt->handle.post_evento(Evento{Evento::OpenWindow{5, "Tránsitos", 400, 300}}); });
  std::optional<fl::Rect> raiz_segunda;
  std::optional<platform_window::PhysicalSize> tam;
  c.backend->call_at(c.t(5), [&](auto&) {
    if (c.rt->secundarias.empty() || !c.rt->secundarias[0].cache) return;
    const auto& k = *c.rt->secundarias[0].cache;
    raiz_segunda = k.layout.get(k.montado.nodes[0].layout_node);
    tam = c.rt->secundarias[0].ventana->inner_size();
  });
  auto evento = [&](int ms, WindowEvent e) { c.backend->window_event_at(c.t(ms), 2, std::move(e)); };
  evento(10, platform_window::CursorMoved{300, 140});  // (150, 70): on the button
  evento(11, platform_window::MouseInput{ElementState::Pressed, {platform_window::MouseButton::Kind::Left, 0}});
  evento(12, platform_window::MouseInput{ElementState::Released, {platform_window::MouseButton::Kind::Left, 0}});
  c.correr();
  ASSERT_TRUE(raiz_segunda && tam);
  EXPECT_EQ(*tam, (platform_window::PhysicalSize{800, 600}));
  EXPECT_EQ(raiz_segunda->w, 400.0f);
  EXPECT_EQ(raiz_segunda->h, 300.0f);
  EXPECT_THAT(c.log->con("update 7"), ElementsAre("update 7"));
}

}  // namespace
}  // namespace fendrix_ui
