#pragma once
// velmor_render::draw — the JSON form of draw commands, colours and anchors,
// kept for tools and tests (nothing in the program reads it).
//
//   to_value(rgba)       {"r":…,"g":…,"b":…,"a":…}
//   to_value(anchor)     "Start" | "Middle" | "End"
//   to_value(command)    {"Circle":{"cx":…,…}}: the variant's name holding its
//                        fields by their C++ names; a dash or a point is a
//                        two-element array, an absent colour or dash is null
//   json_read(v, out)    the inverse; a record may also come as an array of
//                        its values in field order, an absent optional member
//                        reads as none. A wrong shape names what was expected:
//                        "struct variant DrawCommand::Circle", "struct Rgba",
//                        "enum TextAnchor"
// platform_json::from_text<DrawCommand> and to_compact find these by ADL.

#include "platform_json/read.hpp"
#include "velmor_render/draw.hpp"

namespace velmor_render::draw {

platform_json::Value to_value(const Rgba& colour);
platform_json::Value to_value(TextAnchor anchor);
platform_json::Value to_value(const DrawCommand& command);

platform_json::Result json_read(const platform_json::Value& v, Rgba& out);
platform_json::Result json_read(const platform_json::Value& v, TextAnchor& out);
platform_json::Result json_read(const platform_json::Value& v, DrawCommand& out);

}  // namespace velmor_render::draw
