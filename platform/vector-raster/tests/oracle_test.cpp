// Independent oracles: the same scenes written as SVG and drawn by
// rsvg-convert, and glyphs against hb-view's pictures of the same font file.
// The oracles run as child processes and write only into the test's own
// temporary directory.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "platform_geometry/bez_path.hpp"
#include "platform_vector_raster/rasterizer.hpp"
#include "raster_support.hpp"

namespace platform_vector_raster {
namespace {

namespace vs = platform_vector_scene;
namespace geo = platform_geometry;
using testing::TempDir;

const geo::Affine kIdentityXf = geo::Affine::identity();
// The SVG header, its viewBox and kBox spell out 96 themselves, so a new size has to be changed
// there too.
constexpr std::uint32_t kSize = 96;

// The parse result is dereferenced without a check, so `d` has to be valid path data.
geo::BezPath path(const char* d) { return *geo::BezPath::from_svg(d); }
// Takes 0xRRGGBB; each narrowing cast keeps the low eight bits, so 0x1040c0 splits into 0x10, 0x40
// and 0xc0. The opaque 255 is then replaced by `a`.
vs::Color hex(std::uint32_t rgb, float a = 1.0f) {
  return vs::Color::rgba8(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255).with_alpha(a);
}
void fill(vs::Scene& s, const char* d, vs::Brush b, vs::Fill rule = vs::Fill::NonZero) {
  s.fill(rule, kIdentityXf, b, std::nullopt, path(d));
}

// Covers the whole canvas, so a layer that uses it as its shape cuts nothing away.
const char* kBox = "M0 0H96V96H0Z";
// Two half arcs of radius 30 around (48, 48). A single arc cannot close the circle, because SVG
// drops an arc whose end points coincide.
const char* kCircle = "M78 48A30 30 0 1 0 18 48A30 30 0 1 0 78 48Z";
// A five-pointed star drawn in one stroke that crosses itself. The middle is wound twice, so the
// nonzero rule fills it and the even-odd rule leaves a hole.
const char* kStar = "M48 8L71.5 80.4L10 35.6H86L24.5 80.4Z";

// Red grows with x, green with y, and alpha falls from 255 to 115. The colours are not
// premultiplied: at x = 7 red is 224 while alpha is 115, so the pixels have to be handed over as
// straight alpha.
std::vector<std::uint8_t> little_image() {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      px.insert(px.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), std::uint8_t(200), std::uint8_t(255 - x * 20)});
    }
  }
  return px;
}

// `svg` and `build` must describe the same picture, since nothing but the pixel comparison ties
// them together. `name` is also the stem of the files written for the case, so it must be unique
// and usable as a file name.
struct SvgCase {
  const char* name;
  std::string svg;  // the body, drawn over a white page
  std::function<void(vs::Scene&)> build;
};

