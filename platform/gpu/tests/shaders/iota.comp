#version 450
layout(local_size_x = 64) in;
layout(set = 0, binding = 0) buffer Out { uint values[]; } o;
void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i < 1000u) o.values[i] = i;
}
