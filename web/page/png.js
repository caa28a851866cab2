// The picture as the window's screenshot key writes it: a PNG of 8-bit RGB, not interlaced.
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, body) {
  const chunk = new Uint8Array(12 + body.length);
  const fields = new DataView(chunk.buffer);
  fields.setUint32(0, body.length);
  for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
  chunk.set(body, 8);
  fields.setUint32(8 + body.length, crc32(chunk.subarray(4, 8 + body.length)));
  return chunk;
}

// `raw` in stored (uncompressed) deflate blocks, with zlib's header and Adler-32 sum.
function storedZlib(raw) {
  const blocks = Math.max(1, Math.ceil(raw.length / 65535));
  const out = new Uint8Array(2 + raw.length + 5 * blocks + 4);
  out[0] = 0x78;
  out[1] = 0x01;
  let at = 2;
  for (let i = 0; i < blocks; ++i) {
    const part = raw.subarray(i * 65535, Math.min(raw.length, (i + 1) * 65535));
    out[at] = i === blocks - 1 ? 1 : 0;
    out[at + 1] = part.length & 0xff;
    out[at + 2] = part.length >> 8;
    out[at + 3] = ~part.length & 0xff;
    out[at + 4] = (~part.length >> 8) & 0xff;
    out.set(part, at + 5);
    at += 5 + part.length;
  }
  let a = 1;
  let b = 0;
  for (const byte of raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  new DataView(out.buffer).setUint32(at, ((b << 16) | a) >>> 0);
  return out;
}

// zlib data of `raw`: compressed where the browser can, else in stored blocks.
async function zlibOf(raw) {
  if (typeof CompressionStream !== 'function') return storedZlib(raw);
  const stream = new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// A Blob of the PNG of a width x height RGBA picture (its alpha left out).
export async function encodePng(width, height, rgba) {
  const raw = new Uint8Array((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) {
    let at = y * (width * 3 + 1) + 1;  // each row after its filter byte, 0: none
    for (let x = 0; x < width; ++x) {
      const from = (y * width + x) * 4;
      raw[at++] = rgba[from];
      raw[at++] = rgba[from + 1];
      raw[at++] = rgba[from + 2];
    }
  }
  const header = new Uint8Array(13);
  const fields = new DataView(header.buffer);
  fields.setUint32(0, width);
  fields.setUint32(4, height);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  const parts = [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                 pngChunk('IHDR', header), pngChunk('IDAT', await zlibOf(raw)),
                 pngChunk('IEND', new Uint8Array(0))];
  return new Blob(parts);
}
