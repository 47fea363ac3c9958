/*
 * Asks a language model to turn a chart reading into a narrative, off the main thread. empezar
 * checks the input and credentials, raises relato_busy and spawns trabajo, which waits for relatar
 * and packs the text or an error into a message. recibir takes that message, lowers the flag and
 * stores the outcome. The worker has its own copy of the reading and never touches the Model.
 */
#include "velmor_app_fendrix/relato.hpp"

#include <cstdlib>
#include <utility>

#include "platform_async/runtime.hpp"
#include "platform_unicode/utf8.hpp"
#include "platform_unicode/white_space.hpp"
#include "volka_localize/localize.hpp"
#include "zarko_llm/builder.hpp"
#include "zarko_llm_core/chat.hpp"

namespace velmor_app_fendrix::relato {

namespace {

// The order matters only to stop early; any one of them is enough.
constexpr std::string_view kVariablesDeCredencial[] = {"ANTHROPIC_API_KEY", "GEMINI_API_KEY",  "GOOGLE_API_KEY",
                                                       "DEEPSEEK_API_KEY",  "COHERE_API_KEY", "ZARKO_LLM_ENDPOINT"};

model::Msg resultado_fallido(std::string porque) {
  return model::msg::NarrativeResult{std::unexpected(std::move(porque))};
}

}  // namespace

// Tells only that some variable holds usable text, not that a provider accepts it. Blank or
// malformed UTF-8 values count as absent and the search goes on.
bool hay_credenciales() {
  for (const std::string_view nombre : kVariablesDeCredencial) {
    // Looked at in place: a credential is never copied out of the environment.
    const char* valor = std::getenv(std::string(nombre).c_str());
    if (valor == nullptr) continue;
    const std::string_view v(valor);
    if (platform_unicode::is_well_formed_utf8(v) && !platform_unicode::trim_white_space(v).empty()) return true;
  }
  return false;
}

std::string prompt(std::string_view lectura) {
  std::string out;
  out.reserve(kEncargo.size() + lectura.size());
  out.append(kEncargo);
  out.append(lectura);
  return out;
}

// The reading is taken by value so the coroutine frame owns it, while the client is borrowed and
// must outlive the task.
platform_async::Task<Relato> relatar(const zarko_llm_core::ChatClient& client, std::string lectura) {
  // The request lives in this frame: complete borrows it until it ends.
  const zarko_llm_core::ChatRequest pedido = zarko_llm_core::ChatRequest::una_vuelta(prompt(lectura), kMaxTokens)
                                                 .con_sistema(std::string(kSistema))
                                                 .con_temperatura(kTemperatura);
  zarko_llm_core::ChatResult r = co_await client.complete(pedido);
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->text);
}

model::Msg trabajo(std::string lectura) {
  auto rt = platform_async::Runtime::current_thread();
  if (!rt) return resultado_fallido(platform_async::display(rt.error()));
  zarko_llm::Built cliente = zarko_llm::from_env();
  if (!cliente) return resultado_fallido(zarko_llm::display(cliente.error()));
  // Blocking here keeps the runtime and the client alive until relatar has finished with them.
  Relato r = rt->block_on(relatar(**cliente, std::move(lectura)));
  if (!r) return resultado_fallido(zarko_llm_core::display(r.error()));
  return model::msg::NarrativeResult{std::move(*r)};
}

// True only when a job was started. A busy model or an empty reading is refused silently; missing
// credentials leave an error to show.
bool empezar(model::Model& model, std::string_view lectura, const fendrix_ui::Handle<model::Msg>& handle) {
  if (model.relato_busy || lectura.empty()) return false;
  if (!hay_credenciales()) {
    model.relato_error = volka_localize::t("velmor-relato-sin-credenciales");
    return false;
  }
  model.relato_busy = true;
  model.relato_error.reset();
  handle.spawn([texto = std::string(lectura)]() mutable { return trabajo(std::move(texto)); });
  return true;
}

// An error or a blank answer leaves the previous narrative in place.
void recibir(model::Model& model, model::msg::NarrativeResult result) {
  model.relato_busy = false;
  if (!result.result) {
    model.relato_error = std::move(result.result.error());
    return;
  }
  if (platform_unicode::trim_white_space(*result.result).empty()) {
    model.relato_error = volka_localize::t("velmor-relato-vacio");
    return;
  }
  model.relato = std::move(*result.result);
}

}  // namespace velmor_app_fendrix::relato
