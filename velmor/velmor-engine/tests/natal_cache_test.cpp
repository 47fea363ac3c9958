// Natal cache: the key's hash against CPython's SipHash-1-3, what the key
// covers, least-recently-used eviction, and hash collisions that must not hit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "natal_cache/siphash.hpp"
#include "records.hpp"
#include "velmor_engine/natal_cache.hpp"

namespace {

using namespace velmor_engine::natal_cache;
using velmor_engine::testing::lima_chart;

// Runs the oracle interpreter with hash randomisation off (CPython then keys
// its SipHash-1-3 with zeros) on a script that prints one unsigned hash per line.
// Each test names its own script file: CTest runs the tests in parallel.
std::vector<std::uint64_t> python_lines(const std::string& script, const std::string& name) {
  // The process id keeps two runs of the same test apart, and the name keeps apart tests within
  // one run.
  const std::string path = ::testing::TempDir() + "velmor_engine_" + name + "_" + std::to_string(::getpid()) + ".py";
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  // Closing flushes the buffered text; the interpreter started next would otherwise read an
  // incomplete script.
  std::fclose(f);
  // Standard error is merged into the pipe, so that a Python traceback ends up in the text printed
  // when the exit status is not 0.
  const std::string cmd = fmt::format("PYTHONHASHSEED=0 {} {} 2>&1", VELMOR_ORACLE_PYTHON, path);
  FILE* pipe = ::popen(cmd.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string out;
  // Output arrives in pieces of at most 255 characters. They are joined first and split into lines
  // later, so a line cut by the buffer is whole again.
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  EXPECT_EQ(::pclose(pipe), 0) << out;
  std::vector<std::uint64_t> values;
  std::istringstream lines(out);
  // std::stoull covers the full unsigned 64-bit range the scripts print, and throws on a line that
  // does not begin with a number.
  for (std::string line; std::getline(lines, line);) values.push_back(std::stoull(line));
  return values;
}

// Going through unsigned char keeps byte 0xff as "ff" where a signed char would be formatted as
// −1. The zero padding matters too, because bytes.fromhex expects two digits per byte.
std::string hex(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) s += fmt::format("{:02x}", c);
  return s;
}

TEST(SipHash13, MatchesCPythonBytesHash) {
  // Lengths 1 … 17 cover an empty, partial and full last word; CPython maps
  // the hash of b"" to 0 by its own rule, so the empty input is not compared.
  std::vector<std::string> inputs;
  std::string grow;
  // Each input is the previous one plus a byte, copied into the list as it grows. The cast keeps
  // the low eight bits: step 4 appends 148, which has the high bit set, and step 7 appends 259 −
  // 256 = 3.
  for (int i = 1; i <= 17; ++i) inputs.push_back(grow += static_cast<char>(i * 37));
  // This has the shape of a text field in the key stream: the characters followed by a 0xff byte.
  inputs.push_back("Placidus\xff");
  std::string script = "for h in [";
  for (const auto& in : inputs) script += fmt::format("'{}',", hex(in));
  // Python's hash is a signed number; the remainder modulo 2^64 maps it to the unsigned value
  // siphash13 returns, so −2 prints as 2^64 − 2.
  script += "]:\n    print(hash(bytes.fromhex(h)) % (1 << 64))\n";
  const std::vector<std::uint64_t> want = python_lines(script, "siphash_vectors");
  ASSERT_EQ(want.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(velmor_engine::natal_cache::detail::siphash13(inputs[i]), want[i]) << "length " << inputs[i].size();
  }
}

// Pins the byte layout of the key. Numbers are little-endian without padding, texts end in 0xff,
// the optional ayanamsha starts with a 64-bit 0 or 1, the body list with its 64-bit length, then
// come four flag bytes and the signed 64-bit offset. Any change to a field's order or width must
// be made in the script as well.
TEST(NatalKey, HashOfTheFieldStreamMatchesCPython) {
  // The oracle packs the same fields on its own with struct.pack.
  velmor_model::Chart plain = lima_chart();
  // The second chart takes the branches the first leaves out: an ayanamsha that is present, a body
  // list of another length, a second flag set and a negative offset.
  velmor_model::Chart sidereal = lima_chart();
  sidereal.config.zodiac = velmor_model::Zodiac::Sidereal;
  sidereal.config.house_system = velmor_model::HouseSystem::WholeSign;
  sidereal.config.ayanamsha = "Fagan-Bradley";
  sidereal.config.bodies = {"sun", "Luna"};
  sidereal.config.include_lilith = true;
  const std::string script = R"(import struct
def t(s): return s.encode() + b'\xff'
def key(b, hs, zod, aya, bodies, flags, off):
    out = struct.pack('<iIIIIdiddd', *b) + t(hs) + t(zod)
    out += struct.pack('<Q', 0) if aya is None else struct.pack('<Q', 1) + t(aya)
    out += struct.pack('<Q', len(bodies)) + b''.join(t(x) for x in bodies)
    out += bytes(flags) + struct.pack('<q', off)
    return hash(out) % (1 << 64)
lima = (1987, 3, 4, 9, 15, 0.0, -300, -12.0464, -77.0428, 154.0)
default = ['sun','moon','mercury','venus','mars','jupiter','saturn','uranus','neptune','pluto','mean_node']
print(key(lima, 'Placidus', 'Tropical', None, default, [1, 0, 0, 0], 0))
print(key(lima, 'WholeSign', 'Sidereal', 'Fagan-Bradley', ['sun', 'Luna'], [1, 1, 0, 0], -3600))
)";
  const std::vector<std::uint64_t> want = python_lines(script, "key_streams");
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(key_for(plain.birth_data, plain.config, 0).hash, want[0]);
  EXPECT_EQ(key_for(sidereal.birth_data, sidereal.config, -3600).hash, want[1]);
}

