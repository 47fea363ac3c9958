#version 450
// 3D lines: only the alpha fades with depth, from 1 at the near plane to
// 0.55 at the far one, so far lines are more transparent, not darker.

layout(location = 0) in vec4 v_color;
layout(location = 1) in float v_z_ndc;
layout(location = 0) out vec4 o_color;

void main() {
  float fade = mix(1.0, 0.55, clamp(v_z_ndc, 0.0, 1.0));
  o_color = vec4(v_color.rgb, v_color.a * fade);
}
