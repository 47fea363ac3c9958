#version 450
layout(set = 0, binding = 0) uniform U { vec2 dst_size; vec2 origin; vec4 pad0; } u;
layout(location = 0) in vec4 rect;
layout(location = 1) in vec4 uv_rect;
layout(location = 2) in vec4 color;
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_uv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 c = corners[gl_VertexIndex];
  vec2 p = rect.xy + c * rect.zw - u.origin;
  gl_Position = vec4(p.x / u.dst_size.x * 2.0 - 1.0, 1.0 - p.y / u.dst_size.y * 2.0, 0.0, 1.0);
  v_color = color;
  v_uv = uv_rect.xy + c * (uv_rect.zw - uv_rect.xy);
}
