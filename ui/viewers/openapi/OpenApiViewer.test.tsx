import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render, within } from "@testing-library/react";
import "../../i18n";
import { referenceBomb } from "./referenceBomb.testing";
import { OpenApiViewer } from "./OpenApiViewer";
import { schemaConstraints, schemaTypeLabel } from "./SchemaTree";

afterEach(cleanup);

const PETS = `openapi: 3.1.0
info:
  title: Pet Store
  version: 2.1.0
  description: "<img src=x onerror=alert(1)> **pets**"
  contact: { name: Ann, email: ann@example.com, url: "javascript:alert(1)" }
  license: { name: MIT, url: https://example.com/mit }
servers:
  - { url: https://api.example.com, description: Production }
components:
  securitySchemes:
    token: { type: http, scheme: bearer }
    custom: { type: mutual }
  schemas:
    Pet:
      type: object
      required: [name]
      properties:
        name: { type: string, enum: [rex, tom], description: The name }
        age: { type: integer, minimum: 0, maximum: 30, default: 1 }
        owner: { $ref: "#/components/schemas/Owner" }
        tags: { type: array, items: { type: string } }
        missing: { $ref: "#/components/schemas/Nowhere" }
    Owner:
      type: object
      properties:
        pets: { type: array, items: { $ref: "#/components/schemas/Pet" } }
paths:
  /pets:
    get:
      tags: [pets]
      summary: List pets
      operationId: listPets
      parameters:
        - { name: limit, in: query, required: true, schema: { type: integer, format: int32, default: 20 }, example: 5 }
        - { name: X-Trace, in: header, schema: { type: string, enum: [a, b] } }
        - { name: odd, in: body }
      responses:
        "200":
          description: The pets
          content:
            application/json:
              schema: { type: array, items: { $ref: "#/components/schemas/Pet" } }
        "500": { description: Broken }
    post:
      tags: [pets, admin]
      summary: Create a pet
      deprecated: true
      requestBody:
        required: true
        content:
          application/xml: { schema: { type: string }, example: "<pet/>" }
          text/plain:
            examples:
              short: { value: rex, summary: Short name }
              long: { value: rexford }
      responses:
        "204": { description: Created }
  /pets/{id}:
    get:
      tags: [pets]
      summary: Get a pet
      description: Find by the post office box
      parameters:
        - { name: id, in: path, required: true, schema: { type: string } }
      responses:
        "404": { description: Not found }
        default: { description: Error }
  /health:
    head:
      responses: {}
`;

const render_ = (content = PETS, fileName = "pets.yaml", previewOnly = false) =>
  render(<OpenApiViewer content={content} fileName={fileName} previewOnly={previewOnly} />);

const rows = (container: HTMLElement) => [...container.querySelectorAll<HTMLElement>(".openapi-endpoint")].map((row) => row.dataset.key);
const groups = (container: HTMLElement) =>
  [...container.querySelectorAll(".openapi-tag")].map((tag) => [tag.querySelector(".openapi-tag-name")?.textContent, tag.querySelector(".openapi-tag-count")?.textContent]);
const select = (container: HTMLElement, key: string) => fireEvent.click(container.querySelector(`.openapi-endpoint[data-key="${key}"]`)!);
const search = (container: HTMLElement, text: string) => fireEvent.change(container.querySelector(".openapi-search")!, { target: { value: text } });

