// The scene fingerprint: its edge cases, stability across processes, and
// agreement between appended fragments and the same commands painted directly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fendrix_raster/huella.hpp"
#include "platform_geometry/geometry.hpp"
#include "platform_vector_scene/scene.hpp"

namespace pg = platform_geometry;
namespace vs = platform_vector_scene;
using namespace fendrix_raster::huella;

namespace {

const std::uint8_t kFont[] = {0, 1, 0, 0};
const std::uint8_t kPixelsA[] = {255, 0, 0, 255};
const std::uint8_t kPixelsB[] = {0, 255, 0, 255};

vs::ImageBrush image(std::span<const std::uint8_t> pixels, std::uint64_t id) {
  return vs::ImageBrush{vs::ImageData{vs::Blob::from_static(pixels, id), vs::ImageFormat::Rgba8,
                                      vs::ImageAlphaType::Alpha, 1, 1}};
}

// A layer, a gradient, an image and a glyph run, at identity or whole-pixel
// translations (so that products with another translation are exact in f32).
void paint_fragment(vs::Scene& s, const pg::Affine& base, std::uint64_t image_id = 41,
                    std::span<const std::uint8_t> pixels = kPixelsA) {
  const auto T = [&](double x, double y) { return base * pg::Affine::translate(x, y); };
  s.push_layer({}, 0.8f, T(2, 3), pg::RoundedRect{{0, 0, 60, 30}, pg::RoundedRectRadii::uniform(6)});
  s.fill(vs::Fill::NonZero, T(0, 0),
         vs::Gradient::linear({0, 0}, {60, 0}, {{0.0f, {1, 1, 0, 1}}, {1.0f, {0, 0, 1, 1}}}), std::nullopt,
         pg::Rect{0, 0, 60, 30});
  s.draw_image(image(pixels, image_id), T(4, 4));
  const vs::Glyph glyphs[] = {{3, 0, 10}, {4, 8, 10}};
  s.draw_glyphs(vs::FontData{vs::Blob::from_static(kFont, 7), 0})
      .font_size(13)
      .transform(T(1, 20))
      .brush(vs::Color{0, 0, 0, 1})
      .draw(vs::Fill::NonZero, glyphs);
  s.pop_layer();
}

std::uint64_t stream(const vs::Scene& s, std::string_view name) {
  for (const auto& [n, h] : huella_por_tramo(s))
    if (n == name) return h;
  ADD_FAILURE() << "no stream " << name;
  return 0;
}

}  // namespace

TEST(Huella, EdgeCases) {
  // Two empty scenes: one fingerprint; every empty stream is the hasher's value for nothing.
  const vs::Scene e1, e2;
  EXPECT_EQ(huella_escena(e1), huella_escena(e2));
  ASSERT_TRUE(huella_escena(e1).has_value());
  const std::uint64_t nothing = Hasher{}.finish();
  for (const auto& [name, h] : huella_por_tramo(e1)) EXPECT_EQ(h, nothing) << name;

  // One changed path-data word changes the whole and "path_data" only.
  vs::Scene a, b;
  a.fill(vs::Fill::NonZero, {}, vs::Color{1, 0, 0, 1}, std::nullopt, pg::Rect{0, 0, 10, 10});
  b.fill(vs::Fill::NonZero, {}, vs::Color{1, 0, 0, 1}, std::nullopt, pg::Rect{0, 0, 10, 11});
  EXPECT_NE(huella_escena(a), huella_escena(b));
  const auto pa = huella_por_tramo(a), pb = huella_por_tramo(b);
  for (std::size_t i = 0; i < pa.size(); ++i) {
    if (pa[i].first == "path_data")
      EXPECT_NE(pa[i].second, pb[i].second);
    else
      EXPECT_EQ(pa[i].second, pb[i].second) << pa[i].first;
  }

  // Other pixels behind the same identifier: equal. A new identifier: different.
  vs::Scene i1, i2, i3;
  paint_fragment(i1, {}, 41, kPixelsA);
  paint_fragment(i2, {}, 41, kPixelsB);
  paint_fragment(i3, {}, 42, kPixelsA);
  EXPECT_EQ(huella_escena(i1), huella_escena(i2));
  EXPECT_NE(huella_escena(i1), huella_escena(i3));
  EXPECT_NE(stream(i1, "resources"), stream(i3, "resources"));

  EXPECT_EQ(huella_por_tramo(a)[0].first, "path_tags");
  EXPECT_EQ(huella_por_tramo(a)[5].first, "resources");
}

TEST(Huella, AppendEqualsPaintingUnderTheTransform) {
  const pg::Affine T = pg::Affine::translate(100, 7);
  vs::Scene fragment, appended, direct;
  paint_fragment(fragment, pg::Affine::identity());
  appended.fill(vs::Fill::NonZero, {}, vs::Color{}, std::nullopt, pg::Circle{{5, 5}, 5});
  direct.fill(vs::Fill::NonZero, {}, vs::Color{}, std::nullopt, pg::Circle{{5, 5}, 5});
  appended.append(fragment, T);
  paint_fragment(direct, T);
  EXPECT_EQ(huella_escena(appended), huella_escena(direct));
  EXPECT_EQ(huella_por_tramo(appended), huella_por_tramo(direct));
  // Without a transform the fragment is taken as it is.
  vs::Scene plain;
  plain.append(fragment);
  EXPECT_EQ(huella_escena(plain), huella_escena(fragment));
  // reset gives the empty scene's fingerprint.
  appended.reset();
  EXPECT_EQ(huella_escena(appended), huella_escena(vs::Scene{}));
}

TEST(Huella, CoordsOfPathsAreThePathWordsAsFloats) {
  vs::Scene s;
  s.fill(vs::Fill::NonZero, {}, vs::Color{}, std::nullopt, pg::Rect{1.5, 2, 10, 20.25});
  EXPECT_EQ(coords_de_paths(s), (std::vector<float>{1.5f, 2, 10, 2, 10, 20.25f, 1.5f, 20.25f}));
}

// The fixed scene whose fingerprint the child processes print.
std::uint64_t fixed_scene_fingerprint() {
  vs::Scene s;
  paint_fragment(s, pg::Affine::translate(3, 4));
  s.draw_blurred_rounded_rect({}, {0, 0, 20, 10}, {0, 0, 0, 0.3f}, 4, 2);
  return *huella_escena(s);
}

// Run as a child by the test below (and harmless on its own): prints the
// fixed scene's fingerprint.
TEST(HuellaChild, PrintsTheFixedFingerprint) {
  std::printf("huella=%llu\n", static_cast<unsigned long long>(fixed_scene_fingerprint()));
}

TEST(Huella, StableAcrossProcesses) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cmd = self + " --gtest_filter=HuellaChild.* 2>&1";
  std::vector<std::string> seen;
  for (int run = 0; run < 2; ++run) {
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ASSERT_EQ(::pclose(p), 0) << out;
    const auto at = out.find("huella=");
    ASSERT_NE(at, std::string::npos) << out;
    seen.push_back(out.substr(at + 7, out.find('\n', at) - at - 7));
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], std::to_string(fixed_scene_fingerprint()));
}
