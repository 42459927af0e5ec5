import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";

const openExternal = vi.fn((_url: string) => Promise.resolve());
const openLinkedFile = vi.fn((_path: string) => Promise.resolve());
vi.mock("../../lib/shell", () => ({ openExternal: (url: string) => openExternal(url) }));
const invoke = vi.fn((_command: string, _args: { path: string; root: string }): Promise<string | null> => Promise.resolve(null));
vi.mock("../../lib/ipc", () => ({ invoke: (command: string, args: { path: string; root: string }) => invoke(command, args) }));

import { ViewerFileActionsContext, type ViewerFileActions } from "../../formats/viewerContract";
import { followLink, stopAnchorWait } from "./documentLinks";
import { useWorkspaceStore } from "../../stores/workspaceStore";
import { OrgViewer } from "../org/OrgViewer";
import { AsciiDocViewer } from "../asciidoc/AsciiDocViewer";
import { RstViewer } from "../rst/RstViewer";
import { TexViewer } from "../tex/TexViewer";
import { OpenApiViewer } from "../openapi/OpenApiViewer";
import { LogViewer } from "../log/LogViewer";
import { PatchViewer } from "../patch/PatchViewer";
import { NfoViewer } from "../nfo/NfoViewer";
import { BibtexViewer } from "../bibtex/BibtexViewer";
import { SubtitleViewer } from "../subtitle/SubtitleViewer";

const FOLDER = "/home/u/notes";

// What the panel hands its viewers: the window shows `shown`, linked files open through the mock.
let shown: string | undefined;
const FILES: ViewerFileActions = { openLinkedFile: (path) => openLinkedFile(path), shownFilePath: () => shown };
const InPanel = ({ children }: { children: ReactNode }) => <ViewerFileActionsContext.Provider value={FILES}>{children}</ViewerFileActionsContext.Provider>;

beforeEach(() => {
  openExternal.mockClear();
  openLinkedFile.mockClear();
  shown = `${FOLDER}/doc`;
});
// A file link's anchor is scrolled to shortly after its tab opens; let that run inside the test.
afterEach(async () => {
  await new Promise((resolve) => setTimeout(resolve, 150));
  stopAnchorWait();
  cleanup();
});

