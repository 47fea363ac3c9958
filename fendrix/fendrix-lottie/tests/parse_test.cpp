// Reading documents: the reader's errors, the five values, the cache trap,
// the refused image files and the cases that once crashed rlottie.

#include <gtest/gtest.h>
#include <rlottie.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rlottiecommon.h>

#include "fendrix_lottie/lottie.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "support.hpp"

namespace fendrix_lottie {
namespace {

using testing_support::read_data;
using testing_support::square_doc;

TEST(LottieParse, ErrorsAndValuesOfEachInput) {
  const std::string vacio = read_data("vacio.json");
  ASSERT_FALSE(vacio.empty());
  // `display_has` is a fragment the error message must contain. It is looked at only when `parses`
  // is false.
  struct Row {
    const char* what;
    std::string text;
    bool parses;
    const char* display_has;  // for errors
  } rows[] = {
      {"not JSON", "{\"fr\": 30,\n  nope}", false, "at line 2 column"},
      {"empty object", "{}", false, "missing field `ip`"},
      {"fr a string", R"({"ip":0,"op":90,"fr":"30","w":240,"h":240,"layers":[]})", false,
       "field `fr` is not a number"},
      {"negative width", R"({"ip":0,"op":90,"fr":30,"w":-240,"h":240,"layers":[]})", false,
       "field `w`"},
      {"the fixture", vacio, true, ""},
  };
  for (const Row& r : rows) {
    const auto got = LottieAsset::from_str(r.text);
    // Has to stop the test on a mismatch, since the lines below read the error, which exists only
    // if parsing failed.
    ASSERT_EQ(got.has_value(), r.parses) << r.what;
    if (!r.parses) {
      const std::string d = display(got.error());
      EXPECT_TRUE(d.starts_with("lottie: ")) << r.what << ": " << d;
      EXPECT_NE(d.find(r.display_has), std::string::npos) << r.what << ": " << d;
    }
  }
  const LottieAsset a = *LottieAsset::from_str(vacio);
  EXPECT_EQ(a.frames(), (std::pair{0.0, 90.0}));
  EXPECT_EQ(a.frame_rate(), 30.0);
  EXPECT_EQ(a.width(), 240u);
  EXPECT_EQ(a.height(), 240u);
}

TEST(LottieParse, FixedTextIsSpanishAnd107Bytes) {
  // The size counts bytes, not characters, so any rewording of the text that changes its byte
  // length fails here.
  EXPECT_EQ(kTextoPanico.size(), 107u);
  EXPECT_EQ(display(LottieError{"x"}), "lottie: x");
}

// With rlottie's cache on, the second document loaded under the same key
// would be drawn with the first one's model.
TEST(LottieParse, TwoDocumentsKeepTheirOwnModels) {
  // Both assets are loaded before either is painted, so a model shared between them would show up
  // as a wrong size or colour in the checks below.
  const LottieAsset red = *LottieAsset::from_str(square_doc(100, 50, 0, 30, 30, 1, 0, 0));
  const LottieAsset blue = *LottieAsset::from_str(square_doc(60, 60, 0, 30, 30, 0, 0, 1));
  EXPECT_EQ(red.width(), 100u);
  EXPECT_EQ(blue.width(), 60u);
  for (const auto& [asset, want_blue] : {std::pair{&red, false}, std::pair{&blue, true}}) {
    platform_vector_scene::Scene scene;
    asset->paint(scene, {0, 0, 100, 100}, 0);
    int fills = 0;
    for (const auto& c : platform_vector_scene::decode(scene.encoding())) {
      if (c.kind != platform_vector_scene::CommandKind::Fill) continue;
      const auto col = std::get<platform_vector_scene::Color>(*c.brush);
      // Each fill must have exactly one of the two channels at full, the one belonging to its own
      // document.
      EXPECT_EQ(col.b == 1.0f, want_blue);
      EXPECT_EQ(col.r == 1.0f, !want_blue);
      ++fills;
    }
    // Guards the loop above: a scene without fills would pass its colour checks without running
    // them.
    EXPECT_EQ(fills, 1);
  }
}

// Puts a real image file on disk, watches it with inotify, and loads a document that refers to it
// by path. The load must fail with the fixed text, and the watch must have seen neither an open
// nor a read.
TEST(LottieParse, ImageFileAssetIsRefusedUnopened) {
  // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and the directory path
  // can be taken from it only after the call.
  std::string made = (std::filesystem::temp_directory_path() / "lottie-asset-XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path dir = made;
  const std::filesystem::path png = dir / "punto.png";
  {
    static constexpr std::array<unsigned char, 70> kPng = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
        0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The enclosing block destroys the stream, which flushes and closes the file before the watch
    // is added. The test's own writing therefore leaves no event behind.
    std::ofstream f(png, std::ios::binary);
    f.write(reinterpret_cast<const char*>(kPng.data()), kPng.size());
  }
  // Without IN_NONBLOCK, the read further down would wait forever in the passing case, where no
  // event arrives.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_GE(inotify_add_watch(fd, png.c_str(), IN_OPEN | IN_ACCESS), 0);
  // The asset's folder `u` and file name `p` together give the path of the file written above,
  // hence the slash added after the directory.
  const std::string doc =
      R"({"v":"5.7.0","fr":30,"ip":0,"op":30,"w":10,"h":10,)"
      R"("assets":[{"id":"img","w":1,"h":1,"u":")" + dir.string() + R"(/","p":"punto.png","e":0}],)"
      R"("layers":[{"ty":2,"ind":1,"refId":"img","ip":0,"op":30,"st":0,"sr":1,"ks":{}}]})";
  const auto got = LottieAsset::from_str(doc);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, kTextoPanico);
  std::array<char, 4096> buf{};
  // A queued event would make read return a positive byte count. -1 with EAGAIN means that the
  // queue is empty.
  EXPECT_EQ(read(fd, buf.data(), buf.size()), -1) << "the PNG was opened";
  EXPECT_EQ(errno, EAGAIN);
  close(fd);
  std::filesystem::remove_all(dir);
}

// Documents of the shapes that crashed rlottie upstream (a layer with
// nothing in it, trim paths eased out of range, a star of a billion points,
// a precomposition that holds itself, nesting far deeper than any file).
std::vector<std::string> crash_shapes() {
  // Seven documents. The first five are complete JSON objects; then come 3000 properly closed
  // nested arrays and a text cut off inside a list. Adding or removing one may change the number
  // of refusals expected further down.
  return {
      R"({"fr":1,"op":1,"w":1,"h":1,"layers":[{}]})",
      R"({"fr":1,"ip":0,"op":1,"w":1,"h":1,"layers":[{}]})",
      R"({"v":"5","fr":30,"ip":0,"op":10,"w":50,"h":50,"layers":[{"ty":4,"ip":0,"op":10,"ks":{},"shapes":[)"
      R"({"ty":"rc","s":{"k":[20,20]},"p":{"k":[25,25]},"r":{"k":0}},{"ty":"tm","s":{"a":1,"k":[{"t":0,"s":[0],)"
      R"("i":{"x":[0.5],"y":[-40]},"o":{"x":[0.5],"y":[-40]}},{"t":10,"s":[100]}]},"e":{"k":100},"o":{"k":0}},)"
      R"({"ty":"st","c":{"k":[1,0,0,1]},"w":{"k":2},"o":{"k":100}}]}]})",
      R"({"v":"5","fr":30,"ip":0,"op":10,"w":50,"h":50,"layers":[{"ty":4,"ip":0,"op":10,"ks":{},"shapes":[)"
      R"({"ty":"sr","sy":1,"pt":{"k":1e9},"or":{"k":10},"ir":{"k":5},"p":{"k":[25,25]},"r":{"k":0},"os":{"k":0},"is":{"k":0}},)"
      R"({"ty":"st","c":{"k":[1,0,0,1]},"w":{"k":2},"o":{"k":100}}]}]})",
      R"({"fr":30,"ip":0,"op":60,"w":100,"h":100,"assets":[{"id":"x","layers":[{"ty":0,"refId":"x","ip":0,"op":60,"ks":{}}]}],)"
      R"("layers":[{"ty":0,"refId":"x","ip":0,"op":60,"ks":{}}]})",
      std::string(3000, '[') + std::string(3000, ']'),
      "{\"fr\":30,\"ip\":0,\"op\":10,\"w\":5,\"h\":5,\"layers\":[{\"ty\":4,\"ks\":{\"p\":{\"k\":[",
  };
}

// The measurement behind parsing in the test's own process: each shape
// loaded and one render tree built by rlottie itself, in a child, ends
// normally (a refusal or a tree), never by a signal.
TEST(LottieParse, RlottieSurvivesTheCrashShapesInAChild) {
  for (const std::string& doc : crash_shapes()) {
    // One child per document, so a crash is pinned to its input and the remaining shapes still
    // run.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto a = rlottie::Animation::loadFromData(doc, "", "", false);
      // A refusal ends with status 1 and a built tree with 0. The parent accepts both, as it only
      // checks that the child exited by itself.
      if (!a) _exit(1);
      std::size_t w = 0, h = 0;
      a->size(w, h);
      a->renderTree(0, w, h);
      // _exit ends the child on the spot: it neither goes on with the parent's test loop nor
      // flushes the output buffers copied by fork, which would print text twice.
      _exit(0);
    }
    int status = 0;
    // Waits for this child before the next is forked and reaps it, so no zombies pile up. The
    // signal number is taken from the status only if a signal did end the child, since it has no
    // meaning otherwise.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << doc.substr(0, 80) << " ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
}

TEST(LottieParse, CrashShapesGiveErrorsOrAssetsAndTheProcessLivesOn) {
  // Here the shapes go through LottieAsset in the test's own process, so a crash would take the
  // whole run down. Of the seven, the trim path and the star are accepted and painted, which
  // leaves five refusals.
  int errors = 0;
  for (const std::string& doc : crash_shapes()) {
    const auto got = LottieAsset::from_str(doc);
    if (!got) {
      ++errors;
      EXPECT_TRUE(display(got.error()).starts_with("lottie: "));
      continue;
    }
    platform_vector_scene::Scene scene;
    got->paint(scene, {0, 0, 50, 50}, 0);  // drawable, whatever it shows
  }
  // The empty layer (twice), the self-holding precomposition, the nesting
  // and the truncated text are refused.
  EXPECT_EQ(errors, 5);
}

TEST(LottieParse, FromStrIsFromBytes) {
  const std::string vacio = read_data("vacio.json");
  // The same bytes go in through both entry points, and frames, width and the path data at 1 s
  // must agree.
  const auto* p = reinterpret_cast<const std::uint8_t*>(vacio.data());
  const LottieAsset a = *LottieAsset::from_bytes({p, vacio.size()});
  const LottieAsset b = *LottieAsset::from_str(vacio);
  EXPECT_EQ(a.frames(), b.frames());
  EXPECT_EQ(a.width(), b.width());
  platform_vector_scene::Scene sa, sb;
  a.paint_at_time(sa, {0, 0, 240, 240}, 1.0);
  b.paint_at_time(sb, {0, 0, 240, 240}, 1.0);
  EXPECT_EQ(sa.encoding().path_data, sb.encoding().path_data);
  const std::string bad = "not json";
  // Failures must match too: the errors themselves are compared, not just the fact that both calls
  // failed.
  EXPECT_EQ(LottieAsset::from_str(bad).error(),
            LottieAsset::from_bytes({reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()})
                .error());
}

}  // namespace
}  // namespace fendrix_lottie
