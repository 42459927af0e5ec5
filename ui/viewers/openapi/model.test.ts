import { describe, expect, it } from "vitest";
import {
  endpointKey,
  sourceFormatOf,
  generateSchemaExample,
  groupEndpointsByTag,
  lookupJsonPointer,
  parseOpenApiDocument,
  resolveLocalRefs,
  CUT_REF,
  EXPANSION_BUDGET,
} from "./model";
import type { ApiEndpoint } from "./model";
import { referenceBomb } from "./referenceBomb.testing";

const USERS_YAML = `
openapi: 3.0.3
info:
  title: Users
  version: 1.2.0
  description: Manage users
  contact: { name: Ann, email: ann@example.com }
servers:
  - url: https://api.example.com/v1
    description: Production
  - url: http://127.0.0.1:8080
paths:
  /users:
    parameters:
      - { name: limit, in: query, description: path level }
      - { name: limit, in: header }
    get:
      tags: [users]
      summary: List users
      operationId: listUsers
      parameters:
        - { name: limit, in: query, description: operation level, schema: { type: integer } }
      responses:
        default: { description: Error }
        404: { description: Missing }
        "200":
          description: OK
          content:
            application/json:
              schema: { type: array, items: { $ref: "#/components/schemas/User" } }
    post:
      tags: [users, admin]
      deprecated: true
      requestBody:
        required: true
        content:
          application/json: { schema: { $ref: "#/components/schemas/User" } }
      responses:
        "201": { description: Created, content: { application/json: { schema: { $ref: "#/components/schemas/User" } } } }
  /health:
    get:
      responses: { "200": { description: fine } }
components:
  securitySchemes:
    bearer: { type: http, scheme: bearer, bearerFormat: JWT }
    key: { type: apiKey, name: X-Key, in: header, description: "" }
  schemas:
    User:
      type: object
      required: [id]
      properties:
        id: { type: string, format: uuid }
        friends: { type: array, items: { $ref: "#/components/schemas/User" } }
`;

describe("parseOpenApiDocument: OpenAPI 3", () => {
  const model = parseOpenApiDocument(USERS_YAML, "yaml");
  const [list, create, health] = model.endpoints;

  it("reads info, servers and security schemes", () => {
    expect(model.version).toBe("3.0");
    expect(model.info).toEqual({ title: "Users", version: "1.2.0", description: "Manage users", contact: { name: "Ann", email: "ann@example.com" }, license: undefined });
    expect(model.servers).toEqual([
      { url: "https://api.example.com/v1", description: "Production" },
      { url: "http://127.0.0.1:8080", description: undefined },
    ]);
    expect(model.securitySchemes).toEqual({
      bearer: { type: "http", scheme: "bearer", bearerFormat: "JWT", name: undefined, in: undefined, description: undefined },
      key: { type: "apiKey", name: "X-Key", in: "header", scheme: undefined, bearerFormat: undefined, description: undefined },
    });
  });

  it("lists endpoints by path then method, with their own members", () => {
    expect(model.endpoints.map(endpointKey)).toEqual(["get:/users", "post:/users", "get:/health"]);
    expect(list).toMatchObject({ summary: "List users", operationId: "listUsers", deprecated: false, tags: ["users"] });
    expect(create.deprecated).toBe(true);
    expect(health.tags).toEqual([]);
  });

  it("lets an operation parameter replace the path item's one of the same name and location", () => {
    expect(list.parameters.map((p) => [p.name, p.in, p.description])).toEqual([
      ["limit", "query", "operation level"],
      ["limit", "header", undefined],
    ]);
    expect(list.parameters[0].schema).toEqual({ type: "integer" });
    expect(create.parameters.map((p) => [p.name, p.in, p.description])).toEqual([
      ["limit", "query", "path level"],
      ["limit", "header", undefined],
    ]);
  });

  it("orders responses as the page enumerates members: integer codes first", () => {
    expect(list.responses.map((r) => r.statusCode)).toEqual(["200", "404", "default"]);
    expect(list.responses[1].content).toBeUndefined();
  });

  it("resolves shared references in full and marks the loop", () => {
    const listed = list.responses[0].content?.["application/json"].schema as { items: Record<string, unknown> };
    const created = create.responses[0].content?.["application/json"].schema as Record<string, unknown>;
    const body = create.requestBody?.content["application/json"].schema;
    const friendsOf = (user: unknown) => (user as { properties: { friends: { items: unknown } } }).properties.friends.items;
    for (const user of [listed.items, created, body]) {
      expect(user).toMatchObject({ type: "object", required: ["id"], properties: { id: { type: "string", format: "uuid" } } });
    }
    expect(friendsOf(created)).toEqual({ $circularRef: "User" });
    expect(friendsOf(body)).toEqual({ $circularRef: "User" });
    // One level deeper (inside the array's items) the walk has passed its depth limit.
    expect(friendsOf(listed.items)).toEqual({ $ref: "#/components/schemas/User" });
    expect(create.requestBody?.required).toBe(true);
  });

  it.each([
    ["3.1.0", "3.1"],
    ["3.0.3", "3.0"],
    ["3.2.0", "3.0"],
  ])("openapi %s gives version %s", (value, version) => {
    expect(parseOpenApiDocument(`{"openapi": "${value}", "paths": {}}`, "JSON").version).toBe(version);
  });

  it("gives defaults for a bare document", () => {
    const bare = parseOpenApiDocument('{"openapi":"3.0.0"}', "json");
    expect(bare).toMatchObject({ info: { title: "Untitled API", version: "" }, servers: [], securitySchemes: {}, endpoints: [], tags: [] });
    expect(bare.info.description).toBeUndefined();
  });
});

