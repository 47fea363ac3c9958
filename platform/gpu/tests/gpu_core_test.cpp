// The core objects on lavapipe (under the validation watch) and on the fake:
// round trips, staging order, deferred destruction, error routing, limits,
// destroy, the fake's log.
#include <array>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "platform_gpu/fake.hpp"
#include "platform_gpu/gpu.hpp"
#include "platform_gpu_testing/gpu_testing.hpp"

namespace {

using namespace platform_gpu;
using platform_gpu_testing::lavapipe;
using platform_gpu_testing::read_buffer;
using platform_gpu_testing::read_texture;

// A view of the container's own storage, so the container must outlive the use of the span.
std::span<const std::byte> bytes(const auto& v) { return std::as_bytes(std::span(v)); }

// Test bytes that depend on their position. The step of 7 alone would repeat every 256 bytes,
// which would hide a slip by one padded row; the `i >> 5` term breaks this. With seed 3, byte 0 is
// 3 and byte 256 is 3 + 1792 + 8 = 1803, which wraps to 11.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 5));
  return v;
}

struct FakeGpu {
  Instance instance;
  Device device;
  Queue queue;
};

// Opens a device on the scripted fake. The EXPECTs record a failure but don't stop, so the script
// has to offer an adapter that grants a device without special limits.
FakeGpu fake(const FakeScript& script = {}) {
  FakeGpu g;
  g.instance = Instance::create_fake(script);
  auto a = g.instance.request_adapter();
  EXPECT_TRUE(a.has_value());
  auto dq = a->request_device({.label = "fake-device"});
  EXPECT_TRUE(dq.has_value()) << dq.error();
  g.device = dq->first;
  g.queue = dq->second;
  return g;
}

// The round trips need both usages: COPY_DST for the upload and COPY_SRC because read_texture
// copies out of the texture.
constexpr std::uint32_t kCopyAll = TextureUsages::COPY_SRC | TextureUsages::COPY_DST;

TEST(GpuCore, LavapipeAdapter) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->adapter.info().device_type, DeviceType::Cpu);
  EXPECT_EQ(g->adapter.info().backend, Backend::Vulkan);
  EXPECT_EQ(g->adapter.limits().max_texture_dimension_2d, 16384u);
  EXPECT_NE(g->adapter.info().name.find("llvmpipe"), std::string::npos) << g->adapter.info().name;
}

TEST(GpuCore, BufferRoundTrip) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  const auto data = pattern(1000, 3);
  Buffer b = g->device.create_buffer({"src", 1000, {BufferUsages::COPY_DST | BufferUsages::COPY_SRC}, false});
  // The write is only staged here; the submit inside read_buffer carries it to the buffer ahead of
  // the copy back.
  g->queue.write_buffer(b, 0, bytes(data));
  EXPECT_EQ(read_buffer(g->device, g->queue, b, 0, 1000), data);
}

TEST(GpuCore, TextureRoundTrips) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  struct Case {
    TextureFormat format;
    TextureDimension dim;
    Extent3d size;
  };
  // The sizes are picked by row length: 148, 13 and 32 bytes all need padding to 256 on the way
  // back, so a padding slip shows in each case. The 3D case also checks that its 4 slices of 8
  // rows come back in order.
  const Case cases[] = {
      {TextureFormat::Rgba8Unorm, TextureDimension::D2, {37, 5, 1}},  // rows of 148 bytes
      {TextureFormat::R8Unorm, TextureDimension::D2, {13, 7, 1}},     // rows of 13 bytes
      {TextureFormat::Rgba8Unorm, TextureDimension::D3, {8, 8, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.format)) + " " + std::to_string(c.size.width) + "x" + std::to_string(c.size.height) +
                 "x" + std::to_string(c.size.depth_or_array_layers));
    Texture t = g->device.create_texture({"t", c.size, 1, 1, c.dim, c.format, {kCopyAll}, {}});
    const std::uint32_t row = c.size.width * bytes_per_texel(c.format);
    const auto data = pattern(std::size_t{row} * c.size.height * c.size.depth_or_array_layers, 11);
    // The upload passes the tight row length, 148 bytes in the first case, so write_texture has to
    // accept rows that aren't multiples of 256.
    g->queue.write_texture({&t, 0, {}}, bytes(data), row, c.size.height, c.size);
    EXPECT_EQ(read_texture(g->device, g->queue, t), data);
  }
}

