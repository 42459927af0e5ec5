import { Suspense, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { ComponentType, CSSProperties, MouseEvent as ReactMouseEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { settingOrDefault, useSettingsStore } from "../stores/settingsStore";
import { isTabModified, useWorkspaceStore } from "../stores/workspaceStore";
import { useFileTabs, type TabBarProps } from "../workspace/tabs";
import { CodeViewer } from "../viewers/code/CodeViewer";
import { extensionOf, getLanguage, hasPreviewMode } from "../formats/fileTypes";
import { MarkdownViewer } from "../viewers/markdown/MarkdownViewer";
import { TableOfContents } from "./toc/TableOfContents";
import { ViewerErrorBoundary } from "./ViewerErrorBoundary";
import { DelayedSpinner } from "./DelayedSpinner";
import { PlainText } from "./PlainText";
import { EpubChapterBar, useEpubFrame } from "../viewers/epub/epubFrame";
import { DocumentIcon, WarningIcon } from "../viewers/shared/documentIcons";
import { ContextMenu } from "../lib/ContextMenu";
import { buildViewerMenuItems, type ViewerMenuMemory } from "./viewerMenu";
import {
  BUILT_IN_VIEWERS,
  LAZY_VIEWER_BY_TYPE,
  LAZY_VIEWERS,
  PREVIEW_EDITING_TYPES,
  TOOLBAR_CONTROL_TYPES,
  isEditableViewType,
} from "./viewerRegistry";
import { baseViewTypeOf, createRefinementMemory, refineViewType } from "../formats/viewType";
import { ViewerFileActionsContext, type ViewerFileActions } from "../formats/viewerContract";
import type { EditorHandle } from "../editor/types";
import type { EditorToolbarProps } from "../editor/EditorToolbar";
import type { EpubTocPanelProps } from "../viewers/epub/EpubTocPanel";
import { useViewUsageEvents } from "./usageEvents";
import { clampSplitRatio, clampTocWidth, documentMaxWidth, documentPadding, documentZoom, paragraphSpacing } from "../viewers/shared/layoutSettings";

/** The panel's loading ring, shown only once loading has lasted a second. */
function LoadingRing() {
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const timer = window.setTimeout(() => setVisible(true), 1000);
    return () => window.clearTimeout(timer);
  }, []);
  if (!visible) return null;
  return (
    <div
      className="animate-spin rounded-full border-2 border-transparent"
      style={{ width: "2rem", height: "2rem", borderTopColor: "var(--theme-accent-primary)", borderRightColor: "var(--theme-accent-primary)" }}
      role="status"
    />
  );
}

function ResizeHandle({ onMouseDown }: { onMouseDown: (event: ReactMouseEvent) => void }) {
  return <div className="resize-handle shrink-0 cursor-col-resize" style={{ width: "1px" }} onMouseDown={onMouseDown} />;
}

/** The path of the active tab's file: a link clicked in a document starts from it. */
function activeTabPath(): string | undefined {
  const { tabs, activeTabId } = useWorkspaceStore.getState();
  const path = tabs.find((tab) => tab.id === activeTabId)?.path;
  return path === "" ? undefined : path;
}

/** Parts of the panel that other areas provide (tab strip, search page, edit toolbar, EPUB contents); the frame hands them in. */
export interface PanelParts {
  TabBar?: ComponentType<TabBarProps>;
  SearchPanel?: ComponentType;
  EditorToolbar?: ComponentType<EditorToolbarProps>;
  EpubTocPanel?: ComponentType<EpubTocPanelProps>;
}

function TabStrip({ TabBar, tabsEnabled }: { TabBar: ComponentType<TabBarProps> | undefined; tabsEnabled: boolean }) {
  return tabsEnabled && TabBar ? <TabBar isEditableViewType={isEditableViewType} /> : null;
}