std::vector<SvgCase> cases() {
  std::vector<SvgCase> c;
  c.push_back({"opacity_and_clip",
               R"svg(<g opacity="0.5"><path d="M10 10H60V60H10Z" fill="#1040c0"/></g>
<clipPath id="c"><path d=")svg" + std::string(kCircle) + R"svg("/></clipPath>
<g clip-path="url(#c)"><path d="M30 30H96V96H30Z" fill="#d02020"/></g>)svg",
               [](vs::Scene& s) {
                 // Group opacity is a layer of its own: the fill goes in opaque and the result is
                 // composited at half strength. Over white, #1040c0 ends near (136, 160, 224).
                 s.push_layer({}, 0.5f, kIdentityXf, path(kBox));
                 fill(s, "M10 10H60V60H10Z", hex(0x1040c0));
                 s.pop_layer();
                 // The layer's shape plays the part of the SVG clip path, so the square shows only
                 // inside the circle.
                 s.push_layer({}, 1.0f, kIdentityXf, path(kCircle));
                 fill(s, "M30 30H96V96H30Z", hex(0xd02020));
                 s.pop_layer();
               }});
  c.push_back(
      {"mix_blend_modes_over_a_gradient",
       R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="96" y2="0"><stop offset="0" stop-color="#ff2000"/><stop offset="1" stop-color="#0030ff"/></linearGradient>
<path d=")svg" + std::string(kBox) + R"svg(" fill="url(#g)"/>
<g style="mix-blend-mode:multiply"><path d="M4 4H44V44H4Z" fill="#ffe040"/></g>
<g style="mix-blend-mode:screen"><path d="M52 4H92V44H52Z" fill="#40a060"/></g>
<g style="mix-blend-mode:difference"><path d="M4 52H44V92H4Z" fill="#e0e0e0"/></g>
<g style="mix-blend-mode:luminosity"><path d="M52 52H92V92H52Z" fill="#806020"/></g>)svg",
       [](vs::Scene& s) {
         // The gradient goes down first to give the blend modes a backdrop whose colour changes
         // from left to right.
         fill(s, kBox, vs::Gradient::linear({0, 0}, {96, 0}, {{0, hex(0xff2000)}, {1, hex(0x0030ff)}}));
         const std::pair<vs::Mix, std::pair<const char*, std::uint32_t>> blends[] = {
             {vs::Mix::Multiply, {"M4 4H44V44H4Z", 0xffe040}},
             {vs::Mix::Screen, {"M52 4H92V44H52Z", 0x40a060}},
             {vs::Mix::Difference, {"M4 52H44V92H4Z", 0xe0e0e0}},
             {vs::Mix::Luminosity, {"M52 52H92V92H52Z", 0x806020}},
         };
         for (const auto& [mix, shape] : blends) {
           // Each patch needs its own layer, because the mix belongs to the layer and not to the
           // fill. With SrcOver, the empty part of the layer leaves the gradient as it was.
           s.push_layer({mix, vs::Compose::SrcOver}, 1.0f, kIdentityXf, path(kBox));
           fill(s, shape.first, hex(shape.second));
           s.pop_layer();
         }
       }});
  c.push_back({"luminance_mask",
               R"svg(<linearGradient id="m" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="96"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#000000"/></linearGradient>
<mask id="k" maskUnits="userSpaceOnUse" x="0" y="0" width="96" height="96"><path d=")svg" + std::string(kCircle) + R"svg(" fill="url(#m)"/></mask>
<g mask="url(#k)"><path d="M8 8H88V88H8Z" fill="#10a040"/></g>)svg",
               [](vs::Scene& s) {
                 // Holds the green square apart from the white page, so that the mask pushed
                 // inside it acts on the square and not on the page as well.
                 s.push_layer({}, 1.0f, kIdentityXf, path(kBox));
                 fill(s, "M8 8H88V88H8Z", hex(0x10a040));
                 // The mask comes after the content it masks and is popped before the content's
                 // layer. White lets the square through at the top, and it fades towards black at
                 // the bottom; outside the circle the mask is empty and hides it.
                 s.push_luminance_mask_layer(1.0f, kIdentityXf, path(kBox));
                 fill(s, kCircle, vs::Gradient::linear({0, 0}, {0, 96}, {{0, hex(0xffffff)}, {1, hex(0x000000)}}));
                 s.pop_layer();
                 s.pop_layer();
               }});
  c.push_back({"gradients_and_spread",
               R"svg(<linearGradient id="a" gradientUnits="userSpaceOnUse" x1="10" y1="0" x2="30" y2="0" spreadMethod="repeat"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
<linearGradient id="b" gradientUnits="userSpaceOnUse" x1="10" y1="0" x2="30" y2="0" spreadMethod="reflect"><stop offset="0" stop-color="#ffff00"/><stop offset="1" stop-color="#008000"/></linearGradient>
<radialGradient id="r" gradientUnits="userSpaceOnUse" cx="48" cy="76" r="10" fx="48" fy="76" spreadMethod="reflect"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#800080"/></radialGradient>
<path d="M0 0H96V30H0Z" fill="url(#a)"/><path d="M0 32H96V60H0Z" fill="url(#b)"/><path d="M0 62H96V96H0Z" fill="url(#r)"/>)svg",
               [](vs::Scene& s) {
                 // The ramp covers 20 of the 96 pixels, so most of the band depends on the extend
                 // mode. At x = 35 the position is 1.25, which Repeat turns into 0.25 and Reflect
                 // into 0.75.
                 vs::Gradient a = vs::Gradient::linear({10, 0}, {30, 0}, {{0, hex(0xff0000)}, {1, hex(0x0000ff)}});
                 a.extend = vs::Extend::Repeat;
                 vs::Gradient b = vs::Gradient::linear({10, 0}, {30, 0}, {{0, hex(0xffff00)}, {1, hex(0x008000)}});
                 b.extend = vs::Extend::Reflect;
                 // The SVG puts the focus (fx, fy) on the centre, which makes it the same gradient
                 // as this centre and radius.
                 vs::Gradient r = vs::Gradient::radial({48, 76}, 10, {{0, hex(0xffffff)}, {1, hex(0x800080)}});
                 r.extend = vs::Extend::Reflect;
                 fill(s, "M0 0H96V30H0Z", a);
                 fill(s, "M0 32H96V60H0Z", b);
                 fill(s, "M0 62H96V96H0Z", r);
               }});
  c.push_back({"embedded_image",
               R"svg(<image x="20" y="30" width="8" height="8" href="data:image/png;base64,)svg" +
                   testing::png_base64(little_image(), 8, 8) + R"svg("/>)svg",
               [](vs::Scene& s) {
                 // The same bytes go into the PNG of the SVG side, so both renderers start from
                 // equal pixels. The image is placed unscaled at whole coordinates, and each of
                 // its pixels lands on one canvas pixel.
                 vs::ImageData img{vs::Blob::from_vector(little_image()), vs::ImageFormat::Rgba8,
                                   vs::ImageAlphaType::Alpha, 8, 8};
                 s.draw_image(vs::ImageBrush{img, vs::Extend::Pad, vs::Extend::Pad, vs::ImageQuality::Medium, 1.0f},
                              geo::Affine::translate(20, 30));
               }});
  c.push_back({"fill_rules",
               R"svg(<g transform="translate(-24 0) scale(0.5 1)"><path d=")svg" + std::string(kStar) +
                   R"svg(" fill="#202020" fill-rule="evenodd"/></g><g transform="translate(48 0) scale(0.5 1)"><path d=")svg" +
                   std::string(kStar) + R"svg(" fill="#202020" fill-rule="nonzero"/></g>)svg",
               [](vs::Scene& s) {
                 // The right-hand factor applies first, as in the SVG transform list: x is halved
                 // and then shifted. In the second star, x = 48 becomes 24 + 48 = 72.
                 s.fill(vs::Fill::EvenOdd, geo::Affine::translate(-24, 0) * geo::Affine::scale(0.5, 1), hex(0x202020),
                        std::nullopt, path(kStar));
                 s.fill(vs::Fill::NonZero, geo::Affine::translate(48, 0) * geo::Affine::scale(0.5, 1), hex(0x202020),
                        std::nullopt, path(kStar));
               }});
  c.push_back({"strokes_joins_caps_dashes",
               R"svg(<path d="M8 30L20 8L32 30" fill="none" stroke="#000080" stroke-width="5" stroke-linejoin="miter"/>
<path d="M38 30L50 8L62 30" fill="none" stroke="#000080" stroke-width="5" stroke-linejoin="round"/>
<path d="M68 30L80 8L92 30" fill="none" stroke="#000080" stroke-width="5" stroke-linejoin="bevel"/>
<path d="M12 44H84" stroke="#803000" stroke-width="6" stroke-linecap="butt"/>
<path d="M12 58H84" stroke="#803000" stroke-width="6" stroke-linecap="round"/>
<path d="M12 72H84" stroke="#803000" stroke-width="6" stroke-linecap="square"/>
<path d="M8 86H88" stroke="#006060" stroke-width="4" stroke-dasharray="10 6" stroke-linecap="butt"/>)svg",
               [](vs::Scene& s) {
                 // The peaks are steep but within SVG's default miter limit of 4: the half angle
                 // has a sine of 12 / 25.06, so the miter ratio is about 2.09 and the oracle keeps
                 // the sharp tip.
                 const std::pair<const char*, geo::Join> joins[] = {
                     {"M8 30L20 8L32 30", geo::Join::Miter},
                     {"M38 30L50 8L62 30", geo::Join::Round},
                     {"M68 30L80 8L92 30", geo::Join::Bevel}};
                 for (const auto& [d, j] : joins) {
                   // Butt is set explicitly because it is the SVG default and the SVG paths for
                   // the joins name no cap.
                   geo::Stroke st = geo::Stroke::of_width(5).with_caps(geo::Cap::Butt);
                   st.join = j;
                   s.stroke(st, kIdentityXf, hex(0x000080), std::nullopt, path(d));
                 }
                 // Round and square caps add half the width, 3 px, at both ends, so those lines
                 // reach from 9 to 87 while the butt line stops at 12 and 84.
                 const std::pair<const char*, geo::Cap> caps[] = {
                     {"M12 44H84", geo::Cap::Butt}, {"M12 58H84", geo::Cap::Round}, {"M12 72H84", geo::Cap::Square}};
                 for (const auto& [d, cap] : caps) {
                   s.stroke(geo::Stroke::of_width(6).with_caps(cap), kIdentityXf, hex(0x803000), std::nullopt, path(d));
                 }
                 geo::Stroke dashed = geo::Stroke::of_width(4).with_caps(geo::Cap::Butt);
                 // Ten on and six off repeat every 16 px, so the 80 px line holds five full
                 // periods. The last dash runs from 72 to 82 and the line ends in a gap.
                 dashed.dash_pattern = {10, 6};
                 s.stroke(dashed, kIdentityXf, hex(0x006060), std::nullopt, path("M8 86H88"));
               }});
  return c;
}

