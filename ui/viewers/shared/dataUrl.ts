// The PDF and EPUB viewers receive their file as a data URL; the renderers want the bytes.
const DATA_URL_PREFIX = /^data:[^;]*;base64,/;

/** The Base64 payload after "data:<anything up to the first ;>;base64,", decoded. Throws on bad Base64. */
export function dataUrlBytes(src: string): Uint8Array<ArrayBuffer> {
  const payload = src.replace(DATA_URL_PREFIX, "");
  const binary = atob(payload);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
