// The program: the framework's event loop over the application, until the
// main window closes. Everything else starts inside it; a save of the
// interface state still pending when the window closes is written before
// the program ends. A file chooser still open then (or at SIGTERM) ends
// with it: none outlives the program. Answer directories left by a run of
// the program that was killed are cleared away at the start.

#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/filechooser.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/velmor.hpp"

int main() {
  velmor_app_fendrix::filechooser::remove_stale_answer_dirs();
  velmor_app_fendrix::filechooser::end_chooser_on_sigterm();
  fendrix_ui::run<velmor_app_fendrix::Velmor>();
  velmor_app_fendrix::filechooser::end_open_chooser();
  velmor_app_fendrix::persist::vaciar_guardado_ui();
}
