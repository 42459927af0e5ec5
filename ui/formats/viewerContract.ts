// What a viewer is given and what the panel around it offers. Viewers and the content panel
// import this; the registry imports the viewers, never the other way round.
import type { ComponentType, ReactNode } from "react";

/** What every viewer is given (see the content panel). */
export interface ViewerProps {
  content?: string;
  src?: string;
  fileName: string;
  previewOnly?: boolean;
  onChange?: (text: string) => void;
  onToolbarControls?: (controls: ReactNode | null) => void;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type AnyComponent = ComponentType<any>;

/** Parts of the panel that other areas provide (tab strip, search page, edit toolbar, EPUB contents). */
export interface PanelParts {
  TabBar?: ComponentType;
  SearchPanel?: ComponentType;
  EditorToolbar?: AnyComponent;
  EpubTocPanel?: AnyComponent;
}
