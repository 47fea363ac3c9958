/*
 * Runs the saving and loading of the window state, the current chart and the chart cards against
 * real files in a temporary home. Tests put a file in place, call the persist function and compare
 * what it returns with what it leaves on stderr and in the pending notice, which stays until
 * tomar_aviso takes it. That notice and the record of the last own write outlive a call, so cases
 * take the notice before the next one. HogarTemporal has to be built first, since the
 * configuration paths come from it. Later tests cover atomic replacement, malformed files set
 * aside and writes by other programs.
 */
#include "velmor_app_fendrix/persist.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "apoyo.hpp"
#include "persist/archivos.hpp"
#include "velmor_model/json.hpp"
#include "velmor_model_testkit/records.hpp"

namespace {

namespace fs = std::filesystem;
namespace m = velmor_app_fendrix::model;
namespace p = velmor_app_fendrix::persist;
namespace pj = platform_json;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

velmor_model::Chart carta(std::string label) {
  velmor_model::Chart c;
  c.id = velmor_model::ChartId::create();
  c.contact_id = velmor_model::ContactId::create();
  c.label = std::move(label);
  c.birth_data = velmor_model_testkit::lima_1990();
  c.config.house_system = velmor_model::HouseSystem::Regiomontanus;
  return c;
}

// Valid but for one missing field inside cfg. The width 300 lets LoadTable show that an error in a
// nested object discards the whole state: the expected result is the default, not a state with
// nav_w 300.
std::string valid_ui_cfg_without_use_now() {
  return R"({"nav_w": 300, "cfg": {"theme_dark": false, "minor_aspects": true, "coord_labels": false,
  "dial_3d": false, "asc_cross": false, "rot_offset_deg": 1.5}})";
}

// Sorted because directory iteration has no set order; a plain name then comes before the same
// name with "-2" added, which is how the tests tell the first set-aside from the second. The
// directory must exist, or the iterator throws.
std::vector<fs::path> apartados(const fs::path& dir, std::string_view prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PersistUi, LoadTable) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-ui.json";
  p::UiState ancho = p::UiState::default_();
  ancho.nav_w = 300.0f;
  struct Caso {
    const char* nombre;
    std::optional<std::string> contenido;  // none: no file
    p::UiState esperado;
    std::string error;  // the reader's text, a prefix; empty: nothing printed
  };
  const Caso casos[] = {
      {"absent", std::nullopt, p::UiState::default_(), ""},
      {"empty object", "{}", p::UiState::default_(), ""},
      {"one width", R"({"nav_w": 300})", ancho, ""},
      {"unknown key", R"({"nav_w": 300, "de_una_version_nueva": {"x": [1, null]}})", ancho, ""},
      {"cfg without use_now", valid_ui_cfg_without_use_now(), p::UiState::default_(), "missing field `use_now` at line "},
      {"negative harmonic", R"({"harmonic": -1})", p::UiState::default_(), "invalid value: integer `-1`, expected u32"},
      {"harmonic 1.0", R"({"harmonic": 1.0})", p::UiState::default_(), "invalid type: floating point `1.0`"},
      {"two overlays", R"({"overlays": [], "overlays": []})", p::UiState::default_(), "duplicate field `overlays`"},
      {"trailing text", "{}x", p::UiState::default_(), "syntax error while parsing value"},
  };
  // Malformed content gives the default state, one line on stderr and one notice; a missing file
  // gives the default in silence. Numbers are not converted to fit: 1.0 is refused for the u32
  // harmonic just as -1 is.
  for (const Caso& c : casos) {
    fs::remove(file);
    if (c.contenido) app_test::escribir(file, *c.contenido);
    CaptureStderr();
    const p::UiState s = p::load_ui_state();
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(s, c.esperado) << c.nombre;
    if (c.error.empty()) {
      EXPECT_EQ(err, "") << c.nombre;
      EXPECT_EQ(p::tomar_aviso(), std::nullopt) << c.nombre;
    } else {
      const std::string head = "velmor · ui-state: no se pudo parsear \"" + file.string() + "\": " + c.error;
      EXPECT_TRUE(err.starts_with(head)) << c.nombre << ": " << err;
      EXPECT_TRUE(err.ends_with("\n") && err.find('\n') == err.size() - 1) << err;
      // Taking the notice clears it, so the second take below finds none and the next case starts
      // without a leftover.
      auto aviso = p::tomar_aviso();
      ASSERT_TRUE(aviso) << c.nombre;
      EXPECT_TRUE(aviso->starts_with("velmor-ui.json ilegible: " + c.error)) << *aviso;
      EXPECT_EQ(p::tomar_aviso(), std::nullopt);
    }
  }
}