describe("parseOpenApiDocument: Swagger 2.0", () => {
  const SWAGGER = {
    swagger: "2.0",
    info: { title: "Pets", version: "1" },
    host: "pets.example.com",
    basePath: "/v2",
    schemes: ["https", "http"],
    consumes: ["application/json", "application/xml"],
    securityDefinitions: {
      basicAuth: { type: "basic" },
      oauth: { type: "oauth2", flow: "implicit", description: "OAuth" },
    },
    paths: {
      "/pets": {
        parameters: [{ name: "limit", in: "query", type: "integer" }],
        get: {
          parameters: [
            { name: "limit", in: "query", type: "integer", format: "int32", description: "op" },
            { name: "status", in: "query", type: "string", enum: ["a", "b"] },
            { name: "photo", in: "formData", type: "file" },
          ],
          produces: ["application/json"],
          responses: {
            "200": { description: "ok", schema: { type: "array", items: { $ref: "#/definitions/Pet" } }, examples: { "application/json": [{ id: 1 }] } },
            "400": { description: "bad" },
          },
        },
        post: {
          parameters: [
            { name: "first", in: "body", schema: { type: "string" } },
            { name: "pet", in: "body", required: true, description: "The pet", schema: { $ref: "#/definitions/Pet" } },
          ],
          responses: { "201": { description: "made" } },
        },
      },
    },
    definitions: { Pet: { type: "object", example: { id: 7 }, properties: { id: { type: "integer" } } } },
  };
  const model = parseOpenApiDocument(JSON.stringify(SWAGGER), "json");
  const [get, post] = model.endpoints;

  it("turns schemes, host and base path into servers", () => {
    expect(model.version).toBe("2.0");
    expect(model.servers).toEqual([{ url: "https://pets.example.com/v2" }, { url: "http://pets.example.com/v2" }]);
    const bare = parseOpenApiDocument("swagger: '2.0'\npaths: {}\n", "yml");
    expect(bare.servers).toEqual([{ url: "https://localhost/" }]);
  });

  it("takes basic and flows as the scheme of a security definition", () => {
    expect(model.securitySchemes.basicAuth).toMatchObject({ type: "basic", scheme: "basic" });
    expect(model.securitySchemes.oauth).toMatchObject({ type: "oauth2", scheme: "implicit", description: "OAuth" });
    expect(model.securitySchemes.oauth.bearerFormat).toBeUndefined();
  });

  it("builds parameter schemas, drops form data, and merges like OpenAPI 3", () => {
    expect(get.parameters.map((p) => [p.name, p.description, p.schema])).toEqual([
      ["limit", "op", { type: "integer", format: "int32", enum: undefined }],
      ["status", undefined, { type: "string", format: undefined, enum: ["a", "b"] }],
    ]);
  });

  it("makes the last body parameter the request body, one entry per consumed type", () => {
    expect(post.parameters.map((p) => p.name)).toEqual(["limit"]);
    expect(post.requestBody).toMatchObject({ description: "The pet", required: true });
    expect(Object.keys(post.requestBody!.content)).toEqual(["application/json", "application/xml"]);
    expect(post.requestBody!.content["application/xml"]).toEqual({ schema: SWAGGER.definitions.Pet, example: { id: 7 } });
  });

  it("gives responses with a schema one entry per produced type and their examples", () => {
    expect(get.responses[0].content).toEqual({
      "application/json": { schema: { type: "array", items: SWAGGER.definitions.Pet }, example: [{ id: 1 }] },
    });
    expect(get.responses[1].content).toBeUndefined();
    expect(post.responses[0].content).toBeUndefined();
  });
});

