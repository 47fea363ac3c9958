#version 450
// The full-screen triangle, without a vertex buffer: vertex i at clip
// (−1, −1), (3, −1) or (−1, 3), and its screen coordinates with (0, 0) at
// the viewport's top-left and (1, 1) at its bottom-right.

layout(location = 0) out vec2 v_screen;

void main() {
  vec2 p = vec2(-1.0, -1.0);
  if (gl_VertexIndex == 1) {
    p = vec2(3.0, -1.0);
  } else if (gl_VertexIndex == 2) {
    p = vec2(-1.0, 3.0);
  }
  gl_Position = vec4(p, 0.0, 1.0);
  v_screen = vec2(p.x * 0.5 + 0.5, 1.0 - (p.y * 0.5 + 0.5));
}