// Fields that do not change the natal computation must leave the key alone, so that such records
// share one cached value; a difference in the others must give a new key.
TEST(NatalKey, WhatTakesPart) {
  const velmor_model::Chart base = lima_chart();
  const Key k = key_for(base.birth_data, base.config, 0);
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so a row cannot depend on
    // local state.
    void (*edit)(velmor_model::Chart&);
    bool same;
  };
  const Case cases[] = {
      {"subject name", [](velmor_model::Chart& c) { c.birth_data.subject_name = "Beatriz"; }, true},
      {"birthplace label", [](velmor_model::Chart& c) { c.birth_data.birthplace_label = "Lima"; }, true},
      {"time certainty",
       [](velmor_model::Chart& c) { c.birth_data.time_certainty = velmor_model::TimeCertainty::Estimated; }, true},
      {"orb table", [](velmor_model::Chart& c) { c.config.orb_table = "tight"; }, true},
      {"identity and label", [](velmor_model::Chart& c) { c.id = velmor_model::ChartId::create(); c.label = "x"; },
       true},
      {"minute", [](velmor_model::Chart& c) { c.birth_data.minute = 16; }, false},
      {"seconds 0 and −0", [](velmor_model::Chart& c) { c.birth_data.second = -0.0; }, false},
      {"fixed-stars flag", [](velmor_model::Chart& c) { c.config.include_fixed_stars = true; }, false},
      {"body order", [](velmor_model::Chart& c) { std::swap(c.config.bodies[0], c.config.bodies[1]); }, false},
      {"empty ayanamsha is not none", [](velmor_model::Chart& c) { c.config.ayanamsha = ""; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the edits from adding up.
    velmor_model::Chart edited = base;
    c.edit(edited);
    const Key e = key_for(edited.birth_data, edited.config, 0);
    // Equality and hash are checked separately because lookup relies on both. The −0 row shows
    // that seconds are compared by their bits: as doubles, 0.0 and −0.0 would be equal.
    EXPECT_EQ(e == k, c.same) << c.what;
    EXPECT_EQ(e.hash == k.hash, c.same) << c.what;
  }
  // The offset takes part: 0 and 1 minute are two keys.
  EXPECT_FALSE(key_for(base.birth_data, base.config, 60) == k);
}

// A cache of ints over a counting compute step stands for the natal charts.
struct Counter {
  // Counts the runs of the compute step, which is how a test tells a hit from a miss.
  int computed = 0;
  auto step(int value) {
    // The lambda keeps a pointer to this Counter, so the Counter must outlive each call of the
    // step.
    return [this, value]() -> std::expected<int, std::string> {
      ++computed;
      return value;
    };
  }
};

// Different minutes give different keys, while everything else in the record stays the same.
Key key_of_minute(std::uint32_t minute) {
  velmor_model::Chart c = lima_chart();
  c.birth_data.minute = minute;
  return key_for(c.birth_data, c.config, 0);
}

// The cache holds eight values. In the last row minutes 0 to 7 fill it, the second 0 is a hit that
// makes that entry the newest, and 8 then pushes out 1, now the oldest: ten requests, nine
// computations.
TEST(NatalCache, LeastRecentlyUsedEviction) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> sequence;  // minutes of the charts composed in turn
    int computed;                         // how many computations ran
    std::vector<std::uint32_t> cached;    // charts that must still be in the cache
    std::vector<std::uint32_t> evicted;
  };
  const Case cases[] = {
      {"the same chart twice computes once", {0, 0}, 1, {0}, {}},
      {"nine distinct charts evict the first", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9, {1, 2, 3, 4, 5, 6, 7, 8}, {0}},
      {"the second used again before the ninth survives and the first goes",
       {0, 1, 2, 3, 4, 5, 6, 7, 1, 8}, 9, {1, 8}, {0}},
      {"the first used again survives; the second goes", {0, 1, 2, 3, 4, 5, 6, 7, 0, 8}, 9, {0, 8}, {1}},
  };
  for (const Case& c : cases) {
    BasicCache<int> cache;
    Counter counter;
    for (std::uint32_t m : c.sequence) {
      // The step runs on a miss alone; on a hit the stored value is returned and the counter
      // stands still.
      const auto got = cache.get_or_compute(key_of_minute(m), counter.step(static_cast<int>(m)));
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(**got, static_cast<int>(m)) << c.what;
    }
    EXPECT_EQ(counter.computed, c.computed) << c.what;
    EXPECT_LE(cache.size(), BasicCache<int>::kCapacity);
    // These lookups come after the last insertion, so even if they altered the order of use, no
    // eviction could follow from it.
    for (std::uint32_t m : c.cached) EXPECT_NE(cache.get(key_of_minute(m)), nullptr) << c.what << ": " << m;
    for (std::uint32_t m : c.evicted) EXPECT_EQ(cache.get(key_of_minute(m)), nullptr) << c.what << ": " << m;
  }
}

