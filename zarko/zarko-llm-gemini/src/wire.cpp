/*
 * Maps Gemini's JSON to the wire records and builds the request document. Each reader lists its
 * record's fields in a static table and leaves the walk to read_fields, which calls for a nested
 * reader where a field is itself a record. The record name in each call is what an error message
 * shows. In the other direction, construir_payload turns messages, limits and the optional system
 * text into one JSON value.
 */
#include <array>

#include "zarko_llm_core/detail/exchange.hpp"
#include "zarko_llm_gemini/gemini.hpp"

namespace zarko_llm_gemini {

namespace pj = platform_json;
using zarko_llm_core::detail::object;
// Lets a key be absent, leaving the field's default. An explicit null is another matter: it is
// accepted for an optional field but is an error for a vector or a plain string.
constexpr auto Default = pj::Missing::Default;


pj::Result json_read(const pj::Value& v, GeminiPart& out) {
  static constexpr std::array<pj::Field<GeminiPart>, 1> kFields = {pj::field<&GeminiPart::text>("text", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct GeminiPart", kFields, out);
}
pj::Result json_read(const pj::Value& v, GeminiContent& out) {
  static constexpr std::array<pj::Field<GeminiContent>, 1> kFields = {pj::field<&GeminiContent::parts>("parts", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct GeminiContent", kFields, out);
}
pj::Result json_read(const pj::Value& v, GeminiCandidate& out) {
  static constexpr std::array<pj::Field<GeminiCandidate>, 2> kFields = {
      pj::field<&GeminiCandidate::content>("content", Default),
      pj::field<&GeminiCandidate::finish_reason>("finishReason", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct GeminiCandidate", kFields, out);
}
pj::Result json_read(const pj::Value& v, GeminiUsage& out) {
  static constexpr std::array<pj::Field<GeminiUsage>, 3> kFields = {
      pj::field<&GeminiUsage::prompt_token_count>("promptTokenCount", Default),
      pj::field<&GeminiUsage::candidates_token_count>("candidatesTokenCount", Default),
      pj::field<&GeminiUsage::cached_content_token_count>("cachedContentTokenCount", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct GeminiUsage", kFields, out);
}
pj::Result json_read(const pj::Value& v, GeminiResponse& out) {
  static constexpr std::array<pj::Field<GeminiResponse>, 2> kFields = {
      pj::field<&GeminiResponse::candidates>("candidates", Default),
      pj::field<&GeminiResponse::usage_metadata>("usageMetadata", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct GeminiResponse", kFields, out);
}
// An error object without a message reads as an empty text, while a null message fails, and the
// raw body is then shown instead.
pj::Result json_read(const pj::Value& v, GeminiErrorBody& out) {
  static constexpr std::array<pj::Field<GeminiErrorBody>, 1> kFields = {
      pj::field<&GeminiErrorBody::message>("message", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct GeminiErrorBody", kFields, out);
}
pj::Result json_read(const pj::Value& v, GeminiErrorEnvelope& out) {
  // This key has no default, so a body without "error" fails to read and is reported whole, not as
  // an empty message.
  static constexpr std::array<pj::Field<GeminiErrorEnvelope>, 1> kFields = {
      pj::field<&GeminiErrorEnvelope::error>("error")};
  return zarko_llm_core::detail::read_fields(v, "struct GeminiErrorEnvelope", kFields, out);
}

pj::Value construir_payload(const zarko_llm_core::ChatRequest& request) {
  pj::Value::Array contents;
  for (const auto& m : request.messages) {
    pj::Value::Array parts;
    // The text part goes first and is sent even when empty, so a message with just an image still
    // has two parts.
    parts.push_back(object({{"text", m.content}}));
    for (const auto& img : m.images)
      parts.push_back(object({{"inlineData", object({{"data", img.data}, {"mimeType", img.media_type}})}}));
    // Gemini calls the assistant's side "model"; every role other than User is sent under that
    // name.
    contents.push_back(object({{"parts", pj::Value(std::move(parts))},
                               {"role", m.role == zarko_llm_core::Role::User ? "user" : "model"}}));
  }
  pj::Value config = object({{"maxOutputTokens", request.max_tokens},
                             {"temperature", zarko_llm_core::detail::temperature(request.temperature)}});
  // Only an unset system text drops the instruction. One that is set but empty is still sent, with
  // an empty text part.
  if (!request.system) return object({{"contents", pj::Value(std::move(contents))}, {"generationConfig", config}});
  pj::Value::Array system_parts;
  system_parts.push_back(object({{"text", *request.system}}));
  return object({{"contents", pj::Value(std::move(contents))},
                 {"generationConfig", config},
                 {"systemInstruction", object({{"parts", pj::Value(std::move(system_parts))}})}});
}

}  // namespace zarko_llm_gemini