describe("OpenApiViewer: API view", () => {
  it("lists endpoints by tag under the bar, with the overview and hint beside them", () => {
    const { container } = render_();
    expect(container.querySelector(".viewer-tag")?.textContent).toBe("OPENAPI");
    expect(groups(container)).toEqual([
      ["pets", "3 endpoints"],
      ["admin", "1 endpoint"],
      ["default", "1 endpoint"],
    ]);
    expect(rows(container)).toEqual(["get:/pets", "post:/pets", "get:/pets/{id}", "post:/pets", "head:/health"]);
    const deprecated = container.querySelector<HTMLElement>('.openapi-endpoint[data-key="post:/pets"]')!;
    expect(deprecated.style.opacity).toBe("0.5");
    expect(deprecated.querySelector<HTMLElement>(".openapi-endpoint-path")!.style.textDecoration).toBe("line-through");

    const info = container.querySelector(".openapi-info")!;
    expect(info.querySelector(".openapi-title")?.textContent).toBe("Pet Store");
    expect(info.textContent).toContain("v2.1.0");
    expect(info.querySelector(".openapi-version")?.textContent).toBe("OpenAPI 3.1");
    expect(container.querySelector(".openapi-hint")?.textContent).toBe("Select an endpoint to view its details");
  });

  it("shows document text as text: no markup from a description, no script link", () => {
    const { container } = render_();
    const info = container.querySelector(".openapi-info")!;
    expect(info.querySelector("img")).toBeNull();
    expect(info.textContent).toContain("<img src=x onerror=alert(1)> **pets**");
    const links = [...info.querySelectorAll("a")].map((link) => [link.getAttribute("href"), link.getAttribute("target")]);
    expect(links).toEqual([
      ["mailto:ann@example.com", null],
      ["https://example.com/mit", "_blank"],
    ]);
    expect(info.textContent).toContain("javascript:alert(1)");
  });

  it("lists servers and authentication schemes with their type labels", () => {
    const { container } = render_();
    expect(container.querySelector(".openapi-server-url")?.textContent).toBe("https://api.example.com");
    expect(container.querySelector(".openapi-copy")?.getAttribute("title")).toBe("Copy URL");
    expect([...container.querySelectorAll(".openapi-scheme")].map((chip) => chip.textContent)).toEqual(["tokenHTTP(bearer)", "custommutual"]);
  });

  it("folds a tag group from its header", () => {
    const { container } = render_();
    fireEvent.click(container.querySelector(".openapi-tag")!);
    expect(rows(container)).toEqual(["post:/pets", "head:/health"]);
    fireEvent.click(container.querySelector(".openapi-tag")!);
    expect(rows(container)).toHaveLength(5);
  });
});

describe("OpenApiViewer: search", () => {
  it.each([
    ["post", ["post:/pets", "get:/pets/{id}", "post:/pets"]],
    ["  LISTPETS ", ["get:/pets"]],
    ["{id}", ["get:/pets/{id}"]],
    ["head", ["head:/health"]],
  ])("%j matches method, path, summary, operationId or description", (text, expected) => {
    const { container } = render_();
    search(container, text);
    expect(rows(container)).toEqual(expected);
  });

  it("names the search as typed when nothing matches", () => {
    const { container } = render_();
    search(container, "  zebra ");
    expect(container.querySelector(".openapi-no-results")?.textContent).toBe('No endpoints match "  zebra "');
  });

  it("keeps a collapsed group collapsed while counting its matches", () => {
    const { container } = render_();
    fireEvent.click(container.querySelector(".openapi-tag")!);
    search(container, "pet");
    expect(groups(container)).toEqual([
      ["pets", "3 endpoints"],
      ["admin", "1 endpoint"],
    ]);
    expect(rows(container)).toEqual(["post:/pets"]);
  });

  it("keeps the search text while the view changes, and shows the box only in the API view", () => {
    const { container, getByText } = render_();
    search(container, "health");
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".openapi-search")).toBeNull();
    fireEvent.click(getByText("API"));
    expect((container.querySelector(".openapi-search") as HTMLInputElement).value).toBe("health");
    expect(rows(container)).toEqual(["head:/health"]);
  });
});

