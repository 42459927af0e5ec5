// Binary files reach the page as data URLs (the binary read command's answer); readers want the bytes.

/** The Base64 payload after the data URL's first comma, decoded, whatever the media type says. Throws on bad Base64. */
export function dataUrlBytes(dataUrl: string): Uint8Array<ArrayBuffer> {
  const comma = dataUrl.indexOf(",");
  const binary = atob(comma === -1 ? dataUrl : dataUrl.slice(comma + 1));
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
