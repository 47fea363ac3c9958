#include "platform_accessibility/adapter.hpp"

#include "platform_base/stop.hpp"

namespace platform_accessibility {

namespace {

class NullBackend final : public Backend {
 public:
  void start(AppInfo, Handlers) override {}
  bool active() const override { return false; }
  void submit(TreeUpdate, platform_window::PhysicalPosition) override {}
};

}  // namespace

std::unique_ptr<Backend> null_backend() { return std::make_unique<NullBackend>(); }

Adapter::Adapter(std::shared_ptr<const platform_window::Window> window, AppInfo app, Handlers handlers,
                 std::unique_ptr<Backend> backend)
    : window_(window), backend_(std::move(backend)) {
  // An assistive technology learns of a window when it is mapped; a window
  // shown before its adapter exists would stay unknown to it.
  if (window && window->is_visible()) platform_base::stop("accessibility adapter created after the window was first shown");
  if (!backend_) backend_ = null_backend();
  backend_->start(std::move(app), std::move(handlers));
}

Adapter::~Adapter() = default;

void Adapter::hand_over(TreeUpdate update) {
  platform_window::PhysicalPosition origin{};
  if (auto w = window_.lock()) {
    origin = w->inner_position();
    // A window node without bounds covers the client area.
    for (auto& [id, node] : update.nodes) {
      if (id != update.tree.root || node.role != Role::Window || node.bounds) continue;
      const auto size = w->inner_size();
      node.bounds = Bounds{0, 0, double(size.width), double(size.height)};
    }
  }
  backend_->submit(std::move(update), origin);
}

}  // namespace platform_accessibility
