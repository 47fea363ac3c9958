#pragma once
// velmor_app_fendrix::relato — a language model weaves the rule-based reading
// of a chart into one flowing text, on a worker thread of its own.
//
//   hay_credenciales()            whether ANTHROPIC_API_KEY, GEMINI_API_KEY,
//                                 GOOGLE_API_KEY, DEEPSEEK_API_KEY,
//                                 COHERE_API_KEY or ZARKO_LLM_ENDPOINT holds
//                                 well-formed UTF-8 that is not blank once
//                                 trimmed; presence only, no value is kept
//   prompt(lectura)               kEncargo followed by the reading
//   relatar(client, lectura)      the one-turn request (kSistema, kMaxTokens,
//                                 kTemperatura, no time limit of its own) and
//                                 the answer's text, or the client's error;
//                                 borrows the client until the task ends
//   trabajo(lectura)              the worker's body: a current-thread runtime,
//                                 the client from the environment, relatar run
//                                 to completion; NarrativeResult with the text
//                                 or the display text of what failed
//   empezar(model, lectura, h)    message 95: nothing while a request runs or
//                                 for an empty reading; the notice
//                                 "velmor-relato-sin-credenciales" without
//                                 credentials; else busy, the notice cleared
//                                 (the old narrative stays) and trabajo handed
//                                 to h.spawn with its own copy of the reading.
//                                 True only when a worker was started
//   recibir(model, result)        message 96: busy cleared; a failure becomes
//                                 the notice as it is (the clients redact keys
//                                 already), a blank answer the notice
//                                 "velmor-relato-vacio", any other answer the
//                                 narrative, untrimmed
//
// The busy flag is read and written on the main thread only; the worker
// shares nothing with it but the message it returns. The request waits as long
// as the provider's own client lets it (the HTTP providers give up after 60 s).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "fendrix_ui/handle.hpp"
#include "platform_async/task.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "zarko_llm_core/client.hpp"

namespace velmor_app_fendrix::relato {

inline constexpr std::string_view kSistema =
    "Eres un astrólogo que redacta. Recibes una lectura ya hecha de una carta: afirmaciones sueltas, cada una "
    "verdadera, con el planeta o la casa entre paréntesis. Tu trabajo es UNO SOLO: tejerlas en un texto que se lea "
    "de corrido.\n"
    "\n"
    "Reglas absolutas:\n"
    "- No agregues NINGUNA afirmación astrológica que no esté en la lectura. No infieras posiciones, aspectos ni "
    "signos que no estén dichos.\n"
    "- No quites ninguna. Si dos se contradicen, decí que conviven en vez de elegir.\n"
    "- Conservá los nombres entre paréntesis la primera vez que nombres cada cosa.\n"
    "- Escribí en segunda persona, en español neutro, sin voseo y sin jerga que no esté ya en la lectura.\n"
    "- Nada de horóscopo ni de consejos: la lectura describe, no recomienda.";
inline constexpr std::string_view kEncargo =
    "Tejé esta lectura en un texto corrido. No agregues ni quites afirmaciones.\n\n";
inline constexpr std::uint32_t kMaxTokens = 900;
inline constexpr float kTemperatura = 0.2f;

using Relato = std::expected<std::string, zarko_llm_core::ChatError>;

bool hay_credenciales();
std::string prompt(std::string_view lectura);
platform_async::Task<Relato> relatar(const zarko_llm_core::ChatClient& client, std::string lectura);

model::Msg trabajo(std::string lectura);
bool empezar(model::Model& model, std::string_view lectura, const fendrix_ui::Handle<model::Msg>& handle);
void recibir(model::Model& model, model::msg::NarrativeResult result);

}  // namespace velmor_app_fendrix::relato
