#version 450
// Six corners over the destination rectangle (x0, y0 top left, x1, y1 bottom
// right, in normalised device coordinates); the whole source stretched on it.
layout(set = 0, binding = 2) uniform Rect { vec4 r; } u;
layout(location = 0) out vec2 uv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 c = corners[gl_VertexIndex];
  gl_Position = vec4(u.r.x + (u.r.z - u.r.x) * c.x, u.r.y + (u.r.w - u.r.y) * c.y, 0.0, 1.0);
  uv = c;
}
