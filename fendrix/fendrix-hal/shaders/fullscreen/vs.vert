#version 450
// The full-screen triangle (-1, -1), (3, -1), (-1, 3); under a scissor it
// covers exactly the rectangle's pixels, each reading its own pixel centre.
layout(location = 0) out vec2 uv;
void main() {
  const vec2 p[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  vec2 v = p[gl_VertexIndex];
  gl_Position = vec4(v, 0.0, 1.0);
  uv = vec2((v.x + 1.0) * 0.5, (1.0 - v.y) * 0.5);
}
