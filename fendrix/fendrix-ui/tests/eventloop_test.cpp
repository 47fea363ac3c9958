#include "fendrix_ui/eventloop/eventloop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fendrix_hal/aviso_testing.hpp"

namespace fendrix_ui::eventloop {
namespace {

// "primer-present" is written once per process, and the frame tests present
// frames too: the milestones are checked in a child of their own.
bool hitos_solo_con_timing() {
  fendrix_hal::aviso::CapturaAvisos captura;
  ::unsetenv("FENDRIX_TIMING");
  timing_hito("run:entrada");
  if (!captura.lineas().empty()) return false;

  ::setenv("FENDRIX_TIMING", "", 1);
  const std::uint64_t antes = epoch_ms_ahora();
  timing_hito("run:entrada");
  const std::uint64_t despues = epoch_ms_ahora();
  timing_primer_present();
  timing_primer_present();
  ::unsetenv("FENDRIX_TIMING");

  const auto lineas = captura.lineas();
  const std::string prefijo = "[fendrix-timing] run:entrada epoch_ms=";
  if (lineas.size() != 2 || !lineas[0].starts_with(prefijo)) return false;
  const std::uint64_t ms = std::stoull(lineas[0].substr(prefijo.size()));
  return antes <= ms && ms <= despues && lineas[1].starts_with("[fendrix-timing] primer-present epoch_ms=");
}

TEST(Hitos, WrittenOnlyWhileTimingIsPresent) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(hitos_solo_con_timing() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fendrix_ui::eventloop
