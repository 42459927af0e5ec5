import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import type { ReactNode } from "react";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { IniViewer } from "./IniViewer";
import { editIniField, parseIni } from "./ini";

afterEach(cleanup);
beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));

const entries = (text: string) => parseIni(text).map((section) => [section.name, section.entries.map((entry) => `${entry.key}=${entry.value}`)]);

describe("parseIni", () => {
  it.each([
    ["an inline comment after a space is cut", "[db]\nhost = localhost ; primary", [["db", ["host=localhost"]]]],
    ["a semicolon without a space before it stays", "[db]\nhost = a;b ; c", [["db", ["host=a;b"]]]],
    ["export and matching quotes are removed", 'export API_TOKEN="abc def"\nB=\'x\'', [["", ["API_TOKEN=abc def", "B=x"]]]],
    ["mismatched quotes and a lone quote stay", "A=\"x'\nB=\"", [["", ["A=\"x'", 'B="']]]],
    ["comments, keys without = and lines starting with = are skipped", "; c\n# c\nkey: value\n=x\n  k = v = w  \r\n", [["", ["k=v = w"]]]],
    ["a header with a comment after it is not a header", "[db] ; main\na=1", [["", ["a=1"]]]],
    ["empty named sections are kept, the empty unnamed one is not", "[a]\n[ b ]\nx=1", [["a", []], [" b ", ["x=1"]]]],
    ["a hash inside a value is part of it", "url=http://x/#frag", [["", ["url=http://x/#frag"]]]],
    ["an empty file has no sections", "", []],
  ])("%s", (_, text, expected) => {
    expect(entries(text)).toEqual(expected);
  });
});

describe("env values over several lines", () => {
  const env = (text: string) => parseIni(text, { env: true }).map((section) => section.entries.map((entry) => [entry.key, entry.value]));
  it.each([
    ["a quoted key over three lines", 'A=1\nKEY="-----BEGIN-----\nQUJD\n-----END-----"\nB=2', [["A", "1"], ["KEY", "-----BEGIN-----\nQUJD\n-----END-----"], ["B", "2"]]],
    ["CRLF line breaks, given as line feeds", 'KEY="x\r\ny"\r\nB=2\r\n', [["KEY", "x\ny"], ["B", "2"]]],
    ["a comment after the closing quote", 'KEY="x\ny" # pem\nB=2', [["KEY", "x\ny"], ["B", "2"]]],
    ["an escaped quote inside", 'KEY="a\\"\nb"\nB=2', [["KEY", 'a\\"\nb'], ["B", "2"]]],
    ["a quote never closed reads line by line", 'KEY="x\nB=2', [["KEY", '"x'], ["B", "2"]]],
    ["text after the closing quote reads line by line", 'KEY="x\ny" z\nB=2', [["KEY", '"x'], ["B", "2"]]],
    ["single-line values as before", 'A="x"\nB=\'y\'\nC=z', [["A", "x"], ["B", "y"], ["C", "z"]]],
  ])("%s", (_, text, expected) => {
    expect(env(text)).toEqual([expected]);
  });

  it("leaves INI files line by line", () => {
    expect(entries('[s]\nKEY="x\ny=1')).toEqual([["s", ['KEY="x', "y=1"]]]);
  });
});

