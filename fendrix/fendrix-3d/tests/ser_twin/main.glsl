// The beings' GPU twin (tests only): for each point, the field, the colour
// and the normal of the being the point names in its w.
layout(local_size_x = 64) in;

layout(std430, set = 0, binding = 6) readonly buffer SerTwinIn { vec4 pts[]; } twin_in;
layout(std430, set = 0, binding = 7) writeonly buffer SerTwinOut { vec4 vals[]; } twin_out;

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(twin_in.pts.length())) return;
  vec4 q = twin_in.pts[i];
  int si = int(q.w + 0.5);
  twin_out.vals[3u * i] = vec4(ser_campo(si, q.xyz), 0.0, 0.0, 0.0);
  twin_out.vals[3u * i + 1u] = vec4(ser_color(si, q.xyz), 0.0);
  twin_out.vals[3u * i + 2u] = vec4(ser_normal(si, q.xyz), 0.0);
}