describe("OpenApiViewer: endpoint detail", () => {
  it("shows parameters by location, with types, marks, examples and defaults", () => {
    const { container } = render_();
    select(container, "get:/pets");
    const detail = container.querySelector(".openapi-detail")!;
    expect(detail.querySelector(".openapi-detail-path")?.textContent).toBe("/pets");
    expect(detail.textContent).toContain("operationId: listPets");
    const tables = [...detail.querySelectorAll(".openapi-parameters")];
    expect(tables.map((table) => table.querySelector("h3")?.textContent)).toEqual(["Query parameters", "Header parameters"]);
    const [query, header] = tables.map((table) => [...table.querySelectorAll("tbody td")].map((cell) => cell.textContent));
    expect(query).toEqual(["limit", "integer (int32)", "*", "—Example: 5Default: 20"]);
    expect(header).toEqual(["X-Trace", "string\"a\" | \"b\"", "—", "—"]);
    expect(container.querySelector('.openapi-endpoint[data-key="get:/pets"]')?.getAttribute("aria-current")).toBe("true");
  });

  it("opens the first 2xx response with its schema and a generated example", () => {
    const { container } = render_();
    select(container, "get:/pets");
    const [ok, broken] = [...container.querySelectorAll<HTMLElement>(".openapi-response")];
    expect(ok.querySelector("button")?.getAttribute("aria-expanded")).toBe("true");
    expect(broken.querySelector("button")?.getAttribute("aria-expanded")).toBe("false");
    expect(broken.textContent).toContain("No content");
    expect(ok.querySelector(".openapi-schema-type")?.textContent).toBe("object[]");
    const example = JSON.parse(ok.querySelector(".openapi-example-value")!.textContent!);
    expect(example).toEqual([{ name: "rex", age: 1, owner: { pets: [] }, tags: ["string"], missing: null }]);
    expect(ok.querySelector(".openapi-example-value .hljs")).not.toBeNull();
    fireEvent.click(broken.querySelector("button")!);
    expect(broken.querySelector(".openapi-schema")).toBeNull();
  });

  it("starts with every response closed when none is 2xx", () => {
    const { container } = render_();
    select(container, "get:/pets/{id}");
    const states = [...container.querySelectorAll(".openapi-response > button")].map((button) => button.getAttribute("aria-expanded"));
    expect(states).toEqual(["false", "false"]);
    expect([...container.querySelectorAll(".openapi-status")].map((code) => code.textContent)).toEqual(["404", "default"]);
    expect(container.querySelector(".openapi-description")?.textContent).toBe("Find by the post office box");
  });

  it("chooses the request media type, falling back to the first, with its examples", () => {
    const { container, getByText } = render_();
    select(container, "post:/pets");
    expect(container.querySelector(".openapi-deprecated")?.textContent).toBe("Deprecated");
    const body = container.querySelector(".openapi-request-body")!;
    expect(body.querySelector("h3")?.textContent).toBe("Request body *");
    const pressed = () => body.querySelector('.openapi-media-type[aria-pressed="true"]')?.textContent;
    expect(pressed()).toBe("application/xml");
    expect(body.querySelector(".openapi-example-value")?.textContent).toBe("<pet/>");
    expect(body.querySelector(".openapi-schema-type")?.textContent).toBe("string");

    fireEvent.click(getByText("text/plain"));
    expect(pressed()).toBe("text/plain");
    expect(body.querySelector(".openapi-schema")).toBeNull();
    const example = within(body as HTMLElement);
    expect(body.querySelector(".openapi-example-value")?.textContent).toBe("rex");
    fireEvent.click(example.getByText("long"));
    expect(body.querySelector(".openapi-example-value")?.textContent).toBe("rexford");
    expect(example.getByText("Short name").tagName).toBe("BUTTON");
  });

  it("keeps the selection through a text change, and shows the overview when it is gone", () => {
    const { container, rerender } = render_();
    select(container, "get:/pets/{id}");
    rerender(<OpenApiViewer content={PETS.replace("Get a pet", "Fetch a pet")} fileName="pets.yaml" />);
    expect(container.querySelector(".openapi-summary")?.textContent).toBe("Fetch a pet");
    rerender(<OpenApiViewer content={PETS.replace("/pets/{id}:", "/animals/{id}:")} fileName="pets.yaml" />);
    expect(container.querySelector(".openapi-detail")).toBeNull();
    expect(container.querySelector(".openapi-info")).not.toBeNull();
    expect(container.querySelector(".openapi-hint")).toBeNull();
  });

  it("starts tags that appear later collapsed", () => {
    const { container, rerender } = render_();
    rerender(<OpenApiViewer content={PETS.replace("tags: [pets, admin]", "tags: [pets, extra]")} fileName="pets.yaml" />);
    expect(groups(container).map(([name]) => name)).toEqual(["pets", "extra", "default"]);
    expect(rows(container)).toEqual(["get:/pets", "post:/pets", "get:/pets/{id}", "head:/health"]);
  });
});

