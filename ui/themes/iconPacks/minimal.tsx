import { dashedLine, glyph, marked, stroke, type IconStylePack } from "./glyph";

const line = stroke(1.5);
const folder = (
  <path
    d="M3.75 6.75a2 2 0 0 1 2-2h3.1a1.5 1.5 0 0 1 1.06.44l1.59 1.56h6.75a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2H5.75a2 2 0 0 1-2-2z"
    {...line}
  />
);
const folderOpen = (
  <path
    d="M3.75 17.25V6.75a2 2 0 0 1 2-2h3.1a1.5 1.5 0 0 1 1.06.44l1.59 1.56h5.75a2 2 0 0 1 2 2v1.5M3.75 17.25l2.3-6.1a1.5 1.5 0 0 1 1.4-.97h12.3a1 1 0 0 1 .95 1.32l-2.05 5.83a1.5 1.5 0 0 1-1.42 1H5.4a1.5 1.5 0 0 1-1.65-1.08z"
    {...line}
  />
);

export const minimalPack: IconStylePack = {
  id: "minimal",
  name: "Minimal",
  folder: glyph(24, folder),
  folderOpen: glyph(24, folderOpen),
  file: glyph(
    24,
    <path d="M14 3.75H7.25a2 2 0 0 0-2 2v12.5a2 2 0 0 0 2 2h9.5a2 2 0 0 0 2-2V8.5zM14 3.75V8.5h4.75" {...line} />,
  ),
  chevron: glyph(24, <path d="M9.5 6l6 6-6 6" {...line} />),
  archive: marked(24, folder, dashedLine(4.5, 19.5, 13.5, 1.5)),
  archiveOpen: marked(24, folderOpen, dashedLine(4.5, 19.5, 15, 1.5)),
};
