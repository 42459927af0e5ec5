import { CHEVRON_RIGHT } from "./classic";
import { dashedLine, glyph, marked, stroke, type IconStylePack } from "./glyph";

const line = stroke(2);
const folder = <path d="M3 7v10a2 2 0 002 2h14a2 2 0 002-2V9a2 2 0 00-2-2h-6l-2-2H5a2 2 0 00-2 2z" {...line} />;
const folderOpen = (
  <path
    d="M5 19a2 2 0 01-2-2V7a2 2 0 012-2h4l2 2h4a2 2 0 012 2v1M5 19h14a2 2 0 002-2v-5a2 2 0 00-2-2H9a2 2 0 00-2 2v5a2 2 0 01-2 2z"
    {...line}
  />
);

export const outlinedPack: IconStylePack = {
  id: "outlined",
  name: "Outlined",
  folder: glyph(24, folder),
  folderOpen: glyph(24, folderOpen),
  file: glyph(
    24,
    <path
      d="M7 21h10a2 2 0 002-2V9.414a1 1 0 00-.293-.707l-5.414-5.414A1 1 0 0012.586 3H7a2 2 0 00-2 2v14a2 2 0 002 2z"
      {...line}
    />,
  ),
  chevron: glyph(24, <path d={CHEVRON_RIGHT} {...line} />),
  archive: marked(24, folder, dashedLine(5, 19, 12, 2)),
  archiveOpen: marked(24, folderOpen, dashedLine(5, 19, 14, 2)),
};
