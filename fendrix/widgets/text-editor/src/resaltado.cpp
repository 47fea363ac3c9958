// The editor state's highlighting cache, recorded external edits, replace and
// sticky header lines.

#include "fendrix_widget_text_editor/state.hpp"

namespace fendrix_widget_text_editor::state {

namespace {

namespace hl = fendrix_widget_text_editor_core::highlight;
namespace find = fendrix_widget_text_editor_core::find;

constexpr std::size_t kStickyLookBack = 2000;

}  // namespace

// Answers from the cache while generation and language both match. Pending edits are left queued
// on a hit and consumed on a miss.
std::vector<std::vector<Span>> EditorState::highlighted_spans(Language language) const {
  if (language == Language::Text) return {};
  if (highlight_cache && highlight_cache->generation == generation && highlight_cache->language == language) {
    return highlight_cache->spans;
  }
  // Emptying the queue here ensures each edit is applied once. The edits must go in before
  // highlight runs, so that cached parse state is adjusted to the new text first.
  const std::vector<InputEdit> edits = std::exchange(pending_edits, {});
  hl::apply_pending_edits(language, edits, owner());
  std::vector<std::vector<Span>> spans = hl::Highlighter{language}.highlight(buffer.text(), owner());
  highlight_cache = HighlightCache{spans, generation, language};
  return spans;
}

// Expects a delta already made in the buffer. Raising generation is what makes the cached spans
// and the wrap map stale.
void EditorState::registrar_edicion(const EditDelta& delta) {
  record_input_edit(delta);
  undo.push(delta);
  ++generation;
}

bool EditorState::reemplazar_siguiente(const find::FindQuery& q, std::string_view replacement) {
  if (q.needle.empty()) return false;
  const std::optional<EditDelta> d = find::replace_next(buffer, q, cursor, replacement);
  if (!d) return false;
  registrar_edicion(*d);
  return true;
}

std::size_t EditorState::reemplazar_todo(const find::FindQuery& q, std::string_view replacement) {
  if (q.needle.empty()) return 0;
  const auto r = find::replace_all(buffer, q, cursor, replacement);
  if (!r) return 0;
  // All replacements arrive as one delta, so they are recorded as a single edit; the count is
  // returned separately.
  registrar_edicion(r->first);
  dedupe_cursors();
  return r->second;
}

std::vector<std::size_t> EditorState::lineas_pegajosas(std::size_t line, std::size_t n) const {
  if (n == 0) return {};
  std::vector<std::size_t> chain = fendrix_widget_text_editor_core::plegado::cadena_de_bloques(line, kStickyLookBack, fuente());
  // Drops entries from the front: a chain of 2, 8, 15 with n = 2 becomes 8, 15.
  if (chain.size() > n) chain.erase(chain.begin(), chain.end() - static_cast<std::ptrdiff_t>(n));
  return chain;
}

}  // namespace fendrix_widget_text_editor::state
