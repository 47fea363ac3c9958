// The new-chart dialog as an assistive technology sees it: with the date
// field focused and a date typed, libatspi finds the editable text named
// "Fecha" holding that date, and no other field focused; its click on the
// city field opens the city list under the field.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client.hpp"
#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"
#include "velmor_app_fendrix/dialog.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "volka_localize/localize.hpp"

namespace dialogo_a11y {

namespace pwt = platform_window_testing;
namespace dg = velmor_app_fendrix::dialog;
namespace vm = velmor_app_fendrix::model;
using a11y_bus_test::eventually;
using a11y_bus_test::Obj;
using namespace std::chrono_literals;

// The text from offset 0 to -1, which libatspi reads as the end. An object without the text
// interface gives "<no text>", which can't equal a typed date, so a caller's comparison fails
// instead of crashing. The interface reference is released here; the string goes through take.
std::string texto_de(AtspiAccessible* a) {
  AtspiText* t = atspi_accessible_get_text_iface(a);
  if (t == nullptr) return "<no text>";
  std::string s = a11y_bus_test::take(atspi_text_get_text(t, 0, -1, nullptr));
  g_object_unref(t);
  return s;
}

TEST(DialogoA11y, TheFocusedDateFieldIsAnEditableTextWithTheTypedDate) {
  // mkdtemp writes the final name over the X's in place, so the template has to be a mutable
  // string, and dir is copied from it only afterwards.
  std::string plantilla = (std::filesystem::temp_directory_path() / "velmor_dialogo_a11y_XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  const std::filesystem::path dir = plantilla;
  a11y_bus_test::set_status("IsEnabled", true);
  {
    // Configuration, home and database all lie under the temporary directory, so no user's library
    // is read or changed. The city search points at a loopback port, which keeps lookups on this
    // machine.
    pwt::Child hijo = pwt::launch({VELMOR_APP_HOST,
                                   {},
                                   {"FENDRIX_TIMING=", "XDG_CONFIG_HOME=" + dir.string(), "HOME=" + dir.string(),
                                    "VELMOR_HOST_DB=" + (dir / "biblioteca.sqlite").string(),
                                    "DORVENKA_NOMINATIM_URL=http://127.0.0.1:9/search"}});
    const auto w = pwt::find_window(hijo, "^velmor .* canvas \\(fendrix\\)$", 120s);
    ASSERT_TRUE(w && pwt::wait_for_output(hijo, "primer-present", 1, 120s)) << hijo.output();
    const auto xdotool = [&](std::vector<std::string> args) {
      args.insert(args.begin(), "xdotool");
      const auto r = pwt::run_command(args);
      EXPECT_EQ(r.exit_code, 0) << r.output;
    };
    const auto clic = [&](int x, int y) {
      xdotool({"mousemove", "--sync", "--window", std::to_string(*w), std::to_string(x), std::to_string(y)});
      xdotool({"click", "1"});
    };
    // Coordinates are relative to the window's corner: this presses at (84, 38).
    clic(24 + 60, 24 + 14);  // "Nueva carta"
    ASSERT_TRUE(pwt::wait_for_output(hijo, "formulario: fecha=", 1, 20s)) << hijo.output();

    // The date field's slot, laid out as the host lays the dialog out.
    vm::Model espejo;
    // A model built in the test with the same new-chart form open, used only to compute where the
    // date field lies.
    espejo.dialog = dg::Dialog(dg::NewChartForm{});
    espejo.dialog_field = dg::DialogField::Contact;
    // The rectangle serves as window coordinates, so the 1200 × 860 here must match the real
    // window's size, or the click below lands elsewhere.
    const fendrix_widget_testing::Cuadro<vm::Msg> plano(std::move(*dg::dialog_overlay(espejo, espejo.theme)), 1200, 860);
    const auto fecha = plano.rect(fendrix_widget_testing::Busca::texto("Fecha"));
    ASSERT_TRUE(fecha);
    // Aims 178 pixels right of the "Fecha" text's left edge, at half its height: a text at x 400,
    // y 300, 20 high gives (578, 310).
    clic(static_cast<int>(fecha->x + 112 + 6 + 60), static_cast<int>(fecha->y + fecha->h / 2));
    xdotool({"windowfocus", "--sync", std::to_string(*w)});
    // Selects what the field already holds, so that the typed date replaces it.
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "40", "--", "1990-03-15"});
    // The space after the date makes the match need the whole value, with nothing typed after it.
    ASSERT_TRUE(pwt::wait_for_output(hijo, "formulario: fecha=1990-03-15 ", 1, 20s)) << hijo.output();

    Obj fecha_a11y;
    std::size_t enfocadas = 0;
    // The accessible tree may lag behind the program's output, so each try looks everything up
    // anew; enfocadas keeps the count of the last try.
    ASSERT_TRUE(eventually([&] {
      Obj app = a11y_bus_test::find_app("velmor");
      if (!app) return false;
      fecha_a11y = a11y_bus_test::find_node(app.get(), "entry", "Fecha");
      std::vector<Obj> entradas;
      a11y_bus_test::find_all(app.get(), "entry", entradas);
      enfocadas = std::ranges::count_if(
          entradas, [](const Obj& e) { return a11y_bus_test::has_state(e.get(), ATSPI_STATE_FOCUSED); });
      return fecha_a11y && texto_de(fecha_a11y.get()) == "1990-03-15";
    })) << hijo.output();
    EXPECT_TRUE(a11y_bus_test::has_state(fecha_a11y.get(), ATSPI_STATE_EDITABLE));
    EXPECT_TRUE(a11y_bus_test::has_state(fecha_a11y.get(), ATSPI_STATE_FOCUSED));
    EXPECT_EQ(enfocadas, 1u);

    // The city combo opened by an assistive technology's click, not the
    // pointer's: its list hangs under the field, where a pointer's click
    // would have put it.
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    // The row is found by its visible label, so the test looks that label up in its own process
    // under es-PE.
    const std::string escribir = volka_localize::t("velmor-city-type-to-search");
    Obj app = a11y_bus_test::find_app("velmor");
    ASSERT_TRUE(app);
    const Obj ciudad = a11y_bus_test::find_node(app.get(), "entry", "Ciudad");
    ASSERT_TRUE(ciudad);
    const auto campo = a11y_bus_test::extents(ciudad.get());
    ASSERT_TRUE(a11y_bus_test::do_action(ciudad.get(), "click"));
    Obj fila;
    ASSERT_TRUE(eventually([&] {
      Obj a = a11y_bus_test::find_app("velmor");
      fila = a ? a11y_bus_test::find_node(a.get(), "push button", escribir) : Obj{};
      return bool(fila);
    })) << hijo.output();
    const auto lista = a11y_bus_test::extents(fila.get());
    // For a field at y 300, 28 high, the row must start between 327 and 368.
    EXPECT_GE(lista[1], campo[1] + campo[3] - 1) << "the list's first row lies under the field";
    EXPECT_LE(lista[1], campo[1] + campo[3] + 40);
    EXPECT_NEAR(lista[0], campo[0], 16);

    pwt::send_wm_delete_window(*w);
    EXPECT_EQ(pwt::wait_exit(hijo, 60s), 0) << hijo.output();
    ::unlink(hijo.output_path.c_str());
  }
  // Removed after the inner block, once the program has exited and no longer uses its database.
  std::filesystem::remove_all(dir);
}

}  // namespace dialogo_a11y
