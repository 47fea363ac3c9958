// The voxel ray-marcher's fragment stage: one ray per pixel through the
// brick pool (coarse cells, then voxels inside resident cells), shaded with
// sun, sky and ambient occlusion, or the sky where nothing is hit. It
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

layout(location = 0) in vec2 v_ndc;
layout(location = 0) out vec4 o_color;

// ---- lookups ----------------------------------------------------------------

int vox_b() { return int(u.grid_dim.w); }
ivec3 vox_dim() { return ivec3(u.grid_dim.xyz); }
ivec3 vox_cdim() { return ivec3(u.cdim.xyz); }

bool vox_inside(ivec3 v) { return all(greaterThanEqual(v, ivec3(0))) && all(lessThan(v, vox_dim())); }

// 0 for an empty cell or one outside the window, else slot + 1.
uint vox_cell_slot(ivec3 c) {
  ivec3 cd = vox_cdim();
  if (any(lessThan(c, ivec3(0))) || any(greaterThanEqual(c, cd))) return 0u;
  // Past the bounds check c and scroll are both non-negative, where % is
  // the Euclidean remainder (GLSL leaves it undefined for negatives).
  ivec3 pc = (c + ivec3(u.scroll.xyz)) % cd;
  return texelFetch(vox_indir, pc, 0).r;
}

ivec3 vox_texel(uint slot, ivec3 v, ivec3 c) {
  int s = int(slot - 1u);
  int ax = int(u.atlas.x);
  int ay = int(u.atlas.y);
  return ivec3(s % ax, (s / ax) % ay, s / (ax * ay)) * vox_b() + (v - c * vox_b());
}

vec4 vox_at(ivec3 v) {
  if (!vox_inside(v)) return vec4(0.0);
  ivec3 c = v / vox_b();
  uint s = vox_cell_slot(c);
  if (s == 0u) return vec4(0.0);
  return texelFetch(vox_pool, vox_texel(s, v, c), 0);
}

bool vox_solid(ivec3 v) { return vox_at(v).a > 0.5; }

// The authored detail of a voxel: x 1 when authored, y roughness, z bevel.
vec3 vox_detail(ivec3 v) {
  if (!vox_inside(v)) return vec3(0.0);
  ivec3 c = v / vox_b();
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

vec3 vox_sky(vec3 rd) {
  vec3 sun = u.sun_dir.xyz;
  float t = clamp(rd.y * 0.5 + 0.5, 0.0, 1.0);
  vec3 base = mix(u.sky_horizon.rgb, u.sky_zenith.rgb, pow(t, 0.55));
  float s = max(dot(rd, sun), 0.0);
  float noche = u.noche.x;
  vec3 disc = vec3(1.0, 0.96, 0.84) * pow(s, 260.0) * 1.6;
  vec3 halo = vec3(1.0, 0.90, 0.72) * pow(s, 9.0) * 0.16;
  if (noche <= 0.0) return base + disc + halo;
  return base + (disc + halo) * (1.0 - noche);
}

vec3 vox_stars(vec3 rd) { return vec3(0.0); }

vec3 vox_shaft_colour() { return mix(vec3(1.0, 0.95, 0.82), vec3(0.62, 0.70, 0.92) * 0.25, u.noche.x); }

float vox_shafts(vec3 ro, vec3 rd, float t_max) { return 0.0; }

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
  float noche = u.noche.x;

  VoxHit vh = vox_trace(ro, rd, false);
  if (!vh.hit) {
    if (fog > 0.0 || noche > 0.0) {
      o_color = vec4(vox_sky(rd) + vox_stars(rd) + vox_shaft_colour() * vox_shafts(ro, rd, 1e30), 1.0);
      gl_FragDepth = 1.0;
      return;
    }
    discard;
  }

  float t = vh.t;
  vec3 p = ro + rd * t;
  vec3 n = vh.n;
  vec4 vc = vox_at(vh.v);
  vec3 albedo = vc.rgb;
  float ao = vox_face_ao(vh.v, n, p);

  float diffuse = max(dot(n, sun), 0.0);
  vec3 so = p + n * 0.5 + sun * 0.01;
  float shadow = vox_trace(so, sun, true).hit ? 0.25 : 1.0;
  float occ = 1.0 - u.n_lights.w * 0.65 * (1.0 - ao);
  vec3 sun_col = mix(vec3(1.0, 0.52, 0.24), vec3(1.0, 0.97, 0.9), clamp(sun.y, 0.0, 1.0));
  vec3 ambient = mix(vec3(0.45), zenith, 0.45) * 0.70;
  if (noche > 0.0) {
    sun_col = mix(sun_col, vec3(0.46, 0.54, 0.78), noche);
    ambient = mix(ambient, mix(vec3(0.20, 0.24, 0.38), zenith, 0.35), noche);
  }
  vec3 light = ambient + sun_col * 0.78 * diffuse * shadow;
  vec3 colour = albedo * light * occ;

  if (u.scroll.w > 0.5) colour = n * 0.5 + 0.5;
  o_color = vec4(colour, 1.0);
  gl_FragDepth = vox_depth(p);
}
