#pragma once
// tesvar_filechooser::respuesta — the answer file the chooser leaves for
// the program that started it.
//
//   uri_de(path)        "file://" and the absolute path's bytes, every byte
//                       but letters, digits, "-", ".", "_", "~" and "/"
//                       written as "%" and two upper-case hex digits
//   texto_respuesta(uri)
//                       {"response": 0, "uris": [uri]} for a choice (a URI
//                       as uri_de writes it, or a portal's), {"response": 1,
//                       "uris": []} when nothing was chosen
//   escribir_respuesta(out, uri)
//                       that text made the whole content of `out` at once
//                       (a temporary file renamed over it), mode 0600; the
//                       error names the path and the system's reason

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tesvar_filechooser::respuesta {

std::string uri_de(const std::filesystem::path& path);
std::string texto_respuesta(const std::optional<std::string>& uri);
std::expected<void, std::string> escribir_respuesta(const std::filesystem::path& out,
                                                    const std::optional<std::string>& uri);

}  // namespace tesvar_filechooser::respuesta
