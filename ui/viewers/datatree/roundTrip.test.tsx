// The tree editors over realistic files: a visit of every field writes nothing, and one edit
// rewrites only the stretch of the value or name it changed.
import { afterEach, beforeEach, expect } from "vitest";
import { cleanup, fireEvent, within } from "@testing-library/react";
import "../../i18n";
import { useSettingsStore } from "../../stores/settingsStore";
import { describeRoundTrip, typeInto } from "../../lib/testing/roundTrip";
import type { RoundTripEdit, RoundTripFormat } from "../../lib/testing/roundTrip";
import { JsonViewer, TomlViewer, YamlViewer } from "./DocumentViewers";
import type { DocumentViewerProps } from "./DocumentViewers";
import { JSON_FORMAT, TOML_FORMAT, YAML_FORMAT } from "./formats";
import type { DocumentFormat } from "./formats";
import { renameKeyAtSegments, setValueAtSegments } from "./dataTree";
import { sameDocument } from "./inPlace";
import type { ComponentType } from "react";

beforeEach(() => useSettingsStore.setState({ maskSecretsDefault: true }));
afterEach(cleanup);

function field(root: HTMLElement, label: string): HTMLElement {
  const found = [...root.querySelectorAll<HTMLElement>("input, textarea")].find((element) => element.getAttribute("aria-label") === label);
  if (!found) throw new Error(`no field ${label}`);
  return found;
}

const BOM = "\uFEFF";

/** The new text reads as the old document with just this change. */
function readsAs(format: DocumentFormat, before: string, change: (document: unknown) => void) {
  return (next: string) => {
    const strip = (text: string) => (text.startsWith(BOM) ? text.slice(1) : text);
    const expected = format.parse(strip(before));
    change(expected);
    expect(sameDocument(format.parse(strip(next)), expected), `reads back as intended:\n${next}`).toBe(true);
  };
}

function editor(format: DocumentFormat, text: string) {
  const value = (segments: string[], typed: string, within: string, intended: unknown, leave: "blur" | "enter" = "enter"): RoundTripEdit => ({
    name: `${segments.join(".")} to ${typed}`,
    apply: (root) => typeInto(field(root, segments.join(".")), typed, leave),
    within,
    check: readsAs(format, text, (document) => setValueAtSegments(document, segments, intended)),
  });
  const rename = (segments: string[], name: string, within: string): RoundTripEdit => ({
    name: `the name ${segments.join(".")} to ${name}`,
    apply: (root) => typeInto(field(root, `${segments.join(".")} name`), name),
    within,
    check: readsAs(format, text, (document) => renameKeyAtSegments(document, segments, name)),
  });
  return { value, rename };
}

function treeFormat(name: string, Viewer: ComponentType<DocumentViewerProps>, cases: RoundTripFormat["cases"]): RoundTripFormat {
  return {
    name,
    render: (props) => <Viewer {...props} />,
    prepare: (root) => void fireEvent.click(within(root).getByTitle("Expand all")),
    leaves: ["blur", "enter", "escape"],
    cases,
  };
}

const PACKAGE_JSON = `{
    "name": "@acme/widget",
    "version": "2.3.0",
    "private": true,
    "description": "Widgets for \\"acme\\" \\u2014 small & fast",
    "main": "dist/index.js",
    "scripts": {
        "build": "tsc -p .",
        "test": "vitest run"
    },
    "keywords": ["widget", "acme"],
    "engines": { "node": ">=18" },
    "files": [],
    "dependencies": {
        "react": "^19.0.0"
    }
}`;

const NUMBERS_JSON =
  '{\r\n  "id": 12345678901234567890,\r\n  "x": 1,\r\n  "ratio": 3.0,\r\n  "scale": 1e3,\r\n  "path": "C:\\\\temp\\\\caf\\u00e9",\r\n' +
  '  "nested": {"password": "hunter22", "list": [1, 2.50, -0], "none": null},\r\n  "lines": "one\\ntwo"\r\n}\r\n';

const json = (text: string) => editor(JSON_FORMAT, text);

describeRoundTrip(
  treeFormat("JSON tree", JsonViewer, [
    {
      name: "a package manifest indented by four spaces without a final newline",
      fileName: "package.json",
      text: PACKAGE_JSON,
      edits: [
        json(PACKAGE_JSON).value(["version"], "2.4.0", '"2.3.0"', "2.4.0"),
        json(PACKAGE_JSON).value(["keywords", "1"], "tools", '"acme"]', "tools", "blur"),
        json(PACKAGE_JSON).value(["private"], "false", "true", false),
        json(PACKAGE_JSON).rename(["scripts", "test"], "check", '"test"'),
      ],
    },
    {
      name: "big integers, number forms, escapes and CRLF",
      fileName: "data.json",
      text: NUMBERS_JSON,
      edits: [
        json(NUMBERS_JSON).value(["x"], "2", '"x": 1', 2),
        json(NUMBERS_JSON).value(["id"], "12345678901234567891", "12345678901234567890", Number("12345678901234567891")),
        json(NUMBERS_JSON).value(["nested", "password"], "s3cret!", '"hunter22"', "s3cret!"),
        json(NUMBERS_JSON).value(["nested", "list", "1"], "2.75", "2.50", 2.75),
      ],
    },
    {
      name: "a file with a byte-order mark",
      fileName: "bom.json",
      text: `${BOM}{"a": "b", "n": [true, false]}\n`,
      edits: [json(`${BOM}{"a": "b", "n": [true, false]}\n`).value(["a"], "c", '"b"', "c")],
    },
  ]),
);