TEST(GpuCore, TextureToTextureCopyLandsAtItsOrigin) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  const TextureDescriptor d{"t", {16, 16, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm, {kCopyAll}, {}};
  Texture a = g->device.create_texture(d), b = g->device.create_texture(d);
  const auto src = pattern(16 * 16 * 4, 1);
  const std::vector<std::uint8_t> zero(16 * 16 * 4, 0);
  g->queue.write_texture({&a, 0, {}}, bytes(src), 64, 16, {16, 16, 1});
  // Fills the target with zeros so that a texel written outside the copied rectangle stands out.
  g->queue.write_texture({&b, 0, {}}, bytes(zero), 64, 16, {16, 16, 1});
  CommandEncoder e = g->device.create_command_encoder();
  // Source and target origins differ in both axes, so swapping the origins, or x with y, would
  // move the rectangle.
  e.copy_texture_to_texture({&a, 0, {2, 3, 0}}, {&b, 0, {9, 5, 0}}, {4, 6, 1});
  g->queue.submit({e.finish()});
  const auto out = read_texture(g->device, g->queue, b);
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      const bool inside = x >= 9 && x < 13 && y >= 5 && y < 11;
      for (std::uint32_t c = 0; c < 4; ++c) {
        // Maps a target texel back to its source: (9, 5) comes from (2, 3), byte (3 * 16 + 2) * 4
        // = 200, and the far corner (12, 10) comes from (5, 8).
        const std::uint8_t want = inside ? src[((y - 5 + 3) * 16 + (x - 9 + 2)) * 4 + c] : 0;
        ASSERT_EQ(out[(y * 16 + x) * 4 + c], want) << "x=" << x << " y=" << y;
      }
    }
  }
}

TEST(GpuCore, QueueWritesAreStagedUntilTheNextSubmit) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  const std::uint32_t usage = BufferUsages::COPY_DST | BufferUsages::COPY_SRC;
  Buffer a = g->device.create_buffer({"a", 16, {usage}, false});
  Buffer b = g->device.create_buffer({"b", 16, {usage}, false});
  const std::array<std::uint32_t, 4> one{1, 1, 1, 1}, two{2, 2, 2, 2}, three{3, 3, 3, 3};
  g->queue.write_buffer(a, 0, bytes(one));
  // Both writes precede the submit and are applied in call order, so the copy into `b` must see
  // the twos.
  g->queue.write_buffer(a, 0, bytes(two));
  CommandEncoder e = g->device.create_command_encoder();
  e.copy_buffer_to_buffer(a, 0, b, 0, 16);
  g->queue.submit({e.finish()});
  // Written after that submit: not seen by its copy.
  g->queue.write_buffer(a, 0, bytes(three));
  // This read submits too and so flushes the pending threes into `a`. That can't alter `b`, whose
  // copy was part of the earlier submit.
  const auto got = read_buffer(g->device, g->queue, b, 0, 16);
  std::array<std::uint32_t, 4> words{};
  std::memcpy(words.data(), got.data(), 16);
  EXPECT_EQ(words, two);
  const auto a_now = read_buffer(g->device, g->queue, a, 0, 16);
  std::memcpy(words.data(), a_now.data(), 16);
  EXPECT_EQ(words, three);
}

TEST(GpuCore, SourceDroppedAfterRecordingStillDelivers) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  const auto data = pattern(256, 9);
  Buffer dst = g->device.create_buffer({"dst", 256, {BufferUsages::COPY_DST | BufferUsages::COPY_SRC}, false});
  CommandEncoder e = g->device.create_command_encoder();
  {
    // Both the staged write and the recorded copy still refer to `src` when its handle goes, so
    // the layer has to keep the buffer alive until the submitted work is done.
    Buffer src = g->device.create_buffer({"src", 256, {BufferUsages::COPY_DST | BufferUsages::COPY_SRC}, false});
    g->queue.write_buffer(src, 0, bytes(data));
    e.copy_buffer_to_buffer(src, 0, dst, 0, 256);
  }  // the last handle of src goes here
  g->queue.submit({e.finish()});
  EXPECT_EQ(read_buffer(g->device, g->queue, dst, 0, 256), data);
}

