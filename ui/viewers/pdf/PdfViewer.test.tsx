import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import type { ReactNode } from "react";

// A stand-in renderer: the "document" is the decoded text "pages:N" or anything else for a damaged file.
const loads: string[] = [];
vi.mock("react-pdf", () => ({
  pdfjs: { GlobalWorkerOptions: {} },
  PasswordResponses: { NEED_PASSWORD: 1, INCORRECT_PASSWORD: 2 },
  Document: ({ file, onLoadSuccess, onLoadError, onPassword, children, loading }: {
    file: { data: Uint8Array };
    onLoadSuccess: (doc: { numPages: number }) => void;
    onLoadError: (error: Error) => void;
    onPassword: (callback: (password: string | null) => void, reason: number) => void;
    children: ReactNode;
    loading: ReactNode;
  }) => {
    const text = new TextDecoder().decode(file.data);
    useEffect(() => {
      loads.push(text);
      // "locked:<password>:<pages>" asks for the password until it is given.
      const locked = /^locked:(\w+):(\d+)$/.exec(text);
      if (locked) {
        const answer = (password: string | null) => {
          if (password === locked[1]) onLoadSuccess({ numPages: Number(locked[2]) });
          else onPassword(answer, 2);
        };
        onPassword(answer, 1);
        return;
      }
      const match = /^pages:(\d+)$/.exec(text);
      const timer = setTimeout(() => (match ? onLoadSuccess({ numPages: Number(match[1]) }) : onLoadError(new Error("Invalid PDF structure"))), 0);
      return () => clearTimeout(timer);
      // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [file]);
    return (
      <div>
        {loading}
        {children}
      </div>
    );
  },
  Page: ({ pageNumber, scale }: { pageNumber: number; scale: number }) => <div data-testid="page">{`page ${pageNumber} at ${scale}`}</div>,
}));

import "../../i18n";
import { PdfViewer } from "./PdfViewer";

const pdf = (text: string) => `data:application/pdf;base64,${btoa(text)}`;

async function settle() {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 5));
  });
}

afterEach(() => {
  cleanup();
  loads.length = 0;
});

const field = () => screen.getByLabelText("Page") as HTMLInputElement;
const currentPage = () => screen.getByTestId("page").textContent;

