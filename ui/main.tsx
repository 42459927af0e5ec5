import { StrictMode, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { AppErrorBoundary } from "./CrashScreen";
import { showWindow } from "./lib/shell";
import { useSettingsStore } from "./stores/settingsStore";
import "./stores/projectsStore";
import "./stores/workspaceStore";
import "./styles.css";

// The stores above are created, and have loaded what local storage holds,
// before anything renders.

function App() {
  const fontSize = useSettingsStore((s) => s.fontSize);
  const setFontSize = useSettingsStore((s) => s.setFontSize);

  useEffect(() => {
    // The window starts hidden; show it once the page has drawn.
    showWindow().catch(() => {});
  }, []);

  return (
    <main className="flex h-screen items-center justify-center p-4">
      <div className="modal-content w-96 rounded-lg border">
        <div className="modal-header border-b px-4 py-3 font-semibold">Zunta</div>
        <div className="space-y-3 px-4 py-3">
          <label className="form-label block text-sm" htmlFor="font-size">
            Font size: {fontSize}
          </label>
          <input
            id="font-size"
            className="form-range w-full"
            type="range"
            min={12}
            max={24}
            value={typeof fontSize === "number" ? fontSize : 16}
            onChange={(e) => setFontSize(Number(e.target.value))}
          />
          <input className="form-input w-full rounded px-2 py-1" placeholder="Text" />
          <select className="form-select w-full rounded px-2 py-1" defaultValue="a">
            <option value="a">One</option>
            <option value="b">Two</option>
          </select>
          <div className="resize-handle h-px" />
        </div>
        <div className="modal-footer flex justify-end gap-2 border-t px-4 py-3">
          <button type="button" className="btn-secondary rounded border px-3 py-1 text-sm">
            Cancel
          </button>
          <button type="button" className="btn-primary rounded px-3 py-1 text-sm">
            OK
          </button>
        </div>
      </div>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppErrorBoundary>
      <App />
    </AppErrorBoundary>
  </StrictMode>,
);
