// The voxel ray-marcher's fragment stage: one ray per pixel through the
// brick pool (coarse cells, then voxels inside resident cells, or the
// smoothed surface when bevelled), the boxes and the beings; the nearest hit
// shaded with sun, sky, ambient occlusion, point lights with hard or soft
// shadows, gloss, fog and light shafts, or the sky with moon and stars where
// nothing is hit. It
// follows the being text in one module (the build puts the version line and
// that text in front). Every loop has a fixed bound and every value is a
// hash of a position, never a random number, so still frames are stable.
//
// The pools are read exactly with texelFetch: the bind group has no sampler.

layout(set = 0, binding = 0) uniform texture3D vox_pool;
layout(set = 0, binding = 1) uniform utexture3D vox_indir;

layout(std140, set = 0, binding = 2) uniform U {
  mat4 inv_vp;
  vec4 cam_eye;
  vec4 grid_dim;     // width, height, depth, brick size
  vec4 sun_dir;      // unit, god_rays
  vec4 cdim;         // cells, rug_amp
  vec4 atlas;        // pool slots per axis, rug_freq
  vec4 sky_zenith;   // colour, fog_density
  vec4 sky_horizon;  // colour, bisel
  mat4 vp;
  vec4 scroll;       // origin mod cells, debug_normals
  vec4 n_lights;     // count, point_shadows, silueta_material, ao_amount
  vec4 lights[8];    // (pos, range), (colour, radius) per light
  vec4 noche;        // noche, estrellas, luna_radio, 0
} u;

// `half` is a reserved word in GLSL.
struct Entity {
  vec4 pos;
  vec4 half_ext;
  vec4 color;
};

layout(std140, set = 0, binding = 3) uniform EntU {
  vec4 count;
  Entity ents[64];
} ent_u;

layout(set = 0, binding = 4) uniform utexture3D vox_dpool;

// The renderer specialises the module per frame for the features its
// settings leave off: a CPU rasteriser runs every branch for a whole block
// of pixels, switched off or not, so switching one off by a uniform alone
// saves nothing. Left at true (no specialisation) every feature follows its
// uniform as usual.
layout(constant_id = 0) const bool VOX_SMOOTH = true;  // `bisel` > 0
layout(constant_id = 1) const bool VOX_BEINGS = true;  // a being in the list
layout(constant_id = 2) const bool VOX_LIGHTS = true;  // a point light in the list
layout(constant_id = 3) const bool VOX_FOG = true;     // `fog_density` > 0
layout(constant_id = 4) const bool VOX_SILUETA = true; // `silueta_material`

layout(location = 0) in vec2 v_ndc;
layout(location = 0) out vec4 o_color;

// ---- lookups ----------------------------------------------------------------

int vox_b() { return int(u.grid_dim.w); }
ivec3 vox_dim() { return ivec3(u.grid_dim.xyz); }
ivec3 vox_cdim() { return ivec3(u.cdim.xyz); }

bool vox_inside(ivec3 v) { return all(greaterThanEqual(v, ivec3(0))) && all(lessThan(v, vox_dim())); }

// Integer division by a uniform costs one scalar divide per pixel lane on a
// CPU rasteriser; for the non-negative, small values here the quotient is
// taken in floats instead, half a unit off the integers so that rounding of
// the division can never cross one: exact.
ivec3 vox_div(ivec3 v, int d) { return ivec3(floor((vec3(v) + 0.5) / float(d))); }
int vox_div1(int v, int d) { return int(floor((float(v) + 0.5) / float(d))); }

// 0 for an empty cell or one outside the window, else slot + 1.
uint vox_cell_slot(ivec3 c) {
  ivec3 cd = vox_cdim();
  if (any(lessThan(c, ivec3(0))) || any(greaterThanEqual(c, cd))) return 0u;
  // Past the bounds check c and the scroll are both in 0..cells − 1, so
  // their sum wraps with one subtraction.
  ivec3 pc = c + ivec3(u.scroll.xyz);
  pc -= ivec3(greaterThanEqual(pc, cd)) * cd;
  return texelFetch(vox_indir, pc, 0).r;
}

ivec3 vox_texel(uint slot, ivec3 v, ivec3 c) {
  int s = int(slot - 1u);
  int ax = int(u.atlas.x);
  int ay = int(u.atlas.y);
  int z = vox_div1(s, ax * ay);
  int r = s - z * ax * ay;
  int y = vox_div1(r, ax);
  return ivec3(r - y * ax, y, z) * vox_b() + (v - c * vox_b());
}

