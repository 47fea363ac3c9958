/*
 * Turns the command line into a Pedido and matches file names against a filter. leer_orden
 * collects the raw values by option, checks the mode and that the required ones are there, and
 * then builds the result, handing the filter's text to leer_filtro. The first problem found is
 * returned as text; nothing is printed here.
 */
#include "tesvar_filechooser/orden.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

namespace tesvar_filechooser::orden {

namespace {

bool ext_valida(std::string_view e) {
  return !e.empty() && std::ranges::none_of(e, [](char c) {
    return c == '/' || c == ':' || c == ',' || std::isspace(static_cast<unsigned char>(c));
  });
}

char minuscula(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Splits at the first colon, so the display name cannot hold one and a later colon fails as part
// of an extension: "A:b:c" is refused for "b:c".
std::expected<Filtro, std::string> leer_filtro(std::string_view texto) {
  const auto dos_puntos = texto.find(':');
  if (dos_puntos == std::string_view::npos)
    return std::unexpected(fmt::format("--filter «{}»: expected Name:ext[,ext]", texto));
  Filtro f{std::string(texto.substr(0, dos_puntos)), {}};
  if (f.nombre.empty()) return std::unexpected(fmt::format("--filter «{}»: the name before «:» is empty", texto));
  std::string_view resto = texto.substr(dos_puntos + 1);
  while (true) {
    const auto coma = resto.find(',');
    const std::string_view ext = resto.substr(0, coma);
    // Empty pieces fail here, so "Foto:" and "Foto:jpg," are both errors.
    if (!ext_valida(ext))
      return std::unexpected(fmt::format("--filter «{}»: «{}» is not an extension (no dot, no «/», «:» or spaces)",
                                         texto, ext));
    f.extensiones.emplace_back(ext);
    if (coma == std::string_view::npos) break;
    resto.remove_prefix(coma + 1);
  }
  return f;
}

bool admite(const Filtro& filtro, std::string_view nombre) {
  return std::ranges::any_of(filtro.extensiones, [&](const std::string& ext) {
    // The size test keeps the index in range and asks for at least one character before the dot:
    // for "png", "a.PNG" passes with 5 > 4, while ".png" fails with 4 <= 4.
    if (nombre.size() <= ext.size() + 1 || nombre[nombre.size() - ext.size() - 1] != '.') return false;
    return std::ranges::equal(nombre.substr(nombre.size() - ext.size()), ext,
                              [](char a, char b) { return minuscula(a) == minuscula(b); });
  });
}

std::expected<Pedido, std::string> leer_orden(std::span<const std::string_view> args) {
  static constexpr std::array<std::string_view, 6> kOpciones = {"--mode",         "--title",  "--current-folder",
                                                                "--current-name", "--filter", "--out"};
  std::array<std::optional<std::string_view>, kOpciones.size()> valores{};
  // Arguments go in pairs, so a value that looks like an option is still a value: "--title --out"
  // sets the title to "--out".
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const auto it = std::ranges::find(kOpciones, args[i]);
    if (it == kOpciones.end()) return std::unexpected(fmt::format("unknown argument «{}»", args[i]));
    auto& valor = valores[static_cast<std::size_t>(it - kOpciones.begin())];
    if (valor) return std::unexpected(fmt::format("{} given twice", args[i]));
    if (i + 1 >= args.size()) return std::unexpected(fmt::format("{} needs a value", args[i]));
    valor = args[i + 1];
  }
  if (valores[0] && *valores[0] != "open" && *valores[0] != "save")
    return std::unexpected(fmt::format("--mode «{}»: expected open or save", *valores[0]));
  // These index kOpciones; 3 and 4, --current-name and --filter, may be absent. An empty value
  // counts as given, so --out has its own test below.
  for (std::size_t k : {0u, 1u, 2u, 5u})
    if (!valores[k]) return std::unexpected(fmt::format("{} is missing", kOpciones[k]));
  Pedido p;
  p.guardar = *valores[0] == "save";
  p.titulo = std::string(*valores[1]);
  p.carpeta = std::string(*valores[2]);
  if (valores[3]) p.nombre = std::string(*valores[3]);
  if (valores[4]) {
    auto f = leer_filtro(*valores[4]);
    if (!f) return std::unexpected(f.error());
    p.filtro = std::move(*f);
  }
  if (valores[5]->empty()) return std::unexpected("--out needs a path");
  p.salida = std::string(*valores[5]);
  return p;
}

}  // namespace tesvar_filechooser::orden
