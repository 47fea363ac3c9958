#pragma once
// tesvar_filechooser::dialogo — the chooser's own window when the desktop
// offers no portal: its state and how each message changes it, free of any
// window (the view is vista.hpp).
//
//   listar(folder, filter)   the folder's subfolders, then its files that the
//                            filter admits (all without one), each group by
//                            name without regard to case; names starting with
//                            "." left out; the error names the folder
//   Estado::abrir(pedido)    the request's folder listed, the name field
//                            holding the suggested name in save mode
//   actualizar(estado, msg)  one message; `terminado` once the user chose
//                            (`elegido`) or cancelled
//
// Keys (Tecla): arrows, Page Up/Down, Home and End move the mark; Enter
// opens a marked folder, else confirms; Backspace goes up unless the name
// field has the focus; Tab moves the focus between the list and the name
// field; Escape cancels (or answers no to the replace question); any other
// key goes to the name field in save mode. Saving over an existing file
// asks first (`por_reemplazar`); a name that is a subfolder opens it.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fendrix_clipboard/system_clipboard.hpp"
#include "fendrix_entrada/entrada.hpp"
#include "fendrix_widget_text_input/state.hpp"
#include "tesvar_filechooser/orden.hpp"

namespace tesvar_filechooser::dialogo {

struct Entrada {
  std::string nombre;
  bool carpeta = false;
  bool operator==(const Entrada&) const = default;
};

std::expected<std::vector<Entrada>, std::string> listar(const std::filesystem::path& carpeta,
                                                        const std::optional<orden::Filtro>& filtro);

enum class Foco { Lista, Nombre };

namespace msg {
struct Subir {};
struct Marcar {
  std::size_t fila = 0;
};
struct AbrirFila {
  std::size_t fila = 0;
};
struct Confirmar {};
struct Cancelar {};
struct Tecla {
  fendrix_entrada::KeyEvent evento;
};
struct CampoNombre {
  fendrix_widget_text_input::TextInputEvent evento;
};
struct Reemplazar {
  bool si = false;
};
struct Tamano {
  float ancho = 0, alto = 0;
};
struct Rueda {
  float dy = 0;
};
}  // namespace msg

using Msg = std::variant<msg::Subir, msg::Marcar, msg::AbrirFila, msg::Confirmar, msg::Cancelar, msg::Tecla,
                         msg::CampoNombre, msg::Reemplazar, msg::Tamano, msg::Rueda>;

// The fixed heights of the window's parts, in layout pixels, which the view
// uses and the visible rows follow from.
inline constexpr float kAltoFila = 30, kMargen = 16, kSeparacion = 10, kAltoBarra = 34;

struct Estado {
  orden::Pedido pedido;
  std::filesystem::path carpeta;
  std::vector<Entrada> entradas;
  std::optional<std::string> error_carpeta;
  std::optional<std::size_t> marcada;
  std::size_t primera = 0;  // the first row shown
  std::size_t filas_visibles = 12;
  fendrix_widget_text_input::TextInputState nombre;
  Foco foco = Foco::Lista;
  std::optional<std::filesystem::path> por_reemplazar;
  bool terminado = false;
  std::optional<std::filesystem::path> elegido;
  fendrix_clipboard::SystemClipboard portapapeles = fendrix_clipboard::SystemClipboard::create();

  static Estado abrir(orden::Pedido pedido);
};

void actualizar(Estado& e, Msg m);

// Rows that fit a list of that window height, at least one.
std::size_t filas_para(float alto_ventana, bool guardar);

}  // namespace tesvar_filechooser::dialogo