vec4 vox_at(ivec3 v) {
  if (!vox_inside(v)) return vec4(0.0);
  ivec3 c = vox_div(v, vox_b());
  uint s = vox_cell_slot(c);
  if (s == 0u) return vec4(0.0);
  return texelFetch(vox_pool, vox_texel(s, v, c), 0);
}

bool vox_solid(ivec3 v) { return vox_at(v).a > 0.5; }

// The authored detail of a voxel: x 1 when authored, y roughness, z bevel.
vec3 vox_detail(ivec3 v) {
  if (!vox_inside(v)) return vec3(0.0);
  ivec3 c = vox_div(v, vox_b());
  uint s = vox_cell_slot(c);
  if (s == 0u) return vec3(0.0);
  uvec2 d = texelFetch(vox_dpool, vox_texel(s, v, c), 0).rg;
  if (d.x == 0u && d.y == 0u) return vec3(0.0);
  return vec3(1.0, max((float(d.x) - 1.0) / 254.0 * 1.5, 0.0), clamp((float(d.y) - 1.0) / 254.0, 0.0, 1.0));
}

// ---- the hard trace -----------------------------------------------------------

struct VoxHit {
  bool hit;
  ivec3 v;
  vec3 n;
  float t;
};

vec3 vox_safe_dir(vec3 rd) {
  return vec3(abs(rd.x) < 0.000001 ? 0.000001 : rd.x, abs(rd.y) < 0.000001 ? 0.000001 : rd.y,
              abs(rd.z) < 0.000001 ? 0.000001 : rd.z);
}

// The axis of the smallest of three boundary distances: x when strictly
// below both others, else y when strictly below z, else z.
int vox_axis_min(vec3 t) {
  if (t.x < t.y && t.x < t.z) return 0;
  if (t.y < t.z) return 1;
  return 2;
}

// The slab test of the box lo..hi: entry, exit and the entry's axis.
void vox_slab(vec3 ro, vec3 rd, vec3 lo, vec3 hi, out float t_in, out float t_out, out int axis) {
  vec3 inv = 1.0 / rd;
  vec3 t0 = (lo - ro) * inv;
  vec3 t1 = (hi - ro) * inv;
  vec3 tn = min(t0, t1);
  vec3 tf = max(t0, t1);
  t_in = max(max(tn.x, tn.y), tn.z);
  t_out = min(min(tf.x, tf.y), tf.z);
  axis = t_in == tn.x ? 0 : (t_in == tn.y ? 1 : 2);
}

vec3 vox_axis_normal(int axis, vec3 st) {
  vec3 n = vec3(0.0);
  n[axis] = -st[axis];
  return n;
}

// The first solid voxel along the ray; with `glass`, voxels of alpha below
// 0.62 are passed through (shadow rays).
VoxHit vox_trace(vec3 ro, vec3 rd_in, bool glass) {
  VoxHit none = VoxHit(false, ivec3(0), vec3(0.0), 0.0);
  vec3 rd = vox_safe_dir(rd_in);
  vec3 st = sign(rd);
  ivec3 sti = ivec3(st);
  vec3 dim = u.grid_dim.xyz;
  float bf = u.grid_dim.w;
  int bi = vox_b();
  float t_in, t_out;
  int ax;
  vox_slab(ro, rd, vec3(0.0), dim, t_in, t_out, ax);
  if (t_in > t_out || t_out < 0.0) return none;
  float t_cell = max(t_in, 0.0);
  vec3 n = vox_axis_normal(ax, st);
  ivec3 cd = vox_cdim();
  ivec3 cell = clamp(ivec3(floor((ro + rd * t_cell) / bf)), ivec3(0), cd - 1);
  vec3 inv = 1.0 / rd;
  vec3 up = max(st, vec3(0.0));
  vec3 cnext = ((vec3(cell) + up) * bf - ro) * inv;
  vec3 cdelta = abs(inv) * bf;
  vec3 vdelta = abs(inv);
  int coarse_max = cd.x + cd.y + cd.z + 3;
  int fine_max = 3 * bi + 3;
  for (int i = 0; i < coarse_max; ++i) {
    uint slot = vox_cell_slot(cell);
    if (slot != 0u) {
      ivec3 v = clamp(ivec3(floor(ro + rd * (t_cell + 0.0001))), ivec3(0), vox_dim() - 1);
      vec3 vn = n;
      float tv = t_cell;
      vec3 vnext = ((vec3(v) + up) - ro) * inv;
      ivec3 c0 = cell * bi;
      ivec3 c1 = c0 + bi;
      // The cell's brick in the pool: its voxels are read without the table.
      ivec3 brick = vox_texel(slot, c0, cell);
      for (int k = 0; k < fine_max; ++k) {
        if (!vox_inside(v)) return none;
        if (any(lessThan(v, c0)) || any(greaterThanEqual(v, c1))) break;
        vec4 c = texelFetch(vox_pool, brick + (v - c0), 0);
        if (c.a > 0.5 && !(glass && c.a < 0.62)) return VoxHit(true, v, vn, tv);
        int a = vox_axis_min(vnext);
        tv = vnext[a];
        vnext[a] += vdelta[a];
        v[a] += sti[a];
        vn = vox_axis_normal(a, st);
      }
    }
    int a = vox_axis_min(cnext);
    t_cell = cnext[a];
    cnext[a] += cdelta[a];
    cell[a] += sti[a];
    n = vox_axis_normal(a, st);
    if (any(lessThan(cell, ivec3(0))) || any(greaterThanEqual(cell, cd))) return none;
  }
  return none;
}

