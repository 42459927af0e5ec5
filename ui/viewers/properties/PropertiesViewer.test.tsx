import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { setPrinting } from "../../lib/printing";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { PropertiesViewer, PropertyValue } from "./PropertiesViewer";
import { classifyPropertyValue, editPropertyField, groupPropertiesByPrefix, parseProperties } from "./properties";

afterEach(cleanup);
beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));

describe("parseProperties", () => {
  it.each([
    ["the earlier of = and : separates", "a.b: c = d\na = b:c", [["a.b", "c = d"], ["a", "b:c"]]],
    ["comments and lines without a separator are skipped", "# c\n! c\nno separator\n=x\n:y\n\r", []],
    ["a trailing backslash stays and the next line stands alone", "path = a\\\n  b=c", [["path", "a\\"], ["b", "c"]]],
    ["CRLF lines are trimmed", "k = v\r\n", [["k", "v"]]],
  ])("%s", (_, text, expected) => {
    expect(parseProperties(text).map((entry) => [entry.key, entry.value])).toEqual(expected);
  });

  it("groups by namespace in first-seen order", () => {
    const groups = groupPropertiesByPrefix(parseProperties("server.port=1\ndb.url=x\nserver.host=h\nname=n\nserver.port=2"));
    expect(groups.map((group) => [group.prefix, group.entries.map((entry) => entry.key)])).toEqual([
      ["server", ["server.port", "server.host", "server.port"]],
      ["db", ["db.url"]],
      ["name", ["name"]],
    ]);
  });
});

describe("editPropertyField", () => {
  const TEXT = "# app\nserver.port = 8080\nserver.host = localhost\ndb.url = jdbc:h2:mem\n";
  it.each([
    ["a key holding =", 0, 0, "key", "server.port=x"],
    ["a key holding :", 0, 1, "key", "server:host"],
    ["a key that starts a comment", 1, 0, "key", "#db.url"],
    ["a key that starts a ! comment", 1, 0, "key", "!db.url"],
    ["a value that would run into the next line", 0, 0, "value", "C:\\temp\\"],
  ])("refuses %s", (_, group, entry, field, text) => {
    expect(() => editPropertyField(TEXT, group, entry, field as "key" | "value", text)).toThrow(/nothing was written/);
  });

  it("writes a key that moves its entry to another namespace, and an escaped backslash at the end", () => {
    expect(editPropertyField(TEXT, 0, 1, "key", "web.host")).toBe("# app\nserver.port = 8080\nweb.host = localhost\ndb.url = jdbc:h2:mem\n");
    expect(editPropertyField(TEXT, 1, 0, "value", "C:\\\\")).toBe("# app\nserver.port = 8080\nserver.host = localhost\ndb.url = C:\\\\\n");
  });
});

describe("value display", () => {
  it.each([
    ["", { kind: "empty" }],
    ["${HOME}/x", { kind: "placeholders", pieces: [{ text: "${HOME}", kind: "placeholder" }, { text: "/x", kind: "plain" }] }],
    ["${}", { kind: "plain", text: "${}" }],
    ["jdbc:mysql://h/db,x", { kind: "url", text: "jdbc:mysql://h/db,x" }],
    ["true", { kind: "boolean", text: "true" }],
    ["True", { kind: "plain", text: "True" }],
    ["8080", { kind: "number", text: "8080" }],
    ["-1", { kind: "plain", text: "-1" }],
    ["a,b , c", { kind: "list", items: ["a", "b", "c"] }],
  ])("%j", (value, look) => {
    expect(classifyPropertyValue(value)).toEqual(look);
  });

  it("shows lists with muted separators and the empty value as (empty)", () => {
    expect(render(<PropertyValue value="a,b , c" />).container.textContent).toBe("a, b, c");
    expect(render(<PropertyValue value="" />).container.textContent).toBe("(empty)");
  });
});

