// The program left alone in its real window presents nothing once its
// picture has settled, while the empty state's tick keeps arriving; with the
// empty state on screen, each tick presents at most one image. The counts
// come from the program at rest (testprog/reposo.cpp), one line per 100 ms.
// The shared settings hold the theme still: its drift and the default
// accent's gradient follow the clock, and change the picture when they step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform_gpu_testing/screenshot.hpp"
#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char*);
int XCloseDisplay(_XDisplay*);
}

namespace reposo_ventana {

namespace pwt = platform_window_testing;
namespace pgt = platform_gpu_testing;
using namespace std::chrono_literals;

struct Linea {
  double t = 0;
  std::uint64_t presentes = 0, iguales = 0, ticks = 0;
};

std::vector<Linea> lineas_de(const std::string& salida) {
  static const std::regex re(R"(\[reposo\] t=([0-9.]+) presentes=([0-9]+) iguales=([0-9]+) ticks=([0-9]+))");
  std::vector<Linea> out;
  for (auto it = std::sregex_iterator(salida.begin(), salida.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stoull((*it)[2]), std::stoull((*it)[3]), std::stoull((*it)[4])});
  return out;
}

// The first line from which the count of presents stayed the same for a
// whole second: the settled picture.
std::optional<Linea> asentada(const std::vector<Linea>& ls) {
  for (std::size_t i = 0; i < ls.size(); ++i) {
    std::size_t j = i;
    while (j + 1 < ls.size() && ls[j + 1].presentes == ls[i].presentes) ++j;
    if (ls[j].t - ls[i].t >= 1.0) return ls[i];
  }
  return std::nullopt;
}

// The lines of the three seconds from `desde` on, once they are all there.
std::vector<Linea> tres_segundos(const pwt::Child& hijo, const Linea& desde) {
  std::vector<Linea> tramo;
  const bool hay = pwt::wait_while_progressing(hijo, [&] {
    const auto ls = lineas_de(hijo.output());
    return !ls.empty() && ls.back().t >= desde.t + 3.0;
  });
  if (!hay) return tramo;
  for (const Linea& l : lineas_de(hijo.output()))
    if (l.t >= desde.t && l.t <= desde.t + 3.0) tramo.push_back(l);
  return tramo;
}

class Reposo {
 public:
  explicit Reposo(bool vacio) {
    std::vector<std::string> args{"600", "fijo"};
    if (vacio) args.push_back("vacio");
    hijo_ = pwt::launch({VELMOR_APP_REPOSO, args, {"LSAN_OPTIONS=detect_leaks=0"}});
    ventana_ = pwt::find_window(hijo_, "^velmor .* canvas \\(fendrix\\)$", 120s);
  }
  Reposo(const Reposo&) = delete;
  Reposo& operator=(const Reposo&) = delete;
  ~Reposo() {
    if (ventana_) pwt::send_wm_delete_window(*ventana_);
    EXPECT_EQ(pwt::wait_exit(hijo_, 60s), 0) << hijo_.output();
    ::unlink(hijo_.output_path.c_str());
  }
  const pwt::Child& hijo() const { return hijo_; }
  std::optional<std::uint64_t> ventana() const { return ventana_; }

 private:
  pwt::Child hijo_;
  std::optional<std::uint64_t> ventana_;
};

TEST(ReposoVentana, AChartLeftAlonePresentsNothingOnceSettled) {
  Reposo r(false);
  ASSERT_TRUE(r.ventana()) << r.hijo().output();
  std::optional<Linea> base;
  ASSERT_TRUE(pwt::wait_while_progressing(r.hijo(), [&] { return (base = asentada(lineas_de(r.hijo().output()))).has_value(); }))
      << r.hijo().output();
  const std::vector<Linea> tramo = tres_segundos(r.hijo(), *base);
  ASSERT_FALSE(tramo.empty()) << r.hijo().output();
  for (const Linea& l : tramo) EXPECT_EQ(l.presentes, base->presentes) << "at t=" << l.t << "\n" << r.hijo().output();
  // The tick kept coming all along: it asked for no frame.
  EXPECT_GT(tramo.back().ticks, base->ticks) << r.hijo().output();
}

TEST(ReposoVentana, TheEmptyStatePresentsAtMostOneImagePerTick) {
  Reposo r(true);
  ASSERT_TRUE(r.ventana()) << r.hijo().output();
  // From the line where the animation has started.
  std::optional<Linea> base;
  ASSERT_TRUE(pwt::wait_while_progressing(r.hijo(), [&] {
    const auto ls = lineas_de(r.hijo().output());
    for (const Linea& l : ls)
      if (l.ticks >= 5 && l.t >= 1.0) return (base = l).has_value();
    return false;
  })) << r.hijo().output();
  const std::vector<Linea> tramo = tres_segundos(r.hijo(), *base);
  ASSERT_FALSE(tramo.empty()) << r.hijo().output();
  const std::uint64_t imagenes = tramo.back().presentes - base->presentes;
  const std::uint64_t ticks = tramo.back().ticks - base->ticks;
  EXPECT_GT(imagenes, 0u) << "the animation's frames; " << r.hijo().output();
  EXPECT_LE(imagenes, ticks + 1) << r.hijo().output();

  _XDisplay* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const pgt::Screenshot s = pgt::wait_for(d, *r.ventana(), [](const pgt::Screenshot& c) { return c.width > 0; }, 15.0);
  std::cout << "empty state: " << pgt::save_png(s, "velmor_app_reposo_vacio") << "\n";
  XCloseDisplay(d);
}

}  // namespace reposo_ventana
