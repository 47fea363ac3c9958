/*
 * Formats a notice into a string, then either hands it to the registered capture or writes it to
 * standard output under the stream's lock. The capture pointer and the mute flag are the shared
 * state, both atomic.
 */
#include "fendrix_hal/aviso.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "fendrix_hal/aviso_testing.hpp"
#include "platform_base/stop.hpp"

namespace fendrix_hal::aviso {

std::atomic<bool> ENMUDECIDO{false};

namespace {
// Set and cleared by CapturaAvisos on the test's thread; read by every notice.
std::atomic<CapturaAvisos*> g_captura{nullptr};
}  // namespace

bool enmudecido() { return ENMUDECIDO.load(std::memory_order_acquire); }

namespace detail {

void escribir_linea(fmt::string_view format, fmt::format_args args) {
  std::string linea;
  // Covers a formatting error or failed allocation here; the notice is then dropped.
  try {
    linea = fmt::vformat(format, args);
  } catch (...) {
    return;  // nothing ever reaches the caller
  }
  if (CapturaAvisos* captura = g_captura.load(std::memory_order_acquire)) {
    captura->recibir(std::move(linea));
    return;
  }
  linea.push_back('\n');
  flockfile(stdout);
  // Cleared so that an EPIPE left by an earlier call cannot mute the writer.
  errno = 0;
  bool fallo = fwrite_unlocked(linea.data(), 1, linea.size(), stdout) != linea.size();
  // A buffered write may succeed with the pipe already closed; the flush brings the error out.
  if (fflush_unlocked(stdout) != 0) {
    fallo = true;
  }
  if (fallo) {
    if (errno == EPIPE) {
      ENMUDECIDO.exchange(true, std::memory_order_acq_rel);
    }
    // The stream's error flag is sticky, so a dropped failure would otherwise still show to later
    // users of stdout.
    clearerr_unlocked(stdout);
  }
  funlockfile(stdout);
}

}  // namespace detail

CapturaAvisos::CapturaAvisos() {
  CapturaAvisos* nadie = nullptr;
  // Succeeds only from null, so a second live capture stops the process.
  if (!g_captura.compare_exchange_strong(nadie, this)) {
    platform_base::stop("two notice captures at once");
  }
}

CapturaAvisos::~CapturaAvisos() { g_captura.store(nullptr, std::memory_order_release); }

std::vector<std::string> CapturaAvisos::lineas() const {
  std::lock_guard lock(mutex_);
  return lineas_;
}

void CapturaAvisos::limpiar() {
  std::lock_guard lock(mutex_);
  lineas_.clear();
}

void CapturaAvisos::recibir(std::string linea) {
  std::lock_guard lock(mutex_);
  lineas_.push_back(std::move(linea));
}

}  // namespace fendrix_hal::aviso
