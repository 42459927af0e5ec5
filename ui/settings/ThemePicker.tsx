import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import type { ThemeBundle } from "../themes/bundles";
import "./ThemePicker.css";

/** One bundle drawn in its own colours. */
export function ThemeCard({
  theme,
  isSelected,
  onSelect,
}: {
  theme: ThemeBundle;
  isSelected: boolean;
  onSelect: () => void;
}) {
  const c = theme.uiTheme;
  return (
    <button
      type="button"
      data-theme-id={theme.id}
      aria-pressed={isSelected}
      onClick={onSelect}
      className={`theme-card w-[150px] min-w-[140px] max-w-[160px] shrink-0 overflow-hidden rounded-[0.5rem] border-2 text-left focus-visible:outline-none focus-visible:ring-2 ${
        isSelected ? "theme-card-selected" : ""
      }`}
      style={{ background: c.bgSecondary, color: c.textPrimary }}
    >
      <div className="flex min-h-[72px] flex-col gap-[0.25rem] p-[0.5rem]" style={{ background: c.bgSecondary }}>
        <div className="truncate text-xs font-semibold">{theme.name}</div>
        <div
          className="truncate border-l-[3px] px-1 py-0.5 font-mono text-[10px]"
          style={{ background: c.bgTertiary, borderLeftColor: c.accentPrimary }}
        >
          <span style={{ color: c.textMuted }}>const </span>
          <span style={{ color: c.accentPrimary }}>theme</span>
          <span style={{ color: c.textSecondary }}> = </span>
          <span style={{ color: c.success }}>"zunta"</span>
          <span style={{ color: c.textSecondary }}>;</span>
        </div>
        <div className="flex gap-1 text-[10px]">
          <span className="rounded px-1.5 py-0.5" style={{ background: c.accentPrimary, color: c.textInverse }}>
            Button
          </span>
          <span className="rounded px-1.5 py-0.5" style={{ background: c.bgHover, color: c.textSecondary }}>
            Secondary
          </span>
        </div>
      </div>
    </button>
  );
}

function Chevron({ left }: { left: boolean }) {
  return (
    <svg width="12" height="12" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round">
      <path d={left ? "M10 3L5 8l5 5" : "M6 3l5 5-5 5"} />
    </svg>
  );
}

/** A horizontal carousel of theme cards. */
export function ThemePicker({
  themes,
  selectedId,
  onSelect,
}: {
  themes: readonly ThemeBundle[];
  selectedId: string;
  onSelect: (id: string) => void;
}) {
  const rowRef = useRef<HTMLDivElement>(null);
  const [canLeft, setCanLeft] = useState(false);
  const [canRight, setCanRight] = useState(false);

  const updateFlags = useCallback(() => {
    const row = rowRef.current;
    if (!row) return;
    setCanLeft(row.scrollLeft > 2);
    setCanRight(row.scrollLeft < row.scrollWidth - row.clientWidth - 2);
  }, []);

  useEffect(() => {
    const row = rowRef.current;
    if (!row) return;
    updateFlags();
    row.addEventListener("scroll", updateFlags, { passive: true });
    // React's wheel handlers are passive; turning the wheel into a sideways
    // scroll needs a listener that may cancel the page scroll.
    const onWheel = (event: WheelEvent) => {
      if (Math.abs(event.deltaY) > Math.abs(event.deltaX)) {
        event.preventDefault();
        row.scrollLeft += event.deltaY;
      }
    };
    row.addEventListener("wheel", onWheel, { passive: false });
    const resize = typeof ResizeObserver === "function" ? new ResizeObserver(updateFlags) : null;
    resize?.observe(row);
    return () => {
      row.removeEventListener("scroll", updateFlags);
      row.removeEventListener("wheel", onWheel);
      resize?.disconnect();
    };
  }, [updateFlags]);

  useEffect(updateFlags, [themes, updateFlags]);

  const scrollBy = (direction: -1 | 1) => {
    const row = rowRef.current;
    if (row) row.scrollBy?.({ left: direction * row.clientWidth * 0.6, behavior: "smooth" });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
    event.preventDefault();
    const index = themes.findIndex((theme) => theme.id === selectedId);
    if (index < 0) return;
    const next = Math.min(themes.length - 1, Math.max(0, index + (event.key === "ArrowLeft" ? -1 : 1)));
    if (next === index) return;
    onSelect(themes[next].id);
    const row = rowRef.current;
    const card = [...(row?.querySelectorAll<HTMLElement>("[data-theme-id]") ?? [])].find(
      (el) => el.dataset.themeId === themes[next].id,
    );
    if (!row || !card) return;
    card.focus({ preventScroll: true });
    row.scrollTo?.({ left: card.offsetLeft + card.offsetWidth / 2 - row.clientWidth / 2, behavior: "smooth" });
  };

  return (
    <div className="theme-picker group relative">
      <div
        ref={rowRef}
        role="group"
        className="tab-scroll-subtle relative flex gap-[0.5rem] overflow-x-auto px-[4px] pt-[4px] pb-[0.5rem]"
        onKeyDown={onKeyDown}
      >
        {themes.map((theme) => (
          <ThemeCard
            key={theme.id}
            theme={theme}
            isSelected={theme.id === selectedId}
            onSelect={() => onSelect(theme.id)}
          />
        ))}
      </div>
      {canLeft && (
        <button type="button" tabIndex={-1} aria-hidden="true" className="theme-picker-scroll left-1" onClick={() => scrollBy(-1)}>
          <Chevron left />
        </button>
      )}
      {canRight && (
        <button type="button" tabIndex={-1} aria-hidden="true" className="theme-picker-scroll right-1" onClick={() => scrollBy(1)}>
          <Chevron left={false} />
        </button>
      )}
    </div>
  );
}
