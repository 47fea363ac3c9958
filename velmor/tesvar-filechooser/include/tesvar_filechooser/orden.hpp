#pragma once
// tesvar_filechooser::orden — the chooser's command line.
//
//   leer_orden(args)    the arguments after the program's name, each option
//                       with its value as the next argument:
//                         --mode open|save     required
//                         --title T            required
//                         --current-folder F   required
//                         --current-name N     optional (used in save mode)
//                         --filter "Name:ext[,ext]"   optional
//                         --out PATH           required
//                       an unknown or repeated option, a missing value, an
//                       unknown mode or a bad filter is an error text fit
//                       for standard error
//   leer_filtro(text)   "Name:ext[,ext…]": a display name and one or more
//                       extensions without the dot, none empty, none
//                       holding "/", ":", "," or white space
//   admite(filtro, nombre)   the file name ends in "." and one of the
//                       extensions, letter case aside

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesvar_filechooser::orden {

struct Filtro {
  std::string nombre;
  std::vector<std::string> extensiones;
  bool operator==(const Filtro&) const = default;
};

struct Pedido {
  bool guardar = false;
  std::string titulo;
  std::filesystem::path carpeta;
  std::optional<std::string> nombre;
  std::optional<Filtro> filtro;
  std::filesystem::path salida;
};

std::expected<Pedido, std::string> leer_orden(std::span<const std::string_view> args);
std::expected<Filtro, std::string> leer_filtro(std::string_view texto);
bool admite(const Filtro& filtro, std::string_view nombre);

}  // namespace tesvar_filechooser::orden
