// The editor state's highlight cache, replace operations and sticky lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_keys.hpp"
#include "fendrix_widget_text_editor/state.hpp"

namespace {

using fendrix_widget_text_editor::state::EditorState;
using fendrix_widget_text_editor::state::Language;
using fendrix_widget_text_editor_core::find::FindQuery;
namespace hl = fendrix_widget_text_editor_core::highlight;

// Counts highlight computations for as long as it lives. The hook keeps a pointer to this object,
// so the destructor has to clear it before the counter goes away.
struct HookCount {
  HookCount() {
    hl::set_highlight_hook([this](Language) { ++calls; });
  }
  ~HookCount() { hl::set_highlight_hook(nullptr); }
  int calls = 0;
};

TEST(EditorHighlightCache, ComputedOncePerGenerationAndLanguage) {
  HookCount hook;
  EditorState s;
  s.set_text("a = 1\nb");
  const auto first = s.highlighted_spans(Language::Python);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(s.highlighted_spans(Language::Python), first);
  EXPECT_EQ(hook.calls, 1);
  s.highlighted_spans(Language::Ruby);
  EXPECT_EQ(hook.calls, 2);
  // The cache has room for one language: the Ruby result has replaced the Python one, although the
  // text did not change.
  ASSERT_TRUE(s.highlight_cache);
  EXPECT_EQ(s.highlight_cache->language, Language::Ruby);

  // The pending edits are handed over on a recomputation, and only then.
  s.apply_key(editor_keys::typed("x"));
  EXPECT_EQ(s.pending_edits.size(), 1u);
  // Plain text answers empty without reaching the hook, and the edit stays queued for the next
  // real computation.
  EXPECT_TRUE(s.highlighted_spans(Language::Text).empty());
  EXPECT_EQ(s.pending_edits.size(), 1u);
  EXPECT_EQ(hook.calls, 2);
  s.highlighted_spans(Language::Ruby);
  EXPECT_TRUE(s.pending_edits.empty());
  EXPECT_EQ(hook.calls, 3);
}

TEST(EditorReplace, EmptyNeedleNextAndAll) {
  EditorState s;
  s.set_text("ab ab ab\nab ab");
  const std::uint64_t g = s.generation;
  EXPECT_FALSE(s.reemplazar_siguiente(FindQuery{"", false}, "x"));
  EXPECT_EQ(s.reemplazar_todo(FindQuery{"", false}, "x"), 0u);
  EXPECT_EQ(s.generation, g);
  EXPECT_TRUE(s.undo.undo_stack().empty());

  // The false flag ignores case, so "AB" matches all five "ab". The whole replacement is one undo
  // record, one pending edit and one generation, which is why a single Ctrl+Z restores both lines.
  EXPECT_EQ(s.reemplazar_todo(FindQuery{"AB", false}, "xyz"), 5u);
  EXPECT_EQ(s.text(), "xyz xyz xyz\nxyz xyz");
  EXPECT_EQ(s.generation, g + 1);
  EXPECT_EQ(s.undo.undo_stack().size(), 1u);
  EXPECT_EQ(s.pending_edits.size(), 1u);
  s.apply_key(editor_keys::ctrl("z"));
  EXPECT_EQ(s.text(), "ab ab ab\nab ab");

  s.cursor = {};
  EXPECT_TRUE(s.reemplazar_siguiente(FindQuery{"ab", true}, "Q"));
  EXPECT_EQ(s.text(), "Q ab ab\nab ab");
}

TEST(EditorSticky, InnermostHeaders) {
  EditorState s;
  s.set_text("fn a\n  if b\n    loop\n      x\ny");
  EXPECT_EQ(s.lineas_pegajosas(3, 10), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(s.lineas_pegajosas(3, 1), (std::vector<std::size_t>{2}));
  EXPECT_TRUE(s.lineas_pegajosas(3, 0).empty());
  EXPECT_TRUE(s.lineas_pegajosas(4, 5).empty());
}

}  // namespace
