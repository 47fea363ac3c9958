// Start-up headless: each case in a process of its own, with fresh HOME and
// XDG directories, so the process-wide cells (the own cities, the locale, the
// notice slot) and the watchers' threads start clean.

#include "velmor_app_fendrix/arranque.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "apoyo.hpp"
#include "fendrix_lottie/lottie.hpp"
#include "mivo_config/config.hpp"
#include "mivo_config_fendrix/bridge.hpp"
#include "proceso_propio.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/velmor.hpp"
#include "velmor_corpus/corpus.hpp"

namespace velmor_app_fendrix::arranque_prueba {

namespace fs = std::filesystem;
using model::Model;
using model::Msg;

// What the start's threads post, kept for the case to look at.
class Buzon {
 public:
  // The callback holds its own shared pointer to the state, not `this`, so a thread that posts
  // after the Buzon is gone still finds a mutex and a vector. Only the variant index of each
  // message is kept; the payload is dropped.
  arranque::Handle handle() {
    auto self = estado_;
    return arranque::Handle::lifteado(std::make_shared<const std::function<void(Msg)>>([self](Msg m) {
      std::lock_guard lock(self->mu);
      self->tags.push_back(m.index());
    }));
  }
  // Polls until a message of `tag` has come, for at most five seconds.
  bool llega(std::size_t tag) const {
    // A steady clock measures the wait, so a change of the system time neither cuts it short nor
    // stretches it.
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < hasta) {
      {
        // The lock covers one scan and is released before the yield; held across the wait, it
        // would keep the posting threads out and no message could come.
        std::lock_guard lock(estado_->mu);
        for (auto t : estado_->tags)
          if (t == tag) return true;
      }
      std::this_thread::yield();
    }
    // Tags are never removed, so a message that came before the call counts too; false means that
    // five seconds passed without one.
    return false;
  }

