/*
 * Checks what an application type must provide and what happens when it leaves out the optional
 * members. The static assertions settle the required part at compile time, and the test calls the
 * free functions in app to see their fallbacks.
 */
#include "fendrix_ui/app.hpp"

#include <gtest/gtest.h>

namespace fendrix_ui {
namespace {

using fendrix_compositor::View;

struct Minima {
  using Model = int;
  using Msg = int;
  Model init(Handle<Msg>&) { return 0; }
  Model update(Model m, Msg msg, Handle<Msg>&) { return m + msg; }
  View<Msg> view(const Model&) const { return {}; }
  std::optional<View<Msg>> view_overlay(const Model&) const { return std::nullopt; }
  std::optional<Msg> on_key(const Model&, const fendrix_entrada::KeyEvent&) const { return 1; }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float w, float) const { return static_cast<int>(w); }
};

// Inherits the required members and adds two optional ones, so a difference in results comes from
// those two.
struct ConOpcionales : Minima {
  View<Msg> view_secondary(const Model&) const { return View<Msg>{}.with_text("2ª", 12, {}); }
  std::string dormir(const Model& m) const { return std::to_string(m); }
};

// Lacks update, the views and the input handlers as well as on_resize, so the concept has several
// reasons to reject it.
struct SinResize {
  using Model = int;
  using Msg = int;
  Model init(Handle<Msg>&) { return 0; }
};

static_assert(App<Minima>);
static_assert(App<ConOpcionales>);
static_assert(!App<SinResize>);

TEST(App, OptionalMembersFallBackToTheirDefaults) {
  Minima a;
  const View<int> v = app::view_secondary(a, 0);
  EXPECT_TRUE(v.children.empty());
  EXPECT_FALSE(v.text.has_value());
  EXPECT_EQ(app::on_file_drop(a, 0, "/tmp/x"), std::nullopt);
  // Without the member the answer is an empty string; with it, model 5 gives "5".
  EXPECT_EQ(app::dormir(a, 5), "");

  ConOpcionales b;
  EXPECT_EQ(app::view_secondary(b, 0).text->text, "2ª");
  EXPECT_EQ(app::dormir(b, 5), "5");
}

}  // namespace
}  // namespace fendrix_ui
