#pragma once
// A node's accessibility semantics and the rules by which they export.
//
//   SemanticsSpec      states, shared texts and the role; `selected` set on
//                      what can be selected (a row, a tab) and true on the
//                      one that is; `radio` a checked state that is one of a
//                      group's; `level` a tree row's depth, 0 at the top
//   toggled_state(s)   checked if present, else pressed
//   exported_flag(v)   a disabled, read-only or required state exports only when true

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fendrix_compositor/records.hpp"

namespace fendrix_compositor::semantics {

// Immutable text shared by every copy of a node.
using SharedText = std::shared_ptr<const std::string>;

struct SemanticsSpec {
  std::optional<bool> checked;
  std::optional<bool> pressed;
  std::optional<bool> expanded;
  std::optional<bool> disabled;
  std::optional<bool> read_only;
  std::optional<bool> required;
  std::optional<bool> hidden;   // true: left out of the accessibility tree
  std::optional<bool> focused;  // true: the accessibility focus of the frame
  std::optional<bool> selected;
  std::optional<std::uint32_t> level;
  bool radio = false;
  SharedText label;
  SharedText description;
  SharedText value;
  Role role = Role::Generic;
};

inline std::optional<bool> toggled_state(const SemanticsSpec& s) { return s.checked ? s.checked : s.pressed; }

inline bool exported_flag(const std::optional<bool>& v) { return v.value_or(false); }

}  // namespace fendrix_compositor::semantics
