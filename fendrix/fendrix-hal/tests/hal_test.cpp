// The Hal: environment switches (each row with its own environment, notices
// caught by the notice writer's capture), fallback through the instance
// maker on the fake, limits, errors, and the real device on lavapipe.
#include "fendrix_hal/hal.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "env_rows.hpp"

#include "fendrix_hal/aviso_testing.hpp"
#include "platform_gpu/fake.hpp"

namespace {

using namespace platform_gpu;
using fendrix_hal::aviso::CapturaAvisos;
using Lines = std::vector<std::string>;

// Checks the Hal table by table, comparing both the returned value and the exact notice lines, so
// a change of wording fails a row just as a change of result does. Scripted fake instances stand
// in for the driver until the last test, which needs lavapipe. Tests that set variables in this
// process take this fixture, because the environment is shared by the whole binary; the
// simulated-loss test sets its variable in a child process instead. The global loss flag is shared
// in the same way, so the lavapipe test clears it before and after its own loss.
class HalEnv : public ::testing::Test {
 protected:
  // gtest calls this even after a fatal assertion has left the test body early, so a failed row
  // cannot leak its value into later tests. The variables end up unset; values they had before the
  // run are not put back.
  void TearDown() override {
    for (const char* v : {"FENDRIX_GPU_BACKEND", "FENDRIX_GPU_POWER", "FENDRIX_GPU_MEM"}) ::unsetenv(v);
  }
};

TEST_F(HalEnv, BackendOverride) {
  struct Row {
    std::optional<std::string> value;
    // Empty when no set is forced, which leaves the Hal free to fall back from one set to another.
    std::optional<Backends> set;
    Lines notices;
  };
  // Names match whatever their case and surrounding spaces: " VK " gives VULKAN. An unknown name
  // forces nothing and is quoted as written, so the two blanks appear between the quotes. The lone
  // byte 0xFF also forces nothing, but without a notice.
  const Row rows[] = {
      {" VK ", Backends::vulkan(), {"fendrix-hal: backend VULKAN pedido por FENDRIX_GPU_BACKEND"}},
      {"dx12", std::nullopt,
       {"fendrix-hal: backend «dx12» (FENDRIX_GPU_BACKEND) no reconocido; uso el default (PRIMARY)"}},
      {"all", Backends::all(),
       {"fendrix-hal: backend NOOP | VULKAN | METAL | DX12 | GL | BROWSER_WEBGPU pedido por FENDRIX_GPU_BACKEND"}},
      {"Primary", Backends::primary(),
       {"fendrix-hal: backend VULKAN | METAL | DX12 | BROWSER_WEBGPU pedido por FENDRIX_GPU_BACKEND"}},
      {"gles", Backends::gl(), {"fendrix-hal: backend GL pedido por FENDRIX_GPU_BACKEND"}},
      {"  ", std::nullopt, {"fendrix-hal: backend «  » (FENDRIX_GPU_BACKEND) no reconocido; uso el default (PRIMARY)"}},
      {"\xff", std::nullopt, {}},
      {std::nullopt, std::nullopt, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.value_or("<unset>"));
    env("FENDRIX_GPU_BACKEND", r.value);
    // A new capture for each row, so the comparison below sees the lines of this row alone.
    CapturaAvisos captura;
    EXPECT_EQ(fendrix_hal::backend_override(), r.set);
    EXPECT_EQ(captura.lineas(), r.notices);
  }
}

TEST_F(HalEnv, PowerPreference) {
  struct Row {
    std::optional<std::string> value;
    PowerPreference want;
    Lines notices;
  };
  // Two words may lead to one preference. An unknown word falls back to HighPerformance, and its
  // notice quotes the normalised form: " XyZ " is reported as «xyz», unlike the backend notice,
  // which keeps the blanks.
  const Row rows[] = {
      {"Integrada", PowerPreference::LowPower, {}},
      {" ahorro", PowerPreference::LowPower, {}},
      {"DISCRETA", PowerPreference::HighPerformance, {}},
      {" XyZ ", PowerPreference::HighPerformance, {"fendrix-hal: FENDRIX_GPU_POWER=«xyz» no reconocido; uso HighPerformance"}},
      {"", PowerPreference::HighPerformance, {}},
      {std::nullopt, PowerPreference::HighPerformance, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.value_or("<unset>"));
    env("FENDRIX_GPU_POWER", r.value);
    CapturaAvisos captura;
    EXPECT_EQ(fendrix_hal::power_preference_override(), r.want);
    EXPECT_EQ(captura.lineas(), r.notices);
  }
}

// The default script must hold at least one adapter, since both the index and the dereference are
// unchecked. The temporary Instance is gone when this returns, so the rows also rely on an Adapter
// outliving it.
Adapter fake_adapter(DeviceType type, std::uint32_t max2d = 16384) {
  FakeScript s;
  s.adapters[0].device_type = type;
  s.adapters[0].limits.max_texture_dimension_2d = max2d;
  return *Instance::create_fake(s).request_adapter();
}

TEST_F(HalEnv, MemoryHint) {
  struct Row {
    std::optional<std::string> value;
    DeviceType type;
    MemoryHints want;
    Lines notices;
  };
  // A recognised word beats the device type: " RAM " gives MemoryUsage even on a discrete GPU.
  // Otherwise the type decides, Cpu giving MemoryUsage and the two GPU types Performance; "xyz"
  // takes that path on a Cpu, after a notice.
  const Row rows[] = {
      {std::nullopt, DeviceType::Cpu, MemoryHints::MemoryUsage, {}},
      {std::nullopt, DeviceType::DiscreteGpu, MemoryHints::Performance, {}},
      {std::nullopt, DeviceType::IntegratedGpu, MemoryHints::Performance, {}},
      {" RAM ", DeviceType::DiscreteGpu, MemoryHints::MemoryUsage, {}},
      {"velocidad", DeviceType::Cpu, MemoryHints::Performance, {}},
      {"xyz", DeviceType::Cpu, MemoryHints::MemoryUsage, {"fendrix-hal: FENDRIX_GPU_MEM=«xyz» no reconocido; autodetecto"}},
      {"", DeviceType::DiscreteGpu, MemoryHints::Performance, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.value_or("<unset>"));
    env("FENDRIX_GPU_MEM", r.value);
    const Adapter a = fake_adapter(r.type);
    CapturaAvisos captura;
    EXPECT_EQ(fendrix_hal::resolver_memory_hint(a), r.want);
    EXPECT_EQ(captura.lineas(), r.notices);
  }
}

TEST(Hal, LimitsForAnAdapter) {
  // The 2D limit goes down in steps instead of following the adapter: 16000 and 12000 both give
  // 8192, and 16384 is kept whole. The tiny values 0 and 1 pass through, so the request stays
  // within what the adapter offers.
  const std::pair<std::uint32_t, std::uint32_t> rows[] = {{16000, 8192}, {12000, 8192}, {16384, 16384}, {0, 0}, {1, 1}};
  for (auto [adapter2d, want] : rows) {
    EXPECT_EQ(fendrix_hal::limites_para(fake_adapter(DeviceType::Cpu, adapter2d)).max_texture_dimension_2d, want)
        << adapter2d;
  }
  // The 1D and 3D limits are taken from the adapter, hence the odd values 12345 and 777. The other
  // three are expected at fixed values: 4 groups, 256 MiB and 128 MiB.
  FakeScript s;
  s.adapters[0].limits.max_texture_dimension_1d = 12345;
  s.adapters[0].limits.max_texture_dimension_3d = 777;
  const Limits l = fendrix_hal::limites_para(*Instance::create_fake(s).request_adapter());
  EXPECT_EQ(l.max_texture_dimension_1d, 12345u);
  EXPECT_EQ(l.max_texture_dimension_3d, 777u);
  EXPECT_EQ(l.max_bind_groups, 4u);
  EXPECT_EQ(l.max_buffer_size, 268435456u);
  EXPECT_EQ(l.max_storage_buffer_binding_size, 134217728u);
}

TEST_F(HalEnv, FallbackThroughTheInstanceMaker) {
  int calls = 0;
  std::vector<Backends> asked;
  // Instances of the requested set: only the full set has an adapter.
  auto maker = [&](Backends b) {
    ++calls;
    asked.push_back(b);
    FakeScript s;
    if (b != Backends::all()) s.adapters.clear();
    return Instance::create_fake(s);
  };
  // A forced set without an adapter must end in NoAdapter after one call, although the full set
  // would have succeeded.
  env("FENDRIX_GPU_BACKEND", "gl");
  {
    CapturaAvisos captura;
    auto hal = fendrix_hal::Hal::new_generico(maker);
    ASSERT_FALSE(hal.has_value());
    EXPECT_EQ(hal.error(), fendrix_hal::HalError::no_adapter());
    EXPECT_EQ(display(hal.error()), "no GPU adapter available");
    EXPECT_EQ(calls, 1) << "a forced set never falls back";
    EXPECT_EQ(asked, std::vector<Backends>{Backends::gl()});
  }
  // With nothing forced, the primary set is asked first and fails, then the full set supplies the
  // adapter. The order in `asked` is part of the check.
  env("FENDRIX_GPU_BACKEND", std::nullopt);
  calls = 0;
  asked.clear();
  auto hal = fendrix_hal::Hal::new_generico(maker);
  ASSERT_TRUE(hal.has_value()) << debug(hal.error());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(asked, (std::vector<Backends>{Backends::primary(), Backends::all()}));
  EXPECT_EQ(hal->device.label(), "fendrix-hal-device");

  calls = 0;
  // Here no set has an adapter, so the count of 2 shows that the search ends after the full set.
  auto none = fendrix_hal::Hal::new_generico([&](Backends) {
    ++calls;
    FakeScript s;
    s.adapters.clear();
    return Instance::create_fake(s);
  });
  EXPECT_EQ(calls, 2);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(debug(none.error()), "NoAdapter");
}

TEST(Hal, AdapterRefusingTheLimitsGivesRequestDevice) {
  FakeScript s;
  // The request for 4 groups is not lowered to fit the adapter, so device creation fails and its
  // text ends up inside the HalError.
  s.adapters[0].limits.max_bind_groups = 2;  // below the table's 4
  auto hal = fendrix_hal::Hal::new_generico([&](Backends) { return Instance::create_fake(s); });
  ASSERT_FALSE(hal.has_value());
  EXPECT_EQ(hal.error().kind(), fendrix_hal::HalError::Kind::RequestDevice);
  EXPECT_EQ(display(hal.error()),
            "request_device failed: request_device: limit max_bind_groups: requested 4, the adapter allows 2");
  EXPECT_EQ(debug(hal.error()),
            "RequestDevice(\"request_device: limit max_bind_groups: requested 4, the adapter allows 2\")");
  // The debug form escapes inner quotes, while the display form above prints the message bare.
  EXPECT_EQ(debug(fendrix_hal::HalError::create_surface("a \"b\"")), "CreateSurface(\"a \\\"b\\\"\")");
}

TEST(Hal, SimulatedLossPeriodParser) {
  // A leading plus is accepted but needs digits after it, and zero is no period. The largest
  // 64-bit value parses; one more gives nothing instead of wrapping round to 0.
  const std::pair<std::optional<std::string_view>, std::optional<std::uint64_t>> rows[] = {
      {"3", 3},          {"+3", 3},           {"18446744073709551615", 18446744073709551615ull},
      {"0", std::nullopt}, {"-3", std::nullopt}, {"abc", std::nullopt},
      {"", std::nullopt},  {"+", std::nullopt},  {"18446744073709551616", std::nullopt},
      {"3x", std::nullopt}, {std::nullopt, std::nullopt},
  };
  for (const auto& [in, want] : rows) {
    EXPECT_EQ(fendrix_hal::parse_simulate_period(in), want) << (in ? std::string(*in) : "<unset>");
  }
}

TEST(Hal, SimulatedLossFiresOnEveryThirdAcquisition) {
  // In a fresh process: the period is read once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Calls 3 and 6 trip, at i = 2 and i = 5, so the mask is 4 + 32 = 36. Seven calls use seven
  // bits, which fit in the eight that an exit status carries.
  EXPECT_EXIT(
      {
        ::setenv("FENDRIX_SIMULATE_DEVICE_LOSS", "3", 1);
        int mask = 0;
        for (int i = 0; i < 7; ++i) mask |= fendrix_hal::simulate_device_loss_trip() ? 1 << i : 0;
        std::exit(mask);
      },
      ::testing::ExitedWithCode((1 << 2) | (1 << 5)), "");
}

TEST(Hal, OnLavapipe) {
  auto hal = fendrix_hal::Hal::new_generico(fendrix_hal::instancia);
  ASSERT_TRUE(hal.has_value()) << debug(hal.error());
  EXPECT_EQ(hal->device.label(), "fendrix-hal-device");
  EXPECT_EQ(hal->adapter.info().device_type, DeviceType::Cpu);
  EXPECT_EQ(hal->device.limits().max_texture_dimension_2d, 16384u);
  EXPECT_EQ(fendrix_hal::resolver_memory_hint(hal->adapter), MemoryHints::MemoryUsage);

  CapturaAvisos captura;
  // The usage pair is invalid on purpose. With no error scope open, the error reaches the Hal's
  // handler, which writes a notice and lets the test go on.
  hal->device.create_buffer({"mal", 64, {BufferUsages::MAP_READ | BufferUsages::VERTEX}, false});
  EXPECT_EQ(captura.lineas(),
            Lines{"fendrix-hal: error GPU no capturado (no fatal, ignorado): Buffer 'mal': usage MAP_READ can only be "
                  "combined with COPY_DST"});
  // Drops the buffer notice, so that the last comparison holds the loss line alone.
  captura.limpiar();
  fendrix_hal::DEVICE_PERDIDO_GLOBAL.store(false);
  hal->device.destroy();
  // Destroying twice must still report the loss once.
  hal->device.destroy();
  EXPECT_TRUE(fendrix_hal::DEVICE_PERDIDO_GLOBAL.load());
  EXPECT_EQ(captura.lineas(), Lines{"fendrix-hal: DEVICE PERDIDO (Destroyed): Device dropped."});
  // The flag outlives this device; left set, it would make later tests in the process see a lost
  // one.
  fendrix_hal::DEVICE_PERDIDO_GLOBAL.store(false);
}

}  // namespace
