/** A style block that gives a framed page the interface's scroll bars and background. */
export function buildFrameThemeStyle(): string {
  try {
    const style = getComputedStyle(document.documentElement);
    const read = (name: string) => style.getPropertyValue(name).trim();
    const track = read("--theme-scrollbar-track");
    const thumb = read("--theme-scrollbar-thumb");
    const hover = read("--theme-scrollbar-thumb-hover");
    const background = read("--theme-bg-primary");
    if (track === "" || thumb === "") return "";
    return (
      "<style>" +
      `html{background-color:${background || "#fff"}}` +
      "::-webkit-scrollbar{width:8px;height:8px}" +
      `::-webkit-scrollbar-track{background:${track}}` +
      `::-webkit-scrollbar-thumb{background:${thumb};border-radius:9999px}` +
      `::-webkit-scrollbar-thumb:hover{background:${hover || thumb}}` +
      `html{scrollbar-color:${thumb} ${track}}` +
      "</style>"
    );
  } catch {
    return "";
  }
}

const HTML_OPEN_TAG = /<html(?:\s[^>]*)?>/;

/** Puts the block at the end of the head, in a new head after the html tag, or in front. */
export function injectFrameThemeStyle(html: string, block: string): string {
  if (block === "") return html;
  const headEnd = html.indexOf("</head>");
  if (headEnd !== -1) return html.slice(0, headEnd) + block + html.slice(headEnd);
  if (html.includes("<html")) {
    const tag = HTML_OPEN_TAG.exec(html);
    if (tag) {
      const after = tag.index + tag[0].length;
      return `${html.slice(0, after)}<head>${block}</head>${html.slice(after)}`;
    }
  }
  return block + html;
}