// ---- the smoothed surface ------------------------------------------------------

float vox_occ(ivec3 v) { return vox_solid(v) ? 1.0 : 0.0; }

// The occupancies of the 8 voxels around p − 0.5, trilinearly: level 0.5 is
// flat where the shape is flat, diagonal on stairs, rounded at corners.
// The field is sampled many times a ray, so the 8 occupancies share their
// bounds checks and cell divisions: per axis the two voxels i and i + 1 and
// their two cells.
float vox_trilinear(vec3 p) {
  vec3 q = p - 0.5;
  vec3 fl = floor(q);
  ivec3 i = ivec3(fl);
  vec3 f = q - fl;
  ivec3 i1 = i + 1;
  ivec3 dim = vox_dim();
  int b = vox_b();
  // Cells of negative voxels are never read (they fail the bounds test).
  ivec3 c0 = vox_div(max(i, ivec3(0)), b);
  ivec3 c1 = vox_div(max(i1, ivec3(0)), b);
  bvec3 in0 = bvec3(ivec3(greaterThanEqual(i, ivec3(0))) * ivec3(lessThan(i, dim)));
  bvec3 in1 = bvec3(ivec3(greaterThanEqual(i1, ivec3(0))) * ivec3(lessThan(i1, dim)));
  float occ[8];
  for (int k = 0; k < 8; ++k) {
    bvec3 hi = bvec3(k & 1, (k >> 1) & 1, (k >> 2) & 1);
    ivec3 v = mix(i, i1, hi);
    ivec3 c = mix(c0, c1, hi);
    occ[k] = 0.0;
    if (all(mix(in0, in1, hi))) {
      uint s = vox_cell_slot(c);
      if (s != 0u && texelFetch(vox_pool, vox_texel(s, v, c), 0).a > 0.5) occ[k] = 1.0;
    }
  }
  float x00 = mix(occ[0], occ[1], f.x);
  float x10 = mix(occ[2], occ[3], f.x);
  float x01 = mix(occ[4], occ[5], f.x);
  float x11 = mix(occ[6], occ[7], f.x);
  return mix(mix(x00, x10, f.y), mix(x01, x11, f.y), f.z);
}

// With silueta_material the authored bevel of the solid neighbours pulls
// the surface of hard materials back to the voxel faces.
float vox_field(vec3 p) {
  float tri = vox_trilinear(p);
  if (!VOX_SILUETA || u.n_lights.z < 0.5) return tri;
  vec3 q = p - 0.5;
  vec3 fl = floor(q);
  ivec3 i = ivec3(fl);
  vec3 f = q - fl;
  float sum = 0.0;
  float wsum = 0.0;
  for (int k = 0; k < 8; ++k) {
    ivec3 o = ivec3(k & 1, (k >> 1) & 1, (k >> 2) & 1);
    if (!vox_solid(i + o)) continue;
    vec3 wv = mix(vec3(1.0) - f, f, vec3(o));
    float w = wv.x * wv.y * wv.z;
    vec3 d = vox_detail(i + o);
    sum += w * (d.x > 0.5 ? d.z : 1.0);
    wsum += w;
  }
  float sm = wsum < 0.00001 ? 1.0 : sum / wsum;
  if (sm < 0.999) return mix(vox_occ(ivec3(floor(p))), tri, sm);
  return tri;
}

vec3 vox_field_normal(vec3 p) {
  vec3 g = vec3(0.0);
  for (int a = 0; a < 3; ++a) {
    vec3 e = vec3(0.0);
    e[a] = 1.0;
    g[a] = (vox_trilinear(p + e) - vox_trilinear(p - e)) + (vox_trilinear(p + e * 2.2) - vox_trilinear(p - e * 2.2));
  }
  float l = length(g);
  return l < 0.00001 ? vec3(0.0, 1.0, 0.0) : -g / l;
}

