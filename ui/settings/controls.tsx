import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

export function SectionHeading({ children }: { children: ReactNode }) {
  return (
    <h3 className="mb-2 text-xs font-semibold uppercase tracking-wider" style={{ color: "var(--theme-text-muted)" }}>
      {children}
    </h3>
  );
}

export function FieldLabel({ label, description }: { label: ReactNode; description?: ReactNode }) {
  return (
    <div className="min-w-0">
      <div className="text-sm font-medium" style={{ color: "var(--theme-text-primary)" }}>
        {label}
      </div>
      {description ? (
        <div className="text-xs" style={{ color: "var(--theme-text-muted)" }}>
          {description}
        </div>
      ) : null}
    </div>
  );
}

export function SettingsToggle({
  label,
  description,
  checked,
  onChange,
}: {
  label: string;
  description?: string;
  checked: boolean;
  onChange: (value: boolean) => void;
}) {
  return (
    <div className="flex items-center justify-between gap-4 py-1">
      <FieldLabel label={label} description={description} />
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label}
        onClick={() => onChange(!checked)}
        className="relative shrink-0 rounded-full transition-colors"
        style={{
          width: "2.75rem",
          height: "1.5rem",
          background: checked ? "var(--theme-accent-primary)" : "var(--theme-bg-secondary)",
        }}
      >
        <span
          className="absolute rounded-full bg-white transition-all"
          style={{ width: "1rem", height: "1rem", top: "0.25rem", left: checked ? "1.5rem" : "0.25rem" }}
        />
      </button>
    </div>
  );
}

export function SettingsSlider({
  min,
  max,
  step,
  value,
  defaultValue,
  onChange,
  label,
  ticks,
}: {
  min: number;
  max: number;
  step: number;
  value: number;
  defaultValue: number;
  onChange: (value: number) => void;
  label: string;
  ticks: readonly string[];
}) {
  const marker = ((defaultValue - min) / (max - min)) * 100;
  return (
    <div className="py-1">
      <div className="mb-1 text-sm font-medium" style={{ color: "var(--theme-text-primary)" }}>
        {label}
      </div>
      <div className="relative flex items-center" style={{ height: "1rem" }}>
        <input
          type="range"
          aria-label={label}
          min={min}
          max={max}
          step={step}
          value={value}
          onChange={(event) => onChange(Number(event.target.value))}
          className="w-full cursor-pointer appearance-none rounded-full"
          style={{ height: "0.5rem", background: "var(--theme-bg-secondary)", accentColor: "var(--theme-accent-primary)" }}
        />
        <span
          data-testid="slider-default-marker"
          className="pointer-events-none absolute"
          style={{
            left: `${marker}%`,
            width: "0.125rem",
            height: "0.5rem",
            background: "var(--theme-text-muted)",
            opacity: 0.6,
          }}
        />
      </div>
      <div className="mt-1 flex justify-between text-xs" style={{ color: "var(--theme-text-muted)" }}>
        {ticks.map((tick) => (
          <span key={tick}>{tick}</span>
        ))}
      </div>
    </div>
  );
}

export interface Choice<V extends string> {
  value: V;
  label: string;
}

interface ChoiceProps<V extends string> {
  label: string;
  description?: string;
  options: readonly Choice<V>[];
  value: unknown;
  onChange: (value: V) => void;
}

const FIELD_CLASS = "mt-2 w-full rounded-md border px-2 py-1.5 text-sm";
const FIELD_STYLE = {
  maxWidth: "20rem",
  background: "var(--theme-bg-secondary)",
  color: "var(--theme-text-primary)",
  borderColor: "var(--theme-border-primary)",
} as const;

export function OptionButtons<V extends string>({
  label,
  description,
  options,
  value,
  onChange,
}: ChoiceProps<V>) {
  return (
    <div className="py-1">
      <FieldLabel label={label} description={description} />
      <div className="mt-2 flex flex-wrap gap-2" role="group" aria-label={label}>
        {options.map((option) => {
          const selected = option.value === value;
          return (
            <button
              key={option.value}
              type="button"
              aria-pressed={selected}
              onClick={() => onChange(option.value)}
              className={selected ? "rounded-md px-3 py-1.5 text-sm" : "btn-secondary rounded-md px-3 py-1.5 text-sm"}
              style={selected ? { background: "var(--theme-accent-primary)", color: "#fff" } : undefined}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}

export function SelectList<V extends string>({
  label,
  description,
  options,
  value,
  onChange,
}: ChoiceProps<V>) {
  return (
    <label className="block py-1">
      <FieldLabel label={label} description={description} />
      <select
        className={`form-select ${FIELD_CLASS}`}
        style={FIELD_STYLE}
        value={typeof value === "string" ? value : ""}
        onChange={(event) => onChange(event.target.value as V)}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}

export interface FontPreset {
  id: string;
  label: string;
  value: string;
}

const CUSTOM = "custom";

export function FontFamilyPicker({
  value,
  onChange,
  presets,
  label,
  description,
}: {
  value: string;
  onChange: (value: string) => void;
  presets: readonly FontPreset[];
  label: string;
  description?: string;
}) {
  const { t } = useTranslation();
  // Decided once when the picker is created; later changes of the field keep the mode.
  const [initial] = useState(() => presets.find((p) => p.id !== CUSTOM && p.value === value));
  const [customMode, setCustomMode] = useState(initial === undefined);
  const [customText, setCustomText] = useState(initial === undefined ? value : "");

  const matching = presets.find((p) => p.id !== CUSTOM && p.value === value);
  const shown = customMode ? CUSTOM : (matching?.id ?? presets[0]?.id ?? "");

  const choose = (id: string) => {
    if (id === CUSTOM) {
      setCustomMode(true);
      return;
    }
    const preset = presets.find((p) => p.id === id);
    if (!preset) return;
    setCustomMode(false);
    onChange(preset.value);
  };

  return (
    <div className="py-1">
      <label className="block">
        <FieldLabel label={label} description={description} />
        <select
          className={`form-select ${FIELD_CLASS}`}
          style={FIELD_STYLE}
          value={shown}
          onChange={(event) => choose(event.target.value)}
        >
          {presets.map((preset) => (
            <option key={preset.id} value={preset.id}>
              {preset.id === CUSTOM ? t("settings.typography.customFont") : preset.label}
            </option>
          ))}
        </select>
      </label>
      {customMode ? (
        <input
          type="text"
          aria-label={`${label} (${t("settings.typography.customFont")})`}
          className={`form-input ${FIELD_CLASS}`}
          style={{ ...FIELD_STYLE, fontFamily: customText }}
          placeholder="e.g., 'My Font', sans-serif"
          value={customText}
          onChange={(event) => {
            const text = event.target.value;
            setCustomText(text);
            if (text.trim() !== "") onChange(text);
          }}
        />
      ) : null}
      <div
        className="mt-2 truncate text-sm"
        style={{ fontFamily: value, color: "var(--theme-text-muted)" }}
        data-testid="font-sample"
      >
        The quick brown fox jumps over the lazy dog — 0123456789
      </div>
    </div>
  );
}
