/*
 * Sends a chat request as one authenticated JSON POST and turns the reply into a ChatResult.
 * complete fills an exchange record from the client's fields and hands it over with two callbacks,
 * to_response for answers and error_message for error bodies. stream has no wire format of its own
 * and passes the client to the shared stream_whole helper. The with_ setters consume the client
 * and return it, so they are chained before the first request.
 */
#include <ostream>

#include "platform_base/debug_text.hpp"
#include "zarko_llm_cohere/cohere.hpp"
#include "zarko_llm_core/detail/exchange.hpp"

namespace zarko_llm_cohere {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
using zarko_llm_core::ChatError;
using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;

namespace {

// Returns nullopt only when the body does not read as a CohereError. An absent message is
// defaulted, so {"error":{"message":"nested"}} gives an empty string, not nullopt.
std::optional<std::string> error_message(std::string_view body) {
  auto e = pj::from_text<CohereError>(body);
  if (!e) return std::nullopt;
  return std::move(e->message);
}

ChatResult to_response(std::string_view body) {
  auto r = ex::read_answer<CohereResponse>(body);
  if (!r) return std::unexpected(std::move(r.error()));
  ChatResponse out;
  // Blocks are joined with no separator: "Hola " and "mundo" give "Hola mundo". No blocks means
  // empty text, still a success.
  for (const auto& block : r->message.content) out.text += block.text;
  if (r->finish_reason) out.stop_reason = zarko_llm_core::StopReason{*r->finish_reason};
  // Usage stays unset unless the tokens object is present; a count missing inside it becomes 0, so
  // {"input_tokens":9} gives {9, 0, 0, 0}.
  if (r->usage && r->usage->tokens) {
    const CohereTokens& t = *r->usage->tokens;
    out.usage = zarko_llm_core::ChatUsage{t.input_tokens.value_or(0), t.output_tokens.value_or(0), 0, 0};
  }
  return out;
}

}  // namespace

CohereClient::CohereClient(std::string key, platform_http::Client client)
    : endpoint_(std::string(kBaseUrl) + std::string(kChatPath)),
      api_key_(std::move(key)),
      model_(kDefaultModel),
      client_(std::move(client)) {}

std::expected<CohereClient, ChatError> CohereClient::with_api_key(std::string key) {
  auto client = platform_http::Client::create(kDefaultTimeout);
  if (!client) return std::unexpected(ex::client_error(client.error()));
  return CohereClient(std::move(key), std::move(*client));
}

std::expected<CohereClient, ChatError> CohereClient::from_env() {
  const char* key = ex::env_text(std::string(kKeyVariable).c_str());
  if (key == nullptr) return std::unexpected(ChatError::falta_credencial(std::string(kKeyVariable)));
  return with_api_key(key);
}

CohereClient CohereClient::with_model(std::string model) && {
  model_ = std::move(model);
  return std::move(*this);
}

CohereClient CohereClient::with_endpoint(std::string endpoint) && {
  endpoint_ = std::move(endpoint);
  return std::move(*this);
}

std::chrono::milliseconds CohereClient::timeout_for(const ChatRequest& request) const {
  return ex::timeout_for(request, timeout());
}

// The coroutine keeps references to the client and the request, so both must outlive the task.
platform_async::Task<ChatResult> CohereClient::complete(const ChatRequest& request) const {
  ex::Post p;
  p.url = endpoint_;
  p.headers = {{"content-type", "application/json"}, {"authorization", "Bearer " + api_key_}};
  p.body = pj::write_compact(construir_payload(request, model_));
  p.espera = request.espera;
  p.lead_in = "POST v2/chat: ";
  p.envelope = &error_message;
  co_return co_await ex::complete_exchange(client_, std::move(p), api_key_, &to_response);
}

platform_async::Task<ChatResult> CohereClient::stream(const ChatRequest& request,
                                                      zarko_llm_core::OnChunk& on_chunk) const {
  return zarko_llm_core::stream_whole(*this, request, on_chunk);
}

std::string debug(const CohereClient& c) {
  return "CohereClient { endpoint: " + platform_base::debug_quote(c.endpoint()) +
         ", model: " + platform_base::debug_quote(c.model()) + ", api_key: \"***\", timeout_ms: " +
         std::to_string(c.timeout().count()) + " }";
}

void PrintTo(const CohereClient& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm_cohere