describe("PdfViewer", () => {
  it("shows the navigation only once the page count is known", async () => {
    render(<PdfViewer src={pdf("pages:3")} fileName="doc.pdf" />);
    expect(screen.queryByTestId("pdf-navigation")).toBeNull();
    expect(screen.getByText("Loading PDF...")).toBeTruthy();
    await settle();
    expect(screen.getByTestId("pdf-navigation").textContent).toContain("/ 3");
    expect(currentPage()).toBe("page 1 at 1");
  });

  it.each([
    ["0", "1"],
    ["99", "3"],
    ["2.7", "2"],
    ["abc", "1"],
    ["", "1"],
  ])("page field %j commits to page %s", async (typed, expected) => {
    render(<PdfViewer src={pdf("pages:3")} fileName="doc.pdf" />);
    await settle();
    fireEvent.change(field(), { target: { value: typed } });
    fireEvent.blur(field());
    expect(field().value).toBe(expected);
    expect(currentPage()).toBe(`page ${expected} at 1`);
  });

  it("moves with the keys outside the page field only, and never past the ends", async () => {
    render(<PdfViewer src={pdf("pages:2")} fileName="doc.pdf" />);
    await settle();
    const down = new KeyboardEvent("keydown", { key: "PageDown", cancelable: true, bubbles: true });
    window.dispatchEvent(down);
    await settle();
    expect(down.defaultPrevented).toBe(true);
    expect(currentPage()).toBe("page 2 at 1");
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(currentPage()).toBe("page 2 at 1");
    expect((screen.getByTitle("Next page") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(field(), { key: "ArrowLeft" });
    expect(currentPage()).toBe("page 2 at 1");
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    expect(currentPage()).toBe("page 1 at 1");
    expect((screen.getByTitle("Previous page") as HTMLButtonElement).disabled).toBe(true);
  });

  it("disables both buttons for a one-page document", async () => {
    render(<PdfViewer src={pdf("pages:1")} fileName="one.pdf" />);
    await settle();
    expect((screen.getByTitle("Previous page") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTitle("Next page") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(window, { key: "PageDown" });
    expect(currentPage()).toBe("page 1 at 1");
  });

  it("shows the failure view for a damaged file and loads a valid one handed over afterwards", async () => {
    const { rerender } = render(<PdfViewer src={pdf("garbage")} fileName="bad.pdf" />);
    await settle();
    expect(screen.getByText("Failed to load PDF")).toBeTruthy();
    expect(screen.getByText("bad.pdf")).toBeTruthy();
    expect(screen.queryByTestId("pdf-navigation")).toBeNull();
    rerender(<PdfViewer src={pdf("pages:4")} fileName="good.pdf" />);
    await settle();
    expect(screen.queryByText("Failed to load PDF")).toBeNull();
    expect(currentPage()).toBe("page 1 at 1");
    expect(screen.getByTestId("pdf-navigation").textContent).toContain("/ 4");
  });

  it("shows the failure view for a data URL whose Base64 is damaged", () => {
    render(<PdfViewer src="data:application/pdf;base64,@@@" fileName="bad.pdf" />);
    expect(screen.getByText("Failed to load PDF")).toBeTruthy();
  });

  it("goes back to page 1 with a new file but keeps the zoom, and decodes a file only once", async () => {
    const { rerender } = render(<PdfViewer src={pdf("pages:5")} fileName="a.pdf" />);
    await settle();
    fireEvent.click(screen.getByTitle("Next page"));
    fireEvent.click(screen.getByTitle("Zoom in"));
    expect(currentPage()).toBe("page 2 at 1.25");
    fireEvent.click(screen.getByTitle("Zoom out"));
    fireEvent.click(screen.getByTitle("Zoom in"));
    expect(loads).toEqual(["pages:5"]);
    rerender(<PdfViewer src={pdf("pages:3")} fileName="b.pdf" />);
    await settle();
    expect(currentPage()).toBe("page 1 at 1.25");
    expect(screen.getByTitle("Reset zoom").textContent).toBe("125%");
    expect(loads).toEqual(["pages:5", "pages:3"]);
  });

  it("asks for the password in the page with a masked field, again after a wrong one; cancel fails the load", async () => {
    const prompt = vi.spyOn(window, "prompt");
    const { rerender } = render(<PdfViewer src={pdf("locked:open:2")} fileName="secret.pdf" />);
    await settle();
    const dialog = () => screen.getByRole("dialog");
    const input = () => dialog().querySelector("input")!;
    expect(dialog().textContent).toContain("Enter the password to open this PDF file.");
    expect(input().type).toBe("password");
    expect(document.activeElement).toBe(input());
    fireEvent.change(input(), { target: { value: "wrong" } });
    fireEvent.click(screen.getByText("Open"));
    await settle();
    expect(dialog().textContent).toContain("Invalid password. Please try again.");
    // A fresh, empty field for the next try; Enter submits it.
    expect(input().value).toBe("");
    fireEvent.change(input(), { target: { value: "open" } });
    fireEvent.submit(input().form!);
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByTestId("pdf-navigation").textContent).toContain("/ 2");

    rerender(<PdfViewer src={pdf("locked:other:2")} fileName="secret2.pdf" />);
    await settle();
    fireEvent.click(screen.getByText("Cancel"));
    expect(screen.getByText("Failed to load PDF")).toBeTruthy();

    rerender(<PdfViewer src={pdf("locked:third:1")} fileName="secret3.pdf" />);
    await settle();
    fireEvent.keyDown(input(), { key: "Escape" });
    expect(screen.getByText("Failed to load PDF")).toBeTruthy();
    expect(prompt).not.toHaveBeenCalled();
    prompt.mockRestore();
  });

});
