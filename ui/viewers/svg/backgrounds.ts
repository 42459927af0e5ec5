import type { CSSProperties } from "react";

export type SvgBackground = "checkerboard" | "light" | "dark";

// The same looks as the image viewer's backgrounds.
export const SVG_BACKGROUNDS: Record<SvgBackground, { style: CSSProperties }> = {
  checkerboard: {
    style: {
      backgroundColor: "#ffffff",
      backgroundImage:
        "linear-gradient(45deg, #e0e0e0 25%, transparent 25%), linear-gradient(-45deg, #e0e0e0 25%, transparent 25%), linear-gradient(45deg, transparent 75%, #e0e0e0 75%), linear-gradient(-45deg, transparent 75%, #e0e0e0 75%)",
      backgroundSize: "20px 20px",
      backgroundPosition: "0 0, 0 10px, 10px -10px, -10px 0px",
    },
  },
  light: { style: { backgroundColor: "#ffffff" } },
  dark: { style: { backgroundColor: "#1a1a2e" } },
};
