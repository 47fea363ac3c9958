#pragma once
// tesvar_filechooser::portal — the desktop's own file dialog, through the
// file-chooser portal on the session bus (org.freedesktop.portal.Desktop,
// interface org.freedesktop.portal.FileChooser).
//
//   pedir(pedido)   OpenFile or SaveFile with the title, the current folder,
//                   the suggested name (save mode) and the filter, then
//                   waits for the request's Response signal, taken only
//                   from the connection that owned the portal's name when
//                   the call was made (the call goes to that connection)
//                   and only on the request's path: the first URI,
//                   as the portal wrote it, when the user chose (response 0
//                   with a "file://" URI), none when the user cancelled or
//                   the dialog ended some other way. The error (no session bus, no portal, the call
//                   refused, the bus gone while waiting) says why; the
//                   caller then shows a dialog of its own.

#include <expected>
#include <optional>
#include <string>

#include "tesvar_filechooser/orden.hpp"

namespace tesvar_filechooser::portal {

inline constexpr const char* kServicio = "org.freedesktop.portal.Desktop";
inline constexpr const char* kObjeto = "/org/freedesktop/portal/desktop";
inline constexpr const char* kInterfaz = "org.freedesktop.portal.FileChooser";
inline constexpr const char* kInterfazPedido = "org.freedesktop.portal.Request";

std::expected<std::optional<std::string>, std::string> pedir(const orden::Pedido& pedido);

}  // namespace tesvar_filechooser::portal
