/*
 * Picks a canned reply by testing an ordered rule list against the request, and falls back to
 * echoing the user's words. The scan lives in answer; complete wraps its result in a coroutine,
 * and stream gets there by handing the client itself to stream_whole. No method changes the
 * object, so a new rule means a new client.
 */
#include "zarko_llm_mock/mock.hpp"

namespace zarko_llm_mock {

using zarko_llm_core::ChatRequest;
using zarko_llm_core::ChatResponse;
using zarko_llm_core::ChatResult;

MockChatClient MockChatClient::con_regla(Donde donde, std::string aguja, std::string respuesta) const {
  MockChatClient c = *this;
  c.reglas_.push_back(Regla{donde, std::move(aguja), std::move(respuesta)});
  return c;
}

ChatResponse MockChatClient::answer(const ChatRequest& request) const {
  std::string_view user;
  // Searching from the back finds the newest user turn even when assistant turns follow it; with
  // no user turn the view stays empty.
  for (auto it = request.messages.rbegin(); it != request.messages.rend(); ++it) {
    if (it->role == zarko_llm_core::Role::User) {
      user = it->content;
      break;
    }
  }
  // A missing system text reads as empty, so a Sistema rule then matches only with an empty
  // needle.
  const std::string_view system = request.system ? std::string_view(*request.system) : std::string_view();
  ChatResponse r;
  r.stop_reason = zarko_llm_core::StopReason{"mock_end"};
  r.usage = zarko_llm_core::ChatUsage{};
  for (const Regla& regla : reglas_) {
    const std::string_view where = regla.donde == Donde::Sistema ? system : user;
    if (regla.aguja.empty() || where.find(regla.aguja) != std::string_view::npos) {
      r.text = regla.respuesta;
      return r;
    }
  }
  r.text = prefijo_ + std::string(user);
  return r;
}

platform_async::Task<ChatResult> MockChatClient::complete(const ChatRequest& request) const { co_return answer(request); }

platform_async::Task<ChatResult> MockChatClient::stream(const ChatRequest& request,
                                                        zarko_llm_core::OnChunk& on_chunk) const {
  return zarko_llm_core::stream_whole(*this, request, on_chunk);
}

}  // namespace zarko_llm_mock