describe("IniViewer", () => {
  it("masks a private key quoted over several lines by its key, with none of its lines in clear", () => {
    const text = 'PRIVATE_KEY="-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lg\n-----END RSA PRIVATE KEY-----"\nPORT=8080\n';
    const { container } = render(<IniViewer content={text} fileName=".env" />);
    expect(container.querySelectorAll(".kv-entry")).toHaveLength(2);
    expect(container.textContent).not.toContain("MIIEowIBAAKCAQEAu1SU1LfVLPHCozMxH2Mo4lg");
    expect(container.querySelector(".kv-value [data-masked=hidden]")).not.toBeNull();
  });

  it("writes a value ending in a backslash in single quotes in an env file, and refuses it inside double quotes", () => {
    expect(editIniField("A=1\nB=2\n", 0, 0, "value", "C:\\dir\\", true)).toBe("A='C:\\dir\\'\nB=2\n");
    expect(() => editIniField('A="x"\nB="y"\n', 0, 0, "value", "C:\\dir\\", true)).toThrow(/nothing was written/);
  });

  it.each([
    ["a key holding =", "key", "a=b", "a=1\nb=2"],
    ["a value cut short by an inline comment", "value", "x ;y", "[s]\na=1\nb=2"],
    ["a key that starts a comment", "key", "#a", "a=1\nb=2"],
  ])("refuses %s and says so, writing nothing", (_, which, typed, text) => {
    const onChange = vi.fn();
    const { container, getAllByLabelText } = render(<IniViewer content={text} fileName="app.ini" previewOnly onChange={onChange} />);
    const field = getAllByLabelText(which)[0] as HTMLInputElement;
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    expect(onChange).not.toHaveBeenCalled();
    expect(container.querySelector("[role=alert]")?.textContent).toMatch(/nothing was written/);
  });

  const ENV = 'export API_TOKEN="s3cr3t"\nPORT=8080\n[extra]\nNAME=app';

  it("shows env entries before any header without a header and masks secret ones", () => {
    const { container } = render(<IniViewer content={ENV} fileName=".env.local" />);
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("ENV");
    const groups = container.querySelectorAll(".kv-group");
    expect(groups[0].querySelector("button")).toBeNull();
    expect(groups[1].querySelector(".kv-group-name")?.textContent).toBe("[extra]");
    const values = [...container.querySelectorAll(".kv-value")];
    expect(values[0].textContent).not.toContain("s3cr3t");
    expect(values[0].querySelector("[data-masked=hidden]")).not.toBeNull();
    expect(values[1].textContent).toBe("8080");
    fireEvent.click(container.querySelector(".mask-switch")!);
    expect(container.querySelector(".kv-value")?.textContent).toBe("s3cr3t");
  });

  it("labels the unnamed section of an INI file Global and folds sections by name", () => {
    const { container, getByText } = render(<IniViewer content={"a=1\n[empty]\n[s]\nb=2"} fileName="app.ini" />);
    expect([...container.querySelectorAll(".kv-group-name")].map((el) => el.textContent)).toEqual(["[Global]", "[empty]", "[s]"]);
    expect([...container.querySelectorAll(".kv-group-count")].map((el) => el.textContent)).toEqual(["1 keys", "0 keys", "1 keys"]);
    fireEvent.click(getByText("Collapse all"));
    expect(container.querySelectorAll(".kv-entry")).toHaveLength(0);
    fireEvent.click(getByText("Expand all"));
    fireEvent.click(getByText("[s]"));
    expect(container.querySelectorAll(".kv-entry")).toHaveLength(1);
  });

  it.each([
    ["short keys", "a=1\nbb=2", "10ch"],
    ["a 60-character key", `${"k".repeat(60)}=1`, "40ch"],
    ["a 20-character key", `${"k".repeat(20)}=1`, "22ch"],
  ])("sizes the key column for %s", (_, text, width) => {
    const { container } = render(<IniViewer content={text} fileName="a.ini" />);
    expect(container.querySelector<HTMLElement>("col")?.style.width).toBe(width);
  });

  it("writes a changed value in place when its field is left, and nothing for a visit", () => {
    const onChange = vi.fn();
    const text = "; comment\n[db]\nhost = localhost ; primary\nport = 5432";
    const { getAllByLabelText } = render(<IniViewer content={text} fileName="db.ini" previewOnly onChange={onChange} />);
    const [host, port] = getAllByLabelText("value") as HTMLInputElement[];
    expect(host.value).toBe("localhost");
    fireEvent.focus(host);
    fireEvent.blur(host);
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.focus(port);
    fireEvent.change(port, { target: { value: "6543" } });
    expect(port.style.width).toBe("6ch");
    fireEvent.keyDown(port, { key: "Enter" });
    fireEvent.blur(port);
    expect(onChange).toHaveBeenCalledWith("; comment\n[db]\nhost = localhost ; primary\nport = 6543");
  });

  it("lets fields follow an edit made in the editor, so leaving one does not undo it", () => {
    const onChange = vi.fn();
    const { getByLabelText, rerender } = render(<IniViewer content={"[a]\nx=1"} fileName="a.ini" previewOnly onChange={onChange} />);
    rerender(<IniViewer content={"[a]\nx=2"} fileName="a.ini" previewOnly onChange={onChange} />);
    const field = getByLabelText("value") as HTMLInputElement;
    expect(field.value).toBe("2");
    fireEvent.focus(field);
    fireEvent.blur(field);
    expect(onChange).not.toHaveBeenCalled();
  });

  it("hands its controls to the edit toolbar again when the masking flag changes, and null when it goes", () => {
    let controls: ReactNode | null = null;
    const onToolbarControls = vi.fn((value: ReactNode | null) => (controls = value));
    const { unmount, container } = render(
      <IniViewer content={"password=hunter22\n[s]\na=1"} fileName="a.ini" previewOnly onChange={vi.fn()} onToolbarControls={onToolbarControls} />,
    );
    expect(onToolbarControls).toHaveBeenCalledTimes(1);
    const toolbar = render(<>{controls}</>);
    expect(toolbar.container.querySelector(".mask-switch")?.getAttribute("aria-pressed")).toBe("true");
    act(() => fireEvent.click(toolbar.container.querySelector(".mask-switch")!));
    expect(onToolbarControls).toHaveBeenCalledTimes(2);
    act(() => fireEvent.click(toolbar.getByText("Collapse all")));
    expect(container.querySelectorAll(".kv-entry")).toHaveLength(0);
    unmount();
    expect(onToolbarControls).toHaveBeenLastCalledWith(null);
  });
});
