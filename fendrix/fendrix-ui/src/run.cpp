#include "fendrix_ui/run.hpp"

#include <csignal>
#include <exception>
#include <typeinfo>

namespace fendrix_ui::detail {

namespace {

// Any exception that escapes, on any thread, ends the process as a stop.
[[noreturn]] void al_terminar() {
  std::string texto = "explicit panic";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      texto = ex.what();
    } catch (...) {
      texto = "Box<dyn Any>";
    }
  }
  platform_base::stop(texto);
}

}  // namespace

void preparar_proceso() {
  std::signal(SIGPIPE, SIG_IGN);
  std::set_terminate(&al_terminar);
}

void salir_sin_panico(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace fendrix_ui::detail
