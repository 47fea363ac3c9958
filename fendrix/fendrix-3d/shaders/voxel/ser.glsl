// Signed-distance beings in the voxel ray-marcher: the block of beings, their
// field, colour, normal and cavity, the trace of all beings and their shadow
// test. A template, filled by fendrix_3d::ser::wgsl_ser() and by the build
// (the four braced names), placed after a module's version line and before
// the ray-marching text; it has no main of its own. Every function with a CPU
// twin in fendrix_3d/ser.hpp computes the same numbers.

struct SerHdr {
  vec4 c;      // world centre, bounding radius
  vec4 rango;  // start, count, yaw, seed
  vec4 pos;    // origin, grain
  vec4 barro;  // material, relief, crack, wetness
};

struct SerPrim {
  vec4 pa;   // a, ra
  vec4 pb;   // b, rb
  vec4 col;  // colour, kind
  vec4 ext;  // blend, support 1 + 1, support 2 + 1, 0
};

layout(std140, set = 0, binding = 5) uniform SerU {
  vec4 count;
  SerHdr hdrs[{MAX_SERS}];
  SerPrim prims[{MAX_PRIMS}];
} ser_u;

const float SER_HOLGURA = {HOLGURA};
const float SER_RUIDO_LIP = {RUIDO_LIP};
const float SER_LEJOS = 1e9;

struct SerHit {
  bool hit;
  float t;
  int ser;
  vec3 p;
};

vec3 ser_local(int si, vec3 p) {
  SerHdr h = ser_u.hdrs[si];
  float c = cos(h.rango.z);
  float s = sin(h.rango.z);
  float dx = p.x - h.pos.x;
  float dz = p.z - h.pos.z;
  return vec3(dx * c - dz * s, p.y - h.pos.y, dx * s + dz * c);
}

float ser_hash(ivec3 i) {
  uvec3 u = uvec3(i);
  uint h = (u.x * 0x8da6b343u) ^ (u.y * 0xd8163841u) ^ (u.z * 0xcb1ab31fu);
  h = h ^ (h >> 13u);
  h = h * 0x85ebca6bu;
  h = h ^ (h >> 16u);
  return float(h & 0xffffu) / 65535.0;
}

float ser_valor3(vec3 p) {
  vec3 fl = floor(p);
  ivec3 i = ivec3(fl);
  vec3 f = p - fl;
  vec3 u = f * f * (3.0 - 2.0 * f);
  float x00 = mix(ser_hash(i), ser_hash(i + ivec3(1, 0, 0)), u.x);
  float x10 = mix(ser_hash(i + ivec3(0, 1, 0)), ser_hash(i + ivec3(1, 1, 0)), u.x);
  float x01 = mix(ser_hash(i + ivec3(0, 0, 1)), ser_hash(i + ivec3(1, 0, 1)), u.x);
  float x11 = mix(ser_hash(i + ivec3(0, 1, 1)), ser_hash(i + ivec3(1, 1, 1)), u.x);
  return mix(mix(x00, x10, u.y), mix(x01, x11, u.y), u.z);
}

float ser_ruido(vec3 p) {
  return (ser_valor3(p) * 0.65 + ser_valor3(p * 2.03 + vec3(17.0, 5.0, 11.0)) * 0.35) * 2.0 - 1.0;
}

bool ser_desplaza(int si) {
  vec4 b = ser_u.hdrs[si].barro;
  return b.x > 0.5 && b.y > 0.0 && ser_u.hdrs[si].pos.w > 0.0;
}

// The step factor of the march: the noise can steepen the field by
// relief × RUIDO_LIP / grain, so the steps shorten with it.
float ser_factor(int si) {
  if (!ser_desplaza(si)) return 0.8;
  return 0.8 / (1.0 + ser_u.hdrs[si].barro.y * SER_RUIDO_LIP / ser_u.hdrs[si].pos.w);
}

float ser_smin(float d1, float d2, float k) {
  float h = clamp(0.5 + 0.5 * (d2 - d1) / max(k, 0.0001), 0.0, 1.0);
  return mix(d2, d1, h) - k * h * (1.0 - h);
}