 private:
  struct Estado {
    std::mutex mu;
    std::vector<std::size_t> tags;
  };
  std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// The home of one case: HOME and XDG_CONFIG_HOME from the shared helper, the
// other XDG directories beside them.
struct Hogar {
  // As a member, it is built before the constructor's body runs, so root() and the new HOME
  // already exist when the other directories are made below it.
  app_test::HogarTemporal base;
  Hogar() {
    // Each directory takes the name of its variable, for example <root>/XDG_DATA_HOME, so removing
    // the root in the helper's destructor removes these too.
    for (const char* var : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      const fs::path dir = base.root() / var;
      fs::create_directories(dir);
      // Mode 0700: the XDG rules ask for a runtime directory that only its owner can enter.
      fs::permissions(dir, fs::perms::owner_all);
      ::setenv(var, dir.c_str(), 1);
    }
    ::unsetenv("VELMOR_DELEGATE_SIDEBAR");
  }
  fs::path cfg(std::string_view name) const { return base.cfg_dir() / name; }
  // The text keeps the newline that print adds, so it suits comparison with another result of this
  // method, not with a bare digest.
  std::string sha256(const fs::path& p) const {
    return app_test::python(base.root(), "import hashlib, sys\nprint(hashlib.sha256(open(sys.argv[1], 'rb').read()).hexdigest())\n",
                            {p.string()})
        .text;
  }
};

// Collects failures instead of stopping at the first: every unmet condition is printed, and `ok`
// can only go from true to false. The case's lambda returns `ok` as the result of its process.
struct Veredicto {
  bool ok = true;
  void exige(bool cond, std::string_view why) {
    if (!cond) {
      ok = false;
      fmt::print(stderr, "no se cumple: {}\n", why);
    }
  }
};

// An absent text contains nothing, so a missing notice fails the check without the optional being
// dereferenced.
bool contiene(const std::optional<std::string>& s, std::string_view part) {
  return s && s->find(part) != std::string::npos;
}

// Counts the leading run of rows with these key prefixes and stops at the first other key, so a
// prefixed row after the library's rows would not count. When the result equals nav.size(), the
// tree holds no other rows.
std::size_t filas_hoy(const Model& m) {
  std::size_t n = 0;
  for (const auto& node : m.nav)
    if (!node.key.starts_with("g:__") && !node.key.starts_with("c:__") && !node.key.starts_with("h:__")) break;
    else ++n;
  return n;
}

// Everything but the view keeps its default, so a case that saves this state differs from a first
// run in the view alone.
persist::UiState estado_con(model::ChartView view) {
  persist::UiState s;
  s.chart_view = view;
  return s;
}

// `preparar` may be empty and otherwise fills the fresh home before start-up; `args` is the whole
// argument list with the program's name first; `comprobar` looks at the model and the disk
// afterwards.
struct Caso {
  const char* nombre;
  std::function<void(Hogar&)> preparar;
  std::vector<std::string> args;
  std::function<void(const Model&, Hogar&, Buzon&, Veredicto&)> comprobar;
};

// The theme the shared settings gave just before start-up. The theme drifts
// with the clock in steps of a few seconds, so start-up may meet the step
// before the check's or the check's own: either is the settings' theme.
std::optional<decltype(Model::theme)> g_tema_antes;  // written by the case's process before start-up

// Follows the example chart through the model, the chart file read back from disk, the database
// and the open tab, so a start that only showed the chart without saving it would fail.
void comprobar_primera_vez(const Model& m, Hogar& h, Buzon&, Veredicto& v) {
  const auto muestra = engine::sample_chart();
  v.exige(m.chart.label == muestra.label && m.chart.label == "Carta de muestra (Lima)", "the example chart shown");
  v.exige(fs::exists(h.cfg(persist::kChartFile)), "the chart file written");
  const auto escrita = persist::load_chart_from_disk();
  v.exige(escrita && escrita->label == m.chart.label, "the chart file holds the example chart");
  v.exige(m.store.has_value(), "a store");
  // The subquery counts the charts of the whole table, while the join gives one line per contact.
  // One group with one contact and one chart reads "Cartas|Importadas|1"; a second contact would
  // add a line and break the equality.
  const std::string arbol =
      app_test::sql(h.base, "SELECT g.name, c.name, (SELECT count(*) FROM charts) FROM groups g JOIN contacts c ON c.group_id = g.id");
  v.exige(arbol == "Cartas|Importadas|1\n", "the seed read back with sqlite3: " + arbol);
  v.exige(m.tabs.size() == 1 && !m.tabs[0].key && m.tabs[0].chart.label == m.chart.label, "one keyless tab");
  // The six rows are the three of today and three of the library, which fits the one group, one
  // contact and one chart just read from the database.
  v.exige(filas_hoy(m) == 3 && m.nav.size() == 6, fmt::format("three today rows and the library ({} rows)", m.nav.size()));
  const auto claves = library::container_keys(m.nav);
  // Compared as sets, so the order of the keys does not matter. The minimum of four keeps two
  // empty sets from passing as equal.
  v.exige(m.expanded == std::set<std::string>(claves.begin(), claves.end()) && m.expanded.size() >= 4,
          "every container expanded");
  v.exige(!m.status, "no notice on a first run: " + m.status.value_or(""));
  v.exige(m.theme == mivo_config_fendrix::theme_from_mivo(mivo_config::MivoConfig::load(), model::VelmorConfig{}.active_theme()) ||
              m.theme == g_tema_antes,
          "the shared settings' theme over the dark base");
  v.exige(m.chart_view == model::ChartView::Estandar && m.host_teeth == std::vector<std::uint32_t>{0, 1, 2, 3, 4},
          "the default layout");
}

// The three flag cases save the view Sabana first, which differs both from the default Estandar
// and from the flag's Esfera3D. The resulting view thus tells whether the flag took effect: the
// exact "--sky" does, while "--SKY" and "--sky=1" leave the saved view.
const Caso kCasos[] = {
    {"first run, nothing on disk", {}, {"x"}, comprobar_primera_vez},
    {"--sky", [](Hogar&) { persist::save_ui_state(estado_con(model::ChartView::Sabana)); }, {"x", "--sky"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) { v.exige(m.chart_view == model::ChartView::Esfera3D, "esfera3d"); }},
    {"--SKY", [](Hogar&) { persist::save_ui_state(estado_con(model::ChartView::Sabana)); }, {"x", "--SKY"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) { v.exige(m.chart_view == model::ChartView::Sabana, "the saved view"); }},
    {"--sky=1", [](Hogar&) { persist::save_ui_state(estado_con(model::ChartView::Sabana)); }, {"x", "--sky=1"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) { v.exige(m.chart_view == model::ChartView::Sabana, "the saved view"); }},
    {"print_mode saved",
     [](Hogar&) {
       persist::UiState s;
       s.cfg.print_mode = true;
       persist::save_ui_state(s);
       mivo_config::MivoConfig c;
       // Without drift the shared theme does not move with the clock, and the accent gives the
       // shared settings a value of their own beside the print mode.
       c.theme_drift = false;
       c.accent = "#ff2200";
       (void)c.save();
     },
     {"x"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) {
       // The expected theme comes from a configuration with print mode alone, without reading the
       // shared settings, so the comparison is for exact equality with no allowance for them.
       model::VelmorConfig impresa;
       impresa.print_mode = true;
       v.exige(m.cfg.print_mode && m.theme == impresa.active_theme() && m.theme.name == "Print", "the Print theme");
     }},
    {"VELMOR_DELEGATE_SIDEBAR without a host", [](Hogar&) { ::setenv("VELMOR_DELEGATE_SIDEBAR", "true", 1); }, {"x"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) {
       // The value asks for the host, which is not there: nothing delegated.
       v.exige(!m.delegate_sidebar && !m.host_connected && !m.host, "not connected");
       v.exige(m.host_teeth == std::vector<std::uint32_t>{0, 1, 2, 3, 4}, "the teeth of both rails");
     }},
    {"a malformed velmor-chart.json", [](Hogar& h) { app_test::escribir(h.cfg(persist::kChartFile), "{\"label\": "); }, {"x"},
     [](const Model& m, Hogar& h, Buzon&, Veredicto& v) {
       v.exige(m.chart.label == engine::sample_chart().label, "the example chart");
       bool apartado = false;
       // The end of the kept file's name is not known here, so the directory is searched by
       // prefix. The content must match byte for byte: the damaged text is moved aside, not
       // repaired or shortened.
       for (const auto& e : fs::directory_iterator(h.base.cfg_dir()))
         if (e.path().filename().string().starts_with("velmor-chart.json.ilegible-"))
           apartado = app_test::leer(e.path()) == "{\"label\": ";
       v.exige(apartado, "the old file kept aside");
       v.exige(contiene(m.status, "velmor-chart.json ilegible: guardado aparte como velmor-chart.json.ilegible-"),
               "the notice: " + m.status.value_or(""));
     }},
    {"a malformed velmor-ui.json", [](Hogar& h) { app_test::escribir(h.cfg(persist::kUiFile), "[1, 2"); }, {"x"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) {
       // "[1, 2" lacks its closing bracket and cannot be parsed as JSON, so the dock, the tree's
       // width and the view must all be the defaults.
       v.exige(m.dock_left == model::default_dock_left() && m.nav_w == model::kNavWInicial &&
                   m.chart_view == model::ChartView::Estandar,
               "the default layout");
       v.exige(contiene(m.status, "velmor-ui.json ilegible"), "the notice: " + m.status.value_or(""));
     }},
    {"a velmor.db of random bytes",
     [](Hogar& h) {
       // The standard fixes the output of mt19937 for a given seed, so the 8192 bytes are the same
       // on every run; the cast keeps the low eight bits of each number.
       std::mt19937 gen(177);
       std::string bytes(8192, '\0');
       for (auto& b : bytes) b = static_cast<char>(gen());
       app_test::escribir(h.cfg("velmor.db"), bytes);
     },
     {"x"},
     [](const Model& m, Hogar&, Buzon&, Veredicto& v) {
       v.exige(!m.store && filas_hoy(m) == m.nav.size() && m.nav.size() == 3, "the today rows only");
       // Only the beginning and the ": refused " part are compared, because the text between them
       // may vary with the temporary directory.
       v.exige(m.status && m.status->starts_with("biblioteca: no se pudo abrir ") && contiene(m.status, ": refused "),
               "the store's refusal: " + m.status.value_or(""));
     }},
    {"the built-in corpus and animation", {}, {"x"},
     [](const Model& m, Hogar&, Buzon& buzon, Veredicto& v) {
       // The template is parsed here on its own, to give the model's corpus something independent
       // to be compared with.
       const auto corpus = velmor_corpus::Corpus::desde_ron(arranque::kPlantillaCorpus);
       v.exige(corpus && corpus->arquetipos.size() == 3 && corpus->pasajes.size() == 3, "the template parses");
       if (corpus) {
         v.exige(corpus->pasajes[2].dominio == velmor_corpus::Dominio::psiquico &&
                     corpus->arquetipo("virgo", velmor_corpus::TipoArquetipo::signo) != nullptr,
                 "the aspect's domain and the sign's archetype");
         // The archetypes are the template's own, while the passages number fifteen: three from
         // the template and twelve from the vocabulary.
         v.exige(m.corpus.arquetipos == corpus->arquetipos && m.corpus.pasajes.size() == 3 + 12,
                 "the template with the vocabulary in the model");
       }
       const auto anim = fendrix_lottie::LottieAsset::from_str(arranque::kAnimacionVacia);
       v.exige(anim.has_value(), "the animation parses");
       v.exige(m.empty_anim.has_value(), "empty_anim set");
       // The wait allows five seconds for an 80 ms tick, so a slow machine does not fail the case.
       v.exige(buzon.llega(model::tag_de<model::msg::AnimTick>()), "an 80 ms tick posts AnimTick");
       v.exige(buzon.llega(model::tag_de<model::msg::AstroReady>()), "the astronomy job answers");
     }},
};

TEST(ArranqueTest, EachCaseStartsInAFreshHome) {
  for (const auto& caso : kCasos) {
    SCOPED_TRACE(caso.nombre);
    // Everything that touches the environment is built inside the lambda, so the changed variables
    // stay in that process and the next case does not inherit them.
    proceso_propio::en_proceso_propio([&caso] {
      Hogar hogar;
      if (caso.preparar) caso.preparar(hogar);
      std::string bd_antes;
      // True only when `preparar` wrote a velmor.db. A database that start-up itself creates, as
      // on a first run, has no earlier digest and is not compared.
      const bool con_bd = fs::exists(hogar.cfg("velmor.db"));
      if (con_bd) bd_antes = hogar.sha256(hogar.cfg("velmor.db"));
      Buzon buzon;
      auto h = buzon.handle();
      // Taken after `preparar`, so that settings saved by the case are counted, and before
      // start-up, whose theme may belong to this earlier step of the drift.
      g_tema_antes = mivo_config_fendrix::theme_from_mivo(mivo_config::MivoConfig::load(), model::VelmorConfig{}.active_theme());
      Model m = arranque::arrancar(h, caso.args);
      Veredicto v;
      caso.comprobar(m, hogar, buzon, v);
      // A file that start-up refuses to open as a library must keep its bytes, since it may still
      // hold the user's data.
      if (con_bd) v.exige(hogar.sha256(hogar.cfg("velmor.db")) == bd_antes, "the database file left as it was");
      return v.ok;
    });
  }
}

TEST(ArranqueTest, WakingStartsAfreshAndPutsTheSavedStateBack) {
  proceso_propio::en_proceso_propio([] {
    Hogar hogar;
    Buzon buzon;
    auto h = buzon.handle();
    Velmor app;
    Model m = app.init(h);
    // Set after init and only in this model, so the woken model can have 2.5 only through the
    // bytes that dormir returns.
    m.zoom = 2.5f;
    const std::string bytes = app.dormir(m);
    Veredicto v;
    v.exige(!app.despertar("\xff\xff", h), "undecodable bytes give no model");
    // The second start runs in the same home, where the first already left its files, and while
    // `m` still exists. One tab and a present store show that the saved tab is not added to
    // another and that the library opens again.
    auto despierto = app.despertar(bytes, h);
    v.exige(despierto && despierto->zoom == 2.5f && despierto->tabs.size() == 1 && despierto->store &&
                despierto->chart.label == m.chart.label,
            "a fresh start with the saved zoom and tab");
    return v.ok;
  });
}

TEST(ArranqueTest, TheProcessArgumentsAreReadInOrder) {
  const auto args = arranque::argumentos_del_proceso();
  ASSERT_FALSE(args.empty());
  // The first argument is the path the program was run with, so only its end is compared; renaming
  // the test binary breaks this check.
  EXPECT_TRUE(args.front().ends_with("velmor_app_fendrix_tests")) << args.front();
}

}  // namespace velmor_app_fendrix::arranque_prueba
