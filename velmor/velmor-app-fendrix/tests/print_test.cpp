// The print on lavapipe with the validation layer on: each case with a fresh
// TMPDIR, no XDG_RUNTIME_DIR, and a stand-in "xdg-open" first on PATH that
// records its arguments.
// The file is decoded by libpng's reader and checked by pngcheck, and its
// pixels are compared with the sheet as the window's headless frame paints
// it; the failures; and the print started off the main thread.

#include "velmor_app_fendrix/print.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_widget_testing/cuadro.hpp"
#include "platform_geometry/affine.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"
#include "platform_gpu_testing/screenshot.hpp"
#include "platform_xdg/detail/passwd_seam.hpp"
#include "proceso_propio.hpp"
#include "update_apoyo.hpp"
#include "velmor_app_fendrix/chrome/impresion.hpp"
#include "velmor_engine/bridge/compute.hpp"
#include "vistas/lima_1990.hpp"
#include "volka_localize/localize.hpp"

extern char** environ;

namespace print_prueba {

namespace pr = velmor_app_fendrix::print;
namespace vm = velmor_app_fendrix::model;
namespace fs = std::filesystem;
using velmor_render::RenderModel;

// A decoded PNG, 8-bit RGBA, and the fields of its header chunk.
struct Png {
  std::uint32_t ancho = 0, alto = 0;
  std::vector<std::uint8_t> rgba;
  int profundidad = -1, tipo_color = -1, entrelazado = -1;
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return rgba.data() + (std::size_t{y} * ancho + x) * 4; }
};

std::optional<Png> leer_png(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.size() < 33) return std::nullopt;
  Png out;
  out.profundidad = static_cast<unsigned char>(bytes[24]);
  out.tipo_color = static_cast<unsigned char>(bytes[25]);
  out.entrelazado = static_cast<unsigned char>(bytes[28]);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return std::nullopt;
  img.format = PNG_FORMAT_RGBA;
  out.ancho = img.width;
  out.alto = img.height;
  out.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return out;
}

// Written as build/screenshots/<nombre>.png, to look at.
void guardar(const Png& png, const std::string& nombre) {
  platform_gpu_testing::Screenshot s{png.ancho, png.alto, {}};
  s.rgb.reserve(std::size_t{png.ancho} * png.alto * 3);
  for (std::size_t i = 0; i < png.rgba.size(); i += 4) s.rgb.insert(s.rgb.end(), {png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]});
  platform_gpu_testing::save_png(s, nombre);
}