describe("OpenApiViewer: schema tree", () => {
  it("expands the body schema's root and its properties, marks required and shows constraints", () => {
    const doc = PETS.replace("application/xml: { schema: { type: string }, example: \"<pet/>\" }", 'application/json: { schema: { $ref: "#/components/schemas/Pet" } }');
    const { container } = render_(doc);
    select(container, "post:/pets");
    const tree = container.querySelector(".openapi-request-body .openapi-schema")!;
    const texts = () => [...tree.querySelectorAll(".openapi-schema-row")].map((row) => row.textContent);
    expect(texts()).toEqual([
      "▼object",
      "name*string— The name",
      "ageinteger≥0, ≤30",
      "▼ownerobject",
      "▶petsarray",
      "▼tagsstring[]",
      "items[]string",
      "missingany",
    ]);
    expect(tree.textContent).toContain('Possible values: "rex" | "tom"');
    expect(tree.textContent).toContain("Default: 1");
    fireEvent.click(within(tree as HTMLElement).getByText("tags"));
    expect(texts()).not.toContain("items[]string");
  });

  it("draws a looping reference as its marker row, and a response schema collapsed", () => {
    const doc = `openapi: 3.0.0
paths:
  /nodes:
    get:
      responses:
        "200":
          description: ok
          content:
            application/json: { schema: { $ref: "#/components/schemas/Node" } }
components:
  schemas:
    Node: { type: object, properties: { next: { $ref: "#/components/schemas/Node" } } }
`;
    const { container } = render_(doc);
    select(container, "get:/nodes");
    const tree = container.querySelector(".openapi-response .openapi-schema")!;
    expect(tree.querySelectorAll(".openapi-schema-row")).toHaveLength(1);
    fireEvent.click(tree.querySelector(".openapi-schema-row")!);
    expect(tree.querySelector(".openapi-schema-ref")?.textContent).toBe("next:$ref → Node");
    expect(tree.querySelector(".openapi-schema-ref")?.getAttribute("role")).toBeNull();
  });

  it("says that a description past the expansion budget was cut, and shows cut references as their $ref text", () => {
    const { container } = render_(referenceBomb({ endpoints: 10 }), "bomb.json");
    expect(container.querySelector(".openapi-cut")?.textContent).toBe(
      "This description is too large to show in full. References beyond the limit are shown as their $ref text.",
    );
    select(container, "get:/bomb9");
    const tree = container.querySelector(".openapi-response .openapi-schema")!;
    expect(tree.querySelector(".openapi-schema-ref")?.textContent).toMatch(/^\$ref → #\/components\/schemas\/S\d$/);
    cleanup();
    expect(render_().container.querySelector(".openapi-cut")).toBeNull();
  });

  it("draws nodes down to level 8 only", () => {
    let schema = "{ type: string }";
    for (let level = 9; level >= 1; level -= 1) schema = `{ type: object, properties: { l${level}: ${schema} } }`;
    const doc = `openapi: 3.0.0\npaths:\n  /deep:\n    post:\n      requestBody:\n        content:\n          application/json:\n            schema: ${schema}\n      responses: {}\n`;
    const { container } = render_(doc);
    select(container, "post:/deep");
    const tree = within(container.querySelector(".openapi-request-body .openapi-schema") as HTMLElement);
    for (let level = 2; level <= 8; level += 1) fireEvent.click(tree.getByText(`l${level}`));
    expect(tree.queryByText("l8")).not.toBeNull();
    expect(tree.queryByText("l9")).toBeNull();
  });

  it.each([
    [{ type: "array", items: { type: "integer" } }, "integer[]"],
    [{ type: "array", items: {} }, "array"],
    [{ oneOf: [] }, "oneOf"],
    [{ allOf: [{}], anyOf: [{}] }, "allOf"],
    [{ properties: {} }, "object"],
    [{}, "any"],
  ])("schemaTypeLabel(%j) is %s", (schema, label) => {
    expect(schemaTypeLabel(schema)).toBe(label);
  });

  it("lists every constraint present", () => {
    expect(schemaConstraints({ minimum: 1, maximum: 9, minLength: 2, maxLength: 4, pattern: "^a" })).toBe("≥1, ≤9, len≥2, len≤4, /^a/");
    expect(schemaConstraints({ type: "string" })).toBe("");
  });
});

describe("OpenApiViewer: other views and forms", () => {
  it("shows the document as a tree and as raw text", () => {
    const { container, getByText } = render_();
    fireEvent.click(getByText("Tree"));
    expect(container.querySelector(".data-tree")).not.toBeNull();
    expect(container.querySelector(".data-tree")?.textContent).toContain("openapi");
    expect(container.querySelectorAll(".view-switch")).toHaveLength(1);
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer code")?.className).toContain("language-yaml");
    expect(container.querySelector(".code-viewer")?.textContent).toContain("title: Pet Store");
  });

  it("parses API.JSON as JSON while its raw view is coloured as YAML", () => {
    const json = JSON.stringify({ openapi: "3.0.0", info: { title: "Upper" }, paths: { "/a": { get: { responses: {} } } } });
    const { container, getByText } = render_(json, "API.JSON");
    expect(container.querySelector(".openapi-title")?.textContent).toBe("Upper");
    fireEvent.click(getByText("Raw"));
    expect(container.querySelector(".code-viewer code")?.className).toContain("language-yaml");
  });

  it("shows a Swagger 2.0 basic definition as written", () => {
    const doc = "swagger: '2.0'\ninfo: { title: Old }\nsecurityDefinitions:\n  login: { type: basic }\npaths: {}\n";
    const { container } = render_(doc);
    expect(container.querySelector(".openapi-version")?.textContent).toBe("OpenAPI 2.0");
    expect(container.querySelector(".openapi-scheme")?.textContent).toBe("loginbasic(basic)");
    expect(container.querySelector(".openapi-server-url")?.textContent).toBe("https://localhost/");
  });

  it.each([false, true])("shows the raw text under an error bar when the text does not parse (previewOnly %s)", (previewOnly) => {
    const { container } = render_("openapi: 3.0.0\npaths: [", "bad.yaml", previewOnly);
    expect(container.querySelector(".viewer-bar .openapi-parse-error")?.textContent).toBe("Failed to parse OpenAPI specification");
    expect(container.querySelector(".view-switch")).toBeNull();
    expect(container.querySelector(".code-viewer")?.textContent).toContain("paths: [");
  });

  it.each([
    ["a YAML source left open", "openapi: 3.0.0\ninfo:\n  title: x\n version: 1\n", "bad.yaml", /^Line 4, column \d+/],
    ["a JSON source with a trailing comma", '{"openapi": "3.0.0",\n "paths": {},\n}', "bad.json", /^Line 3, column 1, at “}”$/],
    ["a source that parses but describes no API", "just text\n", "bad.yaml", null],
  ])("names the place where %s stops parsing", (_, text, name, place) => {
    const { container } = render_(text, name, false);
    const shown = container.querySelector(".viewer-bar .openapi-parse-error-at")?.textContent ?? null;
    if (place === null) expect(shown).toBeNull();
    else expect(shown).toMatch(place);
  });

  it("shows only the compact list and details in the edit layouts", () => {
    const { container } = render_(PETS, "pets.yaml", true);
    expect(container.querySelector(".viewer-bar")).toBeNull();
    expect(container.querySelector(".openapi-search")).toBeNull();
    expect((container.querySelector(".openapi-endpoint-list")?.parentElement as HTMLElement).style.width).toBe("15rem");
    select(container, "get:/pets");
    expect(container.querySelector(".openapi-detail")).not.toBeNull();
  });
});