// The signed unit axis of a vector's largest component, ties x, then y.
vec3 vox_axis_of(vec3 n) {
  vec3 a = abs(n);
  if (a.x >= a.y && a.x >= a.z) return vec3(n.x < 0.0 ? -1.0 : 1.0, 0.0, 0.0);
  if (a.y >= a.z) return vec3(0.0, n.y < 0.0 ? -1.0 : 1.0, 0.0);
  return vec3(0.0, 0.0, n.z < 0.0 ? -1.0 : 1.0);
}

// The primary ray against the smoothed surface: the coarse walk of the hard
// trace, sub-steps of 0.5 inside resident cells, 6 bisections at a crossing.
VoxHit vox_trace_smooth(vec3 ro, vec3 rd_in) {
  VoxHit none = VoxHit(false, ivec3(0), vec3(0.0), 0.0);
  vec3 rd = vox_safe_dir(rd_in);
  vec3 st = sign(rd);
  ivec3 sti = ivec3(st);
  float bf = u.grid_dim.w;
  int bi = vox_b();
  float t_in, t_out;
  int ax;
  vox_slab(ro, rd, vec3(0.0), u.grid_dim.xyz, t_in, t_out, ax);
  if (t_in > t_out || t_out < 0.0) return none;
  float t_cell = max(t_in, 0.0);
  ivec3 cd = vox_cdim();
  ivec3 cell = clamp(ivec3(floor((ro + rd * t_cell) / bf)), ivec3(0), cd - 1);
  vec3 inv = 1.0 / rd;
  vec3 cnext = ((vec3(cell) + max(st, vec3(0.0))) * bf - ro) * inv;
  vec3 cdelta = abs(inv) * bf;
  // A ray from outside the grid takes its first value half a step before
  // the entry: a solid face on the grid's boundary has the level exactly at
  // the entry, where a first value of 0 would never be seen rising from
  // below 0, and such faces fell out of the picture but for the pixels that
  // rounding put a hair outside.
  float t_prev = max(t_in - 0.5, 0.0);
  float f_prev = vox_field(ro + rd * t_prev) - 0.5;
  int coarse_max = cd.x + cd.y + cd.z + 3;
  int sub_max = 4 * bi + 4;
  // The crossing is only bracketed inside the walk and bisected after it: a
  // CPU rasteriser runs a branch's body for its whole block of pixels when
  // any one of them takes it, so 6 bisections inside the sub-step loop would
  // cost 6 more samples at every sub-step.
  bool found = false;
  float lo = 0.0;
  float hi = 0.0;
  float flo = 0.0;
  for (int i = 0; i < coarse_max && !found; ++i) {
    int a = vox_axis_min(cnext);
    float t_exit = cnext[a];
    if (vox_cell_slot(cell) != 0u) {
      for (int k = 0; k < sub_max; ++k) {
        float t = min(t_cell + 0.5 * float(k), t_exit);
        float f = vox_field(ro + rd * t) - 0.5;
        if (f_prev < 0.0 && f >= 0.0) {
          lo = t_prev;
          hi = t;
          flo = f_prev;
          found = true;
          break;
        }
        t_prev = t;
        f_prev = f;
        if (t >= t_exit) break;
      }
    }
    if (found) break;
    t_cell = t_exit;
    cnext[a] += cdelta[a];
    cell[a] += sti[a];
    if (any(lessThan(cell, ivec3(0))) || any(greaterThanEqual(cell, cd))) return none;
  }
  if (!found) return none;
  for (int b = 0; b < 6; ++b) {
    float mid = 0.5 * (lo + hi);
    float fm = vox_field(ro + rd * mid) - 0.5;
    if (flo < 0.0 && fm >= 0.0) {
      hi = mid;
    } else {
      lo = mid;
      flo = fm;
    }
  }
  float t_hit = 0.5 * (lo + hi);
  vec3 hp = ro + rd * t_hit;
  vec3 n = vox_field_normal(hp);
  ivec3 hv = clamp(ivec3(floor(hp - n * 0.5)), ivec3(0), vox_dim() - 1);
  ivec3 base = ivec3(floor(hp - 0.5));
  float best = 1e30;
  for (int k = 0; k < 8; ++k) {
    ivec3 v = base + ivec3(k & 1, (k >> 1) & 1, (k >> 2) & 1);
    if (!vox_solid(v)) continue;
    vec3 d = vec3(v) + 0.5 - hp;
    float dd = dot(d, d);
    if (dd < best) {
      best = dd;
      hv = v;
    }
  }
  vec3 det = vox_detail(hv);
  float b = det.x > 0.5 ? det.z : u.sky_horizon.w;
  return VoxHit(true, hv, normalize(mix(vox_axis_of(n), n, b)), t_hit);
}

