#pragma once
// zarko_llm — a ready chat client from configuration: the provider chosen,
// its defaults filled in, and the beacon decorator around it.
//
//   BackendKind::parse(word)       the word lower-cased (full Unicode), then
//                                  compared exactly, untrimmed
//   BackendKind::etiqueta()        the beacon label
//   LlmConfig                      backend, model, api_key, endpoint (each
//                                  optional but the backend)
//   LlmConfig::from(settings)      a stored setting, trimmed; a key only when
//                                  clave_creible
//   clave_creible(key)             more than 11 characters once trimmed
//   build_client(config)           the provider's client, undecorated
//   build_client_para(config, app) the same inside Observado
//   from_env(), from_env_para(app) configuration from ZARKO_LLM_BACKEND (else
//                                  the first key variable set, else the
//                                  mock), ZARKO_LLM_MODEL, ZARKO_LLM_ENDPOINT
//   del_sistema(rol, app)          the shared settings' choice for the role
//                                  and application, else the environment;
//                                  ZARKO_LLM_IGNORE_SYSTEM skips the settings
//   BuildError                     "inicialización del backend falló: {}" or
//                                  "config incompleta: {}"
//
// Debug and print forms of LlmConfig show a key as "***".

#include <cstdint>
#include <expected>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "mivo_config/ai.hpp"
#include "platform_json/read.hpp"
#include "zarko_llm_core/client.hpp"

namespace zarko_llm {

class BackendKind {
 public:
  enum Valor : std::uint8_t { Anthropic = 0, Gemini = 1, DeepSeek = 2, Cohere = 3, Ollama = 4, ClaudeCli = 5, Mock = 6 };
  constexpr BackendKind() : v_(Mock) {}
  constexpr BackendKind(Valor v) : v_(v) {}
  constexpr operator Valor() const { return v_; }
  static std::optional<BackendKind> parse(std::string_view word);
  std::string_view etiqueta() const;

 private:
  Valor v_;
};

struct LlmConfig {
  BackendKind backend;
  std::optional<std::string> model;
  std::optional<std::string> api_key;
  std::optional<std::string> endpoint;  // for ClaudeCli, the program to run

  static LlmConfig from(const mivo_config::LlmSettings& settings);
  bool operator==(const LlmConfig& o) const {
    return static_cast<BackendKind::Valor>(backend) == static_cast<BackendKind::Valor>(o.backend) && model == o.model &&
           api_key == o.api_key && endpoint == o.endpoint;
  }
};

struct BuildError {
  enum class Kind : std::uint8_t { Inicializacion, ConfigIncompleta };
  Kind kind = Kind::ConfigIncompleta;
  zarko_llm_core::ChatError error;  // Inicializacion
  std::string text;                 // ConfigIncompleta
  bool operator==(const BuildError&) const = default;
};
std::string display(const BuildError& e);

bool clave_creible(std::string_view key);

using Built = std::expected<zarko_llm_core::SharedClient, BuildError>;
Built build_client(const LlmConfig& config);
Built build_client_para(const LlmConfig& config, std::optional<std::string_view> app);
Built from_env();
Built from_env_para(std::optional<std::string_view> app);
Built del_sistema(std::optional<std::string_view> rol, std::optional<std::string_view> app);

platform_json::Result json_read(const platform_json::Value& v, BackendKind& out);
platform_json::Result json_read(const platform_json::Value& v, LlmConfig& out);
platform_json::Value to_value(BackendKind x);
platform_json::Value to_value(const LlmConfig& x);

// LlmConfig { backend: Anthropic, model: Some("…"), api_key: Some("***"), endpoint: None }
std::string debug(const LlmConfig& c);
void PrintTo(const LlmConfig& c, std::ostream* os);

}  // namespace zarko_llm
