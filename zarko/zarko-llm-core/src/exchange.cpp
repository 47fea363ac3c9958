/*
 * Carries one provider call from the checked key to a parsed answer or a ChatError.
 * complete_exchange drives it: post checks the key, sends the document and judges the status, then
 * the provider's reader parses the 2xx body. Errors on either path have the key blanked before
 * they leave complete_exchange, whereas post alone returns them unredacted. The remaining helpers
 * build the JSON documents, read text blocks and work out time-outs, and keep no state between
 * calls.
 */
#include "zarko_llm_core/detail/exchange.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform_unicode/utf8.hpp"

namespace zarko_llm_core::detail {

namespace pj = platform_json;

namespace {
// Beyond a billion seconds (31 years) a limit is no limit; the cap keeps the
// milliseconds curl takes from overflowing.
constexpr std::uint64_t kLongestEspera = 1'000'000'000;

// A request's time-out for the HTTP layer: never 0, which curl reads as no
// limit at all (an espera of 0 set by hand on the record is held to 1 ms).
std::chrono::milliseconds espera_ms(std::uint64_t seconds) {
  // The cap is applied while the value is still an unsigned count, before it becomes a signed
  // duration. So 30 gives 30,000 ms, 0 gives 1 ms, and anything above the cap gives
  // 1,000,000,000,000 ms.
  return std::max<std::chrono::milliseconds>(std::chrono::seconds(std::min<std::uint64_t>(seconds, kLongestEspera)),
                                             std::chrono::milliseconds(1));
}
}  // namespace

std::optional<ChatError> key_error(std::string_view key) {
  for (const char ch : key) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the range test, hence
    // the cast. A key with a trailing newline (0x0A) is refused; an empty key passes.
    const auto b = static_cast<unsigned char>(ch);
    const bool ok = b == '\t' || (b >= 0x20 && b <= 0x7E) || b >= 0x80;
    if (!ok) return ChatError::backend("api key con bytes inválidos");
  }
  return std::nullopt;
}

std::string body_text(std::string_view body) { return platform_unicode::well_formed_utf8(body); }

std::optional<ChatError> judge_status(int status, std::string_view body, EnvelopeReader envelope) {
  if (status == 401 || status == 403) return ChatError::credencial_invalida();
  if (status == 429) return ChatError::rate_limited();
  if (status >= 200 && status <= 299) return std::nullopt;
  // The envelope is consulted only for statuses not settled above, so a 429 body is never parsed.
  // With no reader, or a body it cannot read, the raw body becomes the message: a 404 with body
  // "no" gives "HTTP 404 Not Found: no".
  std::optional<std::string> message = envelope != nullptr ? envelope(body) : std::nullopt;
  const auto phrase = platform_http::reason_phrase(status);
  return ChatError::backend("HTTP " + std::to_string(status) + " " +
                            std::string(phrase.value_or("<unknown status code>")) + ": " +
                            (message ? *message : body_text(body)));
}

ChatError transport_error(const platform_http::Error& e, std::string_view lead_in) {
  if (e.phase == platform_http::Error::Phase::Body) return ChatError::red("leer body: " + e.text);
  return ChatError::red(std::string(lead_in) + e.text);
}

ChatError client_error(std::string_view text) { return ChatError::red("construir cliente HTTP: " + std::string(text)); }

std::string redact(std::string text, std::string_view key) {
  // An empty key would match at every position, and the loop would go on inserting asterisks
  // without end.
  if (key.empty()) return text;
  // The search resumes 3 characters on, just past the inserted "***", so a key made of asterisks
  // cannot match its own replacement. With key "abcde", "x-abcde-abcde" is replaced at 2, searched
  // again from 5 and replaced at 6.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 3)) text.replace(at, key.size(), "***");
  return text;
}

ChatError redact(ChatError e, std::string_view key) {
  e.text = redact(std::move(e.text), key);
  return e;
}

pj::Value object(std::initializer_list<std::pair<std::string_view, pj::Value>> members) {
  pj::Value::Object o;
  o.reserve(members.size());
  for (const auto& [k, v] : members) o.push_back(pj::Value::Member{std::string(k), v, {}});
  // Sorting makes the written document independent of the order in which callers list the members.
  // Equal keys are not merged, so callers must pass each key once.
  std::sort(o.begin(), o.end(), [](const pj::Value::Member& a, const pj::Value::Member& b) { return a.key < b.key; });
  return pj::Value(std::move(o));
}

