#version 450
// The lit mesh's fragment stage: a flat normal from the screen-space
// derivatives of the world position, turned towards the eye so both sides
// of a triangle light alike, then ambient plus each light's Lambert term
// with a squared linear falloff. No specular, no clamp, no gamma: the
// target format clamps.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
  mat4 model;
  vec4 eye_n;
  vec4 ambient;
  vec4 lpos[8];
  vec4 lcol[8];
} u;

layout(location = 0) in vec3 v_color;
layout(location = 1) in vec3 v_world;
layout(location = 0) out vec4 o_color;

void main() {
  vec3 c = cross(dFdx(v_world), dFdy(v_world));
  float l = length(c);
  if (l < 1e-8) {
    o_color = vec4(v_color * u.ambient.rgb, 1.0);
    return;
  }
  vec3 n = c / l;
  if (dot(n, u.eye_n.xyz - v_world) < 0.0) {
    n = -n;
  }
  vec3 lit = u.ambient.rgb;
  uint count = uint(u.eye_n.w);
  for (uint i = 0u; i < count; i++) {
    vec3 d = u.lpos[i].xyz - v_world;
    float dist = length(d);
    float range = max(u.lpos[i].w, 0.001);
    float a = clamp(1.0 - dist / range, 0.0, 1.0);
    float att = a * a;
    float ndl = max(dot(n, d) / max(dist, 0.0001), 0.0);
    lit += u.lcol[i].rgb * ndl * att;
  }
  o_color = vec4(v_color * lit, 1.0);
}
