#version 450
// 3D lines: the vertex into clip space, and its depth after the divide for
// the fragment stage's fade.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
} u;

layout(location = 0) in vec3 pos;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 v_color;
layout(location = 1) out float v_z_ndc;

void main() {
  vec4 clip = u.view_proj * vec4(pos, 1.0);
  gl_Position = clip;
  v_color = color;
  v_z_ndc = clip.z / max(clip.w, 0.000001);
}
