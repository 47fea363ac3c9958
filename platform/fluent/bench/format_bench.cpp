// Formatting on a built bundle, as views ask for their texts on every frame:
// a plain message and a select with two placeables. Reports allocations per
// call; the answer string is the one the design allows (a text longer than
// the small-string buffer costs exactly one).
//
// The test kit's counter replaces operator new for this binary.

#include <benchmark/benchmark.h>

#include "platform_testkit/allocation_counter.hpp"

#include <cstdint>
#include <memory>

#include "platform_fluent/bundle.hpp"


namespace {

namespace pf = platform_fluent;

const pf::Bundle& bundle() {
  static const pf::Bundle b = [] {
    pf::Bundle made = pf::Bundle::create(*pf::parse_language_id("es-PE"));
    made.add_resource(std::make_shared<const pf::Resource>(pf::parse(
                          "velmor-bad-date = Fecha inválida (usa AAAA-MM-DD)\n"
                          "velmor-frase-concentra =\n"
                          "    { $quienes ->\n"
                          "        [dos] tienen { $cuantas } fuerzas puestas en { $area }: { $fuerzas }\n"
                          "       *[uno] tienes { $cuantas } fuerzas puestas en { $area }: { $fuerzas }\n"
                          "    }\n")),
                      false);
    return made;
  }();
  return b;
}

void run(benchmark::State& state, std::string_view id, std::span<const pf::Arg> args) {
  const pf::Pattern& pattern = *bundle().get_message(id)->value;
  std::vector<pf::FormatError> errors;
  errors.reserve(4);
  const std::uint64_t before = platform_testkit::allocation_count();
  for (auto _ : state) {
    std::string out = bundle().format(pattern, args, errors);
    benchmark::DoNotOptimize(out);
  }
  state.counters["allocations_per_call"] = benchmark::Counter(
      static_cast<double>(platform_testkit::allocation_count() - before) / static_cast<double>(state.iterations()));
  if (!errors.empty()) state.SkipWithError("formatting reported errors");
}

void BM_PlainMessage(benchmark::State& state) { run(state, "velmor-bad-date", {}); }

void BM_SelectMessage(benchmark::State& state) {
  const pf::Arg args[] = {{"quienes", std::string_view("dos")},
                          {"cuantas", std::string_view("3")},
                          {"area", std::string_view("la familia")},
                          {"fuerzas", std::string_view("Marte y Venus")}};
  run(state, "velmor-frase-concentra", args);
}

}  // namespace

BENCHMARK(BM_PlainMessage);
BENCHMARK(BM_SelectMessage);
