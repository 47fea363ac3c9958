#pragma once
// drun_core::config — the application host's shared configuration, as plain
// data shapes. Nothing in this system creates, reads or writes them; they fix
// the vocabulary shared with the host. Field names beyond the owned parts are
// ours.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace drun_core::config {

// A widget property value; the text form is the one that owns memory.
using Prop = std::variant<bool, std::int64_t, double, std::string>;

struct WidgetSpec {
  std::string tipo;
  std::map<std::string, Prop> props;
};

struct SidebarTab {
  std::string id;
  std::string etiqueta;
  std::string icono;
  std::map<std::string, Prop> props;
  std::uint32_t orden = 0;
};

struct FloatingCard {
  std::vector<WidgetSpec> widgets;
  std::optional<std::string> titulo;
  float x = 0, y = 0, ancho = 0, alto = 0;
};

// Their contents are the host's; here they only exist to be kept in lists.
struct Localidad {};
struct ReglaAviso {};

struct Surface {
  std::string nombre;
  std::vector<WidgetSpec> arriba;
  std::vector<WidgetSpec> centro;
  std::vector<WidgetSpec> abajo;
  std::vector<FloatingCard> tarjetas;
  std::string tema;
  std::vector<std::string> fondos;
  std::vector<SidebarTab> pestanas_izquierda;
  std::vector<SidebarTab> pestanas_derecha;
  std::vector<std::string> fijadas;
  std::map<std::string, bool> banderas;
  std::vector<Localidad> localidades;
  std::vector<ReglaAviso> reglas_aviso;
  std::uint32_t version = 0;
};

}  // namespace drun_core::config
