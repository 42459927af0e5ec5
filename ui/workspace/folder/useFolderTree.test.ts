import { afterEach, beforeEach, describe, expect, it } from "vitest";
import i18n from "../../i18n";
import { installFakeChannel, removeFakeChannel, type FakeChannel } from "../../lib/testing/bridge";
import type { FileNode } from "../../lib/types";
import { useProjectsStore } from "../../stores/projectsStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { WORKSPACE_INITIAL, useWorkspaceStore } from "../../stores/workspaceStore";
import { refreshTree, selectFolder } from "./useFolderTree";

const tree = (path: string): FileNode => ({
  name: path.split("/").pop()!,
  path,
  isDirectory: true,
  isArchive: false,
  isHidden: false,
  children: [],
  extension: null,
});

let channel: FakeChannel;
const commands = () => channel.calls.map((c) => c.cmd).filter((c) => !c.startsWith("plugin:analytics"));

beforeEach(() => {
  useWorkspaceStore.setState({ ...WORKSPACE_INITIAL, expandedFolders: new Set() });
  useProjectsStore.setState({ projects: [] });
  useSettingsStore.setState({ showEmptyFolders: false });
});
afterEach(removeFakeChannel);

describe("choosing a folder", () => {
  it("opens a folder of simple types at once with the plain tree, even when its project has a filter", async () => {
    channel = installFakeChannel("main", {
      "plugin:dialog|open": () => "/home/u/notes",
      scan_folder_file_types: () => ({ extensions: [{ extension: "md", count: 3 }, { extension: "png", count: 1 }] }),
      read_directory_tree: (args) => tree((args as { path: string }).path),
    });
    useProjectsStore.getState().addProject("/home/u/notes", "notes");
    useProjectsStore.getState().setFileTypeFilter("/home/u/notes", { enabledExtensions: ["md"], scannedAt: 1 });
    useWorkspaceStore.setState({ sidebarCollapsed: true });

    expect(await selectFolder()).toEqual({ needsFilter: false, scanResult: null, project: null });
    const ws = useWorkspaceStore.getState();
    expect(ws.selectedFolder).toBe("/home/u/notes");
    expect(ws.folderTree?.path).toBe("/home/u/notes");
    expect(ws.sidebarCollapsed).toBe(false);
    expect(ws.isLoading).toBe(false);
    expect(commands()).toEqual(["plugin:dialog|open", "scan_folder_file_types", "read_directory_tree"]);
    expect(channel.calls[0].args).toEqual({ options: { directory: true, multiple: false, title: "Select a folder" } });
  });

  it("titles the folder dialog in the interface's language", async () => {
    channel = installFakeChannel("main", { "plugin:dialog|open": () => null });
    await i18n.changeLanguage("ja");
    try {
      expect(await selectFolder()).toBeNull();
    } finally {
      await i18n.changeLanguage("en");
    }
    expect(channel.calls[0].args).toEqual({ options: { directory: true, multiple: false, title: "フォルダーを選択" } });
  });

  it("hands a folder with other types back for a choice and leaves the window as it was", async () => {
    const scan = { extensions: [{ extension: "ts", count: 2 }, { extension: "", count: 1 }] };
    channel = installFakeChannel("main", {
      "plugin:dialog|open": () => "/src/app",
      scan_folder_file_types: () => scan,
    });
    const result = await selectFolder();
    expect(result?.needsFilter).toBe(true);
    expect(result?.scanResult).toEqual(scan);
    expect(result?.project?.path).toBe("/src/app");
    expect(useWorkspaceStore.getState().selectedFolder).toBeNull();
    expect(useProjectsStore.getState().projects.map((p) => p.name)).toEqual(["app"]);
  });

  it("names a project after the last piece of either separator, or Project at the root", async () => {
    for (const [path, name] of [["C:\\docs\\manual", "manual"], ["/", "Project"]]) {
      channel = installFakeChannel("main", {
        "plugin:dialog|open": () => path,
        scan_folder_file_types: () => ({ extensions: [{ extension: "rs", count: 1 }] }),
      });
      await selectFolder();
      expect(useProjectsStore.getState().getProjectByPath(path)?.name).toBe(name);
    }
  });

  it("a cancel answers null without an error", async () => {
    channel = installFakeChannel("main", { "plugin:dialog|open": () => null });
    useWorkspaceStore.setState({ error: "old" });
    expect(await selectFolder()).toBeNull();
    expect(useWorkspaceStore.getState()).toMatchObject({ error: null, isLoading: false });
    expect(commands()).toEqual(["plugin:dialog|open"]);
  });

  it("a failing command shows the fixed text, never the command's own, and keeps the project", async () => {
    channel = installFakeChannel("main", {
      "plugin:dialog|open": () => "/gone",
      scan_folder_file_types: () => {
        throw "No such file or directory";
      },
    });
    expect(await selectFolder()).toBeNull();
    const ws = useWorkspaceStore.getState();
    expect(ws.error).toBe("Error selecting folder");
    expect(ws.isLoading).toBe(false);
    expect(ws.selectedFolder).toBeNull();
    expect(useProjectsStore.getState().getProjectByPath("/gone")).toBeDefined();
  });
});

