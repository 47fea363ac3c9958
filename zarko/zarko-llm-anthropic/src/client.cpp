/*
 * Turns a chat request into one POST to the Messages API and the answer into a ChatResponse. A
 * client is made by with_api_key, directly or through from_env, because creating the HTTP client
 * can fail and a constructor could not return that error. with_model and with_endpoint then adjust
 * it by consuming it. complete gathers the whole exchange in an ex::Post and passes to_response
 * along to read the body.
 */
#include <ostream>

#include "platform_base/debug_text.hpp"
#include "zarko_llm_anthropic/anthropic.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace zarko_llm_anthropic {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
using zarko_llm_core::ChatError;
using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;

namespace {

// Text blocks are joined with nothing between them, and no blocks give an empty text. A missing
// usage stays unset, while cache counts missing from a present usage become 0.
ChatResult to_response(std::string_view body) {
  auto r = ex::read_answer<AnthropicMessagesResponse>(body);
  if (!r) return std::unexpected(std::move(r.error()));
  ChatResponse out;
  for (const auto& block : r->content) out.text += block.text;
  if (r->stop_reason) out.stop_reason = zarko_llm_core::StopReason{*r->stop_reason};
  if (r->usage) {
    out.usage = zarko_llm_core::ChatUsage{r->usage->input_tokens, r->usage->output_tokens,
                                          r->usage->cache_read_input_tokens.value_or(0),
                                          r->usage->cache_creation_input_tokens.value_or(0)};
  }
  return out;
}

}  // namespace

AnthropicClient::AnthropicClient(std::string key, platform_http::Client client)
    : endpoint_(std::string(kBaseUrl) + std::string(kMessagesPath)),
      api_key_(std::move(key)),
      model_(kDefaultModel),
      client_(std::move(client)) {}

std::expected<AnthropicClient, ChatError> AnthropicClient::with_api_key(std::string key) {
  auto client = platform_http::Client::create(kDefaultTimeout);
  if (!client) return std::unexpected(ex::client_error(client.error()));
  return AnthropicClient(std::move(key), std::move(*client));
}

std::expected<AnthropicClient, ChatError> AnthropicClient::from_env() {
  // A string_view promises no terminating null, so the name is copied into a string, which lives
  // until the call has returned.
  const char* key = ex::env_text(std::string(kKeyVariable).c_str());
  if (key == nullptr) {
    return std::unexpected(ChatError::falta_credencial(std::string(kKeyVariable)));
  }
  return with_api_key(key);
}

AnthropicClient AnthropicClient::with_model(std::string model) && {
  model_ = std::move(model);
  // Inside this method *this is still an lvalue, so the move has to be spelled out.
  return std::move(*this);
}

AnthropicClient AnthropicClient::with_endpoint(std::string endpoint) && {
  endpoint_ = std::move(endpoint);
  return std::move(*this);
}

std::chrono::milliseconds AnthropicClient::timeout_for(const ChatRequest& request) const {
  return ex::timeout_for(request, timeout());
}

// A coroutine keeps references, not copies: the client and the request must both outlive the
// returned task.
platform_async::Task<ChatResult> AnthropicClient::complete(const ChatRequest& request) const {
  ex::Post p;
  p.url = endpoint_;
  p.headers = {{"x-api-key", api_key_}, {"anthropic-version", std::string(kApiVersion)}, {"content-type", "application/json"}};
  p.body = pj::write_compact(construir_payload(request, model_));
  p.espera = request.espera;
  p.lead_in = "POST messages: ";
  p.envelope = &ex::nested_message<ErrorEnvelope>;
  // The key goes along a second time, beside its header, so that an echo of it can be masked in
  // errors.
  co_return co_await ex::complete_exchange(client_, std::move(p), api_key_, &to_response);
}

platform_async::Task<ChatResult> AnthropicClient::stream(const ChatRequest& request,
                                                         zarko_llm_core::OnChunk& on_chunk) const {
  return zarko_llm_core::stream_whole(*this, request, on_chunk);
}

// The mask is a fixed text, so not even the key's length shows.
std::string debug(const AnthropicClient& c) {
  return "AnthropicClient { endpoint: " + platform_base::debug_quote(c.endpoint_) +
         ", model: " + platform_base::debug_quote(c.model_) + ", api_key: \"***\", timeout_ms: " +
         std::to_string(c.timeout().count()) + " }";
}

void PrintTo(const AnthropicClient& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm_anthropic