const SERVICE_YAML = [
  "# Service configuration",
  "defaults: &defaults",
  "  retries: 3   # per request",
  "  timeout: 2.50",
  "",
  "service:",
  "  name: api-gateway",
  "  title: 'Gateway: \"main\"'",
  '  greeting: "hello\\tworld"',
  "  port: 0x1F90",
  "  enabled: true",
  "  settings: *defaults",
  "  tags: [edge, \"public\", 'v2']",
  "  description: |",
  "    Routes requests.",
  "    Keeps state.",
  "  password: hunter22",
  "  limit: 12345678901234567890",
  "",
].join("\r\n");

const BOM_YAML = `${BOM}name: demo\nversion: 1.10\nitems:\n  - id: 1\n    label: "One"\n  - id: 2\n    label: Two\n`;

const yaml = (text: string) => editor(YAML_FORMAT, text);

describeRoundTrip(
  treeFormat("YAML tree", YamlViewer, [
    {
      name: "a commented config with anchors, quoting styles, a block scalar and CRLF",
      fileName: "service.yaml",
      text: SERVICE_YAML,
      edits: [
        yaml(SERVICE_YAML).value(["service", "name"], "edge-gateway", "api-gateway", "edge-gateway"),
        yaml(SERVICE_YAML).value(["service", "title"], "Gateway: 'x'", "'Gateway: \"main\"'", "Gateway: 'x'"),
        yaml(SERVICE_YAML).value(["service", "tags", "1"], "private", '"public"', "private"),
        yaml(SERVICE_YAML).value(["service", "port"], "8081", "0x1F90", 8081),
        yaml(SERVICE_YAML).value(["defaults", "retries"], "5", "3   #", 5),
        yaml(SERVICE_YAML).rename(["service", "enabled"], "active", "enabled"),
      ],
    },
    {
      name: "a file with a byte-order mark",
      fileName: "bom.yaml",
      text: BOM_YAML,
      edits: [yaml(BOM_YAML).value(["items", "1", "label"], "Three", "Two", "Three"), yaml(BOM_YAML).value(["items", "0", "label"], "1", '"One"', "1")],
    },
  ]),
);

const CARGO_TOML = `# Cargo manifest
[package]
name = "widget"          # crate name
version = "0.3.1"
edition = '2021'
authors = ["A <a@example.org>", "B"]

[package.metadata]
pi = 3.0
scale = 1e3
mask = 0x1F
limit = 9007199254740993
when = 1979-05-27T07:32:00Z

[dependencies]
serde = { version = "1.0", features = ["derive"] }
tokio.version = "1"
tokio.features = ["full"]

[[bin]]
name = "cli"
path = "src/main.rs"

[[bin]]
name = "daemon"
path = """src/daemon.rs"""
`;

const PYPROJECT_TOML = '[project]\r\nname = "tool"\r\nrequires-python = ">=3.9"\r\n\r\n[tool.black]\r\nline-length = 88\r\n"skip string" = false\r\n';

const toml = (text: string) => editor(TOML_FORMAT, text);

describeRoundTrip(
  treeFormat("TOML tree", TomlViewer, [
    {
      name: "a commented manifest with number forms, dotted keys, inline tables and arrays of tables",
      fileName: "Cargo.toml",
      text: CARGO_TOML,
      edits: [
        toml(CARGO_TOML).value(["package", "version"], "0.4.0", '"0.3.1"', "0.4.0"),
        toml(CARGO_TOML).value(["package", "edition"], "2024", "'2021'", "2024"),
        toml(CARGO_TOML).value(["package", "metadata", "pi"], "3.5", "3.0", 3.5),
        toml(CARGO_TOML).value(["package", "metadata", "scale"], "2000", "1e3", 2000),
        toml(CARGO_TOML).value(["dependencies", "serde", "version"], "1.1", '"1.0"', "1.1"),
        toml(CARGO_TOML).value(["dependencies", "tokio", "version"], "2", 'tokio.version = "1"', "2"),
        toml(CARGO_TOML).value(["bin", "1", "name"], "server", '"daemon"', "server"),
        toml(CARGO_TOML).value(["bin", "1", "path"], "src/server.rs", '"""src/daemon.rs"""', "src/server.rs"),
        toml(CARGO_TOML).rename(["package", "metadata", "mask"], "bitmask", "mask"),
      ],
    },
    {
      name: "a project file with CRLF and quoted keys",
      fileName: "pyproject.toml",
      text: PYPROJECT_TOML,
      edits: [
        toml(PYPROJECT_TOML).value(["tool", "black", "line-length"], "100", "88", 100),
        toml(PYPROJECT_TOML).value(["tool", "black", "skip string"], "true", "false", true),
        toml(PYPROJECT_TOML).rename(["tool", "black", "skip string"], "skip-string", '"skip string"'),
      ],
    },
  ]),
);