// The program's exit status, run with an argument vector.
int correr(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

RenderModel lima(std::size_t filas) {
  auto r = velmor_engine::bridge::compute::compose(vistas_test::lima_1990(), 0, {}, velmor_engine::ComposeOptions{});
  EXPECT_TRUE(r);
  RenderModel out = r ? std::move(*r) : RenderModel{};
  // n natal rows of distinct pairs, so the table's height is known.
  out.aspect_summary.clear();
  static constexpr const char* kCuerpos[] = {"sun",     "moon",   "mercury", "venus",   "mars",
                                             "jupiter", "saturn", "uranus",  "neptune", "pluto"};
  for (std::size_t i = 0; i < filas; ++i)
    out.aspect_summary.push_back({"natal", kCuerpos[i % 10], kCuerpos[(i / 10 + i + 1) % 10], "trine",
                                  0.1 * static_cast<double>(i), false});
  return out;
}

pr::HojaParaImprimir hoja(std::size_t filas) { return {vistas_test::lima_1990(), lima(filas), {}}; }

class Imprimir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(volka_localize::set_locale("es-PE"));
    for (const char* v : kVars)
      if (const char* s = std::getenv(v)) antes_.emplace_back(v, s);
      else antes_.emplace_back(v, std::nullopt);
    dir_ = velmor_app_fendrix::proceso_propio::dir_temporal("impresion");
    tmp_ = dir_ / "tmp";
    args_ = dir_ / "visor-args";
    fs::create_directory(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("PATH", (std::string(VELMOR_VISOR_FALSO_DIR) + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("VELMOR_VISOR_ARGS", args_.c_str(), 1);
    ::unsetenv("FENDRIX_GPU_BACKEND");
    avisos_antes_ = platform_gpu_testing::validation_messages();
  }
  void TearDown() override {
    EXPECT_EQ(platform_gpu_testing::validation_messages(), avisos_antes_) << "no validation message";
    for (const auto& [v, s] : antes_)
      if (s) ::setenv(v, s->c_str(), 1);
      else ::unsetenv(v);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The user's own directory in the temporary directory.
  fs::path hoja_png() const { return tmp_ / ("velmor-" + std::to_string(::geteuid())) / "velmor-hoja.png"; }

  // The viewer's calls so far, each its argument list; with `n`, polls
  // until n calls have come (the viewer runs after the print returns).
  std::vector<std::vector<std::string>> llamadas(std::size_t n = 0) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      std::vector<std::vector<std::string>> out;
      std::ifstream f(args_, std::ios::binary);
      std::string linea;
      while (std::getline(f, linea)) {
        std::vector<std::string> campos;
        std::size_t i = 0;
        for (std::size_t j; (j = linea.find('\0', i)) != std::string::npos; i = j + 1) campos.push_back(linea.substr(i, j - i));
        campos.push_back(linea.substr(i));
        if (std::stoul(campos[0]) == campos.size() - 1) out.emplace_back(campos.begin() + 1, campos.end());
      }
      if (out.size() >= n || std::chrono::steady_clock::now() > fin) return out;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  static constexpr const char* kVars[] = {"TMPDIR", "XDG_RUNTIME_DIR", "PATH", "VELMOR_VISOR_ARGS",
                                          "FENDRIX_GPU_BACKEND"};
  std::vector<std::pair<const char*, std::optional<std::string>>> antes_;
  fs::path dir_, tmp_, args_;
  std::size_t avisos_antes_ = 0;
};

TEST(ImprimirMedidas, SizesAndRows) {
  struct Fila {
    float w, h;
    pr::Medidas esperadas;
  };
  const Fila filas[] = {
      {600, 776, {1500, 1940, 6144, 6000}},  // the sheet without aspect rows
      {600, 888, {1500, 2220, 6144, 6000}},
      {25.5f, 1, {64, 3, 256, 256}},  // 4 × 64 is already aligned
      {0, 0, {3, 3, 256, 12}},               // max(0, 1) × 2.5 rounded up
      {-40, 2, {3, 5, 256, 12}},
      {3276.8f, 3277, {8192, 8192, 32768, 32768}},
      {5000, 100000, {8192, 8192, 32768, 32768}},
      {std::nanf(""), 776, {1, 1940, 256, 4}},  // no size at all still gives a pixel
  };
  for (const Fila& f : filas) {
    SCOPED_TRACE(testing::Message() << f.w << " × " << f.h);
    EXPECT_EQ(pr::medidas(f.w, f.h), f.esperadas);
  }
}

// A fresh process with the Vulkan loader pointed at no driver.
TEST(ImprimirSinDriver, NoAdapter) {
  velmor_app_fendrix::proceso_propio::en_proceso_propio([] {
    ::setenv("VK_ICD_FILENAMES", "/nonexistent/velmor-no-driver.json", 1);
    ::setenv("VK_DRIVER_FILES", "/nonexistent/velmor-no-driver.json", 1);
    const auto r = pr::imprimir_carta(hoja(0));
    vm::Model m;
    m.print_busy = true;
    pr::al_imprimir(m, r);
    const bool ok = !r && r.error() == "gpu init: no GPU adapter available" &&
                    m.status == "imprimir: gpu init: no GPU adapter available" && !m.print_busy;
    if (!ok) std::fprintf(stderr, "result: %s\n", r ? r->c_str() : r.error().c_str());
    return ok;
  });
}

TEST_F(Imprimir, SheetWithoutAspectsDecodesChecksAndMatchesTheScreen) {
  const auto h = hoja(0);
  const auto r = pr::imprimir_carta(h);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, hoja_png());
  const auto png = leer_png(*r);
  ASSERT_TRUE(png) << "libpng reads the file";
  EXPECT_EQ(png->ancho, 1500u);
  EXPECT_EQ(png->alto, 1940u);
  EXPECT_EQ(png->profundidad, 8);
  EXPECT_EQ(png->tipo_color, 6);
  EXPECT_EQ(png->entrelazado, 0);
  EXPECT_EQ(correr({"pngcheck", "-q", r->string()}), 0) << "pngcheck passes";
  guardar(*png, "velmor-print-hoja");

  // Opaque white at the corner; the wheel's outer circle, radius 0.45 × 584
  // about (300, 300), dark at nearly every 15°, all times 2.5.
  EXPECT_EQ((std::vector<int>(png->at(0, 0), png->at(0, 0) + 4)), (std::vector<int>{255, 255, 255, 255}));
  std::size_t en_circulo = 0;
  for (int k = 0; k < 24; ++k) {
    const double a = k * M_PI / 12.0;
    bool hay = false;
    for (int dr = -10; dr <= 10 && !hay; ++dr) {
      const double rr = (0.45 * 584 + dr / 2.5) * 2.5;
      const auto* p = png->at(static_cast<std::uint32_t>(750 + rr * std::cos(a)), static_cast<std::uint32_t>(750 + rr * std::sin(a)));
      hay = std::max({p[0], p[1], p[2]}) < 130;
    }
    en_circulo += hay;
  }
  EXPECT_GE(en_circulo, 22u) << "the wheel's outer circle";

  // The page as the window's headless frame lays it out and paints it.
  const fendrix_widget_testing::Cuadro<vm::Msg> c(velmor_app_fendrix::chrome::impresion::print_page(h.chart, h.render, h.cfg), 616, 100000);
  const auto cabecera = c.rect(fendrix_widget_testing::Busca::texto("Lima 1990"));
  ASSERT_TRUE(cabecera);
  std::size_t oscuros = 0;
  for (float y = cabecera->y; y < cabecera->y + cabecera->h; y += 0.4f)
    for (float x = cabecera->x; x < cabecera->x + cabecera->w; x += 0.4f) {
      const auto* p = png->at(static_cast<std::uint32_t>(x * 2.5f), static_cast<std::uint32_t>(y * 2.5f));
      oscuros += std::max({p[0], p[1], p[2]}) < 100;
    }
  EXPECT_GT(oscuros, 20u) << "the header block's label is drawn dark";

  // The same scene scaled by 2.5 and rasterised on the CPU: every channel
  // of every pixel within 2 of the print (the GPU only copies the pixels).
  platform_vector_scene::Scene escalada;
  escalada.append(c.escena(), platform_geometry::Affine::scale(2.5));
  const auto pantalla = fendrix_widget_testing::rasterizar(escalada, png->ancho, png->alto, {1, 1, 1, 1});
  std::size_t distintos = 0;
  int peor = 0;
  for (std::size_t i = 0; i < png->rgba.size(); ++i) {
    const int d = std::abs(int{png->rgba[i]} - int{pantalla.pixels[i]});
    peor = std::max(peor, d);
    distintos += d > 2;
  }
  EXPECT_EQ(distintos, 0u) << "worst difference " << peor;

  const auto vistas = llamadas(1);
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0], std::vector<std::string>{r->string()}) << "the viewer got the path as its one argument";
}

