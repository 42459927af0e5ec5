// The product mark: one filled glyph in a 128 by 128 view box (a page with a
// folded corner and a Z cut out of it).
export const LOGO_PATH =
  "M30 8h52l26 26v78a8 8 0 0 1-8 8H30a8 8 0 0 1-8-8V16a8 8 0 0 1 8-8zm48 4v18a8 8 0 0 0 8 8h18zM42 52v11h30L40 95v11h48V95H56l32-32V52z";

export function LogoGlyph({ size, dark, className }: { size: number; dark: boolean; className?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 128 128" className={className} aria-hidden="true">
      <path d={LOGO_PATH} fill={dark ? "#ffffff" : "#040404"} fillRule="evenodd" />
    </svg>
  );
}
