#pragma once
// velmor_app_fendrix::persist::spawn_chart_watcher — follows outside changes
// to the current-chart file "velmor-chart.json".
//
//   spawn_chart_watcher(handle)
//       creates the configuration directory, writes the placeholder "{}" when
//       the file is absent (never over a file created meanwhile), and posts
//       ChartFileChanged through a clone of the handle for every creation or
//       modification of the file, on the notification thread; none without a
//       configuration directory, or with "velmor · chart-watcher: {}" on
//       standard error when the watch cannot start
//
// Renames onto the name (how editors and the atomic writer save) arrive as
// modifications; a removal posts nothing. The program's own saves post too:
// the handler tells them apart (chart_file_is_own_write). Dropping the
// watcher ends the watching; nothing is posted after that.

#include <optional>

#include "fendrix_ui/handle.hpp"
#include "platform_file_watch/watch.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::persist {

std::optional<platform_file_watch::Watcher> spawn_chart_watcher(const fendrix_ui::Handle<model::Msg>& handle);

}  // namespace velmor_app_fendrix::persist
