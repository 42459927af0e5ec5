export const DOCUMENT_MAX_WIDTH_CLASSES: Record<string, string> = {
  sm: "36rem",
  md: "42rem",
  lg: "56rem",
  xl: "64rem",
  full: "none",
};

export const DOCUMENT_PADDING_CLASSES: Record<string, string> = {
  compact: "0.75rem",
  normal: "1.5rem",
  wide: "2.5rem",
};

export const PARAGRAPH_SPACING_VALUES: Record<string, string> = {
  compact: "0.5em",
  normal: "1em",
  wide: "1.5em",
};

export function documentMaxWidth(value: unknown): string {
  return DOCUMENT_MAX_WIDTH_CLASSES[String(value)] ?? DOCUMENT_MAX_WIDTH_CLASSES.lg;
}

export function documentPadding(value: unknown): string {
  return DOCUMENT_PADDING_CLASSES[String(value)] ?? DOCUMENT_PADDING_CLASSES.normal;
}

export function paragraphSpacing(value: unknown): string {
  return PARAGRAPH_SPACING_VALUES[String(value)] ?? PARAGRAPH_SPACING_VALUES.normal;
}

/** CSS zoom for the document column; none at 100 %. */
export function documentZoom(value: unknown): string | undefined {
  const percent = Number(value);
  if (!Number.isFinite(percent) || percent === 100) return undefined;
  return `${percent}%`;
}

export function clampTocWidth(width: number): number {
  return Math.min(400, Math.max(180, width));
}

export function clampSplitRatio(ratio: number): number {
  return Math.min(0.8, Math.max(0.2, ratio));
}