float ser_segmento(vec3 p, vec3 a, vec3 b) {
  vec3 ba = b - a;
  return clamp(dot(p - a, ba) / max(dot(ba, ba), 0.000001), 0.0, 1.0);
}

float ser_dist_prim(SerPrim pr, vec3 p) {
  int kind = int(pr.col.w + 0.5);
  if (kind == 0) return length(p - pr.pa.xyz) - pr.pa.w;
  if (kind == 1) {
    float t = ser_segmento(p, pr.pa.xyz, pr.pb.xyz);
    return length(p - (pr.pa.xyz + (pr.pb.xyz - pr.pa.xyz) * t)) - (pr.pa.w + (pr.pb.w - pr.pa.w) * t);
  }
  if (kind == 2) {
    vec3 q = p - pr.pa.xyz;
    vec3 r = max(pr.pb.xyz, vec3(0.001));
    float k0 = length(q / r);
    float k1 = length(q / (r * r));
    return k0 * (k0 - 1.0) / max(k1, 0.000001);
  }
  return SER_LEJOS;
}

bool ser_es_decal(SerPrim pr) { return pr.col.w > 2.5; }

float ser_campo(int si, vec3 p) {
  vec3 pl = ser_local(si, p);
  int start = int(ser_u.hdrs[si].rango.x + 0.5);
  int n = int(ser_u.hdrs[si].rango.y + 0.5);
  float d = SER_LEJOS;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    SerPrim pr = ser_u.prims[start + i];
    if (ser_es_decal(pr)) continue;
    float di = ser_dist_prim(pr, pl);
    // The first is taken as it is: a blend with 1e9 can come out as 0 on
    // GPUs that expand it as 1e9 + (d − 1e9) × 1.
    d = any ? ser_smin(di, d, pr.ext.x) : di;
    any = true;
  }
  if (any && ser_desplaza(si)) {
    SerHdr h = ser_u.hdrs[si];
    d += h.barro.y * ser_ruido(pl / h.pos.w + vec3(h.rango.w));
  }
  return d;
}

float ser_cavidad(int si, vec3 p, vec3 nrm) {
  float e = max(ser_u.hdrs[si].c.w * 0.025, 0.001);
  float occ = 0.0;
  float w = 1.0;
  for (int i = 1; i <= 5; ++i) {
    float fi = float(i) * e;
    occ += (fi - ser_campo(si, p + nrm * fi)) * w;
    w *= 0.6;
  }
  return clamp(1.0 - occ / (2.2 * e), 0.0, 1.0);
}

vec3 ser_color(int si, vec3 p) {
  vec3 pl = ser_local(si, p);
  SerHdr h = ser_u.hdrs[si];
  int start = int(h.rango.x + 0.5);
  int n = int(h.rango.y + 0.5);
  float d = SER_LEJOS;
  vec3 col = vec3(0.5);
  bool any = false;
  for (int i = 0; i < n; ++i) {
    SerPrim pr = ser_u.prims[start + i];
    if (ser_es_decal(pr)) continue;
    float di = ser_dist_prim(pr, pl);
    if (!any) {
      d = di;
      col = pr.col.xyz;
      any = true;
      continue;
    }
    float k = pr.ext.x;
    float hb = clamp(0.5 + 0.5 * (d - di) / max(k, 0.0001), 0.0, 1.0);
    // The colour edge is six times harder than the blend of the shapes.
    float hc = clamp((hb - 0.5) * 6.0 + 0.5, 0.0, 1.0);
    col = mix(col, pr.col.xyz, hc);
    d = mix(d, di, hb) - k * hb * (1.0 - hb);
  }
  float aa = max(h.c.w * 0.01, 0.001);
  for (int i = 0; i < n; ++i) {
    SerPrim pr = ser_u.prims[start + i];
    if (!ser_es_decal(pr)) continue;
    float dd;
    if (pr.col.w < 3.5) {
      dd = length(pl - pr.pa.xyz) - pr.pa.w;
    } else {
      float t = ser_segmento(pl, pr.pa.xyz, pr.pb.xyz);
      dd = length(pl - (pr.pa.xyz + (pr.pb.xyz - pr.pa.xyz) * t)) - pr.pa.w;
    }
    float w = clamp(0.5 - dd / aa, 0.0, 1.0);
    if (w > 0.0 && pr.ext.y > 0.0) {
      // The supports keep an eye off a lock of hair or a hand passing in
      // front of the face within the decal's radius.
      float ds = ser_dist_prim(ser_u.prims[start + int(pr.ext.y + 0.5) - 1], pl);
      if (pr.ext.z > 0.0) ds = min(ds, ser_dist_prim(ser_u.prims[start + int(pr.ext.z + 0.5) - 1], pl));
      w *= clamp(0.5 - (ds - pr.pa.w * SER_HOLGURA) / aa, 0.0, 1.0);
    }
    col = mix(col, pr.col.xyz, w);
  }
  return col;
}

