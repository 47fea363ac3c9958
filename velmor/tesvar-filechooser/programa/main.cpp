// tesvar-filechooser: asks the user for a file to open or a place to save
// and leaves the answer in the file named by --out (see orden.hpp and
// respuesta.hpp): through the desktop's file-chooser portal when the session
// bus has one, else in a window of its own. Exit status 0 with an answer, 2
// for a bad command line (nothing written), 1 when no answer could be
// written; a window that cannot be opened ends the process as the
// framework's run does, without an answer.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_ui/identidad.hpp"
#include "fendrix_ui/run.hpp"
#include "tesvar_filechooser/orden.hpp"
#include "tesvar_filechooser/portal.hpp"
#include "tesvar_filechooser/respuesta.hpp"
#include "tesvar_filechooser/vista.hpp"
#include "volka_localize/localize.hpp"

namespace {

int responder(const std::filesystem::path& out, const std::optional<std::string>& uri) {
  if (auto escrito = tesvar_filechooser::respuesta::escribir_respuesta(out, uri); !escrito) {
    std::fprintf(stderr, "tesvar-filechooser: %s\n", escrito.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  namespace tf = tesvar_filechooser;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto pedido = tf::orden::leer_orden(args);
  if (!pedido) {
    std::fprintf(stderr,
                 "tesvar-filechooser: %s\nusage: tesvar-filechooser --mode open|save --title TITLE --current-folder DIR "
                 "[--current-name NAME] [--filter NAME:EXT[,EXT]] --out FILE\n",
                 pedido.error().c_str());
    return 2;
  }
  auto portal = tf::portal::pedir(*pedido);
  if (portal) return responder(pedido->salida, *portal);

  volka_localize::init();
  fendrix_ui::Identidad& id = fendrix_ui::identidad();
  id.titulo = pedido->titulo;
  id.app = "tesvar-filechooser";
  id.ancho = 760;
  id.alto = 520;
  tf::vista::Selector selector{*pedido};
  const auto resultado = selector.resultado;
  fendrix_ui::run(std::move(selector));
  // The window closed without a choice counts as a cancel.
  const std::optional<std::filesystem::path> elegido = resultado->value_or(std::nullopt);
  return responder(pedido->salida, elegido ? std::optional(tf::respuesta::uri_de(*elegido)) : std::nullopt);
}
