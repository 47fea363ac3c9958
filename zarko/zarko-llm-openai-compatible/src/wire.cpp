/*
 * Reads the service's JSON into the wire records and builds the request document. Each json_read
 * holds a constant table that ties a JSON name to a member and lets read_fields fill the record
 * from it; nested records have overloads of their own. The replies read here go on to to_response,
 * which settles what absent values mean.
 */
#include <array>

#include "zarko_llm_core/detail/exchange.hpp"
#include "zarko_llm_openai_compatible/openai_compatible.hpp"

namespace zarko_llm_openai_compatible {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
// Marks a field that may be missing from the JSON; fields without it are required.
constexpr auto Default = pj::Missing::Default;


pj::Result json_read(const pj::Value& v, OpenAiMessageOut& out) {
  static constexpr std::array<pj::Field<OpenAiMessageOut>, 1> kFields = {
      pj::field<&OpenAiMessageOut::content>("content", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiMessageOut", kFields, out);
}
// The message object is required but its content is not, so {"message":{}} reads as a choice and
// ends as an empty text.
pj::Result json_read(const pj::Value& v, OpenAiChoice& out) {
  static constexpr std::array<pj::Field<OpenAiChoice>, 2> kFields = {
      pj::field<&OpenAiChoice::message>("message"),
      pj::field<&OpenAiChoice::finish_reason>("finish_reason", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiChoice", kFields, out);
}
pj::Result json_read(const pj::Value& v, PromptTokensDetails& out) {
  static constexpr std::array<pj::Field<PromptTokensDetails>, 1> kFields = {
      pj::field<&PromptTokensDetails::cached_tokens>("cached_tokens", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct PromptTokensDetails", kFields, out);
}
// The cached count has two possible places, and both are kept apart here; to_response chooses
// between them.
pj::Result json_read(const pj::Value& v, OpenAiUsage& out) {
  static constexpr std::array<pj::Field<OpenAiUsage>, 4> kFields = {
      pj::field<&OpenAiUsage::prompt_tokens>("prompt_tokens", Default),
      pj::field<&OpenAiUsage::completion_tokens>("completion_tokens", Default),
      pj::field<&OpenAiUsage::prompt_cache_hit_tokens>("prompt_cache_hit_tokens", Default),
      pj::field<&OpenAiUsage::prompt_tokens_details>("prompt_tokens_details", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiUsage", kFields, out);
}
// An empty "choices" array is still a present field, so it is to_response that turns it down.
pj::Result json_read(const pj::Value& v, OpenAiChatResponse& out) {
  static constexpr std::array<pj::Field<OpenAiChatResponse>, 2> kFields = {
      pj::field<&OpenAiChatResponse::choices>("choices"),
      pj::field<&OpenAiChatResponse::usage>("usage", Default),
  };
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiChatResponse", kFields, out);
}
pj::Result json_read(const pj::Value& v, OpenAiErrorBody& out) {
  static constexpr std::array<pj::Field<OpenAiErrorBody>, 1> kFields = {
      pj::field<&OpenAiErrorBody::message>("message", Default)};
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiErrorBody", kFields, out);
}
// The "error" object must be there for a body to count as an envelope, though the message inside
// it may be missing.
pj::Result json_read(const pj::Value& v, OpenAiErrorEnvelope& out) {
  static constexpr std::array<pj::Field<OpenAiErrorEnvelope>, 1> kFields = {
      pj::field<&OpenAiErrorEnvelope::error>("error")};
  return zarko_llm_core::detail::read_fields(v, "struct OpenAiErrorEnvelope", kFields, out);
}

// The model comes from the caller, not the request; complete passes the client's current one.
pj::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model) {
  return ex::role_content_document(request, model);
}

}  // namespace zarko_llm_openai_compatible