// An anti-aliased edge pixel: one whose 3×3 neighbourhood in the oracle's
// picture spans more than 16 levels in some channel.
bool on_edge(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
  for (int c = 0; c < 4; ++c) {
    int lo = 255, hi = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Coordinates become signed before the offset is added, since 0 - 1 would wrap in unsigned
        // arithmetic. Clamping repeats the border pixels, so nothing outside the picture is read.
        const int xx = std::clamp(int(x) + dx, 0, int(p.width) - 1), yy = std::clamp(int(y) + dy, 0, int(p.height) - 1);
        const int v = p.at(std::uint32_t(xx), std::uint32_t(yy))[c];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    // A ramp over the full 96 px changes by about 2.7 levels per pixel, or 5.3 across the
    // neighbourhood, and does not count as an edge. A step from 255 to 208 does.
    if (hi - lo > 16) return true;
  }
  return false;
}

// Each case is written to disk as SVG, converted by the child process, read back and compared with
// a render of the same scene. Differences of up to 2 levels are ignored; larger ones must lie on
// an edge and stay rare. A missing rsvg-convert fails the test and does not skip it.
TEST(Oracle, ScenesMatchRsvgConvert) {
  TempDir tmp;
  for (const SvgCase& c : cases()) {
    const auto svg_path = tmp.path() / (std::string(c.name) + ".svg");
    const auto png_path = tmp.path() / (std::string(c.name) + ".png");
    {
      // The inner scope closes the stream, which flushes the file before rsvg-convert opens it.
      std::ofstream f(svg_path);
      f << R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="96" height="96" viewBox="0 0 96 96">)svg"
        << R"svg(<rect width="96" height="96" fill="#ffffff"/>)svg" << c.svg << "</svg>";
    }
    ASSERT_TRUE(testing::run({"rsvg-convert", "-o", png_path.string(), svg_path.string()})) << "rsvg-convert failed on " << c.name;
    const auto oracle = testing::read_png(png_path);
    ASSERT_TRUE(oracle) << c.name;
    ASSERT_EQ(oracle->width, kSize);

    vs::Scene s;
    c.build(s);
    Rasterizer r;
    Pixmap ours = Pixmap::create(kSize, kSize);
    // The opaque white base colour matches the white rectangle that opens each SVG document.
    ASSERT_TRUE(r.render(s, ours, vs::Color{1, 1, 1, 1}));
    // When the variable names a directory, both pictures are kept there for viewing by eye; the
    // temporary directory is not meant to outlive the test.
    if (const char* dump = std::getenv("VECTOR_RASTER_DUMP")) {
      testing::write_png(ours, std::filesystem::path(dump) / (std::string(c.name) + ".ours.png"));
      testing::write_png(*oracle, std::filesystem::path(dump) / (std::string(c.name) + ".rsvg.png"));
    }
    int off = 0, largest = 0, largest_any = 0;
    for (std::uint32_t y = 0; y < kSize; ++y) {
      for (std::uint32_t x = 0; x < kSize; ++x) {
        int d = 0;
        // The worst of the four channels decides. Pixels (255, 0, 0, 255) and (250, 1, 0, 255)
        // differ by 5.
        for (int ch = 0; ch < 4; ++ch) d = std::max(d, std::abs(int(ours.at(x, y)[ch]) - int(oracle->at(x, y)[ch])));
        largest_any = std::max(largest_any, d);
        if (d <= 2) continue;
        ++off;
        largest = std::max(largest, d);
        // An EXPECT and not an ASSERT, so one run reports all stray pixels and still reaches the
        // remaining cases.
        EXPECT_TRUE(on_edge(*oracle, x, y)) << c.name << ": pixel " << x << ", " << y << " differs by " << d
                                            << " away from any edge";
      }
    }
    // Integer division: 9216 / 100 allows 92 pixels beyond the tolerance, edges included.
    EXPECT_LE(off, int(kSize * kSize / 100)) << c.name;
    std::printf("%-34s %3d edge pixels beyond 2 levels (%.2f %%, largest %d), largest difference %d\n", c.name,
                off, 100.0 * off / (kSize * kSize), largest, largest_any);
  }
}