// ---- errors ----------------------------------------------------------------------------------------

struct ErrorCase {
  // Shown as the trace of a failing case.
  const char* name;
  // Takes the device and queue as arguments so that the same calls run on lavapipe and on the
  // fake.
  std::function<void(const Device&, Queue&)> act;
  // A fragment the message must contain; the full text is compared between the two backends.
  const char* contains;
};

// The order matters: ErrorsPassOverNonMatchingScopesAndOtherwiseReachTheCallbackOnce picks entries
// 0 and 3 by index, so add new cases at the end. The first case asks for 268435456 + 4 bytes, just
// over the limit and still a multiple of 4.
const ErrorCase kErrors[] = {
    {"buffer above max_buffer_size",
     [](const Device& d, Queue&) { d.create_buffer({"big", (1ull << 28) + 4, {BufferUsages::COPY_DST}, false}); },
     "greater than the device's max_buffer_size (268435456)"},
    {"MAP_READ with VERTEX",
     [](const Device& d, Queue&) {
       d.create_buffer({"mr", 64, {BufferUsages::MAP_READ | BufferUsages::VERTEX}, false});
     },
     "MAP_READ can only be combined with COPY_DST"},
    {"map_async for reading without MAP_READ",
     [](const Device& d, Queue&) {
       Buffer b = d.create_buffer({"nomap", 64, {BufferUsages::COPY_DST}, false});
       b.map_async(MapMode::Read, 0, 64, nullptr);
     },
     "lacks MAP_READ usage"},
    {"texture of width 0",
     [](const Device& d, Queue&) {
       d.create_texture({"w0", {0, 4, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                         {TextureUsages::COPY_DST}, {}});
     },
     "has a zero dimension"},
    {"2D texture wider than the limit",
     [](const Device& d, Queue&) {
       // One more than the device itself reports, so the case stays just over the limit if that
       // limit changes.
       d.create_texture({"wide", {d.limits().max_texture_dimension_2d + 1, 4, 1}, 1, 1, TextureDimension::D2,
                         TextureFormat::Rgba8Unorm, {TextureUsages::COPY_DST}, {}});
     },
     "greater than the device's max_texture_dimension_2d"},
    {"write_buffer past the end",
     [](const Device& d, Queue& q) {
       // Eight words are 32 bytes, twice what the buffer holds.
       Buffer b = d.create_buffer({"short", 16, {BufferUsages::COPY_DST}, false});
       const std::array<std::uint32_t, 8> w{};
       q.write_buffer(b, 0, std::as_bytes(std::span(w)));
     },
     "past the end of buffer 'short'"},
    {"view of a destroyed texture",
     [](const Device& d, Queue&) {
       Texture t = d.create_texture({"gone", {4, 4, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                     {TextureUsages::TEXTURE_BINDING}, {}});
       // The handle outlives the destroyed texture, and the error can still name it by label.
       t.destroy();
       (void)t.create_view();
     },
     "texture 'gone' is destroyed"},
};

// Runs one case inside a validation scope; gives the caught error.
std::optional<Error> in_scope(const Device& d, Queue& q, const ErrorCase& c, int& uncaptured) {
  // Replaces whatever callback the device had, including the one lavapipe() installs. It stays
  // installed after the return and refers to the caller's counter, so that counter must live until
  // the callback is replaced or the device can report nothing more.
  d.on_uncaptured_error([&uncaptured](const Error&) { ++uncaptured; });
  d.push_error_scope(ErrorFilter::Validation);
  c.act(d, q);
  // Pops the scope pushed above, so the device's scope stack is left as it was found and cases
  // don't affect each other.
  return d.pop_error_scope();
}

TEST(GpuCore, ErrorTableFakeAndVulkanAgree) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  FakeGpu f = fake();
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.name);
    int unc_v = 0, unc_f = 0;
    auto ev = in_scope(g->device, g->queue, c, unc_v);
    auto ef = in_scope(f.device, f.queue, c, unc_f);
    // Both must hold an error before the checks below look inside them, hence ASSERT.
    ASSERT_TRUE(ev.has_value());
    ASSERT_TRUE(ef.has_value());
    EXPECT_EQ(ev->type, ErrorFilter::Validation);
    EXPECT_EQ(ef->type, ErrorFilter::Validation);
    // Compares the whole text, so a check reworded for one backend alone fails here.
    EXPECT_EQ(ev->message, ef->message);
    EXPECT_NE(ev->message.find(c.contains), std::string::npos) << ev->message;
    // An error the scope caught must not reach the callback as well.
    EXPECT_EQ(unc_v, 0);
    EXPECT_EQ(unc_f, 0);
  }
}