TEST_F(Imprimir, TwoPrintsOverwriteTheSameFileAndSayTheSame) {
  vm::Model m;
  std::vector<std::string> avisos;
  std::vector<std::uint32_t> altos;
  for (std::size_t filas : {0u, 40u}) {
    const auto r = pr::imprimir_carta(hoja(filas));
    ASSERT_TRUE(r) << r.error();
    pr::al_imprimir(m, r);
    avisos.push_back(m.notice.value_or(""));
    const auto png = leer_png(*r);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->ancho, 1500u);
    altos.push_back(png->alto);
  }
  EXPECT_EQ(altos, (std::vector<std::uint32_t>{1940, 2220})) << "40 rows lay out a page 888 high";
  const std::string esperado = "Hoja rasterizada y abierta para imprimir (" + hoja_png().string() + ")";
  EXPECT_EQ(avisos, (std::vector<std::string>{esperado, esperado}));
  EXPECT_FALSE(m.status);
  std::size_t archivos = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(hoja_png().parent_path())) ++archivos;
  EXPECT_EQ(archivos, 1u) << "one file, no temporary left beside it";
  EXPECT_EQ(llamadas(2).size(), 2u);
}

TEST_F(Imprimir, Failures) {
  // No GPU layer for the GL back end: nothing is written.
  ::setenv("FENDRIX_GPU_BACKEND", "gl", 1);
  const auto sin_gpu = pr::imprimir_carta(hoja(0));
  ASSERT_FALSE(sin_gpu);
  EXPECT_EQ(sin_gpu.error(), "gpu init: no GPU adapter available");
  vm::Model m;
  m.print_busy = true;
  pr::al_imprimir(m, sin_gpu);
  EXPECT_EQ(m.status, "imprimir: gpu init: no GPU adapter available");
  EXPECT_FALSE(m.print_busy);
  EXPECT_FALSE(fs::exists(hoja_png()));
  ::unsetenv("FENDRIX_GPU_BACKEND");

  // A link planted at the name, pointing at a file of ours: replaced by the
  // picture, the victim untouched.
  const fs::path victima = dir_ / "victima.txt";
  std::ofstream(victima) << "no me toques";
  ASSERT_TRUE(fs::create_directory(hoja_png().parent_path()));
  fs::permissions(hoja_png().parent_path(), fs::perms::owner_all);
  fs::create_symlink(victima, hoja_png());
  ASSERT_TRUE(pr::imprimir_carta(hoja(0)));
  EXPECT_FALSE(fs::is_symlink(hoja_png()));
  EXPECT_TRUE(fs::is_regular_file(hoja_png()));
  EXPECT_TRUE(leer_png(hoja_png()));
  std::ifstream v(victima);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "no me toques");

  // No viewer on PATH: the error names the file, which stays.
  ::setenv("PATH", (dir_ / "vacio").c_str(), 1);
  fs::remove(hoja_png());
  const auto sin_visor = pr::imprimir_carta(hoja(0));
  ASSERT_FALSE(sin_visor);
  EXPECT_TRUE(sin_visor.error().starts_with("no se pudo abrir el visor: ")) << sin_visor.error();
  EXPECT_TRUE(sin_visor.error().ends_with("(la hoja quedó en " + hoja_png().string() + ")")) << sin_visor.error();
  EXPECT_TRUE(leer_png(hoja_png()));
}

