#pragma once
// zarko_llm_core::ChatClient — the one interface to every language-model provider.
//
//   model_id()            the model the client asks for, borrowed from it
//   ve_imagenes()         whether images of messages reach the model
//   complete(req)         a lazy Task: nothing runs before it is first resumed;
//                         it may be moved to another thread and run there;
//                         destroying it abandons the call. It borrows the
//                         client and the request until it ends.
//   stream(req, on_chunk) the same, handing pieces of the answer text to
//                         on_chunk in order as they arrive
//   stream_whole(...)     the stream contract of clients that receive the
//                         answer whole: complete, then on_chunk once with the
//                         whole text when it is not empty
//
// Clients are shared through SharedClient (std::shared_ptr<const ChatClient>);
// a client holds only its configuration, so any number of calls may run on
// one client from any threads at once.

#include <expected>
#include <functional>
#include <memory>
#include <string_view>

#include "platform_async/task.hpp"
#include "zarko_llm_core/chat.hpp"

namespace zarko_llm_core {

using ChatResult = std::expected<ChatResponse, ChatError>;
using OnChunk = std::function<void(std::string_view)>;

class ChatClient {
 public:
  virtual ~ChatClient() = default;
  virtual std::string_view model_id() const = 0;
  virtual bool ve_imagenes() const = 0;
  virtual platform_async::Task<ChatResult> complete(const ChatRequest& request) const = 0;
  virtual platform_async::Task<ChatResult> stream(const ChatRequest& request, OnChunk& on_chunk) const = 0;
};

using SharedClient = std::shared_ptr<const ChatClient>;

platform_async::Task<ChatResult> stream_whole(const ChatClient& client, const ChatRequest& request, OnChunk& on_chunk);

}  // namespace zarko_llm_core