TEST(PersistUi, SaveIsStableReadableAndNeverWritesNull) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-ui.json";
  p::UiState s;
  s.tile_mode = true;
  s.cfg.user_location = m::GeoLoc{"Ñuñoa", -33.45, -70.6};
  CaptureStderr();
  // Two saves of the same state must give the same bytes, with a two-space indent and no newline
  // at the end.
  p::save_ui_state(s);
  const std::string first = app_test::leer(file);
  p::save_ui_state(s);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(app_test::leer(file), first);
  EXPECT_TRUE(first.starts_with("{\n  \"overlays\": [\n    \"topocentric\"\n  ],\n  \"harmonic\": 1,\n  \"cfg\": {\n"));
  EXPECT_TRUE(first.ends_with("\n  \"sky_nadir\": false\n}")) << first;
  auto run = app_test::python(home.root(), app_test::kClavesEnOrden, {file.string()});
  ASSERT_EQ(run.status, 0) << run.text;
  EXPECT_TRUE(run.text.ends_with(
      "overlays,harmonic,cfg,nav_w,tools_w,nav_open,tools_open,chart_view,tool_cat,expanded_panels,tile_mode,"
      "dock_left,dock_right,sphere_yaw,sphere_pitch,sky_nadir\n"))
      << run.text;
  EXPECT_EQ(p::load_ui_state(), s);

  // JSON has no NaN or infinity. Each such field is written as a fallback of its own (nav_w 232,
  // tools_w 360, sphere_pitch -64, rot_offset_deg 0), so the file reads back without error, and
  // user_location, next to the bad rotation in cfg, survives.
  p::UiState raro = s;
  raro.nav_w = std::numeric_limits<float>::quiet_NaN();
  raro.tools_w = std::numeric_limits<float>::infinity();
  raro.sphere_pitch = -std::numeric_limits<float>::infinity();
  raro.cfg.rot_offset_deg = std::numeric_limits<float>::quiet_NaN();
  p::save_ui_state(raro);
  const std::string text = app_test::leer(file);
  EXPECT_EQ(text.find("null,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"nav_w\": 232.0,"), std::string::npos) << text;
  CaptureStderr();
  const p::UiState back = p::load_ui_state();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(back.nav_w, 232.0f);
  EXPECT_EQ(back.tools_w, 360.0f);
  EXPECT_EQ(back.sphere_pitch, -64.0f);
  EXPECT_EQ(back.cfg.rot_offset_deg, 0.0f);
  EXPECT_EQ(back.cfg.user_location, s.cfg.user_location);
}

