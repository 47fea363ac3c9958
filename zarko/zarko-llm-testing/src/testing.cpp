/*
 * Runs chat clients against loopback servers and collects what each side saw, with helpers for the
 * environment and for processes. one_call and eight_at_once both drive the client's tasks through
 * run(), which blocks the calling thread on a new runtime. Environment changes apply to the whole
 * process: ScopedEnv undoes its own, while trust_test_ca leaves its variable set.
 */
#include "zarko_llm_testing/testing.hpp"

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <fstream>

#include <mutex>
#include <thread>

#include "platform_async/time.hpp"
#include "platform_base/stop.hpp"

namespace zarko_llm_testing {

void stop_without_runtime(const std::string& why) { platform_base::stop("no runtime for the test: " + why); }

// Undoes changes newest first, so a variable changed twice ends with its oldest value. If X was
// "a", unset then set to "b", the list holds "a" and then none; reversed, X is unset and then
// becomes "a".
ScopedEnv::~ScopedEnv() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}

void ScopedEnv::remember(const std::string& name) {
  // The value is copied at once, since a later setenv may invalidate the pointer; null means
  // unset, which differs from empty.
  const char* v = ::getenv(name.c_str());
  saved_.emplace_back(name, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
}

ScopedEnv& ScopedEnv::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
  return *this;
}

ScopedEnv& ScopedEnv::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
  return *this;
}

void trust_test_ca() { ::setenv("SSL_CERT_FILE", platform_http_testing::TestCa::get().ca_cert().c_str(), 1); }

Exchange one_call(platform_http_testing::Answer answer, const MakeClient& make,
                  const zarko_llm_core::ChatRequest& request, bool tls) {
  std::optional<platform_http_testing::TlsFiles> files;
  if (tls) {
    // Must come before the client is made and the call runs, so that the server's certificate can
    // be verified.
    trust_test_ca();
    files = platform_http_testing::TestCa::get().leaf();
  }
  platform_http_testing::LoopbackServer server(std::move(answer), files);
  const zarko_llm_core::SharedClient client = make(server);
  // run() returns only when the call is over, so the records read below include it.
  Exchange out{run(client->complete(request)), {}, 0};
  out.seen = server.requests();
  out.accepted = server.accepted();
  return out;
}

std::vector<zarko_llm_core::ChatResult> eight_at_once(const zarko_llm_core::SharedClient& client,
                                                     const zarko_llm_core::ChatRequest& request) {
  std::mutex m;
  std::vector<zarko_llm_core::ChatResult> all;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::vector<platform_async::Task<zarko_llm_core::ChatResult>> calls;
      calls.push_back(client->complete(request));
      calls.push_back(client->complete(request));
      auto results = run(platform_async::when_all(std::move(calls)));
      // Locked only after both calls finish, so the threads overlap; results therefore arrive in
      // no fixed order.
      std::lock_guard lk(m);
      for (auto& r : results) all.push_back(std::move(r));
    });
  }
  for (auto& th : threads) th.join();
  return all;
}

namespace {
bool gone(int pid) {
  // Signal 0 delivers nothing and only tests whether the process exists.
  if (::kill(pid, 0) < 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name sits in parentheses and may itself contain some, so the last one counts: in
  // "7 (a) b) Z 1" the state is two characters after it.
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}
}  // namespace

bool gone_within(int pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Checks before looking at the clock, so a zero limit still gets one look.
  while (!gone(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> ours(const platform_http_testing::Recorded& r,
                                                      std::initializer_list<std::string_view> names) {
  std::vector<std::pair<std::string, std::string>> out;
  // Looping over the headers outside and the names inside keeps the order sent. Names compare
  // exactly, case included.
  for (const auto& h : r.headers) {
    for (std::string_view n : names)
      if (h.first == n) out.push_back(h);
  }
  return out;
}

}  // namespace zarko_llm_testing
