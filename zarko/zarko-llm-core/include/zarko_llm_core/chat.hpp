#pragma once
// zarko_llm_core — the values that cross the chat-client interface.
//
//   ChatRequest            messages, optional system text, max_tokens,
//                          temperature (f32), optional espera (whole seconds)
//     una_vuelta(text, n)  one User turn, no system, no espera, temperature 0.2
//     con_sistema(text)    sets the system text
//     con_temperatura(t)   sets t limited to 0..1 (NaN kept as it is)
//     con_espera(s)        sets the time-out, 0 raised to 1
//   ChatMessage, ChatImage, Role (User = 0, Assistant = 1)
//   ChatResponse           text, optional StopReason, optional ChatUsage
//   ChatError              six variants with fixed display texts
//   Alcance                Charla, Lectura, Taller, Llave; parse() of the
//                          English or Spanish word
//
// JSON forms (platform_json): records as objects by field name (an absent
// optional field reads as none), Role and Alcance by variant name, StopReason
// as its text (or a one-element array). Failed reads name what they expected:
// "struct ChatRequest", "struct ChatMessage", "struct ChatImage",
// "struct ChatResponse", "struct ChatUsage", "tuple struct StopReason",
// "enum Role", "enum Alcance".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_json/read.hpp"

namespace zarko_llm_core {

enum class Role : std::uint8_t { User = 0, Assistant = 1 };

struct ChatImage {
  std::string media_type;  // "image/png", "image/jpeg", …
  std::string data;        // standard base64 with padding
  bool operator==(const ChatImage&) const = default;
};

struct ChatMessage {
  Role role = Role::User;
  std::string content;
  std::vector<ChatImage> images;
  bool operator==(const ChatMessage&) const = default;
};

struct ChatRequest {
  std::vector<ChatMessage> messages;    // oldest first
  std::optional<std::string> system;
  std::uint32_t max_tokens = 0;
  float temperature = 0.2f;
  std::optional<std::uint64_t> espera;  // seconds, at least 1 when present

  static ChatRequest una_vuelta(std::string text, std::uint32_t max_tokens);
  ChatRequest con_sistema(std::string text) &&;
  ChatRequest con_sistema(std::string text) const&;
  ChatRequest con_temperatura(float t) &&;
  ChatRequest con_temperatura(float t) const&;
  ChatRequest con_espera(std::uint64_t seconds) &&;
  ChatRequest con_espera(std::uint64_t seconds) const&;

  bool operator==(const ChatRequest&) const = default;
};

struct StopReason {
  std::string value;  // the provider's own word, verbatim
  bool operator==(const StopReason&) const = default;
};

struct ChatUsage {
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;
  std::uint32_t cache_read_input_tokens = 0;
  std::uint32_t cache_creation_input_tokens = 0;
  bool operator==(const ChatUsage&) const = default;
};

struct ChatResponse {
  std::string text;
  std::optional<StopReason> stop_reason;
  std::optional<ChatUsage> usage;
  bool operator==(const ChatResponse&) const = default;
};

struct ChatError {
  enum class Kind : std::uint8_t { FaltaCredencial, CredencialInvalida, RateLimited, Red, Backend, Cancelado };
  Kind kind = Kind::Backend;
  std::string text;  // FaltaCredencial, Red and Backend carry one; the others none

  static ChatError falta_credencial(std::string what) { return {Kind::FaltaCredencial, std::move(what)}; }
  static ChatError credencial_invalida() { return {Kind::CredencialInvalida, {}}; }
  static ChatError rate_limited() { return {Kind::RateLimited, {}}; }
  static ChatError red(std::string what) { return {Kind::Red, std::move(what)}; }
  static ChatError backend(std::string what) { return {Kind::Backend, std::move(what)}; }
  static ChatError cancelado() { return {Kind::Cancelado, {}}; }
  bool operator==(const ChatError&) const = default;
};
// "falta credencial del backend: {}", "credencial inválida",
// "rate limited por el backend", "error de red: {}", "error del backend: {}",
// "cancelado".
std::string display(const ChatError& e);
// ChatError::Red("timeout"), ChatError::CredencialInvalida — for test output.
std::string debug(const ChatError& e);

class Alcance {
 public:
  enum Valor : std::uint8_t { Charla = 0, Lectura = 1, Taller = 2, Llave = 3 };
  constexpr Alcance() : v_(Charla) {}
  constexpr Alcance(Valor v) : v_(v) {}
  constexpr operator Valor() const { return v_; }
  // Unicode white space trimmed, ASCII lower-cased, then one of "chat",
  // "charla", "read", "lectura", "workshop", "taller", "key", "llave".
  static std::optional<Alcance> parse(std::string_view text);

 private:
  Valor v_;
};

// --- JSON forms ---------------------------------------------------------------

platform_json::Result json_read(const platform_json::Value& v, Role& out);
platform_json::Result json_read(const platform_json::Value& v, ChatImage& out);
platform_json::Result json_read(const platform_json::Value& v, ChatMessage& out);
platform_json::Result json_read(const platform_json::Value& v, ChatRequest& out);
platform_json::Result json_read(const platform_json::Value& v, StopReason& out);
platform_json::Result json_read(const platform_json::Value& v, ChatUsage& out);
platform_json::Result json_read(const platform_json::Value& v, ChatResponse& out);
platform_json::Result json_read(const platform_json::Value& v, Alcance& out);

platform_json::Value to_value(Role x);
platform_json::Value to_value(const ChatImage& x);
platform_json::Value to_value(const ChatMessage& x);
platform_json::Value to_value(const ChatRequest& x);
platform_json::Value to_value(const StopReason& x);
platform_json::Value to_value(const ChatUsage& x);
platform_json::Value to_value(const ChatResponse& x);
platform_json::Value to_value(Alcance x);

}  // namespace zarko_llm_core
