import { bar, glyph, marked, type IconStylePack } from "./glyph";

// Filled shapes that read as thin outlines on the 16-unit canvas.
const outline = (d: string) => <path d={d} fill="currentColor" fillRule="evenodd" clipRule="evenodd" />;

const folder = outline(
  "M1 3.5a.5.5 0 0 1 .5-.5h4.3l1.5 1.5h7.2a.5.5 0 0 1 .5.5v7.5a.5.5 0 0 1-.5.5h-13a.5.5 0 0 1-.5-.5zM2 4v8h12V5.5H6.9L5.4 4z",
);
const folderOpen = outline(
  "M1.5 3h4.3l1.5 1.5h5.2a.5.5 0 0 1 .5.5V7h1.5a.5.5 0 0 1 .47.67l-2 5.5a.5.5 0 0 1-.47.33H1.5a.5.5 0 0 1-.5-.5v-9a.5.5 0 0 1 .5-.5zM2 4v6.6l1.53-3.27A.5.5 0 0 1 4 7h8V5.5H6.9L5.4 4zm2.35 4L2.7 12.5h9.95L14.3 8z",
);

export const vscodePack: IconStylePack = {
  id: "vscode",
  name: "VSCode",
  folder: glyph(16, folder),
  folderOpen: glyph(16, folderOpen),
  file: glyph(
    16,
    outline(
      "M3.5 1h6.2l3.8 3.8v9.7a.5.5 0 0 1-.5.5h-9.5a.5.5 0 0 1-.5-.5v-13a.5.5 0 0 1 .5-.5zM4 2v12h8.5V5.5H9.5A.5.5 0 0 1 9 5V2zm6 .7v1.8h1.8z",
    ),
  ),
  chevron: glyph(16, outline("M6.15 3.65l.7-.7L11.9 8l-5.05 5.05-.7-.7L10.5 8z")),
  archive: marked(16, folder, bar(2, 7, 12, 1.5, 0.5, 0.25)),
  archiveOpen: marked(16, folderOpen, bar(2, 9, 12, 1.5, 0.5, 0.3)),
};
