// The built-in images checked by tools none of us wrote (pngcheck for the
// file structure, libpng for the pixels), and the per-user replacements.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "marca/anim.hpp"
#include "marca/marca.hpp"
#include "png_support.hpp"

namespace marca {
namespace {

using testing::TempDir;

// std::span has no operator==, so the tests compare vector copies, which GoogleTest can also print
// on a mismatch.
std::vector<std::uint8_t> bytes_of(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

struct Named {
  const char* name;
  std::span<const std::uint8_t> bytes;
};

// The name is both the file stem pngcheck is given and the label in failure messages.
std::vector<Named> built_ins() {
  return {{"tessar", Brand(Brand::Tessar).built_in()},
          {"quillon", Brand(Brand::Quillon).built_in()},
          {"mivo", Brand(Brand::Mivo).built_in()},
          {"wallpaper", built_in_wallpaper()}};
}

TEST(MarcaBuiltIn, PngcheckSeesRgbaWithoutInterlaceInOneDataChunk) {
  TempDir dir;
  for (const Named& n : built_ins()) {
    const auto file = dir.path() / (std::string(n.name) + ".png");
    ASSERT_TRUE(testing::write_file(file, n.bytes));
    // run gives nothing on a non-zero exit, so the next line stops the test when pngcheck rejects
    // the file as well as when it cannot start.
    const auto out = testing::run({"pngcheck", "-v", file.string()});
    ASSERT_TRUE(out) << "pngcheck failed on " << n.name;
    EXPECT_NE(out->find("32-bit RGB+alpha, non-interlaced"), std::string::npos) << *out;
    const std::regex idat("chunk IDAT at offset");
    // With -v, pngcheck prints a line for each chunk, so the number of matches is the number of
    // IDAT chunks.
    const auto count = std::distance(std::sregex_iterator(out->begin(), out->end(), idat), std::sregex_iterator());
    EXPECT_EQ(count, 1) << *out;
    EXPECT_NE(out->find("No errors detected"), std::string::npos) << *out;
  }
}

TEST(MarcaBuiltIn, TessarAndWallpaperAreTheGeneratorsPictures) {
  const auto tessar = testing::decode_png(Brand(Brand::Tessar).built_in());
  ASSERT_TRUE(tessar);
  EXPECT_EQ(tessar->width, 256u);
  EXPECT_EQ(tessar->height, 256u);
  EXPECT_EQ(tessar->color_type, 6);
  EXPECT_EQ(tessar->bit_depth, 8);
  // PNG is lossless, so the comparison is exact; the generator's buffer only needs its red and
  // blue swapped first.
  EXPECT_EQ(tessar->rgba, testing::bgra_to_rgba(anim::logo_tessar(256)));

  const auto wall = testing::decode_png(built_in_wallpaper());
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->width, 2560u);
  EXPECT_EQ(wall->height, 1440u);
  EXPECT_EQ(wall->interlace, 0);
  EXPECT_TRUE(wall->rgba == testing::bgra_to_rgba(anim::animated_frame(0.0f, 2560, 1440)));
}

TEST(MarcaBuiltIn, RingMarksFollowTheDistanceRule) {
  struct Ring {
    Brand brand;
    std::uint32_t background, ring, disc;
  };
  // Colours are packed as 0xRRGGBB, the same way as `got` below: 0x4a2e18 is red 0x4a, green 0x2e,
  // blue 0x18.
  const Ring rings[] = {{Brand::Quillon, 0x4a2e18, 0xe09646, 0x55341b}, {Brand::Mivo, 0x1c402e, 0x6ed296, 0x204934}};
  for (const Ring& r : rings) {
    const auto img = testing::decode_png(r.brand.built_in());
    ASSERT_TRUE(img) << r.brand.name();
    ASSERT_EQ(img->width, 256u);
    ASSERT_EQ(img->height, 256u);
    // Wrong pixels are counted and checked once per image, so a shifted ring gives one failure
    // instead of thousands.
    int bad = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        // 47.6 < d ≤ 76.8 about pixel (128, 128).
        const double d = std::hypot(x - 128, y - 128);
        // Along row 128, x = 175 gives d = 47 and the disc, 176 gives 48 and the ring, 204 gives
        // 76 and still the ring, 205 gives 77 and the background.
        const std::uint32_t want = d > 76.8 ? r.background : d > 47.6 ? r.ring : r.disc;
        const std::uint8_t* p = &img->rgba[(std::size_t(y) * 256 + std::size_t(x)) * 4];
        const std::uint32_t got = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        bad += got != want || p[3] != 255;
      }
    }
    EXPECT_EQ(bad, 0) << r.brand.name();
  }
}

