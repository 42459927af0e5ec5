import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, render, waitFor } from "@testing-library/react";

const invoke = vi.fn((_command: string, _args: { path: string; root?: string; maxBytes?: number }) => Promise.resolve<string | null>(""));
vi.mock("../../lib/ipc", () => ({ invoke: (command: string, args: { path: string; maxBytes?: number }) => invoke(command, args) }));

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
    // Escapes never make a step of the path: these name files called "%2e%2e" and "..%2F..".
    ["escaped dots", "%2e%2e/%2E%2E/etc/x.png", "/home/u/proj/docs/%2e%2e/%2E%2E/etc/x.png"],
    ["an escaped separator", "..%2F..%2Fetc%2Fx.png", "/home/u/proj/docs/..%2F..%2Fetc%2Fx.png"],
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
    // As the backend answers: the real path inside the folder, or null for a link out of it.
    const real: Record<string, string | null> = {
      "/home/u/proj/docs/shot.png": null,
      "/home/u/proj/docs/alias.png": "/home/u/proj/docs/logo.png",
      "/home/u/proj/docs/missing.png": null,
    };
    invoke.mockImplementation((command, { path }) =>
      command === "resolve_inside"
        ? Promise.resolve(path in real ? real[path] : path)
        : path.endsWith("missing.png")
          ? Promise.reject(new Error("Failed to read file: No such file or directory"))
          : Promise.resolve(`data:image/png;base64,${btoa(path)}`),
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
      "![linked out](shot.png) ![linked in](alias.png)",
    ].join("\n\n");
    const root = render(<MarkdownViewer content={markdown} currentFilePath={DOC} />).container;
    const logo = `data:image/png;base64,${btoa("/home/u/proj/docs/logo.png")}`;
    await waitFor(() =>
      expect(sources(root)).toEqual([
        logo,
        logo,
        `data:image/png;base64,${btoa("/home/u/proj/docs/img/a.svg")}`,
        "../../etc/x.png",
        "https://example.org/x.png",
        "missing.png",
        "shot.png",
        logo,
      ]),
    );
    const reads = invoke.mock.calls.filter(([command]) => command === "read_file_base64").map(([, { path }]) => path);
    // The link out of the folder is never read; the one inside is read at its real path.
    expect(reads.sort()).toEqual(["/home/u/proj/docs/img/a.svg", "/home/u/proj/docs/logo.png", "/home/u/proj/docs/logo.png"]);
    expect(invoke.mock.calls.filter(([command]) => command === "resolve_inside").every(([, args]) => args.root === "/home/u/proj")).toBe(true);
  });

  it("follows the document as it changes and reads nothing for a document without pictures", async () => {
    const { container, rerender } = render(<MarkdownViewer content={"# Plain\n\ntext"} currentFilePath={DOC} />);
    rerender(<MarkdownViewer content={"# Plain\n\ntext, then ![p](sub/p.png)"} currentFilePath={DOC} />);
    await waitFor(() => expect(sources(container)).toEqual([`data:image/png;base64,${btoa("/home/u/proj/docs/sub/p.png")}`]));
    expect(invoke.mock.calls.map(([command]) => command)).toEqual(["resolve_inside", "read_file_base64"]);
  });

  it("hands on an SVG picture without its entities and shows a note for a picture past the limit", async () => {
    const bomb = `<!DOCTYPE svg [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;">]><svg xmlns="http://www.w3.org/2000/svg">&b;</svg>`;
    invoke.mockImplementation((command, { path }) =>
      command === "resolve_inside"
        ? Promise.resolve(path)
        : path.endsWith("huge.png")
        ? Promise.reject("File too large to show: 419430400 bytes, more than 52428800")
        : Promise.resolve(`data:image/svg+xml;base64,${btoa(bomb)}`),
    );
    const root = render(<MarkdownViewer content="![bomb](bomb.svg)\n\n![Huge plot](huge.png)" currentFilePath={DOC} />).container;
    await waitFor(() => expect(root.querySelector(".picture-too-large")?.textContent).toBe("Picture too large to show: Huge plot (400 MB)"));
    expect(root.querySelector<HTMLImageElement>('img[alt="Huge plot"]')!.hidden).toBe(true);
    await waitFor(() => expect(sources(root)[0]).toMatch(/^data:image\/svg\+xml;base64,/));
    expect(atob(sources(root)[0]!.split(",")[1])).toBe(bomb.replace(/<!DOCTYPE[^\]]*\]>/, (declaration) => " ".repeat(declaration.length)));
    const reads = invoke.mock.calls.filter(([command]) => command === "read_file_base64");
    expect(reads.length > 0 && reads.every(([, args]) => args.maxBytes === 50 * 1024 * 1024)).toBe(true);
  });

  it("reads nothing when no folder is open", async () => {
    useWorkspaceStore.setState({ selectedFolder: null });
    const root = render(<MarkdownViewer content="![logo](logo.png)" currentFilePath={DOC} />).container;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(sources(root)).toEqual(["logo.png"]);
    expect(invoke).not.toHaveBeenCalled();
  });
});
