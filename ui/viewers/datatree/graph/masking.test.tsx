// The graph hides exactly what the tree beside it hides.
import { afterEach, beforeEach, expect, it } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import "../../../i18n";
import { useSettingsStore } from "../../../stores/settingsStore";
import { JsonViewer, YamlViewer } from "../DocumentViewers";

beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));
afterEach(cleanup);

const TOKEN = "a1b2c3d4e5f6a7b8c9d0a1b2c3d4e5f6a7b8c9d0";

const masked = (element: Element | null | undefined) => (element?.textContent ?? "").includes("•");
const treeMasked = (key: string) => masked(document.querySelector(`.data-tree-row[data-tree-path$="${key}"]`));
const graphRow = (key: string) => [...document.querySelectorAll(".json-graph-row")].find((row) => row.firstElementChild?.textContent === key);

it.each([
  [
    "JSON",
    JsonViewer,
    "a.json",
    `{"db": {"password": "hunter2…", "db_password": 1234, "passwordSet": true, "host": "db.local"}, "sha": "${TOKEN}", "note": "short", "big": 12345678901234567890}`,
  ],
  ["YAML", YamlViewer, "a.yaml", `db:\n  password: "hunter2…"\n  db_password: 1234\n  password_set: true\n  host: db.local\nsha: ${TOKEN}\nnote: short\nempty: ~\n`],
])("%s: the graph masks the values the tree masks, and shows them when the switch is off", (_name, Viewer, fileName, content) => {
  render(<Viewer content={content} fileName={fileName} />);
  fireEvent.click(screen.getByTitle("Expand all"));
  const keys = [...document.querySelectorAll<HTMLElement>(".data-tree-row")].map((row) => row.dataset.treePath!.split(".").pop()!).filter((key) => key !== "db");
  const inTree = keys.filter(treeMasked);
  expect(inTree.sort()).toEqual(["db_password", "password", "sha"]);

  fireEvent.click(screen.getByText("Graph"));
  expect(keys.filter((key) => masked(graphRow(key))).sort()).toEqual(inTree);
  expect(document.querySelector(".json-graph-view")!.textContent).not.toContain("hunter2");

  fireEvent.click(screen.getByTitle("Mask secrets"));
  expect(keys.filter((key) => masked(graphRow(key)))).toEqual([]);
  expect(graphRow("password")!.textContent).toContain('"hunter2…"');
});

it("shows a big integer's digits as written in the graph", () => {
  render(<JsonViewer content={'{"id": 12345678901234567890, "pi": 3.0}'} fileName="a.json" />);
  fireEvent.click(screen.getByText("Graph"));
  expect(graphRow("id")!.textContent).toBe("id: 12345678901234567890");
  expect(graphRow("pi")!.textContent).toBe("pi: 3.0");
});
