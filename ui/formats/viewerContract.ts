// What a viewer is given and what the panel around it offers. Viewers and the content panel
// import this; the registry imports the viewers, never the other way round.
import { createContext, useContext } from "react";
import type { ReactNode } from "react";

/** What every viewer is given (see the content panel). */
export interface ViewerProps {
  content?: string;
  src?: string;
  fileName: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

/**
 * What a viewer may ask of the panel for the files around the one it shows. The panel provides
 * it; a viewer shown on its own (a test, a benchmark page) has none and follows no file link.
 */
export interface ViewerFileActions {
  /** Opens a file that a document links to: an open tab is shown, anything else is read into a new one. */
  openLinkedFile: (path: string) => Promise<unknown>;
  /** The path of the file the window shows, which relative links start from. */
  shownFilePath: () => string | undefined;
}

export const ViewerFileActionsContext = createContext<ViewerFileActions | null>(null);

/** The panel's file actions, or null outside a panel. */
export function useViewerFileActions(): ViewerFileActions | null {
  return useContext(ViewerFileActionsContext);
}
