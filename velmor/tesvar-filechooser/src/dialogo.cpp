/*
 * Keeps the chooser's state and changes it one message at a time, drawing nothing. Estado::abrir
 * lists the starting folder; after that actualizar passes each message to a helper that moves the
 * mark, changes folder, edits the name or settles the outcome. entrar replaces the listing and
 * marcar moves the mark, and both leave marcada unset or a valid index into entradas, which the
 * other helpers rely on. The dialog ends when terminado becomes true, with elegido holding a path
 * or, after a cancel, nothing.
 */
#include "tesvar_filechooser/dialogo.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <fmt/format.h>

#include "platform_base/overloaded.hpp"

namespace tesvar_filechooser::dialogo {

namespace fs = std::filesystem;
using fendrix_entrada::NamedKey;

namespace {

// Ignores case, then falls back to byte order so that the sort has one fixed result: "Foto" and
// "foto" tie in both comparisons, and "Foto" goes first because 'F' is the smaller byte.
bool antes_sin_caso(const std::string& a, const std::string& b) {
  const auto baja = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const bool menor = std::ranges::lexicographical_compare(a, b, {}, baja, baja);
  const bool mayor = std::ranges::lexicographical_compare(b, a, {}, baja, baja);
  return menor || (!mayor && a < b);
}

// The mark, the scroll position and a waiting replace question belong to the old folder, so they
// are dropped. A folder that cannot be listed still becomes the current one, with no rows and the
// reason in error_carpeta.
void entrar(Estado& e, fs::path carpeta) {
  e.carpeta = std::move(carpeta);
  e.primera = 0;
  e.marcada.reset();
  e.por_reemplazar.reset();
  auto lista = listar(e.carpeta, e.pedido.filtro);
  if (lista) {
    e.entradas = std::move(*lista);
    e.error_carpeta.reset();
    // Set directly and not through marcar, which in save mode would overwrite the name field with
    // the first file's name.
    if (!e.entradas.empty()) e.marcada = 0;
  } else {
    e.entradas.clear();
    e.error_carpeta = std::move(lista.error());
  }
}

void visible(Estado& e) {
  if (!e.marcada) return;
  const std::size_t n = std::max<std::size_t>(e.filas_visibles, 1);
  if (*e.marcada < e.primera) e.primera = *e.marcada;
  // Scrolls just far enough to make the mark the last row shown: with 5 rows, primera 0 and row 7
  // marked, primera becomes 7 + 1 - 5 = 3.
  if (*e.marcada >= e.primera + n) e.primera = *e.marcada + 1 - n;
}

void marcar(Estado& e, std::size_t fila) {
  if (fila >= e.entradas.size()) return;
  e.marcada = fila;
  // In save mode a marked file's name is the name to save under.
  if (e.pedido.guardar && !e.entradas[fila].carpeta) e.nombre.set_text(e.entradas[fila].nombre);
  visible(e);
}

void mover(Estado& e, long delta) {
  if (e.entradas.empty()) return;
  const long ultimo = static_cast<long>(e.entradas.size()) - 1;
  // With nothing marked the start lies just outside the list, so one step down lands on row 0 and
  // one step up on the last row.
  const long desde = e.marcada ? static_cast<long>(*e.marcada) : (delta > 0 ? -1 : ultimo + 1);
  marcar(e, static_cast<std::size_t>(std::clamp(desde + delta, 0L, ultimo)));
}

void subir(Estado& e) {
  const fs::path padre = e.carpeta.parent_path();
  if (padre.empty() || padre == e.carpeta) return;
  const std::string venimos = e.carpeta.filename().string();
  entrar(e, padre);
  // The folder we came from stays marked, as file managers do.
  for (std::size_t i = 0; i < e.entradas.size(); ++i)
    if (e.entradas[i].carpeta && e.entradas[i].nombre == venimos) marcar(e, i);
}

void elegir(Estado& e, fs::path ruta) {
  e.elegido = std::move(ruta);
  e.terminado = true;
}

// An empty name does nothing, a folder's name opens that folder, and an existing file raises the
// replace question. An absolute name replaces e.carpeta altogether, as path's / operator does.
void guardar(Estado& e) {
  std::string nombre = e.nombre.text();
  if (nombre.empty()) return;
  const fs::path ruta = e.carpeta / nombre;
  std::error_code ec;
  const auto estado = fs::status(ruta, ec);
  if (fs::is_directory(estado)) {
    entrar(e, ruta);
    return;
  }
  if (fs::exists(estado)) {
    e.por_reemplazar = ruta;
    return;
  }
  elegir(e, ruta);
}

void confirmar(Estado& e) {
  if (e.pedido.guardar) {
    guardar(e);
    return;
  }
  if (!e.marcada) return;
  const Entrada& en = e.entradas[*e.marcada];
  if (en.carpeta) {
    entrar(e, e.carpeta / en.nombre);
  } else {
    elegir(e, e.carpeta / en.nombre);
  }
}

void abrir_fila(Estado& e, std::size_t fila) {
  if (fila >= e.entradas.size()) return;
  marcar(e, fila);
  if (e.entradas[fila].carpeta) {
    entrar(e, e.carpeta / e.entradas[fila].nombre);
  } else {
    // In save mode marcar has just copied the file's name into the name field, so confirmar goes
    // through guardar and asks before replacing it.
    confirmar(e);
  }
}

void cancelar(Estado& e) {
  e.elegido.reset();
  e.terminado = true;
}

void tecla(Estado& e, fendrix_entrada::KeyEvent k) {
  if (k.state != fendrix_entrada::KeyState::Pressed) return;
  const auto* nombrada = std::get_if<fendrix_entrada::Key::Named>(&k.key.valor);
  const std::optional<NamedKey> n = nombrada ? std::optional(nombrada->key) : std::nullopt;
  // While the question waits it takes every pressed key: Enter accepts, Escape withdraws it, the
  // rest are dropped.
  if (e.por_reemplazar) {
    if (n == NamedKey::Enter) elegir(e, *e.por_reemplazar);
    if (n == NamedKey::Escape) e.por_reemplazar.reset();
    return;
  }
  // A page is one row less than fits, to keep some overlap: 10 visible rows move the mark by 9.
  // The floor of 2 keeps the step at 1 or more.
  const long pagina = static_cast<long>(std::max<std::size_t>(e.filas_visibles, 2) - 1);
  switch (n.value_or(NamedKey::Other)) {
    case NamedKey::Escape: cancelar(e); return;
    case NamedKey::ArrowUp: mover(e, -1); return;
    case NamedKey::ArrowDown: mover(e, 1); return;
    case NamedKey::PageUp: mover(e, -pagina); return;
    case NamedKey::PageDown: mover(e, pagina); return;
    case NamedKey::Tab:
      if (e.pedido.guardar) e.foco = e.foco == Foco::Lista ? Foco::Nombre : Foco::Lista;
      return;
    case NamedKey::Enter:
      // Handled here because in save mode confirmar would use the typed name instead of entering
      // the marked folder.
      if (e.foco == Foco::Lista && e.marcada && e.entradas[*e.marcada].carpeta) {
        entrar(e, e.carpeta / e.entradas[*e.marcada].nombre);
      } else {
        confirmar(e);
      }
      return;
    default: break;
  }
  if (e.foco == Foco::Lista) {
    if (n == NamedKey::Backspace) return subir(e);
    if (n == NamedKey::Home) return e.entradas.empty() ? void() : marcar(e, 0);
    if (n == NamedKey::End) return e.entradas.empty() ? void() : marcar(e, e.entradas.size() - 1);
    // Typing in save mode writes the name, wherever the focus was.
    if (!e.pedido.guardar || !k.text || k.modifiers.ctrl || k.modifiers.alt || k.modifiers.meta) return;
    // No return here, so the character that moved the focus also reaches the name field.
    e.foco = Foco::Nombre;
  }
  if (e.pedido.guardar)
    (void)e.nombre.handle(fendrix_widget_text_input::TextInputEvent{fendrix_widget_text_input::TextInputEvent::Key{std::move(k)}},
                          e.portapapeles);
}

}  // namespace

std::expected<std::vector<Entrada>, std::string> listar(const fs::path& carpeta, const std::optional<orden::Filtro>& filtro) {
  std::error_code ec;
  fs::directory_iterator it(carpeta, fs::directory_options::skip_permission_denied, ec);
  if (ec) return std::unexpected(fmt::format("{}: {}", carpeta.string(), ec.message()));
  std::vector<Entrada> carpetas, archivos;
  for (const fs::directory_entry& d : it) {
    std::string nombre = d.path().filename().string();
    if (nombre.starts_with('.')) continue;
    std::error_code ec_tipo;
    // A type that cannot be read yields false, so the entry is treated as a file. Folders skip the
    // filter so the user can still walk through them.
    if (d.is_directory(ec_tipo)) {
      carpetas.push_back({std::move(nombre), true});
    } else if (!filtro || orden::admite(*filtro, nombre)) {
      archivos.push_back({std::move(nombre), false});
    }
  }
  const auto por_nombre = [](const Entrada& a, const Entrada& b) { return antes_sin_caso(a.nombre, b.nombre); };
  std::ranges::sort(carpetas, por_nombre);
  std::ranges::sort(archivos, por_nombre);
  carpetas.insert(carpetas.end(), std::make_move_iterator(archivos.begin()), std::make_move_iterator(archivos.end()));
  return carpetas;
}

Estado Estado::abrir(orden::Pedido pedido) {
  Estado e;
  e.pedido = std::move(pedido);
  std::error_code ec;
  fs::path inicio = fs::absolute(e.pedido.carpeta, ec);
  if (ec || e.pedido.carpeta.empty()) inicio = fs::current_path(ec);
  entrar(e, inicio.lexically_normal());
  if (e.pedido.guardar) {
    if (e.pedido.nombre) e.nombre.set_text(*e.pedido.nombre);
    e.foco = Foco::Nombre;
  }
  return e;
}

// Counts the whole rows left once margins and bars are taken off, with a third bar in save mode.
// The result is at least 1, even when the window is so short that lista is negative.
std::size_t filas_para(float alto_ventana, bool guardar) {
  const int barras = guardar ? 3 : 2;
  const float lista = alto_ventana - 2 * kMargen - static_cast<float>(barras) * (kAltoBarra + kSeparacion);
  return static_cast<std::size_t>(std::max(1.0f, lista / kAltoFila));
}

void actualizar(Estado& e, Msg m) {
  std::visit(platform_base::Overloaded{
                 [&](msg::Subir) { subir(e); },
                 [&](msg::Marcar p) {
                   e.foco = Foco::Lista;
                   marcar(e, p.fila);
                 },
                 [&](msg::AbrirFila p) { abrir_fila(e, p.fila); },
                 [&](msg::Confirmar) { confirmar(e); },
                 [&](msg::Cancelar) {
                   if (e.por_reemplazar) {
                     e.por_reemplazar.reset();
                   } else {
                     cancelar(e);
                   }
                 },
                 [&](msg::Tecla& p) { tecla(e, std::move(p.evento)); },
                 [&](msg::CampoNombre& p) {
                   e.foco = Foco::Nombre;
                   (void)e.nombre.handle(p.evento, e.portapapeles);
                 },
                 [&](msg::Reemplazar p) {
                   if (p.si && e.por_reemplazar) elegir(e, *e.por_reemplazar);
                   e.por_reemplazar.reset();
                 },
                 [&](msg::Tamano p) {
                   e.filas_visibles = filas_para(p.alto, e.pedido.guardar);
                   visible(e);
                 },
                 [&](msg::Rueda p) {
                   const std::size_t n = e.entradas.size(), vis = e.filas_visibles;
                   // The test keeps the unsigned subtraction from wrapping. With 20 entries and 8
                   // rows tope is 12, so a wheel step down from 11 stops at 12, not 14. The mark
                   // does not move.
                   const std::size_t tope = n > vis ? n - vis : 0;
                   const long paso = p.dy > 0 ? -3 : (p.dy < 0 ? 3 : 0);
                   e.primera = static_cast<std::size_t>(
                       std::clamp(static_cast<long>(e.primera) + paso, 0L, static_cast<long>(tope)));
                 },
             },
             m);
}

}  // namespace tesvar_filechooser::dialogo
