#pragma once
// zarko_llm_testing — what the chat clients' tests share. Test-only.
//
//   run(task)                 the task on a fresh current-thread runtime
//   ScopedEnv                 sets and unsets environment variables, and puts
//                             every one back as it was at the end of the scope
//   trust_test_ca()           SSL_CERT_FILE at the test CA, for the process
//   one_call(answer, make, request, tls)
//                             a fresh loopback server with that answer, a
//                             client made for its URL, one complete(); the
//                             result with what the server saw
//   eight_at_once(client, req) 8 calls on one shared client at once: 4 threads,
//                             each with its own runtime, 2 calls each
//   gone_within(pid, limit)   waits until nothing answers to pid, or it is a
//                             zombie left to a reaper outside this process
//                             (init in a container may reap late)
//   ours(recorded, names)     the request's headers of those names, in the
//                             order sent (curl adds Host, Accept, …)

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform_async/runtime.hpp"
#include "platform_http_testing/testing.hpp"
#include "zarko_llm_core/client.hpp"

namespace zarko_llm_testing {

[[noreturn]] void stop_without_runtime(const std::string& why);

template <class T>
T run(platform_async::Task<T> task) {
  auto rt = platform_async::Runtime::current_thread();
  if (!rt) stop_without_runtime(display(rt.error()));
  return rt->block_on(std::move(task));
}



class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ~ScopedEnv();
  ScopedEnv& set(const std::string& name, const std::string& value);
  ScopedEnv& unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void trust_test_ca();

struct Exchange {
  zarko_llm_core::ChatResult result;
  std::vector<platform_http_testing::Recorded> seen;
  std::size_t accepted = 0;
};

using MakeClient = std::function<zarko_llm_core::SharedClient(const platform_http_testing::LoopbackServer&)>;
Exchange one_call(platform_http_testing::Answer answer, const MakeClient& make,
                  const zarko_llm_core::ChatRequest& request, bool tls = false);

std::vector<zarko_llm_core::ChatResult> eight_at_once(const zarko_llm_core::SharedClient& client,
                                                     const zarko_llm_core::ChatRequest& request);

bool gone_within(int pid, std::chrono::milliseconds limit);

std::vector<std::pair<std::string, std::string>> ours(const platform_http_testing::Recorded& r,
                                                      std::initializer_list<std::string_view> names);

}  // namespace zarko_llm_testing
