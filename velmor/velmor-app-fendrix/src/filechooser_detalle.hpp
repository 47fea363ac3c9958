#pragma once
// The chooser program for an executable's path: "tesvar-filechooser" beside
// it when its status can be read, else the bare name for PATH.
//
// ejecutar(...) is run with what it came to, for callers that tell the user
// when the chooser could not start (SinPrograma; SinLugar: no directory for
// its answer could be made, `razon` says where and why: each place refused
// as no safe temporary base and why, or where mkdtemp failed) or ended without a
// usable answer (SinRespuesta: an exit status other than 0, no answer file,
// not JSON, no integer "response", or "response" 0 without a file URI); Nada
// is any other "response" (the user cancelled), Elegido a path, Terminado a
// chooser ended with the program (end_open_chooser), which nobody is told.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor_app_fendrix::filechooser::detail {

std::string programa(const std::optional<std::filesystem::path>& exe);

enum class Desenlace { Elegido, Nada, SinPrograma, SinLugar, SinRespuesta, Terminado };
struct Resultado {
  Desenlace desenlace = Desenlace::SinRespuesta;
  std::optional<std::filesystem::path> ruta;
  std::string razon;
};

Resultado ejecutar(bool save_mode, std::string_view start_folder, std::string_view title,
                   const std::optional<std::string>& suggested_name, const std::optional<std::string>& filter);

}  // namespace velmor_app_fendrix::filechooser::detail
