// Focus: the requests the geocoder sends (target, parameters, headers, over
// plain HTTP and TLS), how answers and failures become places and errors, and
// the rate limit under a manual clock. No test ever sends to the default endpoint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "foreign_geocode/testing.hpp"
#include "foreign_geocode/geocode.hpp"
#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_http_testing/testing.hpp"
#include "platform_json/json.hpp"

namespace {

using namespace std::chrono_literals;
using foreign_geocode::Error;
using foreign_geocode::Lugar;
using platform_http_testing::Answer;
using platform_http_testing::LoopbackServer;
using Clock = std::chrono::steady_clock;

// Time stands still except when the geocoder sleeps or the test moves it.
struct ManualClock final : foreign_geocode::testing::Reloj {
  // Two threads search at once in one test, so both the time and the list of sleeps need the lock.
  std::mutex m;
  Clock::time_point t = Clock::time_point() + 1000s;
  std::vector<Clock::duration> sleeps;
  Clock::time_point ahora() override {
    std::lock_guard lk(m);
    return t;
  }
  void dormir(Clock::duration d) override {
    std::lock_guard lk(m);
    sleeps.push_back(d);
    // Returns at once but moves the time by exactly d, so after a sleep the clock stands at the
    // start the geocoder reserved, when only one thread searches.
    t += d;
  }
  void advance(Clock::duration d) {
    std::lock_guard lk(m);
    t += d;
  }
  // Hands over the sleeps and empties the list, so each check sees only those since the one
  // before.
  std::vector<Clock::duration> taken() {
    std::lock_guard lk(m);
    return std::exchange(sleeps, {});
  }
};

// Gives each test a clock of its own and no previous request start, so no wait carries over from
// an earlier test. TearDown puts the system's clock back before the clock member is destroyed,
// since the geocoder keeps only a pointer to it. The environment variables are process-wide and
// are removed for the same reason: the next test must not inherit them.
class Geocode : public testing::Test {
 protected:
  ManualClock clock;
  void SetUp() override {
    foreign_geocode::testing::usar_reloj(&clock);
    foreign_geocode::testing::olvidar_ultima();
  }
  void TearDown() override {
    foreign_geocode::testing::usar_reloj(nullptr);
    ::unsetenv("DORVENKA_NOMINATIM_URL");
    ::unsetenv("SSL_CERT_FILE");
  }
  // The endpoint is read again on every search, so a test may call this several times and redirect
  // only the searches that follow.
  static void point_at(const std::string& url) { ::setenv("DORVENKA_NOMINATIM_URL", url.c_str(), 1); }
};

// Runs the script with arg as its sys.argv[1], without a shell, so the characters of a URL need no
// quoting. A failure to start comes back as text, which then fails to parse as JSON and shows in
// the assertion's message.
std::string run_python(const std::string& script, const std::string& arg) {
  platform_async::Command cmd(VELMOR_ORACLE_PYTHON);
  cmd.arg("-c").arg(script).arg(arg);
  cmd.out = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  if (!p) return "<cannot run python: " + display(p.error()) + ">";
  auto rt = platform_async::Runtime::current_thread();
  return rt->block_on([](platform_async::Process& proc) -> platform_async::Task<std::string> {
    // The output is drained before the wait; a child that filled the pipe would otherwise block,
    // and the wait would never end.
    auto out = co_await proc.out()->read_to_end();
    co_await proc.wait();
    co_return out.value_or("");
  }(*p));
}

// Sends five requests: one with a padded query, three for the limits, and one to an endpoint that
// already has a parameter.
TEST_F(Geocode, RequestTargetsAndLimits) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at(server.url("/search"));
  ASSERT_TRUE(foreign_geocode::buscar("  Lima  ", 8));
  const std::pair<std::size_t, const char*> limits[] = {{0, "1"}, {8, "8"}, {100, "40"}};
  for (const auto& [limit, sent] : limits) ASSERT_TRUE(foreign_geocode::buscar("Lima", limit));
  point_at(server.url("/search?countrycodes=pe"));
  ASSERT_TRUE(foreign_geocode::buscar("Lima", 8));

  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].target, "/search?q=Lima&format=jsonv2&addressdetails=1&limit=8");
  // Request 0 was the padded query, so limits[i] belongs to seen[1 + i].
  for (std::size_t i = 0; i < 3; ++i) EXPECT_THAT(seen[1 + i].target, testing::EndsWith(std::string("&limit=") + limits[i].second));
  EXPECT_EQ(seen[4].target, "/search?countrycodes=pe&q=Lima&format=jsonv2&addressdetails=1&limit=8");
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_THAT(seen[0].header("User-Agent").value_or(""), testing::StartsWith("dorvenka-velmor/0.1.0 (+"));
  EXPECT_THAT(seen[0].header("User-Agent").value_or(""), testing::EndsWith(")"));
  EXPECT_EQ(seen[0].header("Accept-Language"), "es,en");
}

