// The modal in which the user picks the file extensions a project's tree shows.

import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import {
  SIMPLE_PROJECT_EXTENSIONS,
  getCategoryLabel,
  getExtensionCategory,
  type FileCategory,
} from "../../formats/fileTypes";
import type { ExtensionInfo, FolderScanResult } from "../../lib/types";
import type { FileTypeFilter } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { CloseIcon } from "../tree/uiIcons";

export const CATEGORY_ORDER: readonly FileCategory[] = ["markdown", "image", "code", "config", "data", "text"];

export interface FileTypeFilterDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onConfirm: (extensions: string[]) => void;
  scanResult: FolderScanResult;
  existingFilter?: FileTypeFilter | null;
}

export function FileTypeFilterDialog({ isOpen, onClose, onConfirm, scanResult, existingFilter }: FileTypeFilterDialogProps) {
  const { t } = useTranslation();
  const showEmptyFolders = useSettingsStore((s) => s.showEmptyFolders);
  const setSetting = useSettingsStore((s) => s.setShowEmptyFolders);

  const { groups, all, simple } = useMemo(() => {
    const byCategory = new Map<FileCategory, ExtensionInfo[]>();
    for (const info of scanResult.extensions) {
      const category = getExtensionCategory(info.extension);
      const list = byCategory.get(category) ?? [];
      list.push(info);
      byCategory.set(category, list);
    }
    return {
      groups: CATEGORY_ORDER.filter((c) => byCategory.has(c)).map((c) => ({ category: c, items: byCategory.get(c)! })),
      all: scanResult.extensions.map((e) => e.extension),
      simple: scanResult.extensions
        .map((e) => e.extension)
        .filter((e) => SIMPLE_PROJECT_EXTENSIONS.has(e.toLowerCase())),
    };
  }, [scanResult]);

  // Seeded once per mount: callers mount the dialog afresh for every scan.
  const [selected, setSelected] = useState<Set<string>>(
    () => new Set(existingFilter ? existingFilter.enabledExtensions : simple),
  );

  if (!isOpen) return null;

  const toggle = (ext: string) =>
    setSelected((prev) => {
      const next = new Set(prev);
      if (next.has(ext)) next.delete(ext);
      else next.add(ext);
      return next;
    });

  const row = (info: ExtensionInfo) => (
    <label
      key={info.extension}
      className="flex cursor-pointer items-center gap-2 rounded px-2 py-1 text-sm hover:bg-theme-hover"
      data-extension={info.extension}
    >
      <input type="checkbox" checked={selected.has(info.extension)} onChange={() => toggle(info.extension)} />
      <span className="flex-1 truncate font-mono">.{info.extension === "" ? t("fileTypeFilter.noExtension") : info.extension}</span>
      <span className="text-xs text-theme-muted">{t("fileTypeFilter.file", { count: info.count })}</span>
    </label>
  );

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center" role="dialog" aria-modal="true">
      <div className="modal-backdrop absolute inset-0 backdrop-blur-sm" data-testid="modal-backdrop" onClick={onClose} />
      <div className="modal-content relative flex max-h-[80vh] w-full max-w-lg flex-col overflow-hidden rounded-lg">
        <div className="modal-header flex items-center justify-between border-b px-4 py-3">
          <h2 className="text-base font-semibold">{t("fileTypeFilter.title")}</h2>
          <button type="button" aria-label={t("common.close")} onClick={onClose} className="rounded p-1 hover:bg-theme-hover">
            <CloseIcon className="h-4 w-4" />
          </button>
        </div>
        <p className="px-4 pt-3 text-sm text-theme-secondary">{t("fileTypeFilter.description")}</p>
        <div className="overflow-y-auto px-4 py-3" style={{ maxHeight: "calc(80vh - 220px)" }}>
          {groups.map(({ category, items }) => {
            const split = items.length > 4 ? Math.ceil(items.length / 2) : items.length;
            const columns = items.length > 4 ? [items.slice(0, split), items.slice(split)] : [items];
            return (
              <section key={category} className="mb-3" data-category={category}>
                <h3 className="mb-1 text-xs font-semibold uppercase text-theme-muted">{getCategoryLabel(category)}</h3>
                <div className={columns.length === 2 ? "grid grid-cols-2 gap-x-2" : ""}>
                  {columns.map((column, index) => (
                    <div key={index} data-column={index}>
                      {column.map(row)}
                    </div>
                  ))}
                </div>
              </section>
            );
          })}
        </div>
        <div className="modal-footer border-t px-4 py-3">
          <label className="mb-3 flex items-center gap-2 text-sm">
            <input type="checkbox" checked={showEmptyFolders} onChange={(e) => setSetting(e.target.checked)} />
            {t("fileTypeFilter.showEmptyFolders")}
          </label>
          <div className="flex items-center gap-2">
            <button type="button" className="btn-secondary rounded px-3 py-1.5 text-sm" onClick={() => setSelected(new Set(all))}>
              {t("fileTypeFilter.selectAll")}
            </button>
            <button type="button" className="btn-secondary rounded px-3 py-1.5 text-sm" onClick={() => setSelected(new Set(simple))}>
              {t("fileTypeFilter.onlyMarkdown")}
            </button>
            <button
              type="button"
              className="btn-primary ml-auto rounded px-4 py-1.5 text-sm disabled:opacity-50"
              disabled={selected.size === 0}
              onClick={() => onConfirm([...selected])}
            >
              {t("common.confirm")}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
