/*
 * Maps JSON to the reply records and a chat request to its JSON body. The readers for objects list
 * their fields in a static table and let read_fields fill the record, going from response to
 * message to content blocks through the matching overloads. What a reply may leave out is decided
 * in those tables, by Default.
 */
#include <array>

#include "zarko_llm_cohere/cohere.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace zarko_llm_cohere {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
constexpr auto Default = pj::Missing::Default;

pj::Result json_read(const pj::Value& v, CohereContentBlock& out) {
  return ex::read_text_block(v, "internally tagged enum CohereContentBlock", out.text);
}
// Default covers an absent content key, which leaves the list empty; an explicit null is still an
// error.
pj::Result json_read(const pj::Value& v, CohereMessage& out) {
  static constexpr std::array<pj::Field<CohereMessage>, 1> kFields = {
      pj::field<&CohereMessage::content>("content", Default)};
  return ex::read_fields(v, "struct CohereMessage", kFields, out);
}
pj::Result json_read(const pj::Value& v, CohereTokens& out) {
  static constexpr std::array<pj::Field<CohereTokens>, 2> kFields = {
      pj::field<&CohereTokens::input_tokens>("input_tokens", Default),
      pj::field<&CohereTokens::output_tokens>("output_tokens", Default),
  };
  return ex::read_fields(v, "struct CohereTokens", kFields, out);
}
// An object holding only billed_units reads without error and leaves tokens empty, as keys outside
// the table are passed over.
pj::Result json_read(const pj::Value& v, CohereUsage& out) {
  static constexpr std::array<pj::Field<CohereUsage>, 1> kFields = {pj::field<&CohereUsage::tokens>("tokens", Default)};
  return ex::read_fields(v, "struct CohereUsage", kFields, out);
}
// message is the one field without Default: {"finish_reason":"COMPLETE"} is refused, while
// {"message":{}} reads as an empty answer.
pj::Result json_read(const pj::Value& v, CohereResponse& out) {
  static constexpr std::array<pj::Field<CohereResponse>, 3> kFields = {
      pj::field<&CohereResponse::message>("message"),
      pj::field<&CohereResponse::finish_reason>("finish_reason", Default),
      pj::field<&CohereResponse::usage>("usage", Default),
  };
  return ex::read_fields(v, "struct CohereResponse", kFields, out);
}
pj::Result json_read(const pj::Value& v, CohereError& out) {
  static constexpr std::array<pj::Field<CohereError>, 1> kFields = {pj::field<&CohereError::message>("message", Default)};
  return ex::read_fields(v, "struct CohereError", kFields, out);
}

pj::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model) {
  return ex::role_content_document(request, model);
}

}  // namespace zarko_llm_cohere
