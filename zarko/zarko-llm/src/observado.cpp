#include "zarko_llm/observado.hpp"

#include "ia_latido/latido.hpp"

namespace zarko_llm {

using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResult;

namespace {
// Closes the announcement by the call's outcome; a task destroyed before this
// point drops the Latido unclosed, which removes its usage file only.
void close(ia_latido::Latido latido, const ChatResult& r) {
  if (r) {
    std::move(latido).ok();
  } else {
    std::move(latido).fallo(display(r.error()));
  }
}
}  // namespace

platform_async::Task<ChatResult> Observado::complete(const ChatRequest& request) const {
  ia_latido::Latido latido = ia_latido::anunciar(app_, backend_, inner_->model_id());
  ChatResult r = co_await inner_->complete(request);
  close(std::move(latido), r);
  co_return r;
}

platform_async::Task<ChatResult> Observado::stream(const ChatRequest& request, zarko_llm_core::OnChunk& on_chunk) const {
  ia_latido::Latido latido = ia_latido::anunciar(app_, backend_, inner_->model_id());
  ChatResult r = co_await inner_->stream(request, on_chunk);
  close(std::move(latido), r);
  co_return r;
}

zarko_llm_core::SharedClient observar(zarko_llm_core::SharedClient inner, std::string_view backend,
                                      std::optional<std::string_view> app) {
  std::string name = app ? std::string(*app) : ia_latido::app_por_defecto();
  return std::make_shared<Observado>(std::move(inner), backend, std::move(name));
}

}  // namespace zarko_llm
