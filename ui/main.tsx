// Before the stores load: a start that keeps crashing sets its session aside.
import "./stores/startupGuard";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./i18n";
import "./styles.css";
import { AppErrorBoundary } from "./CrashScreen";
import { App } from "./App";

// The stores are created, and have loaded what local storage holds, when App's
// module is imported, so before anything renders.
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppErrorBoundary>
      <App />
    </AppErrorBoundary>
  </StrictMode>,
);
