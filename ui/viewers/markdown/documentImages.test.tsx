import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, render, waitFor } from "@testing-library/react";

const invoke = vi.fn((_command: string, _args: { path: string }) => Promise.resolve(""));
vi.mock("../../lib/ipc", () => ({ invoke: (command: string, args: { path: string }) => invoke(command, args) }));

import { MarkdownViewer } from "./MarkdownViewer";
import { pictureFilePath } from "./documentImages";
import { useWorkspaceStore } from "../../stores/workspaceStore";

const DOC = "/home/u/proj/docs/readme.md";

describe("pictureFilePath", () => {
  it.each([
    ["a name next to the document", "logo.png", "/home/u/proj/docs/logo.png"],
    ["a sub folder, ./ and mixed case", "./img/A.SVG", "/home/u/proj/docs/img/A.SVG"],
    ["up and into the folder again", "../assets/x.webp", "/home/u/proj/assets/x.webp"],
    ["percent-encoded, with a query and an anchor", "my%20pic%C3%B3.jpg?raw=true#top", "/home/u/proj/docs/my picó.jpg"],
    ["an absolute path inside", "/home/u/proj/shot.gif", "/home/u/proj/shot.gif"],
    ["out of the folder", "../../etc/x.png", null],
    ["far above the root", "../../../../../../etc/x.png", null],
    ["an absolute path outside", "/etc/x.png", null],
    ["a sibling folder sharing the name's start", "../../proj-secret/x.png", null],
    ["the folder itself", "../../proj", null],
    ["a web address", "https://example.org/x.png", null],
    ["a network path", "//example.org/x.png", null],
    ["a data URL", "data:image/png;base64,AAAA", null],
    ["a file that is no picture", "notes.txt", null],
    ["no extension", "logo", null],
    ["an empty address", "", null],
  ])("%s", (_case, address, expected) => {
    expect(pictureFilePath(address, DOC, "/home/u/proj")).toBe(expected);
  });

  it("reads nothing without an opened folder or a document path", () => {
    expect(pictureFilePath("logo.png", DOC, null)).toBeNull();
    expect(pictureFilePath("logo.png", undefined, "/home/u/proj")).toBeNull();
    expect(pictureFilePath("logo.png", DOC, "/home/u/proj/")).toBe("/home/u/proj/docs/logo.png");
  });
});

describe("pictures in a Markdown document", () => {
  beforeEach(() => {
    invoke.mockReset();
    invoke.mockImplementation((_command, { path }) =>
      path.endsWith("missing.png") ? Promise.reject(new Error("Failed to read file: No such file or directory")) : Promise.resolve(`data:image/png;base64,${btoa(path)}`),
    );
    useWorkspaceStore.setState({ selectedFolder: "/home/u/proj" });
  });
  afterEach(() => {
    cleanup();
    useWorkspaceStore.setState({ selectedFolder: null });
  });

  const sources = (root: HTMLElement) => [...root.querySelectorAll("img")].map((image) => image.getAttribute("src"));

  it("shows pictures inside the folder, each read once, and leaves the rest as written", async () => {
    const markdown = [
      "# Title",
      "![logo](logo.png) ![again](logo.png)",
      '<img src="img/a.svg" alt="raw">',
      "![out](../../etc/x.png) ![web](https://example.org/x.png) ![gone](missing.png)",
    ].join("\n\n");
    const root = render(<MarkdownViewer content={markdown} currentFilePath={DOC} />).container;
    const logo = `data:image/png;base64,${btoa("/home/u/proj/docs/logo.png")}`;
    await waitFor(() =>
      expect(sources(root)).toEqual([logo, logo, `data:image/png;base64,${btoa("/home/u/proj/docs/img/a.svg")}`, "../../etc/x.png", "https://example.org/x.png", "missing.png"]),
    );
    expect(invoke.mock.calls.map(([command, { path }]) => `${command} ${path}`).sort()).toEqual([
      "read_file_base64 /home/u/proj/docs/img/a.svg",
      "read_file_base64 /home/u/proj/docs/logo.png",
      "read_file_base64 /home/u/proj/docs/missing.png",
    ]);
  });

  it("follows the document as it changes and reads nothing for a document without pictures", async () => {
    const { container, rerender } = render(<MarkdownViewer content={"# Plain\n\ntext"} currentFilePath={DOC} />);
    rerender(<MarkdownViewer content={"# Plain\n\ntext, then ![p](sub/p.png)"} currentFilePath={DOC} />);
    await waitFor(() => expect(sources(container)).toEqual([`data:image/png;base64,${btoa("/home/u/proj/docs/sub/p.png")}`]));
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("reads nothing when no folder is open", async () => {
    useWorkspaceStore.setState({ selectedFolder: null });
    const root = render(<MarkdownViewer content="![logo](logo.png)" currentFilePath={DOC} />).container;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(sources(root)).toEqual(["logo.png"]);
    expect(invoke).not.toHaveBeenCalled();
  });
});
