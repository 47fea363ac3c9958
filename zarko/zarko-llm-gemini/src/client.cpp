/*
 * Sends a chat request to Gemini as one JSON POST and turns the answer into a ChatResponse. The
 * factories create the HTTP client, and the rvalue builders then adjust the object by moving it
 * along. For each call, complete gathers URL, headers, body and error texts in a Post and passes
 * it to the shared exchange, with to_response as the reader of the answer. Streaming goes through
 * the shared stream_whole helper, which is given this same client.
 */
#include <ostream>

#include "platform_base/debug_text.hpp"
#include "zarko_llm_core/detail/exchange.hpp"
#include "zarko_llm_gemini/gemini.hpp"

namespace zarko_llm_gemini {

namespace pj = platform_json;
namespace ex = zarko_llm_core::detail;
using zarko_llm_core::ChatError;
using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;

namespace {

ChatResult to_response(std::string_view body) {
  auto r = ex::read_answer<GeminiResponse>(body);
  if (!r) return std::unexpected(std::move(r.error()));
  // A body of "{}" gets this far, since a missing list reads as an empty one; front() below needs
  // at least one entry.
  if (r->candidates.empty()) return std::unexpected(ChatError::backend("response sin candidates"));
  const GeminiCandidate& first = r->candidates.front();
  ChatResponse out;
  // Only the first candidate counts. Parts are joined without a separator and a part with no text
  // adds nothing, so "A", {} and "B" give "AB".
  if (first.content)
    for (const auto& part : first.content->parts) out.text += part.text.value_or("");
  if (first.finish_reason) out.stop_reason = zarko_llm_core::StopReason{*first.finish_reason};
  if (r->usage_metadata) {
    const auto& u = *r->usage_metadata;
    // Counts that are absent become 0, so a prompt count of 12 alone gives {12, 0, 0, 0}. The
    // fourth is fixed because GeminiUsage has no field for it.
    out.usage = zarko_llm_core::ChatUsage{u.prompt_token_count.value_or(0), u.candidates_token_count.value_or(0),
                                          u.cached_content_token_count.value_or(0), 0};
  }
  return out;
}

}  // namespace

GeminiClient::GeminiClient(std::string key, platform_http::Client client)
    : endpoint_base_(std::string(kBaseUrl) + std::string(kModelsPath)),
      api_key_(std::move(key)),
      model_(kDefaultModel),
      client_(std::move(client)) {}

// The key's bytes are not checked here: a key holding a newline still builds a client, and the
// error appears when complete runs.
std::expected<GeminiClient, ChatError> GeminiClient::with_api_key(std::string key) {
  auto client = platform_http::Client::create(kDefaultTimeout);
  if (!client) return std::unexpected(ex::client_error(client.error()));
  return GeminiClient(std::move(key), std::move(*client));
}

std::expected<GeminiClient, ChatError> GeminiClient::from_env() {
  const char* key = ex::env_text("GEMINI_API_KEY");
  if (key == nullptr) key = ex::env_text("GOOGLE_API_KEY");
  if (key == nullptr) return std::unexpected(ChatError::falta_credencial("GEMINI_API_KEY (o GOOGLE_API_KEY)"));
  return with_api_key(key);
}

GeminiClient GeminiClient::with_model(std::string model) && {
  model_ = std::move(model);
  return std::move(*this);
}

GeminiClient GeminiClient::with_endpoint_base(std::string base) && {
  endpoint_base_ = std::move(base);
  return std::move(*this);
}

std::string GeminiClient::url() const { return endpoint_base_ + "/" + model_ + ":generateContent"; }

std::chrono::milliseconds GeminiClient::timeout_for(const ChatRequest& request) const {
  return ex::timeout_for(request, timeout());
}

platform_async::Task<ChatResult> GeminiClient::complete(const ChatRequest& request) const {
  ex::Post p;
  p.url = url();
  p.headers = {{"content-type", "application/json"}, {"x-goog-api-key", api_key_}};
  p.body = pj::write_compact(construir_payload(request));
  p.espera = request.espera;
  p.lead_in = "POST generateContent: ";
  p.envelope = &ex::nested_message<GeminiErrorEnvelope>;
  // The key is passed again beside its header so that it can be masked in error texts.
  co_return co_await ex::complete_exchange(client_, std::move(p), api_key_, &to_response);
}

platform_async::Task<ChatResult> GeminiClient::stream(const ChatRequest& request,
                                                      zarko_llm_core::OnChunk& on_chunk) const {
  return zarko_llm_core::stream_whole(*this, request, on_chunk);
}

std::string debug(const GeminiClient& c) {
  return "GeminiClient { endpoint_base: " + platform_base::debug_quote(c.endpoint_base()) +
         ", model: " + platform_base::debug_quote(c.model()) + ", api_key: \"***\", timeout_ms: " +
         std::to_string(c.timeout().count()) + " }";
}

void PrintTo(const GeminiClient& c, std::ostream* os) { *os << debug(c); }

}  // namespace zarko_llm_gemini
