#pragma once
// fendrix_clipboard::SystemClipboard — the operating system's text clipboard
// behind the editor's Clipboard interface, through SDL2.
//
//   SystemClipboard::create()  takes a shared reference on SDL's video
//                              subsystem; never fails: without a real display
//                              driver (x11 or wayland) the clipboard is
//                              unavailable and acts as the null clipboard
//   available()                whether the handle was obtained
//   get()                      the clipboard's text; nothing when unavailable,
//                              empty, not text, or on any SDL error
//   set(text)                  hands a copy to SDL; errors are discarded
//
// Copies share the handle; the video subsystem is released when the last copy
// goes. Without a display SDL falls back to its offscreen driver and
// "succeeds", and its dummy and offscreen drivers keep the clipboard inside the
// process: both count as unavailable. SDL answers other programs' selection
// requests from its event loop, so someone must pump SDL's events (the
// runtime does). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fendrix_widget_text_editor_core/clipboard.hpp"

namespace fendrix_clipboard {

class SystemClipboard final : public fendrix_widget_text_editor_core::clipboard::Clipboard {
 public:
  static SystemClipboard create();

  bool available() const { return handle_ != nullptr; }
  std::optional<std::string> get() override;
  void set(std::string_view text) override;

 private:
  struct Handle;
  explicit SystemClipboard(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
  std::shared_ptr<Handle> handle_;
};

}  // namespace fendrix_clipboard