// Lets Python's own URL parser decode the target, so the encoding is checked by something other
// than the code that made it.
TEST_F(Geocode, PythonReadsBackTheTrimmedQuery) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at(server.url("/search"));
  // Without encoding, the '&' would end the value early and the '+' would read back as a space;
  // the letter ã and the inner spaces must survive too.
  const std::string query = "São Paulo, SP & ~x+y=z";
  // The ideographic space U+3000 and the tab must go, while the spaces inside the query stay.
  ASSERT_TRUE(foreign_geocode::buscar("\u3000 " + query + " \t", 8));
  const std::string target = server.requests().at(0).target;
  const std::string json = run_python(
      "import json, sys, urllib.parse; print(json.dumps(urllib.parse.parse_qsl(urllib.parse.urlsplit(sys.argv[1]).query)))",
      target);
  auto pairs = platform_json::parse(json);
  ASSERT_TRUE(pairs) << json;
  const auto& list = *pairs->get<platform_json::Value::Array>();
  // Four pairs: q, format, addressdetails and limit, each as a [key, value] list with q first.
  ASSERT_EQ(list.size(), 4u) << json;
  const auto& q = *list[0].get<platform_json::Value::Array>();
  EXPECT_EQ(*q[0].get<std::string>(), "q");
  EXPECT_EQ(*q[1].get<std::string>(), query);
}

TEST_F(Geocode, OverTlsWithTheTestCa) {
  ::setenv("SSL_CERT_FILE", platform_http_testing::TestCa::get().ca_cert().c_str(), 1);
  // The second argument makes the server speak TLS with a certificate from the test CA. buscar
  // creates a client per call, so the variable set above is in place when this one is made.
  LoopbackServer server(Answer::json(200, R"([{"name":"Cusco","display_name":"Cusco, Perú","lat":"-13.5","lon":"-71.97"}])"),
                        platform_http_testing::TestCa::get().leaf());
  point_at(server.url("/search"));
  auto r = foreign_geocode::buscar("Cusco", 8);
  ASSERT_TRUE(r) << display(r.error());
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0].nombre, "Cusco");
}

// With nothing before it the request address is just "?q=Lima…", which names no host, so the
// search ends in Red. The server is there only to show that nothing reached it.
TEST_F(Geocode, AnEmptyEndpointIsUsedAsItIs) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at("");
  auto r = foreign_geocode::buscar("Lima", 8);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Red);
  EXPECT_EQ(server.accepted(), 0u);
}

// n opening brackets and then n closing ones: deep_arrays(2) is "[[]]".
std::string deep_arrays(int n) { return std::string(static_cast<std::size_t>(n), '[') + std::string(static_cast<std::size_t>(n), ']'); }

TEST_F(Geocode, AnswersBecomePlacesOrErrors) {
  const char* miraflores =
      R"({"name": "", "display_name": "Miraflores, Lima, Perú", "lat": "-12.12", "lon": "-77.03", "address": {"country_code": "pe"}})";
  // With an error_part, just the kind of the expected error is compared and its text is ignored;
  // otherwise the whole result must be equal.
  struct Case {
    const char* name;
    Answer answer;
    std::expected<std::vector<Lugar>, Error> expected;
    std::string error_part;  // when the error's text is checked by substring only
  };
  const auto respuesta = [](std::string t) { return std::unexpected(Error{Error::Kind::Respuesta, std::move(t)}); };
  // In "dropped rows" the first row has a number for lat where a string is required, and the
  // second has neither name nor display_name; the good row after them must survive. In "name not a
  // string" the unusable name falls back to the trimmed start of display_name, while completo
  // keeps its spaces. The 3 MiB answer is valid JSON, so it can fail only by its size: 2097152
  // bytes is 2 MiB.
  const std::vector<Case> cases = {
      {"empty list", Answer::json(200, "[]"), std::vector<Lugar>{}, ""},
      {"object", Answer::json(200, "{}"), respuesta("se esperaba una lista"), ""},
      {"fallback name", Answer::json(200, std::string("[") + miraflores + "]"),
       std::vector<Lugar>{{"Miraflores", "Miraflores, Lima, Perú", "PE", -12.12, -77.03}}, ""},
      {"dropped rows",
       Answer::json(200, std::string(R"([{"name":"A","lat":-12.1,"lon":"1"},{"lat":"1","lon":"2"},)") + miraflores + "]"),
       std::vector<Lugar>{{"Miraflores", "Miraflores, Lima, Perú", "PE", -12.12, -77.03}}, ""},
      {"no address", Answer::json(200, R"([{"name":"Quito","lat":"-0.2","lon":"-78.5"}])"),
       std::vector<Lugar>{{"Quito", "", "", -0.2, -78.5}}, ""},
      {"name not a string, address not an object",
       Answer::json(200, R"([{"name":["x"],"display_name":" Arequipa , Perú","lat":"-16.4","lon":"-71.5","address":"pe"}])"),
       std::vector<Lugar>{{"Arequipa", " Arequipa , Perú", "", -16.4, -71.5}}, ""},
      {"404", Answer::status(404, "<html>nope</html>"),
       std::unexpected(Error{Error::Kind::Red, "HTTP 404 Not Found"}), ""},
      {"not JSON", Answer::json(200, "<html>"), respuesta(""), "at line 1 column 1"},
      {"129 nested arrays", Answer::json(200, deep_arrays(129)), respuesta(""), "at line 1 column"},
      {"3 MiB", Answer::json(200, "[" + std::string(3 << 20, ' ') + "]"), respuesta(""), "2097152 bytes"},
  };
  // Each case gets its own server. The searches still owe 1.1 s to one another, but under the
  // manual clock that costs no real time.
  for (const auto& c : cases) {
    LoopbackServer server(c.answer);
    point_at(server.url("/search"));
    auto r = foreign_geocode::buscar("x", 8);
    if (!c.error_part.empty()) {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().kind, c.expected.error().kind) << c.name;
      EXPECT_THAT(display(r.error()), testing::HasSubstr(c.error_part)) << c.name << ": " << display(r.error());
    } else {
      EXPECT_EQ(r, c.expected) << c.name << ": " << (r ? "places" : display(r.error()));
    }
  }
  EXPECT_EQ(display(Error{Error::Kind::Respuesta, "se esperaba una lista"}),
            "el servicio contestó algo que no se entiende: se esperaba una lista");
  EXPECT_EQ(display(Error{Error::Kind::Red, "HTTP 404 Not Found"}),
            "no se pudo hablar con el servicio: HTTP 404 Not Found");
}