std::uint32_t modo(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The sheet holds a birth date, time and place: a directory only the user
// may enter (0700) and a file only the user may read (0600), in the runtime
// directory when there is one, else in the temporary directory. Names that
// another user took first there neither stop the print nor get the picture.
TEST_F(Imprimir, TheSheetIsTheUsersAlone) {
  const fs::path run = dir_ / "run";
  fs::create_directory(run);
  fs::permissions(run, fs::perms::owner_all);
  struct Caso {
    const char* que;
    std::optional<std::string> runtime;
    fs::path esperado;
  };
  const Caso casos[] = {{"unset", std::nullopt, hoja_png()},
                        {"set", run.string(), run / "velmor" / "velmor-hoja.png"},
                        {"empty, as unset", "", hoja_png()},
                        {"relative, as unset", "run", hoja_png()}};
  for (const Caso& c : casos) {
    if (c.runtime) ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    const auto r = pr::imprimir_carta(hoja(0));
    ASSERT_TRUE(r) << c.que << ": " << r.error();
    EXPECT_EQ(*r, c.esperado) << c.que;
    EXPECT_EQ(modo(r->parent_path()), 0700u) << c.que;
    EXPECT_EQ(modo(*r), 0600u) << c.que;
    EXPECT_TRUE(leer_png(*r)) << c.que;
  }
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(llamadas(4).size(), 4u);

  // Another user's file under the old shared name, and another user's
  // directory (or a link) under the user's directory's name.
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's files takes root";
  constexpr uid_t kNadie = 65534;
  fs::remove_all(hoja_png().parent_path());
  const fs::path plantada = tmp_ / "velmor-hoja.png";
  std::ofstream(plantada) << "ajeno";
  ASSERT_EQ(::chown(plantada.c_str(), kNadie, kNadie), 0);
  ASSERT_TRUE(fs::create_directory(hoja_png().parent_path()));
  ASSERT_EQ(::chown(hoja_png().parent_path().c_str(), kNadie, kNadie), 0);
  fs::permissions(hoja_png().parent_path(), fs::perms::all);
  const auto r = pr::imprimir_carta(hoja(0));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->parent_path().parent_path(), tmp_);
  EXPECT_TRUE(r->parent_path().filename().string().starts_with(hoja_png().parent_path().filename().string() + "-"));
  EXPECT_EQ(modo(r->parent_path()), 0700u);
  EXPECT_EQ(modo(*r), 0600u);
  EXPECT_TRUE(fs::is_empty(hoja_png().parent_path())) << "nothing written into the other user's directory";
  std::ifstream f(plantada);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "ajeno");
}

