#include "fendrix_ui/eventloop/eventloop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "fendrix_hal/aviso_testing.hpp"

namespace fendrix_ui::eventloop {
namespace {

TEST(Hitos, WrittenOnlyWhileTimingIsPresent) {
  fendrix_hal::aviso::CapturaAvisos captura;
  ::unsetenv("FENDRIX_TIMING");
  timing_hito("run:entrada");
  EXPECT_TRUE(captura.lineas().empty());

  ::setenv("FENDRIX_TIMING", "", 1);
  const std::uint64_t antes = epoch_ms_ahora();
  timing_hito("run:entrada");
  const std::uint64_t despues = epoch_ms_ahora();
  timing_primer_present();
  timing_primer_present();
  ::unsetenv("FENDRIX_TIMING");

  const auto lineas = captura.lineas();
  ASSERT_EQ(lineas.size(), 2u);
  const std::string prefijo = "[fendrix-timing] run:entrada epoch_ms=";
  ASSERT_THAT(lineas[0], ::testing::StartsWith(prefijo));
  const std::uint64_t ms = std::stoull(lineas[0].substr(prefijo.size()));
  EXPECT_LE(antes, ms);
  EXPECT_LE(ms, despues);
  EXPECT_THAT(lineas[1], ::testing::StartsWith("[fendrix-timing] primer-present epoch_ms="));
}

}  // namespace
}  // namespace fendrix_ui::eventloop