describe("parseOpenApiDocument failures", () => {
  it.each([
    ["invalid JSON", '{"openapi": "3.0.0",', "json"],
    ["invalid YAML", "openapi: 3.0.0\n  bad: [", "yaml"],
    ["empty YAML", "", "yaml"],
    ["a list document", "- 1\n- 2\n", "yaml"],
    ["a path item that is text", "openapi: 3.0.0\npaths:\n  /a: nope\n", "yaml"],
    ["an operation that is a list", "openapi: 3.0.0\npaths:\n  /a:\n    get: [1]\n", "yaml"],
    ["responses that are text", "openapi: 3.0.0\npaths:\n  /a:\n    get: { responses: ok }\n", "yaml"],
    ["a parameter that is text", "openapi: 3.0.0\npaths:\n  /a:\n    get: { parameters: [x] }\n", "yaml"],
  ])("fails for %s", (_name, text, extension) => {
    expect(() => parseOpenApiDocument(text, extension)).toThrow();
  });

  it("reads JSON that starts with a byte-order mark", () => {
    expect(parseOpenApiDocument('\uFEFF{"openapi":"3.1.0","info":{"title":"T"}}', "json").info.title).toBe("T");
  });

  it("parses by extension: anything but json is YAML", () => {
    expect(() => parseOpenApiDocument("openapi: 3.0.0\n", "json")).toThrow();
    expect(parseOpenApiDocument('{"openapi": "3.0.0"}', "txt").version).toBe("3.0");
    expect(["API.JSON", "pets.yml", "openapi", ".json"].map(sourceFormatOf)).toEqual(["json", "yaml", "yaml", "yaml"]);
  });
});

