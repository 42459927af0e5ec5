import type { CSSProperties, ReactNode } from "react";

// Small stroke icons shared by the image, PDF, EPUB and notebook viewers.
function Stroke({ d, size = "1rem", style }: { d: string; size?: string; style?: CSSProperties }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true" style={style}>
      <path d={d} />
    </svg>
  );
}

export const MinusIcon = () => <Stroke d="M5 12h14" />;
export const PlusIcon = () => <Stroke d="M12 5v14M5 12h14" />;
export const ChevronLeftIcon = () => <Stroke d="M15 18l-6-6 6-6" />;
export const ChevronRightIcon = () => <Stroke d="M9 18l6-6-6-6" />;

export function PictureIcon({ size = "4rem", style }: { size?: string; style?: CSSProperties }) {
  return <Stroke size={size} style={style} d="M4 5h16v14H4zM4 16l5-5 4 4 2-2 5 5M15.5 9.5h.01" />;
}

export function FileIcon({ size = "4rem", style }: { size?: string; style?: CSSProperties }) {
  return <Stroke size={size} style={style} d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5M9 13h6M9 17h6" />;
}

export function BookOpenIcon({ size = "4rem", style }: { size?: string; style?: CSSProperties }) {
  return <Stroke size={size} style={style} d="M2 4h6a4 4 0 0 1 4 4v13a3 3 0 0 0-3-3H2zM22 4h-6a4 4 0 0 0-4 4v13a3 3 0 0 1 3-3h7z" />;
}

export function Spinner() {
  return (
    <div
      className="animate-spin rounded-full border-2 border-transparent"
      style={{ width: "2rem", height: "2rem", borderTopColor: "var(--theme-accent-primary)", borderRightColor: "var(--theme-accent-primary)" }}
      role="status"
    />
  );
}

/** The view that replaces a viewer whose file could not be read. */
export function FailureView({ icon, message, fileName }: { icon: ReactNode; message: string; fileName: string }) {
  return (
    <div className="flex h-full min-h-0 flex-1 flex-col items-center justify-center gap-2 bg-theme-primary text-theme-secondary">
      {icon}
      <p>{message}</p>
      <p className="text-sm" style={{ opacity: 0.6 }}>
        {fileName}
      </p>
    </div>
  );
}

export const ICON_BUTTON = "rounded p-1 text-theme-muted hover:bg-theme-hover hover:text-theme-primary disabled:opacity-30 disabled:hover:bg-transparent";

/** Zoom out, the percentage (which resets to 100 %) and zoom in. */
export function ZoomControls(props: { label: string; titles: { zoomOut: string; reset: string; zoomIn: string }; onZoomOut: () => void; onReset: () => void; onZoomIn: () => void }) {
  return (
    <div className="flex items-center gap-1">
      <button type="button" title={props.titles.zoomOut} className={ICON_BUTTON} onClick={props.onZoomOut}>
        <MinusIcon />
      </button>
      <button
        type="button"
        title={props.titles.reset}
        className="rounded px-1 text-center text-sm text-theme-secondary tabular-nums hover:bg-theme-hover"
        style={{ minWidth: "4rem" }}
        onClick={props.onReset}
      >
        {props.label}
      </button>
      <button type="button" title={props.titles.zoomIn} className={ICON_BUTTON} onClick={props.onZoomIn}>
        <PlusIcon />
      </button>
    </div>
  );
}