TEST(PersistChart, FileTable) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-chart.json";
  // Kind, related chart and creation time are set to values that must not come back: the file
  // keeps label, birth data and config, and a load gives Natal, no related chart and 0. Both ids
  // are new at each load, hence the two loads compared below.
  velmor_model::Chart syn = carta("Ana");
  syn.kind = velmor_model::ChartKind::Synastry;
  syn.related_chart_id = velmor_model::ChartId::create();
  syn.created_at_ms = 1'700'000'000'123;
  CaptureStderr();
  p::save_chart_to_disk(syn);
  auto a = p::load_chart_from_disk();
  auto b = p::load_chart_from_disk();
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->kind, velmor_model::ChartKind::Natal);
  EXPECT_EQ(a->related_chart_id, std::nullopt);
  EXPECT_EQ(a->created_at_ms, 0);
  EXPECT_EQ(a->label, syn.label);
  EXPECT_EQ(a->birth_data, syn.birth_data);
  EXPECT_EQ(a->config, syn.config);
  EXPECT_NE(a->id, syn.id);
  EXPECT_NE(a->id, b->id);
  EXPECT_NE(a->contact_id, b->contact_id);

  const std::string bd = pj::to_compact(velmor_model_testkit::lima_1990());
  struct Caso {
    const char* nombre;
    std::optional<std::string> contenido;
    bool lee;
    std::string error;  // prefix of the reader's text; empty: nothing printed
  };
  // Config may be left out and gives the default; label and birth data may not. The array form
  // takes the same fields by position. The key "x" is unknown, yet its 200 nested brackets still
  // have to be parsed and hit the depth limit.
  const Caso casos[] = {
      {"no config", R"({"label": "L", "birth_data": )" + bd + "}", true, ""},
      {"array of two", "[\"L\", " + bd + "]", true, ""},
      {"an extra kind", R"({"kind": "synastry", "label": "L", "birth_data": )" + bd + "}", true, ""},
      {"no label", R"({"birth_data": )" + bd + "}", false, "missing field `label` at line 1 column "},
      {"the placeholder", "{}", false, "missing field `label` at line 1 column "},
      {"no birth data", R"({"label": "L"})", false, "missing field `birth_data` at line 1 column "},
      {"label twice", R"({"label": "L", "label": "M", "birth_data": )" + bd + "}", false, "duplicate field `label`"},
      {"nested too deep", R"({"label": "L", "x": )" + std::string(200, '[') + std::string(200, ']') + "}", false,
       "recursion limit exceeded at line 1 column "},
      {"no file", std::nullopt, false, ""},
      {"a directory", std::nullopt, false, ""},
  };
  for (const Caso& c : casos) {
    fs::remove_all(file);
    if (c.contenido) app_test::escribir(file, *c.contenido);
    if (std::string_view(c.nombre) == "a directory") fs::create_directories(file);
    CaptureStderr();
    auto r = p::load_chart_from_disk();
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(r.has_value(), c.lee) << c.nombre;
    if (r) {
      EXPECT_EQ(r->label, "L");
      EXPECT_EQ(r->config, velmor_model::StoredChartConfig::default_config()) << c.nombre;
    }
    if (c.error.empty()) {
      EXPECT_EQ(err, "") << c.nombre;
    } else {
      EXPECT_TRUE(err.starts_with("velmor · chart-file: no se pudo parsear \"" + file.string() + "\": " + c.error))
          << c.nombre << ": " << err;
    }
    // The placeholder leaves no notice; a hand edit gone wrong does.
    auto aviso = p::tomar_aviso();
    EXPECT_EQ(aviso.has_value(), !c.error.empty() && c.contenido != "{}") << c.nombre;
    if (aviso) {
      EXPECT_TRUE(aviso->starts_with("velmor-chart.json ilegible: " + c.error)) << *aviso;
    }
  }
}

// A FIFO in the place of either file reads as no file: start-up never waits
// for a writer that does not come.
TEST(PersistChart, AFifoIsNoFile) {
  app_test::HogarTemporal home;
  // mkfifo makes no parent directories, and the temporary home starts without this one.
  fs::create_directories(home.cfg_dir());
  for (const char* name : {"velmor-chart.json", "velmor-ui.json"})
    ASSERT_EQ(::mkfifo((home.cfg_dir() / name).c_str(), 0600), 0);
  CaptureStderr();
  // Opening a FIFO for reading normally waits for a writer, so a loader that did so would hang
  // here, not fail.
  EXPECT_EQ(p::load_chart_from_disk(), std::nullopt);
  EXPECT_EQ(p::load_ui_state(), p::UiState::default_());
  EXPECT_EQ(GetCapturedStderr(), "");
}

// The detail functions take the directory as an optional. With none, saves do nothing and loads
// give their empty or default result without a message; the last check shows that they do not fall
// back to the home's own directory.
TEST(PersistChart, NoConfigurationDirectory) {
  app_test::HogarTemporal home;
  CaptureStderr();
  p::detail::save_chart_to_disk(std::nullopt, carta("A"));
  p::detail::save_ui_state(std::nullopt, p::UiState{});
  EXPECT_EQ(p::detail::load_chart_from_disk(std::nullopt), std::nullopt);
  EXPECT_EQ(p::detail::load_ui_state(std::nullopt), p::UiState::default_());
  EXPECT_TRUE(p::detail::list_cards(std::nullopt).empty());
  EXPECT_EQ(p::detail::load_card(std::nullopt, "a"), std::nullopt);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(home.cfg_dir()));
}

