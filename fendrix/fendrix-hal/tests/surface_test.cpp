// Window and raw surfaces over the fake: format and present-mode choice
// (environment per row, notices caught), acquisition and its recovery from
// scripted answers, resizing, device loss, and the rebuild retry policy.
#include "fendrix_hal/surface.hpp"

#include <gtest/gtest.h>

#include "env_rows.hpp"

#include "fendrix_hal/aviso_testing.hpp"

namespace {

using namespace platform_gpu;
using fendrix_hal::SurfaceError;
using fendrix_hal::aviso::CapturaAvisos;
using F = TextureFormat;
using Lines = std::vector<std::string>;

// Takes surfaces through their life against scripted answers, starting with the two choices made
// from offered lists and ending with the retry clock, which needs no surface at all. Rig ties a
// Hal, a fake window and the shared surface script together; a test queues answers on the script,
// acts, then compares the result with the caught notices or the event log. The recovery tests
// create the surface before queueing anything, so that creation cannot use up answers meant for
// acquire. Tests that destroy a device reset the process-wide loss flag afterwards.
TEST(SurfaceChoice, SwapchainFormat) {
  struct Row {
    std::optional<std::string> color;
    std::vector<F> offered;
    std::optional<F> want;
    Lines notices;
  };
  // The order of the offer does not matter: Bgra8Unorm wins from second place, and Rgba16Float
  // loses to both formats it is paired with. An unset variable chooses silently, while a
  // recognised request is reported whether granted or not. "hdr" is reported as float16 and falls
  // back to the usual choice; "xyz" gives two lines, one for the unknown word and one for the
  // srgb8 used in its place. An empty offer gives no format.
  const Row rows[] = {
      {std::nullopt, {F::Rgba8Unorm, F::Bgra8Unorm}, F::Bgra8Unorm, {}},
      {std::nullopt, {F::Rgba16Float, F::Rgba8Unorm}, F::Rgba8Unorm, {}},
      {std::nullopt, {F::Rgb10a2Unorm, F::Rgba16Float}, F::Rgb10a2Unorm, {}},
      {std::nullopt, {}, std::nullopt, {}},
      {"hdr", {F::Bgra8Unorm, F::Rgba8Unorm}, F::Bgra8Unorm,
       {"fendrix-hal[ventana]: FENDRIX_COLOR=float16 DEGRADADO a Bgra8Unorm: la surface no ofrece ninguno de "
        "[Rgba16Float]; ofrece [Bgra8Unorm, Rgba8Unorm]"}},
      {"10bit", {F::Rgb10a2Unorm}, F::Rgb10a2Unorm, {"fendrix-hal[ventana]: FENDRIX_COLOR=rgb10 concedido: Rgb10a2Unorm"}},
      {"xyz", {F::Bgra8Unorm}, F::Bgra8Unorm,
       {"fendrix-hal: FENDRIX_COLOR=«xyz» no reconocido; uso srgb8",
        "fendrix-hal[ventana]: FENDRIX_COLOR=srgb8 concedido: Bgra8Unorm"}},
      {" SRGB ", {}, std::nullopt, {"fendrix-hal[ventana]: FENDRIX_COLOR=srgb8: la surface no ofrece ningún formato"}},
      {"", {F::Bgra8Unorm}, F::Bgra8Unorm, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.color.value_or("<unset>"));
    env("FENDRIX_COLOR", r.color);
    CapturaAvisos captura;
    EXPECT_EQ(fendrix_hal::formato_de_swapchain(r.offered, "ventana"), r.want);
    EXPECT_EQ(captura.lineas(), r.notices);
  }
  ::unsetenv("FENDRIX_COLOR");
}

TEST(SurfaceChoice, PresentMode) {
  using P = PresentMode;
  struct Row {
    std::optional<std::string> mode;
    std::vector<P> offered;
    P want;
  };
  // A mode that is not offered falls back to Fifo, as "immediate" does in the first row. With the
  // variable unset, Mailbox is preferred to Fifo; " VSYNC " picks Fifo even though Mailbox is
  // there, and "novsync" settles for Immediate where Mailbox is missing.
  const Row rows[] = {
      {"immediate", {P::Fifo}, P::Fifo},
      {std::nullopt, {P::Fifo, P::Mailbox}, P::Mailbox},
      {" VSYNC ", {P::Fifo, P::Mailbox}, P::Fifo},
      {"fiforelaxed", {P::Fifo, P::FifoRelaxed}, P::FifoRelaxed},
      {"novsync", {P::Fifo, P::Immediate}, P::Immediate},
      {"turbo", {P::Fifo}, P::Fifo},
  };
  for (const Row& r : rows) {
    env("FENDRIX_PRESENT_MODE", r.mode);
    CapturaAvisos captura;
    EXPECT_EQ(fendrix_hal::choose_present_mode(r.offered), r.want) << r.mode.value_or("<unset>");
    // Unlike the colour variable, this one stays silent even for the unknown word "turbo".
    EXPECT_TRUE(captura.lineas().empty());
  }
  ::unsetenv("FENDRIX_PRESENT_MODE");
}

// A Hal and a window surface on the fake, with the surface script at hand.
struct Rig {
  fendrix_hal::Hal hal;
  std::shared_ptr<FakeSurfaceScript> script;
  // Shared with the surfaces made from it, so a test can change the window after creation and have
  // the surface see it.
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(320, 240);

