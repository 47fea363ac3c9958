#version 450
// The lit mesh's vertex stage: the vertex into world space by the model
// matrix, then into clip space.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
  mat4 model;
  vec4 eye_n;    // xyz the eye, w the number of lights
  vec4 ambient;  // rgb
  vec4 lpos[8];  // xyz position, w range
  vec4 lcol[8];  // rgb colour
} u;

layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 color;
layout(location = 0) out vec3 v_color;
layout(location = 1) out vec3 v_world;

void main() {
  vec3 world = (u.model * vec4(pos, 1.0)).xyz;
  gl_Position = u.view_proj * vec4(world, 1.0);
  v_color = color;
  v_world = world;
}