// ---- entities -------------------------------------------------------------------

struct EntHit {
  bool hit;
  float t;
  vec3 n;
  vec3 color;
};

int ent_count() { return int(ent_u.count.x + 0.5); }

void ent_slab(int i, vec3 ro, vec3 rd, out float t_in, out float t_out) {
  Entity e = ent_u.ents[i];
  int ax;
  vox_slab(ro, rd, e.pos.xyz - e.half_ext.xyz, e.pos.xyz + e.half_ext.xyz, t_in, t_out, ax);
}

// The nearest box hit before t_best (entry past 0.001, so a box holding the
// eye is not hit).
EntHit ent_trace(vec3 ro, vec3 rd_in, float t_best) {
  EntHit best = EntHit(false, t_best, vec3(0.0), vec3(0.0));
  vec3 rd = vox_safe_dir(rd_in);
  int n = ent_count();
  for (int i = 0; i < 64; ++i) {
    if (i >= n) break;
    float t_in, t_out;
    ent_slab(i, ro, rd, t_in, t_out);
    if (t_in <= t_out && t_in > 0.001 && t_in < best.t) {
      Entity e = ent_u.ents[i];
      vec3 q = (ro + rd * t_in - e.pos.xyz) / max(e.half_ext.xyz, vec3(0.0001));
      best = EntHit(true, t_in, vox_axis_of(q), e.color.rgb);
    }
  }
  return best;
}

// Whether any box lies on the segment ro + rd t, 0 < t < t_max.
bool ent_blocks(vec3 ro, vec3 rd_in, float t_max) {
  vec3 rd = vox_safe_dir(rd_in);
  int n = ent_count();
  for (int i = 0; i < 64; ++i) {
    if (i >= n) break;
    float t_in, t_out;
    ent_slab(i, ro, rd, t_in, t_out);
    if (t_in <= t_out && t_out > 0.001 && t_in < t_max) return true;
  }
  return false;
}

bool ser_any() { return VOX_BEINGS && ser_u.count.x > 0.5; }

// ---- noise of the roughness, sky, stars, shafts ---------------------------------

// A float hash of a position (not the beings' integer hash).
float vox_hash(vec3 q) {
  q = fract(q * 0.1031);
  q += dot(q, q.zyx + 31.32);
  return fract((q.x + q.y) * q.z);
}

float vox_value_noise(vec3 p) {
  vec3 i = floor(p);
  vec3 f = p - i;
  vec3 w = f * f * (3.0 - 2.0 * f);
  float x00 = mix(vox_hash(i), vox_hash(i + vec3(1, 0, 0)), w.x);
  float x10 = mix(vox_hash(i + vec3(0, 1, 0)), vox_hash(i + vec3(1, 1, 0)), w.x);
  float x01 = mix(vox_hash(i + vec3(0, 0, 1)), vox_hash(i + vec3(1, 0, 1)), w.x);
  float x11 = mix(vox_hash(i + vec3(0, 1, 1)), vox_hash(i + vec3(1, 1, 1)), w.x);
  return mix(mix(x00, x10, w.y), mix(x01, x11, w.y), w.z);
}

vec3 vox_rough_normal(vec3 n, vec3 p, float amp) {
  vec3 sp = p * max(u.atlas.w, 0.001);
  float h0 = vox_value_noise(sp);
  vec3 g = vec3(vox_value_noise(sp + vec3(0.5, 0.0, 0.0)) - h0, vox_value_noise(sp + vec3(0.0, 0.5, 0.0)) - h0,
                vox_value_noise(sp + vec3(0.0, 0.0, 0.5)) - h0) / 0.5;
  vec3 gt = g - n * dot(g, n);
  return normalize(n - gt * amp);
}

vec3 vox_sky(vec3 rd) {
  vec3 sun = u.sun_dir.xyz;
  float t = clamp(rd.y * 0.5 + 0.5, 0.0, 1.0);
  vec3 base = mix(u.sky_horizon.rgb, u.sky_zenith.rgb, pow(t, 0.55));
  float s = max(dot(rd, sun), 0.0);
  float noche = u.noche.x;
  vec3 glow = vec3(1.0, 0.96, 0.84) * pow(s, 260.0) * 1.6 + vec3(1.0, 0.90, 0.72) * pow(s, 9.0) * 0.16;
  if (noche <= 0.0) return base + glow;
  vec3 col = base + glow * (1.0 - noche);
  float r = u.noche.z;
  if (r > 0.0) {
    float a = acos(clamp(dot(rd, sun), -1.0, 1.0));
    float disc = 1.0 - smoothstep(0.9 * r, r, a);
    float halo = exp(-max(a - r, 0.0) / (2.5 * r)) * 0.22;
    col += vec3(0.55, 0.65, 0.9) * halo * noche;
    col = mix(col, vec3(0.97, 0.95, 0.86), disc * noche);
  }
  return col;
}

