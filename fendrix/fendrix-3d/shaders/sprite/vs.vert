#version 450
// Camera-facing quads, one instance each, shared by the billboards and the
// glow sprites: the corner from the vertex index, the world position along
// the camera's right and up, and the atlas coordinate with the quad's top
// edge at uv_min.y. Both pipelines run this same stage, so equal instances
// get bit-equal depths in both.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
  vec4 right;
  vec4 up;
} u;

layout(location = 0) in vec3 center;
layout(location = 1) in vec2 size;
layout(location = 2) in vec2 uv_min;
layout(location = 3) in vec2 uv_max;
layout(location = 4) in vec4 tint;

layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_tint;

const vec2 CORNERS[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0),
                                vec2(0.0, 1.0));

void main() {
  vec2 q = CORNERS[gl_VertexIndex];
  vec2 o = q - vec2(0.5, 0.5);
  vec3 p = center + u.right.xyz * (o.x * size.x) + u.up.xyz * (o.y * size.y);
  gl_Position = u.view_proj * vec4(p, 1.0);
  v_uv = vec2(mix(uv_min.x, uv_max.x, q.x), mix(uv_min.y, uv_max.y, 1.0 - q.y));
  v_tint = tint;
}
