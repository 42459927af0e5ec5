// Code page 437, the character set of DOS text art: box drawing, blocks and
// the accented letters of the upper half. The page's decoder knows no such
// encoding, and 128 characters need no library.

const UPPER_HALF =
  "ÇüéâäàåçêëèïîìÄÅ" +
  "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ" +
  "áíóúñÑªº¿⌐¬½¼¡«»" +
  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
  "└┴┬├─┼╞╟╚╔╩╦╠═╬╧" +
  "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" +
  "αßΓπΣσµτΦΘΩδ∞φε∩" +
  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

/** Bytes as code page 437; the lower half is ASCII, line ends and tabs included. */
export function decodeCp437(bytes: Uint8Array): string {
  let out = "";
  for (let i = 0; i < bytes.length; i += 1) {
    const b = bytes[i];
    out += b < 0x80 ? String.fromCharCode(b) : UPPER_HALF[b - 0x80];
  }
  return out;
}