TEST(GpuCore, ErrorsPassOverNonMatchingScopesAndOtherwiseReachTheCallbackOnce) {
  FakeGpu f = fake();
  int uncaptured = 0;
  std::string last;
  f.device.on_uncaptured_error([&](const Error& e) {
    ++uncaptured;
    last = e.message;
  });
  f.device.push_error_scope(ErrorFilter::Validation);
  // The inner scope has the wrong filter on purpose: the validation error has to pass over it to
  // the outer one. Scopes pop in reverse order, so the out-of-memory scope comes off first, and
  // empty.
  f.device.push_error_scope(ErrorFilter::OutOfMemory);
  kErrors[0].act(f.device, f.queue);
  EXPECT_EQ(f.device.pop_error_scope(), std::nullopt) << "an out-of-memory scope keeps no validation error";
  auto outer = f.device.pop_error_scope();
  ASSERT_TRUE(outer.has_value());
  EXPECT_NE(outer->message.find("max_buffer_size"), std::string::npos);
  EXPECT_EQ(uncaptured, 0);
  // No scope is open any more, so this error goes to the callback, exactly once.
  kErrors[3].act(f.device, f.queue);
  EXPECT_EQ(uncaptured, 1);
  EXPECT_NE(last.find("zero dimension"), std::string::npos);
}

TEST(GpuCore, InvalidObjectsAreTolerated) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  int errors = 0;
  // Takes the place of lavapipe()'s callback, which would fail the test on the errors provoked
  // here.
  g->device.on_uncaptured_error([&](const Error&) { ++errors; });
  // A buffer without any usage is refused, but the call still gives a handle that can be passed
  // on.
  Buffer bad = g->device.create_buffer({"bad", 64, {}, false});
  EXPECT_FALSE(bad.valid());
  const std::array<std::uint32_t, 4> w{};
  g->queue.write_buffer(bad, 0, std::as_bytes(std::span(w)));
  CommandEncoder e = g->device.create_command_encoder();
  e.clear_buffer(bad);
  // Recording into a bad buffer was already reported by the clear, so submitting must not add a
  // fourth error.
  g->queue.submit({e.finish()});
  g->device.poll(true);
  EXPECT_EQ(errors, 3);  // creation, write, clear; nothing reached Vulkan
}

TEST(GpuCore, RequiredLimits) {
  FakeScript script;
  script.adapters[0].limits.max_texture_dimension_2d = 4096;
  auto inst = Instance::create_fake(script);
  DeviceDescriptor desc{.label = "d"};
  // Asks for twice what the scripted adapter has. The refusal comes back as the result's error
  // text, which must name the limit.
  desc.required_limits.max_texture_dimension_2d = 8192;
  auto r = inst.request_adapter()->request_device(desc);
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().find("max_texture_dimension_2d"), std::string::npos) << r.error();

  // The limits the framework asks of every device (the fixed table) on lavapipe.
  Limits l;
  l.max_texture_dimension_2d = 16384;
  l.max_bindings_per_bind_group = 1000;
  l.max_non_sampler_bindings = 1000000;
  l.max_push_constant_size = 0;
  // If the adapter refused these limits, lavapipe() itself would record the failure with the
  // reason.
  auto g = lavapipe({"fendrix-like", {}, l, MemoryHints::MemoryUsage});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->device.limits().max_texture_dimension_2d, 16384u);
}