// Sets or unsets environment variables for one test and restores them.
class Env {
 public:
  // A variable that did not exist before is removed again, not left behind as an empty string.
  ~Env() {
    for (auto& [k, v] : saved_) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
  }
  void set(const char* k, const std::string& v) {
    remember(k);
    setenv(k, v.c_str(), 1);
  }
  void unset(const char* k) {
    remember(k);
    unsetenv(k);
  }

 private:
  // Only the first call for a name records anything. A test may set the same variable twice, and a
  // second record would hold the test's own value instead of the original. It has to run before
  // setenv for the same reason.
  void remember(const char* k) {
    for (auto& [name, _] : saved_) {
      if (name == k) return;
    }
    const char* v = std::getenv(k);
    // The value is copied at once, because the pointer from getenv may not survive the setenv that
    // follows.
    saved_.emplace_back(k, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// These bytes lack the PNG signature, so getting them back shows that a replacement is handed over
// without being decoded.
const std::vector<std::uint8_t> kNotAPng = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

TEST(MarcaOverride, AFileReplacesOnlyItsOwnAsset) {
  TempDir dir;
  // Declared after the directory and so destroyed before it: the variable is restored before the
  // path it names is deleted.
  Env env;
  env.set("DORVENKA_MARCA", dir.path().string());
  ASSERT_TRUE(testing::write_file(dir.path() / "quillon.png", kNotAPng));
  EXPECT_EQ(override_dir(), dir.path());
  EXPECT_EQ(bytes_of(Brand(Brand::Quillon).image().bytes()), kNotAPng);
  EXPECT_EQ(bytes_of(Brand(Brand::Tessar).image().bytes()), bytes_of(Brand(Brand::Tessar).built_in()));
  EXPECT_EQ(bytes_of(Brand(Brand::Mivo).image().bytes()), bytes_of(Brand(Brand::Mivo).built_in()));
  EXPECT_EQ(bytes_of(wallpaper().bytes()), bytes_of(built_in_wallpaper()));
  // Looked up again on every call: the file's removal shows at once.
  std::filesystem::remove(dir.path() / "quillon.png");
  EXPECT_EQ(bytes_of(Brand(Brand::Quillon).image().bytes()), bytes_of(Brand(Brand::Quillon).built_in()));
}

TEST(MarcaOverride, EmptyAndForeignFilesComeBackUnchecked) {
  TempDir dir;
  Env env;
  env.set("DORVENKA_MARCA", dir.path().string());
  // An existing file of zero bytes still counts as a replacement, so the result is empty and not
  // the built-in picture.
  ASSERT_TRUE(testing::write_file(dir.path() / "wallpaper.png", std::vector<std::uint8_t>{}));
  EXPECT_TRUE(wallpaper().bytes().empty());
  // write_file truncates, so this replaces the empty file, and the next lookup must see the new
  // contents.
  ASSERT_TRUE(testing::write_file(dir.path() / "wallpaper.png", kNotAPng));
  EXPECT_EQ(bytes_of(wallpaper().bytes()), kNotAPng);
}

TEST(MarcaOverride, UnreadableEntriesGiveTheBuiltIn) {
  TempDir dir;
  Env env;
  env.set("DORVENKA_MARCA", dir.path().string());
  // The name exists here but is a directory, so there are no file bytes to return and the built-in
  // must come back.
  std::filesystem::create_directory(dir.path() / "wallpaper.png");
  EXPECT_EQ(bytes_of(wallpaper().bytes()), bytes_of(built_in_wallpaper()));
  ASSERT_EQ(mkfifo((dir.path() / "tessar.png").c_str(), 0600), 0);
  EXPECT_EQ(bytes_of(Brand(Brand::Tessar).image().bytes()), bytes_of(Brand(Brand::Tessar).built_in()))
      << "a FIFO is not read (it would block)";
  // Now the whole directory is absent, which must act like a directory without a file for this
  // mark.
  env.set("DORVENKA_MARCA", (dir.path() / "missing").string());
  EXPECT_EQ(bytes_of(Brand(Brand::Mivo).image().bytes()), bytes_of(Brand(Brand::Mivo).built_in()));
}

TEST(MarcaOverride, AnEmptyVariableMeansTheCurrentDirectory) {
  TempDir dir, config;
  Env env;
  env.set("DORVENKA_MARCA", "");
  env.set("XDG_CONFIG_HOME", config.path().string());
  std::filesystem::create_directories(config.path() / "dorvenka" / "marca");
  // The two candidates hold different bytes, 'c' under the configuration home and 'wd' in the
  // working directory, so the result tells which one was read.
  ASSERT_TRUE(testing::write_file(config.path() / "dorvenka" / "marca" / "mivo.png", std::vector<std::uint8_t>{'c'}));
  ASSERT_TRUE(testing::write_file(dir.path() / "mivo.png", std::vector<std::uint8_t>{'w', 'd'}));
  const auto cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the temporary
  // directory is removed. The checks in between are EXPECTs, which do not return on failure, so
  // the restoring line is still reached.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(override_dir(), std::filesystem::path(""));
  EXPECT_EQ(bytes_of(Brand(Brand::Mivo).image().bytes()), (std::vector<std::uint8_t>{'w', 'd'}));
  std::filesystem::current_path(cwd);
}

TEST(MarcaOverride, UnsetUsesTheConfigurationHome) {
  TempDir config;
  Env env;
  env.unset("DORVENKA_MARCA");
  env.set("XDG_CONFIG_HOME", config.path().string());
  // Asked before the directory is created: the path is given whether or not it exists.
  EXPECT_EQ(override_dir(), config.path() / "dorvenka" / "marca");
  std::filesystem::create_directories(config.path() / "dorvenka" / "marca");
  ASSERT_TRUE(testing::write_file(config.path() / "dorvenka" / "marca" / "tessar.png", kNotAPng));
  EXPECT_EQ(bytes_of(Brand(Brand::Tessar).image().bytes()), kNotAPng);
  EXPECT_EQ(Brand(Brand::Tessar).name(), "tessar");
  EXPECT_EQ(Brand(Brand::Quillon).name(), "quillon");
  EXPECT_EQ(Brand(Brand::Mivo).name(), "mivo");
  // One byte leaves no room for a pointer or a cached image, so a Brand is cheap to copy.
  static_assert(sizeof(Brand) == 1);
}

// Not a check: the pictures a new user would see, written beside the test
// binary for looking at (the wallpaper and marks are the generator's files).
TEST(MarcaLook, WaveFramesAtTwoSeeds) {
  for (std::uint64_t seed : {1u, 2u}) {
    const anim::Pixels f = anim::animated_frame2(30.0f, 960, 540, seed);
    // The name is relative, so it resolves against the working directory; the seeds give
    // marca-frame2-seed1.png and marca-frame2-seed2.png, and a later run replaces them.
    EXPECT_TRUE(testing::write_bgra_png(f, 960, 540, "marca-frame2-seed" + std::to_string(seed) + ".png"));
  }
}

}  // namespace
}  // namespace marca
