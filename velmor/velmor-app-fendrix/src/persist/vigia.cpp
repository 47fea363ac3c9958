/*
 * Watches the chart file in the configuration directory and posts ChartFileChanged to the UI
 * through the handle. The directory and a placeholder file are put in place before the watch is
 * set up. Without a directory, or when the watch fails, the caller gets nullopt and no exception
 * for it.
 */
#include "velmor_app_fendrix/persist/vigia.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "mivo_config/error.hpp"
#include "mivo_config/layers.hpp"
#include "mivo_config/watch.hpp"
#include "persist/vigia_detalle.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace velmor_app_fendrix::persist {

namespace detail {

namespace {

// "{}" only where no file is: O_EXCL keeps a chart that another program (or
// our own save) created in the meantime from being truncated.
void escribir_marcador(const std::filesystem::path& ruta) {
  // An existing file makes the open fail with EEXIST, which is the normal case on later starts and
  // simply returns.
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  static_cast<void>(::write(fd, "{}", 2));
  ::close(fd);
}

}  // namespace

std::optional<platform_file_watch::Watcher> spawn_chart_watcher(const std::optional<std::filesystem::path>& dir,
                                                                const fendrix_ui::Handle<model::Msg>& handle) {
  if (!dir) return std::nullopt;
  const auto ruta = *dir / kChartFile;
  std::error_code ec;
  // Must come before the placeholder, as O_CREAT does not create parent directories. The
  // error_code overload reports file system errors without throwing.
  std::filesystem::create_directories(*dir, ec);
  escribir_marcador(ruta);
  // The callback holds its own copy of the handle, since the reference parameter may be gone when
  // it runs.
  auto vigia = mivo_config::watch_path(ruta, [h = handle] { static_cast<void>(h.post(model::msg::ChartFileChanged{})); });
  if (!vigia) {
    std::fputs(("velmor · chart-watcher: " + mivo_config::display(vigia.error()) + "\n").c_str(), stderr);
    return std::nullopt;
  }
  return std::move(*vigia);
}

}  // namespace detail

std::optional<platform_file_watch::Watcher> spawn_chart_watcher(const fendrix_ui::Handle<model::Msg>& handle) {
  return detail::spawn_chart_watcher(mivo_config::config_dir(), handle);
}

}  // namespace velmor_app_fendrix::persist
