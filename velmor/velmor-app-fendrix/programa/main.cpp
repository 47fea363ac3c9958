// The program: the framework's event loop over the application, until the
// main window closes. Everything else starts inside it.

#include "fendrix_ui/run.hpp"
#include "velmor_app_fendrix/velmor.hpp"

int main() { fendrix_ui::run<velmor_app_fendrix::Velmor>(); }
