/*
 * Runs the background jobs and the chart-file watcher for real and checks what they post. Most
 * tests build a handle whose callback stores each message with its arrival time in a mutex-guarded
 * box, start a job, then poll the box until enough messages are in or a deadline passes. Tests
 * that depend on process-wide state, such as the thread count or an environment variable, run in a
 * process of their own and report through a returned bool. The watcher tests edit real files in a
 * temporary directory, let the message count settle, and compare it before and after each step.
 */
#include "velmor_app_fendrix/trabajos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "carta_de_prueba.hpp"
#include "catalog_writer.hpp"
#include "persist/vigia_detalle.hpp"
#include "proceso_propio.hpp"
#include "velmor_app_fendrix/persist/vigia.hpp"
#include "velmor_catalog/query/escritura.hpp"

namespace {

namespace tb = velmor_app_fendrix::trabajos;
namespace vm = velmor_app_fendrix::model;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

// What the jobs post, with the instant it arrived; shared with the threads,
// which may outlive a test.
struct Recibidos {
  std::mutex mu;
  std::vector<std::pair<vm::Msg, Reloj::time_point>> msgs;

  // Takes `mu` itself and the mutex is not recursive, so a test that already holds the lock must
  // not call this or esperar().
  std::size_t cuantos(std::size_t tag) {
    std::lock_guard l(mu);
    return static_cast<std::size_t>(
        std::count_if(msgs.begin(), msgs.end(), [&](const auto& m) { return m.first.index() == tag; }));
  }
  // Polls until `n` messages of `tag` are in, or the deadline passes.
  bool esperar(std::size_t tag, std::size_t n, std::chrono::milliseconds plazo) {
    const auto fin = Reloj::now() + plazo;
    while (Reloj::now() < fin) {
      if (cuantos(tag) >= n) return true;
      std::this_thread::sleep_for(2ms);
    }
    // One last count, so that a message arriving during the final sleep is not lost.
    return cuantos(tag) >= n;
  }
};

std::pair<tb::Handle, std::shared_ptr<Recibidos>> handle_que_junta() {
  auto r = std::make_shared<Recibidos>();
  auto h = tb::Handle::lifteado(std::make_shared<const std::function<void(vm::Msg)>>([r](vm::Msg m) {
    std::lock_guard l(r->mu);
    // The clock is read while the lock is held, so the stored instants never decrease along the
    // vector; the checks on the gaps between neighbours rest on that.
    r->msgs.emplace_back(std::move(m), Reloj::now());
  }));
  return {h, r};
}

template <class T>
constexpr std::size_t tag_tb = vm::tag_de<T>();

fs::path dir_temporal_tb(const char* tag) { return velmor_app_fendrix::proceso_propio::dir_temporal(tag); }

std::string leer_tb(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// /proc/self/task has one entry per live thread, the caller's included, so this works on Linux
// only.
std::size_t hilos_del_proceso() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

using velmor_app_fendrix::proceso_propio::en_proceso_propio;

TEST(Trabajos, AstronomiaConSuGeneracion) {
  auto [h, r] = handle_que_junta();
  ASSERT_TRUE(tb::lanzar_astro(h, velmor_app_fendrix::testing::lima_1990(), false, 41));
  ASSERT_TRUE(r->esperar(tag_tb<vm::msg::AstroReady>, 1, 60s));
  // Held to the end of the test: `m` refers into the vector, and another post could reallocate it.
  std::lock_guard l(r->mu);
  const auto& m = std::get<vm::msg::AstroReady>(r->msgs.front().first);
  EXPECT_EQ(m.gen, 41u);
  EXPECT_NE(m.state, nullptr);

  auto fuera = velmor_app_fendrix::testing::lima_1990();
  fuera.birth_data.month = 13;
  EXPECT_FALSE(tb::lanzar_astro(h, fuera, false, 42)) << "a month that cannot be computed starts nothing";
}

// The stars job opens the process-wide catalogue: a process of its own.
TEST(Trabajos, EstrellasDeMayorAMenorAltura) {
  en_proceso_propio([] {
    const auto d = dir_temporal_tb("estrellas-job");
    const auto bytes = catalog_test::catalog_bytes(3, velmor_catalog::query::escritura::cielo_sintetico(4000, 7));
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the job starts.
    std::ofstream(d / "c.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ::setenv("VELMOR_CATALOG", (d / "c.bin").c_str(), 1);
    auto [hh, rr] = handle_que_junta();
    tb::lanzar_estrellas(hh, 9, 200.0, -12.0);
    bool ok = rr->esperar(tag_tb<vm::msg::StarsReady>, 1, 60s);
    if (ok) {
      std::lock_guard l(rr->mu);
      const auto& m = std::get<vm::msg::StarsReady>(rr->msgs.front().first);
      // The order of the conditions matters: the pointer is tested before it is followed, and the
      // size before front() and back() are used below, because a false `ok` short-circuits the
      // rest.
      ok = m.gen == 9 && m.estrellas != nullptr && m.estrellas->size() > 100;
      for (std::size_t i = 1; ok && i < m.estrellas->size(); ++i) {
        // Altitudes may repeat but not rise, with 1e-9 of slack for rounding: 45.0 after 45.0
        // passes, 45.1 after 45.0 fails.
        ok = (*m.estrellas)[i].altitud <= (*m.estrellas)[i - 1].altitud + 1e-9 &&
             (*m.estrellas)[i].magnitud <= tb::kMagnitudLimite;
      }
      // The ends show that the list reaches from near the zenith down to near the horizon, not
      // just that it is sorted.
      ok = ok && m.estrellas->front().altitud > 80.0 && m.estrellas->back().altitud < 2.0;
    }
    if (!ok) std::fputs("the stars job's list is wrong or missing\n", stderr);
    return ok;
  });
}

// Thread counts must not move for other reasons: a process of its own.
TEST(Trabajos, SinLoopNingunTicArrancaHilo) {
  en_proceso_propio([] {
    const auto antes = hilos_del_proceso();
    const auto sin = tb::Handle::sin_loop();
    tb::iniciar_tic_horario(sin);
    tb::iniciar_tic_animacion(sin);
    const auto despues = hilos_del_proceso();
    // The same count shows a started tick (here, a callback handle's).
    auto [hh, rr] = handle_que_junta();
    // Has to come after the count without a tick, because the thread it starts keeps running. From
    // one thread at the beginning, the three counts should be 1, 1 and 2.
    tb::iniciar_tic_horario(hh);
    const auto con_tic = hilos_del_proceso();
    const bool ok = despues == antes && con_tic == antes + 1;
    if (!ok) std::fprintf(stderr, "threads %zu, %zu, %zu\n", antes, despues, con_tic);
    return ok;
  });
}

TEST(Trabajos, TicDeAnimacionCada80ms) {
  auto [h, r] = handle_que_junta();
  const auto t0 = Reloj::now();
  tb::iniciar_tic_animacion(h);
  // Must finish before the lock below is taken, since esperar() locks `mu` on every poll.
  ASSERT_TRUE(r->esperar(tag_tb<vm::msg::AnimTick>, 3, 10s));
  std::lock_guard l(r->mu);
  // The first comes one full period after the start, and a sleep never ends early.
  EXPECT_GE(r->msgs[0].second - t0, 80ms);
  // Messages 0 and 2 are two periods apart, hence 2 × 80 = 160 ms. Only lower bounds are checked,
  // so a slow machine does not fail them.
  EXPECT_GE(r->msgs[2].second - r->msgs[0].second, 160ms);
}

TEST(Trabajos, AnimacionDelMenu) {
  auto [h, r] = handle_que_junta();
  const auto t0 = Reloj::now();
  tb::animar_menu(h);
  // Besides checking that frames come, this makes sure the vector is not empty when back() is read
  // in the loop.
  ASSERT_TRUE(r->esperar(tag_tb<vm::msg::AnimFrame>, 1, 10s));
  // Wait until no frame came for 200 ms: the stream has ended.
  for (;;) {
    // Sleeps before locking; the lock ends with each pass, which lets the poster in between polls.
    std::this_thread::sleep_for(20ms);
    std::lock_guard l(r->mu);
    if (Reloj::now() - r->msgs.back().second > 200ms) break;
    ASSERT_LT(Reloj::now() - t0, 20s) << "the frames never stop";
  }
  std::vector<Reloj::time_point> t;
  {
    std::lock_guard l(r->mu);
    for (const auto& [m, at] : r->msgs) {
      EXPECT_EQ(m.index(), tag_tb<vm::msg::AnimFrame>);
      t.push_back(at);
    }
  }
  // A loaded machine can only stretch the sleeps: never more than 8 frames,
  // never closer than 16 ms, none after the 112 ms limit (a post's own
  // latency aside).
  ASSERT_LE(t.size(), 8u);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i] - t[i - 1], 16ms);
  EXPECT_LE(t.back() - t.front(), 200ms);
  // With one frame the divisor would be 0, so it is raised to 1. Eight frames over 112 ms average
  // 112 / 7 = 16 ms and the minimum count applies; five over 100 ms average 25 ms and it is
  // skipped. A lone frame averages 0 and so fails the minimum.
  const auto paso_medio = (t.back() - t.front()) / std::max<std::size_t>(t.size() - 1, 1);
  if (paso_medio < 18ms) {
    EXPECT_GE(t.size(), 7u) << "sleeps on time give 7 or 8 frames";
  }
}

// ---- the current-chart watcher, on real files ----

struct Vigilado {
  // `dir` must stay declared before `archivo`, which is built from it. The tests declare this
  // object before the watcher, so the watcher is destroyed first and the directory removed
  // afterwards.
  fs::path dir = dir_temporal_tb("chart-watch");
  fs::path archivo = dir / "velmor-chart.json";
  ~Vigilado() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Polls until the count of ChartFileChanged has stayed put for 300 ms.
std::size_t asentado(Recibidos& r) {
  // Settling matters because late messages from one step would otherwise satisfy the next step's
  // wait for one more. Each new message restarts the 300 ms, and there is no overall deadline.
  auto n = r.cuantos(tag_tb<vm::msg::ChartFileChanged>);
  auto desde = Reloj::now();
  while (Reloj::now() - desde < 300ms) {
    std::this_thread::sleep_for(10ms);
    const auto m = r.cuantos(tag_tb<vm::msg::ChartFileChanged>);
    if (m != n) n = m, desde = Reloj::now();
  }
  return n;
}

TEST(VigiaCarta, MarcadorSoloSinArchivo) {
  {
    Vigilado v;
    auto [h, r] = handle_que_junta();
    auto w = velmor_app_fendrix::persist::detail::spawn_chart_watcher(v.dir / "sub", h);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(leer_tb(v.dir / "sub" / "velmor-chart.json"), "{}") << "the directory is created, the placeholder written";
  }
  {
    Vigilado v;
    const std::string propio = "{\n  \"label\": \"Lima\"\n}";
    std::ofstream(v.archivo, std::ios::binary) << propio;
    auto [h, r] = handle_que_junta();
    auto w = velmor_app_fendrix::persist::detail::spawn_chart_watcher(v.dir, h);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(leer_tb(v.archivo), propio);
  }
  auto [h, r] = handle_que_junta();
  EXPECT_FALSE(velmor_app_fendrix::persist::detail::spawn_chart_watcher(std::nullopt, h).has_value());
}

TEST(VigiaCarta, ErrorDelVigia) {
  Vigilado v;
  // A regular file used as a parent directory: nothing can be created beneath it, so the watcher's
  // setup has to fail.
  std::ofstream(v.dir / "archivo") << "x";
  auto [h, r] = handle_que_junta();
  ::testing::internal::CaptureStderr();
  auto w = velmor_app_fendrix::persist::detail::spawn_chart_watcher(v.dir / "archivo" / "mivo", h);
  const auto err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(w.has_value());
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(err.rfind("velmor · chart-watcher: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
}

TEST(VigiaCarta, CambiosDeFuera) {
  // Tries the interpreter on its own first, so that a missing Python is not mistaken for a watcher
  // that missed the rename.
  ASSERT_EQ(std::system((std::string(VELMOR_ORACLE_PYTHON) + " -c 'pass'").c_str()), 0);
  Vigilado v;
  auto [h, r] = handle_que_junta();
  auto w = velmor_app_fendrix::persist::detail::spawn_chart_watcher(v.dir, h);
  ASSERT_TRUE(w.has_value());
  // Anything posted because of the placeholder's own writing is absorbed into the baseline.
  const auto base = asentado(*r);

  // A temporary file renamed onto the name, as editors and our writer save.
  const std::string py = std::string(VELMOR_ORACLE_PYTHON) + " -c \"import os,sys; d=sys.argv[1]; " +
                         "t=os.path.join(d,'.velmor-chart.json.tmp'); open(t,'w').write('{\\\"label\\\": 1}'); " +
                         "os.replace(t, os.path.join(d,'velmor-chart.json'))\" '" + v.dir.string() + "'";
  // std::system returns when the command has ended, so the rename is already done when the wait
  // begins.
  ASSERT_EQ(std::system(py.c_str()), 0);
  EXPECT_TRUE(r->esperar(tag_tb<vm::msg::ChartFileChanged>, base + 1, 2000ms)) << "rename onto the file";
  const auto tras_rename = asentado(*r);

  std::ofstream(v.archivo, std::ios::binary | std::ios::trunc) << "{\"label\": 2}";
  EXPECT_TRUE(r->esperar(tag_tb<vm::msg::ChartFileChanged>, tras_rename + 1, 2000ms)) << "plain write";
  const auto tras_escribir = asentado(*r);

  // Removal is no change to follow; nothing comes within a second.
  fs::remove(v.archivo);
  // An absence cannot be polled for, so this waits a fixed time and then compares.
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(r->cuantos(tag_tb<vm::msg::ChartFileChanged>), tras_escribir) << "removal posts nothing";

  // Created again, then the watcher is dropped: nothing more once it is gone.
  std::ofstream(v.archivo, std::ios::binary) << "{}";
  EXPECT_TRUE(r->esperar(tag_tb<vm::msg::ChartFileChanged>, tras_escribir + 1, 2000ms)) << "created again";
  w.reset();
  // Counted after the reset, so messages that came in before the watcher was gone are not held
  // against it.
  const auto al_soltar = r->cuantos(tag_tb<vm::msg::ChartFileChanged>);
  std::ofstream(v.archivo, std::ios::binary | std::ios::trunc) << "{\"label\": 3}";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(r->cuantos(tag_tb<vm::msg::ChartFileChanged>), al_soltar);
}

}  // namespace