describe("references", () => {
  const root = {
    components: { schemas: { "a~1b": { type: "string" }, A: { $ref: "#/components/schemas/B" }, B: { $ref: "#/components/schemas/A" } } },
    list: [{ v: 1 }, { v: 2 }],
  };

  it.each([
    ["#/components/schemas/a~1b", { type: "string" }],
    ["#/list/1/v", 2],
    ["#/components/missing", undefined],
    ["#/list/0/v/deeper", undefined],
    ["#/constructor", undefined],
    ["#/components/__proto__", undefined],
    ["components/schemas/a~1b", { type: "string" }],
    ["other.yaml#/components", undefined],
  ])("lookupJsonPointer(%s)", (pointer, expected) => {
    expect(lookupJsonPointer(pointer, root)).toEqual(expected);
  });

  it.each([
    ["a missing target stays as written, members and all", { $ref: "#/nowhere", description: "kept" }, { $ref: "#/nowhere", description: "kept" }],
    ["an external reference is left alone", { $ref: "https://127.0.0.1/x.json#/X" }, { $ref: "https://127.0.0.1/x.json#/X" }],
    ["members beside a resolved reference are dropped", { $ref: "#/components/schemas/a~1b", description: "x" }, { type: "string" }],
    ["two references that refer to each other end in a marker", { $ref: "#/components/schemas/A" }, { $circularRef: "A" }],
    ["arrays are walked", [{ $ref: "#/list/0" }], [{ v: 1 }]],
  ])("%s", (_name, value, expected) => {
    expect(resolveLocalRefs(value, root)).toEqual(expected);
  });

  it("sees only a member's own ancestors as being resolved", () => {
    const doc = { s: { S: { type: "object" } }, a: { $ref: "#/s/S" }, b: { $ref: "#/s/S" } };
    expect(resolveLocalRefs(doc, doc)).toMatchObject({ a: { type: "object" }, b: { type: "object" } });
  });

  it("stops after twelve levels, leaving deeper references unresolved", () => {
    let deep: Record<string, unknown> = { $ref: "#/target" };
    for (let level = 0; level < 14; level += 1) deep = { next: deep };
    const doc = { target: { type: "string" }, deep };
    const resolved = resolveLocalRefs(doc, doc) as Record<string, unknown>;
    let node = resolved.deep as Record<string, unknown>;
    for (let level = 0; level < 14; level += 1) node = node.next as Record<string, unknown>;
    expect(node).toEqual({ $ref: "#/target" });
  });

  it("keeps a member named __proto__ an ordinary member", () => {
    const doc = JSON.parse('{"openapi":"3.0.0","x":{"__proto__":{"polluted":true}}}');
    const resolved = resolveLocalRefs(doc, doc) as { x: Record<string, unknown> };
    expect(Object.keys(resolved.x)).toEqual(["__proto__"]);
    expect((resolved.x as { polluted?: boolean }).polluted).toBeUndefined();
  });

  it("ends on a YAML alias that contains itself", () => {
    const text = "openapi: 3.0.0\npaths: {}\nx: &loop\n  self: *loop\n";
    expect(parseOpenApiDocument(text, "yaml").endpoints).toEqual([]);
  });
});

/** The distinct objects and arrays of a value; `stop` ends the walk below a node. */
function nodesOf(value: unknown, stop: (node: object) => boolean = () => false): object[] {
  const seen = new Set<object>();
  const stack = [value];
  while (stack.length > 0) {
    const v = stack.pop();
    if (v === null || typeof v !== "object" || seen.has(v)) continue;
    seen.add(v);
    if (!stop(v)) stack.push(...Object.values(v));
  }
  return [...seen];
}

const countNodes = (value: unknown) => nodesOf(value).length;
const isCut = (node: object) => Object.hasOwn(node, CUT_REF);
const cutRefs = (value: unknown) => nodesOf(value, isCut).filter(isCut);

const schemaOf = (endpoint: ApiEndpoint) => endpoint.responses[0].content!["application/json"].schema;

