// A menu at the pointer, kept inside the window; shared by the tree, the tab
// bar and the viewer menu.

import { useEffect, useLayoutEffect, useRef } from "react";
import { revealItemInDir } from "./shell";
import "./contextMenu.css";

export type ContextMenuItem =
  | "separator"
  | { label: string; action: () => void | Promise<void>; danger?: boolean; disabled?: boolean };

export interface ContextMenuProps {
  x: number;
  y: number;
  items: ContextMenuItem[];
  onClose: () => void;
}

const MARGIN = 4;

export function ContextMenu({ x, y, items, onClose }: ContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);

  // Measured after layout, so the shift happens before the first paint.
  useLayoutEffect(() => {
    const menu = menuRef.current;
    if (!menu) return;
    menu.style.left = `${x}px`;
    menu.style.top = `${y}px`;
    const rect = menu.getBoundingClientRect();
    if (x + rect.width > window.innerWidth) menu.style.left = `${window.innerWidth - rect.width - MARGIN}px`;
    if (y + rect.height > window.innerHeight) menu.style.top = `${window.innerHeight - rect.height - MARGIN}px`;
  }, [x, y]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [onClose]);

  return (
    <>
      <div
        className="context-menu-backdrop fixed inset-0"
        style={{ zIndex: 999 }}
        onClick={onClose}
        onContextMenu={(event) => {
          event.preventDefault();
          onClose();
        }}
      />
      <div ref={menuRef} className="context-menu fixed" role="menu" style={{ zIndex: 1000, left: x, top: y }}>
        {items.map((item, index) =>
          item === "separator" ? (
            <div key={`sep-${index}`} className="context-menu-separator" role="separator" />
          ) : (
            <button
              key={`${index}-${item.label}`}
              type="button"
              role="menuitem"
              disabled={item.disabled}
              className={[
                "context-menu-item",
                item.danger ? "context-menu-item-danger" : "",
                item.disabled ? "context-menu-item-disabled" : "",
              ]
                .filter(Boolean)
                .join(" ")}
              onClick={() => {
                if (item.disabled) return;
                void item.action();
                onClose();
              }}
            >
              {item.label}
            </button>
          ),
        )}
      </div>
    </>
  );
}

/** Shows the entries selected in the system file manager. */
export function revealInFileManager(paths: string | string[]): Promise<void> {
  return revealItemInDir(Array.isArray(paths) ? paths : [paths]);
}
