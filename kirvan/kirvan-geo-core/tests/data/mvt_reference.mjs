// The reference decoding of vector tiles: for each file named on the command
// line (gzip members are inflated first), one JSON line with its layers and,
// per feature, its type and the integer points of loadGeometry().
import { readFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(process.env.KIRVAN_NODE_MODULES + '/');
const { VectorTile } = await import(require.resolve('@mapbox/vector-tile'));
const { PbfReader } = await import(require.resolve('pbf'));

for (const file of process.argv.slice(2)) {
  let bytes = readFileSync(file);
  if (bytes[0] === 0x1f && bytes[1] === 0x8b) bytes = gunzipSync(bytes);
  const out = { file, layers: [] };
  try {
    const tile = new VectorTile(new PbfReader(bytes));
    for (const name of Object.keys(tile.layers)) {
      const layer = tile.layers[name];
      const features = [];
      for (let i = 0; i < layer.length; i++) {
        const f = layer.feature(i);
        features.push({ type: f.type, parts: f.loadGeometry().map((p) => p.map((q) => [q.x, q.y])) });
      }
      out.layers.push({ name, extent: layer.extent, features });
    }
  } catch (e) {
    out.error = String(e);
  }
  console.log(JSON.stringify(out));
}