/** Clicks like the webview does and answers whether its own navigation was cancelled. */
function click(element: Element, button = 0): boolean {
  const event = new MouseEvent(button === 0 ? "click" : "auxclick", { bubbles: true, cancelable: true, button });
  act(() => {
    element.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

function linkNamed(root: HTMLElement, label: string): HTMLAnchorElement {
  const link = [...root.querySelectorAll("a")].find((a) => a.textContent?.trim() === label);
  if (!link) throw new Error(`no link ${label} in ${root.innerHTML}`);
  return link;
}

const ORG = "* Notes\nSee [[other.org][the other file]], [[https://orgmode.org][the site]], [[mailto:ann@example.org][Ann]] and [[ftp://x.org/f][ftp]].\n";
const ADOC = "= Guide\n\nRead link:docs/setup.adoc#install[setup] or link:https://asciidoc.org[the site].\n";
const RST = "Guide\n=====\n\nSee `the other page <../other.rst>`_ and `home <https://docutils.org>`_.\n";
const OPENAPI = "openapi: 3.0.0\ninfo:\n  title: Pets\n  version: '1'\n  contact: { name: Ann, email: ann@example.com, url: https://example.com/ann }\n  license: { name: MIT, url: https://example.com/mit }\npaths: {}\n";

describe("links in converted documents", () => {
  it.each([
    ["Org", () => <OrgViewer content={ORG} fileName="doc.org" />, "the other file", { file: `${FOLDER}/other.org` }],
    ["Org, web", () => <OrgViewer content={ORG} fileName="doc.org" />, "the site", { web: "https://orgmode.org" }],
    ["Org, mail", () => <OrgViewer content={ORG} fileName="doc.org" />, "Ann", { web: "mailto:ann@example.org" }],
    ["Org, other scheme", () => <OrgViewer content={ORG} fileName="doc.org" />, "ftp", {}],
    ["AsciiDoc", () => <AsciiDocViewer content={ADOC} fileName="doc.adoc" />, "setup", { file: `${FOLDER}/docs/setup.adoc` }],
    ["AsciiDoc, web", () => <AsciiDocViewer content={ADOC} fileName="doc.adoc" />, "the site", { web: "https://asciidoc.org" }],
    ["AsciiDoc being edited", () => <AsciiDocViewer content={ADOC} fileName="doc.adoc" previewOnly onChange={() => {}} />, "setup", { file: `${FOLDER}/docs/setup.adoc` }],
    ["reStructuredText", () => <RstViewer content={RST} fileName="doc.rst" />, "the other page", { file: "/home/u/other.rst" }],
    ["reStructuredText, web", () => <RstViewer content={RST} fileName="doc.rst" />, "home", { web: "https://docutils.org" }],
    ["OpenAPI licence", () => <OpenApiViewer content={OPENAPI} fileName="pets.yaml" />, "MIT", { web: "https://example.com/mit" }],
    ["OpenAPI mail", () => <OpenApiViewer content={OPENAPI} fileName="pets.yaml" />, "ann@example.com", { web: "mailto:ann@example.com" }],
  ] as Array<[string, () => ReactElement, string, { file?: string; web?: string }]>)("%s: followed in the app, never by the webview", (_name, make, label, expected) => {
    const { container } = render(make(), { wrapper: InPanel });
    expect(click(linkNamed(container, label))).toBe(true);
    expect(openLinkedFile.mock.calls).toEqual(expected.file ? [[expected.file]] : []);
    expect(openExternal.mock.calls).toEqual(expected.web ? [[expected.web]] : []);
  });

  // Documents whose viewers draw no links of their own still keep any link that reaches them inside.
  it.each([
    ["TeX", () => <TexViewer content={"\\section{A}\nText.\n"} fileName="a.tex" />],
    ["log", () => <LogViewer content={"2024-01-01 INFO start\n"} fileName="a.log" />],
    ["patch", () => <PatchViewer content={"--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n"} fileName="a.patch" />],
    ["NFO", () => <NfoViewer content={"RELEASE INFO\n"} fileName="a.nfo" />],
    ["BibTeX", () => <BibtexViewer content={"@book{k, title = {T}}\n"} fileName="a.bib" />],
    ["subtitles", () => <SubtitleViewer content={"1\n00:00:01,000 --> 00:00:02,000\nHi\n"} fileName="a.srt" />],
  ] as Array<[string, () => ReactElement]>)("%s: a link inside the document root is followed in the app", (_name, make) => {
    const { container } = render(make(), { wrapper: InPanel });
    const root = container.firstElementChild!;
    const link = document.createElement("a");
    link.href = "sibling.txt#part";
    link.innerHTML = "<span>inner</span>";
    root.lastElementChild!.appendChild(link);
    expect(click(link.firstElementChild!)).toBe(true);
    expect(openLinkedFile).toHaveBeenCalledWith(`${FOLDER}/sibling.txt`);
  });

  it("cancels a middle click without following it, and leaves a click beside the links alone", () => {
    const { container } = render(<OrgViewer content={ORG} fileName="doc.org" />, { wrapper: InPanel });
    expect(click(linkNamed(container, "the other file"), 1)).toBe(true);
    expect(click(container.querySelector("p")!)).toBe(false);
    expect(openLinkedFile).not.toHaveBeenCalled();
    expect(openExternal).not.toHaveBeenCalled();
  });

  it("does nothing with a file link while no file is shown, or outside a panel, but still keeps the webview from following it", () => {
    shown = undefined;
    const { container } = render(<OrgViewer content={ORG} fileName="doc.org" />, { wrapper: InPanel });
    expect(click(linkNamed(container, "the other file"))).toBe(true);
    cleanup();
    shown = `${FOLDER}/doc`;
    const alone = render(<OrgViewer content={ORG} fileName="doc.org" />).container;
    expect(click(linkNamed(alone, "the other file"))).toBe(true);
    expect(click(linkNamed(alone, "the site"))).toBe(true);
    expect(openLinkedFile).not.toHaveBeenCalled();
    expect(openExternal).toHaveBeenCalledWith("https://orgmode.org");
  });
});

describe("a linked file's anchor", () => {
  it("is scrolled to once the opened document shows it, however late", async () => {
    vi.useFakeTimers();
    try {
      followLink("other.md#later-part", `${FOLDER}/doc.md`, FILES);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(2000);
      });
      expect(openLinkedFile).toHaveBeenCalledWith(`${FOLDER}/other.md`);
      const heading = document.createElement("h2");
      heading.id = "later-part";
      heading.scrollIntoView = vi.fn();
      document.body.append(heading);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(200);
      });
      expect(heading.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth" });
      heading.remove();
    } finally {
      vi.useRealTimers();
    }
  });

  it("is no longer waited for once another link is followed", async () => {
    vi.useFakeTimers();
    try {
      followLink("other.md#old-part", `${FOLDER}/doc.md`, FILES);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(500);
      });
      followLink("https://example.org/", `${FOLDER}/doc.md`, FILES);
      const heading = document.createElement("h2");
      heading.id = "old-part";
      heading.scrollIntoView = vi.fn();
      document.body.append(heading);
      await act(async () => {
        await vi.advanceTimersByTimeAsync(500);
      });
      expect(heading.scrollIntoView).not.toHaveBeenCalled();
      heading.remove();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("a file link while a folder is open", () => {
  // As the backend resolves them: links followed, the real path inside the folder or null.
  const REAL: Record<string, string | null> = {
    [`${FOLDER}/other.md`]: `${FOLDER}/other.md`,
    [`${FOLDER}/alias.md`]: `${FOLDER}/real/target.md`,
    [`${FOLDER}/leak.md`]: null,
    "/home/u/outside/outside.md": null,
  };
  beforeEach(() => {
    invoke.mockImplementation((_command, { path }) =>
      path in REAL ? Promise.resolve(REAL[path]) : Promise.reject(new Error("Failed to read file: No such file or directory (os error 2)")),
    );
    useWorkspaceStore.setState({ selectedFolder: FOLDER, error: null });
  });
  afterEach(() => useWorkspaceStore.setState({ selectedFolder: null, error: null }));

  it.each([
    ["a file inside", "other.md", `${FOLDER}/other.md`],
    ["a link inside, under the name written", "alias.md", `${FOLDER}/alias.md`],
    ["a link out of the folder", "leak.md", null],
    ["a detour out of the folder", "../outside/outside.md", null],
    // A missing file is left to the read, which reports it.
    ["a missing file", "gone.md", `${FOLDER}/gone.md`],
    // Escaped dots name a file of that name inside the folder, which is then missing.
    ["escaped dots", "%2e%2e/outside/outside.md", `${FOLDER}/%2e%2e/outside/outside.md`],
  ])("%s", async (_case, href, opened) => {
    followLink(href, `${FOLDER}/doc`, FILES);
    await vi.waitFor(() => expect(invoke).toHaveBeenCalled());
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(invoke.mock.calls.at(-1)?.[1].root).toBe(FOLDER);
    expect(openLinkedFile.mock.calls).toEqual(opened ? [[opened]] : []);
    expect(useWorkspaceStore.getState().error).toBe(opened ? null : "This link leads outside the opened folder, so it was not opened.");
    invoke.mockClear();
  });
});
