#pragma once
// fendrix_ui::App — what an application gives the runtime.
//
// A type A is an App when it names A::Model and A::Msg and has these members
// (the runtime holds one A and calls them on the main thread):
//   Model init(Handle<Msg>&)                          once per process, first resume
//   Model update(Model, Msg, Handle<Msg>&)            every message, through the watchdog
//   View<Msg> view(const Model&) const                every full frame
//   std::optional<View<Msg>> view_overlay(const Model&) const
//   std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent&) const
//   std::optional<Msg> on_wheel(const Model&, float dx, float dy, float x, float y,
//                               fendrix_entrada::Modifiers) const
//   Msg on_resize(float width, float height) const   layout units (the window's
//                                                     pixels over its scale)
// and optionally, each with a default that app::... supplies:
//   View<Msg> view_secondary(const Model&) const                 default: an empty view
//   std::optional<Msg> on_file_drop(const Model&, std::string path) const   default: none
//   std::string dormir(const Model&) const                       default: ""
//   std::optional<Model> despertar(std::string, Handle<Msg>&)    default: none
//   bool cambio_visible(const Model&) const                      default: true
//       whether the update just made changed what the view shows; when it
//       did not, the message asks for no frame (a timer's tick while its
//       animation is off screen costs no layout and no present)
// The runtime never calls on_file_drop, dormir or despertar.
//
// Msg is a plain value: copyable, movable across threads. The model is moved
// into update and back, never copied.

#include <concepts>
#include <optional>
#include <string>
#include <utility>

#include "fendrix_compositor/view.hpp"
#include "fendrix_entrada/entrada.hpp"

namespace fendrix_ui {

template <class M>
class Handle;

template <class A>
concept App = requires {
  typename A::Model;
  typename A::Msg;
} && std::copyable<typename A::Msg> && std::movable<typename A::Model> &&
    requires(A& a, const A& ca, typename A::Model m, const typename A::Model& cm, typename A::Msg msg,
             Handle<typename A::Msg>& h, const fendrix_entrada::KeyEvent& k, fendrix_entrada::Modifiers mods,
             float f) {
      { a.init(h) } -> std::same_as<typename A::Model>;
      { a.update(std::move(m), std::move(msg), h) } -> std::same_as<typename A::Model>;
      { ca.view(cm) } -> std::same_as<fendrix_compositor::View<typename A::Msg>>;
      { ca.view_overlay(cm) } -> std::same_as<std::optional<fendrix_compositor::View<typename A::Msg>>>;
      { ca.on_key(cm, k) } -> std::same_as<std::optional<typename A::Msg>>;
      { ca.on_wheel(cm, f, f, f, f, mods) } -> std::same_as<std::optional<typename A::Msg>>;
      { ca.on_resize(f, f) } -> std::same_as<typename A::Msg>;
    };

// The optional members, with their defaults.
namespace app {

template <App A>
fendrix_compositor::View<typename A::Msg> view_secondary(const A& a, const typename A::Model& m) {
  if constexpr (requires { a.view_secondary(m); }) {
    return a.view_secondary(m);
  } else {
    return fendrix_compositor::View<typename A::Msg>{};
  }
}

template <App A>
std::optional<typename A::Msg> on_file_drop(const A& a, const typename A::Model& m, std::string path) {
  if constexpr (requires { a.on_file_drop(m, std::move(path)); }) {
    return a.on_file_drop(m, std::move(path));
  } else {
    return std::nullopt;
  }
}

template <App A>
std::string dormir(const A& a, const typename A::Model& m) {
  if constexpr (requires { a.dormir(m); }) {
    return a.dormir(m);
  } else {
    return {};
  }
}

template <App A>
std::optional<typename A::Model> despertar(A& a, std::string texto, Handle<typename A::Msg>& h) {
  if constexpr (requires { a.despertar(std::move(texto), h); }) {
    return a.despertar(std::move(texto), h);
  } else {
    return std::nullopt;
  }
}

template <App A>
bool cambio_visible(const A& a, const typename A::Model& m) {
  if constexpr (requires { { a.cambio_visible(m) } -> std::convertible_to<bool>; }) {
    return a.cambio_visible(m);
  } else {
    return true;
  }
}

}  // namespace app
}  // namespace fendrix_ui
