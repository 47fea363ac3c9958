#pragma once
// spawn_chart_watcher on a configuration directory given by the caller
// (none: no directory), for the tests.

#include <filesystem>
#include <optional>

#include "fendrix_ui/handle.hpp"
#include "platform_file_watch/watch.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::persist::detail {

std::optional<platform_file_watch::Watcher> spawn_chart_watcher(const std::optional<std::filesystem::path>& dir,
                                                                const fendrix_ui::Handle<model::Msg>& handle);

}  // namespace velmor_app_fendrix::persist::detail
