/*
 * Sends a chat request as one JSON POST and turns the answer into a ChatResponse. The factories
 * supply an HTTP client to the private constructor, and the builder methods then change the model
 * or swap that client. For each request, complete fills an ex::Post and hands it to
 * complete_exchange, with to_response as the reader of the body; stream passes the client itself
 * to stream_whole.
 */
#include <ostream>

#include "platform_base/debug_text.hpp"
#include "platform_base/stop.hpp"
#include "zarko_llm_core/detail/exchange.hpp"
#include "zarko_llm_openai_compatible/openai_compatible.hpp"

namespace zarko_llm_openai_compatible {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
using zarko_llm_core::ChatError;
using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;

namespace {

// Making an HTTP client depends on no input: a failure is an internal fault.
platform_http::Client http_client(std::chrono::milliseconds timeout) {
  auto c = platform_http::Client::create(timeout);
  if (!c) platform_base::stop("cannot make the HTTP client: " + c.error());
  return std::move(*c);
}

// Only the first choice is used. A body that cannot be read passes its error on unchanged.
ChatResult to_response(std::string_view body) {
  auto r = ex::read_answer<OpenAiChatResponse>(body);
  if (!r) return std::unexpected(std::move(r.error()));
  // Must come before front(), which is undefined on an empty vector.
  if (r->choices.empty()) return std::unexpected(ChatError::backend("response sin choices"));
  const OpenAiChoice& first = r->choices.front();
  ChatResponse out;
  // Absent content gives an empty text, not an error.
  out.text = first.message.content.value_or("");
  if (first.finish_reason) out.stop_reason = zarko_llm_core::StopReason{*first.finish_reason};
  if (r->usage) {
    const OpenAiUsage& u = *r->usage;
    // The top-level hit count wins whenever it is present, even at 0: with prompt_cache_hit_tokens
    // 0 and cached_tokens 40 the result is 0. The nested count is read only when the first is
    // absent; with neither, 0 stays.
    std::uint32_t cached = 0;
    if (u.prompt_cache_hit_tokens) {
      cached = *u.prompt_cache_hit_tokens;
    } else if (u.prompt_tokens_details && u.prompt_tokens_details->cached_tokens) {
      cached = *u.prompt_tokens_details->cached_tokens;
    }
    out.usage = zarko_llm_core::ChatUsage{u.prompt_tokens.value_or(0), u.completion_tokens.value_or(0), cached, 0};
  }
  return out;
}

}  // namespace

OpenAiCompatibleClient::OpenAiCompatibleClient(std::string endpoint, std::optional<std::string> key, std::string model,
                                               platform_http::Client client)
    : endpoint_(std::move(endpoint)), api_key_(std::move(key)), model_(std::move(model)), client_(std::move(client)) {}

OpenAiCompatibleClient OpenAiCompatibleClient::custom(std::string endpoint, std::optional<std::string> api_key,
                                                      std::string model) {
  return OpenAiCompatibleClient(std::move(endpoint), std::move(api_key), std::move(model), http_client(kDefaultTimeout));
}

std::expected<OpenAiCompatibleClient, ChatError> OpenAiCompatibleClient::deepseek_from_env() {
  // The variable name goes through std::string because a string_view does not promise the
  // terminating null that a C string needs.
  const char* key = ex::env_text(std::string(kDeepSeekKeyVariable).c_str());
  if (key == nullptr) return std::unexpected(ChatError::falta_credencial(std::string(kDeepSeekKeyVariable)));
  return custom(std::string(kDeepSeekEndpoint), std::string(key), std::string(kDeepSeekModel));
}

// Callable only on an rvalue, as in custom(...).with_model("m"). The result takes over this
// object's members, so a named client is moved from afterwards.
OpenAiCompatibleClient OpenAiCompatibleClient::with_model(std::string model) && {
  model_ = std::move(model);
  return std::move(*this);
}

OpenAiCompatibleClient OpenAiCompatibleClient::with_timeout(std::chrono::milliseconds timeout) && {
  client_ = http_client(timeout);
  return std::move(*this);
}

std::chrono::milliseconds OpenAiCompatibleClient::timeout_for(const ChatRequest& request) const {
  return ex::timeout_for(request, timeout());
}

// A coroutine that keeps references: both the client and the request must outlive the task.
platform_async::Task<ChatResult> OpenAiCompatibleClient::complete(const ChatRequest& request) const {
  ex::Post p;
  p.url = endpoint_;
  p.headers = {{"content-type", "application/json"}};
  // Tests for presence, not content: an empty but present key still adds the header.
  if (api_key_) p.headers.push_back({"authorization", "Bearer " + *api_key_});
  p.body = pj::write_compact(construir_payload(request, model_));
  p.espera = request.espera;
  p.lead_in = "POST chat/completions: ";
  p.envelope = &ex::nested_message<OpenAiErrorEnvelope>;
  co_return co_await ex::complete_exchange(client_, std::move(p), api_key_.value_or(""), &to_response);
}

platform_async::Task<ChatResult> OpenAiCompatibleClient::stream(const ChatRequest& request,
                                                                zarko_llm_core::OnChunk& on_chunk) const {
  return zarko_llm_core::stream_whole(*this, request, on_chunk);
}

// Asks has_key only and never reads the stored key, so its text cannot enter the result.
std::string debug(const OpenAiCompatibleClient& c) {
  return "OpenAiCompatibleClient { endpoint: " + platform_base::debug_quote(c.endpoint()) +
         ", model: " + platform_base::debug_quote(c.model()) + ", api_key: " + (c.has_key() ? "\"***\"" : "None") +
         ", timeout_ms: " + std::to_string(c.timeout().count()) + " }";
}

// GoogleTest finds this by argument-dependent lookup when it prints a client in a failure message.
void PrintTo(const OpenAiCompatibleClient& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm_openai_compatible
