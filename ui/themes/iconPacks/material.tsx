import { bar, glyph, marked, type IconStylePack } from "./glyph";

// Solid shapes: a folder whose tab stands apart from its body, an open folder
// with a slanted front, a page with a folded corner, a solid arrow head.
const folder = (
  <>
    <path d="M4 4h5.17c.53 0 1.04.21 1.41.59L12 6h8c1.1 0 2 .9 2 2H2V6c0-1.1.9-2 2-2z" fill="currentColor" />
    <path d="M2 9h20v9c0 1.1-.9 2-2 2H4c-1.1 0-2-.9-2-2V9z" fill="currentColor" />
  </>
);
const folderOpen = (
  <>
    <path
      d="M4 4h5.17c.53 0 1.04.21 1.41.59L12 6h6c1.1 0 2 .9 2 2v1H6.5c-.85 0-1.6.53-1.88 1.33L2 17.5V6c0-1.1.9-2 2-2z"
      fill="currentColor"
    />
    <path
      d="M6.9 11h15.2c.7 0 1.18.7.94 1.35l-2.4 6.4A2 2 0 0 1 18.77 20H3.4c-.7 0-1.18-.7-.94-1.35l2.57-6.37A2 2 0 0 1 6.9 11z"
      fill="currentColor"
    />
  </>
);

export const materialPack: IconStylePack = {
  id: "material",
  name: "Material",
  folder: glyph(24, folder),
  folderOpen: glyph(24, folderOpen),
  file: glyph(
    24,
    <>
      <path d="M6 2h7v6a1 1 0 0 0 1 1h6v11a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2z" fill="currentColor" />
      <path d="M15 2.5 19.5 7H15z" fill="currentColor" fillOpacity={0.6} />
    </>,
  ),
  chevron: glyph(24, <path d="M9 6l7 6-7 6z" fill="currentColor" />),
  archive: marked(24, folder, bar(5, 11, 14, 2, 1, 0.25)),
  archiveOpen: marked(24, folderOpen, bar(5, 14, 12, 2, 1, 0.3)),
};
