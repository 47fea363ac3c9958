// The JSON form of the sphere view: an object by field names or an array of
// the two angles in field order.

#include "velmor_render/sphere3d/json.hpp"

#include <array>

namespace velmor_render::sphere3d {

namespace pj = platform_json;

pj::Value to_value(const SphereView& view) {
  pj::Value::Object o;
  o.push_back(pj::Value::Member{"yaw", pj::Value::float32(view.yaw), {}});
  o.push_back(pj::Value::Member{"pitch", pj::Value::float32(view.pitch), {}});
  return pj::Value(std::move(o));
}

pj::Result json_read(const pj::Value& v, SphereView& out) {
  static constexpr std::array<pj::Field<SphereView>, 2> kFields = {
      pj::field<&SphereView::yaw>("yaw"),
      pj::field<&SphereView::pitch>("pitch"),
  };
  SphereView view{};
  if (auto r = pj::read_record(v, "struct SphereView", kFields, view); !r) return r;
  out = view;
  return {};
}

}  // namespace velmor_render::sphere3d
