#pragma once
// The message vocabulary between an application and the application host.
// Plain data: no encoding or decoding exists on this platform; field names
// beyond the variants the protocol fixes are ours.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace drun_host {

// One panel entry the application offers to the host.
struct HostedTooth {
  std::string icono;     // name of the entry's icon
  std::string etiqueta;  // visible label
  std::uint32_t id = 0;  // the application's identifier of the entry
  std::uint8_t extra = 0;

  static HostedTooth create(std::string_view icono, std::string etiqueta, std::uint32_t id) {
    return HostedTooth{std::string(icono), std::move(etiqueta), id, 0};
  }
};

enum class LadoDiente : std::uint8_t { Izquierda, Derecha };

struct OpcionPedido {
  std::string id;
  std::string etiqueta;
};

enum class RespuestaEleccion : std::uint8_t { Elegida, Cancelada };

// Application to host.
namespace app_msg {
struct Register {
  std::string app_id;
  std::string title;
  std::vector<HostedTooth> teeth;
  LadoDiente lado = LadoDiente::Izquierda;
};
struct Update {
  std::vector<HostedTooth> teeth;
};
struct SetActive {
  std::uint32_t id = 0;
};
struct PedirPass {
  std::string motivo;
};
struct PedirEleccion {
  std::string titulo;
  std::vector<OpcionPedido> opciones;
};
struct PedirTurno {
  std::string motivo;
};
}  // namespace app_msg

using AppMsg = std::variant<app_msg::Register, app_msg::Update, app_msg::SetActive, app_msg::PedirPass,
                            app_msg::PedirEleccion, app_msg::PedirTurno>;

// Host to application.
namespace shell_msg {
struct Activate {
  std::uint32_t id = 0;
};
}  // namespace shell_msg

using ShellMsg = std::variant<shell_msg::Activate>;

namespace shell_command {
struct Diente {
  std::uint32_t id = 0;
  LadoDiente lado = LadoDiente::Izquierda;
};
struct AbrirTarea {
  std::string tarea;
};
}  // namespace shell_command

using ShellCommand = std::variant<shell_command::Diente, shell_command::AbrirTarea>;

namespace estado {
// One tab of the host's state.
struct PestanaPlova {
  std::string app_id;
  std::string titulo;
  bool activa = false;
};
}  // namespace estado

}  // namespace drun_host
