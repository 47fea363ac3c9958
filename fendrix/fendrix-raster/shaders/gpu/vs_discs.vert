#version 450
// A square of half-side radius + 1.5 around the centre (room for the
// antialiased edge); the offset from the centre goes to the fragment stage.
layout(set = 0, binding = 0) uniform U { vec2 dst_size; vec2 origin; vec4 pad0; } u;
layout(location = 0) in vec2 centre;
layout(location = 1) in vec2 radius_stroke;
layout(location = 2) in vec4 color;
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_offset;
layout(location = 2) out vec2 v_radius_stroke;
void main() {
  const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
  vec2 off = corners[gl_VertexIndex] * (radius_stroke.x + 1.5);
  vec2 p = centre + off - u.origin;
  gl_Position = vec4(p.x / u.dst_size.x * 2.0 - 1.0, 1.0 - p.y / u.dst_size.y * 2.0, 0.0, 1.0);
  v_color = color;
  v_offset = off;
  v_radius_stroke = radius_stroke;
}
