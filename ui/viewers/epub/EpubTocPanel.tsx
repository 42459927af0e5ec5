import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useSettingsStore } from "../../stores/settingsStore";
import type { EpubTocItem } from "./EpubToc";

export interface EpubTocListProps {
  items: EpubTocItem[];
  onNavigate: (href: string) => void;
  currentChapter: string;
  depth: number;
}

export function EpubTocList({ items, onNavigate, currentChapter, depth }: EpubTocListProps) {
  return (
    <ul className="m-0 flex list-none flex-col p-0 text-sm" style={{ gap: "0.125rem" }}>
      {items.map((item, index) => {
        const label = item.label.trim();
        const current = label === currentChapter;
        return (
          <li key={`${item.id}-${index}`}>
            <button
              type="button"
              title={label}
              data-current={current || undefined}
              className={`block w-full truncate rounded text-left hover:bg-theme-hover ${current ? "font-medium text-theme-accent" : "text-theme-secondary hover:text-theme-primary"}`}
              style={{ paddingTop: "0.375rem", paddingBottom: "0.375rem", paddingRight: "0.5rem", paddingLeft: `${8 + 16 * depth}px` }}
              onClick={() => onNavigate(item.href)}
            >
              {label}
            </button>
            {item.subitems.length > 0 && <EpubTocList items={item.subitems} onNavigate={onNavigate} currentChapter={currentChapter} depth={depth + 1} />}
          </li>
        );
      })}
    </ul>
  );
}

export interface EpubTocPanelProps {
  toc: EpubTocItem[];
  currentChapter: string;
  onNavigate: (href: string) => void;
}

export function EpubTocPanel({ toc, currentChapter, onNavigate }: EpubTocPanelProps) {
  const { t } = useTranslation();
  const { tocVisible, tocWidth } = useSettingsStore(useShallow((state) => ({ tocVisible: state.tocVisible, tocWidth: state.tocWidth })));
  if (!tocVisible || toc.length === 0) return null;
  return (
    <aside className="toc-sidebar flex h-full shrink-0 flex-col overflow-y-auto bg-theme-primary" style={{ width: `${tocWidth}px` }}>
      <div className="border-b border-theme-primary p-4">
        <h2 className="m-0 text-xs font-semibold uppercase tracking-wider text-theme-muted">{t("viewers.epub.tableOfContents")}</h2>
      </div>
      <nav className="min-h-0 flex-1 overflow-y-auto p-2">
        <EpubTocList items={toc} onNavigate={onNavigate} currentChapter={currentChapter} depth={0} />
      </nav>
    </aside>
  );
}
