import DOMPurify from "dompurify";

function shortest(value: number): string {
  return String(Number(value.toFixed(6)));
}

/** The four numbers of a viewBox value, or null when it holds another count or a non-number. */
function readViewBox(value: string): [number, number, number, number] | null {
  const numbers = value.trim().split(/[\s,]+/).map(Number);
  if (numbers.length !== 4 || numbers.some((n) => Number.isNaN(n))) return null;
  return numbers as [number, number, number, number];
}

/** Widens the first viewBox of an SVG text by `padding` user units on every side. */
export function padViewBox(svg: string, padding = 10): string {
  const match = /viewBox="([^"]*)"/.exec(svg);
  if (!match) return svg;
  const box = readViewBox(match[1]);
  if (!box) return svg;
  const [x, y, width, height] = box;
  const padded = [x - padding, y - padding, width + 2 * padding, height + 2 * padding].map(shortest).join(" ");
  return svg.slice(0, match.index) + `viewBox="${padded}"` + svg.slice(match.index + match[0].length);
}

/**
 * Lays a drawing out at the size of its viewBox. The library draws at 100% of the width around it,
 * which inside the overlay's shrink-to-fit layer collapses to a default 300 px; the overlay scales
 * the drawing from its own size instead.
 */
export function showAtNaturalSize(svg: SVGSVGElement): void {
  const box = readViewBox(svg.getAttribute("viewBox") ?? "");
  if (!box || box[2] <= 0 || box[3] <= 0) return;
  svg.style.maxWidth = "none";
  svg.style.width = `${box[2]}px`;
  svg.style.height = `${box[3]}px`;
}

const SAFE_LINK = /^(https?:|mailto:|#)/i;
const LINK_ATTRIBUTES = ["href", "xlink:href"];

let purifier: ReturnType<typeof DOMPurify> | null = null;

function diagramPurifier(): ReturnType<typeof DOMPurify> {
  if (purifier) return purifier;
  purifier = DOMPurify(window);
  purifier.addHook("afterSanitizeAttributes", (node) => {
    for (const name of LINK_ATTRIBUTES) {
      const value = node.getAttribute?.(name);
      if (value !== null && value !== undefined && !SAFE_LINK.test(value.trim())) node.removeAttribute(name);
    }
  });
  return purifier;
}

/**
 * Diagram labels may carry HTML, so the drawing is cleaned before it enters the page: no event
 * attributes, no scripts, and links only to web, mail or in-page addresses.
 */
export function sanitizeSvg(svg: string): string {
  return diagramPurifier().sanitize(svg, {
    USE_PROFILES: { svg: true, svgFilters: true, html: true },
    ADD_TAGS: ["foreignobject"],
    ADD_ATTR: ["dominant-baseline"],
    HTML_INTEGRATION_POINTS: { foreignobject: true },
  }) as string;
}
