#version 450
// A rectangle across the segment, half the width on each side, no caps. A
// segment of zero length has no direction and draws nothing.
layout(set = 0, binding = 0) uniform U { vec2 dst_size; vec2 origin; vec4 pad0; } u;
layout(location = 0) in vec4 ends;
layout(location = 1) in vec4 color;
layout(location = 2) in float width;
layout(location = 0) out vec4 v_color;
void main() {
  vec2 p0 = ends.xy, p1 = ends.zw;
  vec2 seg = p1 - p0;
  float len = length(seg);
  vec2 d = len > 0.0 ? seg / len : vec2(0.0);
  vec2 n = vec2(-d.y, d.x) * (max(width, 0.0) * 0.5);
  vec2 verts[6] = vec2[6](p0 - n, p0 + n, p1 + n, p0 - n, p1 + n, p1 - n);
  vec2 p = verts[gl_VertexIndex] - u.origin;
  gl_Position = vec4(p.x / u.dst_size.x * 2.0 - 1.0, 1.0 - p.y / u.dst_size.y * 2.0, 0.0, 1.0);
  v_color = color;
}