pj::Value temperature(float t) {
  // JSON has no notation for NaN or infinity, and con_temperatura lets NaN through to here.
  if (!std::isfinite(t)) return pj::Value();
  return pj::Value(static_cast<double>(t));
}

platform_async::Task<std::expected<std::string, ChatError>> post(const platform_http::Client& client, Post p,
                                                                 std::string key) {
  if (auto e = key_error(key)) co_return std::unexpected(std::move(*e));
  platform_http::Request req = platform_http::Request::post(std::move(p.url), std::move(p.body));
  req.headers = std::move(p.headers);
  // Without an espera the request's time-out is left untouched, so the client's own limit applies.
  if (p.espera) req.timeout = espera_ms(*p.espera);
  auto r = co_await client.send(std::move(req));
  if (!r) co_return std::unexpected(transport_error(r.error(), p.lead_in));
  if (auto e = judge_status(r->status, r->body, p.envelope)) co_return std::unexpected(std::move(*e));
  co_return std::move(r->body);
}

platform_async::Task<ChatResult> complete_exchange(const platform_http::Client& client, Post p, std::string key,
                                                   AnswerReader read) {
  // The key is copied into post, not moved, because it is needed afterwards to redact the error.
  // The reader's errors are redacted as well, since they may quote the body.
  auto body = co_await post(client, std::move(p), key);
  if (!body) co_return std::unexpected(redact(std::move(body.error()), key));
  co_return redacted(read(*body), key);
}

ChatResult redacted(ChatResult r, std::string_view key) {
  if (!r) return std::unexpected(redact(std::move(r.error()), key));
  return r;
}

pj::Value role_content_document(const ChatRequest& request, std::string_view model) {
  pj::Value::Array messages;
  // A system text that is present but empty still produces a message. Images and espera have no
  // place in this document.
  if (request.system) messages.push_back(object({{"content", *request.system}, {"role", "system"}}));
  for (const auto& m : request.messages)
    messages.push_back(object({{"content", m.content}, {"role", m.role == Role::User ? "user" : "assistant"}}));
  return object({{"max_tokens", request.max_tokens},
                 {"messages", pj::Value(std::move(messages))},
                 {"model", model},
                 {"temperature", temperature(request.temperature)}});
}

pj::Result read_text_block(const pj::Value& v, std::string_view expecting, std::string& text) {
  const auto* o = v.get<pj::Value::Object>();
  if (o == nullptr) return std::unexpected(pj::detail::invalid_type(v, expecting));
  const pj::Value* tag = nullptr;
  const pj::Value* body = nullptr;
  // The whole object is scanned before anything is judged, so "text" may come before "type". The
  // tag is then checked first: a block of another type fails for its type, even if it has no
  // "text".
  for (const auto& m : *o) {
    if (m.key == "type") tag = &m.value;
    if (m.key == "text") body = &m.value;
  }
  if (tag == nullptr) return std::unexpected(pj::detail::missing_field(v, "type"));
  static constexpr std::array<std::string_view, 1> kVariants = {"text"};
  if (auto r = pj::detail::read_variant_index(*tag, kVariants); !r) return std::unexpected(r.error());
  if (body == nullptr) return std::unexpected(pj::detail::missing_field(v, "text"));
  std::string t;
  if (auto r = pj::json_read(*body, t); !r) return r;
  text = std::move(t);
  return {};
}

std::chrono::milliseconds timeout_for(const ChatRequest& request, std::chrono::milliseconds client_default) {
  // Goes through the same limits as post, so both give the same time-out for the same espera.
  if (request.espera) return espera_ms(*request.espera);
  return client_default;
}

const char* env_text(const char* name) {
  const char* v = std::getenv(name);
  // The pointer refers to the process environment and is not owned by the caller; a later change
  // to the variable may invalidate it. A variable set to nothing gives an empty string, not
  // nullptr.
  return v != nullptr && platform_unicode::is_well_formed_utf8(v) ? v : nullptr;
}

}  // namespace zarko_llm_core::detail
