// Four fields mounted, laid out, painted and rasterised as a new user of the
// widget would: empty with its placeholder, focused with text and caret,
// masked, and a selection running past the box. The picture is written as
// PNG into a directory of the test's own and removed.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fendrix_compositor/accesible.hpp"
#include "fendrix_compositor/render/medicion_texto.hpp"
#include "fendrix_compositor/render/montaje.hpp"
#include "fendrix_compositor/render/rango.hpp"
#include "fendrix_layout/layout_tree.hpp"
#include "fendrix_text/typesetter.hpp"
#include "fendrix_widget_text_input/view.hpp"
#include "platform_vector_raster/rasterizer.hpp"

namespace {

namespace ti = fendrix_widget_text_input;
namespace fc = fendrix_compositor;
namespace vs = platform_vector_scene;
namespace vr = platform_vector_raster;

constexpr std::uint32_t kW = 320, kH = 200;

bool write_png(const vr::Pixmap& p, const std::filesystem::path& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const auto v = p.at(x, y);
      row[x] = (std::uint32_t(v[3]) << 24) | (std::uint32_t(v[0]) << 16) | (std::uint32_t(v[1]) << 8) | v[2];
    }
  }
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

TEST(TextFieldScreen, FourFieldsInOneScene) {
  ti::TextInputState empty, focused, masked, selected;
  focused.set_text("hola");
  masked = ti::TextInputState::masked();
  masked.set_text("secreto");
  selected.set_text("una selección que no cabe en la caja del campo de texto");
  selected.select_all();
  const ti::TextInputPalette palette;
  const auto to_msg = [](ti::TextInputEvent) { return 0; };

  fc::View<int> root;
  root.style.size = {fendrix_layout::Dimension::length(kW), fendrix_layout::Dimension::length(kH)};
  root.style.flex_direction = fendrix_layout::FlexDirection::Column;
  root.style.padding = fendrix_layout::Edges<fendrix_layout::LengthPercentage>::all(fendrix_layout::LengthPercentage::length(10));
  root.style.gap = {fendrix_layout::LengthPercentage::length(0), fendrix_layout::LengthPercentage::length(12)};
  root.background = vs::Color::rgba8(236, 238, 242);
  root.children.push_back(ti::text_input_view_full<int>(empty, "Nombre", false, palette, to_msg));
  root.children.push_back(ti::text_input_view_full<int>(focused, "Ciudad", true, palette, to_msg));
  root.children.push_back(ti::text_input_view_full<int>(masked, "Clave", false, palette, to_msg));
  root.children.push_back(ti::text_input_view_full<int>(selected, "", true, palette, to_msg));

  fendrix_text::Typesetter ts;
  fendrix_layout::LayoutTree tree;
  auto m = fc::render::montaje::mount(tree, std::move(root));
  fc::render::medicion::LeafMeasure<int> measure(m, ts, true);
  const fendrix_layout::ComputedLayout layout =
      *tree.compute_with_measure_reciclando(m.root, float(kW), float(kH), measure, fendrix_layout::ComputedLayout{});
  vs::Scene scene;
  fc::render::rango::paint_range(scene, m, layout, ts, std::nullopt, std::nullopt, 0, m.nodes.size(),
                                 platform_geometry::Affine::identity());
  // The over layer: the selection and caret painters.
  for (const auto& n : m.nodes) {
    if (const auto& over = n.rare().over_painter) {
      const auto r = *layout.get(n.layout_node);
      (*over)(scene, ts, fc::PaintRect{r.x, r.y, r.w, r.h});
    }
  }
  vr::Pixmap pixmap = vr::Pixmap::create(kW, kH);
  ASSERT_TRUE(vr::Rasterizer{}.render(scene, pixmap, vs::Color{1, 1, 1, 1}));
  // Written into a directory of this run's own, removed afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "campos-de-texto-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const auto png = std::filesystem::path(dir) / "campos-de-texto.png";
  EXPECT_TRUE(write_png(pixmap, png)) << png;
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  std::filesystem::remove_all(dir);

  const auto rgb = [&](std::uint32_t x, std::uint32_t y) {
    const auto v = pixmap.at(x, y);
    return std::array<int, 3>{v[0], v[1], v[2]};
  };
  // Fields at y = 10, 56, 102, 148, each 34 high, from x = 10.
  EXPECT_EQ(rgb(10, 10 + 17), (std::array<int, 3>{46, 54, 70}));  // the unfocused ring, 1 px
  EXPECT_NE(rgb(11, 10 + 17), (std::array<int, 3>{46, 54, 70}));
  EXPECT_EQ(rgb(10, 56 + 17), (std::array<int, 3>{110, 140, 220}));  // the focused ring, 2 px
  EXPECT_EQ(rgb(11, 56 + 17), (std::array<int, 3>{110, 140, 220}));
  EXPECT_NE(rgb(12, 56 + 17), (std::array<int, 3>{110, 140, 220}));
  // The caret after "hola": the inner box starts at 12, the text 10 px further in.
  const float caret = 12.0f + 10.0f + ti::ancho_con_ts(ts, "hola");
  const auto c = rgb(static_cast<std::uint32_t>(std::ceil(caret)), 56 + 17);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], (std::array<int, 3>{214, 222, 232})[k], 1) << k;
  EXPECT_EQ(selected.ancho_caja->load(), 296.0f);  // written by the painter

  // What the accessibility tree shows: the root's four children are the fields.
  const std::vector<std::size_t> fields = fc::accesible::direct_children(m.nodes, 0);
  ASSERT_EQ(fields.size(), 4u);
  struct Seen {
    std::string value, description;
    bool focused;
  };
  const std::vector<Seen> want = {{"", "Nombre", false}, {"hola", "", true}, {"", "", false},
                                  {selected.text(), "", true}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& sem = *m.nodes[fields[i]].semantics;
    EXPECT_EQ(sem.role, fc::Role::TextInput) << i;
    EXPECT_EQ(*sem.value, want[i].value) << i;
    EXPECT_EQ(*sem.description, want[i].description) << i;
    EXPECT_EQ(fc::semantics::exported_flag(sem.focused), want[i].focused) << i;
    EXPECT_TRUE(fc::accesible::click_target(m.nodes, fields[i])) << i;
  }
}

}  // namespace
