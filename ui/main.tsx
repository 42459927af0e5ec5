// Before the stores load: a start that keeps crashing sets its session aside.
import "./stores/startupGuard";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./i18n";
import "./styles.css";
import { AppErrorBoundary } from "./frame/CrashScreen";
import { App } from "./frame/App";
import { answerCloseRequests } from "./frame/TitleBar";
import { saveCurrentSession } from "./frame/workspaceSlots";

// Whatever the page shows (the welcome screen, a folder, the crash screen), a
// close from the window system asks about unsaved edits first.
answerCloseRequests(saveCurrentSession).catch(() => {});

// The stores are created, and have loaded what local storage holds, when App's
// module is imported, so before anything renders.
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppErrorBoundary>
      <App />
    </AppErrorBoundary>
  </StrictMode>,
);
