/*
 * Turns a finished answer into a stream of at most one chunk; an error or an empty text skips the
 * callback, yet is still returned.
 */
#include "zarko_llm_core/client.hpp"

namespace zarko_llm_core {

platform_async::Task<ChatResult> stream_whole(const ChatClient& client, const ChatRequest& request,
                                              OnChunk& on_chunk) {
  ChatResult r = co_await client.complete(request);
  if (r && !r->text.empty()) on_chunk(r->text);
  co_return r;
}

}  // namespace zarko_llm_core
