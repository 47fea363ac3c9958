#pragma once
// The main window's accessibility adapter: the bridge's Adapter over a back
// end (AT-SPI2 in the program, the recording one in tests), its handlers
// posting the bridge's events through the runtime's handlers.
//
//   PuenteA11y(window, handlers, backend)   made while the window is hidden
//   update_if_active(build) → whether the tree was built and handed over
//   ofrecer_tecla(key)      → whether an assistive technology consumed it

#include <memory>
#include <utility>

#include "fendrix_ui/identidad.hpp"
#include "fendrix_ui/runtime.hpp"
#include "platform_accessibility/adapter.hpp"

namespace fendrix_ui {

inline constexpr const char* kAppA11y = "velmor";
inline constexpr const char* kToolkitA11y = "fendrix";
inline constexpr const char* kVersionToolkitA11y = "0.1";

inline platform_accessibility::Handlers handlers_puente(const ManejadoresA11y& m) {
  return platform_accessibility::Handlers{
      .initial_tree_requested = m.arbol_pedido,
      .action_requested =
          [f = m.accion](const platform_accessibility::ActionRequest& r) {
            f(EventoA11y::Accion{r.target, static_cast<std::uint8_t>(r.action), r.data ? r.data->text : std::nullopt});
          },
      .deactivated = m.desactivado,
  };
}

class PuenteA11y {
 public:
  PuenteA11y(std::shared_ptr<const platform_window::Window> window, const ManejadoresA11y& m,
             std::unique_ptr<platform_accessibility::Backend> backend)
      : adapter_(std::make_unique<platform_accessibility::Adapter>(
            std::move(window), platform_accessibility::AppInfo{identidad().app, kToolkitA11y, kVersionToolkitA11y},
            handlers_puente(m), std::move(backend))) {}

  bool activo() const { return adapter_->is_active(); }
  // Whether an assistive technology took the key for itself.
  bool ofrecer_tecla(const platform_accessibility::KeyOffer& k) { return adapter_->offer_key(k); }
  template <class F>
  bool update_if_active(F&& build) {
    return adapter_->update_if_active(std::forward<F>(build));
  }

 private:
  std::unique_ptr<platform_accessibility::Adapter> adapter_;
};

}  // namespace fendrix_ui
