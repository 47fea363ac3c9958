#pragma once
// fendrix_ui::eventloop::vigia — the watchdog of update, view and
// view_overlay: every call is timed, and a slow one (duration ≥ threshold)
// is reported once per site, then again only when the site gets slower.
//
//   umbral_ms(), umbral_view_ms()   FENDRIX_UI_SLOW_MS (100) and
//                                   FENDRIX_UI_SLOW_VIEW_MS (1000/60); ≤ 0 is off
//   nombre_corto(path)              the text after the last "fendrix-ui/"
//   Vigia::registrar / registrar_vista   one slow call → the line to write
//   avisar / avisar_vista / avisar_vista_primera   the same, written
//   aplicar_update(app, model, msg, handle)        update, timed per call site
//   aplicar_view(app, model), aplicar_view_overlay(app, model)
//
// Facts:
//   1. With a threshold ≤ 0 the application is called directly and no clock
//      is read; otherwise the thread's clock (reloj.hpp) is read twice.
//   2. The application's result is always returned, slow or not.
//   3. The first slow view() of a thread writes the first-view line and is
//      not recorded; view_overlay() has no such rule.
//   4. The record (VIGIA) and the first-view flag are per thread; only the UI
//      thread uses them. Borrowing the record while it is borrowed, or after
//      the thread's teardown destroyed it, stops the process.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "fendrix_ui/app.hpp"
#include "fendrix_ui/eventloop/reloj.hpp"

namespace fendrix_ui::eventloop::vigia {

double umbral_ms();
double umbral_view_ms();

std::string nombre_corto(std::string_view path);

struct Peor {
  double peor_ms = 0.0;
  std::uint32_t veces = 0;
};

struct Vigia {
  std::unordered_map<std::string, Peor> peores;

  std::optional<std::string> registrar(std::string_view sitio, double ms, double umbral = umbral_ms());
  std::optional<std::string> registrar_vista(std::string_view etiqueta, double ms,
                                             double umbral = umbral_view_ms());
};

void avisar(std::string_view sitio, double ms, double umbral = umbral_ms());
void avisar_vista(std::string_view etiqueta, double ms, double umbral = umbral_view_ms());
void avisar_vista_primera(double ms);

namespace detail {

// Calls f(); when the threshold is on, returns its duration too.
template <class F>
auto cronometrar(double umbral, F&& f) -> std::pair<decltype(f()), std::optional<double>> {
  if (!(umbral > 0.0)) return {f(), std::nullopt};
  const Instante t0 = ahora();
  auto r = f();
  const Instante t1 = ahora();
  return {std::move(r), duracion_ms(t1 - t0)};
}

std::string sitio(const std::source_location& loc);
// The first-view rule: consumes this thread's first slow view.
bool tomar_primer_view();

template <class A, class H>
typename A::Model aplicar_update_con(double umbral, A& app, typename A::Model model, typename A::Msg msg,
                                     H& handle, const std::source_location& loc) {
  auto [nuevo, ms] = cronometrar(umbral, [&] { return app.update(std::move(model), std::move(msg), handle); });
  if (ms && *ms >= umbral) avisar(sitio(loc), *ms, umbral);
  return std::move(nuevo);
}

template <class A>
auto aplicar_view_con(double umbral, const A& app, const typename A::Model& model) {
  auto [vista, ms] = cronometrar(umbral, [&] { return app.view(model); });
  if (ms && *ms >= umbral) {
    if (tomar_primer_view()) {
      avisar_vista_primera(*ms);
    } else {
      avisar_vista("view()", *ms, umbral);
    }
  }
  return std::move(vista);
}

template <class A>
auto aplicar_view_overlay_con(double umbral, const A& app, const typename A::Model& model) {
  auto [vista, ms] = cronometrar(umbral, [&] { return app.view_overlay(model); });
  if (ms) avisar_vista("view_overlay()", *ms, umbral);
  return std::move(vista);
}

}  // namespace detail

// `handle` is the runtime's Handle (any handle type the app's update takes);
// `loc` is the runtime's call site, which names the site in the report.
template <class A, class H>
typename A::Model aplicar_update(A& app, typename A::Model model, typename A::Msg msg, H& handle,
                                 std::source_location loc = std::source_location::current()) {
  return detail::aplicar_update_con(umbral_ms(), app, std::move(model), std::move(msg), handle, loc);
}

template <class A>
auto aplicar_view(const A& app, const typename A::Model& model) {
  return detail::aplicar_view_con(umbral_view_ms(), app, model);
}

template <class A>
auto aplicar_view_overlay(const A& app, const typename A::Model& model) {
  return detail::aplicar_view_overlay_con(umbral_view_ms(), app, model);
}

}  // namespace fendrix_ui::eventloop::vigia
