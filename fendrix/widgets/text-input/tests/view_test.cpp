// The text field's view: its nodes, handlers, accessibility and painters on
// a recording scene.

#include "fendrix_widget_text_input/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fendrix_text/typesetter.hpp"
#include "platform_vector_scene/decoder.hpp"
#include "platform_vector_scene/scene.hpp"

namespace {

namespace ti = fendrix_widget_text_input;
namespace fc = fendrix_compositor;
namespace vs = platform_vector_scene;
using ti::TextInputEvent;

// Checks the view built for a text field without a window or event loop. field wraps each event in
// a Msg, so a test can call a node's stored handler directly and look at the event that comes out.
// Painters run on a recording scene, and fills decodes what they drew. The nodes are nested as
// ring, inner box and text, and the tests reach them by child index.
struct Msg {
  int tag = 0;
  std::optional<TextInputEvent> evento;
};
using View = fc::View<Msg>;

// Tag 1 marks a message made from an event, as opposed to the fixed message used further down.
View field(const ti::TextInputState& s, bool focused, const ti::TextInputPalette& p = {}) {
  return ti::text_input_view_full<Msg>(s, "Buscar…", focused, p, [](TextInputEvent e) { return Msg{1, e}; });
}

TEST(TextFieldView, NodesByFocus) {
  ti::TextInputState s;
  const ti::TextInputPalette p;
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    const View v = field(s, focused);
    // The ring is the outer node's background showing through its padding, so a wider padding is a
    // thicker ring.
    const float ring = focused ? 2.0f : 1.0f;
    EXPECT_EQ(v.style.size.height, fendrix_layout::Dimension::length(34.0f));
    EXPECT_EQ(v.style.padding.left, fendrix_layout::LengthPercentage::length(ring));
    EXPECT_EQ(v.background, focused ? p.border_focus : p.border);
    EXPECT_EQ(v.corner_radius, 8.0);
    ASSERT_EQ(v.children.size(), 1u);
    const View& inner = v.children[0];
    EXPECT_EQ(inner.background, focused ? p.bg_focus : p.bg);
    EXPECT_EQ(inner.corner_radius, 7.0);
    EXPECT_EQ(inner.style.padding.left, fendrix_layout::LengthPercentage::length(10.0f));
    EXPECT_EQ(inner.style.padding.top, fendrix_layout::LengthPercentage::length(0.0f));
    EXPECT_EQ(inner.style.align_items, fendrix_layout::AlignItems::Center);
    EXPECT_TRUE(inner.painter);
    // Selection and caret are painted only for a focused field.
    EXPECT_EQ(static_cast<bool>(inner.rare_or_default().over_painter), focused);
    ASSERT_EQ(inner.children.size(), 1u);
    const fc::TextSpec& t = *inner.children[0].text;
    // Focus does not hide the placeholder; only text does.
    EXPECT_EQ(t.text, "Buscar…");
    EXPECT_EQ(t.size, 13.0f);
    EXPECT_EQ(t.color, p.placeholder);
    const fc::Shadow shadow = *v.rare_or_default().shadow;
    // Focus multiplies the palette's blur of 4 by 1.5, and raises the shadow alpha from 44 to 44 +
    // 16 = 60.
    EXPECT_EQ(shadow.blur, focused ? 6.0 : 4.0);
    EXPECT_FLOAT_EQ(shadow.color.a, (focused ? 60.0f : 44.0f) / 255.0f);
    EXPECT_EQ(shadow.offset, (std::array<double, 2>{0.0, 1.5}));
    EXPECT_EQ(shadow.spread, -1.0);
    EXPECT_EQ(v.rare_or_default().cursor, fc::Cursor::Text);
    // Accessibility: the role, an empty value, the placeholder as description, the focus flag.
    EXPECT_EQ(v.semantics->role, fc::Role::TextInput);
    EXPECT_EQ(*v.semantics->value, "");
    EXPECT_EQ(*v.semantics->description, "Buscar…");
    EXPECT_EQ(v.semantics->focused.value_or(false), focused);
  }
  ti::TextInputPalette flat;
  // Turning glass off removes both the shadow and the sheen painter.
  flat.glass = false;
  const View v = field(s, false, flat);
  EXPECT_FALSE(v.rare_or_default().shadow);
  EXPECT_FALSE(v.children[0].painter);
  // The focused background is slightly lighter, so its sheen is slightly weaker.
  EXPECT_NEAR(ti::alfa_vidrio(p.bg), 0.15226f, 1e-5f);
  EXPECT_NEAR(ti::alfa_vidrio(p.bg_focus), 0.14996f, 1e-5f);
}

