// The PMTiles reference reader's answers: stdin holds one query a line, and
// each gets one answer line:
//   id Z X Y          the tile id
//   varint HEX        the varint's value (decimal), read by readVarint
//   header FILE       bytesToHeader's fields of the archive in FILE: version,
//                     root offset and length, leaf offset, tile data offset,
//                     internal and tile compression, tile type, minimum and
//                     maximum zoom, then the four bounds
//   tile FILE Z X Y   getZxy's bytes (hex) of the archive in FILE, or "-"
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(process.env.KIRVAN_NODE_MODULES + '/');
const pm = await import(require.resolve('pmtiles'));

// The archive read whole, served in the ranges the reader asks for.
class BytesSource {
  constructor(file) {
    this.file = file;
    this.bytes = new Uint8Array(readFileSync(file));
  }
  getKey() {
    return this.file;
  }
  async getBytes(offset, length) {
    return { data: this.bytes.slice(offset, offset + length).buffer };
  }
}

const archives = new Map();
const out = [];
for (const line of readFileSync(0, 'utf8').split('\n')) {
  const [kind, ...args] = line.trim().split(' ');
  if (kind === 'id') {
    out.push(String(pm.zxyToTileId(Number(args[0]), Number(args[1]), Number(args[2]))));
  } else if (kind === 'varint') {
    const buf = new Uint8Array(args[0].match(/../g).map((h) => parseInt(h, 16)));
    out.push(String(pm.readVarint({ buf, pos: 0 })));
  } else if (kind === 'header') {
    const h = pm.bytesToHeader(new Uint8Array(readFileSync(args[0])).slice(0, 127).buffer);
    out.push([h.specVersion, h.rootDirectoryOffset, h.rootDirectoryLength, h.leafDirectoryOffset, h.tileDataOffset,
              h.internalCompression, h.tileCompression, h.tileType, h.minZoom, h.maxZoom,
              h.minLon, h.minLat, h.maxLon, h.maxLat].join(' '));
  } else if (kind === 'tile') {
    if (!archives.has(args[0])) archives.set(args[0], new pm.PMTiles(new BytesSource(args[0])));
    const r = await archives.get(args[0]).getZxy(Number(args[1]), Number(args[2]), Number(args[3]));
    out.push(r ? Buffer.from(r.data).toString('hex') || '=' : '-');
  }
}
console.log(out.join('\n'));
