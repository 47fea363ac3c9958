#pragma once
// The exchange rules that the HTTP providers share. Pure functions, no input
// or output; for the provider libraries, not for the application.
//
//   key_error(key)              Backend "api key con bytes inválidos" unless
//                               every byte is a tab, 0x20–0x7E or 0x80–0xFF
//   judge_status(status, body, envelope)
//                               nothing for 2xx (go on to the answer);
//                               CredencialInvalida for 401 and 403,
//                               RateLimited for 429; any other status
//                               Backend "HTTP {code} {phrase}: {message}", the
//                               phrase "<unknown status code>" when the code
//                               has none, the message the provider's error
//                               envelope when it reads, else the body as UTF-8
//                               with U+FFFD for ill-formed bytes
//   transport_error(e, lead_in) Red: lead_in + text for a head-phase error,
//                               "leer body: " + text for a body-phase one
//   client_error(text)          Red "construir cliente HTTP: " + text
//   redact(e, key)              every occurrence of a non-empty key in the
//                               error's text becomes "***"
//   object({...})               a JSON object with its members in ascending
//                               byte order (documents are written compactly)
//   temperature(t)              t widened to a 64-bit float; null when not
//                               finite, so 0.2f is written 0.20000000298023224
//   body_text(body)             the body as well-formed UTF-8

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform_http/http.hpp"
#include "platform_json/value.hpp"
#include "zarko_llm_core/chat.hpp"

namespace zarko_llm_core::detail {

std::optional<ChatError> key_error(std::string_view key);

// `envelope` reads the provider's error document: its message, or nothing when
// the body is no such document.
using EnvelopeReader = std::optional<std::string> (*)(std::string_view body);
std::optional<ChatError> judge_status(int status, std::string_view body, EnvelopeReader envelope);

ChatError transport_error(const platform_http::Error& e, std::string_view lead_in);
ChatError client_error(std::string_view text);

std::string redact(std::string text, std::string_view key);
ChatError redact(ChatError e, std::string_view key);

platform_json::Value object(std::initializer_list<std::pair<std::string_view, platform_json::Value>> members);
platform_json::Value temperature(float t);

std::string body_text(std::string_view body);

}  // namespace zarko_llm_core::detail
