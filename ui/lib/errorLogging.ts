// Uncaught errors and unhandled promise rejections of the page go to the
// console; nothing is shown to the user.

import { useEffect } from "react";

export function useGlobalErrorLogging(): void {
  useEffect(() => {
    const onError = (event: ErrorEvent) => {
      console.error("[Global Error]", event.error ?? event.message);
    };
    const onRejection = (event: PromiseRejectionEvent) => {
      console.error("[Unhandled Rejection]", event.reason);
    };
    window.addEventListener("error", onError);
    window.addEventListener("unhandledrejection", onRejection);
    return () => {
      window.removeEventListener("error", onError);
      window.removeEventListener("unhandledrejection", onRejection);
    };
  }, []);
}
