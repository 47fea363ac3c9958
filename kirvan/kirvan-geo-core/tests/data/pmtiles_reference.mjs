// The PMTiles reference reader's answers: stdin holds one query a line,
// "id Z X Y" or "varint HEX"; each answer line is the tile id, or the varint's
// value (as a decimal text, read by readVarint from the bytes).
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(process.env.KIRVAN_NODE_MODULES + '/');
const pm = await import(require.resolve('pmtiles'));

const out = [];
for (const line of readFileSync(0, 'utf8').split('\n')) {
  const [kind, ...args] = line.trim().split(' ');
  if (kind === 'id') {
    out.push(String(pm.zxyToTileId(Number(args[0]), Number(args[1]), Number(args[2]))));
  } else if (kind === 'varint') {
    const buf = new Uint8Array(args[0].match(/../g).map((h) => parseInt(h, 16)));
    out.push(String(pm.readVarint({ buf, pos: 0 })));
  }
}
console.log(out.join('\n'));