TEST(NatalCache, RecordsDifferingOnlyInTheSubjectShareOneValue) {
  BasicCache<int> cache;
  Counter counter;
  velmor_model::Chart ana = lima_chart();
  velmor_model::Chart bea = lima_chart();
  bea.birth_data.subject_name = "Beatriz";
  const auto a = cache.get_or_compute(key_for(ana.birth_data, ana.config, 0), counter.step(1));
  // This step would yield 2, but the key equals the first one, so it must not run.
  const auto b = cache.get_or_compute(key_for(bea.birth_data, bea.config, 0), counter.step(2));
  EXPECT_EQ(counter.computed, 1);
  // Compares addresses, not numbers: both callers hold the same object, not two equal ones.
  EXPECT_EQ(a->get(), b->get());
}

TEST(NatalCache, ForcedHashCollisionIsAMiss) {
  // Two different charts forced onto one 64-bit hash: only the full key may hit.
  Key first = key_of_minute(10);
  Key second = key_of_minute(11);
  // Overwriting the hash leaves the keys different in their minute, which a cache comparing hashes
  // alone would miss.
  second.hash = first.hash;
  BasicCache<int> cache;
  Counter counter;
  EXPECT_EQ(**cache.get_or_compute(first, counter.step(10)), 10);
  // Has to be asked before the second key is stored, while the first is the only entry the shared
  // hash could lead to.
  EXPECT_EQ(cache.get(second), nullptr);
  EXPECT_EQ(**cache.get_or_compute(second, counter.step(11)), 11);
  EXPECT_EQ(counter.computed, 2);
  // Both live side by side, each under its own full key.
  EXPECT_EQ(*cache.get(first), 10);
  EXPECT_EQ(*cache.get(second), 11);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(NatalCache, InsertReplacesAnEqualKeyAndFailuresStoreNothing) {
  BasicCache<int> cache;
  const Key k = key_of_minute(5);
  cache.insert(k, std::make_shared<const int>(1));
  // The second insert under an equal key swaps the value and takes no further slot, hence size 1
  // and value 2.
  cache.insert(k, std::make_shared<const int>(2));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(*cache.get(k), 2);

  const Key other = key_of_minute(6);
  // The error reaches the caller unchanged and no entry is left behind, so a later request for
  // this key computes again instead of finding a stored failure.
  const auto failed = cache.get_or_compute(other, []() -> std::expected<int, std::string> {
    return std::unexpected(std::string("NatalChart::compute: BodyUnavailable"));
  });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "NatalChart::compute: BodyUnavailable");
  EXPECT_EQ(cache.get(other), nullptr);
}

}  // namespace