// Through update: PrintSheet starts the job and returns at once; the answer
// comes from another thread as PrintReady; a second PrintSheet while busy
// starts nothing.
TEST_F(Imprimir, OffTheMainThread) {
  namespace ms = vm::msg;
  auto [h, buzon] = update_test::handle_con_buzon();
  std::thread::id hilo_del_trabajo;
  buzon->retener = [&hilo_del_trabajo](const vm::Msg& msg) {
    if (msg.index() != update_test::tag<ms::PrintReady>) return false;
    hilo_del_trabajo = std::this_thread::get_id();
    return true;
  };
  vm::Model m;
  m.chart = vistas_test::lima_1990();
  m.render = lima(3);
  update_test::enviar(m, ms::PrintSheet{}, h);
  EXPECT_TRUE(m.print_busy);
  EXPECT_EQ(m.notice, "Imprimiendo hoja…");
  EXPECT_EQ(buzon->cuantos(update_test::tag<ms::PrintReady>), 0u) << "held at the gate: no result yet";

  m.notice = "otro aviso";
  pr::imprimir_en_hilo(m, h);
  EXPECT_EQ(m.notice, "otro aviso") << "busy: nothing started";

  buzon->abrir();
  auto listo = buzon->tomar(update_test::tag<ms::PrintReady>);
  ASSERT_TRUE(listo);
  EXPECT_NE(hilo_del_trabajo, std::this_thread::get_id());
  update_test::enviar(m, std::move(*listo), h);
  EXPECT_FALSE(m.print_busy);
  EXPECT_EQ(m.notice, "Hoja rasterizada y abierta para imprimir (" + hoja_png().string() + ")");
  EXPECT_FALSE(m.status);

  // Another print once the first has answered: two answers in all.
  update_test::enviar(m, ms::PrintSheet{}, h);
  ASSERT_TRUE(buzon->tomar(update_test::tag<ms::PrintReady>));
  EXPECT_EQ(buzon->cuantos(update_test::tag<ms::PrintReady>), 0u);
  EXPECT_EQ(llamadas(2).size(), 2u);
}

// The menu's Print command reaches the same job: a second one while the
// first is under way starts nothing, and the answer writes the notice.
TEST_F(Imprimir, DesdeElMenu) {
  namespace ms = vm::msg;
  auto [h, buzon] = update_test::handle_con_buzon();
  buzon->retener = [](const vm::Msg& msg) { return msg.index() == update_test::tag<ms::PrintReady>; };
  vm::Model m;
  m.chart = vistas_test::lima_1990();
  m.render = lima(3);
  velmor_app_fendrix::update::apply_cmd(m, {vm::MenuCmd::Print{}}, h);
  EXPECT_TRUE(m.print_busy);
  m.notice = "otro aviso";
  velmor_app_fendrix::update::apply_cmd(m, {vm::MenuCmd::Print{}}, h);
  EXPECT_EQ(m.notice, "otro aviso") << "busy: nothing started";

  buzon->abrir();
  auto listo = buzon->tomar(update_test::tag<ms::PrintReady>);
  ASSERT_TRUE(listo);
  update_test::enviar(m, std::move(*listo), h);
  EXPECT_FALSE(m.print_busy);
  EXPECT_EQ(m.notice, "Hoja rasterizada y abierta para imprimir (" + hoja_png().string() + ")");
  EXPECT_EQ(llamadas(1).size(), 1u);
  EXPECT_EQ(buzon->cuantos(update_test::tag<ms::PrintReady>), 0u);
}

