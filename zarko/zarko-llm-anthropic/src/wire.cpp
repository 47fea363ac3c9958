#include <array>

#include "zarko_llm_anthropic/anthropic.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace zarko_llm_anthropic {

namespace pj = platform_json;
using zarko_llm_core::detail::object;

pj::Result json_read(const pj::Value& v, AnthropicContentBlock& out) {
  return zarko_llm_core::detail::read_text_block(v, "internally tagged enum AnthropicContentBlock", out.text);
}

pj::Result json_read(const pj::Value& v, AnthropicUsage& out) {
  static constexpr std::array<pj::Field<AnthropicUsage>, 4> kFields = {
      pj::field<&AnthropicUsage::input_tokens>("input_tokens"),
      pj::field<&AnthropicUsage::output_tokens>("output_tokens"),
      pj::field<&AnthropicUsage::cache_read_input_tokens>("cache_read_input_tokens", pj::Missing::Default),
      pj::field<&AnthropicUsage::cache_creation_input_tokens>("cache_creation_input_tokens", pj::Missing::Default),
  };
  AnthropicUsage x;
  if (auto r = pj::read_record(v, "struct AnthropicUsage", kFields, x); !r) return r;
  out = x;
  return {};
}

pj::Result json_read(const pj::Value& v, AnthropicMessagesResponse& out) {
  static constexpr std::array<pj::Field<AnthropicMessagesResponse>, 3> kFields = {
      pj::field<&AnthropicMessagesResponse::content>("content"),
      pj::field<&AnthropicMessagesResponse::stop_reason>("stop_reason", pj::Missing::Default),
      pj::field<&AnthropicMessagesResponse::usage>("usage", pj::Missing::Default),
  };
  AnthropicMessagesResponse x;
  if (auto r = pj::read_record(v, "struct AnthropicMessagesResponse", kFields, x); !r) return r;
  out = std::move(x);
  return {};
}

pj::Result json_read(const pj::Value& v, ErrorBody& out) {
  static constexpr std::array<pj::Field<ErrorBody>, 2> kFields = {
      pj::field<&ErrorBody::message>("message", pj::Missing::Default),
      pj::field<&ErrorBody::type>("type", pj::Missing::Default),
  };
  ErrorBody x;
  if (auto r = pj::read_record(v, "struct ErrorBody", kFields, x); !r) return r;
  out = std::move(x);
  return {};
}

pj::Result json_read(const pj::Value& v, ErrorEnvelope& out) {
  static constexpr std::array<pj::Field<ErrorEnvelope>, 1> kFields = {pj::field<&ErrorEnvelope::error>("error")};
  ErrorEnvelope x;
  if (auto r = pj::read_record(v, "struct ErrorEnvelope", kFields, x); !r) return r;
  out = std::move(x);
  return {};
}

pj::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model) {
  pj::Value::Array messages;
  for (const auto& m : request.messages) {
    pj::Value content;
    if (m.images.empty()) {
      content = pj::Value(m.content);
    } else {
      pj::Value::Array blocks;
      for (const auto& img : m.images) {
        blocks.push_back(object({{"type", "image"},
                                 {"source", object({{"type", "base64"}, {"media_type", img.media_type}, {"data", img.data}})}}));
      }
      blocks.push_back(object({{"type", "text"}, {"text", m.content}}));
      content = pj::Value(std::move(blocks));
    }
    messages.push_back(
        object({{"role", m.role == zarko_llm_core::Role::User ? "user" : "assistant"}, {"content", std::move(content)}}));
  }
  if (!request.system) {
    return object({{"model", model},
                   {"max_tokens", request.max_tokens},
                   {"temperature", zarko_llm_core::detail::temperature(request.temperature)},
                   {"messages", pj::Value(std::move(messages))}});
  }
  pj::Value::Array system;
  system.push_back(object({{"type", "text"}, {"text", *request.system}, {"cache_control", object({{"type", "ephemeral"}})}}));
  return object({{"model", model},
                 {"max_tokens", request.max_tokens},
                 {"temperature", zarko_llm_core::detail::temperature(request.temperature)},
                 {"messages", pj::Value(std::move(messages))},
                 {"system", pj::Value(std::move(system))}});
}

}  // namespace zarko_llm_anthropic
