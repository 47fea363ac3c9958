#version 450
// The texture blitter's full-screen triangle; its texture coordinate maps the
// target's top-left corner to the source's (the layer's viewport points y up).
layout(location = 0) out vec2 uv;
void main() {
  const vec2 p[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  gl_Position = vec4(p[gl_VertexIndex], 0.0, 1.0);
  uv = vec2((p[gl_VertexIndex].x + 1.0) * 0.5, (1.0 - p[gl_VertexIndex].y) * 0.5);
}