  // Raising the adapter's 2D limit to 16384 gives the device that same limit, which the resize
  // test then exceeds. The maker ignores the backend set it is given and holds its own copy of the
  // script, so it can be called more than once.
  explicit Rig(FakeScript s = {}) {
    s.adapters[0].limits.max_texture_dimension_2d = 16384;
    hal = *fendrix_hal::Hal::new_generico([s](Backends) { return Instance::create_fake(s); });
    script = fake_surface_script(hal.instance);
  }
  fendrix_hal::WindowSurface surface() { return *fendrix_hal::WindowSurface::create(hal, window); }
  // Counts since the log was last cleared, including configurations made while creating a surface,
  // so tests should compare against a baseline.
  int configures() const {
    int n = 0;
    for (const auto& e : script->log) n += e.kind == FakeEvent::Kind::SurfaceConfigure;
    return n;
  }
};

TEST(WindowSurfaceFake, RecoveryFromOutdatedAndLost) {
  struct Row {
    const char* name;
    std::vector<SurfaceStatus> acquires;
    // One entry per configure call, in order: a text makes that call fail with it, an empty
    // optional lets it succeed. `creations` works the same way for making the surface.
    std::vector<std::optional<std::string>> configures;
    std::vector<std::optional<std::string>> creations;
    std::optional<SurfaceError> error;  // none: a frame
    Lines notices;
  };
  const std::optional<std::string> ok;
  // Recovery has two stages: configure again, and if that fails, recreate the surface and
  // configure the new one. In "lost, recreated" the first configure fails with E1, the recreated
  // surface accepts the second, and the next acquire succeeds. In "both fail" the recreation
  // itself works but its configure fails with E2; in "creation refused" it does not get that far.
  // A second Outdated after a good configure ends as DeviceLost without a notice, while a first
  // Timeout or Validation is returned with no attempt at recovery.
  const Row rows[] = {
      {"outdated, reconfigured", {SurfaceStatus::Outdated, SurfaceStatus::Success}, {ok}, {}, std::nullopt, {}},
      {"lost, recreated",
       {SurfaceStatus::Lost, SurfaceStatus::Success},
       {"E1", ok},
       {},
       std::nullopt,
       {"fendrix-hal: WindowSurface RECREADA tras Lost (reconfigure falló: E1)"}},
      {"both fail",
       {SurfaceStatus::Outdated},
       {"E1", "E2"},
       {},
       SurfaceError(SurfaceError::Kind::DeviceLost),
       {"fendrix-hal: reconfigurar tras Outdated falló (E1); recrear también falló (E2) → DeviceLost"}},
      {"creation refused",
       {SurfaceStatus::Outdated},
       {"E1"},
       {"E2"},
       SurfaceError(SurfaceError::Kind::DeviceLost),
       {"fendrix-hal: reconfigurar tras Outdated falló (E1); recrear también falló (create_surface: E2) → DeviceLost"}},
      {"outdated twice", {SurfaceStatus::Outdated, SurfaceStatus::Outdated}, {ok}, {}, SurfaceError(SurfaceError::Kind::DeviceLost), {}},
      {"timeout", {SurfaceStatus::Timeout}, {}, {}, SurfaceError(SurfaceError::Kind::Timeout), {}},
      {"validation", {SurfaceStatus::Validation}, {}, {}, SurfaceError::other("Validation"), {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new rig for each row, so answers left unused in one row cannot reach the next.
    Rig rig;
    auto s = rig.surface();
    for (auto a : r.acquires) rig.script->acquires.push_back(a);
    for (const auto& c : r.configures) rig.script->configures.push_back(c);
    for (const auto& c : r.creations) rig.script->creations.push_back(c);
    CapturaAvisos captura;
    auto f = s.acquire();
    if (r.error) {
      ASSERT_FALSE(f.has_value());
      EXPECT_EQ(f.error(), *r.error) << debug(f.error());
    } else {
      ASSERT_TRUE(f.has_value()) << debug(f.error());
      EXPECT_EQ(f->width, 320u);
    }
    EXPECT_EQ(captura.lineas(), r.notices);
  }
  EXPECT_EQ(display(SurfaceError::other("Validation")), "surface error: Validation");
  EXPECT_EQ(debug(SurfaceError::other("Validation")), "Other(\"Validation\")");
  EXPECT_EQ(display(SurfaceError(SurfaceError::Kind::Occluded)), "ventana tapada (no es falla: saltear el cuadro)");
}

TEST(WindowSurfaceFake, MinimisedWindowIsOccluded) {
  Rig rig;
  auto s = rig.surface();
  // Set after creation, so the state must be looked at when acquiring. The result is Occluded,
  // which tells the caller to skip the frame and not to rebuild.
  rig.window->minimized = true;
  EXPECT_EQ(s.acquire().error(), SurfaceError(SurfaceError::Kind::Occluded));
}

TEST(WindowSurfaceFake, NoFormatsIsCreateSurface) {
  Rig rig;
  // Must come before create, which reads the offered formats and refuses an empty list.
  rig.script->capabilities.formats.clear();
  auto s = fendrix_hal::WindowSurface::create(rig.hal, rig.window);
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(display(s.error()),
            "create_surface failed: la superficie no expone formatos (adapter Vulkan/Other): el compositor no la "
            "soporta por Vulkan WSI");
}

TEST(WindowSurfaceFake, Resize) {
  Rig rig;
  auto s = rig.surface();
  // The baseline, since creating the surface may already have configured it.
  const int initial = rig.configures();
  // A zero size is raised to 1 × 1 and still costs one configure.
  s.resize(0, 0);
  EXPECT_EQ(s.width(), 1u);
  EXPECT_EQ(s.height(), 1u);
  EXPECT_EQ(rig.configures(), initial + 1);
  s.resize(1, 1);
  EXPECT_EQ(rig.configures(), initial + 1) << "the same size configures nothing";
  // Back to a known good size, the one that the failed resize below has to keep.
  s.resize(320, 240);
  CapturaAvisos captura;
  // 20000 is above the 16384 limit, so the intermediate texture cannot be made. The checks pin the
  // start and end of the notice and leave out the error text between them.
  s.resize(20000, 10);
  ASSERT_EQ(captura.lineas().size(), 1u);
  EXPECT_TRUE(captura.lineas()[0].starts_with("fendrix-hal: no se pudo crear la textura intermedia 20000x10 ("));
  EXPECT_TRUE(captura.lineas()[0].ends_with("); me quedo en 320x240")) << captura.lineas()[0];
  auto f = s.acquire();
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->intermediate_view.texture().width(), 320u) << "both targets kept";
  EXPECT_EQ(f->overlay_view.texture().width(), 320u);
  // Assigning the error destroys the held frame, releasing its image before the next resize
  // configures the surface.
  f = std::unexpected(SurfaceError(SurfaceError::Kind::Lost));  // drop the frame
  captura.limpiar();
  // A single failure is queued: the resize uses it up, so the configure made by the later acquire
  // succeeds.
  rig.script->configures.push_back("E9");
  s.resize(200, 100);
  EXPECT_EQ(captura.lineas(), Lines{"fendrix-hal: configure en resize falló (surface perdida?): E9"});
  auto g = s.acquire();  // the broken surface answers Outdated; acquire reconfigures
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->intermediate_view.texture().width(), 200u) << "the targets are replaced all the same";
}

TEST(WindowSurfaceFake, DeviceLossSkipsPresentAndStaysLost) {
  Rig rig;
  auto s = rig.surface();
  auto f = s.acquire();
  ASSERT_TRUE(f.has_value());
  fendrix_hal::DEVICE_PERDIDO_GLOBAL.store(false);
  rig.hal.device.destroy();
  // Begun after the destroy, so the notice of the loss itself is not caught and the one line
  // expected comes from present.
  CapturaAvisos captura;
  // Cleared so that the loop below looks only at events caused by present.
  rig.script->log.clear();
  s.present(std::move(*f), rig.hal);
  EXPECT_EQ(captura.lineas(),
            Lines{"fendrix-hal: device perdido — no presento este frame; DeviceLost en el próximo acquire"});
  for (const auto& e : rig.script->log) EXPECT_NE(e.kind, FakeEvent::Kind::SurfacePresent);
  EXPECT_EQ(s.acquire().error(), SurfaceError(SurfaceError::Kind::DeviceLost));
  // Asked twice because the loss has to persist: an acquire does not use it up.
  EXPECT_EQ(s.acquire().error(), SurfaceError(SurfaceError::Kind::DeviceLost));
  fendrix_hal::DEVICE_PERDIDO_GLOBAL.store(false);
}

TEST(WindowSurfaceFake, SimulatedLossOnEveryThirdAcquisition) {
  // A fresh process: the period is read once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Acquisitions 3 and 6 fail, at i = 2 and i = 5, giving the mask 4 + 32 = 36. The frames at i =
  // 3 and i = 4 must succeed, so a simulated loss, unlike a real one, does not last.
  EXPECT_EXIT(
      {
        ::setenv("FENDRIX_SIMULATE_DEVICE_LOSS", "3", 1);
        Rig rig;
        auto s = rig.surface();
        int mask = 0;
        for (int i = 0; i < 6; ++i) {
          auto f = s.acquire();
          if (!f && f.error() == SurfaceError(SurfaceError::Kind::DeviceLost)) mask |= 1 << i;
          // Hands the frame back before the next acquire.
          if (f) s.present(std::move(*f), rig.hal);
        }
        std::exit(mask);
      },
      ::testing::ExitedWithCode((1 << 2) | (1 << 5)), "");
}

TEST(WindowSurfaceFake, AcquireAfterReleasingTheSurfaceStops) {
  // Using the surface after its release must end the process with status 101 and this text on
  // stderr; returning from acquire would fail the test.
  EXPECT_EXIT(
      {
        Rig rig;
        auto s = rig.surface();
        s.soltar_vk_surface();
        (void)s.acquire();
      },
      ::testing::ExitedWithCode(101), "WindowSurface usada después de soltar su VkSurface");
}

TEST(RawSurfaceFake, RecoveryNotices) {
  struct Row {
    std::vector<SurfaceStatus> acquires;
    std::vector<std::optional<std::string>> configures;
    std::vector<std::optional<std::string>> creations;
    // False stands for DeviceLost, the one error these rows expect.
    bool frame;
    Lines notices;
  };
  const std::optional<std::string> ok;
  // The stages are those of the window surface, but the notices say "surface" and name
  // create_surface_unsafe. In the last row the configure succeeds and the retry times out: this
  // becomes DeviceLost, not Timeout, because it follows a recovery.
  const Row rows[] = {
      {{SurfaceStatus::Lost, SurfaceStatus::Success}, {"E1", ok}, {}, true,
       {"fendrix-hal: surface RECREADA tras Lost (reconfigure falló: E1)"}},
      {{SurfaceStatus::Outdated}, {"E1"}, {"nope"}, false,
       {"fendrix-hal: reconfigurar tras Outdated falló (E1); recrear también falló (create_surface_unsafe: nope) → "
        "DeviceLost"}},
      {{SurfaceStatus::Outdated, SurfaceStatus::Timeout}, {ok}, {}, false, {}},
  };
  for (const Row& r : rows) {
    Rig rig;
    auto gs = rig.hal.instance.create_surface_from_raw({});
    // The size 0 × 0 is raised to 1 × 1, as the next check shows for the width.
    auto s = *fendrix_hal::RawSurface::from_surface(rig.hal, *gs, {}, 0, 0);
    EXPECT_EQ(s.config().width, 1u);
    for (auto a : r.acquires) rig.script->acquires.push_back(a);
    for (const auto& c : r.configures) rig.script->configures.push_back(c);
    for (const auto& c : r.creations) rig.script->creations.push_back(c);
    CapturaAvisos captura;
    auto f = s.acquire();
    EXPECT_EQ(f.has_value(), r.frame);
    if (!r.frame) {
      EXPECT_EQ(f.error(), SurfaceError(SurfaceError::Kind::DeviceLost));
    }
    EXPECT_EQ(captura.lineas(), r.notices);
  }
}

TEST(RebuildRetry, WaitsDoubleThenStopUntilTheWindowChanges) {
  using namespace std::chrono;
  fendrix_hal::RebuildRetry retry;
  // Time is passed in by the caller, so the test moves it by hand and does not sleep.
  auto t = fendrix_hal::RebuildRetry::Clock::time_point{};
  EXPECT_TRUE(retry.may_try(t));
  // The wait after each of the first nine failures: 0.25 s doubles up to 8 s at the sixth, then
  // stays there.
  const double waits[] = {0.25, 0.5, 1, 2, 4, 8, 8, 8, 8};
  CapturaAvisos captura;
  for (double w : waits) {
    retry.failed(t);
    ASSERT_TRUE(retry.next_wait().has_value());
    EXPECT_DOUBLE_EQ(retry.next_wait()->count(), w);
    // The boundary is checked from both sides: at 99 % of the wait a try is refused, and exactly
    // at its end it is allowed.
    EXPECT_FALSE(retry.may_try(t + duration_cast<steady_clock::duration>(duration<double>(w * 0.99))));
    t += duration_cast<steady_clock::duration>(duration<double>(w));
    EXPECT_TRUE(retry.may_try(t));
  }
  EXPECT_TRUE(captura.lineas().empty());
  retry.failed(t);  // the 10th
  EXPECT_TRUE(retry.stopped());
  EXPECT_FALSE(retry.may_try(t + hours(1)));
  // An eleventh failure must not repeat the notice.
  retry.failed(t);
  EXPECT_EQ(captura.lineas(),
            Lines{"fendrix-hal: no pude reconstruir la GPU tras 10 intentos; espero a que cambie la ventana"});
  // A change of window lifts the stop at once, with no wait, and starts the count again: the next
  // failure waits 0.25 s, not 8 s.
  retry.window_changed();
  EXPECT_TRUE(retry.may_try(t));
  retry.failed(t);
  EXPECT_DOUBLE_EQ(retry.next_wait()->count(), 0.25);
  // Success removes the pending wait, so a try is allowed at the very time of the last failure.
  retry.succeeded();
  EXPECT_TRUE(retry.may_try(t));
  EXPECT_FALSE(retry.next_wait().has_value());
}

}  // namespace