vec3 vox_stars(vec3 rd) {
  float noche = u.noche.x;
  float density = u.noche.y;
  if (noche <= 0.0 || density <= 0.0 || rd.y <= 0.0) return vec3(0.0);
  vec3 q = rd * 170.0;
  vec3 cell = floor(q);
  if (vox_hash(cell) > density * 0.14) return vec3(0.0);
  vec3 c = cell + 0.5 + 0.6 * (vec3(vox_hash(cell + 7.1), vox_hash(cell + 3.7), vox_hash(cell + 1.3)) - 0.5);
  float bright = (1.0 - smoothstep(0.06, 0.24, distance(q, c))) * (0.45 + 0.55 * vox_hash(cell + 11.0));
  float fade = smoothstep(0.0, 0.18, rd.y);
  float r = u.noche.z;
  if (r > 0.0) fade *= smoothstep(r, 1.6 * r, acos(clamp(dot(rd, u.sun_dir.xyz), -1.0, 1.0)));
  return vec3(0.92, 0.94, 1.0) * bright * fade * noche;
}

vec3 vox_shaft_colour() { return mix(vec3(1.0, 0.95, 0.82), vec3(0.62, 0.70, 0.92) * 0.25, u.noche.x); }

// Light shafts over distance t_max: 8 jittered samples that see the sun.
float vox_shafts(vec3 ro, vec3 rd, float t_max) {
  float strength = u.sun_dir.w;
  float fog = u.sky_zenith.w;
  if (!VOX_FOG || strength <= 0.0 || fog <= 0.0) return 0.0;
  float phase = pow(max(dot(rd, u.sun_dir.xyz), 0.0), 6.0);
  if (phase < 0.003) return 0.0;
  float len = min(t_max, 220.0);
  // Only the samples' places depend on this jitter, whose low bits differ between GPUs.
  float j = fract(sin(dot(rd.xy, vec2(12.9898, 78.233))) * 43758.5453);
  float lit = 0.0;
  for (int i = 0; i < 8; ++i) {
    float s = (float(i) + j) * len / 8.0;
    if (s > t_max) break;
    if (!vox_trace(ro + rd * s, u.sun_dir.xyz, true).hit) lit += 1.0;
  }
  return lit / 8.0 * strength * phase * (1.0 - exp(-len * fog));
}

// ---- shading ------------------------------------------------------------------

// The ambient occlusion of the face of voxel v with axis normal n at hit
// point p: per face corner 0 when both sides are solid, else a third off per
// solid side or corner, blended bilinearly at the hit's place on the face.
float vox_face_ao(ivec3 v, vec3 n, vec3 p) {
  ivec3 ni = ivec3(round(n));
  int a1 = 1;
  int a2 = 2;
  if (ni.y != 0) {
    a1 = 0;
    a2 = 2;
  } else if (ni.z != 0) {
    a1 = 0;
    a2 = 1;
  }
  ivec3 base = v + ni;
  ivec3 e1 = ivec3(0);
  e1[a1] = 1;
  ivec3 e2 = ivec3(0);
  e2[a2] = 1;
  float corner_ao[4];
  for (int j = 0; j < 4; ++j) {
    int s1 = (j & 1) == 0 ? -1 : 1;
    int s2 = j < 2 ? -1 : 1;
    float side1 = vox_solid(base + e1 * s1) ? 1.0 : 0.0;
    float side2 = vox_solid(base + e2 * s2) ? 1.0 : 0.0;
    float corner = vox_solid(base + e1 * s1 + e2 * s2) ? 1.0 : 0.0;
    corner_ao[j] = (side1 > 0.5 && side2 > 0.5) ? 0.0 : (3.0 - (side1 + side2 + corner)) / 3.0;
  }
  float f1 = clamp(p[a1] - float(v[a1]), 0.0, 1.0);
  float f2 = clamp(p[a2] - float(v[a2]), 0.0, 1.0);
  return mix(mix(corner_ao[0], corner_ao[1], f1), mix(corner_ao[2], corner_ao[3], f1), f2);
}

// Whether the segment from o to target is blocked by the voxels (glass
// passed) or a box, with the lights' tolerance of 0.75.
bool light_blocked(vec3 o, vec3 target) {
  vec3 to = target - o;
  float d = length(to);
  vec3 l = to / max(d, 0.001);
  VoxHit h = vox_trace(o, l, true);
  if (h.hit && h.t < d - 0.75) return true;
  return ent_blocks(o, l, d - 0.75);
}

