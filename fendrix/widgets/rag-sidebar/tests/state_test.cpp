// Stepping the dock sidebar's state: defaults, resizing, the activation and
// closing rules, auto-hide, the search box and its clipboards.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fendrix_widget_rag_sidebar/state.hpp"

namespace fendrix_widget_rag_sidebar::state {
namespace {

using fendrix_entrada::Key;
using fendrix_entrada::KeyEvent;
using fendrix_entrada::Modifiers;

// Builds a search-box message for one key press. A plain key carries its character twice, as the
// key and as the text to insert; with ctrl the text is left empty, so key("a", true) reaches the
// editor as a shortcut and not as a typed letter.
RagSidebarMsg key(const std::string& ch, bool ctrl = false) {
  Modifiers m;
  m.ctrl = ctrl;
  return SearchInput{{TextInputEvent::Key{KeyEvent{Key::character(ch), ctrl ? std::nullopt : std::optional(ch), m}}}};
}

// Named keys such as End carry no text and no modifiers, so they can only move or command, not
// insert.
RagSidebarMsg named(fendrix_entrada::NamedKey k) {
  return SearchInput{{TextInputEvent::Key{KeyEvent{Key::named(k), std::nullopt, {}}}}};
}

// Goes through plain update, which takes no clipboard and no instant; tests that depend on either
// call the other entry points directly.
void run(RagSidebarState& s, const std::vector<RagSidebarMsg>& msgs) {
  for (const RagSidebarMsg& m : msgs) update(s, m);
}

TEST(RagSidebarState, NewStateDefaults) {
  const RagSidebarState s;
  EXPECT_EQ(s.width, 260.0f);
  EXPECT_TRUE(s.fixed);
  // The flags are joined in one check, so a failure says that some flag starts true but not which
  // one.
  EXPECT_FALSE(s.rail_outside || s.auto_hide || s.two_step || s.glass || s.layout_menu_open ||
               s.search_open || s.rail_shown);
  EXPECT_FALSE(s.active);
  EXPECT_FALSE(s.selected);
  EXPECT_TRUE(s.search.is_empty());
  EXPECT_TRUE(s.search_text.empty());
}

// Pins a sample of variant positions, so inserting or reordering message types before one of them
// fails here even though everything still compiles.
TEST(RagSidebarState, MessageNumbersAreDeclarationOrder) {
  EXPECT_EQ(RagSidebarMsg(Activate{3}).index(), 0u);
  EXPECT_EQ(RagSidebarMsg(ToggleFixed{}).index(), 3u);
  EXPECT_EQ(RagSidebarMsg(ResizeBy{1}).index(), 7u);
  EXPECT_EQ(RagSidebarMsg(SearchInput{}).index(), 11u);
  EXPECT_EQ(RagSidebarMsg(Leave{}).index(), 14u);
  const RagSidebarMsg a = SetSearchText{"sol"};
  const RagSidebarMsg b = a;  // copyable, owning its text
  EXPECT_EQ(std::get<SetSearchText>(b).text, "sol");
}

TEST(RagSidebarState, ResizeClampsToItsRange) {
  struct Row {
    // Starting width, change and expected width. 675 + 10 would be 685 and stops at 680, while 260
    // + 15.5 stays in range and must keep its fraction; these values are exact in a float, so
    // plain equality is enough.
    float from, by, want;
  } rows[] = {{260, -1000, 150}, {260, 1000, 680}, {675, 10, 680}, {260, 15.5f, 275.5f}};
  for (const Row& r : rows) {
    RagSidebarState s;
    s.width = r.from;
    update(s, ResizeBy{r.by});
    EXPECT_EQ(s.width, r.want) << r.from << " + " << r.by;
  }
}

// One table row: an optional preparation, the messages to send, and the state expected after the
// last of them. Intermediate states are not checked, which is why longer sequences repeat the
// shorter ones as separate rows.
struct Step {
  const char* what;
  std::function<void(RagSidebarState&)> setup;
  std::vector<RagSidebarMsg> msgs;
  std::optional<std::uint64_t> active, selected;
};

// In one-step mode an activation sets both active and selected, and repeating it clears both. In
// two-step mode the first only selects, the second opens, and the third closes but keeps the
// selection; with a drawer already open, another id switches to it at once.
TEST(RagSidebarState, ActivationAndClosingRules) {
  auto two_step = [](RagSidebarState& s) { s.two_step = true; };
  // Leaves active empty on purpose: entering the rail has to reopen the drawer from selected
  // alone.
  auto hidden_with_3 = [](RagSidebarState& s) {
    s.auto_hide = true;
    s.selected = 3;
  };
  // Sets active without selected, so the rows using it also show that leaving does not fill in a
  // selection.
  auto floating_open_3 = [](RagSidebarState& s) {
    s.fixed = false;
    s.active = 3;
  };
  // An open search holds the drawer: the same two messages that close it in the rows without
  // search must leave active at 3.
  auto floating_open_3_searching = [](RagSidebarState& s) {
    s.fixed = false;
    s.active = 3;
    s.search_open = true;
  };
  const Step rows[] = {
      {"one-step: 3", {}, {Activate{3}}, 3, 3},
      {"one-step: 3, 3", {}, {Activate{3}, Activate{3}}, std::nullopt, std::nullopt},
      {"one-step: 3, 4", {}, {Activate{3}, Activate{4}}, 4, 4},
      {"two-step: 3", two_step, {Activate{3}}, std::nullopt, 3},
      {"two-step: 3, 3", two_step, {Activate{3}, Activate{3}}, 3, 3},
      {"two-step: 3, 3, 3", two_step, {Activate{3}, Activate{3}, Activate{3}}, std::nullopt, 3},
      {"two-step: 4 while 3 open", two_step, {Activate{3}, Activate{3}, Activate{4}}, 4, 4},
      {"two-step: 3 then 4 closed", two_step, {Activate{3}, Activate{4}}, std::nullopt, 4},
      {"auto-hide on closes", [](RagSidebarState& s) { s.active = 2; }, {SetAutoHide{true}}, std::nullopt,
       std::nullopt},
      {"hidden, 3 selected: enter", hidden_with_3, {RailHover{true}}, 3, 3},
      {"hidden, 3 selected: enter, leave", hidden_with_3, {RailHover{true}, RailHover{false}}, std::nullopt, 3},
      {"hidden, searching: enter, leave",
       [](RagSidebarState& s) {
         s.auto_hide = true;
         s.selected = 3;
         s.search_open = true;
       },
       {RailHover{true}, RailHover{false}}, 3, 3},
      {"not fixed: hover does not reopen",
       [](RagSidebarState& s) {
         // Differs from hidden_with_3 only in fixed, which isolates that flag as the reason the
         // hover opens nothing.
         s.fixed = false;
         s.auto_hide = true;
         s.selected = 3;
       },
       {RailHover{true}}, std::nullopt, 3},
      {"floating: pointer leaves", floating_open_3, {RailHover{false}}, std::nullopt, std::nullopt},
      {"floating: Leave", floating_open_3, {Leave{}}, std::nullopt, std::nullopt},
      {"floating, searching: pointer leaves", floating_open_3_searching, {RailHover{false}}, 3, std::nullopt},
      {"floating, searching: Leave", floating_open_3_searching, {Leave{}}, 3, std::nullopt},
      {"fixed: pointer leaves", [](RagSidebarState& s) { s.active = 3; }, {RailHover{false}, Leave{}}, 3,
       std::nullopt},
  };
  for (const Step& r : rows) {
    // A fresh state per row keeps rows independent, so they can be reordered or removed freely.
    RagSidebarState s;
    // Rows with {} hold an empty std::function, and calling one throws std::bad_function_call.
    if (r.setup) r.setup(s);
    run(s, r.msgs);
    EXPECT_EQ(s.active, r.active) << r.what;
    EXPECT_EQ(s.selected, r.selected) << r.what;
  }
}

// One state runs through the whole test, so each block starts from what the previous one left.
TEST(RagSidebarState, RailAndPopupFlags) {
  RagSidebarState s;
  update(s, Activate{1});
  EXPECT_TRUE(s.rail_shown);
  update(s, SetAutoHide{true});
  EXPECT_FALSE(s.rail_shown);
  EXPECT_FALSE(s.active);
  update(s, SetAutoHide{false});
  EXPECT_TRUE(s.rail_shown);
  EXPECT_FALSE(s.active) << "showing the rail opens no drawer";

  // The checks come after all three messages: the drawer opened by Activate survives Leave, while
  // the menu and the rail do not.
  update(s, ToggleLayoutMenu{});
  update(s, Activate{2});
  update(s, Leave{});
  EXPECT_EQ(s.active, 2u) << "fixed without auto-hide stays open";
  EXPECT_FALSE(s.layout_menu_open);
  EXPECT_FALSE(s.rail_shown);

  // Order matters for fixed: SetFixed{false} and then ToggleFixed ends true, whereas the reverse
  // order would end false.
  run(s, {SetRailOutside{true}, SetFixed{false}, SetTwoStep{true}, SetGlass{true}, ToggleFixed{}});
  EXPECT_TRUE(s.rail_outside && s.two_step && s.glass && s.fixed);
}

TEST(RagSidebarState, SearchBox) {
  RagSidebarState s;
  // Both search_text and the editor's own text are checked after typing, because the two copies
  // must stay in step.
  run(s, {SetSearchOpen{true}, key("s"), key("o"), key("l")});
  EXPECT_EQ(s.search_text, "sol");
  EXPECT_EQ(s.search.text(), "sol");
  update(s, SetSearchOpen{false});
  EXPECT_FALSE(s.search_open);
  EXPECT_EQ(s.search_text, "sol") << "closing keeps the text";
  // ClearSearch does two things at once: it empties the text and closes the box that was just
  // reopened.
  run(s, {SetSearchOpen{true}, ClearSearch{}});
  EXPECT_FALSE(s.search_open);
  EXPECT_TRUE(s.search_text.empty());
  EXPECT_TRUE(s.search.is_empty());

  update(s, SetSearchText{"luna"});
  EXPECT_EQ(s.search_text, "luna");
  // The caret at the end, no history: typing appends, undo has nothing.
  run(s, {key("r"), key("z", true), key("z", true)});
  // The first undo turns "lunar" back into "luna" and the second finds nothing. Had SetSearchText
  // left an undo step, the second would have gone past "luna".
  EXPECT_EQ(s.search_text, "luna");
}

TEST(RagSidebarState, ClipboardsOfTheEntryPoints) {
  // Types "sol", selects all and copies. End then drops the selection and puts the caret last, so
  // a paste appends; without it the paste would replace the selection and give "sol" again, hiding
  // whether it worked.
  const std::vector<RagSidebarMsg> copy_then_paste = {
      key("s"), key("o"), key("l"), key("a", true), key("c", true),
      named(fendrix_entrada::NamedKey::End), key("v", true)};
  RagSidebarState through_update;
  run(through_update, copy_then_paste);
  EXPECT_EQ(through_update.search_text, "sol") << "paste through update inserts nothing";

  RagSidebarState with_clipboard;
  // Declared outside the loop because the copy and the later paste are separate calls that must
  // share one clipboard.
  fendrix_widget_text_editor_core::clipboard::MemClipboard cb;
  for (const RagSidebarMsg& m : copy_then_paste) update_con_portapapeles(with_clipboard, m, cb);
  EXPECT_EQ(with_clipboard.search_text, "solsol");
  EXPECT_EQ(cb.get(), "sol");
}

TEST(RagSidebarState, WithoutAnInstantOnlyKeysAndInputMethodApply) {
  RagSidebarState s;
  fendrix_widget_text_editor_core::clipboard::MemClipboard cb;
  update_en(s, SetSearchText{"abc"}, cb, std::nullopt);
  // Had this press been applied, the caret would sit before "abc" and the next key would give
  // "xabc".
  update_en(s, SearchInput{{TextInputEvent::PointerDown{0.0f, 0.0f}}}, cb, std::nullopt);
  update_en(s, key("x"), cb, std::nullopt);
  EXPECT_EQ(s.search_text, "abcx") << "the press moved no caret; the key was applied";
  update_en(s, SearchInput{{TextInputEvent::Ime{fendrix_entrada::ImeEvent{fendrix_entrada::ImeEvent::Commit{"y"}}}}},
            cb, std::nullopt);
  EXPECT_EQ(s.search_text, "abcxy");
  // With an instant the press places the caret at the start.
  update_en(s, SearchInput{{TextInputEvent::PointerDown{0.0f, 0.0f}}}, cb, std::chrono::steady_clock::now());
  // The earlier text was "abcxy"; the w lands in front only because the timed press just moved the
  // caret from the end.
  update_en(s, key("w"), cb, std::chrono::steady_clock::now());
  EXPECT_EQ(s.search_text, "wabcxy");
}

}  // namespace
}  // namespace fendrix_widget_rag_sidebar::state
