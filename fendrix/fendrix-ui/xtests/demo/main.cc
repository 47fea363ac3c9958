// The demo as a program: the x-tests start it under their X server.
#include "demo_app.hpp"
#include "fendrix_ui/run.hpp"

int main() { fendrix_ui::run(fendrix_ui::demo::DemoApp{}); }
