#version 450
// Billboards: the atlas texel times the tint, alpha-tested at 0.5 and
// written opaque, so billboards hide and are hidden like solid geometry.

layout(set = 1, binding = 0) uniform texture2D atlas;
layout(set = 1, binding = 1) uniform sampler samp;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_tint;
layout(location = 0) out vec4 o_color;

void main() {
  vec4 c = texture(sampler2D(atlas, samp), v_uv) * v_tint;
  if (c.a < 0.5) {
    discard;
  }
  o_color = vec4(c.rgb, 1.0);
}