const vec2 DISC_TAPS[16] = vec2[16](
    vec2(0.40, 0.00), vec2(0.28, 0.28), vec2(0.00, 0.40), vec2(-0.28, 0.28), vec2(-0.40, 0.00), vec2(-0.28, -0.28),
    vec2(0.00, -0.40), vec2(0.28, -0.28), vec2(0.785, 0.325), vec2(0.325, 0.785), vec2(-0.325, 0.785),
    vec2(-0.785, 0.325), vec2(-0.785, -0.325), vec2(-0.325, -0.785), vec2(0.325, -0.785), vec2(0.785, -0.325));

float vox_depth(vec3 p) {
  vec4 clip = u.vp * vec4(p - u.grid_dim.xyz * 0.5, 1.0);
  return clip.z / clip.w;
}

void main() {
  vec4 near_h = u.inv_vp * vec4(v_ndc, 0.0, 1.0);
  vec4 far_h = u.inv_vp * vec4(v_ndc, 1.0, 1.0);
  vec3 rd = normalize(far_h.xyz / far_h.w - near_h.xyz / near_h.w);
  vec3 ro = u.cam_eye.xyz + u.grid_dim.xyz * 0.5;
  vec3 sun = u.sun_dir.xyz;
  vec3 zenith = u.sky_zenith.rgb;
  float fog = u.sky_zenith.w;
  float bisel = u.sky_horizon.w;
  float noche = u.noche.x;

  VoxHit vh = VOX_SMOOTH && bisel > 0.0 ? vox_trace_smooth(ro, rd) : vox_trace(ro, rd, false);
  EntHit eh = ent_trace(ro, rd, vh.hit ? vh.t : 1e30);
  SerHit sh = SerHit(false, 0.0, -1, vec3(0.0));
  if (ser_any()) sh = ser_trazar(ro, rd, eh.hit ? eh.t : (vh.hit ? vh.t : 1e30));

  if (!vh.hit && !eh.hit && !sh.hit) {
    if (fog > 0.0 || noche > 0.0) {
      o_color = vec4(vox_sky(rd) + vox_stars(rd) + vox_shaft_colour() * vox_shafts(ro, rd, 1e30), 1.0);
      gl_FragDepth = 1.0;
      return;
    }
    discard;
  }

  // The surface: a being first, then a box, then a voxel.
  float t;
  vec3 n;
  vec3 albedo;
  float alpha = 1.0;
  float ao = 1.0;
  int kind;  // 0 voxel, 1 box, 2 being
  if (sh.hit) {
    kind = 2;
    t = sh.t;
    albedo = ser_color(sh.ser, sh.p);
    SerHdr hdr = ser_u.hdrs[sh.ser];
    if (hdr.barro.x > 0.5 && hdr.pos.w > 0.0) {
      albedo *= 0.86 + 0.14 * ser_ruido(ser_local(sh.ser, sh.p) * 0.5 / hdr.pos.w + vec3(hdr.rango.w) + 31.0);
    }
    n = ser_normal(sh.ser, sh.p);
  } else if (eh.hit) {
    kind = 1;
    t = eh.t;
    albedo = eh.color;
    n = eh.n;
  } else {
    kind = 0;
    t = vh.t;
    vec4 vc = vox_at(vh.v);
    albedo = vc.rgb;
    alpha = vc.a;
    n = vh.n;
  }
  vec3 p = kind == 2 ? sh.p : ro + rd * t;
  if (kind == 0) {
    ao = vox_face_ao(vh.v, vox_axis_of(n), p);
    vec3 det = vox_detail(vh.v);
    float amp = det.x > 0.5 ? det.y : u.cdim.w;
    float matte = clamp((alpha - 0.62) / 0.38, 0.0, 1.0);
    if (amp > 0.0 && matte > 0.0) n = vox_rough_normal(n, p, amp * matte);
  }

  // The sun: blocked by voxels (glass passed), boxes, and beings but for a
  // being's own points.
  float diffuse = max(dot(n, sun), 0.0);
  float bias = kind == 2 ? 0.25 : (bisel > 0.0 ? 1.75 : 0.5);
  vec3 so = p + n * bias + sun * 0.01;
  bool blocked = vox_trace(so, sun, true).hit || ent_blocks(so, sun, 1e30);
  if (!blocked && kind != 2 && ser_any()) blocked = ser_sombra(so, sun, 1e30, vec3(1e18));
  float shadow = blocked ? 0.25 : 1.0;
  float occ = 1.0 - u.n_lights.w * 0.65 * (1.0 - ao);
  vec3 sun_col = mix(vec3(1.0, 0.52, 0.24), vec3(1.0, 0.97, 0.9), clamp(sun.y, 0.0, 1.0));
  vec3 ambient = mix(vec3(0.45), zenith, 0.45) * 0.70;
  if (noche > 0.0) {
    sun_col = mix(sun_col, vec3(0.46, 0.54, 0.78), noche);
    ambient = mix(ambient, mix(vec3(0.20, 0.24, 0.38), zenith, 0.35), noche);
  }
  vec3 light = ambient + sun_col * 0.78 * diffuse * shadow;
  vec3 highlight = vec3(0.0);
  if (kind == 2) {
    SerHdr hdr = ser_u.hdrs[sh.ser];
    float material = hdr.barro.x;
    if (material > 0.5) {
      float w = material > 2.5 ? 0.75 : 0.35;
      float wrapped = clamp((dot(n, sun) + w) / (1.0 + w), 0.0, 1.0);
      float cav = ser_cavidad(sh.ser, p, n);
      light = ambient * (0.45 + 0.55 * cav) + sun_col * 0.92 * wrapped * shadow * (0.55 + 0.45 * cav);
      float m = hdr.barro.w;
      if (m > 0.0) {
        vec3 hv = normalize(sun - rd);
        highlight = sun_col * pow(max(dot(n, hv), 0.0), mix(18.0, 60.0, m)) * m * shadow * 0.55;
      }
    } else {
      float wrap = diffuse * 0.5 + 0.5;
      float d = clamp(wrap * wrap * shadow, 0.0, 1.0);
      float band = 0.46 + 0.24 * smoothstep(0.30, 0.40, d) + 0.28 * smoothstep(0.62, 0.72, d);
      light = ambient * 0.85 + sun_col * 0.95 * band +
              mix(zenith, vec3(1.0), 0.35) * pow(1.0 - max(dot(n, -rd), 0.0), 3.5) * 0.45;
    }
  }

  // Point lights, with hard or soft shadows.
  int n_lights = int(u.n_lights.x + 0.5);
  if (VOX_LIGHTS) {
    for (int i = 0; i < 4; ++i) {
      if (i >= n_lights) break;
      vec3 lpos = u.lights[2 * i].xyz;
      float range = max(u.lights[2 * i].w, 0.001);
      vec3 lcol = u.lights[2 * i + 1].rgb;
      float radius = u.lights[2 * i + 1].w;
      vec3 to = lpos - p;
      float d = length(to);
      float a = clamp(1.0 - d / range, 0.0, 1.0);
      float att = a * a;
      vec3 l = to / max(d, 0.001);
      float ndl = max(dot(n, l), 0.0);
      float vis = 1.0;
      if (u.n_lights.y > 0.5 && att > 0.0 && ndl > 0.0) {
        vec3 o = p + n * 0.5 + l * 0.01;
        if (radius <= 0.0) {
          vis = light_blocked(o, lpos) ? 0.0 : 1.0;
        } else {
          vec3 up = abs(l.y) > 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
          vec3 tx = normalize(cross(up, l));
          vec3 ty = cross(l, tx);
          float hits = 0.0;
          for (int k = 0; k < 16; ++k) {
            vec2 off = DISC_TAPS[k];
            if (light_blocked(o, lpos + tx * off.x * radius + ty * off.y * radius)) hits += 1.0;
          }
          vis = 1.0 - hits / 16.0;
        }
        if (vis > 0.0 && ser_any() && ser_sombra(o, l, d - 0.75, lpos)) vis = 0.0;
      }
      light += lcol * att * ndl * vis;
    }
  }

  vec3 colour = albedo * light * occ + highlight;
  if (kind == 2) {
    float top = max(max(albedo.r, albedo.g), albedo.b);
    if (top > 1.5) colour = max(colour, albedo / top);
  }
  if (kind == 0) {
    float shine = clamp((1.0 - alpha) * 2.04, 0.0, 1.0);
    if (shine > 0.0) {
      vec3 hv = normalize(sun - rd);
      float especular = pow(max(dot(n, hv), 0.0), mix(2.0, 9.0, shine)) * shine * shadow * 3.0;
      float fres = pow(1.0 - max(dot(n, -rd), 0.0), 4.0) * shine * 0.45;
      colour += sun_col * especular + mix(sun_col, zenith, 0.6) * fres;
    }
  }
  if (VOX_FOG && fog > 0.0) {
    colour = mix(colour, vox_sky(rd), 1.0 - exp(-t * fog));
    colour += vox_shaft_colour() * vox_shafts(ro, rd, t);
  }

  if (u.scroll.w > 0.5) colour = n * 0.5 + 0.5;
  o_color = vec4(colour, 1.0);
  gl_FragDepth = vox_depth(p);
}
