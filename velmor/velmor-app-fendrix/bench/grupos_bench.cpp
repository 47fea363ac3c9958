// A group file of 20,000 contacts with 40,000 charts (a natal and a synastry
// combining with it each, in 20 subgroups): imported into a fresh library
// file (reading the file included), and the imported group exported again
// (writing the file included), both on a real SQLite file. And a file of
// 64,000 combining charts each naming the next one (argument 0), or the one
// before (argument 1), the last of the chain naming a natal chart from
// outside, imported the same way.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform_atomic_file/atomic_file.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace grupos_bench {
namespace {

namespace fs = std::filesystem;
namespace p = velmor_app_fendrix::persist;

constexpr int kSubgrupos = 20;
constexpr int kContactos = 20'000;

velmor_model::StoredBirthData nacimiento() {
  velmor_model::StoredBirthData birth;
  birth.year = 1990;
  birth.month = 4;
  birth.day = 12;
  birth.latitude_deg = -12.0464;
  birth.longitude_deg = -77.0428;
  birth.birthplace_label = "Lima, PE";
  return birth;
}

p::GroupFile grupo_grande() {
  p::GroupFile g{"Grande", {}, {}};
  velmor_model::StoredBirthData birth = nacimiento();
  std::uint64_t place = 0;
  for (int s = 0; s < kSubgrupos; ++s) {
    p::GroupFile sub{fmt::format("subgrupo {:02}", s), {}, {}};
    for (int c = 0; c < kContactos / kSubgrupos; ++c) {
      std::string name = fmt::format("persona {}-{}", s, c);
      birth.subject_name = name;
      birth.hour = static_cast<std::uint32_t>(c % 24);
      sub.contacts.push_back(
          {std::move(name),
           {{"natal", velmor_model::ChartKind::Natal, birth, {}, std::nullopt},
            {"sinastría", velmor_model::ChartKind::Synastry, birth, {}, p::ChartPartner{place, {}, {}}}}});
      place += 2;
    }
    g.subgroups.push_back(std::move(sub));
  }
  return g;
}

constexpr int kCadena = 64'000;

// The chain as a person might write it by hand: compact, with the birth data
// in its array form (5.4 MB).
std::string cadena(bool hacia_atras) {
  constexpr std::string_view kNacimiento = "[1990,4,12,0,0,0,-300,-12.0464,-77.0428]";
  std::string text = R"({"name":"Cadena","contacts":[{"name":"cadena","charts":[)";
  for (int i = 0; i < kCadena; ++i) {
    const bool ultima = hacia_atras ? i == 0 : i == kCadena - 1;
    const std::string partner =
        ultima ? fmt::format(R"({{"contact":"Fuera","chart":{{"label":"natal","birth_data":{}}}}})", kNacimiento)
               : std::to_string(hacia_atras ? i - 1 : i + 1);
    text += fmt::format(R"({}{{"label":"s{}","kind":"synastry","birth_data":{},"partner":{}}})", i == 0 ? "" : ",", i,
                        kNacimiento, partner);
  }
  return text + "]}]}";
}

class Directorio {
 public:
  Directorio() {
    std::string dir = (fs::temp_directory_path() / "velmor_grupos_bench_XXXXXX").string();
    if (::mkdtemp(dir.data()) != nullptr) dir_ = dir;
  }
  Directorio(const Directorio&) = delete;
  Directorio& operator=(const Directorio&) = delete;
  ~Directorio() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// Reads the file and imports it into a fresh library beside it, each round.
void importar(benchmark::State& state, const fs::path& file) {
  const fs::path dir = file.parent_path();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = velmor_store::Store::open(dir / fmt::format("velmor-{}.db", round++));
    state.ResumeTiming();
    if (!store) {
      state.SkipWithError("no library");
      return;
    }
    auto read = p::read_group_file(file);
    auto imported = read ? p::import_group_into(*store, std::nullopt, *read) : std::expected<void, std::string>();
    if (!read || !imported) {
      state.SkipWithError(read ? imported.error().c_str() : read.error().c_str());
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}

void BM_ImportarGrupoDe20000Contactos(benchmark::State& state) {
  Directorio dir;
  const fs::path file = dir.path() / "grande.json";
  if (!p::write_group_file(file, grupo_grande())) {
    state.SkipWithError("no group file");
    return;
  }
  importar(state, file);
  state.counters["contactos"] = kContactos;
  state.counters["cartas"] = 2 * kContactos;
}
BENCHMARK(BM_ImportarGrupoDe20000Contactos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportarCadenaDe64000Parejas(benchmark::State& state) {
  Directorio dir;
  const fs::path file = dir.path() / "cadena.json";
  if (!platform_atomic_file::replace_whole(file, cadena(state.range(0) == 1))) {
    state.SkipWithError("no group file");
    return;
  }
  importar(state, file);
  state.counters["cartas"] = kCadena;
}
BENCHMARK(BM_ImportarCadenaDe64000Parejas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportarGrupoDe20000Contactos(benchmark::State& state) {
  Directorio dir;
  auto store = velmor_store::Store::open(dir.path() / "velmor.db");
  if (!store || !p::import_group_into(*store, std::nullopt, grupo_grande())) {
    state.SkipWithError("no library");
    return;
  }
  const auto group = store->list_groups(std::nullopt)->rows.at(0);
  const fs::path out = dir.path() / "exportado.json";
  for (auto _ : state) {
    auto file = p::build_group_export(*store, group.id, group.name);
    if (!file || !p::write_group_file(out, *file)) {
      state.SkipWithError("export failed");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK(BM_ExportarGrupoDe20000Contactos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace grupos_bench