TEST(PersistCards, ListAndLoad) {
  app_test::HogarTemporal home;
  const fs::path cards = home.cfg_dir() / "velmor-charts";
  EXPECT_TRUE(p::list_cards().empty());
  fs::create_directories(cards);
  EXPECT_TRUE(p::list_cards().empty());
  const std::string card = pj::to_pretty(p::ChartFile::from(carta("Carta")));
  // Names are matched by exact extension: "notes.txt" and "c.JSON" are left out, and so is
  // ".json", which has nothing before the dot.
  for (const char* name : {"b.json", "A.json", "a.json", "notes.txt", "c.JSON", ".json"})
    app_test::escribir(cards / name, card);
  // The listing goes by name alone, so this directory is offered as card "d"; loading it then
  // gives nothing, without a message.
  fs::create_directories(cards / "d.json");
  app_test::escribir(cards / "x\xff.json", card);  // a stem that is not UTF-8
  // Byte order puts "A" before "a"; the name that is not UTF-8 is left out.
  EXPECT_EQ(p::list_cards(), (std::vector<std::string>{"A", "a", "b", "d"}));

  CaptureStderr();
  EXPECT_EQ(p::load_card("d"), std::nullopt);
  EXPECT_EQ(p::load_card("missing"), std::nullopt);
  auto a = p::load_card("A");
  EXPECT_EQ(GetCapturedStderr(), "");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->label, "Carta");
  EXPECT_EQ(a->kind, velmor_model::ChartKind::Natal);

  // A malformed card is reported on stderr under its name but, unlike the chart and state files,
  // leaves no notice.
  app_test::escribir(cards / "x.json", "no es JSON");
  CaptureStderr();
  EXPECT_EQ(p::load_card("x"), std::nullopt);
  const std::string err = GetCapturedStderr();
  EXPECT_TRUE(err.starts_with("velmor · load_card(x): ")) << err;
  EXPECT_NE(err.find(" at line 1 column "), std::string::npos) << err;
  EXPECT_EQ(p::tomar_aviso(), std::nullopt);
}

TEST(PersistAtomic, FailedWriteReportsAndLeavesNoTemporary) {
  app_test::HogarTemporal home;
  // A regular file where a directory is needed makes the write fail for root too, which a
  // permission change would not.
  const fs::path blocker = home.root() / "bloque";
  app_test::escribir(blocker, "un archivo");
  CaptureStderr();
  p::detail::save_chart_to_disk(blocker / "mivo", carta("A"));
  p::detail::save_ui_state(blocker / "mivo", p::UiState{});
  const std::string err = GetCapturedStderr();
  const std::string path = (blocker / "mivo").string();
  EXPECT_EQ(err, "velmor · chart-file: write fallido \"" + path + "/velmor-chart.json\": Not a directory\n" +
                     "velmor · ui-state: write fallido \"" + path + "/velmor-ui.json\": Not a directory\n");
  EXPECT_EQ(app_test::leer(blocker), "un archivo");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home.root())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bloque", "home", "xdg"}));
}

