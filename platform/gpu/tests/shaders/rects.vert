#version 450
// One rectangle per instance: x, y, w, h in clip space, then its colour.
layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 v_color;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 c = corners[gl_VertexIndex];
  gl_Position = vec4(rect.xy + c * rect.zw, 0.0, 1.0);
  v_color = color;
}
