#pragma once
// The text editor's clipboard interface and its two in-process clipboards.
//
//   Clipboard       get() then set(text), in that slot order
//   NullClipboard   get: nothing; set: ignored
//   MemClipboard    get: a copy of the last text set (nothing before the
//                   first set; the empty text is a text); set: stores a copy
// The operating-system clipboard is fendrix_clipboard::SystemClipboard.

#include <optional>
#include <string>
#include <string_view>

namespace fendrix_widget_text_editor_core::clipboard {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::optional<std::string> get() = 0;
  virtual void set(std::string_view text) = 0;
};

class NullClipboard final : public Clipboard {
 public:
  std::optional<std::string> get() override { return std::nullopt; }
  void set(std::string_view) override {}
};

class MemClipboard final : public Clipboard {
 public:
  std::optional<std::string> get() override { return text_; }
  void set(std::string_view text) override { text_ = std::string(text); }

 private:
  std::optional<std::string> text_;
};

}  // namespace fendrix_widget_text_editor_core::clipboard