describe("PropertiesViewer", () => {
  const TEXT = "# app\nserver.port=8080\ndb.password=hunter2\nserver.host=localhost\nname=demo";

  it("shows the summary, the groups and masks secret entries", () => {
    const { container } = render(<PropertiesViewer content={TEXT} fileName="app.properties" />);
    expect(container.querySelector(".viewer-bar")?.textContent).toContain("PROPERTIES·app.properties(3 namespaces, 4 keys)");
    expect([...container.querySelectorAll(".kv-group")].map((el) => el.querySelector("button")?.textContent)).toEqual([
      "▼server2 keys",
      "▼db1 key",
      "▼name1 key",
    ]);
    const keys = [...container.querySelectorAll(".kv-key")];
    expect(keys[0].textContent).toBe("server.port");
    expect(keys[0].getAttribute("title")).toBe("server.port");
    const password = container.querySelectorAll(".kv-value")[2];
    expect(password.textContent).not.toContain("hunter2");
    expect(container.querySelector<HTMLElement>("col")?.style.width).toBe("12ch");
  });

  it("writes a changed key in place and shows the entry under its new namespace", () => {
    const onChange = vi.fn();
    const { getAllByLabelText } = render(<PropertiesViewer content={TEXT} fileName="app.properties" previewOnly onChange={onChange} />);
    const key = getAllByLabelText("key")[2] as HTMLInputElement;
    expect(key.value).toBe("db.password");
    fireEvent.focus(key);
    fireEvent.change(key, { target: { value: "server.password" } });
    fireEvent.blur(key);
    expect(onChange).toHaveBeenCalledWith("# app\nserver.port=8080\nserver.password=hunter2\nserver.host=localhost\nname=demo");
    const regrouped = render(<PropertiesViewer content={onChange.mock.calls[0][0]} fileName="app.properties" />).container;
    expect([...regrouped.querySelectorAll(".kv-group-name")].map((el) => el.textContent)).toEqual(["server", "name"]);
  });

  it("shows the summary for an empty file", () => {
    const { container } = render(<PropertiesViewer content="" fileName="empty.properties" />);
    expect(container.querySelector(".properties-summary")?.textContent).toBe("(0 namespaces, 0 keys)");
  });
});

describe("editing beside the editor", () => {
  it("writes a field's edit into the text as it is now, after changes elsewhere that left its row as it was", () => {
    const first = "# settings\napp.name = Demo\napp.port = 8080\ndb.url = jdbc:h2:mem\n";
    const onChange = vi.fn();
    const view = render(<PropertiesViewer content={first} fileName="a.properties" previewOnly onChange={onChange} />);
    const field = (key: string) =>
      [...view.container.querySelectorAll(".kv-entry")]
        .find((row) => row.querySelector<HTMLInputElement>('input[aria-label="key"]')?.value === key)!
        .querySelector<HTMLInputElement>('input[aria-label="value"]')!;
    const portField = field("app.port");
    // Typed in the editor: a comment and another entry's value change, the port's row does not.
    const typed = "# settings, edited\napp.name = Demo 2\napp.port = 8080\ndb.url = jdbc:h2:mem\n";
    view.rerender(<PropertiesViewer content={typed} fileName="a.properties" previewOnly onChange={onChange} />);
    expect(field("app.port")).toBe(portField);
    fireEvent.focus(portField);
    fireEvent.change(portField, { target: { value: "9090" } });
    fireEvent.blur(portField);
    expect(onChange).toHaveBeenLastCalledWith("# settings, edited\napp.name = Demo 2\napp.port = 9090\ndb.url = jdbc:h2:mem\n");
  });
});

describe("a long properties file", () => {
  const text = Array.from({ length: 2500 }, (_, n) => `${n % 2 ? "app" : "db"}.key${n} = value ${n}`).join("\n");
  const entries = (root: HTMLElement) => root.querySelectorAll(".kv-entry").length;

  it("draws its entries a stretch at a time until every one is there, and all at once for a printout", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    try {
      const { container } = render(<PropertiesViewer content={text} fileName="long.properties" />);
      expect(entries(container)).toBeGreaterThan(0);
      expect(entries(container)).toBeLessThan(2500);
      for (let step = 0; step < 20 && entries(container) < 2500; step += 1) await act(async () => vi.advanceTimersByTime(120));
      expect(entries(container)).toBe(2500);
    } finally {
      vi.useRealTimers();
    }
    cleanup();
    const { container } = render(<PropertiesViewer content={text} fileName="long.properties" />);
    act(() => setPrinting(true));
    try {
      expect(entries(container)).toBe(2500);
    } finally {
      act(() => setPrinting(false));
    }
  });
});
