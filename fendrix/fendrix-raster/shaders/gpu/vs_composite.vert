#version 450
// The resolved scratch placed at rect in target pixels; its row 0 is its top.
layout(set = 0, binding = 2) uniform C { vec4 rect; vec4 vp; } c;
layout(location = 0) out vec2 v_uv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 k = corners[gl_VertexIndex];
  vec2 p = k * c.rect.zw + c.rect.xy;
  gl_Position = vec4(p.x / c.vp.x * 2.0 - 1.0, 1.0 - p.y / c.vp.y * 2.0, 0.0, 1.0);
  v_uv = k;
}