vec3 ser_normal(int si, vec3 p) {
  float e = max(ser_u.hdrs[si].c.w * 0.0015, 0.001);
  const vec3 k0 = vec3(1.0, -1.0, -1.0);
  const vec3 k1 = vec3(-1.0, -1.0, 1.0);
  const vec3 k2 = vec3(-1.0, 1.0, -1.0);
  const vec3 k3 = vec3(1.0, 1.0, 1.0);
  vec3 g = k0 * ser_campo(si, p + k0 * e) + k1 * ser_campo(si, p + k1 * e) + k2 * ser_campo(si, p + k2 * e) +
           k3 * ser_campo(si, p + k3 * e);
  float l = length(g);
  return l < 0.000001 ? vec3(0.0, 1.0, 0.0) : g / l;
}

// The ray against being si's bounding sphere: false when it misses, else
// b = dot(ro − c, rd) and s = the half chord, so the sphere spans −b ± s.
bool ser_esfera(int si, vec3 ro, vec3 rd, out vec2 bs) {
  vec4 c = ser_u.hdrs[si].c;
  vec3 oc = ro - c.xyz;
  float b = dot(oc, rd);
  float disc = b * b - (dot(oc, oc) - c.w * c.w);
  bs = vec2(b, sqrt(max(disc, 0.0)));
  return disc >= 0.0;
}

// The nearest being hit along ro + rd t before t_max (rd normalised).
SerHit ser_trazar(vec3 ro, vec3 rd, float t_max) {
  SerHit best = SerHit(false, t_max, -1, vec3(0.0));
  int count = int(ser_u.count.x + 0.5);
  for (int si = 0; si < count; ++si) {
    float r = ser_u.hdrs[si].c.w;
    vec2 bs;
    if (r <= 0.0 || !ser_esfera(si, ro, rd, bs)) continue;
    float t = max(-bs.x - bs.y, 0.001);
    float t_out = -bs.x + bs.y;
    if (t_out <= 0.0 || t >= best.t) continue;
    float eps = max(r * 0.0009, 0.0005);
    float f = ser_factor(si);
    for (int k = 0; k < 80; ++k) {
      vec3 p = ro + rd * t;
      float d = ser_campo(si, p);
      if (d < eps) {
        if (t < best.t) best = SerHit(true, t, si, p);
        break;
      }
      t += d * f;
      if (t > min(t_out, best.t)) break;
    }
  }
  return best;
}

// Whether a being blocks ro + rd t before t_max; a being whose bound holds
// the light (the one that carries it) is skipped.
bool ser_sombra(vec3 ro, vec3 rd, float t_max, vec3 luz) {
  int count = int(ser_u.count.x + 0.5);
  for (int si = 0; si < count; ++si) {
    vec4 c = ser_u.hdrs[si].c;
    float r = c.w;
    vec2 bs;
    if (r <= 0.0 || length(luz - c.xyz) < r || !ser_esfera(si, ro, rd, bs)) continue;
    float t = max(-bs.x - bs.y, 0.05);
    float t_out = min(-bs.x + bs.y, t_max);
    if (t_out <= t) continue;
    float eps = max(r * 0.00125, 0.0007);
    bool desplaza = ser_desplaza(si);
    float f = ser_factor(si);
    for (int k = 0; k < 48; ++k) {
      float d = ser_campo(si, ro + rd * t);
      if (d < eps) return true;
      float paso = desplaza ? d * 0.9 * f / 0.8 : d * 0.9;
      t += max(paso, 0.6 * eps);
      if (t > t_out) break;
    }
  }
  return false;
}