// Glyph identifiers and positions of a text as hb-shape gives them for a
// font file and size. hb-shape prints whole units, so it shapes at 100 times
// the size and the positions are scaled back (0.01 px steps).
std::vector<vs::Glyph> shape(const std::string& font, const std::string& text, int size) {
  const auto out = testing::run({"hb-shape", "--font-size=" + std::to_string(size * 100), "--no-glyph-names",
                                 "--output-format=json", font, text});
  // ASSERT macros need a void function, so the failure is recorded here and an empty list is
  // returned. Callers notice it through the glyph count.
  EXPECT_TRUE(out) << "hb-shape did not run";
  std::vector<vs::Glyph> glyphs;
  if (!out) return glyphs;
  // Depends on the key order of hb-shape's JSON and on numeric glyph identifiers, which
  // --no-glyph-names provides. A record in another form is passed over silently, so a count check
  // is what reveals it.
  const std::regex item(R"svg(\{"g":(\d+),"cl":\d+,"dx":(-?[\d.]+),"dy":(-?[\d.]+),"ax":(-?[\d.]+),"ay":(-?[\d.]+)\})svg");
  float pen = 0;
  for (auto it = std::sregex_iterator(out->begin(), out->end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // `pen` stays in hundredths of a pixel until this division. The sign of dy flips because
    // HarfBuzz counts y upwards and the canvas counts it downwards.
    glyphs.push_back({std::uint32_t(std::stoul(m[1])), (pen + std::stof(m[2])) / 100.0f, -std::stof(m[3]) / 100.0f});
    // Advances after the glyph is placed, so the first one sits at 0 plus its own offset. An
    // advance of 2032 puts the next glyph at 20.32 px.
    pen += std::stof(m[4]);
  }
  return glyphs;
}

// One black glyph run of `text` shaped by hb-shape at `size` px, drawn at
// `origin` over white into a w × h pixmap.
std::optional<Pixmap> draw_text(const char* font, const std::string& text, int size, geo::Point origin,
                                std::uint32_t w, std::uint32_t h, std::size_t* glyph_count) {
  // Shaping and drawing must use the same font file, because glyph identifiers have no meaning
  // outside it. The count is stored before rendering, so it is set even when nullopt comes back.
  const std::vector<vs::Glyph> glyphs = shape(font, text, size);
  *glyph_count = glyphs.size();
  vs::Scene s;
  s.draw_glyphs(vs::FontData{testing::read_file_blob(font), 0})
      .font_size(float(size))
      .transform(geo::Affine::translate(origin.x, origin.y))
      .brush(vs::Color{0, 0, 0, 1})
      .draw(vs::Fill::NonZero, glyphs);
  Rasterizer r;
  Pixmap p = Pixmap::create(w, h);
  if (!r.render(s, p, vs::Color{1, 1, 1, 1})) return std::nullopt;
  return p;
}

// Fixed system paths: both fonts must be installed there for the glyph tests to pass.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Compares the size of the ink and not its position, since hb-view places the text by its own
// margin while ours starts at a chosen origin. One pixel of slack per dimension absorbs different
// anti-aliasing.
TEST(Oracle, GlyphInkMatchesHbView) {
  TempDir tmp;
  const auto png = tmp.path() / "sol.png";
  ASSERT_TRUE(testing::run({"hb-view", "--font-size=32", "--margin=16", "--output-format=png", "-o", png.string(),
                            kDejaVu, "Sol"}))
      << "hb-view did not run";
  const auto theirs = testing::read_png(png);
  ASSERT_TRUE(theirs);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Both pictures are measured with the same background and the same 96, or the two boxes would
  // not be comparable.
  const auto their_box = testing::ink_box(*theirs, white, 96);
  ASSERT_TRUE(their_box);

  std::size_t count = 0;
  const auto ours = draw_text(kDejaVu, "Sol", 32, {20, 60}, 160, 100, &count);
  // One glyph for each of the three letters. A count of 0 would point to the shaping step and not
  // to the rasterizer.
  ASSERT_EQ(count, 3u);
  ASSERT_TRUE(ours);
  const auto our_box = testing::ink_box(*ours, white, 96);
  ASSERT_TRUE(our_box);
  EXPECT_LE(std::abs(our_box->width() - their_box->width()), 1)
      << "ours " << our_box->width() << ", hb-view " << their_box->width();
  EXPECT_LE(std::abs(our_box->height() - their_box->height()), 1)
      << "ours " << our_box->height() << ", hb-view " << their_box->height();
}

TEST(Oracle, ColourEmojiComesOutInColour) {
  std::size_t count = 0;
  // The bytes are UTF-8 for the single code point U+1F44D, which must shape to exactly one glyph.
  const auto drawn = draw_text(kEmoji, "\xF0\x9F\x91\x8D", 32, {8, 40}, 64, 64, &count);
  ASSERT_EQ(count, 1u);
  ASSERT_TRUE(drawn);
  const Pixmap& ours = *drawn;
  int coloured = 0;
  for (std::uint32_t y = 0; y < 64; ++y) {
    // Red and blue are equal in black, white and grey, so a glyph painted with the run's black
    // brush would score nothing. A yellow such as (255, 200, 0) differs by 255 and counts as one.
    for (std::uint32_t x = 0; x < 64; ++x) coloured += std::abs(int(ours.at(x, y)[0]) - int(ours.at(x, y)[2])) > 100;
  }
  EXPECT_GE(coloured, 200);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // At size 32 the full bitmap is 32 × 128 / 109, about 37.6 px high, so a limit of 40 leaves a
  // little room for smoothing at its border.
  const auto box = testing::ink_box(ours, white, 32);
  ASSERT_TRUE(box);
  // Scaled to the requested size (the glyph's bitmap is 128/109 of the em),
  // not drawn at the font's 109 px strike.
  EXPECT_LE(box->height(), 40);
  std::printf("thumbs up: %d strongly coloured pixels, ink %d×%d\n", coloured, box->width(), box->height());
}

}  // namespace
}  // namespace platform_vector_raster
