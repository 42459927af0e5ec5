// Usage events of the interface. Sent only while the user allows them, never
// awaited, and every failure on the way is dropped silently.

import { getSetting } from "./settingsStore";
import { invoke } from "../lib/ipc";

export type TelemetryProps = Record<string, string>;

export function trackEvent(name: string, props?: TelemetryProps): void {
  try {
    if (!getSetting("telemetryEnabled")) return;
    const args: Record<string, unknown> = { name };
    if (props !== undefined) args.props = props;
    invoke("plugin:analytics|track_event", args).catch(() => {});
  } catch {
    // Never fails towards its caller.
  }
}
