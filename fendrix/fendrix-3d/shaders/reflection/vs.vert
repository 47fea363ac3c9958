#version 450
// The reflective surface: its quad into the main camera's clip space, the
// world position passed on for the ripple and the Fresnel term.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
  vec4 eye_time;  // xyz the eye, w the time
  vec4 plane;     // xyz the unit normal, w the offset
  vec4 params;    // ripple strength, ripple scale, Fresnel power, reflectivity
  vec4 tint;
  vec4 screen;    // width, height, base reflection, 0
} u;

layout(location = 0) in vec3 pos;
layout(location = 0) out vec3 v_world;

void main() {
  gl_Position = u.view_proj * vec4(pos, 1.0);
  v_world = pos;
}
