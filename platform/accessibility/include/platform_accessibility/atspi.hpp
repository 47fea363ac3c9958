#pragma once
// The AT-SPI2 back end: a thread of its own with two sd-bus connections, the
// session bus (the accessibility bus's address and its status) and the
// accessibility bus, where the application is served while IsEnabled or
// ScreenReaderEnabled is true. Without a session bus it stays inactive.

#include <memory>

#include "platform_accessibility/adapter.hpp"

namespace platform_accessibility {

std::unique_ptr<Backend> atspi_backend();

}  // namespace platform_accessibility
