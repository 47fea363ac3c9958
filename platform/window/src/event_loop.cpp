#include <unistd.h>

#include <atomic>

#include "platform_base/stop.hpp"
#include "platform_window/event_loop.hpp"

namespace platform_window {

namespace {

// Set by the first claim in the process, never cleared: like the windowing
// libraries this layer stands in for, a failed creation still uses up the
// process's one event loop.
std::atomic<bool> g_event_loop_claimed{false};

}  // namespace

std::expected<void, std::string> claim_event_loop() {
  if (::gettid() != ::getpid()) platform_base::stop("event loop must be created on the main thread");
  if (g_event_loop_claimed.exchange(true)) {
    return std::unexpected(std::string("an event loop was already created in this process"));
  }
  return {};
}

}  // namespace platform_window
