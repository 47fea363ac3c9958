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
//   post(client, p, key)        the exchange itself: the key checked before
//                               anything is sent, the document posted, the
//                               whole body read, the status judged; the 2xx
//                               body, or the error (not yet redacted)
//   redacted(result, key)       the result with its error's text redacted
//   complete_exchange(client, p, key, read)
//                               post, then the 2xx body through the provider's
//                               reader, every error redacted
//   read_answer<R>(body)        a 2xx body read as the provider's record R, or
//                               Backend "parseo response: " + the reader's text
//   nested_message<E>(body)     the "error"."message" of an envelope record E
//   read_text_block(v, name, text)
//                               a block tagged by "type" (before or after its
//                               other keys) whose only variant is "text",
//                               carrying the string "text"
//   read_fields(v, name, fields, out)
//                               read_record into a fresh record; `out` changes
//                               only when the whole record reads
//   role_content_document(req, model)
//                               the chat-completions document that OpenAI's
//                               form and Cohere's v2 share: "max_tokens",
//                               "messages" (system first, then each turn as
//                               "content" and "role"), "model", "temperature"
//   timeout_for(req, default)   the request's espera, else the client's limit
//   env_text(name)              a variable's value when it is set and valid
//                               UTF-8, else nullptr

#include <array>
#include <chrono>
#include <cstddef>
#include <expected>
#include <initializer_list>
#include <vector>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform_http/http.hpp"
#include "platform_json/json.hpp"
#include "platform_json/read.hpp"
#include "platform_json/value.hpp"
#include "platform_async/task.hpp"
#include "zarko_llm_core/chat.hpp"
#include "zarko_llm_core/client.hpp"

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

struct Post {
  std::string url;
  std::vector<platform_http::Header> headers;  // in the provider's order
  std::string body;                            // the compact document
  std::optional<std::uint64_t> espera;         // replaces the client's time-out
  std::string_view lead_in;                    // "POST messages: ", …
  EnvelopeReader envelope = nullptr;
};
platform_async::Task<std::expected<std::string, ChatError>> post(const platform_http::Client& client, Post p,
                                                                 std::string key);

ChatResult redacted(ChatResult r, std::string_view key);

using AnswerReader = ChatResult (*)(std::string_view body);
platform_async::Task<ChatResult> complete_exchange(const platform_http::Client& client, Post p, std::string key,
                                                   AnswerReader read);

template <class R>
std::expected<R, ChatError> read_answer(std::string_view body) {
  auto r = platform_json::from_text<R>(body);
  if (!r) return std::unexpected(ChatError::backend("parseo response: " + platform_json::display(r.error())));
  return std::move(*r);
}

template <class Envelope>
std::optional<std::string> nested_message(std::string_view body) {
  auto e = platform_json::from_text<Envelope>(body);
  if (!e) return std::nullopt;
  return std::move(e->error.message);
}

template <class Record, std::size_t N>
platform_json::Result read_fields(const platform_json::Value& v, std::string_view name,
                                  const std::array<platform_json::Field<Record>, N>& fields, Record& out) {
  Record x{};
  if (auto r = platform_json::read_record(v, name, fields, x); !r) return r;
  out = std::move(x);
  return {};
}

platform_json::Value role_content_document(const ChatRequest& request, std::string_view model);

platform_json::Result read_text_block(const platform_json::Value& v, std::string_view expecting, std::string& text);

std::chrono::milliseconds timeout_for(const ChatRequest& request, std::chrono::milliseconds client_default);

const char* env_text(const char* name);

}  // namespace zarko_llm_core::detail
