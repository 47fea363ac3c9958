#pragma once
// The input ("entrada"), brondel ("brondel") and agent ("agente") sections of
// the shared settings. This program acts only on the input section; the other
// two are loaded, copied and written back as the settings format fixes them.
//
//   EntradaConfig      wheel directions; raton_natural() / touchpad_natural()
//                      are true exactly when the trimmed text is "natural"
//   BrondelSettings    two switches, both true by default and when missing
//   AgenteSettings     24 fields; the ten capability flags are optional
//                      (absent, true, false; null reads as absent)
//
// JSON: an object by key or an array in field order, as the other records.
// Writing: entrada and brondel always write both keys; agente leaves out
// absent flags and the six lists from `escritorios` on when they are empty
// (`autoridades` is always written).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform_json/read.hpp"

namespace mivo_config {

struct EntradaConfig {
  std::string rueda_raton;
  std::string rueda_touchpad;

  bool raton_natural() const;
  bool touchpad_natural() const;
  bool operator==(const EntradaConfig&) const = default;
};

struct BrondelSettings {
  bool reactiva = true;
  bool titila_idle = true;
  bool operator==(const BrondelSettings&) const = default;
};

struct AgenteSettings {
  std::string perfil;
  std::optional<bool> turno;
  std::optional<bool> observe;
  std::optional<bool> compositor;
  std::optional<bool> control_plane;
  std::optional<bool> deploy;
  std::optional<bool> unit_restart;
  std::optional<bool> identity_bus;
  std::optional<bool> network;
  std::optional<bool> document_write;
  std::optional<bool> root;
  std::string vencimiento;
  std::string sesion;
  std::uint64_t concedido_en = 0;
  bool revocado = false;
  bool exigir_firma = false;
  std::vector<std::string> autoridades;
  std::string concesion_path;
  std::vector<std::uint64_t> escritorios;
  std::vector<std::string> unidades;
  std::vector<std::string> deploy_origenes;
  std::vector<std::string> deploy_destinos;
  std::vector<std::string> equipos;
  std::vector<std::string> documentos;
  bool operator==(const AgenteSettings&) const = default;
};

platform_json::Result json_read(const platform_json::Value& v, EntradaConfig& out);
platform_json::Result json_read(const platform_json::Value& v, BrondelSettings& out);
platform_json::Result json_read(const platform_json::Value& v, AgenteSettings& out);

platform_json::Value to_value(const EntradaConfig& x);
platform_json::Value to_value(const BrondelSettings& x);
platform_json::Value to_value(const AgenteSettings& x);

std::string debug(const EntradaConfig& x);
std::string debug(const BrondelSettings& x);
std::string debug(const AgenteSettings& x);

void PrintTo(const EntradaConfig& x, std::ostream* os);
void PrintTo(const BrondelSettings& x, std::ostream* os);
void PrintTo(const AgenteSettings& x, std::ostream* os);

}  // namespace mivo_config
