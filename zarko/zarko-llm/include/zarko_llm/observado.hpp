#pragma once
// zarko_llm::Observado — a chat client that reports every call it forwards to
// the activity beacon (ia_latido).
//
//   observar(inner, backend, app)   a new shared Observado; without an app
//                                   name, ia_latido::app_por_defecto()
//   model_id(), ve_imagenes()       the wrapped client's
//   complete / stream               announce (model_id of the wrapped client),
//                                   forward, then close the announcement with
//                                   ok or with the error's display text; the
//                                   request, the pieces and the result pass
//                                   through unchanged. A call whose task is
//                                   destroyed first leaves no usage file and
//                                   no last-result record.
//   backend(), app(), inner()       for the caller who needs to know what it holds

#include <optional>
#include <string>
#include <string_view>

#include "zarko_llm_core/client.hpp"

namespace zarko_llm {

class Observado final : public zarko_llm_core::ChatClient {
 public:
  Observado(zarko_llm_core::SharedClient inner, std::string_view backend, std::string app)
      : app_(std::move(app)), backend_(backend), inner_(std::move(inner)) {}

  const std::string& app() const { return app_; }
  std::string_view backend() const { return backend_; }
  const zarko_llm_core::SharedClient& inner() const { return inner_; }

  std::string_view model_id() const override { return inner_->model_id(); }
  bool ve_imagenes() const override { return inner_->ve_imagenes(); }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

 private:
  std::string app_;
  std::string backend_;  // the beacon label, "anthropic", "claude-cli", …
  zarko_llm_core::SharedClient inner_;
};

zarko_llm_core::SharedClient observar(zarko_llm_core::SharedClient inner, std::string_view backend,
                                      std::optional<std::string_view> app = std::nullopt);

}  // namespace zarko_llm