TEST(TextFieldView, TextScrollMaskAndHandlers) {
  ti::TextInputState s = ti::TextInputState::masked();
  s.set_text("clave");
  View v = field(s, true);
  EXPECT_EQ(v.children[0].children[0].text->text, "•••••");
  // The value stays empty so the masked text is not exposed, and the description is empty because
  // the placeholder is not showing.
  EXPECT_EQ(*v.semantics->value, "");
  EXPECT_EQ(*v.semantics->description, "");

  ti::TextInputState wide;
  wide.set_text(std::string(200, 'w'));
  // Set by hand because nothing has been painted; without a width the scroll would be 0.
  wide.fijar_ancho_caja(100.0f);
  const View w = field(wide, true);
  const auto& xf = w.children[0].children[0].rare_or_default().transform;
  ASSERT_TRUE(xf);
  // Coefficient 4 is the horizontal translation, and a negative one moves the text left. An
  // unfocused field gets no scroll, hence no transform.
  EXPECT_LT(xf->coeffs()[4], 0.0);
  EXPECT_FALSE(field(wide, false).children[0].children[0].rare_or_default().transform);

  // A reference into v, which must outlive the handler calls below.
  const auto& r = v.rare_or_default();
  const Msg down = *(*r.on_click_at)(12.0f, 5.0f, 100.0f, 34.0f);
  ASSERT_TRUE(down.evento);
  EXPECT_EQ(std::get<TextInputEvent::PointerDown>(down.evento->valor).x, 12.0f);
  // The handler takes the deltas before the position, while the event stores the position first,
  // so a mix-up would show here.
  const Msg drag = *(*r.draggable_at)(fc::DragPhase::Move, 3.0f, 4.0f, 20.0f, 6.0f);
  const auto& d = std::get<TextInputEvent::PointerDrag>(drag.evento->valor);
  EXPECT_EQ(d.x, 20.0f);
  EXPECT_EQ(d.dx, 3.0f);
  EXPECT_TRUE(std::holds_alternative<TextInputEvent::PointerUp>((*r.draggable_at)(fc::DragPhase::Release, 0, 0, 0, 0)->evento->valor));
  // The secondary click passes its coordinates on unchanged.
  const Msg right = *(*r.on_right_click_screen)(300.0f, 200.0f, 100.0f, 34.0f);
  EXPECT_EQ(std::get<TextInputEvent::SecondaryClick>(right.evento->valor).y, 200.0f);

  // A sink that holds a ready message sets on_click and leaves the positional handler empty, so no
  // event is attached.
  const View plain = ti::build_input<Msg>(s, "", false, {}, ti::InputSink<Msg>{ti::InputSink<Msg>::Message{Msg{7, {}}}}, true);
  ASSERT_TRUE(plain.on_click);
  EXPECT_EQ(plain.on_click->tag, 7);
  EXPECT_FALSE(plain.on_click->evento);
  EXPECT_FALSE(plain.rare_or_default().on_click_at);
}

// Keeps the fills in drawing order and drops other commands.
std::vector<vs::Command> fills(const vs::Scene& scene) {
  std::vector<vs::Command> out;
  for (vs::Command& c : vs::decode(scene.encoding())) {
    if (c.kind == vs::CommandKind::Fill) out.push_back(std::move(c));
  }
  return out;
}

TEST(TextFieldView, SelectionAndCaretPainter) {
  fendrix_text::Typesetter ts;
  ti::TextInputState s;
  const ti::TextInputPalette p;
  // The lambda returns by value, so the painter is a copy that outlives the temporary view it came
  // from.
  const auto painter = [&](const ti::TextInputState& st, const ti::TextInputPalette& pal = {}) {
    return *field(st, true, pal).children[0].rare_or_default().over_painter;
  };
  vs::Scene empty_scene;
  painter(s)(empty_scene, ts, {20.0f, 30.0f, 200.0f, 30.0f});
  // The painter's copy shares ancho_caja with the state, so the width it is given shows up here.
  EXPECT_EQ(s.ancho_caja->load(), 200.0f);
  std::vector<vs::Command> f = fills(empty_scene);
  ASSERT_EQ(f.size(), 1u);  // the caret only
  // The box starts at 20 and the inset adds 10.
  EXPECT_DOUBLE_EQ(f[0].path.bounding_box().x0, 30.0);  // 10 px in
  EXPECT_DOUBLE_EQ(f[0].path.bounding_box().width(), 1.5);
  EXPECT_DOUBLE_EQ(f[0].path.bounding_box().height(), 16.0);
  EXPECT_EQ(std::get<vs::Color>(*f[0].brush), p.caret);

  ti::TextInputState wide;
  wide.set_text(std::string(80, 'm'));
  wide.select_all();
  ti::TextInputPalette no_caret;
  no_caret.show_caret = false;
  vs::Scene band;
  painter(wide, no_caret)(band, ts, {0.0f, 0.0f, 120.0f, 34.0f});
  f = fills(band);
  ASSERT_EQ(f.size(), 1u);  // the band, no caret
  // The 80 letters are far wider than the box, so the band is cut to the text area, from 10 to 120
  // - 10 = 110.
  EXPECT_GE(f[0].path.bounding_box().x0, 10.0);
  EXPECT_LE(f[0].path.bounding_box().x1, 110.0);
  EXPECT_FLOAT_EQ(std::get<vs::Color>(*f[0].brush).a, 0.4f);

  vs::Scene narrow;
  // 15 px is less than the two insets of 10, so nothing is drawn, yet the width is still stored.
  painter(wide)(narrow, ts, {0.0f, 0.0f, 15.0f, 34.0f});
  EXPECT_TRUE(fills(narrow).empty());
  EXPECT_EQ(wide.ancho_caja->load(), 15.0f);
}

}  // namespace
