#pragma once
// The whole state of one dock sidebar (an edge rail of tabs with a resizable
// drawer, a search box and five layout options) and the messages that step
// it.
//
//   RagSidebarState               defaults: width 260, fixed, nothing open
//   RagSidebarMsg                 fifteen alternatives; index() is the message's number
//   update(state, msg)            steps at the monotonic clock's now with a
//                                 fresh in-memory clipboard (copy reaches no
//                                 other clipboard, paste inserts nothing)
//   update_con_portapapeles(state, msg, clipboard)   the same with the caller's clipboard
//   update_en(state, msg, clipboard, instant)        the step itself; without an
//                                 instant only key and input-method events reach
//                                 the search box
//
// The messages and their payloads are header-only so that the rail library
// can build them without linking this one.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "fendrix_widget_text_editor_core/clipboard.hpp"
#include "fendrix_widget_text_input/state.hpp"

namespace fendrix_widget_rag_sidebar::state {

using fendrix_widget_text_input::Instant;
using fendrix_widget_text_input::TextInputEvent;

struct RagSidebarState {
  std::optional<std::uint64_t> active;    // the open tab; none: the drawer is closed
  std::optional<std::uint64_t> selected;  // the tab chosen last
  fendrix_widget_text_input::TextInputState search;
  std::string search_text;  // the box's text as read back after the last edit
  float width = 260.0f;     // the drawer, logical pixels, within 150..680 after a resize
  bool rail_outside = false;  // "Rail": "Adentro" / "Afuera"
  bool fixed = true;          // "Espacio": "Flota" / "Fijo"
  bool auto_hide = false;     // "Ocultar": "Nunca" / "Autoesconde"
  bool two_step = false;      // "Dientes": "Un paso" / "Dos pasos"
  bool glass = false;         // "Fondo": "Sólido" / "Vidrio"
  bool layout_menu_open = false;
  bool search_open = false;
  bool rail_shown = false;
};

struct Activate {
  std::uint64_t id = 0;
};
struct SetRailOutside {
  bool value = false;
};
struct SetFixed {
  bool value = false;
};
struct ToggleFixed {};
struct SetAutoHide {
  bool value = false;
};
struct SetTwoStep {
  bool value = false;
};
struct SetGlass {
  bool value = false;
};
struct ResizeBy {
  float delta = 0.0f;  // logical pixels
};
struct ToggleLayoutMenu {};
struct SetSearchOpen {
  bool value = false;
};
struct SetSearchText {
  std::string text;
};
struct SearchInput {
  TextInputEvent event;
};
struct ClearSearch {};
struct RailHover {
  bool entered = false;  // true: the pointer entered; false: it left
};
struct Leave {};

using RagSidebarMsg =
    std::variant<Activate, SetRailOutside, SetFixed, ToggleFixed, SetAutoHide, SetTwoStep, SetGlass,
                 ResizeBy, ToggleLayoutMenu, SetSearchOpen, SetSearchText, SearchInput, ClearSearch,
                 RailHover, Leave>;

void update(RagSidebarState& state, const RagSidebarMsg& msg);
void update_con_portapapeles(RagSidebarState& state, const RagSidebarMsg& msg,
                             fendrix_widget_text_editor_core::clipboard::Clipboard& clipboard);
void update_en(RagSidebarState& state, const RagSidebarMsg& msg,
               fendrix_widget_text_editor_core::clipboard::Clipboard& clipboard,
               std::optional<Instant> now);

}  // namespace fendrix_widget_rag_sidebar::state