export function ContentPanel({ parts }: { parts: PanelParts }) {
  const { t } = useTranslation();
  const workspace = useWorkspaceStore(
    useShallow((state) => ({
      tabs: state.tabs,
      activeTabId: state.activeTabId,
      isLoading: state.isLoading,
      error: state.error,
      editingTabId: state.editingTabId,
      editorViewMode: state.editorViewMode,
      exitEditMode: state.exitEditMode,
      setEditorViewMode: state.setEditorViewMode,
      updateTabEditedContent: state.updateTabEditedContent,
    })),
  );
  const settings = useSettingsStore(
    useShallow((state) => ({
      tocVisible: state.tocVisible,
      tocWidth: settingOrDefault("tocWidth", state.tocWidth),
      setTocWidth: state.setTocWidth,
      tocPosition: state.tocPosition,
      tabsEnabled: state.tabsEnabled,
      documentMaxWidth: settingOrDefault("documentMaxWidth", state.documentMaxWidth),
      paragraphSpacing: settingOrDefault("paragraphSpacing", state.paragraphSpacing),
      documentPadding: settingOrDefault("documentPadding", state.documentPadding),
      documentZoom: settingOrDefault("documentZoom", state.documentZoom),
      fontSize: state.fontSize,
      lineHeight: state.lineHeight,
      fontFamilyDocument: state.fontFamilyDocument,
    })),
  );

  const { saveFile, openFile } = useFileTabs();
  const fileActions = useMemo<ViewerFileActions>(() => ({ openLinkedFile: openFile, shownFilePath: activeTabPath }), [openFile]);
  // Starts from the setting when the panel is created and is kept across HTML tabs.
  const [allowScripts, setAllowScripts] = useState(() => useSettingsStore.getState().allowScriptsByDefault);
  const allowScriptsByDefault = useSettingsStore((state) => state.allowScriptsByDefault);

  const activeTab = workspace.tabs.find((tab) => tab.id === workspace.activeTabId);
  const activeTabId = activeTab?.id ?? null;
  const editingRequested = activeTab !== undefined && activeTab.id === workspace.editingTabId;
  const displayed = editingRequested ? (activeTab?.editedContent ?? activeTab?.content ?? "") : (activeTab?.content ?? "");
  const tabName = activeTab?.name;
  const extension = tabName !== undefined ? extensionOf(tabName) : undefined;

  const memory = useRef(createRefinementMemory());
  const baseViewType = useMemo(() => baseViewTypeOf(tabName), [tabName]);
  const viewType = useMemo(
    () => refineViewType(memory.current, activeTabId, baseViewType, displayed, extension),
    [activeTabId, baseViewType, displayed, extension],
  );
  const language = useMemo(() => (tabName !== undefined ? getLanguage(tabName, extension) : "plaintext"), [tabName, extension]);

  const isDiff = activeTab?.type === "diff";
  const fixedView = !isEditableViewType(viewType) || isDiff || activeTab?.readOnly === true;
  // Shown and browsed like any text, but nothing may change what a save could not give back.
  const encodingKept = activeTab?.unknownEncoding !== true;
  const previewCapable = hasPreviewMode(viewType);
  const Editor = LAZY_VIEWERS.MonacoEditor;
  const editing = editingRequested && !fixedView && Editor !== undefined;
  const editorRef = useRef<EditorHandle | null>(null);
  // An error while editing (a failed save) must not hide the editor and its unsaved text.
  const errorOverEditor = workspace.error !== null && editing;

  useViewUsageEvents(activeTab, viewType);

  // A failed read or save belongs to what was shown then: showing another tab clears it.
  const shownTabId = useRef(activeTabId);
  useEffect(() => {
    if (shownTabId.current === activeTabId) return;
    shownTabId.current = activeTabId;
    const { error, setError } = useWorkspaceStore.getState();
    if (error !== null) setError(null);
  }, [activeTabId]);

  const epub = useEpubFrame(activeTabId);
  const [toolbarControls, setToolbarControls] = useState<ReactNode | null>(null);
  // Before the viewers' own effects, so a viewer mounted by the same change can hand its controls.
  useLayoutEffect(() => setToolbarControls(null), [activeTabId, workspace.editorViewMode]);

  // Resizing of the contents column and of the split.
  const [tocResizing, setTocResizing] = useState(false);
  const [splitResizing, setSplitResizing] = useState(false);
  const [splitRatio, setSplitRatio] = useState(0.5);
  const { setTocWidth, tocPosition } = settings;
  const onMainMouseMove = useCallback(
    (event: ReactMouseEvent<HTMLDivElement>) => {
      if (!tocResizing) return;
      const rect = event.currentTarget.getBoundingClientRect();
      const width = tocPosition === "left" ? event.clientX - rect.left : rect.right - event.clientX;
      setTocWidth(clampTocWidth(width));
    },
    [tocResizing, tocPosition, setTocWidth],
  );
  const onSplitMouseMove = useCallback(
    (event: ReactMouseEvent<HTMLDivElement>) => {
      if (!splitResizing) return;
      const rect = event.currentTarget.getBoundingClientRect();
      if (rect.width > 0) setSplitRatio(clampSplitRatio((event.clientX - rect.left) / rect.width));
    },
    [splitResizing],
  );

  // The viewer menu: where it was asked for, and this menu's own compare selection.
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const [compareMemory, setCompareMemory] = useState<ViewerMenuMemory>({ selection: null, pendingId: null });

  const storeEditedText = useCallback(
    (text: string) => {
      if (activeTabId !== null) workspace.updateTabEditedContent(activeTabId, text);
    },
    [activeTabId, workspace],
  );

  if (workspace.isLoading) {
    return (
      <div className="flex h-full min-w-0 flex-1 flex-col">
        <TabStrip TabBar={parts.TabBar} tabsEnabled={settings.tabsEnabled} />
        <div className="flex flex-1 items-center justify-center">
          <LoadingRing />
        </div>
      </div>
    );
  }

  if (workspace.error && !errorOverEditor) {
    return (
      <div className="flex h-full min-w-0 flex-1 flex-col">
        <TabStrip TabBar={parts.TabBar} tabsEnabled={settings.tabsEnabled} />
        <div className="flex flex-1 flex-col items-center justify-center gap-4 p-8 text-center" style={{ color: "var(--theme-error)" }}>
          <WarningIcon size="4rem" />
          <p>{workspace.error}</p>
        </div>
      </div>
    );
  }

  if (!activeTab) {
    return (
      <div className="flex h-full min-w-0 flex-1 flex-col items-center justify-center bg-theme-primary p-8">
        <DocumentIcon style={{ width: "4rem", height: "4rem", opacity: 0.5 }} className="mb-4 text-theme-secondary" />
        <p className="text-theme-secondary">{t("contentPanel.selectFileToView")}</p>
      </div>
    );
  }

  if (activeTab.type === "search" || activeTab.type === "settings" || activeTab.type === "chat") {
    const SearchPanel = parts.SearchPanel;
    const Settings = LAZY_VIEWERS.SettingsContent;
    const Chat = LAZY_VIEWERS.ChatTab;
    return (
      <div className="flex h-full min-w-0 flex-1 flex-col">
        <TabStrip TabBar={parts.TabBar} tabsEnabled={settings.tabsEnabled} />
        <div className="min-h-0 flex-1 overflow-hidden bg-theme-primary">
          <Suspense fallback={null}>
            {activeTab.type === "search" && SearchPanel ? <SearchPanel /> : null}
            {activeTab.type === "settings" && Settings ? <Settings /> : null}
            {activeTab.type === "chat" && Chat ? <Chat /> : null}
          </Suspense>
        </div>
      </div>
    );
  }

  const documentColumn = (inner: ReactNode, markdown: boolean) => (
    <div
      className="themed-content contained-view min-h-0 flex-1"
      style={{ padding: documentPadding(settings.documentPadding), zoom: documentZoom(settings.documentZoom) } as CSSProperties}
    >
      <div
        className="mx-auto"
        style={{
          maxWidth: documentMaxWidth(settings.documentMaxWidth),
          ...(markdown ? ({ "--paragraph-spacing": paragraphSpacing(settings.paragraphSpacing) } as CSSProperties) : {}),
        }}
      >
        {inner}
      </div>
    </div>
  );

  const wrap = (viewer: ReactNode, boxed = true) => (
    <ViewerErrorBoundary fileName={activeTab.name} content={displayed}>
      <Suspense fallback={<DelayedSpinner />}>
        {boxed ? <div className="viewer-box relative min-h-0 min-w-0 flex-1 overflow-hidden">{viewer}</div> : viewer}
      </Suspense>
    </ViewerErrorBoundary>
  );

  const renderViewer = (preview: boolean): ReactNode => {
    const fileName = activeTab.name;
    if (isDiff) {
      const Diff = LAZY_VIEWERS.DiffViewer;
      return Diff ? wrap(<Diff content={displayed} fileName={fileName} />) : null;
    }
    if (viewType === "markdown") {
      return (
        <ViewerErrorBoundary fileName={fileName} content={displayed}>
          {documentColumn(<MarkdownViewer content={displayed} currentFilePath={activeTab.path} />, true)}
        </ViewerErrorBoundary>
      );
    }
    if (viewType === "text") {
      return (
        <ViewerErrorBoundary fileName={fileName} content={displayed}>
          {documentColumn(
            <PlainText
              text={displayed}
              style={{ fontFamily: settings.fontFamilyDocument, fontSize: `${settings.fontSize}px`, lineHeight: settings.lineHeight, color: "inherit", overflowWrap: "anywhere" }}
            />,
            false,
          )}
        </ViewerErrorBoundary>
      );
    }
    const previewProps =
      viewType === "html"
        ? preview
          ? { previewOnly: true, allowScripts }
          : { defaultAllowScripts: allowScriptsByDefault }
        : preview
          ? {
              previewOnly: true,
              ...(PREVIEW_EDITING_TYPES.has(viewType) && encodingKept ? { onChange: storeEditedText } : {}),
              ...(TOOLBAR_CONTROL_TYPES.has(viewType) ? { onToolbarControls: setToolbarControls } : {}),
            }
          : {};
    const Lazy = LAZY_VIEWER_BY_TYPE[viewType];
    if (viewType === "pdf") return Lazy ? wrap(<Lazy src={activeTab.content} fileName={fileName} />) : null;
    if (viewType === "epub") {
      return Lazy
        ? wrap(
            <Lazy
              ref={epub.handle}
              src={activeTab.content}
              fileName={fileName}
              onTocLoad={epub.setToc}
              onBookTitle={epub.setTitle}
              onChapterChange={epub.setChapter}
            />,
            false,
          )
        : null;
    }
    if (Lazy) return wrap(<Lazy content={displayed} fileName={fileName} {...(preview ? { previewOnly: true, ...(encodingKept ? { onChange: storeEditedText } : {}) } : {})} />);
    const BuiltIn = BUILT_IN_VIEWERS[viewType];
    if (BuiltIn) return wrap(<BuiltIn content={displayed} src={activeTab.content} fileName={fileName} {...previewProps} />);
    // Binary views have nothing sensible to show as text.
    if (!isEditableViewType(viewType)) return null;
    return wrap(<CodeViewer content={displayed} language={language} fileName={fileName} hideHeader={preview} />);
  };

  const header = settings.tabsEnabled ? (
    <TabStrip TabBar={parts.TabBar} tabsEnabled />
  ) : (
    <div className="content-header flex items-center gap-2 border-b px-4 py-2" style={{ background: "var(--theme-bg-secondary)", borderColor: "var(--theme-border-primary)" }}>
      <DocumentIcon style={{ width: "1rem", height: "1rem", color: "var(--theme-accent-primary)" }} />
      <span className="truncate text-sm font-medium text-theme-primary" title={activeTab.path}>
        {activeTab.name}
      </span>
    </div>
  );

  const tocOnLeft = tocPosition === "left";
  const startTocResize = (event: ReactMouseEvent) => {
    event.preventDefault();
    setTocResizing(true);
  };

  let main: ReactNode;
  if (viewType === "epub") {
    const TocPanel = parts.EpubTocPanel;
    const panel = TocPanel ? (
      <TocPanel toc={epub.toc} currentChapter={epub.chapter.currentChapter} onNavigate={(href: string) => epub.handle.current?.displayChapter(href)} />
    ) : null;
    const handle = settings.tocVisible && panel ? <ResizeHandle onMouseDown={startTocResize} /> : null;
    main = (
      <>
        {tocOnLeft && panel}
        {tocOnLeft && handle}
        <div className="flex min-h-0 min-w-0 flex-1 flex-col">{renderViewer(false)}</div>
        {!tocOnLeft && handle}
        {!tocOnLeft && panel}
      </>
    );
  } else if (fixedView) {
    main = renderViewer(false);
  } else if (editing && Editor) {
    const editorPane = (
      <Suspense fallback={<DelayedSpinner />}>
        {/* One editor per tab: an editor takes in no text while it is typed in, so another tab's must not reach it. */}
        <Editor
          key={activeTab.id}
          content={displayed}
          onChange={storeEditedText}
          editorRef={editorRef}
          language={language}
          readOnly={!encodingKept}
        />
      </Suspense>
    );
    const mode = workspace.editorViewMode;
    if (previewCapable && mode === "preview") {
      main = <div key="preview" className="flex min-h-0 min-w-0 flex-1 flex-col">{renderViewer(true)}</div>;
    } else if (previewCapable && mode === "split") {
      main = (
        <div
          key="split"
          className={`flex min-h-0 min-w-0 flex-1${splitResizing ? " cursor-col-resize select-none" : ""}`}
          onMouseMove={onSplitMouseMove}
          onMouseUp={() => setSplitResizing(false)}
          onMouseLeave={() => setSplitResizing(false)}
        >
          <div className="min-h-0 min-w-0" style={{ width: `${splitRatio * 100}%` }}>
            {editorPane}
          </div>
          <ResizeHandle
            onMouseDown={(event) => {
              event.preventDefault();
              setSplitResizing(true);
            }}
          />
          <div className="flex min-h-0 min-w-0 flex-1 flex-col">{renderViewer(true)}</div>
        </div>
      );
    } else {
      main = <div key="raw" className="flex min-h-0 min-w-0 flex-1 flex-col">{editorPane}</div>;
    }
  } else {
    const toc =
      viewType === "markdown" ? <TableOfContents content={displayed} width={settings.tocWidth} /> : null;
    const tocHandle = toc && settings.tocVisible ? <ResizeHandle onMouseDown={startTocResize} /> : null;
    main = (
      <>
        {tocOnLeft && toc}
        {tocOnLeft && tocHandle}
        <div id="zunta-print-content" className="flex min-h-0 min-w-0 flex-1 flex-col">
          {renderViewer(false)}
        </div>
        {!tocOnLeft && tocHandle}
        {!tocOnLeft && toc}
      </>
    );
  }

  const Toolbar = parts.EditorToolbar;
  const menuOffered = !editing && viewType !== "epub";
  const printColumnShown = !fixedView && !editing;
  return (
    <div className="flex h-full min-w-0 flex-1 flex-col">
      {header}
      {viewType === "epub" && <EpubChapterBar frame={epub} fileName={activeTab.name} />}
      {errorOverEditor && (
        <div
          role="alert"
          className="flex shrink-0 items-center gap-2 border-b px-4 py-2 text-sm"
          style={{ color: "var(--theme-error)", borderColor: "var(--theme-border-primary)" }}
        >
          <WarningIcon size="1rem" />
          <span className="min-w-0 flex-1 truncate">{workspace.error}</span>
        </div>
      )}
      {editing && Toolbar && (
        <Toolbar
          editorRef={editorRef}
          viewMode={workspace.editorViewMode}
          onViewModeChange={workspace.setEditorViewMode}
          onSave={() => saveFile(activeTab.id)}
          onExitEdit={workspace.exitEditMode}
          isModified={isTabModified(activeTab)}
          showViewModeToggle={previewCapable}
          isMarkdown={viewType === "markdown"}
          extraControls={
            viewType === "html" ? (
              <label className="flex items-center gap-1 text-xs text-theme-secondary">
                <input type="checkbox" checked={allowScripts} onChange={(event) => setAllowScripts(event.target.checked)} />
                {t("viewers.html.allowScripts")}
              </label>
            ) : undefined
          }
          rightControls={viewType === "html" ? undefined : toolbarControls}
        />
      )}
      <div
        className={`flex min-h-0 flex-1${tocResizing ? " cursor-col-resize select-none" : ""}`}
        onMouseMove={onMainMouseMove}
        onMouseUp={() => setTocResizing(false)}
        onMouseLeave={() => setTocResizing(false)}
        onContextMenu={
          menuOffered
            ? (event) => {
                event.preventDefault();
                setMenuAt({ x: event.clientX, y: event.clientY });
              }
            : undefined
        }
      >
        <ViewerFileActionsContext.Provider value={fileActions}>{main}</ViewerFileActionsContext.Provider>
      </div>
      {menuAt && menuOffered && (
        <ContextMenu
          x={menuAt.x}
          y={menuAt.y}
          items={buildViewerMenuItems({
            tab: activeTab,
            viewType,
            fixedView,
            editing: editingRequested,
            printable: printColumnShown,
            memory: compareMemory,
            setMemory: setCompareMemory,
            saveFile,
            t,
          })}
          onClose={() => setMenuAt(null)}
        />
      )}
    </div>
  );
}

export default ContentPanel;
