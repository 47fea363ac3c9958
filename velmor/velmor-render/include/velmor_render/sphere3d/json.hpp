#pragma once
// velmor_render::sphere3d — the JSON form of the sphere view.
//
//   to_value(view)       {"yaw":…,"pitch":…}
//   json_read(v, out)    the object form or the array [yaw, pitch]; a wrong
//                        shape names "struct SphereView"
// platform_json::from_text<SphereView> and to_compact find these by ADL.

#include "platform_json/read.hpp"
#include "velmor_render/sphere3d.hpp"

namespace velmor_render::sphere3d {

platform_json::Value to_value(const SphereView& view);
platform_json::Result json_read(const platform_json::Value& v, SphereView& out);

}  // namespace velmor_render::sphere3d