TEST(GpuCore, DestroyLosesTheDeviceOnceAndLaterCallsAreNoOps) {
  auto g = lavapipe();
  ASSERT_TRUE(g);
  int lost = 0, uncaptured = 0;
  DeviceLostReason reason = DeviceLostReason::Unknown;
  g->device.on_device_lost([&](DeviceLostReason r, std::string_view) {
    ++lost;
    reason = r;
  });
  // Counts errors after the loss: a lost device must stay quiet and not report each later call.
  g->device.on_uncaptured_error([&](const Error&) { ++uncaptured; });
  Buffer before = g->device.create_buffer({"before", 64, {BufferUsages::COPY_DST | BufferUsages::COPY_SRC}, false});
  g->device.destroy();
  // The second destroy is deliberate: the lost callback must have run once in total.
  g->device.destroy();
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(reason, DeviceLostReason::Destroyed);
  EXPECT_TRUE(g->device.is_lost());
  // Creation on a lost device gives an invalid handle. The copy below mixes it with a buffer made
  // before the loss, and neither may cause an error.
  Buffer after = g->device.create_buffer({"after", 64, {BufferUsages::COPY_DST}, false});
  EXPECT_FALSE(after.valid());
  const std::array<std::uint32_t, 16> w{};
  g->queue.write_buffer(before, 0, std::as_bytes(std::span(w)));
  CommandEncoder e = g->device.create_command_encoder();
  e.copy_buffer_to_buffer(before, 0, after, 0, 64);
  g->queue.submit({e.finish()});
  // Must return even though the device is gone, and must not run the lost callback again; both
  // counters are checked after it.
  g->device.poll(true);
  EXPECT_EQ(uncaptured, 0);
  EXPECT_EQ(lost, 1);
}

TEST(GpuCore, FakeLogsCreationsInOrderAndKeepsBufferBytes) {
  FakeGpu f = fake();
  Buffer u = f.device.create_buffer({"uniforms", 16, {BufferUsages::UNIFORM | BufferUsages::COPY_DST}, false});
  Texture t = f.device.create_texture({"scratch", {8, 8, 1}, 1, 1, TextureDimension::D2, TextureFormat::Rgba8Unorm,
                                       {TextureUsages::RENDER_ATTACHMENT}, {}});
  Sampler s = f.device.create_sampler({.label = "nearest"});
  const std::array<float, 4> rect{-1.0f, 1.0f, 1.0f, -1.0f};
  f.queue.write_buffer(u, 0, std::as_bytes(std::span(rect)));
  // An empty submit is still logged, with an empty label, and gives the staged write a submit to
  // go with.
  f.queue.submit({});
  std::vector<std::pair<FakeEvent::Kind, std::string>> got;
  // Reduces each event to its kind and label, so the comparison checks order and completeness at
  // once: an extra event fails as well.
  for (const FakeEvent& e : fake_log(f.device)) got.emplace_back(e.kind, e.label);
  using K = FakeEvent::Kind;
  EXPECT_EQ(got, (std::vector<std::pair<K, std::string>>{{K::CreateBuffer, "uniforms"},
                                                         {K::CreateTexture, "scratch"},
                                                         {K::CreateSampler, "nearest"},
                                                         {K::WriteBuffer, "uniforms"},
                                                         {K::Submit, ""}}));
  EXPECT_EQ(fake_log(f.device)[0].buffer.size, 16u);
  const auto contents = fake_buffer_contents(u);
  // Stops here on a wrong size, since the memcpy below reads 16 bytes.
  ASSERT_EQ(contents.size(), 16u);
  std::array<float, 4> back{};
  std::memcpy(back.data(), contents.data(), 16);
  EXPECT_EQ(back, rect);
}

}  // namespace