TEST_F(Geocode, ABlankQueryNeitherWaitsNorStampsNorConnects) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at(server.url("/search"));
  // Includes the no-break space U+00A0, which trimming must treat as white space too.
  auto r = foreign_geocode::buscar(" \t\u00a0 ", 8);
  ASSERT_FALSE(r);
  EXPECT_EQ(display(r.error()), "la consulta está vacía");
  // SetUp forgot the last start, so zero here means that the blank query reserved none.
  EXPECT_EQ(foreign_geocode::espera_pendiente(), Clock::duration::zero());
  EXPECT_TRUE(clock.taken().empty());
  EXPECT_EQ(server.accepted(), 0u);
}

TEST_F(Geocode, ASilentServiceIsARedAfterEightSeconds) {
  Answer silent;
  silent.silent = true;
  LoopbackServer server(silent);
  point_at(server.url("/search"));
  // Real time, not the manual clock: the exchange's limit is kept by the HTTP client. This test
  // therefore takes about eight seconds.
  const auto t0 = Clock::now();
  auto r = foreign_geocode::buscar("Lima", 8);
  const auto took = Clock::now() - t0;
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Red);
  // Leaves 100 ms of slack below the eight seconds.
  EXPECT_GE(took, 7900ms);
  EXPECT_LT(took, 12s);
}

TEST_F(Geocode, RateLimitWaitsByThePreviousStart) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at(server.url("/search"));
  ASSERT_TRUE(foreign_geocode::buscar("uno", 8));
  EXPECT_TRUE(clock.taken().empty()) << "the first call sleeps nothing";
  // Each step counts from the previous start. A call 300 ms on sleeps 800 ms and starts at 1.1 s;
  // one 1050 ms later sleeps 50 ms and starts at 2.2 s; one 5 s later owes nothing and starts at
  // 7.2 s.
  const std::pair<Clock::duration, std::vector<Clock::duration>> steps[] = {
      {300ms, {800ms}}, {1050ms, {50ms}}, {5s, {}}};
  for (const auto& [after, sleeps] : steps) {
    clock.advance(after);
    ASSERT_TRUE(foreign_geocode::buscar("otra", 8));
    EXPECT_EQ(clock.taken(), sleeps) << "a call " << std::chrono::duration<double>(after).count() << " s on";
  }
  // An empty query in between changes nothing.
  clock.advance(200ms);
  const auto owed = foreign_geocode::espera_pendiente();
  // 1100 ms less the 200 ms since the last start.
  EXPECT_EQ(owed, 900ms);
  ASSERT_FALSE(foreign_geocode::buscar("   ", 8));
  EXPECT_EQ(foreign_geocode::espera_pendiente(), owed);
  EXPECT_TRUE(clock.taken().empty());
}

TEST_F(Geocode, ARefusedConnectionStillStamps) {
  point_at("http://127.0.0.1:" + std::to_string(platform_http_testing::unused_port()) + "/search");
  auto r = foreign_geocode::buscar("Lima", 8);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Red);
  // The start is reserved before connecting, and the manual clock has not moved since, so the
  // whole period is owed.
  EXPECT_EQ(foreign_geocode::espera_pendiente(), std::chrono::duration_cast<Clock::duration>(1100ms));
}

TEST_F(Geocode, TwoCallsAtOnceLeaveOnePeriodApart) {
  LoopbackServer server(Answer::json(200, "[]"));
  point_at(server.url("/search"));
  std::thread a([] { EXPECT_TRUE(foreign_geocode::buscar("a", 8)); });
  std::thread b([] { EXPECT_TRUE(foreign_geocode::buscar("b", 8)); });
  a.join();
  b.join();
  // Holds whichever thread is first: its call does not sleep, so the clock stays still and the
  // other reads the same time and owes the full period.
  EXPECT_EQ(clock.taken(), (std::vector<Clock::duration>{1100ms})) << "one leaves at once, the other 1.1 s later";
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