TEST(PersistAtomic, AReaderNeverSeesAPartialFile) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-chart.json";
  // Very different lengths, saved in turn, so a write in place could show the reader a cut-off
  // text.
  velmor_model::Chart corta = carta("corta");
  velmor_model::Chart larga = carta(std::string(20'000, 'x'));
  // The file must exist before the reader starts, as its first pass opens it at once.
  p::save_chart_to_disk(corta);
  const fs::path script = home.root() / "lector.py";
  // The temporary stream closes at the end of this statement, so the script is on disk before
  // Python is started. It reads at least 2000 times and then until the stop file appears, which
  // keeps it reading while the saves below run.
  std::ofstream(script) << R"PY(
import json, os, sys
print("listo", flush=True)
bad = reads = 0
while reads < 2000 or not os.path.exists(sys.argv[2]):
    reads += 1
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        json.loads(text)
    except ValueError:
        bad += 1
print("parciales", bad)
)PY";
  const fs::path stop = home.root() / "basta";
  const std::string cmd = fmt::format("'{}' '{}' '{}' '{}' 2>&1", VELMOR_ORACLE_PYTHON, script.string(),
                                      file.string(), stop.string());
  FILE* child = ::popen(cmd.c_str(), "r");
  ASSERT_NE(child, nullptr);
  char line[256];
  // Waits for the reader's first line, so that the saves overlap with its reads.
  ASSERT_NE(std::fgets(line, sizeof line, child), nullptr);
  EXPECT_STREQ(line, "listo\n");
  for (int i = 0; i < 200; ++i) p::save_chart_to_disk(i % 2 == 0 ? larga : corta);
  app_test::escribir(stop, "");
  std::string rest;
  while (std::fgets(line, sizeof line, child) != nullptr) rest += line;
  // A moment without any file would fail here: open would raise in Python and the exit status
  // would not be 0. The 2>&1 in the command puts the traceback in `rest`.
  EXPECT_EQ(::pclose(child), 0) << rest;
  EXPECT_EQ(rest, "parciales 0\n");
}

// Writes a malformed file, saves over it, and returns what was set aside.
struct Apartado {
  // Sorted paths of what is set aside for the file at that moment, including what earlier calls
  // left.
  std::vector<fs::path> files;
  std::string err;
  std::optional<std::string> aviso;
};

Apartado guardar_sobre(const fs::path& file, std::string_view viejo, bool ui) {
  app_test::escribir(file, viejo);
  CaptureStderr();
  if (ui) {
    p::save_ui_state(p::UiState{});
  } else {
    p::save_chart_to_disk(carta("nueva"));
  }
  Apartado a;
  a.err = GetCapturedStderr();
  a.files = apartados(file.parent_path(), file.filename().string() + ".ilegible-");
  a.aviso = p::tomar_aviso();
  return a;
}

TEST(PersistSetAside, MalformedFilesAreKept) {
  app_test::HogarTemporal home;
  for (bool ui : {false, true}) {
    const std::string name = ui ? "velmor-ui.json" : "velmor-chart.json";
    const std::string area = ui ? "ui-state" : "chart-file";
    const fs::path file = home.cfg_dir() / name;
    // Two ways to be unreadable: valid JSON with a value out of range, and JSON cut off in the
    // middle. Both must be kept byte for byte.
    const std::string viejo = ui ? R"({"harmonic": -1, "nav_w": 400})" : "{\"label\": \"mi edición\", \"birth_data\": {";
    Apartado a = guardar_sobre(file, viejo, ui);
    ASSERT_EQ(a.files.size(), 1u) << a.err;
    const std::string set_aside = a.files[0].filename().string();
    // "<name>.ilegible-" and yyyymmddThhmmssZ
    ASSERT_EQ(set_aside.size(), name.size() + 10 + 16) << set_aside;
    // 10 is the length of ".ilegible-" and 16 that of the time stamp; after the eight digits of
    // the date comes the T.
    EXPECT_EQ(set_aside[name.size() + 10 + 8], 'T');
    EXPECT_EQ(set_aside.back(), 'Z');
    EXPECT_EQ(app_test::leer(a.files[0]), viejo);
    EXPECT_EQ(a.err, "velmor · " + area + ": ilegible, apartado como \"" + a.files[0].string() + "\"\n");
    EXPECT_EQ(a.aviso, name + " ilegible: guardado aparte como " + set_aside);
    EXPECT_EQ(p::tomar_aviso(), std::nullopt);
    if (ui) {
      EXPECT_TRUE(pj::from_text<p::UiState>(app_test::leer(file)));
    } else {
      EXPECT_TRUE(pj::from_text<p::ChartFile>(app_test::leer(file)));
    }
    // A valid file is simply replaced.
    CaptureStderr();
    if (ui) {
      p::save_ui_state(p::UiState{});
    } else {
      p::save_chart_to_disk(carta("otra"));
    }
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(apartados(home.cfg_dir(), name + ".ilegible-").size(), 1u);
  }
}

