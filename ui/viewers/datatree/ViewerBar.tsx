import type { ReactNode } from "react";

/** The 45 px bar at the top of a data viewer: format tag, file name, and the controls at the right. */
export function ViewerBar({ format, fileName, children, scrollable = false }: { format: string; fileName: string; children?: ReactNode; scrollable?: boolean }) {
  return (
    <div
      className={`viewer-bar sticky top-0 flex w-full shrink-0 items-center${scrollable ? " overflow-x-auto" : ""}`}
      style={{
        zIndex: 20,
        height: "45px",
        gap: "0.5rem",
        padding: "0 1rem",
        fontSize: "14px",
        lineHeight: "normal",
        background: "var(--theme-bg-secondary)",
        borderBottom: "1px solid var(--theme-border-primary)",
      }}
    >
      <span className="shrink-0 font-mono uppercase text-theme-muted" style={{ fontSize: "0.75rem" }}>
        {format}
      </span>
      <span className="shrink-0 text-theme-muted" style={{ fontSize: "0.75rem" }}>
        -
      </span>
      <span className="min-w-0 truncate text-theme-secondary" style={{ fontSize: "0.75rem" }}>
        {fileName}
      </span>
      <div className="ml-auto flex shrink-0 items-center" style={{ gap: "0.25rem" }}>
        {children}
      </div>
    </div>
  );
}

export function BarDivider() {
  return <span className="text-theme-muted">|</span>;
}

export interface SegmentOption<T extends string> {
  value: T;
  label: string;
}

/** A segmented switch: the current choice on the accent colour, the others muted. */
export function SegmentedSwitch<T extends string>({ options, value, onChange }: { options: SegmentOption<T>[]; value: T; onChange: (value: T) => void }) {
  return (
    <div className="flex overflow-hidden rounded" style={{ border: "1px solid var(--theme-border-primary)" }} role="group">
      {options.map((option) => {
        const current = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={current}
            className={current ? "whitespace-nowrap" : "whitespace-nowrap text-theme-muted hover:bg-theme-hover hover:text-theme-primary"}
            style={{
              padding: "0.125rem 0.5rem",
              fontSize: "0.75rem",
              ...(current ? { background: "var(--theme-accent-primary)", color: "#fff" } : {}),
            }}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

/** A plain muted text button whose label is also its tooltip. */
export function TextButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" title={label} className="whitespace-nowrap text-theme-muted hover:text-theme-primary" style={{ fontSize: "0.75rem" }} onClick={onClick}>
      {label}
    </button>
  );
}