// The sheet's directory from every environment the rules tell apart, checked
// with lstat: always a directory of the user's own, mode 0700, never under
// the working directory nor in a runtime directory that is missing or
// another user's.
class SinGpuEntorno {
 public:
  SinGpuEntorno() {
    for (const char* v : {"TMPDIR", "XDG_RUNTIME_DIR", "PATH", "VELMOR_VISOR_ARGS"}) {
      const char* now = std::getenv(v);
      antes_.emplace_back(v, now ? std::optional<std::string>(now) : std::nullopt);
    }
    std::string plantilla = (fs::temp_directory_path() / "velmor-print-dirs-XXXXXX").string();
    base = fs::canonical(::mkdtemp(plantilla.data()));
  }
  ~SinGpuEntorno() {
    for (const auto& [v, valor] : antes_) {
      if (valor) ::setenv(v, valor->c_str(), 1);
      else ::unsetenv(v);
    }
    fs::remove_all(base);
  }
  SinGpuEntorno(const SinGpuEntorno&) = delete;
  SinGpuEntorno& operator=(const SinGpuEntorno&) = delete;
  static void poner(const char* v, const std::optional<std::string>& valor) {
    if (valor) ::setenv(v, valor->c_str(), 1);
    else ::unsetenv(v);
  }
  fs::path base;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> antes_;
};

bool es_privado_propio(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) == 0700 &&
         st.st_uid == ::geteuid();
}

TEST(ImprimirDirectorio, AlwaysTheUsersOwnPrivateDirectory) {
  SinGpuEntorno e;
  const fs::path run = e.base / "run", ajeno = e.base / "ajeno", tmp = e.base / "tmp";
  for (const fs::path& d : {run, ajeno, tmp}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(ajeno.c_str(), 65534, 65534), 0);
  }
  const std::string propio = "velmor-" + std::to_string(::geteuid());
  // Without an absolute TMPDIR the choice is the fallback root, which the
  // test points at a directory of its own instead of the shared /tmp.
  const fs::path raiz = e.base / "raiz";
  ASSERT_EQ(::mkdir(raiz.c_str(), 0700), 0);
  platform_xdg::detail::set_temp_fallback(raiz);
  const std::string enlace = (e.base / "enlace").string();
  fs::create_directory_symlink(run, enlace);
  const fs::path abierto = e.base / "abierto";
  ASSERT_EQ(::mkdir(abierto.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(abierto.c_str(), 0777), 0);
  struct Fila {
    std::optional<std::string> runtime, tmpdir;
    fs::path esperado;
  };
  const Fila filas[] = {
      {std::nullopt, tmp.string(), tmp / propio},
      {"", tmp.string(), tmp / propio},
      {"run", tmp.string(), tmp / propio},
      {(e.base / "missing").string(), tmp.string(), tmp / propio},  // stale after su
      {ajeno.string(), tmp.string(), root ? tmp / propio : ajeno / "velmor"},
      {run.string(), tmp.string(), run / "velmor"},
      {run.string() + "/.", tmp.string(), run / "velmor"},
      {enlace + "/", tmp.string(), tmp / propio},
      {std::nullopt, std::nullopt, raiz / propio},
      {std::nullopt, "", raiz / propio},
      {std::nullopt, "rel", raiz / propio},
      // A TMPDIR others may write without the sticky bit is passed by.
      {std::nullopt, abierto.string(), raiz / propio},
  };
  for (const Fila& f : filas) {
    SCOPED_TRACE(testing::Message() << "XDG_RUNTIME_DIR=" << f.runtime.value_or("<unset>")
                                    << " TMPDIR=" << f.tmpdir.value_or("<unset>"));
    SinGpuEntorno::poner("XDG_RUNTIME_DIR", f.runtime);
    SinGpuEntorno::poner("TMPDIR", f.tmpdir);
    const auto dir = pr::directorio_de_hojas();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(*dir, f.esperado);
    EXPECT_TRUE(es_privado_propio(*dir));
  }
  // Nowhere safe: no sheet, and the error names each place and why.
  SinGpuEntorno::poner("XDG_RUNTIME_DIR", std::nullopt);
  SinGpuEntorno::poner("TMPDIR", abierto.string());
  platform_xdg::detail::set_temp_fallback(enlace);
  const auto ninguno = pr::directorio_de_hojas();
  EXPECT_EQ(ninguno, std::unexpected("no hay un directorio temporal seguro: " + abierto.string() +
                                     " is writable by other users without the sticky bit; " + enlace +
                                     " is a symbolic link"));
  EXPECT_TRUE(fs::is_empty(abierto));
  EXPECT_FALSE(fs::exists(fs::symlink_status("rel"))) << "nothing under the working directory";
  EXPECT_FALSE(fs::exists(e.base / "missing")) << "a missing runtime directory is not made";
  if (root) {
    EXPECT_TRUE(fs::is_empty(ajeno)) << "nothing in another user's directory";
  }
  platform_xdg::detail::set_temp_fallback(std::nullopt);
}