// A chart file of "{}" lacks its label and does not load, yet saving over it sets nothing aside
// and gives no message.
TEST(PersistSetAside, PlaceholderIsReplacedWithoutNotice) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-chart.json";
  Apartado a = guardar_sobre(file, "{}", false);
  EXPECT_TRUE(a.files.empty());
  EXPECT_EQ(a.err, "");
  EXPECT_EQ(a.aviso, std::nullopt);
  EXPECT_TRUE(pj::from_text<p::ChartFile>(app_test::leer(file)));
  // In the state file "{}" is a valid state, replaced as such.
  a = guardar_sobre(home.cfg_dir() / "velmor-ui.json", "{}", true);
  EXPECT_TRUE(a.files.empty());
  EXPECT_EQ(a.err, "");
}

TEST(PersistSetAside, SecondInTheSameSecondGetsASuffix) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-chart.json";
  fs::create_directories(home.cfg_dir());
  // Two set-asides in one second; a second boundary between them is retried.
  for (int intento = 0; intento < 5; ++intento) {
    for (const auto& f : apartados(home.cfg_dir(), "velmor-chart.json.ilegible-")) fs::remove(f);
    Apartado a = guardar_sobre(file, "uno", false);
    Apartado b = guardar_sobre(file, "dos", false);
    ASSERT_EQ(b.files.size(), 2u);
    const std::string first = a.files[0].filename().string();
    // Different time stamps mean that the clock's second changed between the saves, and the try
    // says nothing about the suffix.
    if (b.files[1].filename().string() != first + "-2") continue;
    EXPECT_EQ(app_test::leer(b.files[0]), "uno");
    EXPECT_EQ(app_test::leer(b.files[1]), "dos");
    return;
  }
  ADD_FAILURE() << "no two set-asides within one second in five tries";
}

// When the malformed file cannot be renamed aside, nothing is written over
// it. A directory path so long that the file's own path fits the system's
// limit and the set-aside name does not makes the rename fail, also as root.
TEST(PersistSetAside, FailedRenameWritesNothing) {
  app_test::HogarTemporal home;
  fs::path dir = home.root();
  while (dir.string().size() < 4060) dir /= std::string(std::min<std::size_t>(200, 4060 - dir.string().size() - 1), 'd');
  // The file's path has 4060 + 1 + 17 = 4078 characters, within Linux's limit of 4096 with the
  // closing null; the set-aside name adds 26 and comes to 4104, past it.
  ASSERT_EQ(dir.string().size(), 4060u);
  fs::create_directories(dir);
  const fs::path file = dir / "velmor-chart.json";
  app_test::escribir(file, "{\"label\": ");
  CaptureStderr();
  p::detail::save_chart_to_disk(dir, carta("nueva"));
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(err, "velmor · chart-file: ilegible, no se pudo apartar \"" + file.string() + "\": File name too long\n");
  // The new chart is given up rather than the old bytes.
  EXPECT_EQ(app_test::leer(file), "{\"label\": ");
  EXPECT_EQ(p::tomar_aviso(), std::nullopt);
}

TEST(PersistOwnWrite, FollowsTheLastSave) {
  app_test::HogarTemporal home;
  const fs::path file = home.cfg_dir() / "velmor-chart.json";
  EXPECT_FALSE(p::chart_file_is_own_write());
  p::save_chart_to_disk(carta("propia"));
  EXPECT_TRUE(p::chart_file_is_own_write());
  // Another process rewrites the file with a new label. The answer must turn false although the
  // last save here succeeded: it depends on what is in the file now, not on a save having been
  // made.
  auto run = app_test::python(home.root(), R"PY(
import json, sys
d = json.loads(open(sys.argv[1], encoding="utf-8").read())
d["label"] = "de otro programa"
open(sys.argv[1], "w", encoding="utf-8").write(json.dumps(d))
)PY",
                              {file.string()});
  ASSERT_EQ(run.status, 0) << run.text;
  EXPECT_FALSE(p::chart_file_is_own_write());
  auto other = p::load_chart_from_disk();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->label, "de otro programa");
}

}  // namespace