describe("bounded expansion", () => {
  it("builds at most the budget of copies for a reference bomb, and says that it was cut", () => {
    const text = referenceBomb();
    const model = parseOpenApiDocument(text, "json");
    expect(model.cut).toBe(true);
    expect(countNodes(model)).toBeLessThan(EXPANSION_BUDGET + countNodes(JSON.parse(text)));
  });

  it("leaves references past the budget unresolved, with their $ref text", () => {
    const model = parseOpenApiDocument(referenceBomb({ endpoints: 10 }), "json");
    expect(model.cut).toBe(true);
    expect(cutRefs(schemaOf(model.endpoints[0]))).toEqual([]);
    const cut = cutRefs(schemaOf(model.endpoints[9]));
    expect(cut.length).toBeGreaterThan(0);
    expect(cut[0]).toEqual({ $ref: expect.stringMatching(/^#\/components\/schemas\/S[0-5]$/), [CUT_REF]: true });
  });

  it("gives the paths the budget before the rest of the document", () => {
    const model = parseOpenApiDocument(referenceBomb({ componentsFirst: true }), "json");
    expect(model.cut).toBe(true);
    const small = model.endpoints.find((e) => e.path === "/small")!;
    expect(schemaOf(small)).toEqual({ type: "object", properties: { name: { type: "string" } } });
  });

  it("expands a description within the budget whole, unmarked", () => {
    const model = parseOpenApiDocument(referenceBomb({ levels: 3, width: 20 }), "json");
    expect(model.cut).toBeUndefined();
    expect(cutRefs(model)).toEqual([]);
    expect(generateSchemaExample(schemaOf(model.endpoints[0]))).toEqual({ id: 0 });
    expect(parseOpenApiDocument(USERS_YAML, "yaml").cut).toBeUndefined();
  });

  it("counts only the copies that references make", () => {
    const doc = { s: { S: { type: "object", properties: { a: { type: "string" } } } }, a: { $ref: "#/s/S" }, b: { $ref: "#/s/S" }, c: { $ref: "#/s/S" } };
    // Each expansion of S builds three nodes: S, its properties and a.
    const resolved = resolveLocalRefs(doc, doc, 6) as Record<string, unknown>;
    expect(resolved.b).toEqual(doc.s.S);
    expect(resolved.c).toEqual({ $ref: "#/s/S", [CUT_REF]: true });
  });

  it("bounds the example of a schema that shares its members", () => {
    let schema: Record<string, unknown> = { type: "object", properties: { id: { type: "integer" } } };
    for (let level = 0; level < 5; level++) schema = { allOf: Array.from({ length: 60 }, () => schema) };
    // 60^5 visits if walked whole.
    expect(generateSchemaExample(schema)).toEqual({ id: 0 });
  });
});

describe("groupEndpointsByTag", () => {
  const endpoint = (path: string, tags: string[]) => ({ path, method: "get", tags }) as unknown as ApiEndpoint;

  it("groups in order of first mention, untagged under default, multi-tagged in each", () => {
    const groups = groupEndpointsByTag([endpoint("/a", []), endpoint("/b", ["x", "y"]), endpoint("/c", ["y"]), endpoint("/d", ["x", "x"])]);
    expect(groups.map((group) => [group.name, group.endpoints.map((e) => e.path)])).toEqual([
      ["default", ["/a"]],
      ["x", ["/b", "/d"]],
      ["y", ["/b", "/c"]],
    ]);
  });
});

describe("generateSchemaExample", () => {
  it.each([
    ["no schema", undefined, null],
    ["its own example, even null", { type: "string", example: null }, null],
    ["the default", { type: "integer", default: 3 }, 3],
    ["the first enum value", { type: "string", enum: ["red", "blue"] }, "red"],
    ["uuid items", { type: "array", items: { type: "string", format: "uuid" } }, ["550e8400-e29b-41d4-a716-446655440000"]],
    ["an integer minimum", { type: "integer", minimum: 5 }, 5],
    ["a plain number", { type: "number" }, 0],
    ["a boolean", { type: "boolean" }, true],
    ["type null", { type: "null" }, null],
    ["a date-time", { type: "string", format: "date-time" }, "2026-01-15T10:30:00Z"],
    ["an unknown format", { type: "string", format: "constructor" }, "string"],
    ["array of untyped items", { type: "array", items: {} }, []],
    ["array without items", { type: "array" }, []],
    ["object with null members", { type: "object", properties: { a: { type: "string" }, b: {} } }, { a: "string", b: null }],
    ["properties without type", { properties: { n: { type: "integer" } } }, { n: 0 }],
    ["allOf merged, later wins", { allOf: [{ properties: { a: { example: 1 }, b: { example: 2 } } }, { example: { b: 3 } }, { type: "string" }] }, { a: 1, b: 3 }],
    ["allOf without objects", { allOf: [{ type: "string" }] }, null],
    ["oneOf takes the first", { oneOf: [{ type: "boolean" }, { type: "string" }] }, true],
    ["anyOf takes the first", { anyOf: [{ type: "string", format: "ipv4" }] }, "192.168.1.1"],
    ["a loop marker", { $circularRef: "User" }, null],
  ])("%s", (_name, schema, expected) => {
    expect(generateSchemaExample(schema)).toEqual(expected);
  });

  it("stops below six levels", () => {
    let schema: Record<string, unknown> = { type: "string" };
    for (let level = 0; level < 8; level += 1) schema = { type: "object", properties: { next: schema } };
    let example = generateSchemaExample(schema) as Record<string, unknown>;
    let levels = 0;
    while (example !== null && typeof example === "object") {
      example = example.next as Record<string, unknown>;
      levels += 1;
    }
    expect(levels).toBe(7);
    expect(example).toBeNull();
  });
});