// The user's name taken in the shared temporary directory: every print makes
// a fresh directory, and ten in a row leave one. Look-alikes that are not
// the user's private ones stay.
TEST(ImprimirDirectorio, TenPrintsLeaveOneFallbackDirectory) {
  SinGpuEntorno e;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", e.base.c_str(), 1);
  const std::string propio = "velmor-" + std::to_string(::geteuid());
  std::ofstream(e.base / propio) << "ocupado";
  const fs::path abierto = e.base / (propio + "-abiert"), ajeno = e.base / (propio + "-ajeno0");
  ASSERT_EQ(::mkdir(abierto.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(abierto.c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::mkdir(ajeno.c_str(), 0700), 0);
  if (root) {
    ASSERT_EQ(::chown(ajeno.c_str(), 65534, 65534), 0);
  }
  fs::path ultimo;
  for (int i = 0; i < 10; ++i) {
    const auto dir = pr::directorio_de_hojas();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->parent_path(), e.base);
    EXPECT_TRUE(es_privado_propio(*dir));
    std::ofstream(*dir / "velmor-hoja.png") << "hoja " << i;
    ultimo = *dir;
  }
  std::vector<fs::path> quedan;
  for (const auto& d : fs::directory_iterator(e.base)) quedan.push_back(d.path());
  std::sort(quedan.begin(), quedan.end());
  std::vector<fs::path> esperados = {e.base / propio, abierto, ultimo};
  if (root) esperados.push_back(ajeno);
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(quedan, esperados);
}

// Two processes printing at once, with the user's name taken: each writes
// its sheet into a fallback directory of its own, and neither clears away
// the other's before its sheet is written. Twenty rounds.
TEST(ImprimirDirectorio, TwoPrintsAtOnceBothWriteTheirSheets) {
  SinGpuEntorno e;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", e.base.c_str(), 1);
  ::setenv("PATH", (std::string(VELMOR_VISOR_FALSO_DIR) + ":/usr/bin:/bin").c_str(), 1);
  ::setenv("VELMOR_VISOR_ARGS", (e.base / "visor-args").c_str(), 1);
  std::ofstream(e.base / ("velmor-" + std::to_string(::geteuid()))) << "ocupado";
  const auto png = pr::codificar_png(std::vector<std::uint8_t>(4 * 8 * 8, 0xff), 8, 8);
  ASSERT_TRUE(png);
  for (int ronda = 0; ronda < 20; ++ronda) {
    // Both wait at the pipe until it closes, then print side by side.
    int salida[2];
    ASSERT_EQ(::pipe(salida), 0);
    pid_t hijos[2];
    for (pid_t& hijo : hijos) {
      hijo = ::fork();
      ASSERT_GE(hijo, 0);
      if (hijo == 0) {
        ::close(salida[1]);
        char c = 0;
        while (::read(salida[0], &c, 1) < 0 && errno == EINTR) {
        }
        const auto r = pr::guardar_hoja(*png);
        if (!r) std::fprintf(stderr, "%s\n", r.error().c_str());
        ::_exit(r ? 0 : 1);
      }
    }
    ::close(salida[0]);
    ::close(salida[1]);
    for (pid_t hijo : hijos) {
      int estado = 0;
      ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "round " << ronda << ": a sheet was not written";
    }
  }
  // Every sheet handed to the viewer; the last viewers are awaited, so that
  // none writes after the directory is gone.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::size_t vistas = 0;
  while (vistas < 40 && std::chrono::steady_clock::now() < fin) {
    std::ifstream f(e.base / "visor-args", std::ios::binary);
    vistas = static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(f), {}, '\n'));
    if (vistas < 40) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(vistas, 40u);
}

}  // namespace print_prueba
