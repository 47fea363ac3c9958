#pragma once
// zarko_llm_cohere — the chat client of Cohere's chat API, version 2.
//
//   CohereClient::with_api_key(k)   default endpoint and model
//   CohereClient::from_env()        key from COHERE_API_KEY (set, even empty,
//                                   and valid UTF-8), else FaltaCredencial
//                                   "COHERE_API_KEY"
//   with_model(m), with_endpoint(url)
//                                   builder style; the endpoint is posted to
//                                   as it is
//   complete / stream               one POST; headers "content-type"
//                                   application/json, then "authorization"
//                                   "Bearer {key}", always
//
// Images are never sent. The HTTP client is made once with a 60 s total
// time-out; a request's espera replaces it for that request. Errors lead with
// "POST v2/chat: ", "leer body: " and "parseo response: "; an echoed key
// shows as "***".

#include <chrono>
#include <cstdint>
#include <expected>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_http/http.hpp"
#include "platform_json/read.hpp"
#include "zarko_llm_core/client.hpp"

namespace zarko_llm_cohere {

inline constexpr std::string_view kBaseUrl = "https://api.cohere.com";  // the Cohere service's HTTPS origin
inline constexpr std::string_view kChatPath = "/v2/chat";
inline constexpr std::string_view kDefaultModel = "command-a-03-2025";
inline constexpr std::string_view kKeyVariable = "COHERE_API_KEY";
inline constexpr std::chrono::seconds kDefaultTimeout{60};

// --- wire records -------------------------------------------------------------

struct CohereContentBlock {  // the variant Text, tagged "type": "text"
  std::string text;
};
struct CohereMessage {
  std::vector<CohereContentBlock> content;
};
struct CohereTokens {
  std::optional<std::uint32_t> input_tokens;
  std::optional<std::uint32_t> output_tokens;
};
struct CohereUsage {
  std::optional<CohereTokens> tokens;
};
struct CohereResponse {
  CohereMessage message;
  std::optional<std::string> finish_reason;
  std::optional<CohereUsage> usage;
};
struct CohereError {
  std::string message;
};

platform_json::Result json_read(const platform_json::Value& v, CohereContentBlock& out);
platform_json::Result json_read(const platform_json::Value& v, CohereMessage& out);
platform_json::Result json_read(const platform_json::Value& v, CohereTokens& out);
platform_json::Result json_read(const platform_json::Value& v, CohereUsage& out);
platform_json::Result json_read(const platform_json::Value& v, CohereResponse& out);
platform_json::Result json_read(const platform_json::Value& v, CohereError& out);

platform_json::Value construir_payload(const zarko_llm_core::ChatRequest& request, std::string_view model);

// --- the client -----------------------------------------------------------------

class CohereClient final : public zarko_llm_core::ChatClient {
 public:
  static std::expected<CohereClient, zarko_llm_core::ChatError> with_api_key(std::string key);
  static std::expected<CohereClient, zarko_llm_core::ChatError> from_env();
  CohereClient with_model(std::string model) &&;
  CohereClient with_endpoint(std::string endpoint) &&;

  const std::string& endpoint() const { return endpoint_; }
  const std::string& model() const { return model_; }
  std::chrono::milliseconds timeout() const { return client_.timeout(); }
  std::chrono::milliseconds timeout_for(const zarko_llm_core::ChatRequest& request) const;

  std::string_view model_id() const override { return model_; }
  bool ve_imagenes() const override { return false; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  CohereClient(std::string key, platform_http::Client client);
  std::string endpoint_;
  std::string api_key_;
  std::string model_;
  platform_http::Client client_;
};

// CohereClient { endpoint: "…", model: "…", api_key: "***", timeout_ms: 60000 }
std::string debug(const CohereClient& c);
void PrintTo(const CohereClient& c, std::ostream* os);

}  // namespace zarko_llm_cohere
