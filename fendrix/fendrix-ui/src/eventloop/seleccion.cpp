/*
 * Shares the selected text between threads through one locked cell and offers helpers for cutting
 * text and copying it to the clipboard. Publishing replaces the previous value, and nullopt clears
 * it.
 */
#include "fendrix_ui/eventloop/seleccion.hpp"

#include <mutex>

#include "fendrix_clipboard/system_clipboard.hpp"

namespace fendrix_ui {

namespace {

struct CeldaSeleccion {
  std::mutex m;
  std::optional<std::string> texto;
};

// Never destroyed: any thread may read it until the process ends.
CeldaSeleccion& celda_seleccion() {
  static auto* c = new CeldaSeleccion;
  return *c;
}

}  // namespace

void publicar_seleccion(std::optional<std::string> texto) {
  auto& c = celda_seleccion();
  std::lock_guard l(c.m);
  c.texto = std::move(texto);
}

// Hands out a copy made under the lock; an empty string counts as no selection.
std::optional<std::string> texto_seleccionado() {
  auto& c = celda_seleccion();
  std::lock_guard l(c.m);
  if (!c.texto || c.texto->empty()) return std::nullopt;
  return c.texto;
}

}  // namespace fendrix_ui

namespace fendrix_ui::eventloop::helpers {

namespace {

bool dentro_de_caracter(std::string_view texto, std::size_t i) {
  return i < texto.size() && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80;
}

}  // namespace

// Offsets are in bytes and must not split a UTF-8 character. In "año" the range 0 to 2 ends inside
// the ñ and gives nullopt, while 0 to 3 gives "añ".
std::optional<std::string> subcadena(std::string_view texto, std::size_t inicio, std::size_t fin) {
  if (fin < inicio || fin > texto.size()) return std::nullopt;
  if (dentro_de_caracter(texto, inicio) || dentro_de_caracter(texto, fin)) return std::nullopt;
  return std::string(texto.substr(inicio, fin - inicio));
}

void copy_to_clipboard(std::string_view texto) { fendrix_clipboard::SystemClipboard::create().set(texto); }

}  // namespace fendrix_ui::eventloop::helpers
