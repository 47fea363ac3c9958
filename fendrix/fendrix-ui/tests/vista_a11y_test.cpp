// The focus while a dialog is open: Tab walks the dialog's fields alone,
// each telling the application it has the focus, an assistive technology
// reaches nothing behind it, and closing it gives the focus back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../xtests/demo/demo_app.hpp"
#include "fendrix_ui/a11y.hpp"
#include "kit/corrida.hpp"

namespace fendrix_ui::vista_a11y_prueba {
namespace {

namespace pa = platform_accessibility;
namespace pw = platform_window;
using fendrix_compositor::Role;
using fendrix_compositor::View;
using kit::Corrida;
using ::testing::ElementsAre;
using V = View<int>;

V caja(float x, float y, float w, float h) { return demo::DemoApp::caja(x, y, w, h); }

V enfocable(float y, std::uint64_t clave, std::optional<int> al_enfocar = std::nullopt) {
  return caja(10, y, 100, 30).with_text("b" + std::to_string(clave), 12, {}).focusable(clave, al_enfocar);
}

// A window of two focusable buttons (10, 20) and, while `abierto`, an
// overlay: a dialog holding two fields (101, 102) that tell the application
// when they take the focus (501, 502).
struct Escena {
  std::shared_ptr<bool> abierto = std::make_shared<bool>(false);
  void montar(Corrida& c) const {
    c.app.vista = [] {
      V raiz = caja(0, 0, 400, 400);
      raiz.children.push_back(enfocable(10, 10));
      raiz.children.push_back(enfocable(50, 20));
      return raiz;
    };
    c.app.vista_overlay = [a = abierto]() -> std::optional<V> {
      if (!*a) return std::nullopt;
      V dialogo = caja(100, 100, 200, 200).role(Role::Dialog).aria_label("Nueva carta");
      dialogo.children.push_back(enfocable(10, 101, 501));
      dialogo.children.push_back(enfocable(50, 102, 502));
      V capa = caja(0, 0, 400, 400);
      capa.children.push_back(std::move(dialogo));
      return capa;
    };
  }
};

pw::KeyEvent tecla_tab(pw::ElementState e) { return pw::KeyEvent{pw::Key{pw::Key::Named{pw::NamedKey::Tab}}, {}, e, false, 0}; }
std::vector<pw::WindowEvent> tab(bool shift = false) {
  return {pw::ModifiersChanged{pw::Modifiers{shift, false, false, false}},
          pw::KeyboardInput{tecla_tab(pw::ElementState::Pressed)},
          pw::KeyboardInput{tecla_tab(pw::ElementState::Released)},
          pw::ModifiersChanged{pw::Modifiers{false, false, false, false}}};
}

TEST(FocoModal, TabKeepsInsideTheDialogAndClosingGivesTheFocusBack) {
  Corrida c;
  const Escena e;
  e.montar(c);
  std::vector<int> mensajes;
  c.app.al_update = [&](int m) { mensajes.push_back(m); };
  std::vector<std::optional<std::uint64_t>> focos;
  std::vector<pa::NodeId> informados;
  c.backend->resume_at(c.t(0));
  c.backend->call_at(c.t(0), [&](auto&) { c.traits.a11y->set_active(true); });
  // Each step: what it does, then (next step) the focus it left and the one
  // the last tree reported.
  const auto tabular = [&](bool shift) {
    return [&, shift](pw::ActiveLoop& l) {
      for (const auto& ev : tab(shift)) eventloop::input::handle_primary_window_event(*c.rt, l, ev);
    };
  };
  const std::vector<std::function<void(pw::ActiveLoop&)>> pasos = {
      tabular(false),
      [&](pw::ActiveLoop&) {
        *e.abierto = true;
        c.rt->dispatch_model(1);
      },
      tabular(false),
      tabular(false),
      tabular(false),
      tabular(true),
      // An assistive technology's focus on a node behind the dialog is refused.
      [&](pw::ActiveLoop&) {
        eventloop::a11y_rt::manejar(*c.rt, EventoA11y{1, EventoA11y::Accion{a11y::node_id_for(2), a11y::kFoco, {}}});
      },
      [&](pw::ActiveLoop&) {
        *e.abierto = false;
        c.rt->dispatch_model(2);
      },
  };
  for (std::size_t i = 0; i <= pasos.size(); ++i)
    c.backend->call_at(c.t(10 * (static_cast<int>(i) + 1)), [&, i](pw::ActiveLoop& l) {
      if (i > 0) {
        focos.push_back(c.rt->state->foco);
        const auto u = c.traits.a11y->updates();
        informados.push_back(u.empty() ? 0 : u.back().focus);
      }
      if (i < pasos.size()) pasos[i](l);
    });
  c.correr();
  const pa::NodeId dialogo = a11y::id_overlay(1), campo1 = a11y::id_overlay(2), campo2 = a11y::id_overlay(3);
  EXPECT_THAT(focos, ElementsAre(10u, std::nullopt, 101u, 102u, 101u, 102u, 102u, 10u));
  EXPECT_THAT(informados, ElementsAre(a11y::node_id_for(1), dialogo, campo1, campo2, campo1, campo2, campo2,
                                      a11y::node_id_for(1)));
  EXPECT_THAT(mensajes, ElementsAre(1, 501, 502, 501, 502, 2));
}

// A field the application marks focused takes the focus when the mark
// moves onto it (a combo opened by a click that takes no focus), and only
// then: Tab on to another node keeps it there while the mark stays.
TEST(FocoModal, TheFocusFollowsAMarkThatMoves) {
  Corrida c;
  auto marcado = std::make_shared<std::uint64_t>(10);
  c.app.vista = [marcado] {
    V raiz = caja(0, 0, 400, 400);
    for (const std::uint64_t k : {10u, 20u, 30u}) {
      V b = enfocable(10.0f + 40.0f * float(k / 10), k);
      if (k == *marcado) b.semantics.emplace().focused = true;
      raiz.children.push_back(std::move(b));
    }
    return raiz;
  };
  c.app.al_update = [marcado](int m) { *marcado = static_cast<std::uint64_t>(m); };
  std::vector<std::optional<std::uint64_t>> focos;
  c.backend->resume_at(c.t(0));
  const std::vector<std::function<void(pw::ActiveLoop&)>> pasos = {
      [&](pw::ActiveLoop&) {},
      [&](pw::ActiveLoop& l) {
        for (const auto& ev : tab()) eventloop::input::handle_primary_window_event(*c.rt, l, ev);
      },
      [&](pw::ActiveLoop&) { c.rt->dispatch_model(30); },
  };
  for (std::size_t i = 0; i <= pasos.size(); ++i)
    c.backend->call_at(c.t(10 * (static_cast<int>(i) + 1)), [&, i](pw::ActiveLoop& l) {
      if (i > 0) focos.push_back(c.rt->state->foco);
      if (i < pasos.size()) pasos[i](l);
    });
  c.correr();
  EXPECT_THAT(focos, ElementsAre(10u, 20u, 30u));
}

}  // namespace
}  // namespace fendrix_ui::vista_a11y_prueba
