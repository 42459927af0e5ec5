import type { CSSProperties, ReactNode } from "react";

export interface GlyphProps {
  className?: string;
  style?: CSSProperties;
}

export type Glyph = (props: GlyphProps) => ReactNode;

export interface IconStylePack {
  id: string;
  name: string;
  folder: Glyph;
  folderOpen: Glyph;
  file: Glyph;
  chevron: Glyph;
  archive: Glyph;
  archiveOpen: Glyph;
}

/** A square drawing in the current text colour. */
export function glyph(size: 16 | 24, body: ReactNode): Glyph {
  function GlyphSvg({ className, style }: GlyphProps) {
    return (
      <svg
        xmlns="http://www.w3.org/2000/svg"
        viewBox={`0 0 ${size} ${size}`}
        className={className}
        style={style}
        aria-hidden="true"
        focusable="false"
      >
        {body}
      </svg>
    );
  }
  return GlyphSvg;
}

export const stroke = (width: number) =>
  ({
    fill: "none",
    stroke: "currentColor",
    strokeWidth: width,
    strokeLinecap: "round",
    strokeLinejoin: "round",
  }) as const;

/** The dark bar or dashed line that marks an archive over its folder. */
export function bar(x: number, y: number, width: number, height: number, radius: number, opacity: number) {
  return <rect x={x} y={y} width={width} height={height} rx={radius} fill="#000" fillOpacity={opacity} />;
}

export function dashedLine(x1: number, x2: number, y: number, width: number) {
  return <line x1={x1} y1={y} x2={x2} y2={y} {...stroke(width)} strokeDasharray="3 2" />;
}

/** A folder drawing with an archive mark over it. */
export function marked(size: 16 | 24, folder: ReactNode, mark: ReactNode): Glyph {
  return glyph(
    size,
    <>
      {folder}
      {mark}
    </>,
  );
}