describe("reading the open folder again", () => {
  const folder = "/p";
  beforeEach(() => {
    useWorkspaceStore.setState({ selectedFolder: folder });
    useProjectsStore.getState().addProject(folder, "p");
    useSettingsStore.setState({ showEmptyFolders: true });
  });

  it.each([
    [{ showHidden: true }, true, "read_directory_tree_with_hidden", { path: folder, allowedExtensions: ["md"], showEmptyFolders: true }],
    [undefined, true, "read_directory_tree_filtered", { path: folder, allowedExtensions: ["md"], showEmptyFolders: true }],
    [{ showHidden: true }, false, "read_directory_tree_with_hidden", { path: folder, allowedExtensions: [], showEmptyFolders: true }],
    [{ showHidden: "yes" }, false, "read_directory_tree", { path: folder }],
    [{ showHidden: false }, false, "read_directory_tree", { path: folder }],
  ])("options %j with filter %s read with %s", async (options, withFilter, command, args) => {
    channel = installFakeChannel("main", { [command]: () => tree(folder) });
    if (withFilter) useProjectsStore.getState().setFileTypeFilter(folder, { enabledExtensions: ["md"], scannedAt: 1 });
    await refreshTree(options);
    expect(channel.calls).toEqual([expect.objectContaining({ cmd: command, args })]);
    expect(useWorkspaceStore.getState().folderTree?.path).toBe(folder);
  });

  it("does nothing without a folder", async () => {
    channel = installFakeChannel("main");
    useWorkspaceStore.setState({ selectedFolder: null, isLoading: true });
    await refreshTree();
    expect(channel.calls).toEqual([]);
    expect(useWorkspaceStore.getState().isLoading).toBe(true);
  });

  it("a failed read keeps the old tree; only a loud one says so", async () => {
    channel = installFakeChannel("main", {
      read_directory_tree: () => {
        throw "denied";
      },
    });
    const old = tree(folder);
    useWorkspaceStore.setState({ folderTree: old });
    await refreshTree({ silent: true });
    expect(useWorkspaceStore.getState()).toMatchObject({ error: null, folderTree: old });
    await refreshTree();
    expect(useWorkspaceStore.getState()).toMatchObject({ error: "Error refreshing the folder", folderTree: old, isLoading: false });
  });

  it("drops a read that finishes after another folder was opened", async () => {
    let release: () => void = () => {};
    channel = installFakeChannel("main", { read_directory_tree: () => tree(folder) });
    const gate = new Promise<void>((resolve) => (release = resolve));
    const pending = refreshTree({ silent: true });
    useWorkspaceStore.setState({ selectedFolder: "/other", folderTree: tree("/other") });
    release();
    await gate;
    await pending;
    expect(useWorkspaceStore.getState().folderTree?.path).toBe("/other");
  });
});
