/*
 * Applies one message at a time to a RagSidebarState, in place. update lends a clipboard that
 * lasts for the call and goes on to update_con_portapapeles, which adds the steady clock's time
 * and calls update_en, where std::visit picks the branch for the message's type. s.active is the
 * open drawer, s.selected can keep a tooth marked after its drawer closes, and search_text mirrors
 * the text held by the search editor.
 */
#include "fendrix_widget_rag_sidebar/state.hpp"

#include <algorithm>
#include <chrono>
#include <type_traits>

namespace fendrix_widget_rag_sidebar::state {

namespace {

constexpr float kMinWidth = 150.0f;
constexpr float kMaxWidth = 680.0f;

// Without two_step, a click opens id and a second click closes it and drops the mark. With
// two_step and nothing open or marked, Activate{3} first marks 3, the next opens it, and a third
// closes it but leaves 3 marked, so a fourth opens it at once. While another drawer is open, one
// click switches.
void activate(RagSidebarState& s, std::uint64_t id) {
  const bool open = s.active == id;
  if (!s.two_step) {
    if (open) {
      s.active.reset();
      s.selected.reset();
    } else {
      s.active = id;
      s.selected = id;
    }
    return;
  }
  if (open) {
    s.active.reset();
    s.selected = id;
  } else if (s.active) {
    s.active = id;
    s.selected = id;
  } else if (s.selected == id) {
    s.active = id;
  } else {
    s.selected = id;
  }
}

// The pointer left: a floating or auto-hidden drawer closes unless the
// search box is open.
void pointer_left(RagSidebarState& s) {
  if ((!s.fixed || s.auto_hide) && !s.search_open) s.active.reset();
}

void search_event(RagSidebarState& s, const TextInputEvent& ev,
                  fendrix_widget_text_editor_core::clipboard::Clipboard& cb,
                  std::optional<Instant> now) {
  // Without a time, just key and IME events are applied; other kinds leave the editor as it was.
  if (now) {
    s.search.handle_at(ev, cb, *now);
  } else if (const auto* k = std::get_if<TextInputEvent::Key>(&ev.valor)) {
    s.search.apply_key_with_clipboard(k->evento, cb);
  } else if (const auto* i = std::get_if<TextInputEvent::Ime>(&ev.valor)) {
    s.search.apply_ime(i->evento);
  }
  // Copied back after either path, so the mirror follows whatever the event did.
  s.search_text = s.search.text();
}

}  // namespace

void update_en(RagSidebarState& s, const RagSidebarMsg& msg,
               fendrix_widget_text_editor_core::clipboard::Clipboard& clipboard,
               std::optional<Instant> now) {
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Activate>) {
          s.rail_shown = true;
          activate(s, m.id);
        } else if constexpr (std::is_same_v<T, SetRailOutside>) {
          s.rail_outside = m.value;
        } else if constexpr (std::is_same_v<T, SetFixed>) {
          s.fixed = m.value;
        } else if constexpr (std::is_same_v<T, ToggleFixed>) {
          s.fixed = !s.fixed;
        } else if constexpr (std::is_same_v<T, SetAutoHide>) {
          s.auto_hide = m.value;
          if (m.value) {
            // Closes the drawer even while the search is open, but keeps selected, which RailHover
            // needs to reopen it.
            s.active.reset();
            s.rail_shown = false;
          } else {
            s.rail_shown = true;
          }
        } else if constexpr (std::is_same_v<T, SetTwoStep>) {
          s.two_step = m.value;
        } else if constexpr (std::is_same_v<T, SetGlass>) {
          s.glass = m.value;
        } else if constexpr (std::is_same_v<T, ResizeBy>) {
          float w = s.width + m.delta;
          // From a width of 200, a delta of -100 gives 100, which is stored as 150.
          if (w < kMinWidth) w = kMinWidth;
          if (w > kMaxWidth) w = kMaxWidth;
          s.width = w;
        } else if constexpr (std::is_same_v<T, ToggleLayoutMenu>) {
          s.layout_menu_open = !s.layout_menu_open;
        } else if constexpr (std::is_same_v<T, SetSearchOpen>) {
          s.search_open = m.value;
        } else if constexpr (std::is_same_v<T, SetSearchText>) {
          s.search.set_text(m.text);
          s.search_text = m.text;
        } else if constexpr (std::is_same_v<T, SearchInput>) {
          search_event(s, m.event, clipboard, now);
        } else if constexpr (std::is_same_v<T, ClearSearch>) {
          s.search.clear();
          s.search_text.clear();
          s.search_open = false;
        } else if constexpr (std::is_same_v<T, RailHover>) {
          if (m.entered) {
            s.rail_shown = true;
            // With nothing selected this assigns an empty optional, so just the rail appears.
            if (s.fixed && s.auto_hide && !s.active) s.active = s.selected;
          } else {
            s.rail_shown = false;
            pointer_left(s);
          }
        } else if constexpr (std::is_same_v<T, Leave>) {
          s.rail_shown = false;
          s.layout_menu_open = false;
          pointer_left(s);
        }
      },
      msg);
}

void update_con_portapapeles(RagSidebarState& state, const RagSidebarMsg& msg,
                             fendrix_widget_text_editor_core::clipboard::Clipboard& clipboard) {
  update_en(state, msg, clipboard, std::chrono::steady_clock::now());
}

void update(RagSidebarState& state, const RagSidebarMsg& msg) {
  fendrix_widget_text_editor_core::clipboard::MemClipboard scratch;
  update_con_portapapeles(state, msg, scratch);
}

}  // namespace fendrix_widget_rag_sidebar::state
