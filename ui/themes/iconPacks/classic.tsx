import { bar, glyph, marked, stroke, type IconStylePack } from "./glyph";

export const CLASSIC_FOLDER =
  "M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z";
export const CLASSIC_FOLDER_OPEN =
  "M20 6h-8l-2-2H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2zm0 12H4V8h16v10z";
export const CLASSIC_FILE =
  "M9 12h6m-6 4h6m2 5H7a2 2 0 01-2-2V5a2 2 0 012-2h5.586a1 1 0 01.707.293l5.414 5.414a1 1 0 01.293.707V19a2 2 0 01-2 2z";
export const CHEVRON_RIGHT = "M9 5l7 7-7 7";

const folder = <path d={CLASSIC_FOLDER} fill="currentColor" />;
const folderOpen = <path d={CLASSIC_FOLDER_OPEN} fill="currentColor" />;

export const classicPack: IconStylePack = {
  id: "classic",
  name: "Classic",
  folder: glyph(24, folder),
  folderOpen: glyph(24, folderOpen),
  file: glyph(24, <path d={CLASSIC_FILE} {...stroke(2)} />),
  chevron: glyph(24, <path d={CHEVRON_RIGHT} {...stroke(2)} />),
  archive: marked(24, folder, bar(5, 11, 14, 2, 1, 0.25)),
  archiveOpen: marked(24, folderOpen, bar(5, 13, 14, 2, 1, 0.3)),
};
