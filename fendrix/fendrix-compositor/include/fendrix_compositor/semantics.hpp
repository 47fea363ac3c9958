#pragma once
// A node's accessibility semantics and the rules by which they export.
//
//   SemanticsSpec      states, shared texts and the role
//   toggled_state(s)   checked if present, else pressed
//   exported_flag(v)   a disabled, read-only, required or selected state exports only when true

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
  std::optional<bool> selected;
  std::optional<bool> hidden;   // true: left out of the accessibility tree
  std::optional<bool> focused;  // true: the accessibility focus of the frame
  SharedText label;
  SharedText description;
  SharedText value;
  Role role = Role::Generic;
};

inline std::optional<bool> toggled_state(const SemanticsSpec& s) { return s.checked ? s.checked : s.pressed; }

inline bool exported_flag(const std::optional<bool>& v) { return v.value_or(false); }

}  // namespace fendrix_compositor::semantics
