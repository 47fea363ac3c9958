#pragma once
// zarko_llm_mock::MockChatClient — answers at once, without any service.
//
//   MockChatClient()             no rules, prefix "mock:: ", model "zarko-llm-mock"
//   con_regla(donde, aguja, r)   a copy with one more rule at the end
//   complete(req)                the reply of the first rule whose needle is
//                                empty or occurs (bytes, case-sensitive) in
//                                the last user message (Donde::Usuario) or
//                                the system text (Donde::Sistema); else the
//                                prefix followed by the last user message.
//                                Stop reason "mock_end", usage all 0; never fails
//   stream(req, on_chunk)        complete, then on_chunk once unless the text is empty
//   ve_imagenes()                false

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "zarko_llm_core/client.hpp"

namespace zarko_llm_mock {

enum class Donde : std::uint8_t { Usuario = 0, Sistema = 1 };

struct Regla {
  Donde donde = Donde::Usuario;
  std::string aguja;
  std::string respuesta;
  bool operator==(const Regla&) const = default;
};

class MockChatClient final : public zarko_llm_core::ChatClient {
 public:
  MockChatClient() = default;

  MockChatClient con_regla(Donde donde, std::string aguja, std::string respuesta) const;
  const std::vector<Regla>& reglas() const { return reglas_; }

  std::string_view model_id() const override { return model_; }
  bool ve_imagenes() const override { return false; }
  platform_async::Task<zarko_llm_core::ChatResult> complete(const zarko_llm_core::ChatRequest& request) const override;
  platform_async::Task<zarko_llm_core::ChatResult> stream(const zarko_llm_core::ChatRequest& request,
                                                          zarko_llm_core::OnChunk& on_chunk) const override;

  // The answer, computed without a task.
  zarko_llm_core::ChatResponse answer(const zarko_llm_core::ChatRequest& request) const;

 private:
  std::vector<Regla> reglas_;
  std::string prefijo_ = "mock:: ";
  std::string model_ = "zarko-llm-mock";
};

}  // namespace zarko_llm_mock
