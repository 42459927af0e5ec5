import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useSettingsStore } from "../../stores/settingsStore";

export function PadlockIcon({ size }: { size: string }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      style={{ flexShrink: 0 }}
    >
      <rect x="3" y="11" width="18" height="11" rx="2" ry="2" />
      <path d="M7 11V7a5 5 0 0 1 10 0v4" />
    </svg>
  );
}

export function bulletCount(rawValue: string): number {
  return Math.min(16, Math.max(6, rawValue.length));
}

export interface MaskedValueProps {
  children: ReactNode;
  isMasked: boolean;
  rawValue: string;
}

/** A value hidden behind bullets that shows itself only while the pointer rests on it. */
export function MaskedValue({ children, isMasked, rawValue }: MaskedValueProps) {
  const [hovered, setHovered] = useState(false);
  if (!isMasked) return <>{children}</>;
  return (
    <span
      className="masked-value inline-flex items-center"
      style={{ gap: "0.25rem" }}
      onPointerEnter={() => setHovered(true)}
      onPointerLeave={() => setHovered(false)}
      data-masked={hovered ? "revealed" : "hidden"}
    >
      {hovered ? (
        <span style={{ borderBottom: "1px dashed currentColor", opacity: 0.8, transition: "opacity 150ms", userSelect: "text" }}>{children}</span>
      ) : (
        <>
          <span style={{ opacity: 0.5, display: "inline-flex", userSelect: "none" }}>
            <PadlockIcon size="0.75rem" />
          </span>
          <span style={{ opacity: 0.6, letterSpacing: "0.05em", userSelect: "none" }}>{"•".repeat(bulletCount(rawValue))}</span>
        </>
      )}
    </span>
  );
}

/** A viewer's masking flag: starts from the setting at mount and is never written back. */
export function useMaskFlag(): [boolean, () => void] {
  const [masked, setMasked] = useState(() => useSettingsStore.getState().maskSecretsDefault);
  return [masked, () => setMasked((value) => !value)];
}

export function MaskSwitch({ masked, onToggle }: { masked: boolean; onToggle: () => void }) {
  const { t } = useTranslation();
  const label = t("viewers.common.maskSecrets");
  return (
    <button
      type="button"
      className="mask-switch inline-flex items-center whitespace-nowrap"
      title={label}
      aria-pressed={masked}
      onClick={onToggle}
      style={{
        fontSize: "0.75rem",
        padding: "0.125rem 0.5rem",
        borderRadius: "0.25rem",
        gap: "0.25rem",
        color: masked ? "var(--theme-accent-primary)" : "var(--theme-text-muted)",
        background: masked ? "color-mix(in srgb, var(--theme-accent-primary) 10%, transparent)" : "transparent",
      }}
    >
      <PadlockIcon size="0.875rem" />
      {label}
    </button>
  );
}
